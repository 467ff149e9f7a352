/*
 * Implements four battle pause pages: the minimap icon legend, the details of one sector, the
 * sector links drawn over the map, and the player's status. Each page is a thin shell that creates
 * a view, waits while the view reports itself not ready, then passes update, draw, open and close
 * on to it. A view plays an "in" state on opening and an "out" state on closing, and the page
 * counts as closed once the latter has run. The legend and link views also borrow the shared HUD
 * minimap, so they save its scale before enlarging it and must give it back on each way out.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/actor/actor_base.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/database/hero_db.h"
#include "game/database/kizuna_level_db.h"
#include "game/flow/action_part_task.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_obj_install_circuit.h"
#include "engine/render/draw/draw_helper.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kDetailPagesSoundPage = 5;
// Serves both as the map scale set on the HUD and as the factor for the anchor offset in
// placeEnlarged. The two uses must agree, or the enlarged map drifts away from its frame.
constexpr float kEnlargedScale = 1.5f;
// std::atan2 gives radians while the line layouts are turned in degrees, so a quarter turn of
// 1.5708 becomes 90.
constexpr float kRadToDeg = 360.0f / (2.0f * 3.14159265358979f);
constexpr std::uint32_t kCyan = 0xFF00DCFFu;
constexpr std::uint32_t kRedPanel = 0xFFFA2D14u;
constexpr std::uint32_t kDestinationMark = 0xFF00FF00u;
constexpr std::uint32_t kEscortMark = 0xFF00DCFFu;
constexpr const char* kLeftGauge = "pause_p_gauge_chara_left_00";
constexpr const char* kRightGauge = "pause_p_gauge_chara_right_00";

// The caller owns the result and has to pass it to detailPagesDestroyLayout. The layout loads over
// time, so check isLoaded before relying on its contents.
PauseLayout* detailPagesNewLayout(const char* file, const char* tag = "d2anime_") {
  return ovn::memory::createTagged<PauseLayout>(tag, ovn::memory::getHeap(0), file);
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
void detailPagesDestroyLayout(PauseLayout*& layout) {
  if (layout) ovn::memory::destroyTagged(layout);
  layout = nullptr;
}

// Without a help bar the call is silently dropped, and the page still opens.
void showHelp(const char* key) {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setMessageText(pauseText(key));
    help->open(true);
  }
}

// The HUD minimap placed so that the frame's background b stays put while
// the map grows by 1.5 around it: b + (a - b) x 1.5; it draws only over
// the background (its window, 1.5 times as large, reaches past it).
void placeEnlarged(PauseLayout& layout, IngamePauseMinimapManager& manager) {
  ovn::D2aTask* frame = findD2aChild(layout.task(), "pause_p_map_large_00", 0);
  // On a missing frame or anchor the map keeps the position it had before.
  if (!frame) return;
  float t[5] = {};
  const std::uint32_t attach = ovn::crc32String("n_attach_map");
  const std::uint32_t bg = ovn::crc32String("t_bg_map_00");
  if (!frame->findObjectVarPos(attach) || !frame->findObjectVarPos(bg)) return;
  frame->getObjectTransform(attach, t);
  // Copied out at once, because the next read reuses the same array.
  const float a[2] = {t[0], t[1]};
  frame->getObjectTransform(bg, t);
  const float b[2] = {t[0], t[1]};
  // Elements 0 and 1 of a transform are the position, 2 and 3 the size, so the page frame becomes
  // left, top, right, bottom.
  const float rect[4] = {t[0], t[1], t[0] + t[2], t[1] + t[3]};
  // With the background at x = 100 and the attach point at x = 140, the offset of 40 grows to 60
  // and the map is put at x = 160.
  manager.setPosition((a[0] - b[0]) * kEnlargedScale + b[0], (a[1] - b[1]) * kEnlargedScale + b[1]);
  manager.setPageFrame(rect);
}

}  // namespace

// ---- D2aIconDetailList ----

D2aIconDetailList::D2aIconDetailList() {
  FlexibleListMenuParams params;
  params.rows = pauseBattle::kLegendRows;
  setParams(params);
}

D2aIconDetailList::~D2aIconDetailList() {
  for (PauseLayout*& row : rowLayouts_) detailPagesDestroyLayout(row);
}

void D2aIconDetailList::setParams(const FlexibleListMenuParams& params) { copyParams(params); }

// Creates a fixed set of row layouts whatever the length of the legend. onAction later fills the
// ones in use and hides the rest.
void D2aIconDetailList::createListItems() {
  for (std::int32_t i = 0; i < pauseBattle::kLegendRows; ++i) rowLayouts_.push(detailPagesNewLayout(kRowFile));
}

// The smaller of the legend's length and the number of row layouts, so draw never asks for a row
// that has no entry.
std::int32_t D2aIconDetailList::shownRows() const {
  const std::int32_t n = static_cast<std::int32_t>(legend_.count());
  return n < pauseBattle::kLegendRows ? n : pauseBattle::kLegendRows;
}

// Replaces the legend and fills the rows straight away. The rows are written from legend_, while
// records_ only gets one blank entry per legend entry to keep both the same length.
void D2aIconDetailList::setLegend(const ovn::SimpleVector<pauseBattle::IconLegendEntry>& legend) {
  legend_ = legend;
  records_.clear();
  for (std::uint32_t i = 0; i < legend_.count(); ++i) records_.push(FlexibleListItemData{});
  onAction(kActionNone);
}

// Ignores which action came in and rewrites every loaded row from the legend, so it can be called
// again at any time. Rows still loading are passed over.
void D2aIconDetailList::onAction(std::int32_t) {
  // The rows hang in the window from its first row anchor, one pitch (its
  // first two row anchors apart) each.
  const std::uint32_t root = ovn::crc32Constant("_root_");
  const std::uint32_t first = ovn::crc32Constant("n_vertical_00");
  const std::uint32_t second = ovn::crc32Constant("n_vertical_01");
  // The anchors are relative to the window's root, so the root's own offset is added to get a
  // position for the separate row layouts.
  const float origin[2] = {d2aPosKey(layout_, root, 0) + d2aPosKey(layout_, first, 0),
                           d2aPosKey(layout_, root, 1) + d2aPosKey(layout_, first, 1)};
  float pitch = d2aPosKey(layout_, second, 1) - d2aPosKey(layout_, first, 1);
  // Written as a negated comparison so that zero, a negative distance and NaN all fall back to the
  // fixed pitch. Otherwise the rows could pile up on one spot.
  if (!(pitch > 0.0f)) pitch = kRowPitch;
  for (std::uint32_t i = 0; i < rowLayouts_.count(); ++i) {
    PauseLayout* row = rowLayouts_[i];
    if (!row || !row->isLoaded()) continue;
    // Surplus rows are hidden explicitly, since they may still show an entry from a longer legend
    // set earlier.
    if (i >= legend_.count()) {
      row->setDisplay(false);
      continue;
    }
    const pauseBattle::IconLegendEntry& e = legend_[i];
    const float size = iconSize(e);
    // Both icon parts get the same colour, texture area and size. Only their offsets and the
    // second one's visibility tell a pair from a single icon.
    for (const char* icon : {"t_icon_00", "t_icon_01"}) {
      row->setColour(icon, e.colour);
      if (ovn::D2aTask* task = row->task()) task->setTextureUv(icon, e.uv, 0);
      row->setPos(icon, size, 2);
      row->setPos(icon, size, 3);
    }
    // A pair stands 10 units apart, at +5 and -5. A single icon sits at 0, with the second part
    // hidden below.
    row->setPos("t_icon_00", e.pair ? 5.0f : 0.0f, 0);
    row->setPos("t_icon_01", -5.0f, 0);
    row->setVisible("t_icon_01", e.pair != 0);
    row->setText("m_name_00", e.name);
    row->setPos("_root_", origin[0], 0);
    // With an origin of 200 and a pitch of 50, row 3 lands at 350.
    row->setPos("_root_", origin[1] + static_cast<float>(i) * pitch, 1);
    row->setDisplay(true);
  }
}

void D2aIconDetailList::layoutWindow() {
  // The base class lays out the window first, so the settings below have the last word.
  D2aFlexibleListMenu::layoutWindow();
  if (!layout_) return;
  if (ovn::D2aTask* caption = frame_.caption().task()) {
    for (const char* part : {"t_bg_00", "t_line_00", "m_caption_00"}) caption->setObjectVisible(part, false);
  }
  const std::uint32_t keyHelp = ovn::crc32Constant("list_p_btn_keyhelp_00");
  // The key help part occurs twice in the layout under the same name and is told apart by index,
  // so both copies are switched off.
  for (std::int32_t n = 0; n < 2; ++n) layout_->setObjectVisibleByHash(keyHelp, false, n);
  layout_->setObjectPosByHash(ovn::crc32Constant("com_p_scrollbar_00"), 580.0f, 0, 0);
}

void D2aIconDetailList::update(float dt) {
  D2aFlexibleListMenu::update(dt);
  // The row layouts belong to this class, so it advances them itself, next to the base list.
  for (PauseLayout* row : rowLayouts_) {
    if (row && row->isLoaded()) row->update(dt);
  }
}

void D2aIconDetailList::draw() {
  D2aFlexibleListMenu::draw();
  // The second bound matters until createListItems has run: a legend may already be set while
  // there are no row layouts yet.
  for (std::int32_t i = 0; i < shownRows() && static_cast<std::uint32_t>(i) < rowLayouts_.count(); ++i) {
    if (rowLayouts_[i]) rowLayouts_[i]->draw();
  }
}

// ---- D2aIconDetailScreen ----

D2aIconDetailScreen::D2aIconDetailScreen(std::int32_t) : layout_(kLayoutFile) {}

bool D2aIconDetailScreen::isReady() {
  if (!layout_.isLoaded()) return false;
  // updateLoading returns true while the list is still loading. Once it has reported completion,
  // listReady_ keeps it from being called again.
  if (!listReady_) {
    if (list_.updateLoading()) return false;
    listReady_ = 1;
  }
  return true;
}

void D2aIconDetailScreen::buildLegend() { pauseBattle::buildLegend(MinimapHud::getInstance(), legend_); }

// Opening rebuilds the legend from the current HUD minimap, so the list matches the map at that
// moment. Leaving hides and parks the map, but gives its scale back here only if restoreOnLeave
// was set. In the other case the page's close does it.
void D2aIconDetailScreen::setDisplayState(std::int32_t state) {
  layout_.play(state);
  if (state == D2aObjSimpleInLoopOut2::kIn) {
    // Cleared on each opening, so a request left from an earlier visit cannot affect this one.
    restoreOnLeave = false;
    enlarged_ = 0;
    buildLegend();
    list_.setLegend(legend_);
    list_.open();
    return;
  }
  if (state != D2aObjSimpleInLoopOut2::kOut) return;
  IngamePauseMinimapManager::setMinimapShown(false);
  if (restoreOnLeave) restoreMinimap();
  // The map is moved to its parked position while hidden, and update stops placing it as soon as
  // the state is "out".
  minimap_.setPosition(IngamePauseMinimapManager::kParkedPosition);
  list_.close();
}

void D2aIconDetailScreen::update(float dt) {
  layout_.update(dt);
  list_.update(dt);
  list_.updateInput();
  // Repeated on every update after the closing animation, so the map stays hidden while the page
  // waits to be closed.
  if (layout_.isClosed() && layout_.anim().state() == D2aObjSimpleInLoopOut2::kOut) {
    IngamePauseMinimapManager::setMinimapShown(false);
    return;
  }
  if (!layout_.isReady()) return;
  // Done on each update so the map follows the frame's anchors if the layout moves them. It is
  // skipped while leaving, as it would undo the parking done by setDisplayState.
  if (layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut) placeEnlarged(layout_, minimap_);
  MinimapHud* hud = MinimapHud::getInstance();
  // Runs once per visit, after the opening animation. Without the enlarged_ check a second pass
  // would save 1.5 as the old scale, and restoreMinimap would then leave the map enlarged.
  if (layout_.anim().finished_ && layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut && !enlarged_ && hud) {
    enlarged_ = 1;
    savedScale_ = hud->getMapScale();
    hud->setMapScale(kEnlargedScale);
    hud->setSectorIconsValue(false);
    IngamePauseMinimapManager::setMinimapShown(true);
  }
}

void D2aIconDetailScreen::draw(float) {
  layout_.draw();
  list_.draw();
}

// enlarged_ also tells whether savedScale_ holds a usable value, so calling this twice, or before
// the map was enlarged, changes nothing. If the HUD is gone the flag stays set and a later call
// can still restore.
void D2aIconDetailScreen::restoreMinimap() {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!enlarged_ || !hud) return;
  hud->setMapScale(savedScale_);
  hud->setSectorIconsValue(true);
  enlarged_ = 0;
}

// The scale goes back before the minimap is detached. A minimap that is not active needs neither
// step.
void D2aIconDetailScreen::endMinimap() {
  if (!minimap_.isActive()) return;
  restoreMinimap();
  minimap_.detach();
}

// ---- IngamePauseIconDetail ----

IngamePauseIconDetail::IngamePauseIconDetail(ovn::TaskBase* parent)
    : BattlePausePage(parent, "IngamePauseIconDetail", kPageId) {
  // The trailing 0 is handed to the view's constructor, which ignores it.
  view_ = ovn::memory::createTagged<D2aIconDetailScreen>("D2aIconDetailScreen", ovn::memory::getHeap(0), 0);
}

IngamePauseIconDetail::~IngamePauseIconDetail() {
  if (!view_) return;
  // The saved scale lives in the view, so it must be written back to the HUD before the view is
  // destroyed.
  view_->restoreMinimap();
  ovn::memory::destroyTagged(view_);
}

void IngamePauseIconDetail::close() {
  BattlePausePage::close();
  if (!view_) return;
  view_->restoreMinimap();
  // Leaving the pause, a forced close too (it names -2).
  if (leavingPause_ || nextPageId_ == -2) view_->endMinimap();
}

// Sets two things for later: the view restores the map as soon as its "out" state starts, and
// close then detaches the minimap instead of keeping it for the next page.
void IngamePauseIconDetail::onLeavePause() {
  BattlePausePage::onLeavePause();
  leavingPause_ = 1;
  if (view_) view_->restoreOnLeave = true;
}

// A page without a view reports that it is not loading, so nothing waits for something that will
// never arrive.
bool IngamePauseIconDetail::isViewLoading(float) { return view_ && !view_->isReady(); }

void IngamePauseIconDetail::updateView(float dt) {
  if (!view_ || !isRunning()) return;
  view_->update(dt);
  // Names the return page again once the closing animation is over, but only if the player asked
  // to go back.
  if (view_->isClosed() && backRequested_ && state_ == kStateClosing) nextPageId_ = 56;
}

void IngamePauseIconDetail::drawView(float dt) {
  if (view_) view_->draw(dt);
}

void IngamePauseIconDetail::pageInput() {
  // backRequested_ lets one key press through per visit. Further presses during the closing
  // animation neither repeat the sound nor set the target again.
  if (isMenuKeyTriggered(3) && !backRequested_) {
    playUiSound(kDetailPagesSoundPage);
    backRequested_ = 1;
    nextPageId_ = 56;
  }
}

void IngamePauseIconDetail::onOpen() {
  if (view_) view_->setDisplayState(D2aObjSimpleInLoopOut2::kIn);
  showHelp("SYS_MENU_3-3-1_INFO");
  // The page object is reused between visits, so the flags of the last visit are cleared here.
  backRequested_ = 0;
  leavingPause_ = 0;
}

void IngamePauseIconDetail::onStartClose() {
  if (view_) view_->setDisplayState(D2aObjSimpleInLoopOut2::kOut);
}

// A missing view counts as closed, otherwise a closing page would wait for ever.
bool IngamePauseIconDetail::isViewClosed() { return !view_ || view_->isClosed(); }

// ---- D2aSectorDetailInfo ----

D2aSectorDetailInfo::D2aSectorDetailInfo() : layout_(kLayoutFile), pointer_(kPointerFile, "d2aPointer_ ") {
  for (std::int32_t k = 0; k < kPanels; ++k) {
    left_[k].layout = detailPagesNewLayout("pause_g_detail_chara_left_00.d2b", "info ");
    right_[k].layout = detailPagesNewLayout("pause_g_detail_chara_right_00.d2b", "info ");
    left_[k].statusLayout = detailPagesNewLayout(kStatusFile, "d2aMassageTask_ ");
    right_[k].statusLayout = detailPagesNewLayout(kStatusFile, "d2aMassageTask_ ");
    // Chooses which of the two gauge names is looked up later, as the left and right panel layouts
    // name their gauge differently.
    right_[k].right = 1;
  }
  for (auto& row : iconRows_) {
    for (PauseLayout*& icon : row) icon = detailPagesNewLayout("pause_p_icon_margin_info_00.d2b");
  }
  sector_.owner = 0;
  sector_.inBattle = 1;
  // The default name is the letter itself, not a text key.
  sector_.name.assignCStr(u"A");
}

D2aSectorDetailInfo::~D2aSectorDetailInfo() {
  for (std::int32_t k = 0; k < kPanels; ++k) {
    detailPagesDestroyLayout(left_[k].layout);
    detailPagesDestroyLayout(right_[k].layout);
    detailPagesDestroyLayout(left_[k].statusLayout);
    detailPagesDestroyLayout(right_[k].statusLayout);
  }
  for (auto& row : iconRows_) {
    for (PauseLayout*& icon : row) detailPagesDestroyLayout(icon);
  }
}

// Polled until everything has loaded, then does the one-time setup and latches loaded_. The setup
// has to wait, since it reads positions and child parts out of the loaded layouts.
bool D2aSectorDetailInfo::isReady() {
  if (loaded_) return true;
  bool ready = layout_.isLoaded();
  // The load check stands to the left of "&& ready" so that it runs for every layout on each poll.
  // The other way round, one slow layout would keep those after it from being asked.
  ready = pointer_.isLoaded() && ready;
  for (std::int32_t k = 0; k < kPanels; ++k) {
    for (const SectorCharaPanel* p : {&left_[k], &right_[k]}) {
      ready = (!p->layout || p->layout->isLoaded()) && ready;
      ready = (!p->statusLayout || p->statusLayout->isLoaded()) && ready;
    }
  }
  for (auto& row : iconRows_) {
    for (PauseLayout* icon : row) ready = (!icon || icon->isLoaded()) && ready;
  }
  if (!ready) return false;
  // Index 4 of setPos is the depth, after position (0, 1) and size (2, 3).
  pointer_.setPos("n_top_pointer", -5005.0f, 4);
  pointer_.setLayerAndDepth(30, 0.0f);
  // Each column's seven panels stand from its place-holder down, 110 units
  // apart; the place-holder itself is not drawn.
  for (std::int32_t side = 0; side < 2; ++side) {
    const char* holder = side == 0 ? "pause_g_detail_chara_left_00" : "pause_g_detail_chara_right_00";
    float at[2] = {0.0f, 0.0f};
    layout_.objectPosition(holder, at);
    layout_.setVisible(holder, false);
    for (std::int32_t k = 0; k < kPanels; ++k) {
      SectorCharaPanel& p = side == 0 ? left_[k] : right_[k];
      p.position[0] = at[0];
      // Panel 0 stands on the place-holder itself. With the pitch of 110, panel 3 stands 330 units
      // below it.
      p.position[1] = at[1] + kPanelPitch * static_cast<float>(k);
    }
  }
  for (const char* o : {"pause_g_top_00", "com_p_caption_00", "com_g_underbar_00"}) layout_.setVisible(o, false);
  if (ovn::D2aTask* row = sectorRow()) {
    if (ovn::D2aTask* cursor = findD2aChild(row, "com_g_cursor_00", 0)) {
      // Clears only the display bit, leaving the task's other flags as they are.
      cursor->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
    }
  }
  // Row 0 is the enemy row, as in refresh, so its backgrounds are coloured red once here and the
  // ally row keeps its layout colour.
  for (PauseLayout* icon : iconRows_[0]) {
    if (icon) icon->setColour("t_bg_icon_00", 0xFFC80000u);
  }
  loaded_ = 1;
  return true;
}

// Looked up by name on each call instead of being stored, and null if the layout has no such
// child.
ovn::D2aTask* D2aSectorDetailInfo::sectorRow() const { return findD2aChild(layout_.task(), kRowFile, 0); }

// Fills one panel from a known unit, or from a hidden one if there is no known unit, and hides the
// panel when both are null. All text and state fields are reset first, because panels are reused
// for other units and sectors.
void D2aSectorDetailInfo::fillPanel(SectorCharaPanel& p, const PauseUnitEntry* main, const PauseUnitEntry* hidden,
                                    bool sideOneColumn, bool cyan) {
  p.shown = 0;
  p.nameKey = nullptr;
  p.name = ovn::SimpleStringWide();
  p.iconFlags = 0;
  p.status = 0;
  p.emphasis = 0;
  if (main) {
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    // The name is settled in steps, and a later step wins: short name, class name, prefix, then a
    // role or fixed text key. A key replaces the whole name, prefix included.
    if (texts) texts->getCharaNameShort(main->kind, p.name);
    // A character the battle gave a class name (220134) is shown by it.
    if (const IngamePauseMenuTask* menu = IngamePauseMenuTask::getInstance()) {
      if (const std::uint32_t classText = menu->getClassName(main->kind)) p.name = pauseTextById(classText);
    }
    if (main->flags[0]) {
      // The prefix text goes in front of the name chosen so far. The US and Korean versions need a
      // space between the two.
      ovn::SimpleStringWide named = pauseText("SYS_PN_char_name_short_1005");
      if (isLanguageUsOrKr()) named.appendCStr(u" ");
      named.append(p.name.c_str(), p.name.length());
      p.name = named;
    }
    if (const MinimapHud* hud = MinimapHud::getInstance()) {
      p.nameKey = pauseBattle::roleTextKey(hud->getOuterInfoMessage(main->key));
    }
    // These two kinds have a fixed label. The checks come after the role lookup so that they
    // override whatever it returned.
    if (main->kind == 701) p.nameKey = "SYS_PN_char_name_short_0701_f2";
    if (main->kind == 603) p.nameKey = "SYS_MENU_3-3-2_name_gate_keeper";
    if (p.nameKey) p.name = pauseText(p.nameKey);
    p.emphasis = main->emphasis;
    // Kind 701 is stored in the panel as kind 30, while the name above was still chosen by the
    // original number.
    p.kind = main->kind == 701 ? 30 : main->kind;
    // flags[1] selects the life rate read from the player's status record. For other units the
    // rate comes with the entry.
    p.life = pauseBattle::clampRate(main->flags[1] ? playerLife : main->ratio);
    // Gives 2 for a middle rate, 3 for a low one and 0 for anything else. The middle test comes
    // first.
    p.status = MinimapHud::isRateMiddle(p.life) ? 2 : (MinimapHud::isRateLow(p.life) ? 3 : 0);
    p.shown = 1;
  } else if (hidden) {
    // Values 1 and 2 name two particular summons, and any other value falls back to the general
    // aggressor label.
    p.nameKey = hidden->value == 1   ? "SYS_MENU_3-3-2_name_summon_makedor"
                : hidden->value == 2 ? "SYS_MENU_3-3-2_name_summon_kashtar"
                                     : "SYS_MENU_3-3-2_name_aggressor";
    p.name = pauseText(p.nameKey);
    p.kind = 601;
    // Bit 0 is the column flag, bit 1 stands for value 1 and bit 2 for value 2. A hidden unit of
    // value 2 with the column flag set therefore gives 1 | 4 = 5.
    p.iconFlags = (sideOneColumn ? 1 : 0) | (hidden->value == 1 ? 2 : 0) | (hidden->value == 2 ? 4 : 0);
    p.life = pauseBattle::clampRate(hidden->ratio);
    p.shown = 1;
  }
  if (PauseLayout* l = p.layout) {
    // The display state is written even for an empty panel, so a unit shown there before
    // disappears.
    l->setDisplay(p.shown != 0);
    if (p.shown) {
      const std::uint32_t colour = cyan ? kCyan : kRedPanel;
      l->setText("m_name_00", p.name);
      l->setColour("t_bg_00", colour);
      // The life gauge stopped on its frame, in the side's colour.
      if (ovn::D2aTask* gauge = findD2aChild(l->task(), p.right ? kRightGauge : kLeftGauge, 0)) {
        gauge->speed_ = 0.0f;
        // The life rate picks a frame between 25 and 30: a rate of 0 gives 25, 0.5 gives 27.5 and
        // 1 gives 30. Speed is set to 0 so the gauge does not run on from there.
        gauge->setFrame(p.life * 5.0f + 25.0f);
        gauge->setObjectColorU32(ovn::crc32String("t_gauge_bg_00"), colour);
        gauge->setObjectColorU32(ovn::crc32String("t_gauge_00"), colour);
      }
      // The objective mark: hidden, or the target's or the escort's.
      if (ovn::D2aTask* mark = findD2aChild(l->task(), "pause_p_frame_accent_large_00", 0)) {
        // Other emphasis values hide the mark, which also clears one left by the panel's previous
        // unit.
        const bool marked = p.emphasis == 1 || p.emphasis == 2;
        if (marked) {
          mark->flags_ |= ovn::D2aTask::kFlagDisplay;
        } else {
          mark->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
        }
        if (marked) {
          const std::uint32_t markColour = p.emphasis == 1 ? kDestinationMark : kEscortMark;
          const ovn::SimpleStringWide word =
              pauseText(p.emphasis == 1 ? "SYS_COMMON_index_destination" : "SYS_COMMON_index_escort");
          // An empty word is passed as a literal, so the call does not depend on what c_str
          // returns for an empty string.
          mark->setTextByHash(ovn::crc32String("m_accent_00"), word.empty() ? u"" : word.c_str());
          mark->setObjectColorU32(ovn::crc32String("m_accent_00"), markColour);
          mark->setObjectColorU32(ovn::crc32String("t_frame_square_00"), markColour);
        }
      }
    }
  }
  if (p.statusLayout) p.statusLayout->setDisplay(p.shown != 0);
}

// Always rewrites the sector row and the small icons, and the large panels only when withPanels is
// set. update passes false on each tick, so the panels keep what they were given on opening.
void D2aSectorDetailInfo::refresh(bool withPanels) {
  const SectorDetailEntry& e = sector_;
  fillSectorRow(sectorRow(), e, pauseBattle::rowLook(e));
  if (withPanels) {
    // The owner's units go in the left column, so a sector with owner 2 swaps the two lists. Any
    // other owner value puts the allies on the left.
    const bool enemyOwned = e.owner == 2;
    const ovn::SimpleVector<PauseUnitEntry>& leftMain = enemyOwned ? e.enemies : e.allies;
    const ovn::SimpleVector<PauseUnitEntry>& leftHidden = enemyOwned ? hiddenEnemies_ : hiddenAllies_;
    const ovn::SimpleVector<PauseUnitEntry>& rightMain = enemyOwned ? e.allies : e.enemies;
    const ovn::SimpleVector<PauseUnitEntry>& rightHidden = enemyOwned ? hiddenAllies_ : hiddenEnemies_;
    for (std::int32_t k = 0; k < kPanels; ++k) {
      const std::uint32_t u = static_cast<std::uint32_t>(k);
      const PauseUnitEntry* main = u < leftMain.count() ? &leftMain[u] : nullptr;
      // Hidden units continue where the known ones end. With 2 known and 3 hidden units, panels 2
      // to 4 show hidden entries 0 to 2 and panel 5 is empty. The unsigned subtraction cannot
      // wrap, as it is only reached when u is at least the number of known units.
      const PauseUnitEntry* hidden =
          !main && u - leftMain.count() < leftHidden.count() ? &leftHidden[u - leftMain.count()] : nullptr;
      // The last argument works out so that allies are cyan and enemies red in whichever column
      // they stand.
      fillPanel(left_[k], main, hidden, e.owner == 1, e.owner != 2);
      // With owner 2 the left column holds the enemies, and their status line is blanked. This has
      // to come after fillPanel, which sets the status, and before the text is written below.
      if (e.owner == 2) left_[k].status = 0;
      main = u < rightMain.count() ? &rightMain[u] : nullptr;
      hidden = !main && u - rightMain.count() < rightHidden.count() ? &rightHidden[u - rightMain.count()] : nullptr;
      fillPanel(right_[k], main, hidden, e.owner != 1, e.owner == 2);
      if (e.owner == 1) right_[k].status = 0;
      for (SectorCharaPanel* p : {&left_[k], &right_[k]}) {
        if (p->statusLayout) setSectorStatusText(p->statusLayout->task(), p->status);
      }
    }
  }
  // Unlike the panels, the icon rows are not swapped by owner: index 0 is the enemies and index 1
  // the allies. draw decides where each row goes.
  for (std::int32_t side = 0; side < 2; ++side) {
    const bool enemyRow = side == 0;
    const ovn::SimpleVector<PauseUnitEntry>& list = enemyRow ? e.enemies : e.allies;
    // Units beyond the available icon slots are left out. The capped number is kept in shown_,
    // which draw uses as its loop limit.
    const std::int32_t n = list.count() < static_cast<std::uint32_t>(kRowIcons) ? static_cast<std::int32_t>(list.count())
                                                                               : kRowIcons;
    shown_[side] = n;
    for (std::int32_t k = 0; k < kRowIcons; ++k) {
      pauseBattle::SectorIconLook& look = enemyRow ? enemyIcons_[k] : allyIcons_[k];
      // Slots past the end get an empty look, so nothing remains of a unit that has left the
      // sector.
      look = k < n ? (enemyRow ? pauseBattle::enemyIconLook(list[k].kind, 64.0f, 128.0f)
                               : pauseBattle::allyIconLook(list[k].kind, 64.0f, true))
                   : pauseBattle::SectorIconLook();
      if (PauseLayout* icon = iconRows_[side][k]) {
        icon->setDisplay(k < n);
        // An icon that is not ready yet is skipped and gets its look on a later tick, because
        // update refreshes the icons each time.
        if (k < n && icon->isReady()) applySectorIconLook(*icon, look, enemyRow);
      }
    }
  }
}

std::int32_t D2aSectorDetailInfo::shownIcons(bool enemyRow) const { return shown_[enemyRow ? 0 : 1]; }

void D2aSectorDetailInfo::update(float dt) {
  layout_.update(dt);
  pointer_.update(dt);
  for (std::int32_t k = 0; k < kPanels; ++k) {
    for (SectorCharaPanel* p : {&left_[k], &right_[k]}) {
      if (p->layout) p->layout->update(dt);
      if (p->statusLayout) p->statusLayout->update(dt);
    }
  }
  for (auto& row : iconRows_) {
    for (PauseLayout* icon : row) {
      if (icon) icon->update(dt);
    }
  }
  MinimapHud* hud = MinimapHud::getInstance();
  // With a single sector there is nothing to tell apart, so the pointer appears only from two
  // sectors on.
  pointerShown_ = hud && hud->getSectorCount() >= 2 ? 1 : 0;
  pointer_.setDisplay(pointerShown_ != 0);
  if (pointerShown_) {
    pointer_.setPos("n_top_pointer", sector_.mapPosition[0], 0);
    pointer_.setPos("n_top_pointer", sector_.mapPosition[1], 1);
  }
  refresh(false);
}

void D2aSectorDetailInfo::draw(float) {
  layout_.draw();
  float detail[2] = {0.0f, 0.0f};
  // The panel positions are added to this anchor on every draw, so the columns move together with
  // the layout's animation.
  layout_.objectPosition("n_detail_anim", detail);
  for (std::int32_t k = 0; k < kPanels; ++k) {
    for (SectorCharaPanel* p : {&left_[k], &right_[k]}) {
      if (!p->shown || !p->layout) continue;
      p->layout->setPos("_root_", detail[0] + p->position[0], 0);
      p->layout->setPos("_root_", detail[1] + p->position[1], 1);
      p->layout->draw();
      // The status line beside the panel's life gauge.
      float gauge[2] = {0.0f, 0.0f};
      // The status line is positioned from the gauge inside the panel and is not drawn if the
      // gauge cannot be found.
      if (p->statusLayout && p->layout->objectPosition(p->right ? kRightGauge : kLeftGauge, gauge)) {
        p->statusLayout->setPos("_root_", gauge[0] + kStatusOffset[0], 0);
        p->statusLayout->setPos("_root_", gauge[1] + kStatusOffset[1], 1);
        p->statusLayout->draw();
      }
    }
  }
  if (pointerShown_) pointer_.draw();
  // The owner's side runs from the sector row's "n_icon_00", the other
  // from its "n_icon_04" (an unowned sector's allies from the first).
  for (std::int32_t side = 0; side < 2; ++side) {
    const bool enemyRow = side == 0;
    // With owner 1 the enemies take the second anchor, with owner 2 the allies do.
    const bool second = enemyRow ? sector_.owner == 1 : sector_.owner == 2;
    float at[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (ovn::D2aTask* row = sectorRow()) row->getObjectTransform(ovn::crc32String(second ? "n_icon_04" : "n_icon_00"), at);
    for (std::int32_t k = 0; k < shown_[side]; ++k) {
      if (PauseLayout* icon = iconRows_[side][k]) {
        icon->setPos("n_icon", at[0] + kIconStep * static_cast<float>(k), 0);
        icon->setPos("n_icon", at[1], 1);
        icon->draw();
      }
    }
  }
}

void D2aSectorDetailInfo::setState(std::int32_t state) {
  layout_.play(state);
  pointer_.play(state);
  // Only opening refills the panels. The sector data must be in place before this call, which is
  // why the page gathers it first.
  if (state != D2aObjSimpleInLoopOut2::kIn) return;
  for (std::int32_t k = 0; k < kPanels; ++k) {
    if (left_[k].layout) left_[k].layout->play(0);
    if (right_[k].layout) right_[k].layout->play(0);
  }
  refresh(true);
}

// Both the layout and the pointer must have finished the state. The page asks with 0 before it
// allows a switch and with 2 before it counts as closed.
bool D2aSectorDetailInfo::isStateDone(std::int32_t state) const {
  return !layout_.isPlaying(state) && !pointer_.isPlaying(state);
}

// ---- IngamePauseSectorDetails ----

IngamePauseSectorDetails::IngamePauseSectorDetails(ovn::TaskBase* parent)
    : BattlePausePage(parent, "IngamePauseSectorDetails", kPageId) {
  view_ = ovn::memory::createTagged<D2aSectorDetailInfo>("D2aSectorDetailInfo", ovn::memory::getHeap(0));
}

IngamePauseSectorDetails::~IngamePauseSectorDetails() {
  if (view_) ovn::memory::destroyTagged(view_);
}

bool IngamePauseSectorDetails::isViewLoading(float) { return view_ && !view_->isReady(); }

void IngamePauseSectorDetails::updateView(float dt) {
  if (view_ && isRunning()) view_->update(dt);
}

void IngamePauseSectorDetails::drawView(float dt) {
  if (view_) view_->draw(dt);
}

// Collects the selected sector into local copies and gives them to the view only when every step
// has succeeded. On failure the view keeps its previous sector, though the player's life may
// already have been updated.
bool IngamePauseSectorDetails::gather() {
  MinimapHud* hud = MinimapHud::getInstance();
  const IngamePauseMenuTask* menu = pauseMenu();
  if (!view_ || !hud || !menu) return false;
  const std::int32_t b = menu->selectedSector();
  // A selected index the minimap does not have is skipped, never read.
  if (b < 0 || static_cast<std::uint32_t>(b) >= hud->getSectorCount()) return false;
  SectorDetailEntry entry;
  ovn::SimpleVector<PauseUnitEntry> hiddenAllies;
  ovn::SimpleVector<PauseUnitEntry> hiddenEnemies;
  pauseBattle::CharacterSources sources;
  sources.pause = menu;
  sources.hiddenAllies = &hiddenAllies;
  sources.hiddenEnemies = &hiddenEnemies;
  // Points at the view's own value, so the life stored below is what readSector sees. The order of
  // these steps matters for that reason.
  sources.playerLife = &view_->playerLife;
  float life = 0.0f;
  sources.playerHasStatus = pauseBattle::readPlayerLife(life);
  if (sources.playerHasStatus) view_->playerLife = life;
  if (!pauseBattle::readSector(*hud, b, sources, entry)) return false;
  // Without the player's status record only the player's own records are
  // known: the view keeps what it showed.
  if (!sources.playerHasStatus) return false;
  // The details page names the sector by its letter, hidden or not.
  entry.name = pauseText(pauseBattle::sectorNameKey(b, false));
  view_->setSector(entry);
  view_->hiddenAllies() = hiddenAllies;
  view_->hiddenEnemies() = hiddenEnemies;
  return true;
}

void IngamePauseSectorDetails::onOpen() {
  if (!view_) return;
  // The result is ignored on purpose of the flow: if nothing could be gathered, the page still
  // opens with the data the view already holds.
  gather();
  view_->setState(D2aObjSimpleInLoopOut2::kIn);
  IngamePausePages::showTopView();
}

// Switching is held back until the opening animation has finished.
bool IngamePauseSectorDetails::canSwitch(float) { return !view_ || view_->isStateDone(0); }

void IngamePauseSectorDetails::onStartClose() {
  if (view_) view_->setState(D2aObjSimpleInLoopOut2::kOut);
  IngamePausePages::hideTopView(nextPageId_);
}

bool IngamePauseSectorDetails::isViewClosed() { return !view_ || view_->isStateDone(2); }

// ---- D2aZocDetail ----

D2aZocDetail::D2aZocDetail() : layout_(kLayoutFile) {
  badges_.setGrowth(2.0f);
  lines_.setGrowth(2.0f);
  records_.setGrowth(2.0f);
}

D2aZocDetail::~D2aZocDetail() {
  // The map's scale and display mode are given back before the view and its saved scale go away.
  restoreMinimap();
  resetSectors();
}

// The arrays hold plain pointers, so the layouts are freed before the arrays are cleared. Setting
// loadState_ to 0 makes isReady build everything again on its next calls.
void D2aZocDetail::resetSectors() {
  for (PauseLayout*& badge : badges_) detailPagesDestroyLayout(badge);
  for (ZocLine& line : lines_) detailPagesDestroyLayout(line.layout);
  badges_.clear();
  lines_.clear();
  records_.clear();
  loadState_ = 0;
}

// Rereads each record in place. Their number and order must not change here, because badges_ uses
// the same indices and the lines refer to records by index.
void D2aZocDetail::refreshRecords() {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!hud) return;
  for (pauseBattle::ZocSectorRecord& r : records_) pauseBattle::readZocRecord(*hud, r.sectorIndex, r);
}

// Loads in steps, one per call, so the work is spread over several polls. Steps 0 to 4 each return
// false, even when their work is done, so true comes on the sixth call at the earliest.
bool D2aZocDetail::isReady() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1: {
      records_.clear();
      if (MinimapHud* hud = MinimapHud::getInstance()) {
        for (std::uint32_t i = 0; i < hud->getSectorCount(); ++i) {
          pauseBattle::ZocSectorRecord r;
          pauseBattle::readZocRecord(*hud, static_cast<std::int32_t>(i), r);
          records_.push(r);
        }
      }
      loadState_ = 2;
      return false;
    }
    case 2: {
      // One badge per record in the same order: badge j belongs to record j everywhere below.
      for (std::uint32_t i = 0; i < records_.count(); ++i)
        badges_.push(detailPagesNewLayout(kBadgeFile, "d2aSectorRank_"));
      ovn::SimpleVector<pauseBattle::ZocLinePair> pairs;
      // The pairs are built from the finished records, and first and second are later used as
      // indices into records_.
      if (MinimapHud* hud = MinimapHud::getInstance()) pauseBattle::buildZocPairs(*hud, records_, pairs);
      for (const pauseBattle::ZocLinePair& p : pairs) {
        ZocLine line;
        line.layout = detailPagesNewLayout(kLineFile);
        line.first = p.first;
        line.second = p.second;
        lines_.push(line);
      }
      loadState_ = 3;
      return false;
    }
    case 3: {
      // As long as one layout is missing the step stays at 3 and all of them are asked again on
      // the next call.
      bool ready = layout_.isLoaded();
      for (PauseLayout* badge : badges_) ready = (!badge || badge->isLoaded()) && ready;
      for (ZocLine& line : lines_) ready = (!line.layout || line.layout->isLoaded()) && ready;
      if (ready) loadState_ = 4;
      return false;
    }
    case 4:
      layout_.setPos("t_filter_bk_00", -10005.0f, 4);
      loadState_ = 5;
      return false;
    default:
      return true;
  }
}

// Accepts any index and returns false for those out of range.
bool D2aZocDetail::isBadgeShown(std::int32_t j) const {
  return j >= 0 && static_cast<std::uint32_t>(j) < records_.count() && records_[j].visible;
}

// Opening rereads the records, then fixes the colours of badges and lines for this visit. Leaving
// hides the map, returns its scale and plays the "out" state on every part.
void D2aZocDetail::setState(std::int32_t state) {
  layout_.play(state);
  if (state == D2aObjSimpleInLoopOut2::kIn) {
    enlarged_ = 0;
    refreshRecords();
    for (std::uint32_t j = 0; j < badges_.count() && j < records_.count(); ++j) {
      PauseLayout* badge = badges_[j];
      if (!badge) continue;
      badge->play(0);
      badge->setPos("_root_", pauseBattle::kZocBadgeDepth, 4);
      badge->setNumber("m_rank_num_00_anim", records_[j].level, 0);
      // Started after play(0), so the coloured loop is the animation that stays running.
      if (badge->task()) badge->task()->playLabel(records_[j].ownSide ? "loop_blue" : "loop_red", true, false, 1.0f, true);
    }
    for (ZocLine& line : lines_) {
      // The colour depends on both ends together. It is decided only here, so a change of side
      // shows at the next opening.
      const bool blue = pauseBattle::isZocLineBlue(records_[line.first], records_[line.second]);
      line.blue = blue ? 1 : 0;
      // The depth goes with the colour, which keeps blue and red lines on separate levels where
      // they cross.
      line.depth = blue ? pauseBattle::kZocBlueDepth : pauseBattle::kZocRedDepth;
      if (line.layout) {
        line.layout->play(0);
        line.layout->setPos("_root_", line.depth, 4);
        if (line.layout->task()) line.layout->task()->playLabel(blue ? "loop_blue" : "loop_red", true, false, 1.0f, true);
      }
    }
    return;
  }
  if (state != D2aObjSimpleInLoopOut2::kOut) return;
  IngamePauseMinimapManager::setMinimapShown(false);
  // enlarged_ stays set here, so the restoreMinimap call in the page's close writes the same scale
  // again and also resets the display mode.
  if (enlarged_) {
    if (MinimapHud* hud = MinimapHud::getInstance()) {
      hud->setMapScale(savedScale_);
      hud->setSectorIconsValue(true);
    }
  }
  minimap_.setPosition(IngamePauseMinimapManager::kParkedPosition);
  for (PauseLayout* badge : badges_) {
    if (badge) badge->play(2);
  }
  for (ZocLine& line : lines_) {
    if (line.layout) line.layout->play(2);
  }
}

void D2aZocDetail::update(float dt) {
  layout_.update(dt);
  MinimapHud* hud = MinimapHud::getInstance();
  // The badges and lines stand where the map draws each sector's middle on
  // the screen, and are drawn while the map shows enlarged; a sector whose
  // middle lies outside the map's window (the map shows it only as a mark
  // at its edge, or has no icon) gets neither drawn.
  onMap_.resize(records_.count());
  for (std::uint32_t j = 0; j < records_.count(); ++j) {
    pauseBattle::ZocSectorRecord& r = records_[j];
    onMap_[j] = enlarged_ && layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut ? 1 : 0;
    if (hud) {
      hud->getSectorIconPosition(r.sectorId, r.mapPosition);
      const float* centre = hud->getMapPosition();
      const float scale = hud->getMapScale();
      for (std::int32_t c = 0; c < 2; ++c) {
        // With a window 400 wide and a scale of 1.5, half the width is 300. A sector 310 units
        // from the centre is off the map, one at 290 is on it. Either axis alone is enough to rule
        // it out.
        const float half = MinimapHud::kWindowSize[c] * scale * 0.5f;
        if (std::fabs(r.mapPosition[c] - centre[c]) > half) onMap_[j] = 0;
      }
    }
    if (j >= badges_.count() || !badges_[j]) continue;
    badges_[j]->update(dt);
    badges_[j]->setDisplay(r.visible != 0);
    // A position of exactly (0, 0) is treated as not known, and the rank part stays hidden.
    badges_[j]->setVisible("com_p_rank_sector_00", r.mapPosition[0] != 0.0f || r.mapPosition[1] != 0.0f);
    badges_[j]->setPos("n_zoc_rank", r.mapPosition[0], 0);
    badges_[j]->setPos("n_zoc_rank", r.mapPosition[1], 1);
  }
  // Runs after the loop above, because the line ends are taken from the positions it has just
  // updated.
  for (ZocLine& line : lines_) {
    const pauseBattle::ZocSectorRecord& a = records_[line.first];
    const pauseBattle::ZocSectorRecord& b = records_[line.second];
    line.shown = a.visible && b.visible ? 1 : 0;
    line.from[0] = a.mapPosition[0];
    line.from[1] = a.mapPosition[1];
    line.to[0] = b.mapPosition[0];
    line.to[1] = b.mapPosition[1];
    const float dx = line.to[0] - line.from[0];
    const float dy = line.to[1] - line.from[1];
    // From (100, 100) to (400, 500) the differences are 300 and 400, which gives a length of 500
    // and an angle of about 53.1 degrees. Ends on the same spot have no direction and get angle 0.
    line.angle = dx == 0.0f && dy == 0.0f ? 0.0f : std::atan2(dy, dx) * kRadToDeg;
    line.length = std::sqrt(dx * dx + dy * dy);
    if (!line.layout) continue;
    line.layout->setDisplay(line.shown != 0);
    if (ovn::D2aTask* task = line.layout->task(); task && line.layout->isReady()) {
      task->setObjectRotationByHash(ovn::crc32String("n_top_line"), line.angle, 0);
    }
    // The line starts at its first end, is turned around that point and stretched to the length.
    // Both colour parts are stretched, whichever label is playing.
    line.layout->setPos("n_top_line", line.from[0], 0);
    line.layout->setPos("n_top_line", line.from[1], 1);
    line.layout->setPos("t_line_red_00", line.length, 2);
    line.layout->setPos("t_line_blue_00", line.length, 2);
    line.layout->update(dt);
  }
  // The opening's state has played (finished_ holds from then on until the
  // next state is set).
  if (layout_.anim().finished_ && layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut && !enlarged_ && hud) {
    enlarged_ = 1;
    // Read before the new scale is set, since this is the value restoreMinimap writes back.
    savedScale_ = hud->getMapScale();
    hud->setMapScale(kEnlargedScale);
    hud->setSectorIconsValue(false);
    // Display mode 2 lasts until restoreMinimap sets it back to 1.
    hud->setDisplayMode(2);
    IngamePauseMinimapManager::setMinimapShown(true);
  }
  if (layout_.isClosed() && layout_.anim().state() == D2aObjSimpleInLoopOut2::kOut) {
    IngamePauseMinimapManager::setMinimapShown(false);
  }
}

void D2aZocDetail::draw(float) {
  layout_.draw();
  if (!layout_.isClosed() && layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut) placeEnlarged(layout_, minimap_);
  for (std::uint32_t j = 0; j < badges_.count(); ++j) {
    // onMap_ is filled by update, so before the first update it may be shorter than records_. The
    // bounds are checked for that case.
    const bool shown = j < records_.count() && records_[j].visible && j < onMap_.count() && onMap_[j];
    if (badges_[j] && shown) badges_[j]->draw();
  }
  for (ZocLine& line : lines_) {
    // A line needs both ends inside the map window, otherwise it would run out past the frame.
    const bool onMap = static_cast<std::uint32_t>(line.first) < onMap_.count() &&
                       static_cast<std::uint32_t>(line.second) < onMap_.count() && onMap_[line.first] &&
                       onMap_[line.second];
    if (line.layout && line.shown && onMap) line.layout->draw();
  }
}

// The scale is written back only if it was changed, but display mode 1 is set every time a HUD
// exists.
void D2aZocDetail::restoreMinimap() {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!hud) return;
  if (enlarged_) {
    hud->setMapScale(savedScale_);
    hud->setSectorIconsValue(true);
    enlarged_ = 0;
  }
  hud->setDisplayMode(1);
}

// ---- IngamePauseZocDetail ----

IngamePauseZocDetail::IngamePauseZocDetail(ovn::TaskBase* parent)
    : BattlePausePage(parent, "IngamePauseZocDetail", kPageId) {
  view_ = ovn::memory::createTagged<D2aZocDetail>("D2aZocDetail", ovn::memory::getHeap(0));
}

IngamePauseZocDetail::~IngamePauseZocDetail() {
  if (view_) ovn::memory::destroyTagged(view_);
}

bool IngamePauseZocDetail::isViewLoading(float) { return view_ && !view_->isReady(); }

void IngamePauseZocDetail::updateView(float dt) {
  if (view_ && isRunning()) view_->update(dt);
}

void IngamePauseZocDetail::drawView(float dt) {
  if (view_) view_->draw(dt);
}

void IngamePauseZocDetail::pageInput() {
  if (isMenuKeyTriggered(10)) {
    nextPageId_ = 56;
    playUiSound(kDetailPagesSoundPage);
  }
}

void IngamePauseZocDetail::onOpen() {
  if (view_) view_->setState(D2aObjSimpleInLoopOut2::kIn);
}

void IngamePauseZocDetail::onStartClose() {
  if (view_) view_->setState(D2aObjSimpleInLoopOut2::kOut);
}

bool IngamePauseZocDetail::isViewClosed() { return !view_ || view_->isClosed(); }

void IngamePauseZocDetail::close() {
  BattlePausePage::close();
  // Covers a close that comes without the "out" state having run, in which case setState has not
  // returned the scale.
  if (view_) view_->restoreMinimap();
}


// ---- D2aPausePlayerDetail ----

namespace {

const std::uint32_t kRoot = ovn::crc32String("_root_");
const std::uint32_t kIskillFrame = ovn::crc32String("com_p_iskill_custom_00");
const std::uint32_t kIskillAttach = ovn::crc32String("n_attach_iskill");
// The mask values are used by placeCircuit only when masked_ is set. Panel, circuit and slot marks
// each get their own depth, in that order of decreasing value.
constexpr std::int32_t kMaskLayer = 30;
constexpr float kMaskDepth = -5000.0f;
constexpr float kMaskCircuitDepth = -5100.0f;
constexpr float kMaskMarkDepth = -10100.0f;
constexpr const char* kDisableMarks[] = {"t_slot_disable_00", "t_islot_disable_line_00", "n_group_slot_disable_anim"};

template <class T>
void destroyWidget(T*& widget) {
  if (widget) ovn::memory::destroyTagged(widget);
  widget = nullptr;
}

}  // namespace

D2aPausePlayerDetail::D2aPausePlayerDetail() : layout_(kLayoutFile), circuit_(kCircuitFile, "d2aInstallSkill_") {
  // setResources writes by index without resizing, so the three entries must exist from the start.
  resources_.resize(3);
  for (std::uint32_t i = 0; i < 3; ++i) resources_[i] = 0;
}

// The widgets are bound to tasks inside layout_ and circuit_. Those members are destroyed after
// this body has run, so the widgets never outlive what they point to.
D2aPausePlayerDetail::~D2aPausePlayerDetail() {
  destroyWidget(resourceWidget_);
  destroyWidget(costumeWidget_);
  destroyWidget(skillList_);
  destroyWidget(circuitWidget_);
}

bool D2aPausePlayerDetail::isLoaded() {
  // Both are asked on every poll. Joined in one condition, the second would wait until the first
  // had finished.
  const bool a = layout_.isLoaded();
  const bool b = circuit_.isLoaded();
  if (!a || !b) return false;
  // The widgets bind to the sub layouts, which load after their parent.
  if (!setUp_ && (!isD2aTreeLoaded(layout_.task()) || !isD2aTreeLoaded(circuit_.task()))) return false;
  if (!setUp_) setUp();
  return true;
}

// Runs once, after both trees have loaded. A child that is not found leaves its widget null, and
// every later use checks for that.
void D2aPausePlayerDetail::setUp() {
  setUp_ = 1;
  ovn::D2aTask* main = layout_.task();
  auto heap = ovn::memory::getHeap(0);
  if (ovn::D2aTask* t = findD2aChild(main, D2aObjPlayerResource::kLayoutName, 0)) {
    resourceWidget_ = ovn::memory::createTagged<D2aObjPlayerResource>("D2aPausePlayerDetail::resource", heap, t);
  }
  if (ovn::D2aTask* t = findD2aChild(main, "com_g_mcode_custom_00", 0)) {
    costumeWidget_ = ovn::memory::createTagged<D2aObjMcodeCustom>("D2aPausePlayerDetail::costume", heap, t);
    costumeWidget_->setBackColor();
  }
  if (ovn::D2aTask* t = findD2aChild(main, "com_g_askill_custom_00", 0)) {
    skillList_ = ovn::memory::createTagged<D2aObjActiveSkillSetList>("D2aPausePlayerDetail::skills", heap, t);
  }
  if (ovn::D2aTask* t = circuit_.task()) {
    circuitWidget_ = ovn::memory::createTagged<D2aObjInstallSkillCircuit>("D2aPausePlayerDetail::circuit", heap, t);
  }
  layout_.setTextKey("m_name_caption_00", "SYS_COMMON_index_truename");
  layout_.setTextKey("m_lv_caption_00", "SYS_COMMON_index_lv_2");
  layout_.setTextKey("m_bond_caption_00", "SYS_COMMON_index_k_lv_2");
  layout_.setTextKey("m_caption_00", "SYS_COMMON_index_askill");
  layout_.setTextKey("m_caption_01", "SYS_COMMON_index_eq_cc");
  layout_.setTextKey("m_caption_02", "SYS_COMMON_index_eq_is");
}

// The first two skills are swapped for display: stored skills 11, 12, 13, 14 appear as 12, 11, 13,
// 14. A slot outside 0 to 3 returns 0, the same as an empty slot.
std::int32_t D2aPausePlayerDetail::slotSkill(std::int32_t slot) const {
  static constexpr std::int32_t kOrder[4] = {1, 0, 2, 3};
  return slot >= 0 && slot < 4 ? skills_[kOrder[slot]] : 0;
}

// Uses the character stored at the time of the call, so setCharacter has to come first. Without a
// text database a visible name is empty.
void D2aPausePlayerDetail::setNameHidden(bool hidden) {
  nameHidden_ = hidden ? 1 : 0;
  name_ = ovn::SimpleStringWide();
  if (nameHidden_) {
    name_ = pauseText("SYS_COMMON_unknown_3");
  } else if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getCharaNameLong(character_, name_);
  }
  layout_.setText("m_name_00", name_);
}

void D2aPausePlayerDetail::setResources(std::int32_t leading, const std::int32_t values[3]) {
  resourceLeading_ = leading;
  for (std::uint32_t i = 0; i < 3; ++i) resources_[i] = values[i];
}

void D2aPausePlayerDetail::setDress(const std::int32_t values[kDressValues]) {
  for (std::int32_t i = 0; i < kDressValues; ++i) dress_[i] = values[i];
}

void D2aPausePlayerDetail::setCostumeSlots(const std::int32_t values[4]) {
  for (std::int32_t i = 0; i < 4; ++i) costumeSlots_[i] = values[i];
}

void D2aPausePlayerDetail::setCircuit(const ItemSlotTable& items, const PlayerCircuitRecord& record,
                                      std::int32_t hero) {
  circuitItems_ = items;
  circuitHero_ = hero;
  // Starts from a fresh assignment, so slots not covered by the record do not keep the previous
  // hero's items.
  circuitSlots_ = InstallSlotAssignment();
  circuitSlots_.openSlots = record.openValue;
  // The two tables have separate sizes, and the loop stops at the shorter one.
  for (std::int32_t i = 0; i < kLoadoutPairCount && i < kInstallSlotCount; ++i) {
    circuitSlots_.slots[i].index = record.pairs[i].id;
    circuitSlots_.slots[i].serial = record.pairs[i].value;
  }
  // The settled circuit: each slot open, holding or locked, the
  // connections lit or dim, the chains' boosts.
  if (!circuitWidget_) return;
  circuitWidget_->refreshBoosts(circuitItems_, circuitSlots_, hero);
  circuitWidget_->refreshSlots(circuitItems_, circuitSlots_);
  circuitWidget_->refreshConnections(circuitItems_, circuitSlots_);
}

// Writes the stored values into the layout and widgets. The setters for skills, character,
// resources and dress only take effect on screen after this call.
void D2aPausePlayerDetail::refresh() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const HeroDB* heroes = HeroDB::getInstance();
  if (skillList_) skillList_->setAllIconTextures(character_);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    char object[24];
    std::snprintf(object, sizeof object, "m_askill_name_%02d", slot);
    const std::int32_t skill = slotSkill(slot);
    ovn::SimpleStringWide text;
    // Three results are possible: skill 0 shows the hidden text, a known skill its name, and a
    // skill without a name key an empty line.
    if (skill == 0) {
      text = pauseText("SYS_COMMON_index_hidden");
    } else if (const char* key = heroes ? heroes->getSkillNameKey(skill) : nullptr; key && texts) {
      texts->getString(ovn::crc32String(key), text, false);
    }
    layout_.setText(object, text);
    if (!skillList_) continue;
    // c_str can be null for an empty string, so a literal takes its place.
    skillList_->setSlotName(slot, text.c_str() ? text.c_str() : u"");
    skillList_->setSlotIconKind(slot, skill);
    skillList_->setSlotIconDisplay(slot, skill != 0);
    skillList_->setSlotState(slot, skill != 0 ? 3 : 7);
    skillList_->setClassIconEnabled(slot, skill != 0, true);
  }
  // Called with its own current value, only to write the name again for the character now set.
  setNameHidden(nameHidden_ != 0);
  layout_.setNumber("m_lv_num_00", level_, 0);
  layout_.setNumber("m_bond_number_00", bond_, 0);
  if (resourceWidget_) {
    // A negative amount is raised to 0 first, as converting -1 to unsigned would show 4294967295.
    resourceWidget_->setAmounts(static_cast<std::uint32_t>(resourceLeading_ < 0 ? 0 : resourceLeading_), resources_);
  }
  // The dress record is the slot's 112-byte dress entry; an empty one
  // (no dress) shows every slot hidden. No costume database is held, so
  // the per-slot costume calls have nothing to show.
  if (costumeWidget_) {
    UserSlotData::DressBytes entry;
    // Stops the build if the two sizes ever differ, since the copy below would then read past the
    // end of dress_.
    static_assert(sizeof entry.bytes == sizeof dress_);
    std::memcpy(entry.bytes, dress_, sizeof entry.bytes);
    costumeWidget_->setDress(decodeDressEntry(entry), false);
  }
}

// The circuit is a layout of its own, so its position, opacity and clipping are copied from the
// panel's frame on every update. Without this it would stay put while the panel moves or fades.
void D2aPausePlayerDetail::placeCircuit() {
  ovn::D2aTask* main = layout_.task();
  ovn::D2aTask* circuit = circuit_.task();
  if (!main || !circuit || !circuit->findObjectVarPos(kRoot)) return;
  ovn::D2aTask* frame = findD2aChild(main, "com_p_iskill_custom_00", 0);
  if (frame && frame->findObjectVarPos(kIskillAttach)) {
    float transform[5] = {};
    frame->getObjectTransform(kIskillAttach, transform);
    circuit->setObjectTransformByHash(kRoot, transform, 0);
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    frame->getObjectColor(kIskillAttach, colour);
    // The frame's opacity runs from 0 to 1 and the channel from 0 to 255, so 0.5 becomes 127.5.
    circuit->setObjectColorChannelByHash(kRoot, 255.0f * colour[3], 0, 0);
  }
  if (main->findObjectVarPos(kIskillFrame)) {
    float at[5] = {};
    main->getObjectTransform(kIskillFrame, at);
    ovn::ClipRect clip;
    clip.enable = 1;
    // The clip area lies 2 units inside the frame's corner and is 888 by 650 in size. A frame at
    // (100, 200) gives left 102, top 202, right 990 and bottom 852.
    clip.left = static_cast<std::int32_t>(at[0] + 2.0f);
    clip.top = static_cast<std::int32_t>(at[1] + 2.0f);
    clip.right = static_cast<std::int32_t>(at[0] + 890.0f);
    clip.bottom = static_cast<std::int32_t>(at[1] + 652.0f);
    circuit->setClipRect(clip);
  }
  if (!masked_) return;
  layout_.setLayerAndDepth(kMaskLayer, kMaskDepth);
  circuit_.setLayerAndDepth(kMaskLayer, kMaskCircuitDepth);
  for (std::int32_t n = 0; n < D2aObjInstallSkillCircuit::kSlotCount; ++n) {
    ovn::D2aTask* slot = findD2aChild(circuit, "basecamp_g_circuit_slot_00", n);
    ovn::D2aTask* inner = findD2aChild(slot, "basecamp_p_circuit_slot_00", 0);
    for (ovn::D2aTask* part : {slot, inner}) {
      if (!part) continue;
      for (const char* mark : kDisableMarks) {
        // A slot and its inner part do not have to contain every mark, so each name is looked up
        // before its depth is set.
        if (part->findObjectVarPos(ovn::crc32String(mark))) part->setObjectPos(mark, kMaskMarkDepth, 4, 0);
      }
    }
  }
}

void D2aPausePlayerDetail::update(float dt) {
  layout_.update(dt);
  circuit_.update(dt);
  if (resourceWidget_) resourceWidget_->update(dt);
  if (costumeWidget_) costumeWidget_->update(dt);
  if (skillList_) skillList_->update(dt);
  if (circuitWidget_) circuitWidget_->update(dt);
  // Last, so that it copies the frame as it stands after this tick's animation and not one tick
  // behind.
  placeCircuit();
  // Drawn only from the panel's fifth frame on (draw); the circuit's parts
  // keep the display each was given.
  circuitShown_ = layout_.anim().getFrame() >= 5.0f && layout_.anim().state() >= 0 ? 1 : 0;
}

// Only once opened (setState 0) and until its "out" has played: an owner
// that draws the panel every frame (the hero select page, which opens it
// with the detail key) shows nothing of it before or after.
void D2aPausePlayerDetail::draw(float) {
  if (layout_.anim().state() < 0 || layout_.anim().ended_) return;
  layout_.draw();
  if (circuitShown_) circuit_.draw();
}

void D2aPausePlayerDetail::setState(std::int32_t state) {
  layout_.play(state);
  // For any other state only the main layout plays, and the circuit follows its opacity through
  // placeCircuit.
  if (state != 0) return;
  circuit_.play(0);
  if (resourceWidget_) resourceWidget_->setState(4, false, true);
  if (ovn::D2aTask* circuit = circuit_.task(); circuit && circuit->findObjectVarPos(kRoot)) {
    // The circuit starts fully transparent, so it cannot flash up before the next update copies
    // the frame's opacity.
    circuit->setObjectColorChannelByHash(kRoot, 0.0f, 0, 0);
  }
  if (costumeWidget_) costumeWidget_->setState(0, false, true);
  if (circuitWidget_) circuitWidget_->setState(0, false, true);
}

// ---- IngamePausePlayerDetail ----

IngamePausePlayerDetail::IngamePausePlayerDetail(ovn::TaskBase* parent)
    : BattlePausePage(parent, "IngamePausePlayerDetail", kPageId) {
  view_ = ovn::memory::createTagged<D2aPausePlayerDetail>("D2aPausePlayerDetail", ovn::memory::getHeap(0));
}

IngamePausePlayerDetail::~IngamePausePlayerDetail() {
  if (view_) ovn::memory::destroyTagged(view_);
}

bool IngamePausePlayerDetail::isViewLoading(float) { return view_ && !view_->isLoaded(); }

void IngamePausePlayerDetail::updateView(float dt) {
  if (view_ && isRunning()) view_->update(dt);
}

void IngamePausePlayerDetail::drawView(float dt) {
  if (view_) view_->draw(dt);
}

// The item table and circuit stay in the page until onOpen, while bond level, dress and skills go
// to the view at once. onOpen uses whatever the last snapshot left here.
void IngamePausePlayerDetail::receiveSnapshot(const PausePlayerSnapshot& snapshot) {
  if (view_) view_->setBondLevel(snapshot.bondLevel);
  items_ = snapshot.items;
  circuit_.openValue = snapshot.equipment.openSlots;
  for (std::int32_t i = 0; i < kLoadoutPairCount; ++i) circuit_.pairs[i] = snapshot.equipment.pairs[i];
  circuit_.bondLevel = snapshot.bondLevel;
  circuit_.bondValue = snapshot.bondValue;
  // Replaces the open slot value taken from the snapshot above, which therefore counts only when
  // the bond level database is not available.
  if (const kizunaLevelDB* bonds = kizunaLevelDB::getInstance()) circuit_.openValue = bonds->pointsForLevel(snapshot.bondLevel);
  if (view_) {
    view_->setDress(snapshot.dress);
    view_->setSkills(snapshot.activeSkills);
  }
}

void IngamePausePlayerDetail::onOpen() {
  const GameTask* game = GameTask::getInstance();
  const auto* player = game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  // Without a player actor the view's state is not started, so a panel that was never opened draws
  // nothing.
  if (!view_ || !player) return;
  const IngamePauseMenuTask* menu = pauseMenu();
  const std::int32_t chara = player->getCharaId();
  view_->setCircuit(items_, circuit_, chara);
  view_->setCharacter(chara, menu ? menu->heroLevel() : 0);
  // The stage's materials: what the stage task holds now over what it held
  // at the start; the QP amount is the record's money.
  std::int32_t materials[3] = {};
  // Without a stage task the amounts stay at zero.
  std::int32_t qp = 0;
  if (const ActionPartTask* stage = ActionPartTask::getInstance()) {
    for (std::int32_t i = 0; i < 3; ++i) materials[i] = stage->getStockGained(i);
    qp = stage->money();
  }
  view_->setResources(qp, materials);
  // A hero who is shown under a class name has the true name hidden here.
  if (menu) view_->setNameHidden(menu->getHeroClassName() != 0);
  // Has to follow all the setters above and precede the opening, so the first drawn frame already
  // shows the new values.
  view_->refresh();
  view_->setState(0);
}

void IngamePausePlayerDetail::onStartClose() {
  if (view_) view_->setState(2);
}

bool IngamePausePlayerDetail::isViewClosed() { return !view_ || view_->isClosed(); }

}  // namespace vask

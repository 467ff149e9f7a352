/*
 * Shows the result of a multiplayer match: a main layout with the record table and the player
 * panels, plus a separate MVP layout per player laid over it. The constructor requests the layouts
 * and textures, and isReady polls them, binds the parts once and then waits for the hero icons
 * created by that binding. After that the owner fills in the players and values, calls open, and
 * runs update and draw each frame until close has played out. The table and the panels work on
 * children of the main layout, so the view keeps that layout alive for as long as they are used.
 */
#include "game/menu/result/multi_result_view.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_hero_icon.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

using ovn::crc32Constant;

constexpr std::uint32_t kBackgroundPart = crc32Constant("multi_g_result_bg_00");
constexpr std::uint32_t kHighlightPart = crc32Constant("multi_g_result_light_00");
constexpr std::uint32_t kCaptionRow = crc32Constant("list_g_multi_result_caption_00");
constexpr std::uint32_t kNumberRow = crc32Constant("list_g_multi_result_num_00");
constexpr std::uint32_t kNumberCell = crc32Constant("list_p_multi_result_num_00");
constexpr std::uint32_t kLightRow = crc32Constant("list_g_multi_result_light_00");
constexpr std::uint32_t kLight = crc32Constant("list_p_multi_result_light_00");
constexpr std::uint32_t kCaption = crc32Constant("m_caption_00");
constexpr std::uint32_t kRowIcon = crc32Constant("t_icon_result_00");
constexpr std::uint32_t kNumber = crc32Constant("m_num_00");
constexpr std::uint32_t kPlayerBackground = crc32Constant("multi_p_bg_result_00");
constexpr std::uint32_t kPlayerIcon = crc32Constant("multi_g_icon_player_result_00");
constexpr std::uint32_t kIconFrame = crc32Constant("com_g_icon_chara_00");
constexpr std::uint32_t kAccount = crc32Constant("multi_p_player_account_00");
constexpr std::uint32_t kHeaderBackground = crc32Constant("t_bg_header_00");
constexpr std::uint32_t kMvpRoot = crc32Constant("n_all");

// Indexed by row number, so the order fixes which caption stands beside which values.
constexpr const char* kCaptionKeys[MultiResultRecordTable::kRows] = {
    "SYS_MENU_7-4_record_title_1", "SYS_MENU_7-4_record_title_2", "SYS_MENU_7-4_record_title_3",
    "SYS_MENU_7-4_record_title_4", "SYS_MENU_7-4_record_title_5", "SYS_MENU_7-4_record_title_6"};
// Rows 0-2 show their cell of the icon sheet (left, top, right, bottom).
constexpr float kRowIconUv[3][4] = {{0.0f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.75f, 0.5f}};

bool validCell(std::int32_t player, std::int32_t row) {
  return player >= 0 && player < MultiResultRecordTable::kPlayers && row >= 0 && row < MultiResultRecordTable::kRows;
}

// Accepts a null parent and passes null on, which lets lookups be nested without a test at each
// level.
ovn::D2aTask* childOf(ovn::D2aTask* task, std::uint32_t file, std::int32_t n) {
  return task ? task->findChildByHash(file, n) : nullptr;
}

void setDisplay(ovn::D2aTask* task, bool on) {
  if (!task) return;
  if (on) {
    task->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

// Gives an empty string when there is no text database.
ovn::SimpleStringWide keyText(const char* key) {
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), text, false);
  }
  return text;
}

const char16_t* multiResultViewTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

ovn::D2aTask* createLayout(const char* tag, const char* path) {
  ovn::D2aTask* task = ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), path, 1);
  // Cleared so that the layout does not repeat by itself; the in, loop and out parts choose what
  // plays.
  if (task) task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  return task;
}

}  // namespace

// ---- Record table -----------------------------------------------------------------------

void MultiResultRecordTable::setUp(ovn::D2aTask* background, ovn::D2aTask* highlight) {
  // Both layouts are needed; with either one null nothing is bound.
  if (!background || !highlight) return;
  background_ = background;
  highlight_ = highlight;
  backgroundPart_ = D2aObjSimpleInLoopOut2(background);
  for (std::int32_t row = 0; row < kRows; ++row) {
    if (ovn::D2aTask* caption = background->findChildByHash(kCaptionRow, row)) {
      caption->setTextByHash(kCaption, multiResultViewTextOf(keyText(kCaptionKeys[row])));
      // Only the first three rows have a cell in kRowIconUv, so this limit must stay within that
      // array. The other rows hide the icon.
      if (row < 3) {
        caption->setObjectVisibleByHash(kRowIcon, true, 0);
        caption->setTextureUvByHash(kRowIcon, kRowIconUv[row], 0);
      } else {
        caption->setObjectVisibleByHash(kRowIcon, false, 0);
      }
    }
    if (ovn::D2aTask* numbers = background->findChildByHash(kNumberRow, row)) {
      numbers->playLabel("active", true, false, 1.0f, false);
    }
  }
  highlightPart_ = D2aObjSimpleInLoopOut2(highlight);
  for (std::int32_t row = 0; row < kRows; ++row) {
    if (ovn::D2aTask* lights = lightRow(row)) lights->playLabel("active", true, false, 1.0f, false);
  }
  // Puts the table in its neutral look: each cell plain and each light off, until setBest marks
  // one.
  for (std::int32_t row = 0; row < kRows; ++row) {
    for (std::int32_t player = 0; player < kPlayers; ++player) {
      if (ovn::D2aTask* cell = numberCell(player, row)) cell->playLabel("loop", true, false, 0.0f, false);
      if (ovn::D2aTask* lights = lightRow(row)) lights->setObjectVisibleByHash(kLight, false, player);
    }
  }
}

ovn::D2aTask* MultiResultRecordTable::lightRow(std::int32_t row) const { return childOf(highlight_, kLightRow, row); }

// Numbers are nested child layouts, one per player inside a row. Lights are repeated objects of
// one row layout, picked by the player's number, which is why the two are reached differently.
ovn::D2aTask* MultiResultRecordTable::numberCell(std::int32_t player, std::int32_t row) const {
  if (!validCell(player, row)) return nullptr;
  return childOf(childOf(background_, kNumberRow, row), kNumberCell, player);
}

// Reads the light's visibility back from the layout, so there is no separate flag to keep in step.
bool MultiResultRecordTable::isHighlighted(std::int32_t player, std::int32_t row) const {
  ovn::D2aTask* lights = validCell(player, row) ? lightRow(row) : nullptr;
  const ovn::D2aCommon* light = lights ? lights->data().findObjectByHashNth(kLight, player) : nullptr;
  return light && light->isVisible();
}

void MultiResultRecordTable::setPlayerPresent(std::int32_t player, bool present) {
  // Row 0 always exists, so this tests the player number alone.
  if (!validCell(player, 0)) return;
  for (std::int32_t row = 0; row < kRows; ++row) {
    ovn::D2aTask* cell = numberCell(player, row);
    setDisplay(cell, present);
    // A player who is present keeps the current marks. One who is absent also loses them, so they
    // do not return when the place is shown again; setBest has to be called anew.
    if (present) continue;
    if (cell) cell->playLabel("loop", true, false, 0.0f, false);
    if (ovn::D2aTask* lights = lightRow(row)) lights->setObjectVisibleByHash(kLight, false, player);
  }
}

void MultiResultRecordTable::setValue(std::int32_t player, std::int32_t row, std::int32_t value) {
  // An invalid player or row gives a null cell and the value is dropped.
  if (ovn::D2aTask* cell = numberCell(player, row)) cell->setTextNumberByHash(kNumber, value, 0);
}

void MultiResultRecordTable::setBest(std::int32_t player, std::int32_t row, bool best) {
  if (!validCell(player, row)) return;
  // The best mark lives in two layouts, the cell's label and the light behind it. They must change
  // together, since isHighlighted looks only at the light.
  if (ovn::D2aTask* cell = numberCell(player, row)) cell->playLabel(best ? "loop_better" : "loop", true, false, 0.0f, false);
  if (ovn::D2aTask* lights = lightRow(row)) lights->setObjectVisibleByHash(kLight, best, player);
}

void MultiResultRecordTable::open() {
  backgroundPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  highlightPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void MultiResultRecordTable::update(float dt) {
  backgroundPart_.update(dt);
  highlightPart_.update(dt);
}

// ---- View ---------------------------------------------------------------------------

MultiResultView::MultiResultView() {
  // Loading only starts here. The parts stay unbound until isReady has seen everything arrive.
  main_ = createLayout("d2anime_", kMainLayout);
  for (ovn::D2aTask*& layout : mvp_) layout = createLayout("d2aMVP_", kMvpLayout);
  hudUtility::loadTexture(kWinTexture, winTexture_);
  hudUtility::loadTexture(kLoseTexture, loseTexture_);
}

MultiResultView::~MultiResultView() {
  // The icons are built on frames inside the main layout, so they go first and the main layout
  // goes last.
  for (D2aCommonHeroIcon*& icon : icons_) {
    ovn::memory::destroyTagged(icon);
    icon = nullptr;
  }
  for (ovn::D2aTask*& layout : mvp_) {
    ovn::memory::destroyTagged(layout);
    layout = nullptr;
  }
  ovn::memory::destroyTagged(main_);
  main_ = nullptr;
}

bool MultiResultView::isReady() {
  if (ready_) return true;
  if (loadState_ == kLoadLayouts) {
    // Every layout and texture is polled each call, so all advance.
    bool loaded = isD2aTreeLoaded(main_);
    // The poll stands left of the && so that it runs even after an earlier layout answered false;
    // swapped, the later ones would be skipped.
    for (ovn::D2aTask* layout : mvp_) loaded = isD2aTreeLoaded(layout) && loaded;
    // updateWhenLoaded answers true while the texture is still on its way, hence the negation.
    loaded = !winTexture_.updateWhenLoaded() && loaded;
    loaded = !loseTexture_.updateWhenLoaded() && loaded;
    if (!loaded) return false;
    bindParts();
    // Moving the state on here keeps bindParts from running twice, which would create the hero
    // icons again over the ones already held.
    loadState_ = kLoadIcons;
  }
  // Tested in the same call as the step above, so a view whose icons are loaded at once, or that
  // has none, becomes ready without another poll.
  if (loadState_ == kLoadIcons) {
    bool loaded = true;
    for (D2aCommonHeroIcon* icon : icons_) loaded = (!icon || icon->isLoaded()) && loaded;
    if (!loaded) return false;
    loadState_ = kLoaded;
  }
  ready_ = true;
  return true;
}

void MultiResultView::bindParts() {
  recordTable_.setUp(childOf(main_, kBackgroundPart, 0), childOf(main_, kHighlightPart, 0));
  // Hidden until open; draw tests this flag before anything else.
  setDisplay(main_, false);
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    // Bound ahead of the background test, since the MVP layout does not depend on the main one and
    // should work even when the player's panel is absent.
    mvpPanels_[i] = D2aObjSimpleInLoopOut2(mvp_[i]);
    ovn::D2aTask* background = childOf(main_, kPlayerBackground, i);
    if (!background) continue;
    backgrounds_[i] = D2aObjSimpleInLoopOut2(background);
    if (ovn::D2aTask* icon = background->findChildByHash(kPlayerIcon, 0)) {
      icon->playLabel("loop_passive", true, false, 1.0f, false);
      if (ovn::D2aTask* frame = icon->findChildByHash(kIconFrame, 0)) {
        // The icon is owned by this view and freed in the destructor, while the frame it wraps
        // belongs to the main layout.
        icons_[i] = ovn::memory::createTagged<D2aCommonHeroIcon>("D2aDetailHeroIcon", ovn::memory::getHeap(0), frame);
      }
    }
    if (ovn::D2aTask* account = background->findChildByHash(kAccount, 0)) {
      accounts_[i] = D2aObjRoomAccount(account);
      accounts_[i].setState(D2aObjRoomAccount::kAccount, false, true);
    }
  }
  if (main_) {
    // Polling can end without a usable texture; the layout then keeps the one it came with.
    if (winTexture_.isReady()) {
      main_->setTextureObject("t_win_font_00_anim", winTexture_);
      main_->setTextureObject("t_win_font_01_anim", winTexture_);
    }
    if (loseTexture_.isReady()) {
      main_->setTextureObject("t_lose_font_00_anim", loseTexture_);
      main_->setTextureObject("t_lose_font_01_anim", loseTexture_);
    }
    main_->setObjectPosByHash(kHeaderBackground, kHeaderDepth, 4, 0);
  }
  setWinLose(true);
  // A layout that failed to load has no labels to play: no header then.
  if (main_ && main_->state() == ovn::D2aTask::kStateReady) header_ = D2aObjSimpleInLoopOut2(main_);
  // Sets the header to the beginning of its entrance and holds it there, so isOpened stays false
  // until open starts it again.
  header_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  header_.stop();
}

// Call it once isReady has answered true, because before that the parts it starts are not bound.
void MultiResultView::open() {
  opened_ = true;
  closed_ = false;
  setDisplay(main_, true);
  header_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  recordTable_.open();
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    backgrounds_[i].setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    mvpPanels_[i].setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    if (icons_[i]) icons_[i]->setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, true, false);
  }
}

// The display flag is left on, so that the header and the player panels are still drawn while they
// animate out.
void MultiResultView::close() {
  closed_ = true;
  header_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  for (D2aObjSimpleInLoopOut2& background : backgrounds_) background.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

bool MultiResultView::isOpened() const {
  // The header's animation decides when there is one. Without it the plain flag answers, so a
  // caller waiting for the view to open is not held up for ever.
  return header_.task() ? header_.isState(D2aObjSimpleInLoopOut2::kLoop) : opened_;
}

bool MultiResultView::isClosed() const { return header_.task() ? header_.ended_ : closed_; }

void MultiResultView::update(float dt) {
  if (main_) main_->update(dt);
  header_.update(dt);
  recordTable_.update(dt);
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    // The MVP layouts are not children of the main one, so its update does not reach them.
    if (mvp_[i]) mvp_[i]->update(dt);
    backgrounds_[i].update(dt);
    accounts_[i].update(dt);
    mvpPanels_[i].update(dt);
    if (icons_[i]) icons_[i]->update(dt);
  }
}

void MultiResultView::placeMvp(std::int32_t player) {
  // The index is not checked here; draw passes only valid player numbers.
  ovn::D2aTask* mvp = mvp_[player];
  if (!mvp || !main_) return;
  char name[32];
  // The anchors are numbered from 1: player 0 uses "n_pos_bg_result_01".
  std::snprintf(name, sizeof(name), "n_pos_bg_result_%02d", static_cast<int>(player + 1));
  const std::uint32_t anchor = ovn::crc32String(name);
  float transform[5];
  main_->getObjectTransform(anchor, transform);
  // Position and colour are copied from the anchor at every draw, so the MVP layout follows the
  // player's panel as it moves and fades, though it is a separate tree.
  mvp->setObjectTransformByHash(kMvpRoot, transform, 0);
  float colour[4];
  main_->getObjectColor(anchor, colour);
  mvp->setObjectColorU32(kMvpRoot, ovn::math::colorToArgb8(colour));
}

void MultiResultView::draw() {
  if (!main_ || (main_->flags_ & ovn::D2aTask::kFlagDisplay) == 0) return;
  main_->draw();
  for (std::int32_t i = 0; i < kPlayers; ++i) {
    // Skips only the icon and the MVP layout. The player's panel is drawn with the main layout and
    // is hidden through setPlayerBackgroundShown.
    if (!present_[i]) continue;
    if (icons_[i]) icons_[i]->draw();
    // Placed right before drawing, so it uses the anchor as the latest update left it.
    placeMvp(i);
    if (mvp_[i]) mvp_[i]->draw();
  }
}

// The two backgrounds are switched as opposites, so one shows at a time. bindParts starts with the
// win side, and the owner sets the real outcome afterwards.
void MultiResultView::setWinLose(bool win) {
  if (!main_) return;
  main_->setObjectVisible("t_win_bg_00", win);
  main_->setObjectVisible("t_lose_bg_00", !win);
}

void MultiResultView::setHero(std::int32_t player, std::int32_t kind) {
  // Does nothing for a player without an icon, which includes the time before the parts are bound.
  if (D2aCommonHeroIcon* icon = heroIcon(player)) icon->setState(kind);
}

void MultiResultView::setFriend(std::int32_t player, bool on) {
  if (D2aCommonHeroIcon* icon = heroIcon(player)) icon->setFriendVisible(on, true);
}

void MultiResultView::setPlayerName(std::int32_t player, const char* name) {
  if (valid(player)) accounts_[player].setName(name);
}

void MultiResultView::setPlayerTitle(std::int32_t player, const char16_t* title) {
  // A null title clears the line.
  if (valid(player)) accounts_[player].setTitle(title ? title : u"");
}

void MultiResultView::setAiPlayer(std::int32_t player) {
  if (!valid(player)) return;
  // The name comes from the text database and the title is cleared, so nothing of a former player
  // stays on the panel.
  accounts_[player].setNameWide(multiResultViewTextOf(keyText("SYS_COMMON_net_ai")));
  accounts_[player].setTitle(u"");
}

void MultiResultView::setOwnPlayer(std::int32_t player, bool own) {
  if (valid(player)) accounts_[player].setOwnBackground(own);
}

void MultiResultView::setPresent(std::int32_t player, bool present) {
  if (valid(player)) present_[player] = present;
}

void MultiResultView::setPlayerBackgroundShown(std::int32_t player, bool shown) {
  if (valid(player)) backgrounds_[player].setDisplay(shown);
}

void MultiResultView::setHeroIconVisible(std::int32_t player, bool visible) {
  // Affects the marks on the icon, not the icon itself; whether that is drawn depends on
  // setPresent.
  if (D2aCommonHeroIcon* icon = heroIcon(player)) icon->showMarks(visible);
}

void MultiResultView::setMvpPanelShown(std::int32_t player, bool shown) {
  if (valid(player)) mvpPanels_[player].setDisplay(shown);
}

}  // namespace vask

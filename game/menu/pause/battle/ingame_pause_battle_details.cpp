/*
 * Shows the battle's sectors as a scrolling list with gauges, status texts and unit icons, and
 * leads on to pages 57, 58 and 59. While loading, the page waits for the layouts, gathers the
 * sectors once and commits them to the list, which prepares the row looks and icon layouts.
 * Opening then sorts the entries and places the cursor. Each frame the screen updates the list,
 * the clip area and the map pointer. Keys and decided rows only set switch flags in pageInput;
 * updateView turns a flag into the next page id once the page is active.
 */
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundPage = 5;
constexpr std::int32_t kKeyIconDetail = 3;
constexpr std::int32_t kKeyZocDetail = 10;
// Used when the window's two anchors give no positive distance between rows.
constexpr float kRowPitch = 100.0f;
// The rows' place in the window: the first row's centre stands at the
// window's width times kRowCentreX right of the window's x (plus its x
// offset) and kRowTopY below twice its y (plus its vertical offset).
constexpr float kRowCentreX = 278.0f;
constexpr float kRowTopY = 136.0f;
// The row objects the two icon runs start at (the side at the row's start
// and the other).
constexpr std::uint32_t kIconRunIds[2] = {ovn::crc32Constant("n_icon_00"), ovn::crc32Constant("n_icon_04")};
constexpr std::uint32_t kIconNodeId = ovn::crc32Constant("n_icon");
constexpr std::uint32_t kRootId = ovn::crc32Constant("_root_");
constexpr std::uint32_t kVertical2Id = ovn::crc32Constant("n_vertical_02");
constexpr std::uint32_t kVertical3Id = ovn::crc32Constant("n_vertical_03");
constexpr std::uint32_t kStatusTextId = ovn::crc32Constant("m_status_00");
constexpr std::uint32_t kStageNoId = ovn::crc32Constant("m_stage_no_00");
constexpr std::uint32_t kSectorWordId = ovn::crc32Constant("m_sector_00");
constexpr std::uint32_t kRankWordId = ovn::crc32Constant("m_rank_00");
constexpr std::uint32_t kRankNumberId = ovn::crc32Constant("m_rank_num_00_anim");
constexpr std::uint32_t kAccentId = ovn::crc32Constant("m_accent_00");
constexpr std::uint32_t kFrameSquareId = ovn::crc32Constant("t_frame_square_00");
constexpr std::uint32_t kBgId = ovn::crc32Constant("t_bg_00");
constexpr std::uint32_t kGaugeId = ovn::crc32Constant("t_gauge_00");

const char16_t* textOf(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// The part's own display flag (its children keep theirs).
void showPart(ovn::D2aTask* part, bool shown) {
  // Null is accepted, so a child lookup's result can be passed in untested.
  if (!part) return;
  if (shown) {
    part->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    part->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

PauseLayout* newLayout(const char* file) {
  return ovn::memory::createTagged<PauseLayout>("d2anime_", ovn::memory::getHeap(0), file);
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
void destroyLayout(PauseLayout*& layout) {
  if (layout) ovn::memory::destroyTagged(layout);
  layout = nullptr;
}

}  // namespace

void applySectorIconLook(PauseLayout& layout, const pauseBattle::SectorIconLook& look, bool enemy) {
  ovn::D2aTask* task = layout.task();
  // Returns without a sign that nothing was written. applyIconLooks therefore tests isReady itself
  // before it marks a look as applied.
  if (!task || !layout.isReady() || look.unchanged) return;
  const MinimapHud* hud = MinimapHud::getInstance();
  const MinimapResourcePool* pool = hud ? hud->getPool() : nullptr;
  // Without a pool or a texture the layout keeps the picture it has, while size, colour and
  // texture area are still written.
  if (pool) {
    const ovn::Texture* texture = look.baseIcon ? pool->getIconTexture(static_cast<std::uint32_t>(look.textureIndex))
                                                : pool->getCharaIconTexture(look.textureIndex);
    if (texture) task->setTextureObject("t_icon_00", *texture);
  }
  float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // A negative cell keeps the full 0 to 1 area, for a texture that holds a single picture;
  // otherwise atlasRect narrows it to one cell.
  if (look.atlasCell >= 0) pauseBattle::atlasRect(look.atlasCell, uv);
  layout.setPos("t_icon_00", look.size, 2);
  layout.setPos("t_icon_00", look.size, 3);
  task->setTextureUv("t_icon_00", uv, 0);
  layout.setColour("t_icon_00", look.colour);
  layout.setVisible("t_bg_icon_00", look.frameShown);
  if (look.frameShown) {
    float frame[4];
    pauseBattle::atlasRect(4, frame);
    task->setTextureUv("t_bg_icon_00", frame, 0);
    layout.setPos("t_bg_icon_00", look.size, 2);
    layout.setPos("t_bg_icon_00", look.size, 3);
    if (enemy) layout.setColour("t_bg_icon_00", 0xFFC80000u);
  }
}

void setSectorStatusText(ovn::D2aTask* status, std::int32_t code) {
  if (!status) return;
  status->setTextByHash(kStatusTextId, textOf(pauseText(pauseBattle::statusTextKey(code))));
  // Codes 3 and 4 give orange text (255, 128, 64) on a red shadow. Other codes give yellow (255,
  // 255, 85) on a dark shadow, where 0.196078 is 50 / 255.
  const bool alarm = code == 3 || code == 4;
  const float shadow[3] = {alarm ? 1.0f : 0.196078f, alarm ? 0.0f : 0.196078f, 0.0f};
  status->setObjectShadowColorRGBByHash(kStatusTextId, shadow);
  const float colour[3] = {1.0f, alarm ? 128.0f / 255.0f : 1.0f, alarm ? 64.0f / 255.0f : 85.0f / 255.0f};
  status->setObjectColorRGBAllKeys(kStatusTextId, colour);
  status->setObjectShadowOffsetByHash(kStatusTextId, 1.5f, 0);
}

void fillSectorRow(ovn::D2aTask* row, const SectorDetailEntry& entry, const pauseBattle::SectorRowLook& look) {
  if (!row) return;
  row->setTextByHash(kStageNoId, textOf(entry.name));
  row->setTextByHash(kSectorWordId, textOf(pauseText("SYS_MENU_3-3_sector")));
  if (ovn::D2aTask* rank = findD2aChild(row, "com_p_rank_sector_00", 0)) {
    showPart(rank, look.rankShown);
    rank->setTextNumberByHash(kRankNumberId, entry.level, 0);
    rank->setTextByHash(kRankWordId, textOf(pauseText("SYS_MENU_3-3_rank")));
  }
  for (std::int32_t n = 0; n < 3; ++n) {
    ovn::D2aTask* gauge = findD2aChild(row, "pause_p_gauge_sector_00", n);
    if (!gauge) continue;
    showPart(gauge, look.gaugeShown[n]);
    // The gauge's animation serves as a scale: with its speed at zero it stays on the frame set
    // next, and that frame is the fill shown.
    gauge->speed_ = 0.0f;
    gauge->setFrame(look.gaugeFrame[n]);
    // The middle gauge, n = 1, takes the other side's colour; gauges 0 and 2 share the own colour.
    const std::uint32_t colour = n == 1 ? look.otherGaugeColour : look.ownGaugeColour;
    gauge->setObjectColorU32(kBgId, colour);
    gauge->setObjectColorU32(kGaugeId, colour);
  }
  for (std::int32_t n = 0; n < 2; ++n) {
    ovn::D2aTask* status = findD2aChild(row, "pause_p_msg_status_00", n);
    showPart(status, look.statusShown);
    // Hidden status parts keep their old text. It is written again when the row is next filled
    // with statusShown set.
    if (look.statusShown) setSectorStatusText(status, look.status[n]);
  }
  if (ovn::D2aTask* mark = findD2aChild(row, "pause_p_frame_accent_small_00", 0)) {
    showPart(mark, look.markShown);
    // Without a key the mark keeps its previous text and colours; only its display flag has been
    // updated.
    if (look.markKey) {
      mark->setTextByHash(kAccentId, textOf(pauseText(look.markKey)));
      mark->setObjectColorU32(kAccentId, look.markColour);
      mark->setObjectColorU32(kFrameSquareId, look.markColour);
    }
  }
  row->setObjectColorU32(kBgId, look.rowColour);
}

// ---- D2aSectorDetailList ----

D2aSectorDetailList::D2aSectorDetailList() {
  entries_.setGrowth(2.0f);
  FlexibleListMenuParams params;
  params.rows = kRows;
  params.columns = 1;
  setParams(params);
}

D2aSectorDetailList::~D2aSectorDetailList() {
  destroyIcons();
  for (PauseLayout*& row : rowLayouts_) destroyLayout(row);
}

void D2aSectorDetailList::setParams(const FlexibleListMenuParams& params) {
  copyParams(params);
  // The vertical scale follows the number of rows: rows_ equal to kRows leaves it alone, half as
  // many halves it. This has to come after copyParams, which supplies the parameters it works
  // from.
  scale_[1] *= static_cast<float>(rows_) / static_cast<float>(kRows);
}

void D2aSectorDetailList::createListItems() {
  // Four layouts more than the rows asked for, so 6 rows make 10. A count of zero or less falls
  // back to kRows. refreshRows hides the layouts from index kRows on, and draw passes over them.
  const std::int32_t count = (rows_ > 0 ? rows_ : kRows) + 4;
  for (std::int32_t i = 0; i < count; ++i) rowLayouts_.push(newLayout(kRowFile));
}

bool D2aSectorDetailList::isBuildingList() {
  bool building = false;
  // isLoaded stands on the left of the ||, so it is called on each row even after one has been
  // found still loading.
  for (PauseLayout* row : rowLayouts_) building = (row && !row->isLoaded()) || building;
  return building;
}

std::int32_t D2aSectorDetailList::getPageKey() {
  if (isMenuRight(kMenuRepeat)) return kActionPageDown;
  if (isMenuLeft(kMenuRepeat)) return kActionPageUp;
  return kActionNone;
}

void D2aSectorDetailList::setCursor(std::int32_t row) {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  // An index outside the list selects the first entry. The window then moves only as far as
  // needed: with 6 rows, first_ at 0 and the cursor at 7, first_ becomes 2 and entries 2 to 7
  // show.
  cursor_ = row < 0 || row >= count ? 0 : row;
  if (cursor_ < first_) first_ = cursor_;
  if (cursor_ >= first_ + kRows) first_ = cursor_ - kRows + 1;
  refreshRows();
}

// Single steps wrap round at the ends, page steps stop there. With 10 entries and 6 rows, up from
// 0 goes to 9 with first_ at 4; page down from 2 goes to 8 with first_ at 3; page up from 8 goes
// back by 4, to 4. Only cursor_ and first_ change here, and the rows are refilled by refreshRows.
void D2aSectorDetailList::moveList(std::int32_t kind) {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  if (count == 0) return;
  std::int32_t next = cursor_;
  switch (kind) {
    case kActionDown:
      next = cursor_ + 1 >= count ? 0 : cursor_ + 1;
      if (next == 0) first_ = 0;
      break;
    case kActionUp:
      next = cursor_ - 1 < 0 ? count - 1 : cursor_ - 1;
      if (next == count - 1) first_ = count - kRows < 0 ? 0 : count - kRows;
      break;
    case kActionPageDown:
      next = cursor_ + kRows >= count ? count - 1 : cursor_ + kRows;
      break;
    case kActionPageUp:
      next = cursor_ - (kRows - 2) < 0 ? 0 : cursor_ - (kRows - 2);
      break;
    default:
      return;
  }
  cursor_ = next;
  if (cursor_ < first_) first_ = cursor_;
  if (cursor_ >= first_ + kRows) first_ = cursor_ - kRows + 1;
}

void D2aSectorDetailList::onAction(std::int32_t) { refreshRows(); }

void D2aSectorDetailList::setEntries(const ovn::SimpleVector<SectorDetailEntry>& entries) {
  entries_ = entries;
  records_.clear();
  for (const SectorDetailEntry& e : entries_) {
    FlexibleListItemData item;
    item.value2 = -1;
    // A masked entry keeps its row in the list but is marked as not enabled.
    item.isEnabled = e.masked ? 0 : 1;
    records_.push(item);
  }
  looks_.clear();
  for (const SectorDetailEntry& e : entries_) looks_.push(pauseBattle::rowLook(e));
  // Forgets which entry each row shows. The same index may now mean another sector, and
  // refreshRows would otherwise keep the old contents.
  rowEntries_.clear();
  if (cursor_ >= static_cast<std::int32_t>(entries_.count())) cursor_ = 0;
}

// The icon entries hold their layouts as plain pointers, so the layouts are destroyed one by one
// before the vectors that list them are cleared.
void D2aSectorDetailList::destroyIcons() {
  for (EntryIcons& e : icons_) {
    for (IconTask& t : e.enemies) destroyLayout(t.layout);
    for (IconTask& t : e.allies) destroyLayout(t.layout);
  }
  icons_.clear();
}

void D2aSectorDetailList::buildIconLayouts() {
  // Frees the previous set first, so building again does not leak layouts. The new icons start
  // with their look and clip area still to be applied, as their files load later.
  destroyIcons();
  for (const SectorDetailEntry& e : entries_) {
    EntryIcons icons;
    icons.enemies.setGrowth(2.0f);
    icons.allies.setGrowth(2.0f);
    for (const PauseUnitEntry& r : e.enemies) {
      icons.enemies.push(IconTask{newLayout(kIconFile), pauseBattle::enemyIconLook(r.kind, 48.0f, 96.0f)});
    }
    for (const PauseUnitEntry& r : e.allies) {
      icons.allies.push(IconTask{newLayout(kIconFile), pauseBattle::allyIconLook(r.kind, 48.0f, false)});
    }
    icons_.push(icons);
  }
}

std::int32_t D2aSectorDetailList::iconTaskCount() const {
  std::int32_t n = 0;
  for (const EntryIcons& e : icons_) n += static_cast<std::int32_t>(e.enemies.count() + e.allies.count());
  return n;
}

// Equals iconTaskCount once each icon is ready. An icon whose layout could not be made counts
// there but not here.
std::int32_t D2aSectorDetailList::loadedIconCount() const {
  std::int32_t n = 0;
  for (const EntryIcons& e : icons_) {
    for (const IconTask& t : e.enemies) n += t.layout && t.layout->isReady() ? 1 : 0;
    for (const IconTask& t : e.allies) n += t.layout && t.layout->isReady() ? 1 : 0;
  }
  return n;
}

const pauseBattle::SectorRowLook* D2aSectorDetailList::rowLook(std::int32_t entry) const {
  // The pointer leads into looks_, so it holds only until setEntries fills that vector again. An
  // index out of range gives null.
  return entry >= 0 && static_cast<std::uint32_t>(entry) < looks_.count() ? &looks_[entry] : nullptr;
}

const pauseBattle::SectorIconLook* D2aSectorDetailList::iconLook(std::int32_t entry, bool enemy, std::int32_t j) const {
  // Tests the entry before choosing a side, since icons_ may be empty or shorter than the entries
  // until buildIconLayouts has run. The returned pointer lasts until the icons are rebuilt.
  if (entry < 0 || static_cast<std::uint32_t>(entry) >= icons_.count() || j < 0) return nullptr;
  const ovn::SimpleVector<IconTask>& list = enemy ? icons_[entry].enemies : icons_[entry].allies;
  return static_cast<std::uint32_t>(j) < list.count() ? &list[j].look : nullptr;
}

bool D2aSectorDetailList::iconsShown(std::int32_t entry) const { return entry >= first_ && entry <= first_ + kRows; }

void D2aSectorDetailList::rowPlacement(float origin[2], float& pitch) const {
  // The window's place is its root's; the tall rows' anchor "n_vertical_02"
  // gives its x and vertical offsets, and the pitch is the anchors
  // "n_vertical_02" and "n_vertical_03" apart.
  const float windowX = d2aPosKey(layout_, kRootId, 0);
  const float windowY = d2aPosKey(layout_, kRootId, 1);
  // With scale 1, a window x of 100 and an anchor offset of 10, the centre is 278 + 100 + 10 =
  // 388. For y, a window y of 50 and an offset of 20 give 100 + 136 + 20 = 256.
  origin[0] = scale_[0] * kRowCentreX + windowX + d2aPosKey(layout_, kVertical2Id, 0);
  origin[1] = 2.0f * windowY + kRowTopY + d2aPosKey(layout_, kVertical2Id, 1);
  pitch = d2aPosKey(layout_, kVertical3Id, 1) - d2aPosKey(layout_, kVertical2Id, 1);
  // Written as a negated comparison so that a value that is not a number also takes the fallback,
  // along with zero and negative distances.
  if (!(pitch > 0.0f)) pitch = kRowPitch;
}

void D2aSectorDetailList::visibleRange(std::int32_t& top, std::int32_t& bottom) const {
  float origin[2];
  float pitch = kRowPitch;
  rowPlacement(origin, pitch);
  // origin is the centre of the first row, so the area starts half a row higher. A centre of 256
  // with pitch 100 and 6 rows gives top 206 and bottom 806.
  top = static_cast<std::int32_t>(origin[1] - pitch * 0.5f);
  bottom = static_cast<std::int32_t>(static_cast<float>(rows_ > 0 ? rows_ : kRows) * pitch + static_cast<float>(top));
}

void D2aSectorDetailList::updateClipRects() {
  ovn::ClipRect clip;
  clip.enable = 1;
  visibleRange(clip.top, clip.bottom);
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  clip.right = graphics ? graphics->clipRight2D() : 0;
  const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  const ovn::LayerListElement* layer = layers ? layers->getLayer(kIconLayer) : nullptr;
  // A moved window, another screen width or another layer object makes the settings already
  // written to the icons stale. Each icon's mark is then reset below and the settings are written
  // again.
  const bool changed = !(clip == iconClip_) || layer != iconLayer_;
  iconClip_ = clip;
  iconLayer_ = layer;
  for (std::int32_t side = 0; side < 2; ++side) {
    for (EntryIcons& e : icons_) {
      for (IconTask& t : side == 0 ? e.enemies : e.allies) {
        if (changed) t.clipApplied = 0;
        // Settled icons are passed over without a look into their layouts.
        if (t.clipApplied) continue;
        ovn::D2aTask* task = t.layout ? t.layout->task() : nullptr;
        if (!task) continue;
        task->setClipRect(clip);
        setD2aTreeLayer(task, kIconLayer);
        if (side == 0) t.layout->setColour("t_bg_icon_00", 0xFFC80000u);
        // A layout still loading gets its objects later: written again then.
        t.clipApplied = t.layout->isReady() ? 1 : 0;
      }
    }
  }
}

void D2aSectorDetailList::refreshRows() {
  float origin[2];
  float pitch = kRowPitch;
  rowPlacement(origin, pitch);
  for (std::uint32_t i = 0; i < rowLayouts_.count(); ++i) {
    PauseLayout* row = rowLayouts_[i];
    // A row still loading is skipped without being recorded as filled, so a later call fills it
    // once it is ready.
    if (!row || !row->isReady()) continue;
    const std::int32_t e = first_ + static_cast<std::int32_t>(i);
    while (rowEntries_.count() <= i) rowEntries_.push(-1);
    // Near the end of a list there may be fewer entries than rows: with 8 entries and first_ at 4,
    // rows 0 to 3 show entries 4 to 7 and row 4 is hidden. Resetting its record to -1 makes it
    // refill when it is needed again.
    if (e < 0 || e >= static_cast<std::int32_t>(entries_.count()) || i >= static_cast<std::uint32_t>(kRows)) {
      row->setDisplay(false);
      rowEntries_[i] = -1;
      continue;
    }
    // The list refreshes its rows every frame; a row still showing the
    // entry it was filled with holds what filling writes.
    if (rowEntries_[i] != e) {
      showPart(row->task(), true);
      fillSectorRow(row->task(), entries_[e], looks_[e]);
      rowEntries_[i] = e;
    }
    // The place is written even when the contents are unchanged, because the window's anchors may
    // have moved. With an origin of 256 and pitch 100, row 2 stands at 456.
    row->setPos("_root_", origin[0], 0);
    row->setPos("_root_", origin[1] + static_cast<float>(i) * pitch, 1);
  }
  applyIconLooks();
}

void D2aSectorDetailList::applyIconLooks() {
  // The icons' pictures are fixed by the snapshot: each layout takes its
  // look once it has loaded.
  for (EntryIcons& e : icons_) {
    for (std::int32_t side = 0; side < 2; ++side) {
      for (IconTask& t : side == 0 ? e.enemies : e.allies) {
        // lookApplied makes this a one-time step per icon, so calling it from both update and
        // refreshRows costs little.
        if (t.lookApplied || !t.layout || !t.layout->isReady()) continue;
        applySectorIconLook(*t.layout, t.look, side == 0);
        t.lookApplied = 1;
      }
    }
  }
}

void D2aSectorDetailList::update(float dt) {
  D2aFlexibleListMenu::update(dt);
  for (PauseLayout* row : rowLayouts_) {
    if (row) row->update(dt);
  }
  // Icon layouts that loaded after the rows were last filled.
  applyIconLooks();
  // The icons rest on their first frame once loaded: only one that plays
  // (or still loads) is stepped. The rows above set the frame time the
  // icons' draws read.
  for (EntryIcons& e : icons_) {
    for (IconTask& t : e.enemies) {
      if (t.layout && t.layout->isLoaded() && !t.layout->rests()) t.layout->update(dt);
    }
    for (IconTask& t : e.allies) {
      if (t.layout && t.layout->isLoaded() && !t.layout->rests()) t.layout->update(dt);
    }
  }
}

void D2aSectorDetailList::draw() {
  D2aFlexibleListMenu::draw();
  for (std::uint32_t i = 0; i < rowLayouts_.count() && i < static_cast<std::uint32_t>(kRows); ++i) {
    if (rowLayouts_[i]) rowLayouts_[i]->draw();
  }
  if (entries_.count() == 0) return;
  // Icons are drawn apart from the list's window, so they take its opening fade by hand: an open
  // rate of 0.5 gives an alpha of 127.5.
  const float alpha = getOpenRate() * 255.0f;
  // The icons draw in their own layer: selected once for them all, so that
  // no icon's draw changes the layer (and ends the open batch) twice.
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  // Keeps the layer that was selected before, to be put back after the last icon. Without a helper
  // or layer manager the icons draw in whatever layer is current.
  ovn::LayerListElement* saved =
      helper && layers ? helper->setLayer(layers->getLayer(kIconLayer)) : nullptr;
  for (std::uint32_t e = 0; e < icons_.count(); ++e) {
    if (!iconsShown(static_cast<std::int32_t>(e))) continue;
    // Rows past the six shown have none to stand in.
    const std::int32_t rowIndex = static_cast<std::int32_t>(e) - first_;
    if (rowIndex >= kRows || static_cast<std::uint32_t>(rowIndex) >= rowLayouts_.count()) continue;
    PauseLayout* row = rowLayouts_[static_cast<std::uint32_t>(rowIndex)];
    if (!row || !row->isReady()) continue;
    // Decides which side stands at the row's start: with owner 1 the allies do and the enemies
    // take the second run, otherwise the two change places.
    const bool own = entries_[e].owner == 1;
    auto place = [&](ovn::SimpleVector<IconTask>& list, bool atStart) {
      // The run starts where its object stands in the row, as drawn.
      float run[5];
      row->task()->getObjectTransform(kIconRunIds[atStart ? 0 : 1], run);
      for (std::uint32_t k = 0; k < list.count(); ++k) {
        IconTask& t = list[k];
        // An icon waits for its look as well as its layout, so it is not drawn with the picture
        // its file came with.
        ovn::D2aTask* task = t.layout && t.layout->isReady() && t.lookApplied ? t.layout->task() : nullptr;
        if (!task) continue;
        // Icons follow one another at a fixed step: if the run starts at x 300, the third icon, k
        // = 2, stands at 300 + 2 * kIconStep.
        const float at[3] = {run[0] + kIconStep * static_cast<float>(k), run[1], kIconDepth};
        for (std::int32_t c = 0; c < 3; ++c) {
          // placed and alpha remember what was last written, so a resting list does no layout
          // writes here. Code that moves the icon node elsewhere would have to update placed too.
          if (t.placed[c] == at[c]) continue;
          // Depth is component 4 of a position key, while x and y are 0 and 1, hence the change of
          // index for c = 2.
          task->setObjectPosByHash(kIconNodeId, at[c], c == 2 ? 4 : c, 0);
          t.placed[c] = at[c];
        }
        if (t.alpha != alpha) {
          task->setObjectColorChannelAllKeysByHash(kRootId, alpha, 0);
          t.alpha = alpha;
        }
        task->draw();
      }
    };
    place(icons_[e].allies, own);
    place(icons_[e].enemies, !own);
  }
  if (helper && layers) helper->setLayer(saved);
}

// ---- D2aSectorDetailScreen ----

D2aSectorDetailScreen::D2aSectorDetailScreen(std::int32_t)
    : layout_(kLayoutFile), pointer_(kPointerFile, "d2aPointer_ ") {
  entries_.setGrowth(2.0f);
}

D2aSectorDetailScreen::~D2aSectorDetailScreen() = default;

bool D2aSectorDetailScreen::isReady() {
  if (!layout_.isLoaded() || !pointer_.isLoaded()) return false;
  // The set-up happens once, after both layouts have loaded. Until the list has finished loading
  // the call returns false, and the pointer settings above that test are simply written again next
  // time.
  if (!listReady_) {
    pointer_.setPos("n_top_pointer", -5005.0f, 4);
    pointer_.setLayerAndDepth(30, 0.0f);
    layout_.setVisible("pause_g_top_00", false);
    if (list_.updateLoading()) return false;
    list_.setCaptionTextId("SYS_MENU_3-3_list_title_3");
    listReady_ = 1;
  }
  return true;
}

void D2aSectorDetailScreen::buildListItems() {
  listItems_.clear();
  for (const SectorDetailEntry& e : entries_) {
    FlexibleListItemData item;
    item.value2 = -1;
    item.isEnabled = e.masked ? 0 : 1;
    listItems_.push(item);
  }
}

void D2aSectorDetailScreen::commitEntries() {
  buildListItems();
  // The list needs its entries first, because buildIconLayouts makes the icons from the list's own
  // copy. Call this after the last addEntry.
  list_.setEntries(entries_);
  list_.buildIconLayouts();
}

void D2aSectorDetailScreen::update(float dt) {
  layout_.update(dt);
  pointer_.update(dt);
  list_.update(dt);
  list_.updateClipRects();
  // Input stops while the screen closes and as soon as a row has been decided, so the cursor
  // cannot leave the chosen row before the page reads it.
  if (layout_.anim().state() != D2aObjSimpleInLoopOut2::kOut && !decided_ && !decidePending_) {
    list_.updateInput();
    if (list_.lastAction() == D2aFlexibleListMenu::kActionDecide) decidePending_ = 1;
  }
  const MinimapHud* hud = MinimapHud::getInstance();
  pointerShown_ = 0;
  // With a single entry there is nothing to tell apart, so the pointer stays hidden; a masked
  // entry hides it as well.
  if (hud && entries_.count() > 1) {
    const std::int32_t row = list_.getCurrentId();
    const SectorDetailEntry& e = entries_[row < 0 || static_cast<std::uint32_t>(row) >= entries_.count() ? 0 : row];
    pointer_.setPos("n_top_pointer", e.mapPosition[0], 0);
    pointer_.setPos("n_top_pointer", e.mapPosition[1], 1);
    pointerShown_ = e.masked ? 0 : 1;
    // The opening animation restarts only when the cursor reaches another row. Playing it each
    // frame would hold it at its start.
    if (row != lastPointedRow_) {
      pointer_.play(D2aObjSimpleInLoopOut2::kIn);
      lastPointedRow_ = row;
    }
  }
  pointer_.setDisplay(pointerShown_ != 0);
  selectedRow_ = list_.getCurrentId();
}

void D2aSectorDetailScreen::draw(float) {
  layout_.draw();
  if (pointerShown_) pointer_.draw();
  if (entries_.count() > 0) list_.draw();
}

void D2aSectorDetailScreen::setDisplayState(std::int32_t state) {
  displayState_ = state;
  layout_.play(state);
  pointer_.play(state);
  if (state == D2aObjSimpleInLoopOut2::kIn) {
    // Stable by index (adjacent swaps).
    for (bool swapped = true; swapped;) {
      swapped = false;
      // The sum i + 1 keeps an empty list out of the loop, where count() - 1 would wrap round.
      // Indices 3, 1, 2 become 1, 3, 2 and then 1, 2, 3 in one pass, and a second pass without
      // swaps ends the sort.
      for (std::uint32_t i = 0; i + 1 < entries_.count(); ++i) {
        if (entries_[i + 1].sectorIndex < entries_[i].sectorIndex) {
          SectorDetailEntry t = entries_[i];
          entries_[i] = entries_[i + 1];
          entries_[i + 1] = t;
          swapped = true;
        }
      }
    }
    // The sorted entries go in before the cursor is set, since setCursor checks the row against
    // the new count and fills the rows from them. selectedRow_ brings back the row of the last
    // visit if it still exists.
    list_.setEntries(entries_);
    list_.setCursor(selectedRow_ >= 0 && static_cast<std::uint32_t>(selectedRow_) < entries_.count() ? selectedRow_
                                                                                                     : 0);
    list_.open();
    list_.updateClipRects();
    // No row has this value, so the next update plays the pointer's opening. Clearing the two
    // decide marks lets the list take input again.
    lastPointedRow_ = -1;
    decided_ = 0;
    decidePending_ = 0;
  } else if (state == D2aObjSimpleInLoopOut2::kOut) {
    list_.close();
  }
}

bool D2aSectorDetailScreen::isDisplayStateDone(std::int32_t state) const {
  // The layout and the pointer are started together but may differ in length, so the state counts
  // as done only when both have finished.
  return !layout_.isPlaying(state) && !pointer_.isPlaying(state);
}

bool D2aSectorDetailScreen::checkDecided() {
  // A decision takes two calls: the first turns the pending mark into decided_ and still returns
  // false, later ones return true until the screen is opened again.
  if (decidePending_) {
    decidePending_ = 0;
    decided_ = 1;
    return false;
  }
  return decided_ != 0;
}

std::int32_t D2aSectorDetailScreen::getSelectedSectorIndex() const {
  if (entries_.count() == 0) return -1;
  const std::int32_t row = list_.getCurrentId();
  // The cursor is a row number, while callers need the sector's own index, so the row is checked
  // and translated. -1 means no sector is selected.
  if (row < 0 || static_cast<std::uint32_t>(row) >= entries_.count()) return -1;
  return entries_[row].sectorIndex;
}

// ---- IngamePauseBattleDetails ----

IngamePauseBattleDetails::IngamePauseBattleDetails(ovn::TaskBase* parent)
    : BattlePausePage(parent, "IngamePauseBattleDetails", kPageId) {
  view_ = ovn::memory::createTagged<D2aSectorDetailScreen>("D2aSectorDetailScreen", ovn::memory::getHeap(0), 0);
}

IngamePauseBattleDetails::~IngamePauseBattleDetails() {
  if (view_) ovn::memory::destroyTagged(view_);
}

void IngamePauseBattleDetails::onCancel() {
  // Refuses the cancel once a switch has begun, so that it cannot replace the page the switch
  // leads to.
  if (toIconDetail_ || toZocDetail_ || toSectorDetails_ || (view_ && view_->isDecided())) return;
  BattlePausePage::onCancel();
}

void IngamePauseBattleDetails::handleInput() {
  // While a switch is under way the cancel key does nothing.
  if (toIconDetail_ || toZocDetail_ || toSectorDetails_ || (view_ && view_->isDecided())) {
    // The page's own step still has to run: after a row has been decided, it is pageInput that
    // stores the sector and sets toSectorDetails_.
    pageInput();
    return;
  }
  BattlePausePage::handleInput();
}

bool IngamePauseBattleDetails::isSwitching() const {
  // BattlePausePage::handleInput asks this after pageInput, so a switch begun in the current frame
  // already blocks the pause key.
  return toIconDetail_ || toZocDetail_ || toSectorDetails_ || (view_ && view_->isDecided());
}

bool IngamePauseBattleDetails::isViewLoading(float) {
  // Without a view there is nothing to wait for, so the page counts as loaded and the other
  // methods skip their view work.
  if (!view_) return false;
  if (!view_->isReady()) return true;
  // The sectors are gathered once for the life of the page; opening it again shows the same
  // snapshot.
  if (gathered_) return false;
  view_->clearEntries();
  ovn::SimpleVector<SectorDetailEntry> entries;
  pauseBattle::gatherSectors(MinimapHud::getInstance(), pauseMenu(), entries);
  for (const SectorDetailEntry& e : entries) view_->addEntry(e);
  view_->commitEntries();
  gathered_ = 1;
  return false;
}

void IngamePauseBattleDetails::updateView(float dt) {
  if (!view_ || !isRunning()) return;
  view_->update(dt);
  // The flags stay set while the page is not yet active, so a key pressed early takes effect when
  // it becomes so. Once the view is closing, no new page is named.
  if (view_->displayState() == D2aObjSimpleInLoopOut2::kOut || state_ != kStateActive) return;
  // pageInput sets a flag only while the other two are clear, so at most one of these lines
  // applies.
  if (toIconDetail_) nextPageId_ = 57;
  if (toZocDetail_) nextPageId_ = 59;
  if (toSectorDetails_) nextPageId_ = 58;
}

void IngamePauseBattleDetails::drawView(float dt) {
  if (view_) view_->draw(dt);
}

void IngamePauseBattleDetails::pageInput() {
  if (!view_) return;
  if (!view_->isDecided()) {
    const bool any = toIconDetail_ || toZocDetail_ || toSectorDetails_;
    if (isMenuKeyTriggered(kKeyIconDetail) && !any) {
      // Called for its effect, with the result ignored: it uses up a pending row decision, and the
      // flag set below then keeps that decision from opening the sector page.
      view_->checkDecided();
      playUiSound(kSoundPage);
      toIconDetail_ = 1;
    }
    if (isMenuKeyTriggered(kKeyZocDetail)) {
      // When both keys are pressed in one frame, the icon detail wins: its flag was set just above
      // and ends the step here.
      if (toIconDetail_) return;
      if (!toZocDetail_ && !toSectorDetails_) {
        view_->checkDecided();
        playUiSound(kSoundPage);
        toZocDetail_ = 1;
      }
    }
  }
  if (toIconDetail_ || toZocDetail_ || toSectorDetails_ || !view_->checkDecided()) return;
  const std::int32_t s = view_->getSelectedSectorIndex();
  if (s < 0) return;
  // The sector is stored in the pause menu task before the flag is set, so it is in place by the
  // time updateView names page 58.
  if (IngamePauseMenuTask* menu = pauseMenu()) menu->setSelectedSector(s);
  toSectorDetails_ = 1;
}

void IngamePauseBattleDetails::onOpen() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setMessageText(pauseText("SYS_MENU_3-3_INFO"));
    help->open(true);
  }
  if (view_) view_->setDisplayState(D2aObjSimpleInLoopOut2::kIn);
  IngamePausePages::showTopView();
  // Clears the switch of an earlier visit. A flag left set would make updateView leave the page
  // again as soon as it became active.
  toIconDetail_ = toZocDetail_ = toSectorDetails_ = 0;
}

bool IngamePauseBattleDetails::canSwitch(float) { return !view_ || view_->isDisplayStateDone(0); }

void IngamePauseBattleDetails::onStartClose() {
  if (view_) view_->setDisplayState(D2aObjSimpleInLoopOut2::kOut);
  // Depends on nextPageId_ being named before closing starts, since the target decides whether the
  // top view stays.
  IngamePausePages::hideTopView(nextPageId_);
}

bool IngamePauseBattleDetails::isViewClosed() { return !view_ || view_->isDisplayStateDone(2); }

}  // namespace vask

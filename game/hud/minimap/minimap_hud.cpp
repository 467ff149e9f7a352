/*
 * Loads, lays out and draws the minimap. query() is polled and moves one load step at a time: data
 * file and pool, then the map built from the stage record, then textures, then icons; updates and
 * draws are held back until the last step is reached. buildMap() scales the stage to fit the
 * window and fills the sector list, whose textures the next step waits for. The per-frame passes
 * then work on the icon set of the current map mode, which owns its icons and panels. Position,
 * scale and window clip are shared by all the drawing here.
 */
#include "game/hud/minimap/minimap_hud.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/config.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/layer_manager.h"
#include "game/database/stage_data.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/stage_sequence_base.h"
#include "game/stage/pause_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

bool isEmptyName(const char* name) { return !name || name[0] == '\0'; }

// A map extent the stage data gives: one of magnitude 1e-6 or less, or a
// negative one (which would mirror the map), counts as 1.0.
float mapExtent(float value) { return std::isfinite(value) && value > 1e-6f ? value : 1.0f; }

void loadSectorTexture(const ovn::SimpleString& name, ovn::Texture& texture) {
  hudUtility::loadTexture(name.c_str(), texture);
}

}  // namespace

MinimapHud::MinimapHud(ovn::TaskBase* parent, bool distinctMasters)
    : HudInstance(parent, "MinimapHud", kKind),
      distinctMasters_(distinctMasters ? 1 : 0),
      subscription_(kMessageMask, [this](const message::messageData& message) { handleMessage(message); }) {
  sectors_.setGrowth(2.0f);
  // Gives windowClip() a valid rectangle from the start, before the map has loaded.
  placeWindowClip();
  hudUtility::loadTexture(kSquareLineName, squareLineTexture_);
  hudUtility::loadTexture(kSquareName, squareTexture_);
  // If the allocation fails pool_ stays null and loading goes on without it, which is why uses of
  // pool_ test it first.
  if (void* block = ovn::memory::allocateAligned(alignof(MinimapResourcePool), sizeof(MinimapResourcePool),
                                                 "MinimapHud::pool_", 0)) {
    pool_ = new (block) MinimapResourcePool();
  }
}

MinimapHud::~MinimapHud() {
  if (pool_) {
    // The pool was built by placement new in an allocated block, so its destructor is called by
    // hand before the block is released.
    pool_->~MinimapResourcePool();
    ovn::memory::release(pool_);
    pool_ = nullptr;
  }
  destroyIconSets();
  jamming_.release();
  clearSectors();
}

void MinimapHud::destroyIconSets() {
  for (MinimapIconSet& set : iconSets_) {
    for (MinimapIcon* icon : set.objects) delete icon;
    // Emptying the lists drops the deleted pointers, so a second call finds nothing to delete.
    set.objects.clear();
    for (MinimapOuterInfoPanel* panel : set.outerInfos) delete panel;
    set.outerInfos.clear();
  }
}

// Takes ownership of the icon even on failure: with a mode out of range the icon is deleted, so
// the caller must not use the pointer after false.
bool MinimapHud::addIcon(std::int32_t mode, MinimapIcon* icon) {
  if (!icon) return false;
  if (mode < 0 || mode >= kIconSetCount) {
    delete icon;
    return false;
  }
  iconSets_[mode].objects.setGrowth(2.0f);
  iconSets_[mode].objects.push(icon);
  return true;
}

const MinimapIconSet& MinimapHud::currentIconSet() const {
  static const MinimapIconSet kEmpty;
  // An unknown map mode yields a shared empty set, so loops over the icons simply run zero times.
  return mapMode_ >= 0 && mapMode_ < kIconSetCount ? iconSets_[mapMode_] : kEmpty;
}

void MinimapHud::clearSectors() {
  sectors_.clear();
}

bool MinimapHud::query() {
  switch (loadStep_) {
    case kWaitData: {
      // Both polled every frame: each adopts what has loaded.
      const bool dataLoading = data_.isLoading();
      const bool poolLoading = pool_ && pool_->isLoading();
      // Both flags are read before this test, so a short circuit can't skip one of the polls.
      if (!loadRequested_ || dataLoading || poolLoading) return false;
      loadStep_ = basecampMode_ ? kBuildBasecamp : kBuildBattle;
      return false;
    }
    case kBuildBattle:
      data_.parse();
      // The result is not checked: without a stage record the map texture name stays as it was,
      // and if that is empty startMapTexture() disables the minimap. It has to run before
      // startMapTexture(), which reads the name set here.
      buildBattleMap();
      jamming_.setupFromRunningStage();
      startMapTexture();
      return false;
    case kBuildBasecamp:
      // The home base has no battle stage: its minimap shows no map.
      data_.parse();
      startMapTexture();
      return false;
    case kWaitTextures:
      if (areTexturesLoading()) return false;
      createIcons();
      loadStep_ = kWaitIcons;
      return false;
    case kWaitIcons: {
      if (!iconsCreated_) return false;
      bool loading = false;
      // The call stands left of the || so that every icon is polled even after one has reported
      // loading.
      for (MinimapIcon* icon : currentIconSet().objects) loading = icon->isLoading() || loading;
      if (loading) return false;
      finishLoading();
      loadStep_ = kReady;
      return true;
    }
    default:
      return true;
  }
}

void MinimapHud::startMapTexture() {
  if (data_.mapTextureName.empty()) {
    // With no map there is nothing to wait for: the step jumps to ready, so the next query()
    // returns true instead of holding up the load, and disable() keeps the minimap from drawing.
    loadStep_ = kReady;
    disable();
    return;
  }
  ovn::SimpleString name(data_.mapTextureName);
  name.appendCStr(".dds");
  hudUtility::loadTexture(name.c_str(), mapTexture_);
  loadStep_ = kWaitTextures;
}

bool MinimapHud::areTexturesLoading() {
  // Every texture polled: each adopts what has loaded.
  bool loading = squareLineTexture_.updateWhenLoaded();
  // As in query(), the poll comes first in each ||, or a texture would be skipped while an earlier
  // one is loading.
  loading = squareTexture_.updateWhenLoaded() || loading;
  loading = mapTexture_.updateWhenLoaded() || loading;
  loading = jamming_.isLoading() || loading;
  for (MinimapSector& sector : sectors_) {
    loading = sector.texture.updateWhenLoaded() || loading;
    loading = sector.texture01.updateWhenLoaded() || loading;
    loading = sector.texture02.updateWhenLoaded() || loading;
  }
  return loading;
}


void MinimapHud::finishLoading() {
  frame_ = ovn::NineSliceDesc{};
  frame_.centerX = mapPosition_[0];
  frame_.centerY = mapPosition_[1];
  frame_.key = kFrameDepth;
  frame_.width = kFrameSize[0];
  frame_.height = kFrameSize[1];
  frame_.color = kFrameColor;
  frame_.texture = &squareLineTexture_;
  frame_.borderLeft = frame_.borderRight = frame_.borderTop = frame_.borderBottom = 8.0f;
  frame_.refWidth = 16;
  frame_.refHeight = 16;
  // A map texture that failed to load gets a square of side 0, while frame, backdrop and icons
  // still draw.
  if (!mapTexture_.isReady()) data_.mapFrameSize = 0.0f;
  if (jamming_.isEnabled()) activateAllJammingAreas();
}

bool MinimapHud::buildBattleMap() {
  const StageSequenceBase* sequence = StageSequenceBase::getInstance();
  if (!sequence) return false;
  const StageData* stage = sequence->getSetRecord();
  if (!stage) return false;
  buildMap(*stage, sequence->getTeam());
  return true;
}

void MinimapHud::buildMap(const StageData& stage, std::int32_t localTeam) {
  const float w = mapExtent(stage.meterWidth_);
  const float h = mapExtent(stage.meterHeight_);
  // The smaller ratio makes the map fit on both axes. With a 200 x 200 window and a 400 x 200
  // stage, u is min(0.5, 1) = 0.5 and the map becomes 200 x 100.
  const float u = std::fmin(kWindowSize[0] / w, kWindowSize[1] / h);
  data_.mapTextureName.assignCStr(isEmptyName(stage.minimapTextureName_) ? "" : stage.minimapTextureName_);
  data_.mapScale = u;
  data_.mapWidth = w * u;
  data_.mapHeight = h * u;
  // The square's size follows the extents as read.
  data_.mapFrameSize = (stage.meterWidth_ <= 512.0f && stage.meterHeight_ <= 512.0f ? 512.0f : 1024.0f) * u;

  // Empties the list first, so building again replaces the sectors instead of adding to them.
  clearSectors();
  AreaDataList areas;
  stage.copyAreaData(areas, localTeam != 0);
  const float halfW = data_.mapWidth * 0.5f;
  const float halfH = data_.mapHeight * 0.5f;
  std::uint32_t count = stage.mapCount();
  if (count > static_cast<std::uint32_t>(kMaxSectors)) count = kMaxSectors;
  // One block for the sectors and one for each sector's links: grown a
  // push at a time, a larger map copied its sectors, strings and all.
  sectors_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const StageMapData* map = stage.mapAt(i);
    sectors_.push(MinimapSector{});
    MinimapSector& sector = sectors_[sectors_.count() - 1];
    sector.name.assignCStr(isEmptyName(map->resourceName_) ? "" : map->resourceName_);
    // Id 0 marks a sector without a name.
    sector.id = sector.name.empty() ? 0u : ovn::crc32String(sector.name.c_str());
    const char* texture = isEmptyName(map->textureName_) ? "" : map->textureName_;
    sector.textureName.assignCStr(texture);
    sector.textureName.appendCStr(".dds");
    sector.rotation = map->rot_;
    sector.mapPosition[0] = map->posX_ * u;
    sector.mapPosition[1] = map->posY_ * u;
    // The x term is subtracted because the map's x axis runs right to left: centerX 0 falls on the
    // map's right edge, and centerY 0 on its top edge.
    sector.screenAnchor[0] = mapPosition_[0] + halfW - u * map->centerX_;
    sector.screenAnchor[1] = mapPosition_[1] - halfH + u * map->centerY_;
    sector.size[0] = map->width * u;
    sector.size[1] = map->height * u;
    // The area list may be shorter than the map list; a sector beyond its end keeps its default
    // team and has no neighbours.
    if (i < areas.count) {
      const AreaData& area = areas.entries[i];
      sector.team = area.areaSide_;
      sector.neighbours.setGrowth(2.0f);
      // The links end at the first -1 or at either limit, and are counted first so that the block
      // is reserved at its final size.
      std::uint32_t links = 0;
      while (links < kMaxNeighbours && links < AreaData::kMaxLinks && area.neighbors[links] != -1) ++links;
      sector.neighbours.reserve(links);
      for (std::uint32_t n = 0; n < links; ++n) sector.neighbours.push(area.neighbors[n]);
    }
    sector.owner = sector.team;
    // A sector without a texture name loads nothing.
    if (texture[0] == '\0') continue;
    loadSectorTexture(sector.textureName, sector.texture);
    // The variants' names are cut at the first "_00", dropping whatever follows it: "area_00"
    // loads "area_01.dds" and "area_02.dds". A name without that mark gets no variants.
    if (const char* mark = std::strstr(texture, "_00")) {
      const std::size_t prefix = static_cast<std::size_t>(mark - texture);
      for (const char* variant : {"_01", "_02"}) {
        ovn::SimpleString name;
        name.assign(texture, prefix);
        name.appendCStr(variant);
        name.appendCStr(".dds");
        loadSectorTexture(name, variant[2] == '1' ? sector.texture01 : sector.texture02);
      }
    }
  }
}

ovn::ClipRect MinimapHud::windowClip() {
  const MinimapHud* hud = getInstance();
  if (!hud) return ovn::ClipRect{};
  // In the pause view the page's frame replaces the window, but only if setPageFrame() accepted
  // one; otherwise the window's own clip still applies.
  if (hud->pauseView_ && hud->pageFrame_.enable) return hud->pageFrame_;
  return hud->mapWindowClip_;
}

// The result is stored, so it has to run again after a change of mapPosition_ or mapScale_. Edges
// are rounded outward, 10.4 to 10 on the left and 20.2 to 21 on the right, so that no partly
// covered pixel is cut.
void MinimapHud::placeWindowClip() {
  const float w = kWindowSize[0] * mapScale_;
  const float h = kWindowSize[1] * mapScale_;
  ovn::ClipRect& clip = mapWindowClip_;
  clip.enable = 1;
  clip.left = static_cast<std::int32_t>(std::floor(mapPosition_[0] - w * 0.5f));
  clip.top = static_cast<std::int32_t>(std::floor(mapPosition_[1] - h * 0.5f));
  clip.right = static_cast<std::int32_t>(std::ceil(mapPosition_[0] + w * 0.5f));
  clip.bottom = static_cast<std::int32_t>(std::ceil(mapPosition_[1] + h * 0.5f));
}

void MinimapHud::setPageFrame(const float rect[4]) {
  // Cleared first, so a null, empty or inverted rectangle switches the page frame off. The negated
  // comparisons also turn away NaN, which compares false.
  pageFrame_ = ovn::ClipRect{};
  if (!rect || !(rect[2] > rect[0]) || !(rect[3] > rect[1])) return;
  // A layout's frame may stand anywhere: kept within what a pixel index
  // holds.
  const auto pixel = [](float v) { return static_cast<std::int32_t>(std::fmax(-1.0e6f, std::fmin(1.0e6f, v))); };
  pageFrame_.enable = 1;
  pageFrame_.left = pixel(std::floor(rect[0]));
  pageFrame_.top = pixel(std::floor(rect[1]));
  pageFrame_.right = pixel(std::ceil(rect[2]));
  pageFrame_.bottom = pixel(std::ceil(rect[3]));
}

// The result has x from 0 to W and y from -H to 0 for points inside the stage. With scale 0.5 and
// a 200 x 100 map, the world origin gives (100, -50).
void MinimapHud::worldToMap(float x, float, float z, float out[2]) const {
  out[0] = data_.mapScale * x + data_.mapWidth * 0.5f;
  out[1] = data_.mapScale * z - data_.mapHeight * 0.5f;
}

void MinimapHud::collisionParallelUpdate(float dt) { updateIcons(dt); }

void MinimapHud::collisionParallelUpdatePaused(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  // While paused the icons move on only if the pause state is exactly one of these two; a mix with
  // other pause bits stops them.
  if (pause && (pause->isPausedExactly(kPauseUpdateBits[0]) || pause->isPausedExactly(kPauseUpdateBits[1]))) {
    updateIcons(dt);
  }
}

void MinimapHud::collisionParallelPostUpdate(float dt) {
  // drawPass() repeats canDraw() itself, but the event check is made here alone.
  if (isAllowedByEvent() && canDraw()) drawPass(dt);
}

void MinimapHud::updateIcons(float dt) {
  if (!enabled_ || loadStep_ != kReady) return;
  // The pool is updated ahead of the mode test, so it keeps running while the icons' own update is
  // off.
  if (pool_) pool_->update();
  if (updateMode_ != 1) return;
  ++updatedFrames_;
  update(dt);
}

bool MinimapHud::isEventHudAllowed() const {
  if (ignoreEventHud_) return true;
  const EventManager* events = EventManager::getInstance();
  // Without an event manager nothing can forbid the HUD, so it counts as allowed.
  return !events || events->isHudAllowed();
}

bool MinimapHud::canDraw() const {
  if (!isVisible() || !isEventHudAllowed()) return false;
  if (pauseView_ && !pauseViewShown_) return false;
  if (!enabled_ || loadStep_ != kReady) return false;
  const PauseTask* pause = PauseTask::getInstance();
  if (pause && pause->isPausedBy(kPauseHideBit)) return false;
  // Without a configuration the minimap draws; otherwise the UI drawing switch decides.
  return !ovn::Config::getInstance() || ovn::Config::isSwitchOn(ovn::Config::kDrawUI);
}

void MinimapHud::drawPass(float dt) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || !canDraw()) return;
  // The layer set here is put back at the end, so a return added in between would leave later
  // draws on the wrong layer.
  ovn::LayerListElement* saved = helper->setLayerIndex(ovn::LayerManager::k2DObject);
  // Kind 0 is the map base. The backdrop takes this depth minus 1 and the map texture minus 2,
  // which keeps their order relative to each other whatever the table holds.
  const float base = data_.getIconDepth(0);
  const float s = mapScale_;
  const ovn::Draw2DOptions options;
  // In the pause view neither frame nor backdrop is drawn here.
  if (!pauseView_) {
    frame_.width = kFrameSize[0] * s;
    frame_.height = kFrameSize[1] * s;
    helper->drawTextureNineSlice(frame_, options, nullptr);
    const float w = kWindowSize[0] * s;
    const float h = kWindowSize[1] * s;
    const float x = mapPosition_[0] - w * 0.5f;
    const float y = mapPosition_[1] - h * 0.5f;
    const float key = base - 1.0f;
    helper->drawRect(&x, &y, &key, &w, &h, &kBackdropColor, options, nullptr);
  }
  const float side = s * data_.mapFrameSize;
  // Aligns the square with the map's right and top edges, so the surplus hangs out to the left and
  // below. For a map 200 wide centred at 500 and a side of 256, the centre is 500 + 100 - 128 =
  // 472 and the square spans 344 to 600, against 400 to 600 for the map.
  const float centerX = mapPosition_[0] + s * data_.mapWidth * 0.5f - side * 0.5f;
  const float centerY = mapPosition_[1] - s * data_.mapHeight * 0.5f + side * 0.5f;
  // The square runs past the window where the stage is narrower than it.
  const ovn::ClipRect clip = windowClip();
  helper->drawTextureRotate(centerX, centerY, base - 2.0f, side, side, 0.0f, 0xFFFFFFFFu, &mapTexture_, options,
                            &clip);
  for (MinimapIcon* icon : currentIconSet().objects) {
    // Display mode 2 is reduced to the sector icons; the info panels below are left out as well.
    if (displayMode_ != 2 || icon->getCategory() == MinimapIcon::kCategorySector) icon->draw(dt);
  }
  if (displayMode_ != 2) {
    for (MinimapOuterInfoPanel* panel : currentPanels()) {
      if (!panel) continue;
      // Set before the panel draws, so a change in jamming shows in the same frame.
      if (jamming_.isEnabled()) panel->setMarkerHidden(isSectorJammed(panelSector(*panel)));
      panel->draw(dt);
    }
  }
  if (jamming_.isEnabled()) {
    // Passed on each frame because the jamming areas keep their own copy of the scale, which has
    // to match the icons just drawn.
    jamming_.setScale(s);
    jamming_.draw();
  }
  drawEnemyMarkers();
  helper->setLayer(saved);
  ++drawnFrames_;
}

}  // namespace vask

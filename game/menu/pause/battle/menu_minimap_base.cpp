/*
 * Loads, lays out and draws a stage map outside the battle HUD, one loading state per loadStep
 * call. loadStage drives the states: setupFromStage turns stage data into a scale and sector
 * records and starts their textures, anyLoading holds the sequence until they settle, and the
 * variant's createIcons then builds icons from those records. Update and draw do nothing until
 * loadState_ reaches kLoaded. The variants differ in where their stage comes from and which icons
 * they make; AnotherBattleMinimap also adds states after kLoaded that tear the map down and load
 * another stage.
 */
#include "game/menu/pause/battle/menu_minimap_base.h"

#include <cmath>
#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/flow/stage_sequence_base.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

constexpr float kPi = 3.14159265358979f;

// Keeps the divisions in setupFromStage defined: a zero, tiny or non-finite extent divides as 1,
// other values pass unchanged.
float fittedExtent(float metres) { return std::isfinite(metres) && std::fabs(metres) >= 1e-6f ? metres : 1.0f; }
bool emptyName(const char* name) { return !name || name[0] == '\0'; }

// "_01" / "_02" in place of the first "_00" that has two characters after
// its '_'; false when the name holds none.
bool variantName(const char* texture, const char* variant, ovn::SimpleString& out) {
  const char* mark = std::strstr(texture, "_00");
  if (!mark) return false;
  // Everything from the mark on is dropped, not just the digits: "map_a_00_00" with "_01" gives
  // "map_a_01.dds".
  out.assign(texture, static_cast<std::size_t>(mark - texture));
  out.appendCStr(variant);
  out.appendCStr(".dds");
  return true;
}

bool stillLoading(ovn::Texture& texture) { return texture.updateWhenLoaded(); }

bool teamSwapped() {
  const StageSequenceBase* sequence = StageSequenceBase::getInstance();
  return sequence && sequence->getTeam() != 0;
}

}  // namespace

MenuMinimapBase::MenuMinimapBase() {
  icons_.setGrowth(2.0f);
  sectors_.setGrowth(2.0f);
  hudUtility::loadTexture(kSquareTexture, square_);
}

// icons_ holds raw pointers that this class owns, so they must be destroyed here; the vector would
// only free its own storage.
MenuMinimapBase::~MenuMinimapBase() { clearAll(); }

std::int32_t MenuMinimapBase::quarterOf(float degrees) {
  // Converting a float beyond the int32 range is undefined, so such angles, NaN and infinity count
  // as quarter 0 before the cast.
  if (!std::isfinite(degrees) || std::fabs(degrees) > 2.0e9f) return 0;
  // Truncation means -89 gives 0 while -90 gives -1. A negative odd quarter gains 2 so that it
  // names the same direction as its positive twin: -90 becomes 1, then 3, as 270 does; -270
  // becomes 3, then 5, then 1.
  std::int32_t q = static_cast<std::int32_t>(degrees) / 90;
  if (q < 0) {
    q = -q;
    if (q % 2 != 0) q += 2;
  }
  return q % 4;
}

float MenuMinimapBase::textureFactor(const char* textureFile, bool lowQuality) {
  if (!textureFile || !std::strstr(textureFile, "large")) return 1.0f;
  return lowQuality ? 0.5f : 0.25f;
}

// With a null stage no picture name is set, so a fresh map answers true twice, then sits in
// kLoaded with visible_ cleared.
bool MenuMinimapBase::loadStep(float) { return loadStage(nullptr); }

bool MenuMinimapBase::loadStage(const StageData* stage) {
  switch (loadState_) {
    case kLoadStart:
      if (stage) jamming_.setup(*stage);
      loadState_ = kLoadSetUp;
      return true;
    case kLoadSetUp: {
      setupFromStage(stage);
      // This also covers a null stage, which is why the result of setupFromStage isn't tested. The
      // jump skips kLoadWait, so createIcons doesn't run and icons_ stays empty.
      if (mapTextureName_.empty()) {
        visible_ = 0;
        loadState_ = kLoaded;
        return true;
      }
      ovn::SimpleString file(mapTextureName_);
      file.appendCStr(".dds");
      hudUtility::loadTexture(file.c_str(), background_);
      loadState_ = kLoadWait;
      return true;
    }
    case kLoadWait:
      // createIcons must wait for this: createSectorIcons skips sectors whose texture isn't ready,
      // and sectorSetup reads the loaded surface's size.
      if (anyLoading()) return true;
      createIcons();
      if (jamming_.isEnabled()) {
        jamming_.setAllGroupsActive(true);
        jamming_.setDepth(kJammingDepth);
      }
      checkBackground();
      loadState_ = kLoaded;
      return true;
    // Covers kLoaded and the higher states that AnotherBattleMinimap adds.
    default:
      return false;
  }
}

bool MenuMinimapBase::anyLoading() {
  bool loading = stillLoading(background_);
  // The poll stands left of the || so that it runs even when loading is already true; the other
  // way round, short-circuiting would leave later textures unpolled in this call.
  loading = stillLoading(square_) || loading;
  loading = jamming_.isLoading() || loading;
  for (MinimapSector& sector : sectors_) {
    loading = stillLoading(sector.texture) || loading;
    loading = stillLoading(sector.texture01) || loading;
    loading = stillLoading(sector.texture02) || loading;
  }
  return loading;
}

void MenuMinimapBase::update(float dt) {
  if (!isDrawable()) return;
  for (MinimapIcon* icon : icons_) icon->update(dt);
  if (jamming_.isEnabled()) jamming_.update(dt);
}

void MenuMinimapBase::draw(float dt) {
  if (!isDrawable()) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  ovn::LayerListElement* saved = helper->setLayerIndex(kRenderLayer);
  const float a = squareSide_;
  if (a > 0.0f) {
    // Aligns the square with the map's corner at (cx + w/2, cy - h/2), the corner that the sector
    // anchors are measured from. A 256 x 512 m stage has scale 0.9375, a 240 x 480 map and side
    // 480, so x is cx - 120 and y is cy: the surplus picture lies entirely on the low x side.
    const float x = center_[0] + (mapWidth_ - a) * 0.5f;
    const float y = center_[1] + (a - mapHeight_) * 0.5f;
    helper->drawTextureRotate(x, y, kBackgroundDepth, a, a, 0.0f, 0xFFFFFFFFu, &background_, ovn::Draw2DOptions{},
                              nullptr);
  }
  for (MinimapIcon* icon : icons_) icon->draw(dt);
  if (jamming_.isEnabled()) jamming_.draw();
  helper->setLayer(saved);
}

bool MenuMinimapBase::setupFromStage(const StageData* stage) {
  if (!stage) return false;
  const float w = stage->meterWidth_;
  const float h = stage->meterHeight_;
  // The smaller ratio lets both extents fit. For 512 x 512 m, 400/512 = 0.78125 beats 480/512 =
  // 0.9375, giving a 400 x 400 pixel map.
  scale_ = std::fmin(kFrameSize[0] / fittedExtent(w), kFrameSize[1] / fittedExtent(h));
  mapTextureName_.assignCStr(emptyName(stage->minimapTextureName_) ? "" : stage->minimapTextureName_);
  mapWidth_ = scale_ * w;
  mapHeight_ = scale_ * h;
  squareSide_ = scale_ * (w <= 512.0f && h <= 512.0f ? 512.0f : 1024.0f);

  sectors_.clear();
  AreaDataList areas;
  stage->copyAreaData(areas, teamSwapped());
  // The loop below is bounded by both lists, so neither the parts nor the 20 area entries are read
  // past their limit.
  std::uint32_t parts = stage->mapCount();
  if (parts > kMaxMapParts) parts = kMaxMapParts;
  const std::uint64_t records = areas.count < 20 ? areas.count : 20;
  // One block for the sectors and one for each sector's links: grown a
  // push at a time, a larger map copied its sectors, strings and all.
  sectors_.reserve(static_cast<std::uint32_t>(parts < records ? parts : records));
  for (std::uint32_t i = 0; i < parts && i < records; ++i) {
    const StageMapData* part = stage->mapAt(i);
    // A null part ends the list; later parts are not looked at.
    if (!part) break;
    const AreaData& area = areas.entries[i];
    sectors_.push(MinimapSector{});
    // Taken after the push, since growing the vector may move its elements. It stays valid for
    // this pass because nothing else is pushed to sectors_ before the next one.
    MinimapSector& sector = sectors_[sectors_.count() - 1];
    sector.name.assignCStr(emptyName(part->resourceName_) ? "" : part->resourceName_);
    sector.id = sector.name.empty() ? 0u : ovn::crc32String(sector.name.c_str());
    const char* texture = emptyName(part->textureName_) ? "" : part->textureName_;
    sector.textureName.assignCStr(texture);
    sector.textureName.appendCStr(".dds");
    sector.rotation = part->rot_;
    sector.mapPosition[0] = scale_ * part->posX_;
    sector.mapPosition[1] = scale_ * part->posY_;
    // Uses center_ as it stands during this call; setCenter doesn't rewrite stored anchors.
    sector.screenAnchor[0] = center_[0] + mapWidth_ * 0.5f - scale_ * part->centerX_;
    sector.screenAnchor[1] = center_[1] - mapHeight_ * 0.5f + scale_ * part->centerY_;
    sector.size[0] = scale_ * part->width;
    sector.size[1] = scale_ * part->height;
    sector.team = area.areaSide_;
    sector.neighbours.setGrowth(2.0f);
    // The bound is tested before the entry is read, so a full list without a -1 stops at
    // kMaxLinks.
    std::uint32_t links = 0;
    while (links < AreaData::kMaxLinks && area.neighbors[links] != -1) ++links;
    sector.neighbours.reserve(links);
    for (std::uint32_t n = 0; n < links; ++n) sector.neighbours.push(area.neighbors[n]);
    sector.level = area.areaRank_;
    sector.owner = area.areaSide_;
    sector.rate = 1.0f;
    sector.subRate = 0.0f;
    // Tests the raw name, because textureName already ends in ".dds" and is never empty. The
    // record stays in sectors_ without a texture, and createSectorIcons passes over it.
    if (texture[0] == '\0') continue;
    hudUtility::loadTexture(sector.textureName.c_str(), sector.texture);
    ovn::SimpleString variant;
    if (variantName(texture, "_01", variant)) hudUtility::loadTexture(variant.c_str(), sector.texture01);
    if (variantName(texture, "_02", variant)) hudUtility::loadTexture(variant.c_str(), sector.texture02);
  }
  return true;
}

void MenuMinimapBase::sectorSetup(const MinimapSector& sector, IconSectorColorSetup& setup) const {
  const ovn::WindowSettings* window = ovn::WindowSettings::getInstance();
  const bool lowQuality = window && window->getLowQualityTexture();
  const float rotation = std::isfinite(sector.rotation) ? sector.rotation : 0.0f;
  const float angle = rotation * 2.0f * kPi / 360.0f;
  const std::int32_t q = quarterOf(rotation);
  const float factor = textureFactor(sector.textureName.c_str(), lowQuality);
  // After the factor a texel counts as a metre, which scale_ then turns into pixels: a 1024 texel
  // "large" texture counts as 256, or 200 pixels at scale 0.78125.
  const float tw = static_cast<float>(sector.texture.getSurface().getWidth()) * factor;
  const float th = static_cast<float>(sector.texture.getSurface().getHeight()) * factor;
  // The set-up receives addresses of square_ and of textures inside sectors_, so neither may move
  // or go away while the set-up is in use.
  setup.baseTexture = &square_;
  setup.maskTexture = &sector.texture;
  setup.outlineTexture = &sector.texture01;
  setup.emphasisTexture = &sector.texture02;
  placeSectorPicture(setup, sector, mapWidth_, mapHeight_, scale_ * tw, scale_ * th, angle, q);
  setup.level = static_cast<std::uint32_t>(sector.level < 0 ? 0 : sector.level);
  setup.sectorId = static_cast<std::int32_t>(sector.id);
  setup.owner = sector.owner;
}

void MenuMinimapBase::createSectorIcons(const StageData*) {
  for (const MinimapSector& sector : sectors_) {
    if (!sector.texture.isReady()) continue;
    IconSectorColorSetup setup;
    sectorSetup(sector, setup);
    IconSectorColor* icon = ovn::memory::createTagged<IconSectorColor>("IconSectorColor", ovn::memory::getHeap(0), setup);
    if (!icon) continue;
    icon->setOwnerAndLevel(sector.owner, setup.level);
    // From here icons_ owns the icon, and deleteIcons destroys it.
    icons_.push(icon);
  }
}

void MenuMinimapBase::setCenter(const float center[2]) {
  center_[0] = center[0];
  center_[1] = center[1];
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setMapPosition(center_[0], center_[1]);
}

void MenuMinimapBase::worldToMap(const float world[4], float out[2]) const {
  // The centre isn't added, so the result is an offset. On a 512 x 512 m map at scale 0.78125, x =
  // -256 and z = 256 give (0, 0), and the world origin gives (200, -200).
  out[0] = world[0] * scale_ + mapWidth_ * 0.5f;
  out[1] = world[2] * scale_ - mapHeight_ * 0.5f;
}

void MenuMinimapBase::addPlayerIcon(const StageData* stage) {
  const MinimapHud* hud = MinimapHud::getInstance();
  const MinimapResourcePool* pool = hud ? hud->getPool() : nullptr;
  if (!stage || !pool) return;
  IconCharaSource source;
  source.texture = pool->getIconTexture(0);
  source.unitId = 0;
  IconCharaPlayer* icon =
      ovn::memory::createTagged<IconCharaPlayer>("MenuMinimapBase::addPlayerIcon", ovn::memory::getHeap(0), source);
  if (!icon) return;
  float at[2];
  worldToMap(stage->initPos, at);
  icon->setPosition(at);
  icon->setVisible(true);
  icon->setColour(kPlayerColour);
  icon->setIconDepth(kPlayerDepth);
  icon->setRotation(kPi - stage->initRot[1]);
  icons_.push(icon);
}

void MenuMinimapBase::deleteIcons() {
  for (MinimapIcon*& icon : icons_) ovn::memory::destroyTagged(icon);
  // Emptying the list leaves no dangling pointers, so clearAll may run again, as it does in the
  // destructor after a stage switch.
  icons_.clear();
}

// sectors_ is left alone here; the next setupFromStage with a stage empties it.
void MenuMinimapBase::clearAll() {
  background_.release();
  square_.release();
  deleteIcons();
  jamming_.release();
}

void MenuMinimapBase::checkBackground() {
  // By now loading has ended, so a picture that isn't ready has failed. Side 0 makes draw skip the
  // picture while icons and jamming still appear.
  if (!background_.isReady()) squareSide_ = 0.0f;
}

bool MenuMinimapBase::isDrawable() const {
  if (!active_ || !visible_ || loadState_ != kLoaded) return false;
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return ovn::DrawHelper::getInstance() && render && render->getLayerManager();
}

// ---- BasecampBriefingMinimap ----

bool BasecampBriefingMinimap::loadStep(float) {
  // The lookup happens only in the first state, so all later steps work on the same stage even if
  // the running one changes.
  if (loadState_ == kLoadStart) {
    RunningStage running;
    stage_ = findRunningStage(running) ? running.set : nullptr;
  }
  return loadStage(stage_);
}

void BasecampBriefingMinimap::createIcons() {
  if (!stage_ || !MinimapHud::getInstance()) return;
  addPlayerIcon(stage_);
  createSectorIcons(stage_);
}

// ---- StageIntroMinimap ----

bool StageIntroMinimap::loadStep(float) {
  if (loadState_ == kLoadStart) {
    RunningStage running;
    stage_ = findRunningStage(running) ? running.set : nullptr;
  }
  return loadStage(stage_);
}

void StageIntroMinimap::createIcons() {
  if (stage_) createSectorIcons(stage_);
}

// ---- AnotherBattleMinimap ----

void AnotherBattleMinimap::setStage(const StageData* stage) {
  if (!stage) return;
  // Nothing already loaded is released here; the path through changeStage does that in kClear.
  stage_ = stage;
  loadState_ = kLoadStart;
}

void AnotherBattleMinimap::changeStage(const StageData* stage) {
  if (!stage) return;
  // countdown_ isn't reset, so a second change during the countdown swaps the stage but doesn't
  // prolong the wait.
  stage_ = stage;
  loadState_ = kCountdown;
}

bool AnotherBattleMinimap::loadStep(float) {
  if (loadState_ >= kLoaded) return false;
  // A previous stage without a picture left visible_ at 0. It is raised before loadStage so that
  // the new stage can still clear it.
  if (loadState_ == kLoadSetUp) visible_ = 1;
  return loadStage(stage_);
}

void AnotherBattleMinimap::createIcons() {
  if (stage_) createSectorIcons(stage_);
  if (jamming_.isEnabled()) jamming_.setPosition(center_);
}

void AnotherBattleMinimap::createSectorIcons(const StageData*) {
  for (const MinimapSector& sector : sectors_) {
    if (!sector.texture.isReady()) continue;
    IconSectorColorSetup setup;
    sectorSetup(sector, setup);
    IconSectorColorSimple* icon =
        ovn::memory::createTagged<IconSectorColorSimple>("IconSectorColorSimple", ovn::memory::getHeap(0), setup);
    if (!icon) continue;
    icon->origin()[0] = center_[0];
    icon->origin()[1] = center_[1];
    icon->setOwnerAndLevel(sector.owner, setup.level);
    icons_.push(icon);
  }
}

void AnotherBattleMinimap::update(float dt) {
  // This variant loads from its own update. The call that reaches kLoaded still answers true, so
  // icons are first updated on the next call.
  if (loadStep(dt)) return;
  switch (loadState_) {
    case kLoaded:
      MenuMinimapBase::update(dt);
      break;
    case kCountdown:
      // From 5, the fifth update reaches 0 and enters kClear, the sixth clears, the seventh
      // returns to kLoadStart and the eighth takes the first loading step. The counter is refilled
      // here for the next change.
      if (--countdown_ <= 0) {
        loadState_ = kClear;
        countdown_ = kSwitchUpdates;
      }
      break;
    case kClear:
      clearAll();
      // clearAll released the square, and only the constructor loads it otherwise; without this
      // the new sector icons would have no base texture.
      hudUtility::loadTexture(kSquareTexture, square_);
      loadState_ = kRestart;
      break;
    case kRestart:
      loadState_ = kLoadStart;
      break;
    default:
      break;
  }
}

void AnotherBattleMinimap::draw(float dt) {
  if (loadState_ == kLoaded) MenuMinimapBase::draw(dt);
}

}  // namespace vask

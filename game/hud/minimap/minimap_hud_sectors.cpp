// MinimapHud: the sector icons: their creation, lookups, colours, markers,
// versus and bombing alerts, and the zone-of-control effects between them.

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/window_settings.h"
#include "engine/core/memory.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/hud/minimap/zoc_effect.h"

namespace vask {

namespace {

constexpr float kMinimapSectorsPi = 3.14159265f;

// Null stands for an icon of another category. A set mixes several kinds, so callers test the
// result.
IconSectorColor* asSector(MinimapIcon* icon) {
  return minimapIconAs<IconSectorColor>(icon, MinimapIcon::kCategorySector);
}

// Colour modes 0..3 are marker colour rows; any other keeps the colour.
bool minimapSectorsIsColourMode(std::int32_t mode) { return mode >= 0 && mode <= 3; }

// Bounds a level to 0..2, so -1 becomes 0 and 5 becomes 2. It has to run before the cast to
// unsigned, where a negative level would turn into a huge one.
std::int32_t clampLevel(std::int32_t level) { return level < 0 ? 0 : level > 2 ? 2 : level; }

// Reaches each sector icon in the set, where findSectorIcon() stops at the first match. The
// visitor must not add or remove icons, as the loop is still walking the vector.
template <class Visit>
void forEachSector(const MinimapIconSet& set, Visit visit) {
  for (MinimapIcon* icon : set.objects) {
    if (IconSectorColor* sector = asSector(icon)) visit(*sector);
  }
}

}  // namespace

// Turns a rotation in degrees into a quarter 0..3, counting full turns away: 270 gives 3, and 450
// gives 5 % 4 = 1.
std::int32_t MinimapHud::sectorQuarter(float degrees) {
  // A rotation that is not finite or outside the integer range is quarter 0.
  if (!(std::fabs(degrees) < 2.0e9f)) return 0;
  // The cast and the division both drop the fraction towards zero, so 89.9 and -45 are both
  // quarter 0.
  const std::int32_t quarter = (static_cast<std::int32_t>(degrees) / 90) % 4;
  // The remainder keeps the sign of the dividend: -90 gives -1, which becomes quarter 3.
  return quarter < 0 ? quarter + 4 : quarter;
}

// Fills only the geometry of the setup; textures, level, id and owner are the caller's part. The
// angle theta is in radians and must come from the same rotation as quarter, or the offset would
// not fit the turned picture.
void placeSectorPicture(IconSectorColorSetup& setup, const MinimapSector& sector, float mapWidth, float mapHeight,
                        float imageWidth, float imageHeight, float theta, std::int32_t quarter) {
  setup.mapSize[0] = mapWidth;
  setup.mapSize[1] = mapHeight;
  for (int i = 0; i < 2; ++i) {
    setup.mapPosition[i] = sector.mapPosition[i];
    setup.screenAnchor[i] = sector.screenAnchor[i];
    setup.sectorSize[i] = sector.size[i];
  }
  setup.imageSize[0] = imageWidth;
  setup.imageSize[1] = imageHeight;
  // Size of the upright box around the turned image. The absolute values keep it positive in every
  // quarter: a 100 by 50 image turned by 90 degrees needs about 50 by 100.
  const float c = std::fabs(std::cos(theta));
  const float s = std::fabs(std::sin(theta));
  setup.boundsExtent[0] = c * setup.imageSize[0] + s * setup.imageSize[1];
  setup.boundsExtent[1] = s * setup.imageSize[0] + c * setup.imageSize[1];
  const float ax = sector.size[0] - setup.boundsExtent[0];
  const float ay = sector.size[1] - setup.boundsExtent[1];
  // The slack between sector and box is applied on x in quarters 1 and 2 and on y in quarters 2
  // and 3. A sector 120 wide with a box 100 wide is shifted by 20 in quarter 1 and by 0 in quarter
  // 3.
  setup.anchorOffset[0] = quarter == 1 || quarter == 2 ? ax : 0.0f;
  setup.anchorOffset[1] = quarter == 2 || quarter == 3 ? ay : 0.0f;
  setup.rotation = theta;
}

void MinimapHud::createSectorIcons() {
  const ovn::WindowSettings* window = ovn::WindowSettings::getInstance();
  const bool lowQuality = window && window->getLowQualityTexture();
  const float u = data_.mapScale;
  for (MinimapSector& sector : sectors_) {
    // The picture size is read from this texture's surface, so a sector that is not ready gets no
    // icon in any set, and the lookups by id must cope with that.
    if (!sector.texture.isReady()) continue;
    // A rotation that is not finite would spread through cosine and sine into the box and the
    // offsets.
    const float rotation = std::isfinite(sector.rotation) ? sector.rotation : 0.0f;
    const float theta = rotation * 2.0f * kMinimapSectorsPi / 360.0f;
    const std::int32_t quarter = sectorQuarter(rotation);
    float tw = static_cast<float>(sector.texture.getSurface().getWidth());
    float th = static_cast<float>(sector.texture.getSurface().getHeight());
    if (std::strstr(sector.textureName.c_str(), "large") || basecampMode_) {
      // A picture 1024 wide comes out as 256 at normal quality. At low quality the factor doubles,
      // so a 512 wide one also gives 256.
      const float f = lowQuality ? 0.5f : 0.25f;
      tw *= f;
      th *= f;
    }
    // The setup carries the addresses of textures that live in the HUD and in the sector record,
    // not copies of them.
    IconSectorColorSetup setup;
    setup.baseTexture = &squareTexture_;
    setup.maskTexture = &sector.texture;
    setup.outlineTexture = &sector.texture01;
    setup.emphasisTexture = &sector.texture02;
    placeSectorPicture(setup, sector, data_.mapWidth, data_.mapHeight, u * tw, u * th, theta, quarter);
    setup.level = static_cast<std::uint32_t>(sector.level);
    setup.sectorId = static_cast<std::int32_t>(sector.id);
    setup.owner = sector.owner;
    // Each set gets an icon object of its own from the same setup. Later changes go through the
    // current set only, so the icons of one sector can differ between sets.
    for (std::int32_t set = 0; set < kIconSetCount; ++set) {
      void* block = ovn::memory::allocateAligned(alignof(IconSectorColor), sizeof(IconSectorColor), "IconSectorColor", 0);
      if (block) addIcon(set, new (block) IconSectorColor(setup));
    }
  }
}

// Searches the current set only, so the answer depends on the map mode. Null means the sector has
// no icon there.
IconSectorColor* MinimapHud::findSectorIcon(std::uint32_t sectorId) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconSectorColor* sector = asSector(icon);
    if (sector && static_cast<std::uint32_t>(sector->getSectorId()) == sectorId) return sector;
  }
  return nullptr;
}

// On false, out is left untouched; getSectorPosition() and createZocEffect() both test the result
// before using it.
bool MinimapHud::getSectorMapCentre(std::uint32_t sectorId, float out[2]) const {
  if (const IconSectorColor* icon = findSectorIcon(sectorId)) {
    icon->getMapCentre(out);
    return true;
  }
  return false;
}

// Prefers the icon's centre, then the position in the sector record, then 0,0, so out is filled in
// every case.
void MinimapHud::getSectorPosition(std::uint32_t sectorId, float out[2]) const {
  if (getSectorMapCentre(sectorId, out)) return;
  const MinimapSector* sector = findSectorRecord(sectorId);
  out[0] = sector ? sector->mapPosition[0] : 0.0f;
  out[1] = sector ? sector->mapPosition[1] : 0.0f;
}

bool MinimapHud::isSectorVersusActive(std::uint32_t sectorId) const {
  const IconSectorColor* icon = findSectorIcon(sectorId);
  return icon && icon->isVersusActive();
}

// The slot is checked while still signed, since -1 cast to unsigned would be a very large index.
bool MinimapHud::isSectorMarkerActive(std::uint32_t sectorId, std::int32_t slot) const {
  const IconSectorColor* icon = findSectorIcon(sectorId);
  return icon && slot >= 0 && slot <= 2 && icon->isMarkerActive(static_cast<std::uint32_t>(slot));
}

bool MinimapHud::getSectorIconFlag(std::uint32_t sectorId) const {
  const IconSectorColor* icon = findSectorIcon(sectorId);
  return icon && icon->isBombingOnly();
}

void MinimapHud::getSectorIconPosition(std::uint32_t sectorId, float out[2]) const {
  out[0] = out[1] = 0.0f;
  if (const IconSectorColor* icon = findSectorIcon(sectorId)) icon->getScreenCentre(out);
}

// Lasts only until the next updateSectorIcon(), which sets the details again from isFullDisplay().
void MinimapHud::setSectorIconsValue(bool on) {
  forEachSector(currentIconSet(), [&](IconSectorColor& icon) { icon.setShowDetails(on); });
}

// Used when a zone-of-control effect ends. The level is limited to 0..2 here, whereas
// refreshSectorIcon() passes it on as recorded.
void MinimapHud::refreshSectorIconOf(std::uint32_t sectorId) {
  IconSectorColor* icon = findSectorIcon(sectorId);
  const MinimapSector* sector = findSectorRecord(sectorId);
  if (icon && sector) icon->setOwnerAndLevel(sector->owner, static_cast<std::uint32_t>(clampLevel(sector->level)));
}

void MinimapHud::refreshSectorIcon(std::uint32_t sectorId) {
  IconSectorColor* icon = findSectorIcon(sectorId);
  const MinimapSector* sector = findSectorRecord(sectorId);
  if (icon && sector) icon->setOwnerAndLevel(sector->owner, static_cast<std::uint32_t>(sector->level));
}

void MinimapHud::refreshSectorIcons() {
  forEachSector(currentIconSet(), [&](IconSectorColor& icon) {
    // findSector() returns a reference even for an unknown id, so no null test is needed.
    const MinimapSector& sector = findSector(static_cast<std::uint32_t>(icon.getSectorId()));
    icon.setOwnerAndLevel(sector.owner, static_cast<std::uint32_t>(sector.level));
  });
}

// A mode of 2 recolours the slot and then starts it; a mode of -1 starts it in the colour it has.
void MinimapHud::setSectorMarker(std::uint32_t sectorId, std::int32_t slot, std::int32_t mode, bool loop) {
  IconSectorColor* icon = findSectorIcon(sectorId);
  if (!icon || slot < 0 || slot > 2) return;
  if (minimapSectorsIsColourMode(mode))
    icon->setMarkerColor(static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(mode));
  icon->startMarker(static_cast<std::uint32_t>(slot), loop);
}

// Differs from setSectorMarker() in restarting the marker, leaving its colour alone and reaching
// every icon with this id.
void MinimapHud::setSectorMarkerFlag(std::int32_t slot, std::uint32_t sectorId, bool loop) {
  if (slot < 0 || slot > 2) return;
  forEachSector(currentIconSet(), [&](IconSectorColor& icon) {
    if (static_cast<std::uint32_t>(icon.getSectorId()) == sectorId) {
      icon.restartMarker(static_cast<std::uint32_t>(slot), loop);
    }
  });
}

void MinimapHud::stopSectorMarker(std::int32_t slot, std::uint32_t sectorId) {
  IconSectorColor* icon = findSectorIcon(sectorId);
  if (icon && slot >= 0 && slot <= 2) icon->stopMarker(static_cast<std::uint32_t>(slot));
}

void MinimapHud::stopAllSectorMarkers(std::int32_t slot) {
  if (slot < 0 || slot > 2) return;
  forEachSector(currentIconSet(), [&](IconSectorColor& icon) { icon.stopMarker(static_cast<std::uint32_t>(slot)); });
}

void MinimapHud::startSectorVersus(std::uint32_t sectorId) {
  if (IconSectorColor* icon = findSectorIcon(sectorId)) icon->startVersus();
}

void MinimapHud::stopSectorVersus(std::uint32_t sectorId) {
  if (IconSectorColor* icon = findSectorIcon(sectorId)) icon->stopVersus();
}

void MinimapHud::startSectorBombing(std::uint32_t sectorId, bool bombingOnly) {
  IconSectorColor* icon = findSectorIcon(sectorId);
  if (!icon) return;
  icon->showBombingIcon();
  icon->startGeneralMarker(true);
  // Passing false does not clear the flag; it stays as an earlier call left it.
  if (bombingOnly) icon->setBombingOnly(true);
}

// Needs an icon for both sectors in the current set. The set then holds the effect, and
// updateObjects() deletes it once it is finished.
bool MinimapHud::createZocEffect(std::uint32_t from, std::uint32_t to, bool flag) {
  float a[2];
  float b[2];
  if (!getSectorMapCentre(from, a) || !getSectorMapCentre(to, b)) return false;
  // Checked before allocating, so no block is taken when there is no set to put the effect in.
  if (mapMode_ < 0 || mapMode_ >= kIconSetCount) return false;
  void* block = ovn::memory::allocateAligned(alignof(ZocEffect), sizeof(ZocEffect), "ZocEffect", 0);
  if (!block) return false;
  // The constructor receives the flag inverted.
  return appendIcon(new (block) ZocEffect(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), a, b, !flag));
}

}  // namespace vask

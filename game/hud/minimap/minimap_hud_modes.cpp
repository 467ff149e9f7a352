// MinimapHud: invasion icons and the map mode (which icon set is current).

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/minimap_hud.h"

namespace vask {

namespace {

IconInvasion* asInvasion(MinimapIcon* icon) {
  return icon && icon->getCategory() == MinimapIcon::kCategoryInvasion ? static_cast<IconInvasion*>(icon) : nullptr;
}

}  // namespace

IconInvasion* MinimapHud::findInvasionIcon(std::int32_t unitId) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconInvasion* invasion = asInvasion(icon);
    if (invasion && invasion->getSourceUnitId() == unitId) return invasion;
  }
  return nullptr;
}

IconInvasion* MinimapHud::findInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconInvasion* invasion = asInvasion(icon);
    if (invasion && invasion->getSourceUnitId() == unitId &&
        static_cast<std::uint32_t>(invasion->getTargetSectorId()) == targetSectorId) {
      return invasion;
    }
  }
  return nullptr;
}

void MinimapHud::removeInvasionIcons(std::int32_t unitId) {
  removeObjects([&](MinimapIcon& icon) {
    const IconInvasion* invasion = asInvasion(&icon);
    return invasion && invasion->getSourceUnitId() == unitId;
  });
}

void MinimapHud::removeInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId) {
  removeObjects([&](MinimapIcon& icon) {
    const IconInvasion* invasion = asInvasion(&icon);
    return invasion && invasion->getSourceUnitId() == unitId &&
           static_cast<std::uint32_t>(invasion->getTargetSectorId()) == targetSectorId;
  });
}

void MinimapHud::setMapMode(std::int32_t mode, bool reset) {
  const std::int32_t previous = mapMode_;
  mapMode_ = mode;
  if (reset) {
    for (MinimapIcon* icon : currentIconSet().objects) {
      if (icon && icon->getCategory() == MinimapIcon::kCategoryChara) {
        auto* chara = static_cast<IconCharaBase*>(icon);
        for (std::int32_t slot = 0; slot < IconCharaBase::kMarkerCount; ++slot) chara->stopMarker(slot);
      }
    }
    removeObjects([](MinimapIcon& icon) {
      return icon.getCategory() == MinimapIcon::kCategoryZoc || icon.getCategory() == MinimapIcon::kCategoryInvasion;
    });
  }
  if (previous < 0 || previous >= kIconSetCount) return;
  // Copied from a snapshot: the old set may be the current one.
  for (MinimapIcon* icon : iconSets_[previous].objects) {
    if (!icon || icon->getCategory() != MinimapIcon::kCategoryChara) continue;
    const auto* old = static_cast<const IconCharaBase*>(icon);
    IconCharaBase* now = findCharaIcon(old->getUnitId());
    if (!now || now == old) continue;
    now->setVisible(old->isVisible() || old->isForcedVisible());
    now->setPosition(old->getPosition());
    now->setRotation(old->getRotation());
    now->setSectorId(old->getSectorId());
  }
}

}  // namespace vask

// MinimapHud: the per-frame update of the current set's icons.

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/hud/minimap/zoc_effect.h"
#include "game/stage/game_task.h"

namespace vask {

void MinimapHud::update(float dt) {
  updatePlayerIcons();
  updateObjects(dt);
  if (jamming_.isEnabled()) jamming_.update(dt);
}

void MinimapHud::refresh() {
  updateObjects(0.0f);
  if (jamming_.isEnabled()) jamming_.update(0.0f);
}

void MinimapHud::updateObjects(float dt) {
  if (mapMode_ < 0 || mapMode_ >= kIconSetCount) {
    sectorWarnings_.tick(dt);
    return;
  }
  ovn::SimpleVector<MinimapIcon*>& objects = iconSets_[mapMode_].objects;
  // By index: a removed object's place is taken by the next one.
  for (std::uint32_t i = 0; i < objects.count();) {
    MinimapIcon* icon = objects[i];
    if (!icon) {
      ++i;
      continue;
    }
    icon->update(dt);
    const std::int32_t category = icon->getCategory();
    if (auto* sector = minimapIconAs<IconSectorColor>(icon, MinimapIcon::kCategorySector)) {
      updateSectorIcon(*sector);
    } else if (auto* chara = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara)) {
      if (chara->isGeneralMarkerDone()) {
        hideCharaIcons(chara->getUnitId());
        chara->resetGeneralMarkerOnce();
      }
    } else if (auto* invasion = minimapIconAs<IconInvasion>(icon, MinimapIcon::kCategoryInvasion)) {
      updateInvasionIcon(*invasion);
    } else if ((category == MinimapIcon::kCategoryZoc || category == MinimapIcon::kCategoryUltimateAlert) &&
               icon->isFinished()) {
      if (const auto* zoc = minimapIconAs<ZocEffect>(icon, MinimapIcon::kCategoryZoc)) {
        refreshSectorIconOf(static_cast<std::uint32_t>(zoc->getSectorA()));
      }
      // Finished effects and alerts go, else they would pile up.
      delete icon;
      objects.eraseAt(i);
      continue;
    }
    ++i;
  }
  sectorWarnings_.tick(dt);
}

void MinimapHud::updateSectorIcon(IconSectorColor& icon) {
  icon.setShowDetails(isFullDisplay());
  const std::uint32_t sectorId = static_cast<std::uint32_t>(icon.getSectorId());
  const MinimapSector* sector = findSectorRecord(sectorId);
  if (!sector || !sector->alertOn) return;
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return;
  if (player->getPlayerAreaId() != icon.getSectorId()) {
    if (!icon.isSummonIconVisible()) icon.setSummonIconVisible(true);
    return;
  }
  if (icon.isSummonIconVisible()) icon.setSummonIconVisible(false);
  if (icon.isSummonMarkerActive()) return;
  for (MinimapIcon* object : currentIconSet().objects) {
    auto* chara = minimapIconAs<IconCharaBase>(object, MinimapIcon::kCategoryChara);
    if (chara && chara->getIconState() == IconCharaBase::kStateAggressor && chara->getSectorId() == icon.getSectorId() &&
        chara->isMarkerActive(IconCharaBase::kMarkerGeneral)) {
      chara->stopMarker(IconCharaBase::kMarkerGeneral);
    }
  }
}

}  // namespace vask

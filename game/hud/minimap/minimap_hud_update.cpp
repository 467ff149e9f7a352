// MinimapHud: the per-frame update of the current set's icons.

#include "engine/render/draw/draw_helper.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/hud/minimap/zoc_effect.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

constexpr std::int32_t kEnemyMarkerColourId = 5;
constexpr float kEnemyMarkerDepth = -5007.0f;
constexpr float kEnemyMarkerSize = 4.0f;
constexpr float kQuarterPi = 0.78539816f;

}  // namespace

void MinimapHud::update(float dt) {
  updatePlayerIcons();
  updateObjects(dt);
  updatePanels(dt);
  if (jamming_.isEnabled()) jamming_.update(dt);
}

// Runs the same passes with no time elapsed and without updatePlayerIcons(). Finished effects are
// still removed here.
void MinimapHud::refresh() {
  updateObjects(0.0f);
  updatePanels(0.0f);
  if (jamming_.isEnabled()) jamming_.update(0.0f);
}

void MinimapHud::updateObjects(float dt) {
  // Without a valid mode there is no set to index, but the sector warnings must keep counting
  // down.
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
    // Comes before the checks below, so a marker or effect that ends in this step is handled in
    // the same pass.
    icon->update(dt);
    const std::int32_t category = icon->getCategory();
    if (auto* sector = minimapIconAs<IconSectorColor>(icon, MinimapIcon::kCategorySector)) {
      updateSectorIcon(*sector);
    } else if (auto* chara = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara)) {
      // The end of one icon's general marker hides every icon of that unit and closes its outer
      // infos, not just the icon that carried the marker.
      if (chara->isGeneralMarkerDone()) {
        hideCharaIcons(chara->getUnitId());
        chara->resetGeneralMarkerOnce();
        column().closeUnitOuterInfos(chara->getUnitId());
      }
    } else if (auto* invasion = minimapIconAs<IconInvasion>(icon, MinimapIcon::kCategoryInvasion)) {
      updateInvasionIcon(*invasion);
    } else if ((category == MinimapIcon::kCategoryZoc || category == MinimapIcon::kCategoryUltimateAlert) &&
               icon->isFinished()) {
      // The sector id has to be read before the delete, as zoc points to the same object. The
      // refresh brings that sector's icon in line with its recorded owner and level.
      if (const auto* zoc = minimapIconAs<ZocEffect>(icon, MinimapIcon::kCategoryZoc)) {
        refreshSectorIconOf(static_cast<std::uint32_t>(zoc->getSectorA()));
      }
      // Finished effects and alerts go, else they would pile up.
      delete icon;
      // The slot holds a dangling pointer until this call, so nothing that walks the set may run
      // between the delete and here.
      objects.eraseAt(i);
      continue;
    }
    ++i;
  }
  sectorWarnings_.tick(dt);
}

// Runs after each sector icon's own update. With an alert on, the summon icon shows while the
// player is elsewhere; once the player is in the sector it is hidden and the aggressors' general
// markers there are stopped.
void MinimapHud::updateSectorIcon(IconSectorColor& icon) {
  icon.setShowDetails(isFullDisplay());
  const std::uint32_t sectorId = static_cast<std::uint32_t>(icon.getSectorId());
  const MinimapSector* sector = findSectorRecord(sectorId);
  if (!sector) return;
  updateCharaOuterInfo(*sector);
  if (!sector->alertOn) return;
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return;
  if (player->getPlayerAreaId() != icon.getSectorId()) {
    // The setter is called only on a change, not on every frame.
    if (!icon.isSummonIconVisible()) icon.setSummonIconVisible(true);
    return;
  }
  if (icon.isSummonIconVisible()) icon.setSummonIconVisible(false);
  // While the summon marker is still running, the aggressors' markers are left alone.
  if (icon.isSummonMarkerActive()) return;
  for (MinimapIcon* object : currentIconSet().objects) {
    auto* chara = minimapIconAs<IconCharaBase>(object, MinimapIcon::kCategoryChara);
    if (chara && chara->getIconState() == IconCharaBase::kStateAggressor && chara->getSectorId() == icon.getSectorId() &&
        chara->isMarkerActive(IconCharaBase::kMarkerGeneral)) {
      chara->stopMarker(IconCharaBase::kMarkerGeneral);
    }
  }
}


// Handles two groups of enemies. Kind 603 with variant 300 has an icon in the set, and only its
// visibility is switched here. Kind 505 with variant 300 or 301 has none and is drawn directly, if
// it is in play, not hidden, on another team and in the player's area.
void MinimapHud::drawEnemyMarkers() {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  const EnemyManager* enemies = EnemyManager::getInstance();
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!player || !enemies || !helper) return;
  float colour[4];
  hudUtility::getColorById(colour, kEnemyMarkerColourId);
  const std::uint32_t packed = EmphasisMarker::packColor(colour);
  const ovn::Draw2DOptions options;
  for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
    const Actor_EnemyBase* enemy = enemies->getEnemy(i);
    if (!enemy) continue;
    const std::int32_t kind = enemy->getCharaKind();
    const std::int32_t variant = enemy->getVariant();
    if (kind == 603 && variant == 300) {
      // For these enemies the name hash serves as the unit id of the icon.
      IconCharaBase* icon = findCharaIcon(static_cast<std::int32_t>(enemy->getNameHash()));
      if (!icon) continue;
      if (enemy->isOutOfPlay() || enemy->isHidden()) {
        icon->setVisible(false);
      } else {
        icon->setVisible(true);
        // The cast gives null for other icon classes, which have no such counter to reset.
        if (auto* aggressor = dynamic_cast<IconCharaAggressor*>(icon)) aggressor->resetUnplacedFrames();
      }
      continue;
    }
    if (kind != 505 || (variant != 300 && variant != 301)) continue;
    if (enemy->isOutOfPlay() || enemy->isHidden() || enemy->getTeam() == player->getPlayerTeam()) continue;
    if (enemy->getAreaId() != player->getPlayerAreaId()) continue;
    const ovn::math::Vector4& p = enemy->getPosition();
    float at[2];
    worldToMap(p.x, p.y, p.z, at);
    // Map coordinates are scaled and then moved to the map's place: 20 at scale 1.5 with the map
    // at 100 lands on 130.
    const float x = mapPosition_[0] + at[0] * mapScale_;
    const float y = mapPosition_[1] + at[1] * mapScale_;
    // The turn of 45 degrees makes the square a diamond. Its size is fixed and does not follow the
    // map scale, and the clip rectangle cuts it off at the window's edge.
    helper->drawTextureRotate(x, y, kEnemyMarkerDepth, kEnemyMarkerSize, kEnemyMarkerSize, kQuarterPi, packed,
                              &squareTexture_, options, &clip);
  }
}

}  // namespace vask

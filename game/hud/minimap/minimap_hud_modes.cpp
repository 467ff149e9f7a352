// MinimapHud: invasion icons and the map mode (which icon set is current).

#include <new>

#include "engine/core/memory.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// Finds, creates, places and drops the icons that link a source unit to a target sector, and
// switches between icon sets. mapMode_ is the shared state: the searches walk currentIconSet(), so
// their results change as soon as setMapMode stores a new mode. An icon is told apart by its
// source unit id together with its target sector id. createInvasionIcon gives an icon its first
// source, target and side; updateInvasionIcon then works out visibility and both end points afresh
// from the character icons, the player's area and the sector centres.
IconInvasion* asInvasion(MinimapIcon* icon) {
  return minimapIconAs<IconInvasion>(icon, MinimapIcon::kCategoryInvasion);
}

}  // namespace

// Matches on the unit alone, so for a unit with icons toward several sectors the first one in list
// order is returned.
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

// With reset, the set being entered is cleared out, not the one being left. The copy of state from
// the old set further down runs either way.
void MinimapHud::setMapMode(std::int32_t mode, bool reset) {
  const std::int32_t previous = mapMode_;
  // Stored before anything else because the code below reaches the new set through mapMode_; with
  // the old value still in place, reset would delete the panels of the set being left.
  mapMode_ = mode;
  if (reset && canAddPanels()) {
    MinimapOuterInfoList& panels = iconSets_[mapMode_].outerInfos;
    for (MinimapOuterInfoPanel* panel : panels) delete panel;
    panels.clear();
  }
  if (reset) {
    for (MinimapIcon* icon : currentIconSet().objects) {
      if (auto* sector = minimapIconAs<IconSectorColor>(icon, MinimapIcon::kCategorySector)) {
        for (std::uint32_t slot = 0; slot < IconSectorColor::kMarkerCount; ++slot) sector->stopMarker(slot);
        sector->setSummonIconVisible(false);
        sector->setSummonMarker(false);
        sector->setShowDetails(false);
        sector->stopVersus();
      } else if (auto* chara = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara)) {
        for (std::int32_t slot = 0; slot < IconCharaBase::kMarkerCount; ++slot) chara->stopMarker(slot);
      }
    }
    // Runs after the loop has ended, since removing icons from a list while iterating over it
    // would upset the iteration. Sector and character icons are kept and merely quietened above.
    removeObjects([](MinimapIcon& icon) {
      return icon.getCategory() == MinimapIcon::kCategoryZoc || icon.getCategory() == MinimapIcon::kCategoryInvasion;
    });
  }
  refreshSectorIcons();
  // The earlier mode may be no valid index into iconSets_; there is then no old set to copy from.
  if (previous < 0 || previous >= kIconSetCount) return;
  // The old set may be the current one: copying onto itself changes nothing.
  for (MinimapIcon* icon : iconSets_[previous].objects) {
    if (const auto* old = minimapIconAs<IconSectorColor>(icon, MinimapIcon::kCategorySector)) {
      // Sectors are paired by id rather than by list position, and one without an icon in the new
      // set is skipped.
      if (IconSectorColor* now = findSectorIcon(static_cast<std::uint32_t>(old->getSectorId()))) {
        now->setBombingOnly(old->isBombingOnly());
      }
      continue;
    }
    const auto* old = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara);
    if (!old) continue;
    IconCharaBase* now = findCharaIcon(old->getUnitId());
    if (!now || now == old) continue;
    // Forced visibility is folded into plain visibility: an old icon with isVisible() false and
    // isForcedVisible() true results in setVisible(true) here.
    now->setVisible(old->isVisible() || old->isForcedVisible());
    now->setPosition(old->getPosition());
    now->setRotation(old->getRotation());
    now->setSectorId(old->getSectorId());
  }
}


IconInvasion* MinimapHud::createInvasionIcon(std::int32_t unitId, std::uint32_t targetSectorId) {
  std::int32_t sourceSector = 0;
  float source[2] = {};
  bool hostile = true;
  if (const IconCharaBase* icon = findCharaIcon(unitId)) {
    const std::int32_t state = icon->getIconState();
    // An icon in another state ends the attempt. The territory record is consulted just for units
    // without an icon.
    if (state != IconCharaBase::kStateHero && state != IconCharaBase::kStatePlant) return nullptr;
    sourceSector = icon->getSectorId();
    source[0] = icon->getPosition()[0];
    source[1] = icon->getPosition()[1];
    // False for an allied hero alone. A plant stays hostile whatever isAlly() says, and so does a
    // unit known from its territory record.
    hostile = !(state == IconCharaBase::kStateHero && icon->isAlly());
  } else {
    const TerritoryManager* territory = TerritoryManager::instance();
    const SpCharaInfo* record = territory ? territory->findCharacter(static_cast<std::uint32_t>(unitId)) : nullptr;
    if (!record || !record->area) return nullptr;
    if (!getSectorMapCentre(record->area->id(), source)) return nullptr;
    sourceSector = static_cast<std::int32_t>(record->area->id());
  }
  float target[2];
  if (!getSectorMapCentre(targetSectorId, target)) return nullptr;
  // Tested before allocating, so that an unusable mode leaves no block behind.
  if (mapMode_ < 0 || mapMode_ >= kIconSetCount) return nullptr;
  void* block = ovn::memory::allocateAligned(alignof(IconInvasion), sizeof(IconInvasion), "IconInvasion", 0);
  if (!block) return nullptr;
  auto* invasion = new (block)
      IconInvasion(hostile, unitId, sourceSector, static_cast<std::int32_t>(targetSectorId), source, target);
  return appendIcon(invasion) ? invasion : nullptr;
}

void MinimapHud::updateInvasionIcon(IconInvasion& icon) {
  const std::int32_t sourceSector = icon.getSourceSectorId();
  bool shown = true;
  bool outside = true;
  const GameTask* game = GameTask::getInstance();
  // A hostile icon is hidden while the player stands in its source sector. For a friendly icon, or
  // with no player, both flags stay true.
  if (const PlayerActor* player = game ? game->getPlayer() : nullptr; player && !icon.isFriendly()) {
    outside = player->getPlayerAreaId() != sourceSector;
    shown = outside;
  }
  for (MinimapIcon* object : currentIconSet().objects) {
    const auto* chara = minimapIconAs<IconCharaBase>(object, MinimapIcon::kCategoryChara);
    if (!chara) continue;
    if (!(chara->isVisible() || chara->isForcedVisible()) || chara->getSectorId() != sourceSector ||
        chara->getIconState() != IconCharaBase::kStateHero) {
      continue;
    }
    // A visible hero of the opposite side in the source sector hides the icon; one such hero is
    // enough, hence the break.
    if (chara->isAlly() != icon.isFriendly()) {
      shown = false;
      break;
    }
  }
  float source[2] = {};
  const IconCharaBase* unit = findCharaIconOfState(icon.getSourceUnitId(), IconCharaBase::kStateHero);
  const auto* hero = dynamic_cast<const IconCharaHero*>(unit);
  // Overrides the hiding by an opposing hero, but not the hiding caused by the player being in the
  // source sector, because outside is false then.
  if (hero && hero->getSecondFlag() && outside) shown = true;
  // The source point falls back in order: hero icon, plant icon, sector centre, then 0, 0. Icon
  // positions are multiplied by mapScale_, while a sector centre is used as it comes.
  if (!unit) unit = findCharaIconOfState(icon.getSourceUnitId(), IconCharaBase::kStatePlant);
  if (unit) {
    source[0] = unit->getPosition()[0] * mapScale_;
    source[1] = unit->getPosition()[1] * mapScale_;
  } else if (!getSectorMapCentre(static_cast<std::uint32_t>(sourceSector), source)) {
    source[0] = source[1] = 0.0f;
  }
  float target[2] = {};
  if (!getSectorMapCentre(static_cast<std::uint32_t>(icon.getTargetSectorId()), target)) target[0] = target[1] = 0.0f;
  icon.setShown(shown);
  icon.setEndpoints(source, target);
}

}  // namespace vask

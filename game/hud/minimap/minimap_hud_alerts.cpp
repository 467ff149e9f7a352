// MinimapHud: the markers of character icons, their talk balloons and the
// jamming areas.

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"

namespace vask {

namespace {

// Colour modes 0..3 are marker colour rows; any other keeps the colour.
bool isColourMode(std::int32_t mode) { return mode >= 0 && mode <= 3; }

// Visits the character icons of one set in list order. The cast drops null entries and icons of
// other categories, so a visitor gets a reference it needn't check.
template <class Visit>
void forEachChara(const MinimapIconSet& set, Visit visit) {
  for (MinimapIcon* icon : set.objects) {
    if (IconCharaBase* chara = minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara)) visit(*chara);
  }
}

}  // namespace

// Starts a marker on the unit's icon, or does nothing when the unit has none. The colour row is
// set before the start, and a mode such as -1 skips that step and starts the marker in the colour
// it already has.
void MinimapHud::setCharaMarker(std::int32_t unitId, std::int32_t slot, std::int32_t mode, bool loop, bool once) {
  IconCharaBase* icon = findCharaIcon(unitId);
  if (!icon) return;
  if (isColourMode(mode)) icon->setMarkerColour(slot, static_cast<std::uint32_t>(mode));
  icon->startMarker(slot, loop, once, false);
}

void MinimapHud::setCharaMarkerFlag(std::int32_t slot, std::int32_t unitId, bool loop) {
  // Walks the whole current set instead of stopping at one lookup, so several icons sharing the
  // unit id all restart.
  forEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getUnitId() == unitId) icon.restartMarker(slot, loop);
  });
}

void MinimapHud::stopCharaMarker(std::int32_t slot, std::int32_t unitId) {
  if (IconCharaBase* icon = findCharaIcon(unitId)) icon->stopMarker(slot);
}

void MinimapHud::stopAllCharaMarkers(std::int32_t slot) {
  forEachChara(currentIconSet(), [&](IconCharaBase& icon) { icon.stopMarker(slot); });
}

void MinimapHud::openTalkBalloons(std::int32_t characterKind, bool player) {
  forEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    // The two sides are compared as booleans: player true picks icons in the player state, false
    // picks those in any other state. A character present both as player and as non-player can
    // therefore be addressed separately.
    if (icon.getCharacterKind() == characterKind && (icon.getIconState() == IconCharaBase::kStatePlayer) == player) {
      icon.openTalkBalloon();
    }
  });
}

void MinimapHud::closeTalkBalloons(std::int32_t characterKind, bool player) {
  forEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getCharacterKind() == characterKind && (icon.getIconState() == IconCharaBase::kStatePlayer) == player) {
      icon.closeTalkBalloon();
    }
  });
}

void MinimapHud::setJammingAreaActive(std::uint32_t areaId, bool active) {
  const std::uint32_t index = jamming_.setGroupActive(areaId, active);
  // An index at or past the group count means no group took the change, so the sectors are left
  // alone.
  if (index >= jamming_.getGroupCount()) return;
  // Each sector the area lists follows it, whatever other areas say.
  for (std::uint32_t sectorId : jamming_.findGroup(areaId).sectorIds) {
    if (sectorId == 0) continue;
    if (MinimapSector* sector = findSectorRecord(sectorId)) sector->jammed = active;
  }
}

void MinimapHud::activateAllJammingAreas() {
  for (std::uint32_t i = 0; i < jamming_.getGroupCount(); ++i) {
    // Goes through setJammingAreaActive by name id, so the sectors' jammed flags change along with
    // the groups.
    setJammingAreaActive(jamming_.getGroupNameId(static_cast<std::int32_t>(i)), true);
  }
}

}  // namespace vask

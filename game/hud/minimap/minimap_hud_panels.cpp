// MinimapHud: the outer-info panels of the current set: the column's entry
// points with the minimap's icons, the common panels by kind, and the
// per-frame update of the panels and of the heroes' rate panels.

#include <cmath>

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

// Opens, updates and closes the outer-info panels. The show methods look up the icon a panel
// belongs to and hand it to a column() built on the current set's list. updatePanels frees
// finished panels, closes the gaps in the rows and copies positions, badges and gauges from the
// icons and sectors. updateCharaOuterInfo picks the panel variant for a sector or its units from
// rates split at 0.45 and 0.75. When canAddPanels() is false, the show and update methods do
// nothing and the lookups read emptyPanels_.
constexpr float kRateLow = 0.45f;
constexpr float kRateMiddle = 0.75f;
// Longest wait, counted in summed dt, before updatePanels lays the rows out again although no
// panel has left.
constexpr float kRelayoutSeconds = 1.0f;
constexpr std::int32_t kMasterBadge = 8;
constexpr std::int32_t kEscortBadge = 7;

bool minimapPanelsIsMasterKind(std::int32_t kind) { return kind == 301 || kind == 302; }
bool isShownChara(const IconCharaBase& icon) { return icon.isVisible() || icon.isForcedVisible(); }

}  // namespace

// Wraps the list by reference, so rows changed through the returned column are those of the
// current set. Fetch a new column after a mode change.
MinimapOuterInfoColumn MinimapHud::column() {
  MinimapOuterInfoList& list = canAddPanels() ? iconSets_[mapMode_].outerInfos : emptyPanels_;
  return MinimapOuterInfoColumn(list, mapPosition_, mapScale_);
}

const MinimapOuterInfoList& MinimapHud::currentPanels() const {
  return canAddPanels() ? iconSets_[mapMode_].outerInfos : emptyPanels_;
}

// Appends to out without emptying it first, and passes null entries on. The pointers are borrowed:
// updatePanels deletes finished panels, and setMapMode with reset deletes those of the set it
// enters.
void MinimapHud::collectOuterInfoPanels(ovn::SimpleVector<MinimapOuterInfoPanel*>& out) const {
  for (MinimapOuterInfoPanel* panel : currentPanels()) out.push(panel);
}

// The first panel with the key wins, whatever its type. A result of 0 can mean either no such
// panel or a panel whose message is 0.
std::int32_t MinimapHud::getOuterInfoMessage(std::int32_t key) const {
  for (const MinimapOuterInfoPanel* panel : currentPanels()) {
    if (panel && panel->getKey() == key) return panel->getMessage();
  }
  return 0;
}

void MinimapHud::getRowPosition(std::int32_t row, float out[2]) const {
  out[0] = mapScale_ * MinimapOuterInfoColumn::kLineX;
  // The starting line scales with the map but the row pitch does not: row 2 lies 2 * kRowPitch
  // below the line at any mapScale_.
  out[1] = static_cast<float>(row) * MinimapOuterInfoPanel::kRowPitch + mapScale_ * MinimapOuterInfoColumn::kLineY;
}

// Packs sparse kinds into the range 0 to 35. Kinds 3 and 4 swap places, 500 to 518 become 15 to
// 33, and 1000 and 1001 become 34 and 35. Unknown kinds give 0, so 0 cannot be traced back to one
// kind.
std::int32_t MinimapHud::commonKindIndex(std::int32_t kind) {
  if (kind == 3) return 4;
  if (kind == 4) return 3;
  if ((kind >= 1 && kind <= 2) || (kind >= 5 && kind <= 14)) return kind;
  if (kind >= 500 && kind <= 518) return kind - 500 + 15;
  if (kind == 1000 || kind == 1001) return kind - 1000 + 34;
  return 0;
}

// Marks the first match finished and stops, so a second panel with the same key and kind stays
// open. The panel remains in the list until updatePanels removes it.
void MinimapHud::closeCommonOuterInfo(std::int32_t targetId, std::int32_t kind, bool nonZeroOnly) {
  const std::int32_t index = commonKindIndex(kind);
  for (MinimapOuterInfoPanel* panel : currentPanels()) {
    if (!panel || panel->getKey() != targetId || panel->getKind() != index) continue;
    // With nonZeroOnly, a kind that maps to 0 closes nothing, which keeps an unknown kind from
    // matching a panel whose own kind is 0.
    if (nonZeroOnly && index == 0) continue;
    panel->setFinished(true);
    return;
  }
}

MinimapOuterInfoPanel* MinimapHud::showOuterInfoForArea(std::uint32_t sectorId, std::int32_t variant) {
  if (!canAddPanels()) return nullptr;
  const MinimapSector* sector = findSectorRecord(sectorId);
  // The sector icon goes on to the column even when it was not found, and a sector without a
  // record counts as having no escort.
  return column().showOuterInfoForArea(findSectorIcon(sectorId), static_cast<std::int32_t>(sectorId), variant,
                                       sector && sector->escortOn);
}

MinimapOuterInfoPanel* MinimapHud::showAreaKindOuterInfo(std::int32_t areaKind, std::uint32_t sectorId) {
  if (!canAddPanels()) return nullptr;
  return column().showAreaKindOuterInfo(areaKind, findSectorIcon(sectorId), static_cast<std::int32_t>(sectorId));
}

MinimapOuterInfoPanel* MinimapHud::showOuterInfo(std::int32_t unitId, std::int32_t infoKind, bool arrow) {
  if (!canAddPanels()) return nullptr;
  const auto* hero = dynamic_cast<const IconCharaHero*>(findCharaIconOfState(unitId, IconCharaBase::kStateHero));
  // Needs a hero icon: without one no panel opens. showOrUpdateUnitOuterInfo differs in passing
  // the null hero on to the column.
  return hero ? column().showOuterInfo(hero, unitId, infoKind, arrow) : nullptr;
}

MinimapOuterInfoPanel* MinimapHud::showOrUpdateUnitOuterInfo(std::int32_t unitId, std::int32_t infoKind) {
  if (!canAddPanels()) return nullptr;
  const auto* hero = dynamic_cast<const IconCharaHero*>(findCharaIconOfState(unitId, IconCharaBase::kStateHero));
  return column().showOrUpdateUnitOuterInfo(hero, unitId, infoKind);
}

MinimapOuterInfoPanel* MinimapHud::showPlantOuterInfo(std::int32_t unitId, std::int32_t variant) {
  if (!canAddPanels()) return nullptr;
  return column().showPlantOuterInfo(findCharaIconOfState(unitId, IconCharaBase::kStatePlant), unitId, variant);
}

MinimapOuterInfoPanel* MinimapHud::showCommonOuterInfoChara(std::int32_t infoKind, std::int32_t unitId,
                                                            std::int32_t characterKind) {
  if (!canAddPanels()) return nullptr;
  const IconCharaBase* icon = findCharaIcon(unitId);
  return icon ? column().showCommonOuterInfoChara(icon, infoKind, unitId, characterKind) : nullptr;
}

MinimapOuterInfoPanel* MinimapHud::showCommonOuterInfoGadget(std::int32_t infoKind, std::int32_t handle) {
  if (!canAddPanels()) return nullptr;
  const IconGadgetBase* icon = findGadgetIconByHandle(handle);
  return icon ? column().showCommonOuterInfoGadget(icon, infoKind, handle) : nullptr;
}

// What the key means depends on the panel's type: a unit id, a sector id or a gadget handle. A
// gadget without an icon or entry, like an unlisted type, gives 0.
std::uint32_t MinimapHud::panelSector(const MinimapOuterInfoPanel& panel) const {
  const std::uint32_t type = panel.getType();
  if (type <= MinimapOuterInfoPanel::kTypeShadowPlant) return findUnitSector(panel.getKey());
  if (type == MinimapOuterInfoPanel::kTypeArea) return static_cast<std::uint32_t>(panel.getKey());
  if (type == MinimapOuterInfoPanel::kTypeGadget) {
    const IconGadgetBase* icon = findGadgetIconByHandle(panel.getKey());
    return icon && icon->getEntry() ? static_cast<std::uint32_t>(icon->getEntry()->sectorId) : 0u;
  }
  return 0;
}

void MinimapHud::updatePanels(float dt) {
  if (!canAddPanels()) return;
  MinimapOuterInfoList& panels = iconSets_[mapMode_].outerInfos;
  MinimapOuterInfoColumn col = column();
  bool changed = false;
  for (std::uint32_t i = 0; i < panels.count();) {
    MinimapOuterInfoPanel* panel = panels[i];
    if (!panel) {
      ++i;
      continue;
    }
    panel->update(dt);
    if (panel->isFinished()) {
      // The row has to be read and the rows below moved up before the panel is deleted. i is not
      // advanced after the erase, because the next panel now sits at the same index.
      col.shiftOuterInfosUp(panel->getRow());
      delete panel;
      panels.eraseAt(i);
      changed = true;
      continue;
    }
    // A closing panel gives up its row while it is still in the list. The test on the row keeps a
    // panel that has already left from shifting the others again, so the shift must come before
    // leaveRow().
    if (panel->isClosing() && panel->getRow() >= 0) {
      col.shiftOuterInfosUp(panel->getRow());
      panel->leaveRow();
      changed = true;
    }
    const std::uint32_t type = panel->getType();
    if (type <= MinimapOuterInfoPanel::kTypeShadowPlant) {
      // If the unit's icon is gone, the panel keeps its last position, badge and gauge.
      if (const IconCharaBase* icon = findCharaIcon(panel->getKey())) {
        const bool master = minimapPanelsIsMasterKind(icon->getCharacterKind());
        panel->setVisible(isShownChara(*icon) && !icon->isHidden());
        const float target[2] = {icon->getPosition()[0] * mapScale_, icon->getPosition()[1] * mapScale_};
        panel->setRightPosition(target);
        panel->setBadgeVisible(master || icon->isShrunk());
        // Set for master kinds alone; a shrunk unit shows its badge with the kind the panel
        // already had.
        if (master) panel->setBadgeKind(kMasterBadge);
        panel->setGaugeVisible(master || icon->isShrunk());
        panel->setGaugeRate(icon->getRate());
      }
    } else if (type == MinimapOuterInfoPanel::kTypeArea) {
      const std::uint32_t sectorId = static_cast<std::uint32_t>(panel->getKey());
      float centre[2];
      if (getSectorMapCentre(sectorId, centre)) panel->setRightPosition(centre);
      // The escort rule is the sector message panels'; an area kind stays
      // as its request opened it.
      if (panel->getKind() == 0) {
        const MinimapSector& sector = findSector(sectorId);
        if (sector.escortOn) {
          panel->setVisible(true);
          panel->setBadgeVisible(true);
          panel->setBadgeKind(sector.masterVisited ? kMasterBadge : kEscortBadge);
          panel->setGaugeVisible(true);
          panel->setGaugeRate(sector.owner == 2 ? sector.subRate : sector.rate);
        } else {
          panel->setVisible(false);
          panel->setBadgeVisible(false);
          panel->setGaugeVisible(false);
        }
      }
    } else if (type == MinimapOuterInfoPanel::kTypeGadget) {
      if (const IconGadgetBase* icon = findGadgetIconByHandle(panel->getKey())) {
        panel->setVisible(icon->isVisible() || icon->isForcedVisible());
        const float target[2] = {icon->getPosition()[0] * mapScale_, icon->getPosition()[1] * mapScale_};
        panel->setRightPosition(target);
      }
    }
    ++i;
  }
  // A NaN dt must not stop the relayout for good.
  if (!changed && layoutTimer_ <= kRelayoutSeconds) {
    if (std::isfinite(dt)) layoutTimer_ += dt;
    if (!std::isfinite(layoutTimer_)) layoutTimer_ = 0.0f;
    return;
  }
  col.relayoutOuterInfos();
  layoutTimer_ = 0.0f;
}

// Tries four cases in order: some unit is alertable; otherwise an allied unit is present;
// otherwise the sector is empty with outerInfoOn and escortOn set; otherwise panels are closed.
// The first three return, so at most one case acts per call.
void MinimapHud::updateCharaOuterInfo(const MinimapSector& sector) {
  if (!canAddPanels()) return;
  MinimapOuterInfoColumn col = column();
  const std::int32_t sectorId = static_cast<std::int32_t>(sector.id);
  // Used for the empty sector alone; where units are present, their own rates decide.
  const float s = sector.owner == 2 ? sector.subRate : sector.rate;
  MinimapUnitList units;
  collectUnitsInSector(units, sector.id);
  const auto close = [&](std::int32_t unit, std::initializer_list<std::int32_t> variants) {
    for (std::int32_t v : variants) col.closeCharaOuterInfo(unit, v);
  };
  const auto closeSector = [&](std::initializer_list<std::int32_t> variants) {
    for (std::int32_t v : variants) {
      if (MinimapOuterInfoPanel* panel = col.findSectorOuterInfo(sectorId, v)) panel->setFinished(true);
    }
  };
  const auto open = [&](std::int32_t unit, std::int32_t variant, float rate) {
    // showOuterInfo returns null for a unit without a hero icon, so such a unit gets no panel and
    // no rate.
    if (MinimapOuterInfoPanel* panel = showOuterInfo(unit, variant, false)) panel->setGaugeRate(rate);
  };
  // Absent: open; present but not shown: close both, open; shown: the rate.
  const auto keep = [&](std::int32_t unit, std::int32_t variant, float rate, std::int32_t a, std::int32_t b) {
    MinimapOuterInfoPanel* panel = col.findCharaOuterInfo(unit, variant);
    if (!panel) {
      open(unit, variant, rate);
    } else if (!panel->isEnabled()) {
      close(unit, {a, b});
      open(unit, variant, rate);
    } else {
      panel->setGaugeRate(rate);
    }
  };
  const auto keepSector = [&](std::int32_t variant) {
    MinimapOuterInfoPanel* panel = col.findSectorOuterInfo(sectorId, variant);
    if (panel && panel->isEnabled()) return;
    // The old panel is just marked finished here; updatePanels deletes it later.
    if (panel) panel->setFinished(true);
    showOuterInfoForArea(sector.id, variant);
  };
  const auto alertable = [](const IconCharaBase& icon) {
    return isShownChara(icon) && !icon.isHidden() &&
           (minimapPanelsIsMasterKind(icon.getCharacterKind()) || icon.isShrunk());
  };

  bool anyAlertable = false;
  for (std::uint64_t i = 0; i < units.count; ++i) anyAlertable = anyAlertable || alertable(*units.entries[i]);
  if (units.count > 0 && anyAlertable) {
    for (std::uint64_t i = 0; i < units.count; ++i) {
      const IconCharaBase& icon = *units.entries[i];
      if (!alertable(icon)) continue;
      const std::int32_t unit = icon.getUnitId();
      const float f = icon.getRate();
      const bool master = minimapPanelsIsMasterKind(icon.getCharacterKind());
      // Has to come before the low test, since 0 is below 0.45 and would otherwise open a panel.
      if (std::fabs(f) < 1e-6f) {
        close(unit, {9, 11, 8, 10});
      } else if (f < kRateLow) {
        close(unit, {8, 10});
        close(unit, {sector.outerInfoOn ? 11 : 9});
        // The low band uses 9 with outerInfoOn and 11 without, the middle band 8 and 10. At 0.3
        // with outerInfoOn set, 8, 10 and 11 are closed and 9 is kept; at 0.5 without it, 9, 11
        // and 8 are closed and 10 is kept.
        keep(unit, sector.outerInfoOn ? 9 : 11, f, 11, 9);
      } else if (f < kRateMiddle) {
        close(unit, {9, 11});
        close(unit, {sector.outerInfoOn ? 10 : 8});
        keep(unit, sector.outerInfoOn ? 8 : 10, f, 10, 8);
      } else if (f < 1.0f && sectorWarnings_.isWarned(sector.id) && master) {
        keep(unit, 10, f, 10, 8);
      } else {
        close(unit, {9, 11, 8, 10});
      }
      // The first alertable master ends the loop, so units after it in the list are not handled in
      // this call.
      if (master) break;
    }
    return;
  }
  if (units.count > 0) {
    const IconCharaBase* first = nullptr;
    for (std::uint64_t i = 0; i < units.count && !first; ++i) {
      if (units.entries[i]->isAlly()) first = units.entries[i];
    }
    // One ally speaks for the sector: the other units' panels and the sector's own are closed.
    // With no ally among the units, control falls through to the closing code at the end.
    if (first) {
      for (std::uint64_t i = 0; i < units.count; ++i) {
        if (units.entries[i] != first) close(units.entries[i]->getUnitId(), {9, 8, 11, 10});
      }
      closeSector({1, 0});
      const std::int32_t unit = first->getUnitId();
      close(unit, {11, 10});
      const float f = first->getRate();
      // A rate of 0 counts as low here, unlike in the loop above. Panels also need outerInfoOn:
      // 0.3 gives 9 with it and none without it.
      if (f < kRateLow) {
        close(unit, {8});
        if (sector.outerInfoOn) {
          keep(unit, 9, f, 11, 9);
        } else {
          close(unit, {9});
        }
      } else if (f < kRateMiddle) {
        close(unit, {9});
        if (sector.outerInfoOn) {
          keep(unit, 8, f, 10, 8);
        } else {
          close(unit, {8});
        }
      } else {
        close(unit, {9, 8});
      }
      return;
    }
  }
  if (units.count == 0 && sector.outerInfoOn && sector.escortOn) {
    // The sector's own variants follow the same split: 1 below 0.45 and 0 from there up to 0.75,
    // each closing the other first.
    if (s < kRateLow) {
      closeSector({0});
      keepSector(1);
    } else if (s < kRateMiddle) {
      closeSector({1});
      keepSector(0);
    }
    return;
  }
  closeSector({1, 0});
  for (std::uint64_t i = 0; i < units.count; ++i) {
    const IconCharaBase& icon = *units.entries[i];
    close(icon.getUnitId(), {9, 8});
    // Variants 11 and 10 are closed for master kinds alone, whereas 9 and 8 are closed for each
    // unit.
    if (minimapPanelsIsMasterKind(icon.getCharacterKind())) close(icon.getUnitId(), {11, 10});
  }
}

}  // namespace vask

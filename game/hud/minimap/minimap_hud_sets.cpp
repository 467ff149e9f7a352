// MinimapHud: lookups, collectors and setters over the current icon set,
// the sector records and the rates.

#include <cstring>

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_hud_casts.h"

namespace vask {

namespace {

// Either flag is enough, so a forced icon counts as shown even when its visible flag is off.
bool minimapSetsIsShownChara(const IconCharaBase& icon) { return icon.isVisible() || icon.isForcedVisible(); }

IconCharaBase* asChara(MinimapIcon* icon) {
  return minimapIconAs<IconCharaBase>(icon, MinimapIcon::kCategoryChara);
}

std::uint32_t sectorOf(const IconCharaBase& icon) { return static_cast<std::uint32_t>(icon.getSectorId()); }

template <class Visit>
void minimapSetsForEachChara(const MinimapIconSet& set, Visit visit) {
  for (MinimapIcon* icon : set.objects) {
    if (IconCharaBase* chara = asChara(icon)) visit(*chara);
  }
}

// Appends without clearing, so callers can gather several kinds in one list. The set keeps
// ownership: the pointers go stale once an icon is deleted, as updateObjects() does with finished
// effects. The filter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
void collectShown(const MinimapIconSet& set, ovn::SimpleVector<IconCharaBase*>& out, bool (*wanted)(IconCharaBase&)) {
  minimapSetsForEachChara(set, [&](IconCharaBase& icon) {
    if (minimapSetsIsShownChara(icon) && wanted(icon)) out.push(&icon);
  });
}

}  // namespace

// Returns the first icon of the unit in the current set. A unit may have several icons in
// different states; use findCharaIconOfState() where the state matters.
IconCharaBase* MinimapHud::findCharaIcon(std::int32_t unitId) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconCharaBase* chara = asChara(icon);
    if (chara && chara->getUnitId() == unitId) return chara;
  }
  return nullptr;
}

IconCharaBase* MinimapHud::findCharaIconOfState(std::int32_t unitId, std::int32_t state) const {
  for (MinimapIcon* icon : currentIconSet().objects) {
    IconCharaBase* chara = asChara(icon);
    if (chara && chara->getUnitId() == unitId && chara->getIconState() == state) return chara;
  }
  return nullptr;
}

// 0 means that the unit has no icon, the same value getSectorIdAt() gives for a bad index.
std::uint32_t MinimapHud::findUnitSector(std::int32_t unitId) const {
  const IconCharaBase* icon = findCharaIcon(unitId);
  return icon ? sectorOf(*icon) : 0u;
}

void MinimapHud::collectPlayerIcons(ovn::SimpleVector<IconCharaBase*>& out) const {
  collectShown(currentIconSet(), out, [](IconCharaBase& i) { return i.getIconState() == IconCharaBase::kStatePlayer; });
}

// Heroes must pass isShown() on top of the common visibility test; collectUnitIcons() does not ask
// for that.
void MinimapHud::collectHeroIcons(ovn::SimpleVector<IconCharaBase*>& out) const {
  collectShown(currentIconSet(), out,
               [](IconCharaBase& i) { return i.getIconState() == IconCharaBase::kStateHero && i.isShown(); });
}

void MinimapHud::collectPlantIcons(ovn::SimpleVector<IconCharaBase*>& out) const {
  collectShown(currentIconSet(), out, [](IconCharaBase& i) { return i.getIconState() == IconCharaBase::kStatePlant; });
}

void MinimapHud::collectAggressorIcons(ovn::SimpleVector<IconCharaBase*>& out) const {
  collectShown(currentIconSet(), out,
               [](IconCharaBase& i) { return i.getIconState() == IconCharaBase::kStateAggressor; });
}

void MinimapHud::collectUnitIcons(ovn::SimpleVector<IconCharaBase*>& out) const {
  collectShown(currentIconSet(), out, [](IconCharaBase& i) {
    const std::int32_t s = i.getIconState();
    return s == IconCharaBase::kStateHero || s == IconCharaBase::kStatePlant || s == IconCharaBase::kStateAggressor;
  });
}

// Takes every entry of the set, whatever its category or visibility.
void MinimapHud::collectObjects(ovn::SimpleVector<MinimapIcon*>& out) const {
  for (MinimapIcon* icon : currentIconSet().objects) out.push(icon);
}

// Returns the shown allied heroes and their sectors from a cache that is rebuilt only when its
// keys differ. The reference is to shared state, so a later call may change its contents.
const MinimapHud::UnitRoster& MinimapHud::unitRoster() const {
  const MinimapIconSet& set = currentIconSet();
  UnitRoster& r = roster_;
  // The pointer comparison cannot see a change inside an icon. Whatever alters a state, side,
  // visibility or sector therefore has to advance this counter, or the old roster stays in use.
  const std::uint64_t edits = MinimapIcon::rosterEdits();
  const std::uint32_t count = set.objects.count();
  // The cheap keys come first, and the equal count makes the memcmp length valid for both arrays.
  // The pointers are compared in order, so an icon swapped for another at the same count forces a
  // rebuild. An empty set is matched without touching element 0.
  if (r.valid && r.set == &set && r.edits == edits && r.objects.count() == count &&
      (count == 0 || std::memcmp(&r.objects[0], &set.objects[0], count * sizeof(MinimapIcon*)) == 0)) {
    return r;
  }
  r.set = &set;
  r.edits = edits;
  r.objects.clear();
  r.heroes.clear();
  r.sectors.clear();
  for (MinimapIcon* icon : set.objects) {
    // Every entry is recorded, not just the heroes, because the next call compares this copy with
    // the whole set.
    r.objects.push(icon);
    IconCharaBase* chara = asChara(icon);
    if (!chara || chara->getIconState() != IconCharaBase::kStateHero || !chara->isAlly()) continue;
    if (!minimapSetsIsShownChara(*chara)) continue;
    r.heroes.push(chara);
    // Runs parallel to heroes: entry i of both lists belongs to the same icon, so they must be
    // pushed together.
    r.sectors.push(sectorOf(*chara));
  }
  r.valid = 1;
  return r;
}

// Appends after the entries already in out, so the caller sets the starting count. Once the list
// is full, the remaining heroes are dropped without notice.
void MinimapHud::collectUnitsInSector(MinimapUnitList& out, std::uint32_t sectorId) const {
  // Every sector icon asks each frame: the heroes are sorted out once for
  // as long as nothing they were sorted by changes.
  const UnitRoster& r = unitRoster();
  for (std::uint32_t i = 0; i < r.heroes.count(); ++i) {
    if (out.count >= MinimapUnitList::kCapacity) return;
    if (r.sectors[i] == sectorId) out.entries[out.count++] = r.heroes[i];
  }
}

// Changes only the first icon of the unit and returns it, or null if there is none.
IconCharaBase* MinimapHud::setCharaHidden(std::int32_t unitId, bool hidden) {
  IconCharaBase* icon = findCharaIcon(unitId);
  if (icon) icon->setHidden(hidden);
  return icon;
}

// Reaches all icons of the unit, whatever their state; the two methods below narrow this to one
// state.
void MinimapHud::hideCharaIcons(std::int32_t unitId) {
  minimapSetsForEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getUnitId() == unitId) icon.setVisible(false);
  });
}

void MinimapHud::hideAggressorIcons(std::int32_t unitId) {
  minimapSetsForEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getUnitId() == unitId && icon.getIconState() == IconCharaBase::kStateAggressor) icon.setVisible(false);
  });
}

void MinimapHud::hidePlantIcons(std::int32_t unitId) {
  minimapSetsForEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getUnitId() == unitId && icon.getIconState() == IconCharaBase::kStatePlant) icon.setVisible(false);
  });
}

// Touches only allied heroes that are in the sector at the time of the call; one that arrives
// later is not updated.
void MinimapHud::setHeroSectorState(std::uint32_t sectorId, std::uint8_t state) {
  minimapSetsForEachChara(currentIconSet(), [&](IconCharaBase& icon) {
    if (icon.getIconState() == IconCharaBase::kStateHero && icon.isAlly() && sectorOf(icon) == sectorId) {
      icon.setSectorState(state);
    }
  });
}

std::uint32_t MinimapHud::getSectorIdAt(std::int32_t index) const {
  // The sign is tested first, so the cast cannot turn a negative index into a large one.
  if (index < 0 || static_cast<std::uint32_t>(index) >= sectors_.count()) return 0;
  return sectors_[static_cast<std::uint32_t>(index)].id;
}

MinimapSector* MinimapHud::findSectorRecord(std::uint32_t sectorId) {
  for (MinimapSector& sector : sectors_) {
    if (sector.id == sectorId) return &sector;
  }
  return nullptr;
}

const MinimapSector* MinimapHud::findSectorRecord(std::uint32_t sectorId) const {
  for (const MinimapSector& sector : sectors_) {
    if (sector.id == sectorId) return &sector;
  }
  return nullptr;
}

// Never fails: an unknown id yields the one shared miss record. Writes to it reach no sector, and
// the next miss resets it, so the reference should not be kept. Use findSectorRecord() to tell a
// miss from a real sector.
MinimapSector& MinimapHud::findSector(std::uint32_t sectorId) {
  if (MinimapSector* sector = findSectorRecord(sectorId)) return *sector;
  // Whatever an earlier caller wrote into the miss record is dropped.
  missSector_ = MinimapSector{};
  missSector_.rate = 0.0f;
  return missSector_;
}

// These getters are not const because a miss rewrites missSector_. An unknown sector reports a
// rate of 0.
std::int32_t MinimapHud::getSectorOwner(std::uint32_t sectorId) { return findSector(sectorId).owner; }
float MinimapHud::getSectorRate(std::uint32_t sectorId) { return findSector(sectorId).rate; }
float MinimapHud::getSectorSubRate(std::uint32_t sectorId) { return findSector(sectorId).subRate; }
std::int32_t MinimapHud::getSectorLevel(std::uint32_t sectorId) { return findSector(sectorId).level; }
bool MinimapHud::isSectorJammedFlag(std::uint32_t sectorId) { return findSector(sectorId).jammed; }

void MinimapHud::getSectorAdjacency(std::uint32_t sectorId, ovn::SimpleVector<std::int32_t>& list) {
  // Cleared before the lookup, so an unknown sector gives an empty list rather than the previous
  // one.
  list.clear();
  if (const MinimapSector* sector = findSectorRecord(sectorId)) {
    for (std::int32_t neighbour : sector->neighbours) list.push(neighbour);
  }
}

// Changes the record only; the icon learns of it through one of the refresh methods.
void MinimapHud::setSectorLevel(std::uint32_t sectorId, std::int32_t level) {
  if (MinimapSector* sector = findSectorRecord(sectorId)) sector->level = level;
}

void MinimapHud::setSectorOwner(std::uint32_t sectorId, std::int32_t owner) {
  if (MinimapSector* sector = findSectorRecord(sectorId)) {
    sector->owner = owner;
    // A new owner starts at level 0, and so does setting the same owner again. To give both, call
    // setSectorOwner() before setSectorLevel().
    sector->level = 0;
  }
}

// A unit without an icon counts as full at 1.0, and the two tests below answer false for it.
float MinimapHud::getCharaRate(std::int32_t unitId) const {
  const IconCharaBase* icon = findCharaIcon(unitId);
  return icon ? icon->getRate() : 1.0f;
}

bool MinimapHud::isCharaRateMiddle(std::int32_t unitId) const {
  const IconCharaBase* icon = findCharaIcon(unitId);
  return icon && isRateMiddle(icon->getRate());
}

bool MinimapHud::isCharaRateLow(std::int32_t unitId) const {
  const IconCharaBase* icon = findCharaIcon(unitId);
  return icon && isRateLow(icon->getRate());
}

// The result is ordered x0, x1, z0, z1, not as corner pairs. The x axis is mirrored and z is not:
// with scale 2, a map size of 200 and the map at 300, x = 10 gives 300 - (20 - 100) = 380 while z
// = 10 gives 300 + (20 - 100) = 220.
void MinimapHud::worldRectToScreen(float x0, float z0, float x1, float z1, float out[4]) const {
  const float u = data_.mapScale;
  const float halfW = data_.mapWidth * 0.5f;
  const float halfH = data_.mapHeight * 0.5f;
  out[0] = mapPosition_[0] - (u * x0 - halfW);
  out[1] = mapPosition_[0] - (u * x1 - halfW);
  out[2] = mapPosition_[1] + (u * z0 - halfH);
  out[3] = mapPosition_[1] + (u * z1 - halfH);
}

}  // namespace vask

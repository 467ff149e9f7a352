// The enemy manager's battle units: their creation by minion type, the
// shared holders that own them, the finders and the saved unit records.

#include <new>
#include <vector>

#include "engine/core/memory.h"
#include "game/actor/actor_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_float.h"
#include "game/enemy/unit/enemy_unit_mid_boss.h"
#include "game/enemy/unit/enemy_unit_normal.h"

namespace vask {

namespace {

// Creates battle units by equip kind and keeps each one in two lists: battleUnits_ holds the plain
// pointers that finders and loops read, unitHolders_ the shared references that own them.
// Destroying a holder may drop the last reference, which comes back through this deleter to
// deleteUnitTask and there ends the unit. releasingUnits_ and forgottenUnit_ switch that last step
// off while holders go but their units must not be touched. Unit records are matched by area and
// unit id and outlast the units; a unit refers to its record by index, so dropping records means
// renumbering the units.
void deleteUnitBlock(void* unit) { EnemyManager::deleteUnitTask(static_cast<EnemyUnitBase*>(unit)); }

// Holders come from heap 0 under their own tag; null when it is exhausted.
EnemyManager::EnemyUnitSp* newHolder() {
  void* block = ovn::memory::allocate(sizeof(EnemyManager::EnemyUnitSp), "EnemyUnitSp", 0);
  return block ? new (block) EnemyManager::EnemyUnitSp : nullptr;
}

// Releases the holder's reference (running the deleter when it was the
// last owner) and frees it.
void deleteHolder(EnemyManager::EnemyUnitSp* holder) {
  // The holder was built by placement new in a block from ovn::memory, so destructor and release
  // are two separate steps.
  holder->~SharedRef();
  ovn::memory::release(holder);
}

// The first holder of the list whose block is block; -1 when none.
std::int32_t findHolder(const ovn::SimpleVector<EnemyManager::EnemyUnitSp*>& holders, const ovn::SharedBlock* block) {
  // Without this test a null block would match a holder that has no block either.
  if (!block) return -1;
  for (std::uint32_t i = 0; i < holders.count(); ++i) {
    if (holders[i]->block() == block) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

// Kind 7 floats, 8 and 10 to 12 are mid bosses, and the rest, 9 included, are normal units; a kind
// outside 1 to 12 gives null.
EnemyUnitBase* EnemyManager::createBattleUnit(std::int32_t area, std::int32_t equipKind, std::int32_t level) {
  if (equipKind < 1 || equipKind > 12) return nullptr;
  EnemyUnitBase* unit = nullptr;
  switch (equipKind) {
    case 7:
      unit = new ("EnemyUnit_Float") EnemyUnit_Float(level, this);
      break;
    case 8:
    case 10:
    case 11:
    case 12:
      unit = new ("EnemyUnit_Mid_Boss") EnemyUnit_Mid_Boss(level, this);
      break;
    default:
      unit = new ("EnemyUnit_Normal") EnemyUnit_Normal(level, this);
      break;
  }
  EnemyUnitSp* holder = newHolder();
  if (!holder) {
    // A unit nothing owns could never be removed: it goes at once.
    unit->kill();
    return nullptr;
  }
  unit->setAreaId(area);
  battleUnits_.push_back(unit);
  ovn::makeSharedBlock(*holder, unit, &deleteUnitBlock);
  // The unit's own handle now names the holder's block, which is how removeBattleUnit and
  // forgetBattleUnit get from a plain unit pointer to its holder.
  holder->weakHandle(unit->getSelfHandle());
  unitHolders_.push(holder);
  return unit;
}

void EnemyManager::deleteUnitTask(EnemyUnitBase* unit) {
  EnemyManager* manager = getInstance();
  if (!unit || !manager || manager->releasingUnits_ || manager->forgottenUnit_ == unit) return;
  // The unit may be running its own step: the tree deletes it later, and
  // its members are no longer its own meanwhile.
  unit->releaseMembers();
  unit->kill();
}

// Unlists the unit and gives up the manager's reference. If another owner still has one, the unit
// lives on unlisted and the deleter waits for that owner.
void EnemyManager::removeBattleUnit(EnemyUnitBase* unit) {
  if (!unit) return;
  for (auto it = battleUnits_.begin(); it != battleUnits_.end(); ++it) {
    if (*it == unit) {
      battleUnits_.erase(it);
      break;
    }
  }
  const std::int32_t index = findHolder(unitHolders_, unit->getSelfHandle().block());
  if (index < 0) return;
  EnemyUnitSp* holder = unitHolders_[static_cast<std::uint32_t>(index)];
  // Off the list before it is destroyed: the deleter can run inside deleteHolder, and no search
  // may then meet a freed holder.
  unitHolders_.eraseAt(static_cast<std::uint32_t>(index));
  deleteHolder(holder);
}

// Touches only units whose engaged bit equals engaged. With respawnLimit 0, a unit with 0 respawns
// left is removed, while one with 1 or a negative count loses its members but stays.
void EnemyManager::refreshUnits(std::int32_t respawnLimit, bool engaged) {
  for (std::int32_t i = getBattleUnitCount() - 1; i >= 0; --i) {
    // The list can shrink by more than one in a pass: if 5 units become 2 while i is 4, then 3 and
    // 2 are skipped and the loop goes on at 1.
    if (i >= getBattleUnitCount()) continue;
    EnemyUnitBase* unit = battleUnits_[static_cast<std::size_t>(i)];
    if (!unit || ((unit->getStatusBits() & EnemyUnitBase::kStatusEngaged) != 0) != engaged) continue;
    dropUnitRequests(unit->getAreaId(), unit->getUnitId());
    unit->despawnMembers();
    const std::int32_t left = unit->getRespawnsLeft();
    if (left >= 0 && left <= respawnLimit) removeBattleUnit(unit);
  }
}

void EnemyManager::releaseAllBattleUnits() {
  // While this is set deleteUnitTask returns at once, so dropping the holders neither releases
  // members nor kills units.
  releasingUnits_ = 1;
  for (std::uint32_t i = 0; i < unitHolders_.count(); ++i) deleteHolder(unitHolders_[i]);
  unitHolders_.clear();
  releasingUnits_ = 0;
  battleUnits_.clear();
  battleUnits_.shrink_to_fit();
}

// Like removeBattleUnit, but the unit itself is left alone; unit must not be null.
void EnemyManager::forgetBattleUnit(EnemyUnitBase* unit) {
  std::erase(battleUnits_, unit);
  const std::int32_t index = findHolder(unitHolders_, unit->getSelfHandle().block());
  if (index < 0) return;
  EnemyUnitSp* holder = unitHolders_[static_cast<std::uint32_t>(index)];
  unitHolders_.eraseAt(static_cast<std::uint32_t>(index));
  // Set only around deleteHolder, so the deleter passes over this one unit and still handles
  // others.
  forgottenUnit_ = unit;
  deleteHolder(holder);
  forgottenUnit_ = nullptr;
}

EnemyUnitBase* EnemyManager::findBattleUnit(std::int32_t area, std::int32_t unitId) const {
  for (EnemyUnitBase* unit : battleUnits_) {
    if (unit && unit->getAreaId() == area && unit->getUnitId() == unitId) return unit;
  }
  return nullptr;
}

EnemyUnitBase* EnemyManager::findBattleUnitByName(std::uint32_t nameId) const {
  for (EnemyUnitBase* unit : battleUnits_) {
    if (unit && unit->getNameId() == nameId) return unit;
  }
  return nullptr;
}

// An empty list counts as ready.
bool EnemyManager::areBattleUnitsReady() const {
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (!unit->isActive()) return false;
  }
  return true;
}

// camp is the asker's own side: a unit matches when its camp differs. Defeated members still count
// towards getMemberCount here.
bool EnemyManager::hasEnemyCampUnit(std::int32_t area, std::int32_t camp) const {
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() == area && unit->getCamp() != camp && unit->getMemberCount() > 0 && !unit->isSuspended()) {
      return true;
    }
  }
  return false;
}

std::int32_t EnemyManager::countLiveMembers(const EnemyUnitBase& unit) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    const ActorBase* member = unit.getMember(i);
    if (member && !(member->getActorFlags() & ActorBase::kActorDefeated)) ++count;
  }
  return count;
}

std::int32_t EnemyManager::countQueuedMembers(std::int32_t area, std::int32_t unit) const {
  std::int32_t count = 0;
  for (const SpawnRequest& request : spawnRequests_) {
    if (request.area == area && request.unit == unit && request.count > 0) count += request.count;
  }
  return count;
}

// removeAreaUnits moves records down, so a pointer kept across it may show another unit's record.
const EnemyManager::UnitRecord* EnemyManager::getUnitRecord(std::int32_t index) const {
  return index >= 0 && index < getUnitRecordCount() ? &unitRecords_[static_cast<std::uint32_t>(index)] : nullptr;
}

// A known area and id restores the saved state into the unit and leaves stageEnemyCount_ alone, so
// a unit created again is not counted twice.
void EnemyManager::registerUnitRecord(EnemyUnitBase* unit) {
  if (!unit) return;
  const std::int32_t area = unit->getAreaId();
  const std::int32_t id = unit->getUnitId();
  for (std::uint32_t i = 0; i < unitRecords_.count(); ++i) {
    const UnitRecord& record = unitRecords_[i];
    if (record.area != area || record.unit != id) continue;
    unit->setRespawnsLeft(record.respawns);
    unit->setOptionBits(record.optionBits);
    // Bit 5 is never taken from the record; it is set again below only when bits 6 and 4 are set
    // and members were left.
    unit->clearOptionBit(5);
    if (unit->hasOptionBit(6)) {
      unit->setMemberCountWanted(record.liveMembers);
      bool arm = true;
      if (unit->hasOptionBit(4)) {
        if (record.liveMembers <= 0) {
          arm = false;
        } else {
          unit->setOptionBit(5);
        }
      } else if (unit->hasOptionBit(0)) {
        unit->clearOptionBit(0);
      } else {
        arm = false;
      }
      if (arm) unit->addStatusBits(EnemyUnitBase::kStatusArmed);
    }
    unit->setUnitRecordIndex(static_cast<std::int32_t>(i));
    return;
  }
  UnitRecord record;
  record.area = area;
  record.unit = id;
  // Members still queued count as living: 2 present and 3 waiting are saved as 5.
  record.liveMembers = countLiveMembers(*unit) + countQueuedMembers(area, id);
  record.respawns = unit->getRespawnsLeft();
  record.optionBits = unit->getOptionBits();
  unitRecords_.push(record);
  // Summed in 64 bits and capped, so the total stops at INT32_MAX instead of overflowing; a
  // negative wanted count adds 0.
  const std::int64_t enemies = std::int64_t{stageEnemyCount_} + std::max(0, unit->getMemberCountWanted());
  stageEnemyCount_ = static_cast<std::int32_t>(std::min<std::int64_t>(enemies, INT32_MAX));
  unit->setUnitRecordIndex(static_cast<std::int32_t>(unitRecords_.count()) - 1);
}

void EnemyManager::saveUnitRecords(std::int32_t area, bool all) {
  for (const EnemyUnitBase* unit : battleUnits_) {
    if (!all && unit->getAreaId() != area) continue;
    const std::int32_t index = unit->getUnitRecordIndex();
    // Units without a valid record index are skipped; no record is created here.
    if (index < 0 || index >= getUnitRecordCount()) continue;
    UnitRecord& record = unitRecords_[static_cast<std::uint32_t>(index)];
    record.area = unit->getAreaId();
    record.unit = unit->getUnitId();
    record.liveMembers = countLiveMembers(*unit) + countQueuedMembers(record.area, record.unit);
    record.respawns = unit->getRespawnsLeft();
    record.optionBits = unit->getOptionBits();
  }
}

void EnemyManager::removeAreaUnits(std::int32_t area, bool keepRecords) {
  // Must come first: the counts saved need the members and spawn requests that the steps below
  // remove.
  if (keepRecords) saveUnitRecords(area, false);
  for (std::size_t i = battleUnits_.size(); i-- > 0;) {
    if (i >= battleUnits_.size()) continue;  // a release took more than one
    EnemyUnitBase* unit = battleUnits_[i];
    if (unit && unit->getAreaId() == area) removeBattleUnit(unit);
  }
  dropAreaRequests(area);
  if (keepRecords) return;
  // The records after a dropped one move down: the units still listed keep
  // pointing at their own.
  std::vector<std::int32_t> moved(unitRecords_.count(), -1);
  // With record areas 2, 1, 2, 3 and area 2 dropped, moved becomes -1, 0, -1, 1 and kept ends at
  // 2. kept never passes i, so no unread record is overwritten.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < unitRecords_.count(); ++i) {
    if (unitRecords_[i].area == area) continue;
    moved[i] = static_cast<std::int32_t>(kept);
    unitRecords_[kept++] = unitRecords_[i];
  }
  while (unitRecords_.count() > kept) unitRecords_.eraseAt(unitRecords_.count() - 1);
  for (EnemyUnitBase* unit : battleUnits_) {
    const std::int32_t index = unit ? unit->getUnitRecordIndex() : -1;
    // A unit whose record was dropped gets -1, which saveUnitRecords skips.
    if (index >= 0 && static_cast<std::size_t>(index) < moved.size()) unit->setUnitRecordIndex(moved[static_cast<std::size_t>(index)]);
  }
}

}  // namespace vask

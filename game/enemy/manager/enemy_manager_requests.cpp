// The enemy manager's queue of spawn requests (gating, dropping and
// counting them), the refills the stage rules ask for, and the engage
// timers of the sub areas the player stands in.

#include <algorithm>

#include "game/actor/actor_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

// The enemy controllers' guard and hold modes, which the engage timers
// order the members into.
constexpr std::int32_t kMemberModeGuard = 1;
// Guard is ordered when startEngageTimers runs, hold when stopEngageTimers ends the engagement.
constexpr std::int32_t kMemberModeHold = 3;

// A negative mask stands for no filter and matches each request, even one whose own mask is 0.
// Otherwise one shared bit is enough: mask 6 meets a request mask of 2 but not one of 8, and mask
// 0 meets none.
bool meetsMask(std::uint32_t requestMask, std::int32_t mask) {
  return mask < 0 || (requestMask & static_cast<std::uint32_t>(mask)) != 0;
}

// Either bit takes the unit out of refillBattleUnitsByRule.
bool isSectorUnit(const EnemyUnitBase& unit) { return unit.hasOptionBit(15) || unit.hasOptionBit(17); }

// A hero actor's set-up is done (flags2).
constexpr std::uint32_t kManagerRequestsHeroSetUp = 0x20;

// The main area's reference value; -1 (none) until the territory rules
// keep one.
std::int32_t mainAreaReference(const TerritoryManager::MainAreaInfo&) { return -1; }

}  // namespace

// A unit with option bit 7 takes the battle's own team, any other unit the opposite one: team 0
// gives 1, and a nonzero team gives 0. Without a battle state the answer is 1, whatever the option
// bits say.
std::int32_t EnemyManager::unitSideValue(const EnemyUnitBase& unit) {
  const BattleState* scene = BattleState::getInstance();
  if (!scene) return 1;
  const std::int32_t side = scene->getTeam();
  return unit.hasOptionBit(7) ? side : (side == 0 ? 1 : 0);
}

// Changes only the allowed gate and leaves armed as it was. isAreaSettled waits for a request only
// while both gates are open, so a request allowed here but not armed does not hold the area back.
void EnemyManager::allowSpawnRequests(std::int32_t area, std::int32_t mask, bool allowed) {
  for (SpawnRequest& request : spawnRequests_) {
    if (request.area == area && meetsMask(request.subAreaMask, mask)) request.allowed = allowed ? 1 : 0;
  }
}

// Opens or closes both gates together for the requests of this one unit, matched by area and unit
// id, since the check compares the two together.
void EnemyManager::armUnitRequests(const EnemyUnitBase& unit, bool value) {
  for (SpawnRequest& request : spawnRequests_) {
    if (request.area != unit.getAreaId() || request.unit != unit.getUnitId()) continue;
    request.armed = value ? 1 : 0;
    request.allowed = value ? 1 : 0;
  }
}

// Removes the requests whatever their gates or remaining count; members already placed are not
// touched.
void EnemyManager::dropAreaRequests(std::int32_t area) {
  std::erase_if(spawnRequests_, [area](const SpawnRequest& request) { return request.area == area; });
}

void EnemyManager::dropUnitRequests(std::int32_t area, std::int32_t unit) {
  std::erase_if(spawnRequests_,
                [area, unit](const SpawnRequest& request) { return request.area == area && request.unit == unit; });
}

// Sums the members still to place for one unit, or for the whole area when unit is negative.
// Closed gates are not looked at, so a request that is still held back counts too; the refills
// subtract this sum and so do not queue the same members twice.
std::int32_t EnemyManager::countPendingMembers(std::int32_t area, std::int32_t unit) const {
  std::int32_t count = 0;
  for (const SpawnRequest& request : spawnRequests_) {
    if (request.area == area && (unit < 0 || request.unit == unit)) count += request.count;
  }
  return count;
}

void EnemyManager::flushSpawnRequests(bool placing) {
  if (!spawnRequests_.empty()) processSpawnRequests(placing);
}

// Not a pure query: once nothing is outstanding it marks the area's units active, the status
// startEngageTimers later looks for. Without a territory manager it answers true at once and marks
// nothing.
bool EnemyManager::isAreaSettled(std::int32_t area) {
  const TerritoryManager* territory = TerritoryManager::instance();
  if (!territory) return true;
  if (territory->preparePhase() != TerritoryManager::kPhaseReady) return false;
  // The heroes of the whole stage are checked, not just those of this area, so one hero still
  // being set up delays each area.
  for (const ActorBase* hero : heroActors_) {
    if (!(hero->getFlags2() & kManagerRequestsHeroSetUp)) return false;
  }
  // Only requests that could place members now hold the area back. One that is unarmed, not
  // allowed, or has a count of zero or less is passed over, as it might otherwise keep the area
  // unsettled indefinitely.
  for (const SpawnRequest& request : spawnRequests_) {
    if (request.area == area && request.count > 0 && request.armed && request.allowed) return false;
  }
  for (EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() == area) unit->addStatusBits(EnemyUnitBase::kStatusActive);
  }
  return true;
}

// Brings the units that have a sector to that sector's memberTarget. A unit is topped up only when
// it reports no members; one that still has some after the events below waits for a later call.
void EnemyManager::refillBattleUnits(std::int32_t area) {
  // Queuing appends to the requests only; the units are visited by index
  // as a respawn event may act on the manager.
  for (std::size_t i = 0; i < battleUnits_.size(); ++i) {
    EnemyUnitBase* unit = battleUnits_[i];
    if (unit->getAreaId() != area || !unit->getSector()) continue;
    const std::int32_t target = unit->getSector()->memberTarget;
    // Three cases: a wiped-out unit that still counts members gets a respawn event first; a unit
    // with a nonzero target and members left is skipped; a target of zero defeats the members that
    // remain. The member count is read again after each event because the event may change it.
    if (target > 0 && unit->getMemberCount() > 0 && unit->getUnitMode() == EnemyUnitBase::MODE_WIPED_OUT) {
      unit->fireEvent(EnemyUnitBase::EVENT_RESPAWN);
      if (unit->getMemberCount() > 0) continue;
    } else if (target != 0) {
      if (unit->getMemberCount() > 0) continue;
    } else if (unit->getMemberCount() > 0) {
      unit->defeatMembers(true, false);
      unit->fireEvent(EnemyUnitBase::EVENT_WIPED_OUT);
      if (unit->getMemberCount() > 0) continue;
    }
    // With no members wanted, the unit's queued requests go too, or they could still place members
    // later. Option bit 4 keeps them.
    if (target < 1) {
      if (!unit->hasOptionBit(4)) dropUnitRequests(area, unit->getUnitId());
      continue;
    }
    // With a target of 8, 3 members pending and 1 found by countEnemiesOfUnit, 4 are queued. Zero
    // or less means that the target is already covered.
    const std::int32_t missing =
        target - countPendingMembers(area, unit->getUnitId()) - countEnemiesOfUnit(area, unit->getUnitId());
    if (missing < 1) continue;
    // The request names no spawn point index (-1): the unit chooses the point.
    queueSpawnRequest(area, unit->getSubAreaMask(), unit->getUnitId(), unit->getUnitKind(), missing,
                      unit->getLevel(), -1, unitSideValue(*unit), true);
    // The armed status is cleared before the respawn event, so the event sees the unit without it.
    if (unit->hasOptionBit(23)) unit->clearStatusBits(EnemyUnitBase::kStatusArmed);
    unit->fireEvent(EnemyUnitBase::EVENT_RESPAWN);
    unit->addStatusBits(EnemyUnitBase::kStatusActive);
  }
  // Done after the loop so that the requests queued above are included. Area -1, the out-of-play
  // value, is left alone.
  if (area != -1) armSpawnRequests(area, -1, true);
}

// Refills units towards their own wanted member count, with the owner of the main area deciding
// who may be refilled. Unlike refillBattleUnits it does not mark the units active and makes no
// closing call to arm the area's requests.
void EnemyManager::refillBattleUnitsByRule(std::int32_t area) {
  const TerritoryManager* territory = TerritoryManager::instance();
  const TerritoryManager::MainAreaInfo* main =
      territory ? territory->findMainArea(static_cast<std::uint32_t>(area)) : nullptr;
  for (std::size_t i = 0; i < battleUnits_.size(); ++i) {
    EnemyUnitBase* unit = battleUnits_[i];
    if (unit->getAreaId() != area || isSectorUnit(*unit) ||
        (unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn)) {
      continue;
    }
    // An area that is no main area, or a missing territory manager, skips the ownership test, and
    // the units are refilled by count alone.
    if (main) {
      const std::int32_t owner = main->getOwner();
      const bool referenced = mainAreaReference(*main) != -1;
      bool refill;
      // The option bits are tested in order of precedence: bit 16 decides before bit 20, and bit 7
      // matters only when neither is set. For a plain unit, owner 1 stops the refill unless bit 7
      // is set.
      if (unit->hasOptionBit(16)) {
        refill = referenced && owner == 1;
      } else if (unit->hasOptionBit(20)) {
        refill = referenced || owner != 1;
      } else {
        refill = owner != 1 || unit->hasOptionBit(7);
      }
      // Online every unit is refilled; offline one that may not be loses
      // its members.
      if (!refill && !NetTask::isOnlineActive()) {
        unit->despawnMembers();
        continue;
      }
    }
    const std::int32_t missing = unit->getMemberCountWanted() - unit->getMemberCount() -
                                 countPendingMembers(area, unit->getUnitId()) -
                                 countEnemiesOfUnit(area, unit->getUnitId());
    if (missing < 1) continue;
    queueSpawnRequest(area, unit->getSubAreaMask(), unit->getUnitId(), unit->getUnitKind(), missing,
                      unit->getLevel(), -1, unitSideValue(*unit), true);
    if (unit->hasOptionBit(23)) unit->clearStatusBits(EnemyUnitBase::kStatusArmed);
    unit->fireEvent(EnemyUnitBase::EVENT_RESPAWN);
  }
}

// Starts a timer for each masked sub area and has its units decide anew. A sub area already timed
// is left alone unless restart is set; then the orders and the reset are repeated, but no second
// timer is added.
void EnemyManager::startEngageTimers(std::int32_t area, std::uint32_t mask, ActorBase* target, bool restart) {
  // The sub areas of the area's list whose bits are in mask, in list order.
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const EnemySubAreaList* list = areas ? areas->subAreaList(area) : nullptr;
  if (!list) return;
  for (const EnemySubAreaList::Entry& entry : list->entries()) {
    // Checked before the shift, as shifting a 32-bit value by 32 or more is undefined.
    if (entry.index >= 32) continue;
    const auto index = static_cast<std::int32_t>(entry.index);
    const std::uint32_t bit = 1u << index;
    if (!(mask & bit)) continue;
    const bool running = hasEngageTimer(area, bit);
    if (running && !restart) continue;
    if (!running) addEngageTimer(area, index);
    // An engaging unit's members guard (mode 1); the units take no notice
    // of their own.
    for (EnemyUnitBase* unit : battleUnits_) {
      if (unit->getAreaId() != area || !(unit->getSubAreaMask() & mask)) continue;
      if (!(unit->getStatusBits() & EnemyUnitBase::kStatusNoEngage)) unit->orderMembers(kMemberModeGuard, false, 1.0f);
    }
    resetBattleUnit(area, bit);
  }
  for (EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() != area || !(unit->getStatusBits() & EnemyUnitBase::kStatusActive)) continue;
    // The members of a sector unit keep their hit points: the enemies apply
    // no unit HP scale.
    ovn::WeakHandle current;
    // Only a unit already aiming at target is given it again; units with another target, or none,
    // keep what they have. A null target makes this loop change nothing.
    if (target && unit->getTarget(current) && current.get<ActorBase>() == target) {
      unit->setTarget(target->getSelfHandle());
    }
  }
}

void EnemyManager::stopEngageTimers(std::int32_t area, std::uint32_t mask) {
  // The range test comes before the shift, which is undefined outside 0 to 31. Timers beyond that
  // range stay in the list until they run out.
  std::erase_if(engageTimers_, [area, mask](const EngageTimer& timer) {
    return timer.area == area && timer.subAreaIndex >= 0 && timer.subAreaIndex <= 31 &&
           (mask & (1u << timer.subAreaIndex)) != 0;
  });
  for (EnemyUnitBase* unit : battleUnits_) {
    if (unit->getAreaId() != area || !(unit->getSubAreaMask() & mask)) continue;
    unit->clearStatusBits(EnemyUnitBase::kStatusEngaged);
    // fireEvent stands last because it acts on the unit: it must run only for a unit that is not
    // waiting to spawn and has behaviour type 0. Members are told to hold only if the unit accepts
    // the event.
    if (unit->getUnitMode() != EnemyUnitBase::MODE_SPAWN_WAIT && unit->getBehaviourType() == 0 &&
        unit->fireEvent(EnemyUnitBase::EVENT_HOLD)) {
      unit->orderMembers(kMemberModeHold, false, 1.0f);
    }
  }
}

}  // namespace vask

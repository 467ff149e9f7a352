// The enemy manager's small services to the rest of the game: target
// points, the nearest-enemy report, the event scripts' unit motion
// commands, the camera marks and the actor manager's area queries.
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {

namespace {

constexpr std::uint32_t kManagerHelpersWaitState = 2;

bool managerHelpersIsDying(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }

// The target's position, or the active decoy's in (area, mask) for a
// target with the player flag unless forced.
ovn::math::Vector4 decoyOr(const ActorBase& target, std::int32_t area, std::uint32_t mask, bool force) {
  const ActorManager* actors = ActorManager::getInstance();
  ovn::math::Vector4 decoy;
  // The decoy lookup runs last, so it is skipped for forced calls, for targets without the player
  // flag and when there is no actor manager. The decoy vector is read only after getDecoyPosition
  // answered true; otherwise the target's own position is returned.
  if (!force && target.hasActorFlag(ActorBase::kActorPlayer) && actors &&
      actors->getDecoyPosition(decoy, true, area, mask)) {
    return decoy;
  }
  return target.getPosition();
}

// 0 (no unit matches, unnamed ones included) for no name.
std::uint32_t unitNameId(const char* unitName) { return unitName && unitName[0] ? ovn::crc32String(unitName) : 0; }

// A unit of the area whose leader takes produced actors.
bool isPlantLeaderUnit(const EnemyUnitBase& unit, std::int32_t areaId) {
  // All three tests must hold: the area, the plant leader kind, and the always-culled option being
  // off. Both plant leader queries at the end of the file go through here, so a change to the rule
  // reaches both.
  return unit.getAreaId() == areaId && unit.getUnitKind() == EnemyManager::kPlantLeaderKind &&
         !(unit.getOptionBits() & EnemyUnitBase::kOptionAlwaysCulled);
}

}  // namespace

// ---- Targets ----

ovn::math::Vector4 EnemyManager::getTargetPosition(const Actor_EnemyBase& enemy, const ActorBase& target, bool force) {
  // The enemy's cached point is used when it belongs to this very target, without asking for a
  // decoy again. A forced call passes by the cache as well as the decoy and gets the target's real
  // position.
  if (!force && enemy.getCachedTargetActor() == &target) return enemy.getCachedTargetPoint();
  return decoyOr(target, enemy.getAreaId(), enemy.getAreaMask(), force);
}

// Uses up the handle: it is released on every path, so the caller cannot resolve the target
// through it afterwards. With a dead target the answer is the enemy's own position, which amounts
// to a target at distance zero.
ovn::math::Vector4 EnemyManager::getTargetPosition(const Actor_EnemyBase& enemy, ovn::WeakHandle& target, bool force) {
  const ActorBase* actor = target.isAlive() ? target.get<ActorBase>() : nullptr;
  const ovn::math::Vector4 point = actor ? getTargetPosition(enemy, *actor, force) : enemy.getPosition();
  target.release();
  return point;
}

// A unit has no cached target, so the decoy is looked up on each call, with the unit's area and
// sub-area mask in place of an enemy's.
ovn::math::Vector4 EnemyManager::getUnitTargetPosition(const EnemyUnitBase& unit, const ActorBase& target,
                                                       bool force) {
  return decoyOr(target, unit.getAreaId(), unit.getSubAreaMask(), force);
}

float EnemyManager::reportNearestEnemy(float distanceSq, std::int32_t unitId, std::int32_t enemyId) {
  const float previous = nearestEnemy_.distanceSq;
  // Distances are squared and compared strictly, so on a tie the earlier report stays. The return
  // value is the distance held before this call: with 25 stored, a report of 16 is stored and 25
  // is returned, while a report of 30 changes nothing and also returns 25.
  if (distanceSq < previous) nearestEnemy_ = NearestEnemyReport{distanceSq, unitId, enemyId};
  return previous;
}

// ---- Unit motion commands ----

namespace {

// Visits the members of every unit named id, in unit and member order,
// until visit answers true; whether it did.
template <class Visit>
bool visitNamedMembers(const std::vector<EnemyUnitBase*>& units, std::uint32_t id, Visit visit) {
  // Id 0 stands for an empty name, and unnamed units may carry it too. Without this return a
  // command with no name would reach all of them.
  if (id == 0) return false;
  for (const auto& unit : units) {
    if (unit->getNameId() != id) continue;
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      ActorBase* member = unit->getMember(i);
      // A visitor that answers true ends the walk over all units, not just the current one.
      // Visitors that must reach every member therefore answer false.
      if (member && visit(*member)) return true;
    }
  }
  return false;
}

}  // namespace

void EnemyManager::playUnitMotionCommand(const char* unitName, const char* command) {
  const std::uint32_t id = unitNameId(unitName);
  if (!command) return;
  // The wait state first, so that the command starts from a standing
  // member; the untouchable flag keeps hits off meanwhile.
  visitNamedMembers(battleUnits_, id, [](ActorBase& member) {
    // Defeated members are passed over, so the forced wait state does not pull them out of their
    // defeat.
    if (managerHelpersIsDying(member)) return false;
    member.addActorFlags(Actor_EnemyBase::kUntouchable);
    member.changeState(kManagerHelpersWaitState, true, 0);
    member.removeActorFlags(Actor_EnemyBase::kUntouchable);
    return false;
  });
  // A second walk, so that every member of the named units has been put into the wait state before
  // the first one starts the command.
  visitNamedMembers(battleUnits_, id, [command](ActorBase& member) {
    if (MotionCommandRuntime* runtime = member.getMotionCommand()) runtime->playByName(command, 1, true, false);
    return false;
  });
}

// The motion is ended by forcing the wait state; the command runtime itself is not called. An
// empty or unknown name does nothing.
void EnemyManager::stopUnitMotionCommand(const char* unitName) {
  visitNamedMembers(battleUnits_, unitNameId(unitName), [](ActorBase& member) {
    member.changeState(kManagerHelpersWaitState, true, 0);
    return false;
  });
}

bool EnemyManager::hasUnitMotionCommand(const char* unitName, const char* command) const {
  if (!command) return false;
  bool holds = false;
  visitNamedMembers(battleUnits_, unitNameId(unitName), [command, &holds](ActorBase& member) {
    const MotionCommandRuntime* runtime = member.getMotionCommand();
    // The first member that has a runtime decides for the whole name, and the walk stops there
    // whether or not its row holds the list. If no member has a runtime the answer stays false.
    if (runtime) holds = runtime->rowHasList(ovn::crc32String(command), 0);
    return runtime != nullptr;
  });
  return holds;
}

bool EnemyManager::isUnitMotionCommandPlaying(const char* unitName, const char* command) const {
  if (!command) return false;
  // Here one playing member is enough: members without a runtime, or playing something else, are
  // passed over and the walk goes on.
  return visitNamedMembers(battleUnits_, unitNameId(unitName), [command](ActorBase& member) {
    const MotionCommandRuntime* runtime = member.getMotionCommand();
    return runtime && runtime->isPlayingList(command);
  });
}

// ---- Camera marks ----

void EnemyManager::markActorsInPlayerArea() {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  // Without a player there is no area to compare with, so no marks are set and earlier ones stay.
  if (!player) return;
  const std::int32_t area = player->getAreaId();
  for (Actor_EnemyBase* enemy : enemies_) {
    if (enemy && enemy->getAreaId() == area) enemy->addFlags2(kCameraMark);
  }
  for (ActorBase* hero : heroActors_) {
    if (hero && hero->getAreaId() == area) hero->addFlags2(kCameraMark);
  }
}

void EnemyManager::clearActorMarks() {
  for (Actor_EnemyBase* enemy : enemies_) {
    if (enemy && (enemy->getFlags2() & kCameraMark)) enemy->removeFlags2(kCameraMark | kCameraMarkExtra);
  }
  for (ActorBase* hero : heroActors_) {
    // Unmarked heroes are skipped before setPresent, so a hero that was put away with
    // setPresent(false) is not shown by clearing the marks.
    if (!hero || !(hero->getFlags2() & kCameraMark)) continue;
    hero->removeFlags2(kCameraMark | kCameraMarkExtra);
    hero->setPresent(true);
  }
}

// ---- Area queries ----

bool EnemyManager::hasLivePlantLeader(std::int32_t areaId) const {
  for (const auto& unit : battleUnits_) {
    if (!isPlantLeaderUnit(*unit, areaId)) continue;
    // Member 0 is taken as the leader. An empty slot or a defeated leader does not end the search,
    // as another unit of the area may still qualify.
    const ActorBase* leader = unit->getMember(0);
    if (leader && !managerHelpersIsDying(*leader)) return true;
  }
  return false;
}

bool EnemyManager::isPlayerInArea(std::int32_t areaId) {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  return player && player->getAreaId() == areaId;
}

// The actor goes to the first matching unit whose member 0 is an enemy actor, and to that one
// alone. The handle is released at the end in every case, also when no leader was found or the
// actor was already dead.
void EnemyManager::giveToPlantLeader(ovn::WeakHandle& actor, std::int32_t areaId) {
  const ActorBase* given = actor.isAlive() ? actor.get<ActorBase>() : nullptr;
  for (const auto& unit : battleUnits_) {
    if (!isPlantLeaderUnit(*unit, areaId)) continue;
    auto* leader = dynamic_cast<Actor_EnemyBase*>(unit->getMember(0));
    if (!leader) continue;
    if (given) leader->addChild(given);
    break;
  }
  actor.release();
}

}  // namespace vask

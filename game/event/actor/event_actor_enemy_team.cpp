/*
 * Spawns a group of identical mobs for an event and passes each command on to them. setup creates
 * them on its first call and reports true on a later one, once no living member is still setting
 * up. The members are held by weak handles, so a mob may disappear at any time; the loops fetch
 * each one through member() and skip those that are gone. Damage, death and spawn commands take
 * another path: they go to the actor manager by name id and do not use the handles.
 */
#include "game/event/actor/event_actor_enemy_team.h"

#include "engine/core/error_message.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/database/minion_param.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {
namespace {

// Armed members of the minion kind 5 take the stronger variant.
constexpr std::int32_t kArmedKind = 5;
constexpr std::int32_t kArmedVariant = 300;
constexpr std::int32_t kPlainVariant = 100;

}  // namespace

EventActorEnemyTeam::EventActorEnemyTeam(const char* name) : EventActor(kKind, name, -1) {}

// The handles own nothing, so the mobs have to be removed through the manager before the array is
// freed. Without a manager the loop does not run.
EventActorEnemyTeam::~EventActorEnemyTeam() {
  ActorManager* manager = ActorManager::getInstance();
  for (std::uint32_t i = 0; manager && i < members_.count(); ++i) {
    if (ActorBase* mob = member(i)) manager->removeActor(mob);
  }
  members_.free();
}

// Gives null both for an index past the end and for a mob that has gone. Slots are not closed up
// when a member dies, so an index keeps naming the same mob.
ActorBase* EventActorEnemyTeam::member(std::uint32_t index) const {
  if (index >= members_.count()) return nullptr;
  const ovn::WeakHandle& handle = members_.data()[index];
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

bool EventActorEnemyTeam::setup() {
  if (spawnState_ == 0) {
    // The wanted count is read only here, so setMemberCount has no effect on the team once it has
    // spawned. A count of 300 gives 256 slots and a notice, while -4 gives none; getMemberCount
    // still returns the number that was set.
    std::int32_t count = getMemberCount();
    if (count < 0) count = 0;
    if (count > kMaxMembers) {
      if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
        notices->addFormat("EventActorEnemyTeam: [%s] %d members, %d made", name_.c_str(), count, kMaxMembers);
      }
      count = kMaxMembers;
    }
    members_.resize(static_cast<std::uint32_t>(count));
    ActorManager* manager = ActorManager::getInstance();
    // When either manager is absent the slots stay without mobs, and the next call finds nothing
    // loading and finishes the setup.
    if (manager && EnemyManager::getInstance()) {
      const std::int32_t variant =
          minionEquipmentKind(kMemberCharaId) == kArmedKind ? kArmedVariant : kPlainVariant;
      for (std::uint32_t i = 0; i < members_.count(); ++i) {
        manager->createMobForChara(members_[i], name_.c_str(), kMemberCharaId, 0, 1, nullptr, variant);
      }
    }
    spawnState_ = 1;
  } else if (spawnState_ == 1) {
    bool loading = false;
    for (std::uint32_t i = 0; i < members_.count(); ++i) {
      const ActorBase* mob = member(i);
      // A member that has gone does not count as loading; otherwise its slot would hold the event
      // in this state for good.
      if (mob && (mob->getFlags2() & ActorSimpleModel::kSetupDone) == 0) loading = true;
    }
    if (!loading) spawnState_ = 2;
  }
  return spawnState_ == 2;
}

void EventActorEnemyTeam::setActive(bool active) {
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    if (ActorBase* mob = member(i)) mob->setActive(active);
  }
}

void EventActorEnemyTeam::setPosition(const Vector4& point, float) {
  // The requested point is kept even when there are no members yet, and getPosition returns it
  // rather than an average of where they stand.
  teamPosition_ = point;
  const float half = spread_ / 2.0f;
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    ActorBase* mob = member(i);
    if (!mob) continue;
    // This first warp comes before getAreaId is read, so the ground probe below uses the area id
    // the member has after it.
    mob->warpTo(point);
    Vector4 at = point;
    // With a spread of 4, half is 2 and x and z each move by between -2 and 2. Every call draws
    // new offsets, so repeating it rearranges the team.
    at.x += ovn::randomFloatRange(-half, half);
    at.z += ovn::randomFloatRange(-half, half);
    float ground = at.y;
    // If no ground is found the member keeps the height of the point. With ground at 4.2 it is
    // placed at 4.3.
    if (probeGroundHeight(mob->getAreaId(), at, kProbeUp, kProbeDown, ground, false)) at.y = ground + kAboveGround;
    mob->warpTo(at);
  }
}

void EventActorEnemyTeam::lookAt(const Vector4& point) {
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    ActorBase* mob = member(i);
    if (!mob) continue;
    const Vector4 from = mob->getPosition();
    // Level: the height between them does not tilt the member.
    Vector4 d{point.x - from.x, 0.0f, point.z - from.z, 0.0f};
    // The call works in place: d goes in as a direction and comes out as the angles setRotation
    // takes.
    ovn::math::directionToAngles(d);
    mob->setRotation(d);
  }
}

void EventActorEnemyTeam::setVisible(bool visible) {
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    if (ActorBase* mob = member(i)) mob->setPresent(visible);
  }
}

void EventActorEnemyTeam::setCampColor(bool other) {
  const std::int32_t side = other ? 1 : 0;
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    ActorBase* mob = member(i);
    if (!mob) continue;
    mob->setTeam(side);
    // The class bit is tested first because the cast is unchecked; a member that is not a model
    // changes side without a tint.
    if (mob->getClassBits() & ActorBase::kClassModel) static_cast<ActorSimpleModel*>(mob)->applyTint(side);
  }
}

// Every mob of the name, as the teams' own commands mean it: another team of
// the same name shares it.
void EventActorEnemyTeam::teamFloatDamageStart(const Vector4& point, float speed, std::int32_t gravity,
                                               std::int32_t motionSpeed) {
  if (ActorManager* manager = ActorManager::getInstance()) manager->teamFloatDamage(nameId_, point, speed, gravity, motionSpeed);
}

void EventActorEnemyTeam::teamDeadStart() {
  if (ActorManager* manager = ActorManager::getInstance()) manager->teamChangeState(nameId_, kStateDead);
}

void EventActorEnemyTeam::teamSpawnStart() {
  if (ActorManager* manager = ActorManager::getInstance()) manager->teamChangeState(nameId_, kStateSpawn);
}

void EventActorEnemyTeam::playMemberMotion(const char* name, std::int32_t index) {
  // The sign is tested before the cast, since -1 would turn into a huge unsigned index; member()
  // handles the upper end.
  if (!name || index < 0) return;
  const ActorBase* mob = member(static_cast<std::uint32_t>(index));
  if (MotionCommandRuntime* commands = mob ? mob->getMotionCommand() : nullptr) commands->playByName(name, 0, true, false);
}

void EventActorEnemyTeam::playMotion(const char* name) {
  if (!name) return;
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    const ActorBase* mob = member(i);
    if (MotionCommandRuntime* commands = mob ? mob->getMotionCommand() : nullptr) {
      commands->playByName(name, 0, true, false);
    }
  }
}

}  // namespace vask

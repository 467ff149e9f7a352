// The battle unit's operations on its members: taking members over, the
// actor lists, the shared target, placement, orders to the members and
// their controllers, forced defeat and withdrawal, hit points, and the
// queries the unit kinds, the manager and the members ask.
#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/chara/status/chara_status.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

// The enemy states the orders look at besides the named ones: 10, the
// repelled state 12 and the down state 13.
constexpr std::uint32_t kStateTen = 10;
constexpr std::uint32_t kUnitMembersStateRepelled = 12;
constexpr std::uint32_t kUnitMembersStateDown = 13;
// The controller modes the orders keep.
constexpr std::int32_t kModeWait = 2;
constexpr std::int32_t kModeReturn = 5;
constexpr std::int32_t kModeWander = 6;
// The reason of a unit's defeat credit.
constexpr std::int32_t kCreditReason = 70;
// The mode after the re-arm wait, out of battle like it.
constexpr std::int32_t kModeBeyondRearm = 14;
// The collision mask a blocked ray is tested against.
constexpr std::uint32_t kUnitMembersRayMask = 3;

// Shared by all units and null until setDefeatCredit supplies a callback; while it is null, credit
// does nothing.
EnemyUnitBase::DefeatCredit gDefeatCredit = nullptr;

// A null actor and an actor of another type both give null, so callers need a single test after
// the cast.
Actor_EnemyBase* unitMembersAsEnemy(ActorBase* actor) { return dynamic_cast<Actor_EnemyBase*>(actor); }

// A defeated member can still be active, so both flags are needed. This is what separates
// isWipedOut from hasNoActiveMember.
bool isAlive(const ActorBase& actor) {
  return actor.isActorActive() && !actor.hasActorFlag(ActorBase::kActorDefeated);
}

// Reads the spawned mark, not the active flag: defeatMembers depends on telling a spawned but
// inactive member from one that has yet to spawn.
bool isRevived(const ActorBase& actor) { return (actor.getFlags3() & Actor_EnemyBase::kSpawnedFlag) != 0; }

// Exempt members are passed over when assignMemberTargets hands out a target and when orderMembers
// changes controller modes.
bool isExempt(const ActorBase& actor) { return (actor.getFlags4() & EnemyUnitBase::kMemberExempt) != 0; }

// The enemy controller a member runs and its control view; null without.
EnemyControl* controlOf(Actor_EnemyBase& member) { return member.enemyControl(); }

void endCurrentState(ActorBase& member) {
  if (StateBase* state = member.getCurrentState()) state->setFinished(true);
}

// The member's two kind flags: the big-enemy flag and the second kind flag.
std::uint32_t kindBitsOf(const Actor_EnemyBase& member) {
  // The flags combine into one value for the credit callback: a big enemy that also has the second
  // flag gives 3, one without it gives 1.
  return (member.isBigEnemy() ? 1u : 0u) | ((member.getFlags5() & Actor_EnemyBase::kSecondKindFlag) ? 2u : 0u);
}

void credit(ActorBase* hero, Actor_EnemyBase& member) {
  if (hero && gDefeatCredit) gDefeatCredit(hero, &member, kindBitsOf(member));
}

}  // namespace

void EnemyUnitBase::setDefeatCredit(DefeatCredit credit) { gDefeatCredit = credit; }

void EnemyUnitBase::switchActorLists(const ActorBase& member, bool enter) const {
  ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  for (std::int32_t bit = 0; bit < ActorManager::kBitListCount; ++bit) {
    // Each set bit stands for one actor list, so a value of 5 switches the member in lists 0 and
    // 2. The mask itself is not changed here; enterActorList and leaveActorList maintain it.
    if (!(actorListBits_ & (1u << bit))) continue;
    enter ? actors->enterList(&member, bit) : actors->leaveList(&member, bit);
  }
}

// ---- Membership ----

void EnemyUnitBase::takeMembers(EnemyUnitBase* other) {
  // Taking over from itself has to be refused, because the release at the end would then empty
  // this very unit.
  if (!other || other == this) return;
  for (std::int32_t i = 0; i < other->getMemberCount(); ++i) {
    ActorBase* member = other->getMember(i);
    // The member keeps no path record (or delay): only the mark is set.
    if (member && addMember(member)) member->addFlags4(kMemberTakenOver);
  }
  // The other unit is released only after the loop, which still indexes its list.
  other->releaseMembers();
}

void EnemyUnitBase::enterActorList(std::int32_t bit) {
  if (bit < 0 || bit >= ActorManager::kBitListCount) return;
  // The bit is recorded even when there is no actor manager, so that a later switchActorLists
  // knows which lists this unit belongs to.
  actorListBits_ |= 1u << bit;
  ActorManager* actors = ActorManager::getInstance();
  for (std::int32_t i = 0; actors && i < getMemberCount(); ++i) actors->enterList(getMember(i), bit);
}

void EnemyUnitBase::leaveActorList(std::int32_t bit) {
  if (bit < 0 || bit >= ActorManager::kBitListCount) return;
  actorListBits_ &= ~(1u << bit);
  ActorManager* actors = ActorManager::getInstance();
  for (std::int32_t i = 0; actors && i < getMemberCount(); ++i) actors->leaveList(getMember(i), bit);
}

// ---- Leader and target ----

float EnemyUnitBase::leaderSpeed() const {
  const Actor_EnemyBase* leader = getLeader();
  // Without a leader the speed is 0, which keeps the point of a flying unit where it is.
  return leader ? leader->getMoveSpeed() * speedScale_ : 0.0f;
}

ActorBase* EnemyUnitBase::getTarget() const {
  ovn::WeakHandle target;
  return getTarget(target) ? target.get<ActorBase>() : nullptr;
}

void EnemyUnitBase::setTarget(const ovn::WeakHandle& target) {
  // A dead handle is the way to drop the target: the unit's own handle is released and the members
  // lose theirs too.
  if (!target.isAlive()) {
    target_.release();
    clearMemberTargets();
    return;
  }
  target_ = target;
  assignMemberTargets(target_);
}

void EnemyUnitBase::assignMemberTargets(const ovn::WeakHandle& target) {
  const auto* actor = target.isAlive() ? target.get<ActorBase>() : nullptr;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member || isExempt(*member)) continue;
    // A member on the target's own team must not turn on it, so its target is cleared instead.
    // With a dead handle there is no team to compare, and the members simply receive the handle.
    if (actor && member->getTeam() == actor->getTeam()) {
      member->clearTarget();
    } else {
      member->setTarget(target);
    }
  }
}

void EnemyUnitBase::refreshMemberTargets() {
  ovn::WeakHandle target;
  const bool held = getTarget(target);
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member) continue;
    if (held) {
      member->setTarget(target);
      continue;
    }
    member->clearTarget();
    EnemyControl* control = controlOf(*member);
    // Only controllers carrying the unit-target flag are put back to mode 0; the others keep their
    // mode, though their members go to the relax state as well.
    if (control && control->hasControlFlag(EnemyControl::kFlagUnitTarget)) control->setMode(0);
    member->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
  }
  // With the target lost, the unit's point jumps straight back home instead of travelling there.
  if (!held) position_ = homePosition_;
}

void EnemyUnitBase::clearMemberTargets() {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i))) member->clearTarget();
  }
}

// ---- Placement ----

void EnemyUnitBase::setDirection(const ovn::math::Vector4& direction) {
  direction_ = direction;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (ActorBase* member = getMember(i)) member->setRotation(direction);
  }
}

void EnemyUnitBase::spawnMembersAt(const ovn::math::Vector4& point, const ovn::math::Vector4& direction,
                                   float delay) {
  // Both positions are set together, so the jump leaves no difference between them that would look
  // like a move.
  position_ = prevPosition_ = point;
  ovn::math::Vector4 raised = point;
  // Only the members are raised; the unit's point stays at the given height.
  raised.y += 0.2f;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i))) member->spawn(raised, direction, delay, false);
  }
}

void EnemyUnitBase::moveMembersTo(const ovn::math::Vector4& point) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (ActorBase* member = getMember(i)) {
      member->setPosition(point);
      member->warpTo(point);
    }
  }
}

// ---- Orders ----

void EnemyUnitBase::orderMembers(std::int32_t mode, bool mark, float probability) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    // Each member gets its own draw, so 0.25 lets about one in four through. At 1 or above no
    // random number is used and no member is left out by chance.
    if (probability < 1.0f && ovn::randomFloatRange(0.0f, 1.0f) > probability) continue;
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member) continue;
    const std::uint32_t state = member->getCurrentStateId();
    if (state == STATE_ENEMY_BASE_SPAWN || state == kUnitMembersStateRepelled || state == kStateTen) continue;
    if (member->hasActorFlag(ActorBase::kActorDefeated) || isExempt(*member)) continue;
    EnemyControl* control = controlOf(*member);
    if (!control) continue;
    const std::int32_t current = control->getMode();
    // A member that is returning or wandering is not called away. One already in the requested
    // mode is skipped too, so repeating an order does not cut its current state short.
    if (current == kModeReturn || current == kModeWander || current == mode) continue;
    if (mark) endCurrentState(*member);
    control->setMode(mode);
  }
}

void EnemyUnitBase::changeMembersState(std::uint32_t id) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    ActorBase* member = getMember(i);
    // Members in the down state keep it, as do defeated and inactive ones; the new state reaches
    // only those that are up.
    if (member && isAlive(*member) && member->getCurrentStateId() != kUnitMembersStateDown)
      member->changeState(id, false, 0);
  }
}

void EnemyUnitBase::orderMemberAttack(Actor_EnemyBase& member) {
  member.changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  // This has to follow the state change, since endCurrentState marks whichever state is current
  // when it is called.
  endCurrentState(member);
  if (EnemyControl* control = controlOf(member)) control->orderAttack();
}

void EnemyUnitBase::setAttackPermission(bool on) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) setAttackPermission(on, i);
}

void EnemyUnitBase::setAttackPermission(bool on, std::int32_t index) {
  ActorBase* member = getMember(index);
  if (!member) return;
  on ? member->addFlags3(kMemberAttackPermission) : member->removeFlags3(kMemberAttackPermission);
}

void EnemyUnitBase::setHeld(bool on) {
  // The unit's status bit and the members' flags are changed together. Only members present at
  // this moment are marked by the loop.
  on ? addStatusBits(kStatusHeld) : clearStatusBits(kStatusHeld);
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    if (ActorBase* member = getMember(i)) on ? member->addFlags4(kMemberHeld) : member->removeFlags4(kMemberHeld);
  }
}

void EnemyUnitBase::markMemberControllers() {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (EnemyControl* control = member ? controlOf(*member) : nullptr) control->setUnitMarker(true);
  }
}

// Equal bounds make setMemberWaitRandom use the value as it is, without a random draw.
void EnemyUnitBase::setMemberWait(float seconds) { setMemberWaitRandom(seconds, seconds); }

void EnemyUnitBase::setMemberWaitRandom(float low, float high) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (EnemyControl* control = member ? controlOf(*member) : nullptr) {
      // With differing bounds each member draws its own time, so the members do not all finish
      // waiting together.
      control->setWaitTime(low == high ? low : ovn::randomFloatRange(low, high));
    }
  }
}

void EnemyUnitBase::shuffleMemberWaits() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  // The chance is a percentage: at 30, about three in ten waiting members get a new time between
  // 0.1 and 10 seconds. Without a manager it is 0, which no draw from 0 to 100 can fall below, so
  // the waits stay as they are.
  const float chance = enemies ? enemies->getUnitParam().getFloat(40) : 0.0f;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    EnemyControl* control = member ? controlOf(*member) : nullptr;
    if (!control || control->getMode() != kModeWait) continue;
    if (chance > ovn::randomFloatRange(0.0f, 100.0f)) control->setWaitTime(ovn::randomFloatRange(0.1f, 10.0f));
  }
}

// ---- Forced defeat, withdrawal and leaving ----

namespace {

// The unit's target when it is the player's character.
ActorBase* creditedActor(const EnemyUnitBase& unit) {
  ActorBase* target = unit.getTarget();
  // For any other target the result is null, and credit then does nothing.
  return target && target->hasActorFlag(ActorBase::kActorPlayer) ? target : nullptr;
}

}  // namespace

void EnemyUnitBase::defeatMembers(bool despawnUnspawned, bool creditOn) {
  const NetTask* net = NetTask::getInstance();
  // The session flag overrides the caller's wish for credit, but the members are still defeated.
  if (net && net->getSessionFlag()) creditOn = false;
  ActorBase* hero = creditOn ? creditedActor(*this) : nullptr;
  // Members leave the list as they go: from the last to the first.
  for (std::int32_t i = getMemberCount() - 1; i >= 0; --i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member) continue;
    if (isRevived(*member)) {
      // Members already defeated are skipped, so they are neither credited nor killed again.
      if (member->hasActorFlag(ActorBase::kActorDefeated)) continue;
      // Credit comes first because it reads the member's flags and hands the member to the
      // callback, before the member is killed or leaves the unit.
      if (!(member->getFlags3() & kMemberNoCredit)) credit(hero, *member);
      if (member->isActorActive()) {
        member->forceKill();
      } else {
        member->leaveUnit(true);
      }
    } else if (despawnUnspawned && !hasOptionBit(0)) {
      // A member that never spawned is not killed or credited; it leaves the unit, and the spawn
      // requests of the unit's area are armed.
      member->leaveUnit(true);
      if (EnemyManager* enemies = EnemyManager::getInstance()) {
        enemies->armSpawnRequests(areaId_, static_cast<std::int32_t>(subAreaMask_), true);
      }
    }
  }
  // The event is fired whatever the loop found to do. Its effect depends on the mode: a flying
  // unit has an edge for it from hold, attack and approach.
  fireEvent(EVENT_WIPED_OUT);
}

void EnemyUnitBase::withdrawMembers(bool creditOn) {
  ActorBase* hero = creditOn ? creditedActor(*this) : nullptr;
  for (std::int32_t i = getMemberCount() - 1; i >= 0; --i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member || !isRevived(*member) || member->hasActorFlag(ActorBase::kActorDefeated)) continue;
    // Members still spawning are left to finish unless the unit has the single-respawn status.
    if (member->getCurrentStateId() == STATE_ENEMY_BASE_SPAWN && !(statusBits_ & kStatusSingleRespawn)) continue;
    member->changeState(STATE_ENEMY_BASE_WITHDRAW, false, 0);
    credit(hero, *member);
  }
}

void EnemyUnitBase::despawnMembers() {
  // Walking backwards keeps the remaining indices valid as members leave. Going forwards, removing
  // index 0 would shift the next member into its place and the loop would skip it.
  for (std::int32_t i = getMemberCount() - 1; i >= 0; --i) despawnMember(i);
}

void EnemyUnitBase::despawnMember(std::int32_t index) {
  if (Actor_EnemyBase* member = unitMembersAsEnemy(getMember(index))) member->leaveUnit(true);
}

// ---- Hit points ----

void EnemyUnitBase::damageMembersPercent(float pct) {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    if (!member || !isRevived(*member) || member->hasActorFlag(ActorBase::kActorDefeated)) continue;
    if (member->getCurrentStateId() == STATE_ENEMY_BASE_SPAWN) continue;
    CharaStatus* status = member->getStatus();
    if (!status) continue;
    // With 200 maximum hit points and 25 percent the amount is 50. A member with only 40 left
    // would fall, so its damage is cut to 39.
    float amount = status->getMaxHp() * pct * 0.01f;
    // No member is brought below 1 hit point.
    if (status->getHp() <= amount) amount = status->getHp() - 1.0f;
    // A member already at 1 hit point ends up with an amount of 0 and is not hit at all.
    if (amount > 0.0f) status->applyDamage(amount, 0);
  }
}

void EnemyUnitBase::setMembersHp(float scale) {
  ActorBase* first = getMember(0);
  const CharaStatus* firstStatus = first ? first->getStatus() : nullptr;
  if (!firstStatus) return;
  // The value is worked out once from the first member's maximum and given to all of them: 500 at
  // a scale of 0.5 sets each member to 250, whatever its own maximum. If the first member has no
  // status, nothing is changed.
  const float value = firstStatus->getMaxHp() * scale;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    Actor_EnemyBase* member = unitMembersAsEnemy(getMember(i));
    CharaStatus* status = member ? member->getStatus() : nullptr;
    if (!status) continue;
    status->setHp(value, 0);
    if (MdlEnemyHP* gauge = member->getHpBar()) {
      gauge->reset();
      gauge->setMaxHp(status->getMaxHp());
      gauge->setValueImmediate(value);
    }
  }
}

void EnemyUnitBase::reportSectorHp() {
  // The message carries one fraction under the unit's name id, so only a unit with exactly one
  // member reports.
  if (!sector_ || getMemberCount() != 1) return;
  const ActorBase* target = getTarget();
  if (!target || target->getAreaId() != areaId_ || target->getAreaMask() == 0) return;
  ActorBase* member = getMember(0);
  const CharaStatus* status = member ? member->getStatus() : nullptr;
  // Rules out a division by zero below. The value sent is a fraction of the maximum, so 150 of 600
  // hit points goes out as 0.25.
  if (!status || status->getMaxHp() <= 0.0f) return;
  message::sendMessageWithIntFloat({0x400, kSectorHpMessage}, message::ROUTE_LOCAL, false,
                                   static_cast<std::int32_t>(nameId_), status->getHp() / status->getMaxHp());
}

// ---- Queries ----

namespace {

template <typename Test>
std::int32_t countMembers(const EnemyUnitBase& unit, Test test) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    const ActorBase* member = unit.getMember(i);
    // Null entries are not counted and never reach the test, so the tests may take a reference
    // without checking it.
    if (member && test(*member)) ++count;
  }
  return count;
}

}  // namespace

std::int32_t EnemyUnitBase::countDefeated() const {
  return countMembers(*this, [](const ActorBase& m) { return m.hasActorFlag(ActorBase::kActorDefeated); });
}

std::int32_t EnemyUnitBase::countActive() const {
  return countMembers(*this, [](const ActorBase& m) { return m.isActorActive(); });
}

std::int32_t EnemyUnitBase::countRevived() const { return countMembers(*this, isRevived); }

std::int32_t EnemyUnitBase::countActiveMarked() const {
  return countMembers(*this, [](const ActorBase& m) {
    const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(&m);
    return m.isActorActive() && enemy && enemy->isAwakeAndEngaged();
  });
}

std::int32_t EnemyUnitBase::countActiveIfReady() const {
  constexpr std::uint32_t kReady = 0x20;  // flags2: loaded, may be spawned
  // Until each member is ready the full member count is returned, so a unit still loading does not
  // look empty: with four members and one not ready the answer is 4, and once all are ready only
  // the active ones count.
  const bool allReady = countMembers(*this, [](const ActorBase& m) { return !(m.getFlags2() & kReady); }) == 0;
  return allReady ? countActive() : getMemberCount();
}

// A unit without members also counts as wiped out, since there is nobody alive to find.
bool EnemyUnitBase::isWipedOut() const { return countMembers(*this, isAlive) == 0; }

bool EnemyUnitBase::hasNoActiveMember() const { return countActive() == 0; }

bool EnemyUnitBase::anyMemberNotInState(std::uint32_t id) const {
  // Inactive and defeated members are tested too, unlike in countMembersInState, which looks only
  // at active ones.
  return countMembers(*this, [id](const ActorBase& m) { return m.getCurrentStateId() != id; }) > 0;
}

bool EnemyUnitBase::anyActiveMemberControllerModeIs(std::int32_t mode) const {
  return countMembers(*this, [mode](const ActorBase& m) {
           const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(&m);
           return isAlive(m) && enemy && enemy->enemyControl() && enemy->activeControllerMode() == mode;
         }) > 0;
}

bool EnemyUnitBase::anyActiveMemberControllerModeIsNot(std::int32_t mode) const {
  // This is not the opposite of anyActiveMemberControllerModeIs: with members in mixed modes both
  // are true, and with no living member that has a controller both are false.
  return countMembers(*this, [mode](const ActorBase& m) {
           const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(&m);
           return isAlive(m) && enemy && enemy->enemyControl() && enemy->activeControllerMode() != mode;
         }) > 0;
}

std::int32_t EnemyUnitBase::countMembersInState(std::uint32_t id) const {
  return countMembers(*this, [id](const ActorBase& m) { return m.isActorActive() && m.getCurrentStateId() == id; });
}

ovn::math::Vector4 EnemyUnitBase::getMemberCentroid() const {
  ovn::math::Vector4 sum{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    const ActorBase* member = getMember(i);
    if (!member || !member->isActorActive()) continue;
    sum.x += member->getPosition().x;
    sum.y += member->getPosition().y;
    sum.z += member->getPosition().z;
    ++count;
  }
  // With no active member there is nothing to average, so the unit's own point stands in.
  // Otherwise two members at x 2 and 6 give 4.
  if (count == 0) return position_;
  const float scale = 1.0f / static_cast<float>(count);
  return {sum.x * scale, sum.y * scale, sum.z * scale, 1.0f};
}

bool EnemyUnitBase::isWithinRadius(const ovn::math::Vector4& point) const {
  const float dx = point.x - position_.x;
  const float dy = point.y - position_.y;
  const float dz = point.z - position_.z;
  // The distance includes height and is compared squared, so a radius of 10 is held as 100. A
  // point exactly on the edge is outside.
  return dx * dx + dy * dy + dz * dz < radiusSq_;
}

bool EnemyUnitBase::isRayBlocked(const ovn::math::Vector4& from, const ovn::math::Vector4& to) const {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  // Without a collision manager the ray counts as free.
  return collision && collision->rayTestNearest(from, to, kUnitMembersRayMask, nullptr, &hits);
}

bool EnemyUnitBase::isInBattle() const {
  return mode_ != MODE_BATTLE && mode_ != MODE_SPAWN_WAIT && mode_ != MODE_WIPED_OUT && mode_ != MODE_REARM_WAIT &&
         mode_ != kModeBeyondRearm;
}

float EnemyUnitBase::randomChoice() const {
  if (choices_.count() == 0) return 1.0f;
  const auto index = static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(choices_.count()) - 1));
  // An index outside the list falls back to the first choice. The unsigned cast covers negative
  // values as well, since -1 becomes a very large number.
  return choices_[index < choices_.count() ? index : 0];
}

float EnemyUnitBase::randomAttackDuration() const {
  return ovn::randomFloatRange(attackDuration_.low, attackDuration_.high);
}

}  // namespace vask

// The enemy's post-update with the removals asked for during the frame, the
// removal request (echoed online as event packet 48, and the receivers of
// a peer's removal and death effect), the status object's
// death and damage hooks, the HP bar as the unit wants it, the movement
// target that follows the enemy and the target-point cache of the frame.
#include <cstdint>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "engine/online/matching.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/battle_state.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

// Destination 8: every other member of the session.
constexpr std::int32_t kRemovalAllMembers = 8;
constexpr std::int32_t kOptionHpBarShown = 7;
constexpr std::uint32_t kUnitNoDelay = 0x200;

bool isGadgetBound(const EnemyUnitBase* unit) {
  return unit && (unit->getOptionBits() & EnemyUnitBase::kOptionGadgetBound) && unit->getSector();
}

// The copy here of the network enemy a packet from sender names: only the
// host drives network enemies, and only while the battle runs.
Actor_EnemyBase* peerEnemyCopy(std::int32_t sender, const void* payload) {
  const NetTask* net = NetTask::getInstance();
  const ovn::Matching* session = ovn::Matching::getInstance();
  const NetMatching* match = NetMatching::getInstance();
  if (!net || !net->getSessionFlag() || !session || !match || !session->isHostIndex(sender)) return nullptr;
  const ovn::WeakHandle handle = match->netActor(static_cast<const std::uint8_t*>(payload)[0]);
  ActorBase* actor = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (!actor || !(actor->getClassBits() & ActorBase::kClassEnemy) || actor->isNetworkLocal()) return nullptr;
  return dynamic_cast<Actor_EnemyBase*>(actor);
}

void receiveRemoval(std::int32_t sender, const void* payload, std::uint32_t) {
  // The copy has often fallen already (the host's hit points reached it
  // through the status stream, which marks it defeated), but it is out of
  // play only once its own defeat ran: until then the removal is taken.
  Actor_EnemyBase* enemy = peerEnemyCopy(sender, payload);
  if (!enemy || !enemy->isActorActive() || enemy->isInstantRemoval()) return;
  enemy->setInstantRemoval(false);
}

void receiveDeathEffect(std::int32_t sender, const void* payload, std::uint32_t) {
  Actor_EnemyBase* enemy = peerEnemyCopy(sender, payload);
  if (enemy) enemy->playDeathEffect(true);
}

}  // namespace

void Actor_EnemyBase::postUpdate(float dt) {
  ActorMajor::postUpdate(dt);
  // Attacks meet the damage shapes where the enemy ended its frame.
  if (damageCollision_) damageCollision_->update(position_);
  // The flags stay: the defeat and the pool's reset take the enemy out of
  // play.
  if (flags3_ & kQuickRemoval) {
    defeat(ovn::crc32String("Actor_EnemyBase::postUpdate, quick"), true);
  } else if (flags3_ & kInstantRemoval) {
    defeat(ovn::crc32String("Actor_EnemyBase::postUpdate, instant"), (flags3_ & kRemovalWithEffect) != 0);
  }
}

void Actor_EnemyBase::requestRemoval(bool withEffect) {
  if (flags3_ & kInstantRemoval) return;
  const std::int32_t netIndex = getNetIndex();
  if (NetTask::isSessionActive() && netIndex >= 0) {
    // Network index, a reserved byte, then 1 as a little-endian u16.
    const std::uint8_t packet[4] = {static_cast<std::uint8_t>(netIndex), 0, 0x01, 0x00};
    EventPacketManager::send(kRemovalAllMembers, kRemovalPacket, sizeof packet, packet);
  }
  setInstantRemoval(withEffect);
}

void Actor_EnemyBase::setNetworkReceivers(bool on) {
  EventPacketManager::setReceiver(kRemovalPacket, on ? &receiveRemoval : nullptr);
  OnetimePacketManager::setReceiver(kDeathEffectPacket, on ? &receiveDeathEffect : nullptr);
}

void Actor_EnemyBase::onDeath(std::uint32_t damageFlags) {
  if (hasLifeFlag(kLifeUnitMark1 | kLifeUnitMark3)) {
    if (ActorManager* actors = ActorManager::getInstance()) actors->onActorDefeated(this, damageFlags);
  }
  if (isDefeatAnnounced()) {
    if (BattleState* battle = BattleState::getInstance()) battle->startDeadCamera(this, 0);
  }
  // The territory's gauge of a gadget-bound unit follows with the territory
  // manager's loss update.
  addActorFlags(kActorDefeated);
}

bool Actor_EnemyBase::hpFloorHook(float, std::uint32_t) {
  // The unit reports its member's hit points for its sector.
  if (unit_) unit_->reportSectorHp();
  return false;
}

void Actor_EnemyBase::refreshHpBar() {
  const std::int32_t gaugeType = static_cast<std::int32_t>(spawnValue_);
  if (NetTask::isSessionActive() && isGadgetBound(unit_)) {
    resetHpBar(gaugeType);
    setHpBarVisible(unit_->getSector()->owner() == 1);
    return;
  }
  if (hasLifeFlag(kLifeUnitMark1 | kLifeUnitMark3)) {
    resetHpBar(gaugeType);
    setHpBarVisible(unit_ && unit_->hasOptionBit(kOptionHpBarShown));
    if (unit_ && (unit_->getStatusBits() & kUnitNoDelay) && hpBar_) hpBar_->suspend();
    return;
  }
  if (hpBar_) {
    hpBar_->kill();
    hpBar_ = nullptr;
  }
}

void Actor_EnemyBase::syncMovementTarget(float) {
  // (The attack set's hits of the frame are checked by the major actor's
  // post-update.)
  ovn::math::Vector4 aim = getPosition();
  const char* node = nullptr;
  if (charaId_ == 602 || charaId_ == 603) node = "Head";
  if (charaId_ == 604) node = "Hips";
  ovn::math::Vector4 position;
  ovn::math::Vector4 angles;
  if (node && bonePositionByName(node, position, angles)) aim = position;
  if (MovementTarget* target = getMovementTarget()) {
    target->position = aim;
    target->rotation = getRotation();
  }
}

void Actor_EnemyBase::preExecute(float dt) {
  updateTimeScale(dt);
  cachedTargetActor_ = nullptr;
  ovn::WeakHandle target;
  if (!getTarget(target)) return;
  const ActorBase* actor = target.get<ActorBase>();
  if (!actor || actor->hasActorFlag(kActorDefeated)) return;
  cachedTargetPoint_ = EnemyManager::getTargetPosition(*this, *actor, true);
  cachedTargetActor_ = actor;
}

}  // namespace vask

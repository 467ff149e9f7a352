/*
 * Wraps the enemy base with per-frame checks on the gate keeper's action code. updateBody first
 * brings the hand shapes in line with the attack, then tries the death flashes, then runs the
 * base. The flashes are armed by sendNetworkState and wait in deathEffectPending_ until
 * updateDeathEffect sees the right motion far enough along. The aura is tracked through the effect
 * manager under one fixed id.
 */
#include "game/enemy/kind/actor_gate_keeper.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/database/motion_table.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

constexpr const char* kAuraName = "xb_zb000_act_000_00";
constexpr std::int32_t kActionAttacking = 10;
constexpr std::int32_t kActionDown = 13;
// An index into the manager's tuning values, not a frame number.
constexpr std::int32_t kDeathFrameValue = 109;
// The death flashes' colour.
const ovn::math::Vector4 kDeathColour{0.1f, 0.1f, 0.1f, 1.0f};

}  // namespace

Actor_GateKeeper::Actor_GateKeeper(ovn::TaskBase* parent, const char* name, std::int32_t level,
                                   std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
  useEnemyController(CON_AI_GATEKEEPER);
}

Actor_GateKeeper::~Actor_GateKeeper() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects && effects->isPlaying(effectOwner(), kAuraEffect)) effects->stop(effectOwner(), kAuraEffect, false);
}

void Actor_GateKeeper::reset() {
  Actor_EnemyBase::reset();
  // The lock-on prefers it over the soldiers around it.
  ActorMajor::setTargetPriority(1);
}

void Actor_GateKeeper::switchHands(bool off) {
  if (auto* multi = dynamic_cast<CharaMoveCollisionMulti*>(moveCollision_)) {
    multi->setNodeState(!off, off, ovn::crc32String("LeftHand"));
    multi->setNodeState(!off, off, ovn::crc32String("RightHand"));
  }
  // Recorded even when the collision is not the multi-shape kind, so updateBody does not call
  // again each frame.
  off ? addFlags3(kHandsOff) : removeFlags3(kHandsOff);
}

void Actor_GateKeeper::updateDeathEffect() {
  if (!deathEffectPending_) return;
  // Each early return leaves the pending flag set, so the test repeats on the next update. A
  // network-controlled gate keeper may pass without the down action.
  if (getActionMode() != kActionDown && getControllerKind() != CON_NETWORK) return;
  const AnimatedModel* model = getModel(-1);
  const std::int32_t motion = MotionTable::findIndex(kDeathMotion);
  if (!model || motion < 0 || model->getMotionId(0) != motion) return;
  const EnemyManager* enemies = EnemyManager::getInstance();
  const float threshold = enemies ? enemies->getUnitParam().getFloat(kDeathFrameValue) : 20.0f;
  // Strictly past the threshold: with the fallback of 20, frame 20 still waits and frame 20.5 goes
  // on.
  if (!(model->getMotionFrame(0) > threshold)) return;
  // Read before either fade is added, so it holds the strength from before the darkening.
  const float tint = slot(currentSlot_).tintColour[0].w;
  ColourFadeDesc darken;
  darken.fadeKind = 2;
  darken.target = kDeathColour;
  darken.remaining = 20.0f;
  AddEffectRequest first;
  first.kind = 28;
  first.actor = this;
  first.entryFlags = ActorAddEffect::kColourFade;
  first.fade = &darken;
  addActorEffect(this, 28, first);
  ColourFadeDesc fade;
  fade.fadeKind = 3;
  fade.target = kDeathColour;
  fade.extra = 10.0f;
  fade.intensity = tint;
  fade.remaining = 20.0f;
  // Copying keeps the actor and the entry flags; only the kind and the fade differ.
  AddEffectRequest second = first;
  second.kind = 29;
  second.fade = &fade;
  addActorEffect(this, 29, second);
  deathEffectPending_ = false;
}

void Actor_GateKeeper::updateBody(float dt) {
  const bool attacking = getActionMode() == kActionAttacking;
  // Acts only on a change, so the collision nodes are not rewritten every frame.
  if (attacking != areHandsOff()) switchHands(attacking);
  updateDeathEffect();
  Actor_EnemyBase::updateBody(dt);
}

void Actor_GateKeeper::sendNetworkState() {
  Actor_EnemyBase::sendNetworkState();
  deathEffectPending_ = true;
  addFlags3(kDownSent);
  onDisengaged();
}

void Actor_GateKeeper::onEngaged() {
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects && effects->isPlaying(effectOwner(), kAuraEffect)) return;
  playKindEffect(ovn::crc32String(kAuraName), kAuraEffect, EffectRequest::kAttachModel);
}

void Actor_GateKeeper::onDisengaged() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(effectOwner(), kAuraEffect, true);
}

}  // namespace vask

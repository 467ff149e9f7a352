/*
 * Runs a boss whose hits are filtered before the enemy base sees them. receiveHit notes that a hit
 * came, where it came from and which group it struck, and may veto the core effects; the next
 * updateBody plays them if no veto came, then rearms both flags. The same update lifts and lowers
 * one collision group with a certain motion and ends the auras late in the death motion.
 * registerStates has to run before the first shift, because it stores the resting offset and the
 * motion index that updateShift works from.
 */
#include "game/enemy/kind/actor_soul_sword.h"

#include <cmath>
#include <cstring>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/state/state_down_hold_damage.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_iron_maiden_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/database/motion_table.h"
#include "game/enemy/kind/soul_sword_states.h"
#include "game/enemy/state/enemy_attack_states.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/state/enemy_move_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

constexpr std::int32_t kSoulSwordActionAttacking = 10;
constexpr std::int32_t kSoulSwordActionDamaged = 12;
constexpr std::int32_t kActionCountering = 8;
constexpr std::int32_t kSoulSwordReactionNone = 9;
constexpr std::uint32_t kSoulSwordHitUnlocalised = 0x800;
constexpr std::uint32_t kHitNoCoreMark = 0x40;
// flags5: hits are sorted by the part they land on.
constexpr std::uint32_t kPartHitSwitch = 0x1;
// The attacker's mark that the hit showed the core effects.
constexpr std::uint32_t kAttackerCoreMark = 0x100;
constexpr std::int32_t kLevelPasses = 2;
// How far along the line from the core to the hit's source the flash appears: with the core at x 0
// and the source at x 10, it shows at x 7.
constexpr float kCoreFlashShare = 0.7f;
// Compared with a squared length, so it means about 0.03 units; closer than that, the source gives
// no usable direction.
constexpr float kCoreFlashMinSquared = 0.001f;
// The engaged defeat ends the auras once the death motion passes it.
constexpr float kDeathAuraFrame = 100.0f;

// Serves the states that are built from the enemy alone; those that also take an id are added by
// hand in registerStates.
template <class State>
void add(Actor_EnemyBase& enemy, const char* tag) {
  enemy.addState(new (tag) State(&enemy));
}

}  // namespace

Actor_SoulSword::Actor_SoulSword(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
  useEnemyController(CON_AI_SOULSWORD);
}

Actor_SoulSword::~Actor_SoulSword() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (effects) effects->stop(effectOwner(), ovn::EffectManager::kAllIds, false);
}

void Actor_SoulSword::registerStates() {
  // The base's registerStates is not called. This kind lists its own states, so one added to the
  // base's list does not appear here by itself.
  prepareRegistration();
  setCollisionEnabled(false);
  add<State_EnemyBase_Wait>(*this, "State_EnemyBase_Wait");
  add<State_EnemyBase_Walk>(*this, "State_EnemyBase_Walk");
  add<State_EnemyBase_Damage>(*this, "State_EnemyBase_Damage");
  add<State_SoulSword_Spawn>(*this, "State_SoulSword_Spawn");
  add<State_EnemyBase_Attack>(*this, "State_EnemyBase_Attack");
  add<State_EnemyBase_Turn>(*this, "State_EnemyBase_Turn");
  add<State_EnemyBase_Counter>(*this, "State_EnemyBase_Counter");
  // One class is registered twice under two ids, so a state change picks the variant by its id.
  addState(new ("State_SoulSword_Dead") State_SoulSword_Dead(this, State_SoulSword_Dead::kId));
  addState(new ("State_SoulSword_Dead") State_SoulSword_Dead(this, State_SoulSword_Dead::kDownId));
  add<State_SoulSword_SmashDead>(*this, "State_SoulSword_SmashDead");
  add<State_EnemyBase_Repelled>(*this, "State_EnemyBase_Repelled");
  add<State_EnemyBase_BigEnemyRelax>(*this, "State_EnemyBase_BigEnemyRelax");
  add<State_EnemyBase_HomingAttack>(*this, "State_EnemyBase_HomingAttack");
  add<State_EnemyBase_FallDown>(*this, "State_EnemyBase_FallDown");
  add<State_SmashDamage>(*this, "State_SmashDamage");
  add<State_IronMaidenDamage>(*this, "State_IronMaidenDamage");
  add<State_HoldDamage>(*this, "State_HoldDamage");
  add<State_Event_Damage>(*this, "State_Event_Damage");
  add<State_Event_Dead>(*this, "State_Event_Dead");
  addState(new ("State_Event_Damage") State_Event_Damage(this, kStateEventFloatDamage));
  add<State_Event_Spawn>(*this, "State_Event_Spawn");
  add<State_Event_TornadoDamage>(*this, "State_Event_TornadoDamage");
  add<State_Event_SpiralDamage>(*this, "State_Event_SpiralDamage");

  addFlags3(kSoulSwordMark);
  shiftOn_ = 0;
  const CharaDamageCollision* body = getDamageCollision();
  // Has to be read while the group is at rest: updateShift lifts from this value and also restores
  // it, so a value taken during a shift would leave the group one unit too high.
  group2Base_ = body ? body->offsetOfMark(kShiftGroup) : ovn::math::Vector4{};
  shiftMotion_ = MotionTable::findIndex(kShiftMotion);
  prepareSpawn(true, true);
}

void Actor_SoulSword::reset() {
  Actor_EnemyBase::reset();
  changeState(STATE_ENEMY_BASE_RELAX, true, 0);
  lastHitFrom_ = ovn::math::Vector4{};
  hitThisFrame_ = 0;
  // Stays 0 until the first updateBody sets it, so a hit that arrives between the reset and that
  // update shows no core effects.
  coreEffectAllowed_ = 0;
}

void Actor_SoulSword::setAwake(bool on) {
  setPartShownAt(on, 0, -1);
  setPartShownAt(on, 1, -1);
  Actor_EnemyBase::setAwake(on);
}

bool Actor_SoulSword::receiveHit(HitInfo& hit, HitResult& result) {
  // Set for a hit that the filter below drops as well, so the core can answer hits that never
  // reach the enemy base.
  hitThisFrame_ = 1;
  const std::int32_t action = getActionMode();
  const MotionCommandRuntime* motion = getMotionCommand();
  const char* label = motion ? motion->currentListName() : nullptr;
  const bool strongAttack = label && (!std::strcmp(label, "ATTACK_5") || !std::strcmp(label, "ATTACK_5_F"));
  // A veto lasts until updateBody sets the flag again, so one such hit also silences the core
  // effects of the other hits before that update.
  if (action == kSoulSwordActionDamaged || action == kActionCountering || hit.hitFloat4 <= 0.0f || strongAttack) {
    coreEffectAllowed_ = 0;
  }

  bool took = false;
  const DamageReaction* reaction = DamageReactionData::find(hit.reactionId);
  // This route ignores the part-hit switch: the hit goes to the base unchanged, with its own
  // attack level.
  if ((reaction && reaction->kind == kSoulSwordReactionNone) || (hit.attackFlags & kSoulSwordHitUnlocalised)) {
    coreEffectAllowed_ = 0;
    took = Actor_EnemyBase::receiveHit(hit, result);
  } else if (flags5_ & kPartHitSwitch) {
    const CharaDamageCollision* body = getDamageCollision();
    const bool onPart = body && body->damageLevelOf(hit.shapeNameId) >= 0;
    // With the switch on, a level 1 hit on a node without a damage level is turned away and
    // returns false; the same hit at level 2 goes through.
    if (onPart || hit.hitByte3 >= kLevelPasses) {
      // It lands as a level-2 hit, through the armour of this hit alone.
      hit.hitByte3 = kLevelPasses;
      coreEffectAllowed_ = 0;
      took = Actor_EnemyBase::receiveHit(hit, result);
    }
    // Recorded whether or not the hit went through. For -1 playCoreEffects skips the kind effect
    // but can still show the flash.
    hitGroup_ = body ? body->markOf(hit.shapeNameId) : -1;
  }

  // A shot counts from its own source rather than from the attacker's position. With neither a
  // shot nor an attacker the previous source stays.
  if (hit.shot) {
    lastHitFrom_ = shotSource(*hit.shot);
  } else if (hit.attacker) {
    lastHitFrom_ = hit.attacker->getPosition();
  }
  if (hit.attacker) {
    // The mark is either set or removed for each hit with an attacker, so it does not linger from
    // an earlier hit. It is decided last, after all the vetoes above.
    if (coreEffectAllowed_ && !(hit.attackFlags & kHitNoCoreMark)) {
      hit.attacker->addActorFlags(kAttackerCoreMark);
    } else {
      hit.attacker->removeActorFlags(kAttackerCoreMark);
    }
  }
  return took;
}

bool Actor_SoulSword::isEffectPlaying(std::int32_t id) const {
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  return effects && effects->isPlaying(effectOwner(), id);
}

void Actor_SoulSword::playCoreEffects() {
  const char* name = "xb_mb0200_act_000_20";
  // Only group 1 varies with the group behaviour: group 1 with behaviour 2 plays the "_30" effect,
  // while group 0 keeps "_20" under any behaviour.
  if (hitGroup_ == 1 && groupBehaviour_ == 1) name = "xb_mb0200_act_000_40";
  if (hitGroup_ == 1 && groupBehaviour_ == 2) name = "xb_mb0200_act_000_30";
  if (hitGroup_ == 0 || hitGroup_ == 1) playKindEffect(ovn::crc32String(name), kCoreHitEffect, EffectRequest::kAttachModel);

  ovn::math::Vector4 core = position_;
  ovn::math::Vector4 angles;
  // The flash needs the bone's place, so a model without it gets only the kind effect above.
  if (!bonePositionByName("Core", core, angles)) return;
  ovn::math::Vector4 toward{lastHitFrom_.x - core.x, lastHitFrom_.y - core.y, lastHitFrom_.z - core.z, 0.0f};
  const float squared = toward.x * toward.x + toward.y * toward.y + toward.z * toward.z;
  // Written as a negated comparison so that a NaN distance returns here too.
  if (!(squared > kCoreFlashMinSquared)) return;
  EffectRequest request;
  request.effect = ovn::crc32String("xb_common_any_002_50");
  request.key = kCoreFlashEffect;
  request.attach = EffectRequest::kAttachNone;
  request.offset = ovn::math::Vector4{core.x + toward.x * kCoreFlashShare, core.y + toward.y * kCoreFlashShare,
                                      core.z + toward.z * kCoreFlashShare, 1.0f};
  // This turns toward from a direction into angles in place, so the offset above has to be
  // computed first.
  ovn::math::directionToAngles(toward);
  request.direction = toward;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

void Actor_SoulSword::updateShift() {
  const AnimatedModel* model = getModel(-1);
  const std::int32_t motion = model ? model->getMotionId(0) : -1;
  CharaDamageCollision* body = getDamageCollision();
  // A shift starts only in an attack, but it ends as soon as the motion changes, whatever the
  // action mode is by then.
  if (!shiftOn_ && getActionMode() == kSoulSwordActionAttacking && shiftMotion_ >= 0 && motion == shiftMotion_) {
    shiftOn_ = 1;
    // Lifted from the stored resting offset and not from the current one, so repeated shifts do
    // not add up: y 2.0 becomes 3.0 and returns to 2.0 each time.
    ovn::math::Vector4 lifted = group2Base_;
    lifted.y += 1.0f;
    if (body) body->setOffsetOfMark(kShiftGroup, lifted);
  } else if (shiftOn_ && motion != shiftMotion_) {
    shiftOn_ = 0;
    if (body) body->setOffsetOfMark(kShiftGroup, group2Base_);
  }
}

void Actor_SoulSword::updateBody(float dt) {
  // Comes before the flags are rearmed below. However many hits arrived since the last update, the
  // effects are played once, for the group and source recorded last.
  if (hitThisFrame_ && coreEffectAllowed_) playCoreEffects();
  if (flags_ & kActorDefeated) {
    const MotionCommandRuntime* motion = getMotionCommand();
    const AnimatedModel* model = getModel(-1);
    const bool dying = motion && (motion->isPlayingList("DEATH") || motion->isPlayingList("DOWN_1"));
    // The test is strict, so at frame 100 exactly the auras still play. It holds on each later
    // update of the motion too, and onDisengaged is then called again.
    if (dying && model && model->getMotionFrame(0) > kDeathAuraFrame) onDisengaged();
  }
  hitThisFrame_ = 0;
  coreEffectAllowed_ = 1;
  const bool holdFree = !status_.aiHoldAny();  // neither hold flag
  // Worked out anew on every update, so the flag goes as soon as the defeat, the end of the
  // reeling or a hold is seen here.
  if (!(flags_ & kActorDefeated) && getActionMode() == kSoulSwordActionDamaged && holdFree) {
    addFlags2(kReelingFree);
  } else {
    removeFlags2(kReelingFree);
  }
  // Reads the motion before the base's update, so a motion change made in there moves the
  // collision group one update later.
  updateShift();
  Actor_EnemyBase::updateBody(dt);
}

void Actor_SoulSword::playAura(const char* name, std::int32_t id, bool spread) {
  // Each aura has its own id, which is also its key, so engaging again does not put a second copy
  // over a running one.
  if (isEffectPlaying(id)) return;
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.key = static_cast<std::uint32_t>(id);
  request.attach = EffectRequest::kAttachModel;
  // The second aura of a pair spreads wider around the armour.
  request.value = spread ? 4.0f : 1.0f;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

// The ids count up from 604 x 10 + 700 = 6740. Group behaviours 1 and 2 add a pair of their own
// and reach 6744; the others end at 6742.
void Actor_SoulSword::onEngaged() {
  playAura("xb_mb0200_act_000_00", kAuraEffect, false);
  playAura("xb_mb0200_act_000_01", kAuraEffect + 1, false);
  playAura("xb_mb0200_act_000_01", kAuraEffect + 2, true);
  const char* extra = groupBehaviour_ == 1 ? "xb_mb0230_act_000_01" : groupBehaviour_ == 2 ? "xb_mb0220_act_000_01" : nullptr;
  if (!extra) return;
  playAura(extra, kAuraEffect + 3, false);
  playAura(extra, kAuraEffect + 4, true);
}

void Actor_SoulSword::onDisengaged() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  // Has to cover the ids onEngaged started, so an aura added there needs a higher last id here. It
  // also relies on the group behaviour being the same in both calls.
  const std::int32_t last = groupBehaviour_ == 1 || groupBehaviour_ == 2 ? kAuraEffect + 4 : kAuraEffect + 2;
  for (std::int32_t id = kAuraEffect; id <= last; ++id) effects->stop(effectOwner(), id, true);
}

}  // namespace vask

// The hero's idle, walk and master idle states.
#include "game/chara/hero/state/hero_ground_states.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/database/hero_data.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kActionWait = 2;
constexpr std::int32_t kActionMove = 3;
constexpr std::int32_t kFaceCalm = 0;
constexpr std::int32_t kGroundStatesFaceSerious = 1;
constexpr std::uint32_t kStateRespawn = 42;
// The minimum stick amount of a walk (HeroCommonParameter).
constexpr std::int32_t kCommonWalkStick = 3;

// Effect keys.
constexpr std::uint32_t kGroundEffectKey = 496;
constexpr std::uint32_t kRunEffectKey = 384;
constexpr std::uint32_t kStanceEffectKey = 432;
constexpr std::uint32_t kStageEffectKey = 240;
// Ground attribute bits of the move collision: the effect the ground
// raises under an idle player hero.
constexpr std::int32_t kGroundBit7 = 0x80;
constexpr std::int32_t kGroundBit8 = 0x100;

// Indexed by the stance number, so the order has to match the stance constants.
constexpr const char* kStanceLabels[] = {"BASE_STAY", "BATTLE", "FATIGUE", "BATTLETOSTAY", "GUARD"};
constexpr const char* kStanceEffect = "xg_com_211_08";
// Indexed by the hit point stage less one, like the one-shot effects below: stage 1 is healthy, 3
// fatigued.
constexpr const char* kStageEffects[] = {"xg_com_211_00", "xg_com_211_01", "xg_com_211_02"};
constexpr const char* kOneShotEffects[] = {"xg_com_211_05", "xg_com_211_06", "xg_com_211_07"};
constexpr float kFatigueRatio = 0.4f;
constexpr float kHealthyRatio = 0.75f;
constexpr float kShakeAmplitude = 0.2f;
constexpr float kShakeTime = 0.5f;

std::uint32_t nameId(const char* name) { return ovn::crc32String(name); }

void playEffect(Hero& hero, const char* name, std::uint32_t key, EffectRequest::Attach attach) {
  EffectRequest request;
  request.effect = nameId(name);
  request.key = key;
  request.attach = attach;
  request.requestFlags = EffectRequest::kRequestPlay;
  hero.playAttachedEffect(request);
}

void stopEffects(Hero& hero, std::uint32_t key) {
  // The key stops everything this hero plays under it, so effects that must end separately need
  // keys of their own.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(hero.effectOwner(), static_cast<std::int32_t>(key), false);
  }
}

// The stick as the walk reads it (0 while the input is locked).
float stickAmount(const Hero& hero, Vector4* heading = nullptr) {
  float amount = 0.0f;
  const Vector4 h = hero.stickVector(&amount);
  if (heading) *heading = h;
  return amount;
}

// A fall from where the hero stands.
void fall(Hero& hero) { hero.startJump(1, true, false); }

float hpRatio(Hero& hero) {
  const HeroStatus& status = hero.getHeroStatus();
  const float maxHp = status.getMaxHp();
  // A maximum of 0 counts as no hit points instead of dividing by it.
  return maxHp > 0.0f ? status.getHp() / maxHp : 0.0f;
}

}  // namespace

// ---- State_WAIT ---------------------------------------------------------------------------------

State_WAIT::State_WAIT(Hero* owner) : StateBase(owner, "STATE_WAIT", kId), hero_(*owner) {}

// Chooses between the plain stance and its variant by the time spent idle. It also changes
// idleTime_ and idleVariant_, so update calls it once per frame and relies on what it leaves
// behind.
std::uint32_t State_WAIT::pickLabel() {
  hero_.setActionMode(kActionWait);
  if (idleTime_ <= kIdleVariantTime) return nameId("STAY");
  if (!hero_.disablesIdleVariant()) {
    idleVariant_ = true;
    return nameId("STAY_B");
  }
  // A hero without the variant starts its idle time over, so the test is not met again until
  // another full wait.
  idleTime_ = 0.0f;
  return nameId("STAY");
}

void State_WAIT::enter(std::int32_t) {
  hero_.setActionMode(kActionWait);
  hero_.removeFlags3(Hero::kMoveWalking | Hero::kMoveTurnPending | Hero::kMoveVelocity | Hero::kMoveDirect);
  hero_.velocity() = Vector4{};
  hero_.setWalkSpeed(0.0f);
  hero_.setMoveSpeed(0.0f);
  hero_.setExpression(kFaceCalm, 0.0f);
  idleTime_ = 0.0f;
  knockedOutTime_ = 0.0f;
  idleVariant_ = false;
  label_ = pickLabel();
  // A stance that already plays goes on.
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playById(label_, 0, false, false);
}

void State_WAIT::update(float dt) {
  if (GameTask::getInstance() && hero_.isAirborne()) {
    fall(hero_);
    return;
  }
  if (hero_.hasActorFlag(ActorBase::kActorDefeated)) {
    knockedOutTime_ += dt;
    // Raises the notice once per kKnockedOutNotice interval for as long as the hero stays
    // defeated, and skips the rest of that update.
    if (knockedOutTime_ > kKnockedOutNotice) {
      knockedOutTime_ = 0.0f;
      hero_.addFlags6(Hero::kKnockedOutNotice);
      return;
    }
  }
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (!motion) return;

  if (hero_.isPlayerHero()) {
    auto* collision = dynamic_cast<CharaMoveCollisionNormal*>(hero_.getMoveCollision());
    if (collision) {
      const std::int32_t ground = collision->groundAttribute();
      // Bit 8 wins over bit 7: ground 0x180 gives 6, not 4. Neither bit gives 0, which just stops
      // the running effect.
      const std::int32_t code = (ground & kGroundBit8) ? 6 : (ground & kGroundBit7) ? 4 : 0;
      // Acts on a change only; otherwise the effect would restart on each frame.
      if (code != groundEffect_) {
        stopEffects(hero_, kGroundEffectKey);
        if (code == 4) playEffect(hero_, "xb_common_any_004_21", kGroundEffectKey, EffectRequest::kAttachModel);
        if (code == 6) playEffect(hero_, "xb_common_any_004_31", kGroundEffectKey, EffectRequest::kAttachModel);
        groundEffect_ = code;
      }
    }
  }

  // Reset before dt is added, so during an event the idle time never grows beyond one frame.
  if (eventRuns()) idleTime_ = 0.0f;
  idleTime_ += dt;

  const std::uint32_t label = pickLabel();
  // Starts the variant once: on later frames the labels match, although pickLabel sets
  // idleVariant_ again. That leftover mark also lets an event that begins during "STAY_B" bring
  // "STAY" back through this branch.
  if (label != label_ && idleVariant_) {
    idleVariant_ = false;
    label_ = label;
    motion->playById(label_, 0, true, false);
    return;
  }
  // The variant has played through: back to the plain stance with a new idle time, so it can come
  // again after the next full wait.
  if (motion->isEnded() && label_ == nameId("STAY_B")) {
    label_ = nameId("STAY");
    idleTime_ = 0.0f;
    idleVariant_ = false;
    motion->playById(label_, 0, true, false);
  }
}

void State_WAIT::exit(std::uint32_t nextId) {
  // A hero about to respawn keeps its motion running; the respawn state starts its own later.
  if (nextId != kStateRespawn) {
    if (MotionCommandRuntime* motion = hero_.getMotionCommand()) {
      motion->stop(0, false, 0);
      motion->setPlayLock(false);
    }
  }
  hero_.setExpression(kGroundStatesFaceSerious, 0.0f);
  stopEffects(hero_, kGroundEffectKey);
  // Matches the stopped effect, so the next stay on special ground sees a change and plays it
  // again.
  groundEffect_ = 0;
}

// ---- State_WALK ---------------------------------------------------------------------------------

State_WALK::State_WALK(Hero* owner) : StateBase(owner, "STATE_WALK", kId), hero_(*owner) {}

// Starts in phase 1 (walking); phase 2 is the stop after the stick is let go. The hero begins at
// walking pace unless it comes from a dodge or has just been running.
void State_WALK::enter(std::int32_t) {
  hero_.setActionMode(kActionMove);
  if (CharaMoveCollision* collision = hero_.getMoveCollision()) collision->setGravityOn(true);
  hero_.setExpression(kGroundStatesFaceSerious, 0.0f);
  hero_.addFlags3(Hero::kMoveWalking);
  hero_.removeFlags3(Hero::kMoveVelocity | Hero::kMoveDirect);
  hero_.removeActorFlags(ActorBase::kActorAirborne);
  speed_ = 0.0f;
  runEffect_ = false;
  label_ = nameId("WALK");
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playById(label_, 0, true, false);
  phase_ = 1;
  runCharge_ = 0.0f;
  runBlendTimer_ = 0.0f;
  runBlend_ = 0.0f;
  runningStart_ = false;
  const HeroMovementBlock* block = hero_.movementBlock();
  if (block) hero_.setTurnSpeed(block->angle1);
  // The run charge and blend start full, so a short break in a run does not cost the charge time
  // again.
  if ((hero_.getFlags4() & Hero::kDodgeIntoWalk) || hero_.getRunCarryOver() > 0.0f) {
    runningStart_ = true;
    runCharge_ = block ? block->extra1 : 0.0f;
    runBlendTimer_ = kRunBlendTime;
    runBlend_ = 1.0f;
    speed_ = block ? block->move0 : 0.0f;
  }
  hero_.removeFlags4(Hero::kDodgeIntoWalk);
}

// Turns the stick into phase, base speed and run blend; update makes the actual speed from them.
void State_WALK::control(float dt) {
  const HeroMovementBlock* block = hero_.movementBlock();
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  const float m = stickAmount(hero_);
  if (phase_ == 1) {
    if (m > 0.0f) {
      // Kept for phase 2, where the stick reads 0 but the hero still has to roll out at its last
      // pace.
      lastStick_ = m;
      speed_ = block ? block->move0 : 0.0f;
      const float chargeTime = block ? block->extra1 : 0.0f;
      if (m >= kRunStick) {
        runCharge_ += dt;
        // Running sets in at once when the charge is full: with extra1 at 0.5, half a second of
        // full stick takes runBlend_ from 0 to 1.
        if (runCharge_ >= chargeTime) {
          runCharge_ = chargeTime;
          runBlendTimer_ = kRunBlendTime;
          runBlend_ = 1.0f;
          if (!runEffect_ && hero_.isPlayerHero()) {
            playEffect(hero_, "xb_common_prd_002_00", kRunEffectKey, EffectRequest::kAttachModel);
            playEffect(hero_, "xb_common_prd_003_00", kRunEffectKey, EffectRequest::kAttachModel);
            runEffect_ = true;
          }
        }
      } else {
        // Below the run threshold the blend fades over kRunBlendTime and the charge drains at the
        // rate it filled, so a dip of 0.1 s takes 0.1 s to win back.
        runBlendTimer_ = std::max(0.0f, runBlendTimer_ - dt);
        runEffect_ = false;
        runBlend_ = runBlendTimer_ / kRunBlendTime;
        runCharge_ = std::max(0.0f, runCharge_ - dt);
      }
    } else {
      runBlend_ = std::max(0.0f, runBlend_ - dt);
      const std::uint32_t stop = nameId("WALK_END");
      // A hero without a stopping motion goes straight to idle, as phase 2 would have nothing to
      // wait for.
      if (!motion || !motion->rowHasList(stop, 0)) {
        hero_.resetToIdle();
        return;
      }
      motion->playById(stop, 0, true, false);
      phase_ = 2;
      runCharge_ = 0.0f;
    }
  } else if (phase_ == 2) {
    if (m > 0.0f) {
      // The stick moved again during the stop: the walk motion restarts, and the next frame sets
      // the full base speed.
      if (motion) motion->playById(label_, 0, true, false);
      phase_ = 1;
    } else {
      runBlend_ = std::max(0.0f, runBlend_ - dt);
      speed_ = std::max(0.0f, speed_ - 2.0f * dt);
      if (motionFinished(hero_)) {
        hero_.resetToIdle();
        return;
      }
    }
  }
  // Not reached after resetToIdle, whose paths return early, so a hero is not sent to idle and
  // into a fall in one frame.
  if (hero_.isAirborne()) fall(hero_);
}

void State_WALK::update(float) {
  const HeroMovementBlock* block = hero_.movementBlock();
  Vector4 heading;
  float m = stickAmount(hero_, &heading);
  if (m > 0.0f) {
    hero_.setTurnTarget(heading);
    // A slight push still walks at the common minimum, while a stick at 0 stays 0.
    m = std::max(m, Hero::commonValue(kCommonWalkStick));
  }
  if (phase_ == 2) m = lastStick_;
  // The factor runs from 1 to extra2 with the blend: extra2 1.5 at blend 0.5 gives 1.25. An extra2
  // below 1 counts as 1, so running is never slower than walking.
  const float runFactor = block ? std::max(block->extra2 - 1.0f, 0.0f) * runBlend_ + 1.0f : 1.0f;
  const float reference = block ? block->move0 : 0.0f;
  // speed_ / move0 is 1 while walking and falls during the stop, so it scales move1 down to a
  // halt. A missing block makes the reference 0, which also keeps this line from reading the
  // block.
  const float speed = reference != 0.0f ? speed_ / reference * block->move1 * m * runFactor : 0.0f;
  hero_.setWalkSpeed(speed);
  hero_.setMoveSpeed(speed);
  if (AnimatedModel* model = hero_.getModel(-1)) {
    const float animation = block ? block->move2 : 1.0f;
    // The walk motion is sped up by the same stick and run factors as the hero, so the steps fit
    // the ground covered.
    model->setMotionSpeed(0, phase_ == 2 ? animation : animation * runFactor * m);
  }
}

void State_WALK::exit(std::uint32_t) {
  hero_.removeFlags3(Hero::kMoveWalking | Hero::kMoveDirect);
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) {
    motion->stop(0, false, 0);
    motion->setPlayLock(false);
  }
  // The motion speed belongs to the model and would otherwise carry over into the next state's
  // motion.
  if (AnimatedModel* model = hero_.getModel(-1)) model->setMotionSpeed(0, 1.0f);
  // Any run blend left grants a short carry-over, which enter reads to begin the next walk at
  // running pace.
  hero_.setRunCarryOver(runBlend_ > 0.0f ? Hero::kRunCarryOverTime : 0.0f);
  hero_.setWalkSpeed(0.0f);
}

// ---- State_MasterWait ---------------------------------------------------------------------------

State_MasterWait::State_MasterWait(Hero* owner) : StateBase(owner, "STATE_WAIT", kId), hero_(*owner) {}

void State_MasterWait::enter(std::int32_t) {
  hero_.setActionMode(kActionWait);
  work_.oneShot = false;
  work_.shake = Vector4{};
  shakeAmplitude_ = 0.0f;
  shakeTime_ = 0.0f;
  stance_ = kBaseStay;
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName(kStanceLabels[kBaseStay], 0, false, false);
  // Entered without hit points, the state shows no stage effect; update can switch this off but
  // not on.
  showStage_ = hpRatio(hero_) > 0.0f;
}

void State_MasterWait::stopAll() {
  stopEffects(hero_, kStanceEffectKey);
  stopEffects(hero_, kStageEffectKey);
  stanceEffect_ = false;
  // Matches no stage from 1 to 3, so the stage effect plays again once the stance mark is back.
  shownStage_ = -1;
}

void State_MasterWait::update(float dt) {
  if (!(hero_.getFlags5() & Hero::kStanceMark)) {
    stopAll();
    // Differs from all stances, so the motion is started anew when the mark returns.
    stance_ = -1;
    return;
  }
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (stance_ == kBattleToStay) {
    // The passage from battle to rest plays to its end first; until then the effects and the shake
    // below also wait.
    if (!motionFinished(hero_)) return;
    stance_ = -1;
  }
  const float h = hpRatio(hero_);
  const std::int32_t previous = stance_;
  std::int32_t stance = kBaseStay;
  // Fatigue goes before battle: at a ratio of exactly 0.4 the hero is fatigued even while
  // fighting. The passage motion follows only from battle, so leaving fatigue leads straight to
  // the base stance.
  if (h <= kFatigueRatio) {
    stance = kFatigue;
  } else if (work_.battle) {
    stance = kBattle;
  } else if (previous == kBattle) {
    stance = kBattleToStay;
  }
  if (stance != previous) {
    stance_ = stance;
    if (motion) motion->playByName(kStanceLabels[stance], 0, true, false);
  }

  if (work_.battle) {
    stopEffects(hero_, kStanceEffectKey);
    stanceEffect_ = false;
  } else if (stance_ == kBaseStay && !stanceEffect_) {
    playEffect(hero_, kStanceEffect, kStanceEffectKey, EffectRequest::kAttachModel);
    stanceEffect_ = true;
  }

  if (showStage_) {
    // Stages by ratio: 0.75 gives 1, 0.5 gives 2, 0.4 gives 3 and 0 gives -1, which also ends the
    // display until the next enter.
    if (h >= kHealthyRatio) {
      hpStage_ = 1;
    } else if (h > kFatigueRatio) {
      hpStage_ = 2;
    } else if (h <= 0.0f) {
      hpStage_ = -1;
      showStage_ = false;
    } else {
      hpStage_ = 3;
    }
    const Vector4 position = hero_.getPosition();
    const Vector4 moved = ovn::math::subtract(position, stagePosition_);
    // The effect is attached to a place, not to the model, so it is played anew once the hero is
    // more than 1 unit from where it was last started.
    const bool farAway = ovn::math::lengthSquared3(moved).x > 1.0f;
    if (hero_.getModel(-1) && (farAway || hpStage_ != shownStage_)) {
      stopEffects(hero_, kStageEffectKey);
      if (hpStage_ > 0) playEffect(hero_, kStageEffects[hpStage_ - 1], kStageEffectKey, EffectRequest::kAttachPosition);
      stagePosition_ = position;
      shownStage_ = hpStage_;
    }
  }

  if (work_.oneShot) {
    // Taken back at once, so one request gives one effect and one shake.
    work_.oneShot = false;
    // Keeps the index below within the three effects; at stage -1 the shake still runs.
    if (hpStage_ >= 1 && hpStage_ <= 3) {
      playEffect(hero_, kOneShotEffects[hpStage_ - 1], kStageEffectKey, EffectRequest::kAttachPosition);
    }
    shakeAmplitude_ = kShakeAmplitude;
    shakeTime_ = kShakeTime;
  }
  if (shakeTime_ > 0.0f) {
    // Loses 90 per cent of its current value per second: 0.2 drops by 0.003 in a frame of 1/60 s.
    shakeAmplitude_ = std::max(0.0f, shakeAmplitude_ - 0.9f * shakeAmplitude_ * dt);
    shakeTime_ -= dt;
    if (shakeTime_ <= 0.0f) {
      shakeTime_ = 0.0f;
      // Cleared at the end, or the last random offset would stay in the work block.
      work_.shake = Vector4{};
    } else {
      const float a = shakeAmplitude_;
      work_.shake = Vector4{ovn::randomFloatSigned(a), ovn::randomFloatSigned(a), ovn::randomFloatSigned(a), 0.0f};
    }
  }

  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    const auto key = static_cast<std::int32_t>(kStageEffectKey);
    effects->setPosition(hero_.effectOwner(), key, hero_.getPosition());
    effects->setRotation(hero_.effectOwner(), key, hero_.getRotation());
    // Plays faster the healthier the hero is: 1.5 at half its hit points, 2 when full.
    effects->setSpeed(hero_.effectOwner(), key, h + 1.0f);
  }

  // Runs last so that it also stops a stance effect started earlier in this same update.
  if (!showStage_ || hero_.hasActorFlag(ActorBase::kActorDefeated)) {
    stopEffects(hero_, kStanceEffectKey);
    stanceEffect_ = false;
  }
}

void State_MasterWait::exit(std::uint32_t) {
  hero_.setExpression(kGroundStatesFaceSerious, 0.0f);
  stopAll();
  shakeAmplitude_ = 0.0f;
  shakeTime_ = 0.0f;
  // The shake is read from the work block, so it is zeroed on leaving as well.
  work_.shake = Vector4{};
}

}  // namespace vask::hero

// The hero's jump, landing and air recovery states.
#include "game/chara/hero/state/hero_jump_states.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/chara/hero/state/hero_ground_states.h"
#include "game/database/hero_data.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"

namespace vask::hero {
namespace {

// Carries the hero from take-off back to the ground, and through a recovery in the air. The
// start-up state plays its motion and then calls startJump; the jump state picks a motion from the
// hero's jump marks, watches for the ground in control and keeps the motions in step in update.
// Touching down clears the jump and leads to the landing state, which hands over to State_WAIT.
// The air recovery runs through its own numbered steps and joins the same landing state if its
// motion ends above the ground. Jump count and marks live in the hero, so they outlast a single
// state.
constexpr std::int32_t kJumpStatesActionMove = 3;
constexpr std::int32_t kJumpStatesActionRecovering = 9;
constexpr std::int32_t kJumpStatesFaceSerious = 1;
constexpr std::int32_t kJumpFall = 1;
constexpr std::uint32_t kRecoveryEffectKey = 432;
constexpr std::uint32_t kJumpStatesMoveMarks =
    Hero::kMoveWalking | Hero::kMoveTurnPending | Hero::kMoveVelocity | Hero::kMoveDirect;

std::uint32_t jumpStatesNameId(const char* name) { return ovn::crc32String(name); }

void play(Hero& hero, const char* label) {
  if (MotionCommandRuntime* motion = hero.getMotionCommand()) motion->playByName(label, 0, true, false);
}

// The jump is over: count and marks cleared, back on the ground.
void endJump(Hero& hero) {
  hero.resetJump();
  hero.removeFlags3(Hero::kMoveAirControl | Hero::kMoveBoosted | Hero::kMoveFalling);
}

}  // namespace

// ---- State_JUMPSTART ------------------------------------------------------------------------------

State_JUMPSTART::State_JUMPSTART(Hero* owner) : StateBase(owner, "STATE_JUMPSTART", kId), hero_(*owner) {}

void State_JUMPSTART::enter(std::int32_t) {
  hero_.setActionMode(kJumpStatesActionMove);
  play(hero_, "JUMP_START");
}

void State_JUMPSTART::control(float) {
  if (motionFinished(hero_)) hero_.startJump(0, true, false);
}

// ---- State_JUMP -----------------------------------------------------------------------------------

State_JUMP::State_JUMP(Hero* owner) : StateBase(owner, "STATE_JUMP", kId), hero_(*owner) {
  // Looked up once, because update compares them with the running motion; a negative index is
  // passed over there.
  risingMotions_[0] = MotionTable::findIndex("MOT_0031");
  risingMotions_[1] = MotionTable::findIndex("MOT_0032");
  risingMotions_[2] = MotionTable::findIndex("MOT_0035");
}

void State_JUMP::enter(std::int32_t) {
  hero_.setActionMode(kJumpStatesActionMove);
  hero_.setExpression(kJumpStatesFaceSerious, 0.0f);
  for (bool& fitted : risingFitted_) fitted = false;
  hero_.setLegIk(false);
  nextLabel_ = jumpStatesNameId("FALL");
  playNext_ = false;
  const std::uint32_t marks = hero_.getFlags3();
  if (hero_.getMotionCommand()) {
    // The boosted mark wins over the other cases. A fall, or no jumping mark at all, plays FALL
    // alone. Only a real jump sets playNext_, because FALL has to follow its motion; a jump count
    // below 2 plays JUMP, 2 or more JUMP2.
    if (marks & Hero::kMoveBoosted) {
      play(hero_, "CANCEL_JUMP_START");
    } else if (hero_.getJumpKind() == kJumpFall || !(marks & Hero::kMoveJumping)) {
      play(hero_, "FALL");
    } else {
      playNext_ = true;
      play(hero_, hero_.getJumpCount() < 2 ? "JUMP" : "JUMP2");
    }
  }
  // Noted at the start, so that exit can give the run its full carry-over time again, however
  // little is left by then.
  keepRun_ = hero_.getRunCarryOver() > 0.0f;
}

void State_JUMP::control(float) {
  const MotionCommandRuntime* motion = hero_.getMotionCommand();
  // A land-cancel label of the running script lands the hero itself.
  if (motion && motion->hasLandCancel()) return;
  if (const CharaMoveCollision* collision = hero_.getMoveCollision()) {
    // Shortly after take-off, the collision must report ground contact as well before the hero can
    // land; later isAirborne alone decides.
    if (hero_.getAirTime() < kEarlyAirTime && !collision->isOnGround()) return;
    if (hero_.isAirborne()) return;
  }
  // The jump count and marks are cleared before the change, so the landing state already starts
  // with the jump over.
  endJump(hero_);
  hero_.changeState(State_LANDING::kId, false, 0);
}

void State_JUMP::update(float) {
  // A rising motion plays in the frames of the rise: half the frames to the
  // apex, less one.
  if (AnimatedModel* model = hero_.getModel(-1)) {
    for (std::int32_t i = 0; i < kRisingMotions; ++i) {
      // Each rising motion is fitted once per jump; enter clears the marks. Without them the speed
      // would be set again on every update.
      if (risingFitted_[i] || risingMotions_[i] < 0 || model->getMotionId(0) != risingMotions_[i]) continue;
      const HeroMovementBlock* block = hero_.movementBlock();
      const std::int32_t n = block ? block->jump.apexFrames : 0;
      // With 30 apex frames and a motion ending at frame 28, the divisor is 30 / 2 - 1 = 14 and
      // the speed 2. The halving drops fractions, and the lower bound of 1 keeps 2 or 3 apex
      // frames from dividing by zero. Without a positive frame count the motion keeps its speed.
      if (n > 0) model->setMotionSpeed(0, model->getMotionEndFrame(0) / static_cast<float>(std::max(n / 2 - 1, 1)));
      risingFitted_[i] = true;
    }
  }
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (!motion) return;
  if (hero_.getFlags3() & Hero::kMoveBoosted) {
    // Another list running means something has replaced the boosted start, so the mark goes
    // without touching that motion. If the start itself has ended, CANCEL_JUMP follows it.
    const char* current = motion->currentListName();
    if (current && *current && jumpStatesNameId(current) != jumpStatesNameId("CANCEL_JUMP_START")) {
      hero_.removeFlags3(Hero::kMoveBoosted);
    } else if (motion->isEnded()) {
      hero_.removeFlags3(Hero::kMoveBoosted);
      motion->playByName("CANCEL_JUMP", 0, true, false);
      nextLabel_ = jumpStatesNameId("FALL");
    }
  }
  // Clearing playNext_ makes this a single hand-over; otherwise the label would be started again
  // each time its motion ended.
  if (playNext_ && motion->isEnded()) {
    motion->playById(nextLabel_, 0, true, false);
    playNext_ = false;
  }
}

void State_JUMP::exit(std::uint32_t) {
  hero_.removeFlags3(Hero::kMoveVelocity);
  // Undoes the switch-off in enter on every way out, not just on landing.
  hero_.setLegIk(true);
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->setPlayLock(false);
  if (keepRun_) hero_.setRunCarryOver(Hero::kRunCarryOverTime);
}

// ---- State_LANDING --------------------------------------------------------------------------------

State_LANDING::State_LANDING(Hero* owner) : StateBase(owner, "STATE_LANDING", kId), hero_(*owner) {}

void State_LANDING::enter(std::int32_t) {
  hero_.setExpression(kJumpStatesFaceSerious, 0.0f);
  hero_.setActionMode(kJumpStatesActionMove);
  hero_.removeFlags3(kJumpStatesMoveMarks);
  play(hero_, "LANDING");
  hero_.onFootEvent(jumpStatesNameId("LANDING"), false);
}

void State_LANDING::update(float) {
  if (motionFinished(hero_)) hero_.changeState(State_WAIT::kId, false, 0);
}

// ---- State_AIR_PASSIVE ----------------------------------------------------------------------------

State_AIR_PASSIVE::State_AIR_PASSIVE(Hero* owner) : StateBase(owner, "STATE_AIR_PASSIVE", kId), hero_(*owner) {}

void State_AIR_PASSIVE::enter(std::int32_t) {
  hero_.setActionMode(kJumpStatesActionRecovering);
  hero_.removeFlags3(kJumpStatesMoveMarks);
  hero_.removeFlags4(Hero::kLandingPending);
  CharaMoveCollision* collision = hero_.getMoveCollision();
  if (collision) collision->setGravityOn(true);
  const ControllerBase* controller = hero_.getController();
  // Only an autonomous controller is tried as a HeroAiControl; for any other one ai stays null and
  // the hero takes the plain stopFall branch.
  const auto* ai = controller && controller->isAutonomous() ? dynamic_cast<const HeroAiControl*>(controller) : nullptr;
  if (ai && ai->recoversByJump()) {
    hero_.startGravityBlend(kRecoveryGravity, 0.0f);
    if (collision) collision->launch(kRecoveryJumpSpeed);
  } else if (collision) {
    collision->stopFall();
  }
  hero_.playVoice(-1, "ACT_ETC_GUARD", nullptr, 1.0f, 0);
  EffectRequest request;
  request.effect = jumpStatesNameId("xb_common_any_003_10");
  request.key = kRecoveryEffectKey;
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  hero_.playAttachedEffect(request);
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName("AIR_PASSIVE", 0, false, false);
  elapsed_ = 0.0f;
  step_ = 1;
}

// Step 1 waits out the recovery time, step 2 the end of the motion, and step 3 looks for the
// ground during the fall. Each step starts at the earliest on the update after the one that set
// it.
void State_AIR_PASSIVE::update(float dt) {
  switch (step_) {
    case 1:
      elapsed_ += dt;
      if (elapsed_ >= kRecoveryClassTime) {
        // The action mode goes back to moving while the motion still plays, unless eventRuns
        // reports true, in which case the recovering mode stays.
        if (!eventRuns()) hero_.setActionMode(kJumpStatesActionMove);
        step_ = 2;
      }
      break;
    case 2:
      if (!motionFinished(hero_)) break;
      if (!hero_.isAirborne()) {
        hero_.resetToIdle();
        break;
      }
      play(hero_, "FALL");
      step_ = 3;
      break;
    case 3: {
      ovn::math::Vector4 position = hero_.getPosition();
      float ground = 0.0f;
      // No ground within reach above or below leaves the hero in step 3, and the probe is repeated
      // on the next update.
      if (!probeGroundHeight(hero_.getAreaId(), position, kProbeReach, -kProbeReach, ground, true)) break;
      // A hero already below the found ground gives a negative gap, which also passes, and is
      // lifted onto it by the next lines.
      if (position.y - ground >= kLandingGap) break;
      // Puts the hero just above the surface: ground at 2.0 gives a height of 2.001.
      position.y = ground + 0.001f;
      hero_.setPosition(position);
      hero_.changeState(State_LANDING::kId, false, 0);
      break;
    }
    default:
      break;
  }
}

void State_AIR_PASSIVE::exit(std::uint32_t) {
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->stop(0, false, 0);
}

}  // namespace vask::hero

// The hero's guard, guard knock-back and repelled states.
#include "game/chara/hero/state/hero_guard_states.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/damage_record.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/net/net_task.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;
namespace m = ovn::math;

// Runs three guard reactions as states: holding the guard, being pushed back behind it, and
// recoiling. Each enter sets the action mode, marks and motion, update decides when the state is
// over, and exit takes back what must not outlive it. The hold and the knock-back can follow one
// another, so they share kGuardEffect and the GUARD motion, and their exits look at the next state
// before dropping the effect. The knock-back takes its push from the hero's damage record and
// moves the hero through setDirectMove.
constexpr std::int32_t kGuardStatesActionMove = 3;
constexpr std::int32_t kActionGuard = 6;
constexpr std::int32_t kActionRecovering = 9;
constexpr std::uint32_t kRecoilEffectKey = 432;
constexpr std::uint32_t kMoveMarks =
    Hero::kMoveWalking | Hero::kMoveTurnPending | Hero::kMoveVelocity | Hero::kMoveDirect;

std::uint32_t guardStatesNameId(const char* name) { return ovn::crc32String(name); }

// A hero without a controller counts as not holding the button.
bool guardHeld(Hero& hero) {
  const ControllerBase* controller = hero.getController();
  return controller && controller->getCommandInput().hasButton(kButtonGuard);
}

// "GUARD" unless it already plays; the weapons first take their rest form.
void playGuardLabel(Hero& hero, bool resetWeapons) {
  // Comparing the running list's id keeps a GUARD motion going across the change between guard and
  // knock-back instead of starting it again.
  MotionCommandRuntime* motion = hero.getMotionCommand();
  if (!motion || motion->currentListId() == guardStatesNameId("GUARD")) return;
  if (resetWeapons) hero.delegateHook();
  motion->playByName("GUARD", 0, true, false);
}

void releaseHold(Hero& hero) {
  if (MotionCommandRuntime* motion = hero.getMotionCommand()) motion->setPlayLock(false);
}

// The guard effect goes on into the guard and its knock-back only.
void endGuardEffect(Hero& hero, std::uint32_t nextId) {
  if (nextId != State_GUARD::kId && nextId != State_GUARDBACK::kId) hero.removeFlags4(Hero::kGuardEffect);
}

}  // namespace

// ---- State_GUARD ----------------------------------------------------------------------------------

State_GUARD::State_GUARD(Hero* owner) : StateBase(owner, "STATE_GUARD", kId), hero_(*owner) {}

void State_GUARD::startGuard() {
  hero_.addFlags4(Hero::kGuardEffect);
  hero_.addFlags3(Hero::kGuarding);
  hero_.setActionMode(kActionGuard);
}

void State_GUARD::enter(std::int32_t) {
  hero_.setActionMode(kActionGuard);
  hero_.addFlags3(Hero::kGuarding);
  hero_.removeFlags3(kMoveMarks);
  hero_.removeFlags4(Hero::kLandingPending);
  hero_.addActorFlags(ActorBase::kActorControllable);
  step_ = 0;
  // A kReleased left over from an earlier guard would end this one at its first update.
  release_ = kHeld;
  hero_.playVoice(-1, "ACT_ETC_DEFENCE", nullptr, 1.0f, 0);
  playGuardLabel(hero_, true);
  loopCue_ = hero_.playVoice(-1, "ACT_ETC_GUARD_LOOP", nullptr, 1.0f, 0);
  hero_.addFlags4(Hero::kGuardEffect);
}

void State_GUARD::control(float) {
  // Offline, a hero its support controller drives holds the guard as long
  // as the controller keeps it here.
  if (!NetTask::isOnlineActive() && hero_.getControllerKind() == CON_SUPPORT_HERO && !hero_.isSupportHero()) {
    release_ = kHeld;
    return;
  }
  // Goes one way, one change per call: held, released, pressed again. kPressedAgain then stays,
  // even if the button is let go, until update, enter or the support branch above sets kHeld.
  const bool held = guardHeld(hero_);
  if (release_ == kHeld && !held) {
    release_ = kReleased;
  } else if (release_ == kReleased && held) {
    release_ = kPressedAgain;
  }
}

void State_GUARD::update(float) {
  // Step 0 is the plain hold, where a release ends the guard at once. Another step can only come
  // from setStep; there the hero waits for its motion to finish, and a release followed by a new
  // press takes it back to step 0.
  if (step_ == 0) {
    if (release_ == kReleased) {
      hero_.removeFlags4(Hero::kGuardEffect);
      hero_.setActionMode(kGuardStatesActionMove);
      hero_.resetToIdle();
    }
    return;
  }
  if (release_ == kPressedAgain) {
    startGuard();
    // Played directly rather than through playGuardLabel, so GUARD starts over even when it is
    // already the running list.
    if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName("GUARD", 0, true, false);
    step_ = 0;
    release_ = kHeld;
    return;
  }
  if (motionFinished(hero_)) hero_.resetToIdle();
}

void State_GUARD::exit(std::uint32_t nextId) {
  hero_.removeFlags3(Hero::kGuarding);
  releaseHold(hero_);
  if (!loopCue_.isEmpty()) loopCue_.stop(0.0f, false);
  endGuardEffect(hero_, nextId);
}

// ---- State_GUARDBACK ------------------------------------------------------------------------------

State_GUARDBACK::State_GUARDBACK(Hero* owner) : StateBase(owner, "STATE_GUARDBACK", kId), hero_(*owner) {}

// The result stays within 0 to 3 for every input, so it can index kKnocks directly. Kind 2 has no
// case of its own and gets entry 0, a push of 10, while kind 3 gets entry 2, a push of 15.
std::int32_t State_GUARDBACK::knockKind(std::int32_t reactionKind) {
  switch (reactionKind) {
    case 1: return 1;
    case 3:
    case 4: return 2;
    case 5: return 3;
    default: return 0;
  }
}

void State_GUARDBACK::enter(std::int32_t) {
  hero_.setActionMode(kActionGuard);
  hero_.addFlags3(Hero::kGuarding);
  hero_.addActorFlags(ActorBase::kActorControllable);
  // The slide moves the hero by its own delta.
  hero_.removeFlags3(Hero::kMoveWalking | Hero::kMoveTurnPending | Hero::kMoveVelocity);
  hero_.addFlags3(Hero::kMoveDirect);

  const Knock& knock = kKnocks[knockKind(hero_.getGuardedHitKind())];
  const DamageRecord& record = hero_.getDamageRecord();
  Vector4 push = record.knockVelocity;
  push.w = 0.0f;
  const float length = std::sqrt(m::lengthSquared3(push).x);
  push_ = Vector4{};
  deceleration_ = Vector4{};
  if (length > 0.0f) {
    // Only the direction of the recorded velocity counts; its length is replaced by the table's
    // speed. A velocity of (3, 0, 4) with speed 10 becomes (6, 0, 8). The cuts to z and y that
    // follow can shorten it, and nothing scales it up again.
    push = m::multiply(push, m::broadcast(knock.speed / length));
    // A push towards the hero's front is not taken.
    if (push.z < 0.0f) push.z = 0.0f;
    // The cut above works in the record's own frame, so the turn by knockYaw has to come after it.
    push_ = m::transform3x3(push, m::makeRotationY(record.knockYaw));
    push_.y = 0.0f;
    push_.w = 0.0f;
    if (CharaMoveCollision* collision = hero_.getMoveCollision()) collision->setGravityOn(true);
    const float flat = std::sqrt(push_.x * push_.x + push_.z * push_.z);
    if (flat > 0.0f) {
      // Gives a vector along the push whose length is 20 times the slide factor. With a factor of
      // 1, a push of 10 falls to the stop speed of 1.5 in (10 - 1.5) / 20 = 0.425 s, and a push of
      // 15 in 0.675 s.
      const float scale = kSlideDeceleration * hero_.getSlideFactor() / flat;
      deceleration_ = Vector4{push_.x * scale, 0.0f, push_.z * scale, 0.0f};
    }
  }
  // Must come after knockKind has read the guarded hit's kind.
  hero_.clearGuardedHit();

  hero_.playVoice(-1, "ACT_ETC_GUARD", nullptr, 1.0f, 0);
  playGuardLabel(hero_, false);
  phase_ = 0;
  wobbleTime_ = knock.wobbleTime;
  wobbleAngle_ = kWobbleAngle;
  hero_.addFlags4(Hero::kGuardEffect);
}

void State_GUARDBACK::update(float dt) {
  if (phase_ == 0) {
    const float length = std::sqrt(push_.x * push_.x + push_.z * push_.z);
    // Dividing by the length leaves a move of dt * 1.5 * sin(angle) along the push line, whatever
    // the push speed. At 52.8 radians a second one swing to and fro takes about 0.12 s, so 0.2 s
    // holds about 1.7 swings. A zero push does not wobble but still waits out the time.
    const float wobble = length > 0.0f ? dt * std::sin(wobbleAngle_) * kWobbleAmplitude / length : 0.0f;
    hero_.setDirectMove(Vector4{push_.x * wobble, 0.0f, push_.z * wobble, 0.0f});
    wobbleAngle_ += dt * kWobbleSpeed;
    wobbleTime_ -= dt;
    if (wobbleTime_ <= 0.0f) phase_ = 1;
    return;
  }
  hero_.setDirectMove(Vector4{push_.x * dt, 0.0f, push_.z * dt, 0.0f});
  const Vector4 next{push_.x - dt * deceleration_.x, 0.0f, push_.z - dt * deceleration_.z, 0.0f};
  // The slide stops rather than turning round.
  push_ = next.x * push_.x + next.z * push_.z > 0.0f ? next : Vector4{};
  // Both sides are squared, so 2.25 means 1.5 units per second. A push that was zero from the
  // start ends here on the first slide update.
  if (push_.x * push_.x + push_.z * push_.z >= kStopSpeedSq) return;
  if (guardHeld(hero_)) {
    hero_.changeState(State_GUARD::kId, false, 0);
  } else {
    hero_.resetToIdle();
  }
}

void State_GUARDBACK::exit(std::uint32_t nextId) {
  hero_.removeFlags3(Hero::kGuarding | Hero::kMoveDirect);
  hero_.removeActorFlags(ActorBase::kActorInvincible);
  // The last delta is cleared together with kMoveDirect, so no slide step is left over for the
  // next state.
  hero_.setDirectMove(Vector4{});
  releaseHold(hero_);
  endGuardEffect(hero_, nextId);
}

// ---- State_REPELLED -------------------------------------------------------------------------------

State_REPELLED::State_REPELLED(Hero* owner) : StateBase(owner, "STATE_REPELLED", kId), hero_(*owner) {}

void State_REPELLED::enter(std::int32_t) {
  // Read before setActionMode overwrites it; the flash below depends on whether the hero was
  // already recovering.
  const std::int32_t previous = hero_.getActionMode();
  hero_.setActionMode(kActionRecovering);
  hero_.removeFlags3(kMoveMarks);
  hero_.endRise();
  hero_.setDirectMove(Vector4{});
  hero_.addActorFlags(ActorBase::kActorControllable);
  const std::int32_t kind = hero_.getRepelMode();
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) {
    motion->playByName(kind == 1 ? "GUARD_FLIP_S" : "REPELLED", 0, true, false);
  }
  elapsed_ = 0.0f;
  // Only repel mode 2 shows the flash, and a hero that was still in the recovering mode, for
  // example early in its air recovery, gets none.
  if (kind != 2 || previous == kActionRecovering) return;
  // The recoil flash in front of the head, pointing from the aim target to
  // the hero (or back along the facing).
  const Vector4 forward = hero_.getForward();
  Vector4 direction{-forward.x, -forward.y, -forward.z, 0.0f};
  if (const ActorBase* target = hero_.getAimTarget()) {
    const Vector4 away = m::subtract(hero_.getPosition(), target->getPosition());
    const float length = std::sqrt(m::lengthSquared3(away).x);
    // With the target at exactly the hero's position there is nothing to normalise, so the
    // direction against the facing stays.
    if (length > 0.0f) direction = Vector4{away.x / length, away.y / length, away.z / length, 0.0f};
  }
  EffectRequest request;
  request.effect = guardStatesNameId("xb_common_any_002_50");
  request.key = kRecoilEffectKey;
  request.attach = EffectRequest::kAttachJoint;
  request.requestFlags = EffectRequest::kRequestPlay;
  request.joint = guardStatesNameId("Head");
  request.offset = forward;
  request.direction = direction;
  hero_.playAttachedEffect(request);
}

void State_REPELLED::update(float dt) {
  elapsed_ += dt;
  // On the ground only the end of the motion ends the recoil; in the air it ends after a third of
  // a second or with the motion, whichever comes first.
  if ((hero_.isAirborne() && elapsed_ >= kAirTime) || motionFinished(hero_)) hero_.resetToIdle();
}

void State_REPELLED::exit(std::uint32_t) {
  if (CharaMoveCollision* collision = hero_.getMoveCollision()) collision->setGravityOn(true);
}

}  // namespace vask::hero

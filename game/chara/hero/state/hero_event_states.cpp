/*
 * Hands the hero over to an event, takes it off the field or moves it to another place, each as a
 * state that limits the hero in enter. The two warps share enterWarp and differ in who moves the
 * hero: one sends a message and watches the stage's fade, the other finds a marker and warps the
 * hero itself. Payment for a command-spell warp is settled in exit, so an interrupted warp is
 * settled too. Apart from the event state, which waits to be left from outside, each state returns
 * the hero to idle on its own.
 */
#include "game/chara/hero/state/hero_event_states.h"

#include "engine/app/message/message_send.h"
#include "game/actor/gadget_side.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/resource/animated_model.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kActionEvent = 18;
constexpr std::int32_t kActionWarp = 8;
constexpr std::int32_t kEventStatesFaceSerious = 1;
// flags2: a motion command of the hero ended.
constexpr std::uint32_t kMotionEndMark = 0x8;
// flags3: the movement marks a warp stops.
constexpr std::uint32_t kEventStatesMovementMarks =
    Hero::kMoveVelocity | Hero::kMoveDirect | Hero::kMoveJumping | Hero::kMoveAirControl | Hero::kMoveBoosted;
constexpr float kWarpLift = 0.1f;

constexpr std::int32_t kMessageWarpToPoint = 40084;
constexpr std::int32_t kMessageWarpFallback = 40085;

constexpr const char* kLeaveEffect = "xb_common_any_011_00";
constexpr const char* kWarpStartEffect = "xb_common_any_011_01";
constexpr std::uint32_t kLeaveEffectKey = 288;
constexpr std::uint32_t kWarpEffectKey = 544;
// The command-spell warp's destination marker: an event point.
constexpr std::int32_t kEventPointKind = 101;

// What both warps do first: the hero stands still, its pending warp is
// taken, hits are ignored.
void enterWarp(Hero& hero) {
  hero.setExpression(kEventStatesFaceSerious, 0.0f);
  hero.setActionMode(kActionWarp);
  hero.removeFlags3(kEventStatesMovementMarks);
  playMotion(hero, "STAY");
  // Empties the pending request, so a caller that still needs part of it has to read that before
  // calling enterWarp.
  hero.clearWarpFields();
  hero.addActorFlags(Hero::kInvincibleMark);
}

}  // namespace

// ---- State_EVENT ----------------------------------------------------------------------------------

State_EVENT::State_EVENT(Hero* owner) : StateBase(owner, "STATE_EVENT", kId), hero_(*owner) {}

void State_EVENT::enter(std::int32_t) {
  hero_.addFlags3(Hero::kMoveFalling);
  // Read before the walking mark is removed on the next line; exit uses it to give the hero back
  // the mark it came with.
  steering_ = (hero_.getFlags3() & Hero::kMoveWalking) != 0;
  hero_.removeFlags3(Hero::kMoveWalking);
  hero_.addActorFlags(Hero::kInEventMark);
  hero_.setLegIk(false);
  hero_.setActionMode(kActionEvent);
}

void State_EVENT::exit(std::uint32_t) {
  if (steering_) {
    hero_.addFlags3(Hero::kMoveWalking);
  } else {
    hero_.removeFlags3(Hero::kMoveWalking);
  }
  hero_.removeActorFlags(Hero::kInEventMark);
  hero_.setLegIk(true);
}

// ---- State_WITHDRAW -------------------------------------------------------------------------------

State_WITHDRAW::State_WITHDRAW(Hero* owner) : StateBase(owner, "STATE_WITHDRAW", kId), hero_(*owner) {}

void State_WITHDRAW::enter(std::int32_t) {
  hero_.removeFlags3(Hero::kMoveWalking);
  hero_.removeFlags2(kMotionEndMark);
  hero_.addFlags3(Hero::kWithdrawing);
  hero_.setActionMode(kActionEvent);
  hero_.addActorFlags(Hero::kInvincibleMark);
  timer_ = 0.0f;
  // Stops layers 3 to 6, so a motion left there does not play over the fall or guard motion.
  if (AnimatedModel* model = hero_.getModel(-1)) {
    for (std::int32_t layer = 3; layer <= 6; ++layer) model->stopMotion(layer);
  }
  const bool airborne = hero_.isAirborne();
  playMotion(hero_, airborne ? "FALL" : "GUARD");
  landing_ = airborne ? 1 : 0;
  step_ = 0;
}

// Two sequences run side by side: landing_ picks the motion and step_ times the departure. The
// timer does not wait for the landing, so a hero still falling after 2 s is gone all the same.
void State_WITHDRAW::update(float dt) {
  if (landing_ == 1 && !hero_.isAirborne()) {
    playMotion(hero_, "LANDING");
    landing_ = 2;
  } else if (landing_ == 2) {
    if (motionFinished(hero_)) {
      playMotion(hero_, "GUARD");
      landing_ = 0;
    }
  }
  switch (step_) {
    case 0:
      hero_.removeFlags2(kMotionEndMark);
      step_ = 1;
      timer_ = kStepTime;
      break;
    case 1:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        // The second wait starts with the effect, so the hero stays visible for 1 s of it before
        // it is hidden.
        playModelEffect(hero_, kLeaveEffect, kLeaveEffectKey);
        step_ = 2;
        timer_ = kStepTime;
      }
      break;
    case 2:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        hero_.setPresent(false);
        hero_.resetToIdle(false);
      }
      break;
    default:
      break;
  }
}

// ---- State_Warp -----------------------------------------------------------------------------------

State_Warp::State_Warp(Hero* owner) : StateBase(owner, "STATE_WARP", kId), hero_(*owner) {}

void State_Warp::enter(std::int32_t) {
  // The request is taken; its payment waits for the arrival.
  const std::int32_t paid = hero_.getWarpFields().paid;
  enterWarp(hero_);
  // enterWarp has just cleared the fields; only the payment is put back, for exit to settle.
  hero_.setWarpFields({0, 0, paid});
  hasDestination_ = hero_.getWarpPointId() != 0 || hero_.getWarpFallbackId() != 0;
  arrived_ = false;
  // Until something else sets a destination, it is the hero's own place raised by 0.1.
  Vector4 destination = hero_.getPosition();
  destination.y += kWarpLift;
  hero_.setWarpDestination(destination);
  const std::int32_t point = hero_.getWarpPointId();
  message::appendData data;
  // The warp point goes before the fallback id, and the message code below follows the same
  // choice. The receiver reads the id first and the hero's name hash second.
  data.intsA.push(point != 0 ? point : hero_.getWarpFallbackId());
  data.intsA.push(static_cast<std::int32_t>(hero_.getNameHash()));
  const std::int32_t code = point != 0 ? kMessageWarpToPoint : kMessageWarpFallback;
  // The category bit comes from the code: 40084 / 20000 is 2, so the bit is 1 << 2, or 4; 40085
  // gives the same.
  message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
  step_ = 0;
  timer_ = 0.0f;
}

void State_Warp::update(float dt) {
  timer_ += dt;
  if (step_ == 0) {
    if (timer_ >= kStandTime) {
      step_ = 1;
      // Restarted so that kWarpWait counts from the end of the stand: 1 s and then at most 5 s.
      timer_ = 0.0f;
    }
    return;
  }
  const bool warping = gadgetFadeBusy();
  if (!warping) {
    // Has to be set before resetToIdle, because exit reads it to choose between paying and
    // dropping the payment. The time-out below leaves it false.
    arrived_ = hasDestination_;
    hero_.resetToIdle(false);
  } else if (timer_ >= kWarpWait) {
    hero_.resetToIdle(false);
  }
}

void State_Warp::exit(std::uint32_t) {
  hero_.removeFlags5(Hero::kWarpSequence);
  hero_.removeActorFlags(Hero::kInvincibleMark);
  // A command spell is paid only for a warp that arrived: not for one cut
  // off by the time-out, one without a destination or one interrupted.
  if (arrived_) {
    hero_.payWarp();
  } else {
    hero_.dropWarpPayment();
  }
  arrived_ = false;
}

// ---- State_REIJYUWARP -----------------------------------------------------------------------------

State_REIJYUWARP::State_REIJYUWARP(Hero* owner) : StateBase(owner, "STATE_LANDING", kId), hero_(*owner) {}

void State_REIJYUWARP::enter(std::int32_t argument) {
  enterWarp(hero_);
  // The cast keeps all 32 bits, so an id with its top bit set arrives as a negative argument and
  // comes out right.
  groupId_ = static_cast<std::uint32_t>(argument);
  step_ = 0;
  timer_ = 0.0f;
}

void State_REIJYUWARP::update(float dt) {
  switch (step_) {
    case 0:
      playModelEffect(hero_, kWarpStartEffect, kWarpEffectKey);
      step_ = 1;
      break;
    case 1: {
      timer_ += dt;
      if (timer_ < kStepTime) break;
      timer_ = 0.0f;
      // Control stays off through the warp and the second wait; exit gives it back, also after an
      // interruption.
      hero_.setControllable(false);
      Vector4 position = hero_.getPosition();
      Vector4 rotation = hero_.getRotation();
      std::int32_t dataKind = -1;
      // The marker counts only when its kind is an event point; otherwise position and rotation
      // keep the hero's own values and the warp leaves it in place.
      if (const ActorBase* marker = findEventGadget(groupId_, dataKind); marker && dataKind == kEventPointKind) {
        position = marker->getPosition();
        rotation = marker->getRotation();
      }
      hero_.setRotation(rotation);
      hero_.warpTo(position);
      // Published after rotation and position are both set, so no half-changed transform goes out.
      hero_.publishTransform();
      playMotion(hero_, "STAY");
      playModelEffect(hero_, kLeaveEffect, kWarpEffectKey);
      step_ = 3;
      break;
    }
    case 3:
      timer_ += dt;
      if (timer_ >= kStepTime) hero_.resetToIdle(false);
      break;
    default:
      break;
  }
}

void State_REIJYUWARP::exit(std::uint32_t) {
  hero_.setControllable(true);
  hero_.removeActorFlags(Hero::kInvincibleMark);
  // Whatever payment is still pending is dropped here, whether or not the hero reached a marker.
  hero_.dropWarpPayment();
}

}  // namespace vask::hero

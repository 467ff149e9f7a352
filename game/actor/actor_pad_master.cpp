/*
 * Runs a player-steered master through a frame in two parts: updateBody turns the pad's jump
 * request into a state change, steers in the air and turns the head, while move adds the rise of a
 * jump to the position and blends gravity back. The three state classes at the end drive the jump
 * by calling back into the master, and bits in flags_ and flags3_ tell both sides which phase is
 * running. registerStates creates the camera units that the view code works on, so it has to run
 * before a view can show anything. Messages change the same fields between frames: view, pause,
 * input block and look target.
 */
#include "game/actor/actor_pad_master.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/master_states.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_event.h"
#include "game/camera/target_point.h"
#include "game/chara/control/controller_pad.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kMsgPauseInput = 180021;
constexpr std::int32_t kMsgPinLook = 180051;
constexpr std::int32_t kMsgView = 180052;
constexpr std::int32_t kMsgAllowInput = 180058;
// A value of the pad's command input, not a state id, although kStateJumpStart is also 5.
constexpr std::int32_t kCommandJump = 5;
constexpr std::int32_t kStopModeRestart = 1;
// A stick amount below this counts as standing when the head look picks its timing.
constexpr float kStandingAmount = 1e-6f;
constexpr float kLookBlend = 0.4f;
const Vector4 kStartPosition{0.0f, 2.0f, 48.0f, 0.0f};

// Can be null, so each caller supplies its own fallback, mostly 0.
const HeroMovementBlock* parameters(std::int32_t charaId) { return heroParameterBlock(charaId, 0); }

// Without the hero database every row reads 0, which makes the air control's accelerations and
// decay 0 as well.
float tableValue(std::int32_t row) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->heroTableInt(row) : 0.0f;
}

// The +z axis turned by yaw.
Vector4 headingOf(float yaw) { return Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

// Turns the same way as headingOf: at a yaw of 90 degrees (0, 0, 1) becomes (1, 0, 0). The
// result's w is 0.
Vector4 yawRotate(float yaw, const Vector4& v) {
  const float s = std::sin(yaw);
  const float c = std::cos(yaw);
  return Vector4{v.x * c + v.z * s, v.y, -v.x * s + v.z * c, 0.0f};
}

float lengthOf(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

ActorMaster::ActorMaster(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume,
                         std::int32_t team)
    : Actor_Master(parent, name, charaId, costume, team) {
  classBits_ |= kClassPadMaster;
  // registerStates selects this controller with changeController(CON_PAD), so it is added here
  // first.
  addController(new ("ControllerPad") ControllerPad(this, CON_PAD));
  ovn::makeShared(target_, new TargetPoint());
  if (const HeroDB* db = HeroDB::getInstance()) db->applyCamera(charaId, getTargetRef2(), false);
}

ActorMaster::~ActorMaster() {
  removeCameraUnit(cameraUnits_[0]);
  removeCameraUnit(cameraUnits_[1]);
}

// The empty handle is static because the method returns a reference; a local one would be gone by
// the time the caller reads it.
const CameraUnitPtr& ActorMaster::getCameraUnitAt(std::int32_t index) const {
  static const CameraUnitPtr kNone;
  return index == 0 || index == 1 ? cameraUnits_[index] : kNone;
}

// ---- States ---------------------------------------------------------------------------------------

void ActorMaster::registerStates() {
  Actor_Master::registerStates();
  addState(new ("State_JUMPSTART") State_JUMPSTART(this, kStateJumpStart));
  addState(new ("State_JUMP") State_JUMP(this, kStateJump));
  addState(new ("State_LANDING") State_LANDING(this, kStateLanding));
  warpTo(kStartPosition);
  changeController(CON_PAD);
  // Without a camera controller both handles stay empty, and the setup below still runs.
  if (CameraController* camera = CameraController::getInstance()) {
    camera->createUnit(cameraUnits_[0], "MASTER_THIRD_PERSON", 2, 9, 1, 0);
    camera->createUnit(cameraUnits_[1], "MASTER_FIRST_PERSON", kFirstPersonCameraKind, 10, 1, 0);
    // Read after changeController, so the units get the index of the pad controller just selected.
    const ControllerBase* controller = getController();
    for (CameraUnitPtr& unit : cameraUnits_) {
      setCameraUnitFollowTarget(unit, this);
      setCameraUnitPad(unit, controller ? controller->getPadIndex() : 0);
    }
  }
  // viewMode_ starts as kViewNone, so this call passes setViewMode's check for an unchanged mode.
  // It comes after the units exist because it activates one and stores it in cameraUnit_.
  setViewMode(kViewThirdPerson);
  setPhysicsOff(false, -1);
  legIkEnabled_ = 1;
}

// ---- View -------------------------------------------------------------------------------------

void ActorMaster::setViewMode(std::int32_t mode) {
  // Asking for the current mode again changes nothing, so a repeated request does not reset the
  // cameras.
  if (mode == viewMode_) return;
  viewMode_ = mode;
  switch (mode) {
    case kViewNone:
      activateCameraUnit(cameraUnits_[0], false, 0.0f);
      activateCameraUnit(cameraUnits_[1], false, 0.0f);
      break;
    case kViewThirdPerson: {
      // The first-person eye and target are read before that unit is switched off and reset, then
      // written into the third-person record, so the new view starts from where the old one was.
      CameraParams first;
      first.eye = Vector4{};
      first.target = Vector4{};
      getCameraUnitRecord(cameraUnits_[1], first);
      activateCameraUnit(cameraUnits_[1], false, 0.0f);
      resetCameraUnit(cameraUnits_[1]);
      activateCameraUnit(cameraUnits_[0], true, 0.0f);
      CameraParams third;
      if (getCameraUnitRecord(cameraUnits_[0], third)) {
        third.eye = first.eye;
        third.target = first.target;
        setCameraUnitRecord(cameraUnits_[0], third);
        resetCameraUnitAngle(cameraUnits_[0]);
      }
      cameraUnit_ = cameraUnits_[0];
      showModel(true);
      // Body yaw and camera yaw are half a turn apart. A camera yaw of 0.5 gives 0.5 + 3.1416 =
      // 3.6416, wrapped to -2.6416; the first-person case subtracts pi and gets back to 0.5.
      if (const CameraUnitBase* unit = cameraUnit_.get()) {
        rotation_.y = ovn::math::wrapAngleToPi(unit->getYaw() + ovn::math::kPi);
      }
      // Makes updateAirControl limit the turn per frame; first person clears it.
      turnLimited_ = 1;
      break;
    }
    case kViewFirstPerson:
      resetCameraUnit(cameraUnits_[1]);
      activateCameraUnit(cameraUnits_[1], true, 0.2f);
      activateCameraUnit(cameraUnits_[0], false, 0.0f);
      cameraUnit_ = cameraUnits_[1];
      showModel(false);
      // The unit must start at the body's yaw, because applyViewMode copies the camera's yaw back
      // to the body in each frame and would otherwise swing it round. An empty handle or another
      // unit type fails the cast and is skipped.
      if (auto* unit = dynamic_cast<CameraUnitEVENT2*>(cameraUnits_[1].get())) {
        unit->setYaw(ovn::math::wrapAngleToPi(rotation_.y - ovn::math::kPi));
        unit->setCharacterId(charaId_);
      }
      turnLimited_ = 0;
      break;
    default:
      break;
  }
}

// Runs in each unpaused frame, so a model hidden or shown elsewhere returns to what the view
// needs. kViewNone touches neither model nor yaw.
void ActorMaster::applyViewMode() {
  if (viewMode_ == kViewThirdPerson) {
    showModel(true);
  } else if (viewMode_ == kViewFirstPerson) {
    showModel(false);
    // The body follows the first-person camera.
    if (const CameraUnitBase* unit = cameraUnit_.get()) {
      rotation_.y = ovn::math::wrapAngleToPi(unit->getYaw() + ovn::math::kPi);
    }
  }
}

// ---- The frame ----------------------------------------------------------------------------------

void ActorMaster::updateBody(float dt) {
  // A pause skips the base class's update too, not just the pad; move does the same.
  if (inputPaused_) return;
  const ControllerBase* controller = getController();
  const std::int32_t request = controller ? controller->getCommandInput().getCommand() : 0;
  const std::uint32_t state = currentStateId_;
  if (state != kStateJump && request == kCommandJump && state != kStateJumpStart) {
    // From the ground the jump goes through State_JUMPSTART. While rising or airborne it is
    // refused, unless the running motion command has flag 3 on, in which case startJump begins a
    // new rise at once without the start motion.
    if (!(flags3_ & kJumpRise) && !(flags_ & kActorAirborne)) {
      changeState(kStateJumpStart, false, 0);
      skipAutoWalk_ = 1;
    } else if (motionCommand_ && motionCommand_->isFlagOn(3)) {
      startJump();
      skipAutoWalk_ = 1;
    }
  }
  // Reads currentStateId_ again instead of the copy taken above, since changeState or startJump
  // may have run in between.
  if (currentStateId_ == kStateJumpStart || currentStateId_ == kStateJump) skipAutoWalk_ = 1;
  // Air control writes moveSpeed_, the yaw and extraVelocity_ before the base update runs. In
  // first person applyViewMode then replaces that yaw with the camera's.
  updateAirControl(dt);
  applyViewMode();
  Actor_Master::updateBody(dt);
  updateHeadLook(dt);
}

void ActorMaster::move(float dt) {
  if (inputPaused_) return;
  // The base move comes first, so the rise is added to the position it leaves behind.
  Actor_Master::move(dt);
  Vector4 p = position_;
  // Kept and written back, so rotation_ ends as the base move left it, whatever setPosition does.
  const Vector4 r = rotation_;
  if (flags3_ & kJumpRise) applyJumpRise(p, dt);
  setPosition(p);
  rotation_ = r;
  if (flags3_ & kGravityBlend) {
    gravityBlendElapsed_ += dt;
    // Touching ground ends the blend early. A blend time of 0 also ends here, so the division
    // below never sees 0. The rise and air control bits go together with the blend.
    if (gravityBlendElapsed_ >= gravityBlendTime_ || !(flags_ & kActorAirborne)) {
      gravity_ = kGravity;
      flags3_ &= ~(kJumpRise | kAirControl | kGravityBlend);
    } else {
      // Linear from the start value to kGravity: with a start of 5, a time of 0.4 and 0.1 elapsed,
      // gravity is 5 + 4.8 x 0.25 = 6.2.
      gravity_ = gravityBlendStart_ + (kGravity - gravityBlendStart_) * gravityBlendElapsed_ / gravityBlendTime_;
    }
  }
}

// ---- Jump ---------------------------------------------------------------------------------------

void ActorMaster::startJump() {
  const ControllerBase* controller = getController();
  const float amount = controller ? controller->getCommandInput().getStickAmount() : 0.0f;
  // Third person carries on with the last ground velocity, first person with a heading of length 1
  // along the stick. A stick at rest gives a jump on the spot.
  if (viewMode_ == kViewThirdPerson) {
    carriedVelocity_ = amount != 0.0f ? lastMoveVelocity_ : Vector4{};
  } else if (viewMode_ == kViewFirstPerson) {
    // amount is 0 without a controller, so the pointer is only followed when there is one.
    carriedVelocity_ = amount != 0.0f ? headingOf(controller->getCommandInput().stickHeading.y) : Vector4{};
  }
  const HeroMovementBlock* block = parameters(charaId_);
  riseTime_ = 0.0f;
  riseDecel_ = block ? block->jumpGravity : 0.0f;
  riseTimeScale_ = block ? block->jumpTimeScale : 0.0f;
  riseSpeed_ = block ? block->jumpSpeed : 0.0f;
  // Gravity and ground snap would work against the rise, so both go off. startFalling turns
  // gravity on again, which State_JUMP takes as the sign that landing is possible.
  if (CharaMoveCollision* collision = getMoveCollision()) {
    collision->setAirTime(0.0f, 0.0f);
    collision->setGravityOn(false);
    collision->setSnapOn(false);
  }
  flags_ |= kActorAirborne;
  flags3_ |= kJumpRise;
  // startJumpMove plays "JUMP" only when the state is kStateJump and kJumpRise is set, so both are
  // done before it is called.
  changeState(kStateJump, false, 0);
  startJumpMove();
  playVoice(3, "ACT_ETC_JUMP", nullptr, 1.0f, 0);
}

void ActorMaster::startJumpMove() {
  flags3_ |= kAirControl | kExtraVelocityMoves;
  sideFactor_ = 0.0f;
  const float carried = lengthOf(carriedVelocity_);
  // A jump with carried speed starts at full forward; one from standing starts at 0 and builds up
  // through the stick.
  forwardFactor_ = carried != 0.0f ? 1.0f : 0.0f;
  if (carried == 0.0f) extraVelocity_ = Vector4{};
  const ControllerBase* controller = getController();
  const float amount = controller ? controller->getCommandInput().getStickAmount() : 0.0f;
  const HeroMovementBlock* block = parameters(charaId_);
  // Both candidates scale with the stick. In first person the carried length is 1: half stick
  // gives 0.5, and a move4 of 3 replaces it with 1.5.
  jumpSpeed_ = amount * carried;
  if (block && block->move4 > jumpSpeed_) jumpSpeed_ = amount * block->move4;
  sideAccel_ = tableValue(4);
  forwardAccel_ = tableValue(5);
  brakeRate_ = tableValue(6);
  decayRate_ = tableValue(7);
  minForward_ = tableValue(8);
  if (currentStateId_ == kStateJump && (flags3_ & kJumpRise)) {
    flags_ |= kRising;
    if (motionCommand_) motionCommand_->playByName("JUMP", kStopModeRestart, true, false);
  }
}

void ActorMaster::updateAirControl(float dt) {
  if (!(flags3_ & kAirControl)) return;
  // In the air extraVelocity_ does the moving, so the walking speed is held at 0.
  moveSpeed_ = 0.0f;
  const ControllerBase* controller = getController();
  const float amount = controller ? controller->getCommandInput().getStickAmount() : 0.0f;
  const float stickYaw = controller ? controller->getCommandInput().stickHeading.y : 0.0f;
  // With the stick at rest both factors run towards 0 and stop there without changing sign: 0.1
  // less a step of 0.25 gives 0, not -0.15.
  if (amount == 0.0f) {
    const float k = dt * decayRate_;
    forwardFactor_ = forwardFactor_ > 0.0f ? std::max(0.0f, forwardFactor_ - k) : std::min(0.0f, forwardFactor_ + k);
    sideFactor_ = sideFactor_ > 0.0f ? std::max(0.0f, sideFactor_ - k) : std::min(0.0f, sideFactor_ + k);
  } else {
    float d = ovn::math::wrapAngleToPi(stickYaw - rotation_.y);
    // At a turn rate of 3 per second and a dt of 0.02 the body turns by at most 0.06 in a frame.
    if (turnLimited_) {
      const float limit = getSharedTurnRate() * dt;
      d = std::clamp(d, -limit, limit);
    }
    rotation_.y = ovn::math::wrapAngleToPi(rotation_.y + d);
    const Vector4 h = viewMode_ == kViewThirdPerson   ? headingOf(rotation_.y)
                      : viewMode_ == kViewFirstPerson ? headingOf(stickYaw)
                                                      : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 f = getForward();
    // For unit vectors this is the cosine of the angle between facing and heading, so 0.5 is 60
    // degrees: within that the factor speeds up, beyond 120 degrees it brakes, and the band
    // between steers sideways.
    const float along = f.x * h.x + f.y * h.y + f.z * h.z;
    if (along > 0.5f) {
      forwardFactor_ += 2.0f * dt * forwardAccel_;
    } else if (along < -0.5f) {
      // The sign picks the side: facing (0, 0, 1) with a heading of (1, 0, 0) gives -1, so
      // sideFactor_ grows, and yawRotate turns a positive side into +x at yaw 0.
      forwardFactor_ -= dt * brakeRate_;
    } else if (h.z * f.x - f.z * h.x < 0.0f) {
      sideFactor_ += dt * sideAccel_;
    } else {
      sideFactor_ -= dt * sideAccel_;
    }
  }
  // The lower bound comes from the hero table and is applied last, so it wins over the upper bound
  // of 1.
  forwardFactor_ = std::max(std::min(forwardFactor_, 1.0f), minForward_);
  sideFactor_ = std::clamp(sideFactor_, -1.0f, 1.0f);
  const HeroMovementBlock* block = parameters(charaId_);
  if (viewMode_ == kViewThirdPerson) {
    extraVelocity_ = yawRotate(rotation_.y, Vector4{(block ? block->move5 : 0.0f) * sideFactor_, 0.0f,
                                                    jumpSpeed_ * forwardFactor_, 0.0f});
  } else if (viewMode_ == kViewFirstPerson) {
    // First person follows the stick directly and uses neither factor.
    extraVelocity_ = yawRotate(stickYaw, Vector4{0.0f, 0.0f, amount * jumpSpeed_, 0.0f});
  } else {
    extraVelocity_ = Vector4{};
  }
  flags3_ |= kExtraVelocityMoves;
}

void ActorMaster::applyJumpRise(Vector4& p, float dt) {
  const float t = getTimeFactor() * dt * riseTimeScale_;
  // Time advances before the speed is taken. With a speed of 5, a deceleration of 10 and t = 0.1,
  // the first step is (5 - 1) x 0.1 = 0.4; the steps reach 0 at a rise time of 0.5 and point down
  // after it.
  riseTime_ += t;
  const float d = (riseSpeed_ - riseTime_ * riseDecel_) * t;
  // Against the down vector, so a positive d lifts the body.
  const Vector4 step{-downVector_.x * d, -downVector_.y * d, -downVector_.z * d, 0.0f};
  p = p + step;
  if (step.y < 0.0f) startFalling();
}

// Cuts the rise short: with the bit cleared, move stops calling applyJumpRise.
void ActorMaster::beginFall() {
  flags3_ &= ~kJumpRise;
  startFalling();
}

void ActorMaster::startFalling() {
  flags_ &= ~kRising;
  if (CharaMoveCollision* collision = getMoveCollision()) {
    collision->setGravityOn(true);
    collision->setAirTime(0.0f, 0.0f);
  }
  const HeroMovementBlock* block = parameters(charaId_);
  flags3_ |= kGravityBlend;
  // Without a parameter block the time is 0 and gravity is kGravity already, so the next move ends
  // the blend at once.
  gravityBlendTime_ = block ? block->move10 : 0.0f;
  gravityBlendElapsed_ = 0.0f;
  gravity_ = block ? block->move9 : kGravity;
  gravityBlendStart_ = gravity_;
}

// ---- Head look ----------------------------------------------------------------------------------

void ActorMaster::updateHeadLook(float dt) {
  // A pinned target is followed without a time limit. Refilling the pause here means that, once
  // unpinned, the head rests for 3 seconds before it looks at anyone again.
  if (pinnedLookTarget_ != 0) {
    lookTime_ = 0.0f;
    lookPause_ = 3.0f;
    updateLookTarget();
    return;
  }
  const ControllerBase* controller = getController();
  const float amount = controller ? controller->getCommandInput().getStickAmount() : 0.0f;
  const bool standing = std::fabs(amount) < kStandingAmount;
  if (lookPause_ > 0.0f) {
    releaseLook(1.0f);
    lookTime_ = 0.0f;
    lookPause_ -= dt;
    // The length of the next look is drawn once, as the pause runs out while standing. Looks last
    // 2 to 4 seconds and the pauses after them 2 to 6.
    if (standing && lookPause_ <= 0.0f) lookDuration_ = ovn::randomFloatRange(2.0f, 4.0f);
    return;
  }
  updateLookTarget();
  lookTime_ += dt;
  if (standing) {
    if (lookTime_ > lookDuration_) lookPause_ = ovn::randomFloatRange(2.0f, 6.0f);
  } else if (lookTime_ > 2.0f) {
    lookPause_ = 3.0f;
  }
}

void ActorMaster::updateLookTarget() {
  const ActorManager* manager = ActorManager::getInstance();
  // The target is kept as a name hash and looked up afresh each time, so no pointer to an actor is
  // held between frames. If the lookup finds nothing, the head is released.
  ActorBase* target =
      manager && lookTargetId_ != 0 ? manager->findActorByNameHash(kCategory, lookTargetId_) : nullptr;
  if (!target) {
    releaseLook(1.0f);
    return;
  }
  Vector4 neck;
  // The neck's height above the actor's position, used as the look offset. A model without that
  // node gives 0, and the look goes to the actor's position itself.
  const float height = getModelNodePosition(target->getModel(-1), ovn::crc32String("Neck"), neck)
                           ? neck.y - target->getPosition().y
                           : 0.0f;
  lookAtActorInRange(target, lookFar_, lookAngle_, kLookBlend, Vector4{0.0f, height, 0.0f, 0.0f});
}

// Keeps the nearest actor within lookFar_ over a run of calls, one per state record. With a target
// at 4, a candidate at 3 takes over and one at 3.5 after it does not; at equal distance the
// current target stays.
void ActorMaster::offerLookCandidate(const Vector4& point, std::uint32_t nameId) {
  const float d = distanceBetween(point, position_, false);
  if (pinnedLookTarget_ != 0 && pinnedLookTarget_ == nameId) {
    if (d < lookFar_) {
      // Distance 0 keeps the pinned actor in place, as no other candidate can be nearer than that.
      lookTargetDistance_ = 0.0f;
      lookTargetId_ = nameId;
    } else if (nameId == lookTargetId_) {
      lookTargetId_ = 0;
      lookTargetDistance_ = lookFar_;
    }
    return;
  }
  // The current target offers itself again with each batch; this refreshes its distance, or drops
  // it once it is out of range so that others can be chosen.
  if (lookTargetId_ != 0 && nameId == lookTargetId_) {
    if (d >= lookFar_) {
      lookTargetId_ = 0;
      lookTargetDistance_ = lookFar_;
    } else {
      lookTargetDistance_ = d;
    }
    return;
  }
  if (lookTargetId_ != 0 && d >= lookFar_) return;
  const float limit = lookTargetId_ != 0 ? lookTargetDistance_ : lookFar_;
  if (d < limit) {
    lookTargetDistance_ = d;
    lookTargetId_ = nameId;
  }
}

// ---- Messages -----------------------------------------------------------------------------------

void ActorMaster::placeAt(const message::messageData& message) {
  const message::appendData& data = message.data;
  // A message that cannot be applied leaves the camera angles alone and posts nothing.
  if (!placeFromMessage(data)) return;
  publishTransform();
  setCameraUnitAngles(cameraUnit_, 10.0f * kDegreesToRadians, 70.0f * kDegreesToRadians);
  postMasterState();
}

void ActorMaster::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kMessagePlace:
      placeAt(message);
      break;
    case kMessageShow:
      // The message says whether to show, while the field says whether to hide, hence the
      // inversion.
      hidden_ = data.bools.at(0) ? 0 : 1;
      break;
    case kMessageActivate:
      setActive(true);
      publishTransform();
      resetCameraUnitUpAndFov(cameraUnit_, 2);
      resetCameraUnit(cameraUnit_);
      activateCameraUnit(cameraUnit_, true, 0.0f);
      // Activation leaves input blocked; kMsgAllowInput with a nonzero value lifts the block.
      flags_ |= kActorInputBlocked;
      break;
    case kMsgPauseInput:
      inputPaused_ = data.bools.at(0) ? 1 : 0;
      break;
    case kMsgPinLook: {
      const std::uint32_t pinned = static_cast<std::uint32_t>(data.intsA.at(0));
      // Unpinning also forgets the current target. Its stored distance may still be the pinned 0,
      // which would keep nearer actors from being chosen.
      if (pinnedLookTarget_ != 0 && pinned == 0) {
        lookTargetId_ = 0;
        lookTargetDistance_ = lookFar_;
      }
      pinnedLookTarget_ = pinned;
      break;
    }
    case kMsgView:
      if (data.intsB.size() > 0) {
        setViewMode(data.intsB.at(0));
      } else {
        // Without an argument the view toggles; from kViewNone it goes to third person.
        setViewMode(viewMode_ == kViewThirdPerson ? kViewFirstPerson : kViewThirdPerson);
      }
      break;
    case kMsgAllowInput:
      // The value comes as a byte, or from the stage's start as an int.
      if (data.bools.size() > 0 ? data.bools.at(0) != 0 : data.intsA.at(0) != 0) {
        flags_ &= ~kActorInputBlocked;
      } else {
        flags_ |= kActorInputBlocked;
      }
      break;
    case kMessageStateBatch: {
      const ActorManager* manager = ActorManager::getInstance();
      if (!manager) break;
      const std::int32_t buffer = data.intsB.at(0);
      const std::int32_t count = data.intsB.at(1);
      ActorStateRecord record;
      // The records of a batch are contiguous: the first index past them
      // ends the walk, whatever count the message claims.
      for (std::int32_t i = 0; i < count && manager->getStateRecord(buffer, i, record); ++i) {
        // The master's own record is skipped: at a distance of about 0 it would win over the
        // others.
        if (record.nameHash != nameHash_) offerLookCandidate(record.position, record.nameHash);
      }
      break;
    }
    default:
      break;
  }
}

// ---- Jump states ----------------------------------------------------------------------------------

void State_JUMPSTART::enter(std::int32_t) {
  owner_->setActionMode(3);
  owner_->removeFlags3(Actor_Master::kWalking);
  // Set when there is no start motion to wait for. The jump itself is left to control, so enter
  // does not change state again while it is being entered.
  startNow_ = 0;
  MotionCommandRuntime* runtime = owner_->getMotionCommand();
  if (!runtime) {
    startNow_ = 1;
    return;
  }
  const std::uint32_t list = ovn::crc32String("JUMP_START");
  if (runtime->rowHasList(list, 0)) {
    runtime->playById(list, kStopModeRestart, true, false);
  } else {
    startNow_ = 1;
  }
}

void State_JUMPSTART::control(float) {
  const MotionCommandRuntime* runtime = owner_->getMotionCommand();
  // The end of the "JUMP_START" list is what launches the jump; startJump then moves the master on
  // to State_JUMP.
  if (runtime && runtime->isEnded()) startNow_ = 1;
  if (startNow_) static_cast<ActorMaster*>(owner_)->startJump();
}

State_JUMP::State_JUMP(ActorMaster* owner, std::uint32_t id)
    : StateBase(owner, "STATE_JUMP", id),
      motions_{MotionTable::findIndex("MOT_6031"), MotionTable::findIndex("MOT_6032")} {}

void State_JUMP::enter(std::int32_t) {
  owner_->setActionMode(3);
  owner_->addFlags3(Actor_Master::kExtraVelocityMoves);
  done_[0] = done_[1] = 0;
  fallPending_ = 1;
}

void State_JUMP::control(float) {
  auto* owner = static_cast<ActorMaster*>(owner_);
  const MotionCommandRuntime* runtime = owner->getMotionCommand();
  // A motion that has a land cancel holds back the change to State_LANDING.
  if (runtime && runtime->hasLandCancel()) return;
  const CharaMoveCollision* collision = owner->getMoveCollision();
  // Gravity is off during the rise, so ground contact counts only after startFalling has turned it
  // on and the airborne flag is gone.
  if (!collision || !collision->isGravityOn() || owner->hasActorFlag(ActorBase::kActorAirborne)) return;
  owner->removeActorFlags(ActorMaster::kRising);
  // Clears what startJump and startJumpMove set up, together with the leftover velocity; otherwise
  // the master would go on drifting after touching down.
  owner->removeFlags3(Actor_Master::kJumpRise | Actor_Master::kAirControl | Actor_Master::kExtraVelocityMoves);
  owner->extraVelocity() = Vector4{};
  owner->changeState(ActorMaster::kStateLanding, false, 0);
}

void State_JUMP::update(float) {
  auto* owner = static_cast<ActorMaster*>(owner_);
  AnimatedModel* model = owner->getModel(-1);
  const HeroMovementBlock* block = heroParameterBlock(owner->getCharaId(), 0);
  const std::int32_t frames = block ? block->jump.apexFrames : 0;
  for (std::int32_t i = 0; i < 2; ++i) {
    if (done_[i] || !model || motions_[i] < 0 || model->getMotionId(0) != motions_[i]) continue;
    // Fits the motion into half the apex frames: an end frame of 40 with 20 frames gives 40 / 10 =
    // 4. The halving is in integers, so 21 also gives 10, and a single frame divides by 1.
    if (frames > 0) model->setMotionSpeed(0, model->getMotionEndFrame(0) / (frames < 2 ? 1.0f : frames / 2));
    done_[i] = 1;
  }
  MotionCommandRuntime* runtime = owner->getMotionCommand();
  // "FALL" follows once the running list has ended, and fallPending_ keeps it from restarting in
  // each later frame.
  if (fallPending_ && runtime && runtime->isEnded()) {
    runtime->playByName("FALL", kStopModeRestart, true, false);
    fallPending_ = 0;
  }
}

void State_JUMP::exit(std::uint32_t) {
  auto* owner = static_cast<ActorMaster*>(owner_);
  owner->setModelHeldFlag(true);
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) runtime->setInterpolateSkip(false);
}

void State_LANDING::enter(std::int32_t) {
  auto* owner = static_cast<ActorMaster*>(owner_);
  owner->setActionMode(3);
  // Cleared here as well, so that move adds no rise during the landing even when the state is
  // entered by another way than State_JUMP.
  owner->removeFlags3(Actor_Master::kJumpRise);
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) {
    runtime->playByName("LANDING", kStopModeRestart, true, false);
  }
  owner->onFootEvent(5, false);
}

void State_LANDING::update(float) {
  // Without a runtime there is no landing list to wait for.
  const MotionCommandRuntime* runtime = owner_->getMotionCommand();
  if (!runtime || runtime->isEnded()) owner_->changeState(Actor_Master::kStateWait, false, 0);
}

}  // namespace vask

/*
 * Drives a model's face from requests that mostly just set state, which update then advances frame
 * by frame. The mouth, the eye closing and the gaze are separate state machines, each on its own
 * animation layer, so they can overlap. They meet in expression_, which picks the talking motions
 * and can suspend the eye closing. Motion numbers are resolved once at construction, and the model
 * is fetched anew through faceModel at each use, so a model swap needs no notice here. Requests
 * made while the face is disabled are dropped, not queued.
 */
#include "game/actor/face_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr const char* kExpressionNames[FaceControl::kExpressionCount] = {"MOT_9001", "MOT_9002", "MOT_9003",
                                                                         "MOT_9004"};
constexpr const char* kEyePoseNames[FaceControl::kEyePoseCount] = {"MOT_9101", "MOT_9102", "MOT_9103", "MOT_9104",
                                                                   "MOT_9105", "MOT_9106", "MOT_9107"};
// The follow-up motions of each expression (null: none).
constexpr const char* kFollowNames[FaceControl::kExpressionCount][FaceControl::kFollowCount] = {
    {"MOT_9202", "MOT_9204"}, {"MOT_9203", "MOT_9205"}, {nullptr, nullptr}, {"MOT_9206", "MOT_9207"}};
// The eye closing plays eye pose 4.
constexpr std::int32_t kClosePose = 4;
// Seconds left before the eyes close once closeSoon has cut the wait short.
constexpr float kCloseSoonWait = 0.2f;
constexpr float kMouthPauseChance = 0.3f;
constexpr float kMouthPauseMax = 0.4f;
// Gaze values within 0.3 of zero on an axis count as centred on that axis.
constexpr float kCellThreshold = 0.3f;

std::int32_t motionIndex(const char* name) { return name ? MotionTable::findIndex(name) : -1; }

ActorManager::EyeCloseTiming closeTiming() {
  const ActorManager* manager = ActorManager::getInstance();
  // Without a manager the timing's own default values apply.
  return manager ? manager->getEyeCloseTiming() : ActorManager::EyeCloseTiming{};
}

Vector4 axisOf(const ovn::math::Matrix4& m, int row) { return Vector4{m.row[row].x, m.row[row].y, m.row[row].z, 0.0f}; }

float moveToward(float value, float target, float step) {
  // The clamp stops at the target instead of passing it: from 0.9 towards 1.0 with a step of 0.3
  // gives 1.0.
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

}  // namespace

const char* const FaceControl::kFaceJoints[kFaceJointCount] = {
    "P3_eye_Right_A", "P3_eye_Right_D", "P3_eye_Right_B", "P1_mayu_R2", "P1_mayu_R1", "P1_lip_R",
    "P1_lip_L",       "P1_lip_U",       "P3_eye_Left_A",  "P3_eye_Left_D", "P3_eye_Left_B", "P1_mayu_L2",
    "P1_mayu_L1",     "P2_Left_eye",    "P2_Right_eye",   "P1_Jow",     "P1_lip_D"};

FaceControl::FaceControl() {
  // Nothing looks these numbers up again, so the motion table has to be filled before a face is
  // built.
  for (std::int32_t i = 0; i < kExpressionCount; ++i) {
    expressionMotions_[i] = motionIndex(kExpressionNames[i]);
    for (std::int32_t j = 0; j < kFollowCount; ++j) followMotions_[i][j] = motionIndex(kFollowNames[i][j]);
  }
  for (std::int32_t i = 0; i < kEyePoseCount; ++i) eyePoseMotions_[i] = motionIndex(kEyePoseNames[i]);
}

std::int32_t FaceControl::getExpressionMotion(std::int32_t index) const {
  return index >= 0 && index < kExpressionCount ? expressionMotions_[index] : -1;
}

std::int32_t FaceControl::getEyePoseMotion(std::int32_t index) const {
  return index >= 0 && index < kEyePoseCount ? eyePoseMotions_[index] : -1;
}

void FaceControl::registerFaceJoints(AnimatedModel* model) {
  if (model) model->setSpineJointList(kFaceJoints, kFaceJointCount);
}

// ---- Model access ---------------------------------------------------------------------------

void FaceControl::stopLayer(std::int32_t layer) {
  if (AnimatedModel* model = faceModel()) model->stopMotion(layer);
}

bool FaceControl::playLayer(std::int32_t layer, std::int32_t motion, float speed, float weight, bool loop) {
  AnimatedModel* model = faceModel();
  // A refusal leaves the layer as it was; whatever played there before goes on.
  if (!model || motion < 0 || !model->hasMotion(motion)) return false;
  model->playMotion(layer, motion, weight, 0.0f, -1.0f, loop, true);
  model->setMotionSpeed(layer, speed);
  return true;
}

bool FaceControl::layerFinished(std::int32_t layer) {
  AnimatedModel* model = faceModel();
  // A missing model or an idle layer counts as finished, so a motion that could not start does not
  // leave the talk cycle waiting for its end.
  return !model || !model->isLayerPlaying(layer) || model->isMotionEnd(layer);
}

// ---- Operations -----------------------------------------------------------------------------

void FaceControl::enableParts(std::uint32_t bits, bool on) {
  if (on) {
    parts_ |= bits;
  } else {
    parts_ &= ~bits;
  }
}

void FaceControl::setExpression(std::int32_t index, float speed, bool force) {
  if (disabled_ || index < 0 || index >= kExpressionCount) return;
  // Without force, a repeated request also ignores a new speed.
  if (index == expression_ && !force) return;
  // Recording -1 on failure keeps the follow-up and talking motions from being taken from an
  // expression that is not shown.
  expression_ = playLayer(kLayerExpression, expressionMotions_[index], speed, 1.0f, true) ? index : -1;
}

void FaceControl::playExpressionFollow(std::int32_t index) {
  // Without an expression even a request to stop the mouth layer is ignored.
  if (disabled_ || expression_ < 0) return;
  if (index < 0 || index > 2) {
    stopLayer(kLayerMouth);
    return;
  }
  if (index < kFollowCount) playLayer(kLayerMouth, followMotions_[expression_][index], 1.0f, 1.0f, false);
}

void FaceControl::setTalking(bool countTime, std::int32_t mode) {
  if (disabled_) return;
  // Stored before the state test, so a new mode given while talking is picked up at the next
  // kTalkStart without restarting the talk or its clock.
  talkMode_ = mode;
  if (mode > 0) {
    if (talkState_ != kTalkIdle && talkState_ != kTalkStop) return;
    talkState_ = kTalkStart;
    // A negative time marks a talk that is not timed; updateMouth adds to it only from 0 up.
    talkTime_ = countTime ? 0.0f : -1.0f;
    return;
  }
  stopTalking();
}

void FaceControl::stopTalking() {
  // Leaving early when idle spares a follow-up motion that playExpressionFollow started on the
  // same layer.
  if (disabled_ || talkState_ == kTalkIdle) return;
  stopLayer(kLayerMouth);
  talkState_ = kTalkIdle;
}

float FaceControl::nextCloseWait() {
  const ActorManager::EyeCloseTiming timing = closeTiming();
  // Linear between the limits: with waits of 2 to 6 seconds, a roll of 0.25 gives 3 seconds.
  return timing.minWait + ovn::randomFloat() * (timing.maxWait - timing.minWait);
}

void FaceControl::setEyeClosing(bool on) {
  if (disabled_) return;
  if (on) {
    closeStopped_ = 0;
    // Switching on what already runs keeps the current wait, so repeated calls do not postpone the
    // next closing.
    if (closeState_ != kCloseOff) return;
    closeWait_ = nextCloseWait();
    closeState_ = kCloseWait;
    return;
  }
  closeStopped_ = 1;
  stopLayer(kLayerEyeClose);
  closeState_ = kCloseOff;
}

void FaceControl::closeSoon() {
  // A wait already at 0.2 seconds or less is left alone and does not earn the halved wait
  // afterwards.
  if (disabled_ || closeState_ != kCloseWait || closeWait_ <= kCloseSoonWait) return;
  closeWait_ = kCloseSoonWait;
  // Consumed in kCloseNext: with 3 seconds left, the eyes close after 0.2, and a following wait
  // drawn as 4 becomes 2.
  closeSoon_ = 1;
}

void FaceControl::setEyePose(std::int32_t index, float weight) {
  if (disabled_ || index < 0) return;
  if (index >= kEyePoseCount) {
    stopLayer(kLayerEyePose);
    return;
  }
  playLayer(kLayerEyePose, eyePoseMotions_[index], 1.0f, weight, true);
}

void FaceControl::lookAtCamera(std::uint32_t axes, float rate, float weightSpeed) {
  // While the camera is being looked at, even during a fade-out, new axes and rates are ignored;
  // the look has to end or change mode first.
  if (disabled_ || lookMode_ == kLookCamera) return;
  lookMode_ = kLookCamera;
  // The weight fades in from zero, but horizontal_ and vertical_ are kept, so the eyes move on
  // from where they last pointed.
  lookWeight_ = 0.0f;
  lookAxes_ = axes;
  lookRate_ = rate;
  lookWeightSpeed_ = weightSpeed;
}

void FaceControl::lookAtActor(const ovn::WeakHandle& actor, const char* joint, const Vector4& offset,
                              std::uint32_t axes, float rate, float weightSpeed) {
  if (disabled_) return;
  if (lookMode_ == kLookActor && lookActor_.isAlive()) return;
  lookMode_ = kLookActor;
  lookWeight_ = 0.0f;
  lookActor_ = actor;
  // Id 0 means no joint, which makes lookTarget use the actor's position.
  lookJoint_ = joint ? ovn::crc32String(joint) : 0;
  lookOffset_ = offset;
  lookAxes_ = axes;
  lookRate_ = rate;
  lookWeightSpeed_ = weightSpeed;
}

void FaceControl::lookAtPoint(const Vector4& point, std::uint32_t axes, float rate, float weightSpeed) {
  if (disabled_) return;
  // Unlike the other two looks, this one restarts on each call: calling it every frame keeps
  // resetting the weight and the look never fades in.
  lookMode_ = kLookPoint;
  lookWeight_ = 0.0f;
  lookPoint_ = point;
  lookAxes_ = axes;
  lookRate_ = rate;
  lookWeightSpeed_ = weightSpeed;
}

void FaceControl::stopLooking(float speed) {
  if (disabled_ || lookMode_ == kLookNone || lookWeightSpeed_ < 0.0f) return;
  // A negative speed makes updateEyes run the weight down and end the look once it drops below
  // zero; at speed 2 a full weight takes about half a second. The guard above keeps a second call
  // from changing a fade already running.
  lookWeightSpeed_ = -speed;
}

void FaceControl::resetFace() {
  if (disabled_) return;
  stopLayer(kLayerExpression);
  // Eye closing stays off after a reset until setEyeClosing(true) is called.
  setEyeClosing(false);
  talkState_ = kTalkIdle;
  closeState_ = kCloseOff;
  doubleClose_ = 0;
  doubleCloseDone_ = 0;
  closeSoon_ = 0;
  expression_ = -1;
  // The look is not cut but fades out, within about a second from full weight.
  lookWeightSpeed_ = -1.0f;
}

// ---- Per frame --------------------------------------------------------------------------------

void FaceControl::update(float dt) {
  if (!isActive()) return;
  // A part switched off is skipped, not reset: its state, timers and layer stay as they are until
  // it is switched on again.
  if (parts_ & kPartMouth) updateMouth(dt);
  if (parts_ & kPartEyeClosing) updateEyeClosing(dt);
  if (parts_ & kPartEyes) updateEyes(dt);
}

void FaceControl::updateMouth(float dt) {
  switch (talkState_) {
    case kTalkStart:
      if (talkMode_ > 2) {
        stopLayer(kLayerMouth);
      } else if (expression_ >= 0) {
        // Mode 1 takes follow-up 1 and mode 2 takes follow-up 0. With no expression nothing is
        // started, yet the cycle goes on.
        playLayer(kLayerMouth, followMotions_[expression_][talkMode_ == 1 ? 1 : 0], 1.0f, 1.0f, false);
      }
      talkState_ = kTalkPlaying;
      break;
    case kTalkPlaying:
      // Mode 2 stays here without repeating the motion or advancing the talk clock, until the mode
      // changes or talking stops.
      if (talkMode_ == 2) break;
      if (talkTime_ >= 0.0f) talkTime_ += dt;
      if (!layerFinished(kLayerMouth)) break;
      // Random pauses break up the repetition: a roll of 0.2 is below 0.3 and pauses, and a second
      // roll of 0.5 makes that pause 0.2 seconds. Otherwise the motion restarts on the next
      // update.
      if (ovn::randomFloat() < kMouthPauseChance) {
        stopLayer(kLayerMouth);
        talkPause_ = ovn::randomFloat() * kMouthPauseMax;
        talkState_ = kTalkPause;
      } else {
        talkState_ = kTalkStart;
      }
      break;
    case kTalkPause:
      talkPause_ -= dt;
      if (talkPause_ <= 0.0f) talkState_ = kTalkStart;
      break;
    case kTalkStop:
      if (layerFinished(kLayerMouth)) {
        stopLayer(kLayerMouth);
        talkState_ = kTalkIdle;
      }
      break;
    default:
      break;
  }
}

void FaceControl::updateEyeClosing(float dt) {
  // The closing state and its timers freeze while this expression shows, and continue from the
  // same point afterwards.
  if (!closingAllowed()) {
    stopLayer(kLayerEyeClose);
    return;
  }
  switch (closeState_) {
    case kCloseStart:
      closeState_ = kCloseWait;
      break;
    case kCloseWait:
      closeWait_ -= dt;
      if (closeWait_ > 0.0f) break;
      playLayer(kLayerEyeClose, eyePoseMotions_[kClosePose], 1.0f, 1.0f, false);
      closeTime_ = 0.0f;
      closeState_ = kCloseShut;
      break;
    case kCloseShut:
      closeTime_ += dt;
      // The shut time is measured by this clock, not by the end of the motion, so closedTime alone
      // decides when the layer is released.
      if (closeTime_ < closeTiming().closedTime) break;
      stopLayer(kLayerEyeClose);
      closeState_ = closeStopped_ ? kCloseOff : kCloseNext;
      break;
    case kCloseNext: {
      const ActorManager::EyeCloseTiming timing = closeTiming();
      // At most one extra closing follows a normal one. With a chance of 0.1, a roll of 0.05 sets
      // the wait to 0 and the eyes close again on the next update; on the way back
      // doubleCloseDone_ forces a normal wait. A pending closeSoon_ survives the extra closing and
      // halves that later wait.
      if (!doubleCloseDone_ && ovn::randomFloat() < timing.doubleChance) {
        closeWait_ = 0.0f;
        doubleClose_ = 1;
        doubleCloseDone_ = 1;
      } else {
        closeWait_ = nextCloseWait();
        if (closeSoon_) {
          closeWait_ *= 0.5f;
          closeSoon_ = 0;
        }
        doubleClose_ = 0;
        doubleCloseDone_ = 0;
      }
      closeState_ = kCloseWait;
      break;
    }
    default:
      break;
  }
}

bool FaceControl::lookTarget(Vector4& out) {
  switch (lookMode_) {
    case kLookCamera: {
      const CameraController* camera = CameraController::getInstance();
      if (!camera) return false;
      out = camera->getViewEye(0);
      return true;
    }
    case kLookActor: {
      ActorBase* actor = lookActor_.isAlive() ? lookActor_.get<ActorBase>() : nullptr;
      if (!actor) {
        out = lookPoint_;  // the actor went: the last target stays
        return true;
      }
      const ovn::math::Matrix4* joint =
          lookJoint_ != 0 ? ActorBase::jointMatrix(actor->getModel(-1), lookJoint_) : nullptr;
      if (joint) {
        // With w at 1 the joint's translation applies, so the offset is measured in the joint's
        // own space.
        out = ovn::math::transform(Vector4{lookOffset_.x, lookOffset_.y, lookOffset_.z, 1.0f}, *joint);
      } else {
        // Without a usable joint the offset turns with the actor and is added to its position.
        const ovn::math::Matrix4 turn = ovn::math::rotationMatrixFromAngles(actor->getRotation());
        out = actor->getPosition() + ovn::math::transform3x3(lookOffset_, turn);
      }
      out.w = 0.0f;
      // Remembered each frame so that the gaze holds this spot if the actor disappears.
      lookPoint_ = out;
      return true;
    }
    case kLookPoint:
      out = lookPoint_;
      return true;
    default:
      return false;
  }
}

void FaceControl::updateEyes(float dt) {
  if (lookMode_ == kLookNone) return;
  Vector4 target;
  const bool haveTarget = lookTarget(target);
  // The weight moves before the target and head are checked, so a fade-out completes even when
  // either is missing.
  lookWeight_ = std::min(1.0f, lookWeight_ + dt * lookWeightSpeed_);
  if (lookWeight_ < 0.0f) {
    lookWeight_ = 0.0f;
    lookMode_ = kLookNone;
    return;
  }
  AnimatedModel* model = faceModel();
  const ovn::math::Matrix4* head = ActorBase::jointMatrix(model, ovn::crc32String("Head"));
  if (!haveTarget || !head) return;
  // The head matrix keeps its axes in rows 0 to 2 and its position in row 3.
  const Vector4 side = axisOf(*head, 0);
  const Vector4 up = axisOf(*head, 1);
  const Vector4 forward = axisOf(*head, 2);
  Vector4 direction{target.x - head->row[3].x, target.y - head->row[3].y, target.z - head->row[3].z, 0.0f};
  const float length = std::sqrt(ovn::math::dot3Scalar(direction, direction));
  // A target exactly at the head has no direction; looking straight ahead avoids dividing by zero.
  direction = length > 0.0f ? direction * (1.0f / length) : forward;
  // For a target behind the head the eyes return to the front instead of straining to one side.
  if (ovn::math::dot3Scalar(forward, direction) < 0.0f) direction = forward;
  // With unit axes, horizontal reaches its full 1.0 at a dot product of 0.75, about 49 degrees to
  // the side, while vertical reaches at most 0.5, straight up or down.
  rawHorizontal_ = std::clamp(ovn::math::dot3Scalar(side, direction) * (4.0f / 3.0f), -1.0f, 1.0f);
  rawVertical_ = std::clamp(ovn::math::dot3Scalar(up, direction) * 0.5f, -1.0f, 1.0f);
  // The eyes follow at lookRate_ units per second, so a jumping target does not make them snap; at
  // rate 2, going from 0 to 1 takes half a second.
  horizontal_ = moveToward(horizontal_, rawHorizontal_, lookRate_ * dt);
  vertical_ = moveToward(vertical_, rawVertical_, lookRate_ * dt);

  const bool useH = (lookAxes_ & kAxisHorizontal) != 0;
  const bool useV = (lookAxes_ & kAxisVertical) != 0;
  // The two axes form a 3 by 3 grid: the column is 0 to 2, the row 0, 3 or 6, so each sum names
  // one cell. An unused axis stays in the middle. Horizontal 0.5 with vertical 0.1 gives 2 + 3 =
  // 5, which plays pose 3 at half the look weight.
  const int h = !useH ? 1 : horizontal_ > kCellThreshold ? 2 : horizontal_ < -kCellThreshold ? 0 : 1;
  const int v = !useV ? 3 : vertical_ > kCellThreshold ? 6 : vertical_ < -kCellThreshold ? 0 : 3;
  switch (h + v) {
    case 1:  // down: this cell alone is not scaled by the weight
      setEyePose(1, -vertical_);
      break;
    case 3:
      setEyePose(2, -horizontal_ * lookWeight_);
      break;
    case 5:
      setEyePose(3, horizontal_ * lookWeight_);
      break;
    case 7:
      setEyePose(0, vertical_ * lookWeight_);
      break;
    case 4:
      // Near the centre one pose is still blended in lightly, and horizontal takes precedence: 0.1
      // across and 0.2 up plays pose 3 at 0.1 and ignores the vertical part.
      if (useH) {
        if (horizontal_ < 0.0f) {
          setEyePose(2, -horizontal_ * lookWeight_);
        } else {
          setEyePose(3, horizontal_ * lookWeight_);
        }
      } else if (vertical_ < 0.0f) {
        setEyePose(1, -vertical_ * lookWeight_);
      } else {
        setEyePose(0, vertical_ * lookWeight_);
      }
      break;
    default:
      break;  // the diagonal cells leave the pose
  }
}

// ---- ActorFaceControl ---------------------------------------------------------------------------

void ActorFaceControl::update(float dt) {
  // While the actor is inactive, all face timers and fades stand still. The owner is used
  // unchecked here and below, so it must be non-null and outlive this object.
  if (owner_->isActorActive()) FaceControl::update(dt);
}

std::int32_t ActorFaceControl::faceCharaId() const { return owner_->getCharaId(); }

AnimatedModel* ActorFaceControl::faceModel() { return owner_->getModel(-1); }

void ActorFaceControl::faceModelSwitch(const char* name, bool on) { owner_->setModelSwitchByName(name, on); }

}  // namespace vask

/*
 * Runs a short camera shot of a defeated character as a state machine. onCharacterDefeated filters
 * and ranks a defeat, then records the character and sets state 1; update later calls
 * startFraming, which picks the eye and switches the unit on, and counts timer_ through the hold
 * and the return until finish undoes it. running_ tells whether there is a placement to undo, and
 * while it is set update keeps aiming the unit at the moving character. actor_ is a plain pointer
 * guarded by character_, so isAlive must be tested before it is read.
 */
#include "game/camera/dead_camera.h"

#include <cmath>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {

using ovn::math::kSmallNumber;
using ovn::math::kTwoPi;
using ovn::math::Vector4;

namespace {

DeadCamera* deadInstance = nullptr;
// Borrowed, not owned; both this pointer and each member are tested before a call.
const DeadCamera::Services* services = nullptr;

constexpr std::uint32_t kFramedFlag = 0x400;
constexpr std::uint32_t kPlayerFlag = 0x1000000;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

std::uint32_t effectId() {
  static const std::uint32_t id = ovn::crc32String(DeadCamera::kScreenEffect);
  return id;
}

// A lower number matters more: 1 the player's character, 2 another hero, 3 anyone else.
std::int32_t rank(const DeadCameraActor::State& s) {
  if (s.flags2 & kPlayerFlag) return 1;
  return isHeroCharaId(s.kindId) ? 2 : 3;
}

float deadSquaredLength(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

void DeadCamera::setServices(const Services* installed) { services = installed; }

DeadCamera* DeadCamera::createInstance(ovn::TaskBase* parent, bool disabled) {
  // An existing instance is returned as it is; the new parent and disabled value are then ignored.
  if (deadInstance || !parent) return deadInstance;
  deadInstance = new ("DeadCamera") DeadCamera(parent, disabled);
  return deadInstance;
}

DeadCamera* DeadCamera::getInstance() { return deadInstance; }

DeadCamera::DeadCamera(ovn::TaskBase* parent, bool disabled)
    : ovn::TaskBase(parent, "DeadCamera", 0, 0), disabled_(disabled) {
  if (CameraController* controller = CameraController::getInstance()) {
    controller->createUnit(unit_, "DEAD", kCameraXsca, 5, 0, 0);
  }
}

DeadCamera::~DeadCamera() {
  if (deadInstance == this) deadInstance = nullptr;
  releaseCameraUnit(unit_);
  character_.release();
  actor_ = nullptr;
}

void DeadCamera::setFadeTimes(float preReturn, float postReturn) {
  preReturnFade_ = preReturn;
  postReturnFade_ = postReturn;
}

bool DeadCamera::isFraming(const DeadCameraActor* actor) const { return running_ && isAlive() && actor_ == actor; }

bool DeadCamera::isInControl() const { return isCameraUnitActive(unit_) && isCameraUnitOnTop(unit_); }

// The state test comes first because character_ and actor_ keep naming the last character after
// the camera has gone idle.
bool DeadCamera::isCharacterFlagged() const {
  return state_ != 0 && isAlive() && actor_->getDeadCameraState().flagged;
}

void DeadCamera::refreshFocus() { focus_ = isAlive() ? focusPoint() : Vector4{}; }

Vector4 DeadCamera::focusPoint() const {
  if (!isAlive()) return Vector4{};
  if (jointSelector_ == 0 || jointSelector_ == 1) {
    static const std::uint32_t spine = ovn::crc32String("Spine0");
    static const std::uint32_t hips = ovn::crc32String("Hips");
    Vector4 node;
    // A missing model or node falls through to the character's position, so a live character
    // always yields a point to aim at.
    if (actor_->getDeadCameraNode(jointSelector_ == 0 ? spine : hips, node)) return node;
  }
  return actor_->getDeadCameraState().position;
}

// ---- Defeats --------------------------------------------------------------------------------------

bool DeadCamera::isMoreImportant(DeadCameraActor* actor) const {
  if (!actor || (isAlive() && actor == actor_)) return false;
  const DeadCameraActor::State next = actor->getDeadCameraState();
  if (next.suspended) return false;
  if (!isAlive()) return true;
  const DeadCameraActor::State current = actor_->getDeadCameraState();
  if (current.suspended || (next.flags2 & kPlayerFlag)) return true;
  // Equal ranks pass, so the newer defeat wins. With a hero (2) framed, another character (3)
  // fails as 2 >= 3 is false; with that character framed, the hero passes.
  return rank(current) >= rank(next);
}

void DeadCamera::onCharacterDefeated(DeadCameraActor* actor, std::int32_t, bool delayed) {
  if (!actor || disabled_) return;
  const DeadCameraActor::State s = actor->getDeadCameraState();
  if (s.kindId == kBossKind || !(s.flags & kFramedFlag) || s.suspended) return;
  const GameTask* game = GameTask::getInstance();
  // A member of the player's team with flag 0x1 is not framed, unless it is the player's character
  // itself.
  if ((s.flags & 0x1) && game && game->isPlayerTeam(s.team) && !(s.flags2 & kPlayerFlag)) return;
  if (services && services->actorsBlocked && services->actorsBlocked()) return;
  // State 99 counts as busy too, so a defeat arriving before the next update is still weighed
  // against the last character. On a takeover running_ keeps its value: if the unit is already on,
  // finish must still be able to undo it.
  if (state_ != 0) {
    if (!isMoreImportant(actor)) return;
    delayed_ = false;
  } else {
    delay_ = 0.05f;
    delayed_ = delayed;
    running_ = false;
  }
  character_.assign(actor->getSelfHandle());
  actor_ = actor;
  // Each accepted defeat clears the fades, so setFadeTimes has an effect only when called after
  // it.
  preReturnFade_ = -1.0f;
  postReturnFade_ = -1.0f;
  state_ = 1;
}

// ---- Per frame ------------------------------------------------------------------------------------

void DeadCamera::postEffectStop() {
  message::sendMessageWithInt({0x200, 180089, -1}, message::ROUTE_LOCAL, false, static_cast<std::int32_t>(effectId()));
}

void DeadCamera::update(float dt) {
  switch (state_) {
    case 1:
      // The framing starts on the update after the delay runs out: with a dt of 0.02 the 0.05
      // becomes 0.03, 0.01, then below zero on the third update, and the fourth calls
      // startFraming.
      if (delayed_) {
        delay_ -= dt;
        if (delay_ <= 0.0f) {
          delay_ = 0.0f;
          delayed_ = false;
        }
      } else {
        startFraming();
      }
      break;
    case 2: {
      if (SoundManager* sound = SoundManager::getInstance()) {
        sound->playCueByName(SoundManager::sheetIndexByName("ACTION"), kDefeatCue, nullptr, 0, 1.0f);
      }
      message::appendData data;
      data.intsA.push(static_cast<std::int32_t>(effectId()));
      data.intsB.push(1);
      data.intsB.push(65536);
      message::sendMessage({0x200, 180088, -1}, message::ROUTE_LOCAL, false, data);
      // Set before falling through, so the cue and effect are sent once while the hold already
      // counts down in this same update.
      state_ = 3;
      [[fallthrough]];
    }
    case 3:
      // A character that is gone or suspended ends the shot at once, without either fade.
      if (!isAlive() || actor_->getDeadCameraState().suspended) {
        finish();
        break;
      }
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
        if (preReturnFade_ >= 0.0f && fade) {
          fade->startFade(0, false, kBlack, preReturnFade_, false);
          // State 4 waits for the fade to black to finish. Without a fade the timer stays at or
          // below zero and the next update hands the view back.
          timer_ = preReturnFade_;
        }
        postEffectStop();
        state_ = 4;
      }
      break;
    case 4:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
        if (postReturnFade_ >= 0.0f && fade) fade->startFade(0, true, kBlack, postReturnFade_, false);
        finish();
      }
      break;
    case 99:
      state_ = 0;
      break;
    default:
      break;
  }
  // finish clears running_, so a unit just handed back is not written again. The record is read
  // first and written back whole, which keeps the fields not changed here.
  if (running_ && isAlive()) {
    focus_ = focusPoint();
    CameraParams params;
    getCameraUnitRecord(unit_, params);
    // An eye on the focus would leave no view direction, so it is moved slightly along z.
    if (deadSquaredLength(focus_ - params.eye) <= kSmallNumber) {
      params.eye = Vector4{focus_.x, focus_.y, focus_.z + 0.1f, focus_.w};
    }
    params.target = focus_;
    setCameraUnitRecord(unit_, params);
  }
}

void DeadCamera::startFraming() {
  // The character may have gone between the defeat and this update: it is
  // never read then, and there is nothing to frame.
  if (!isAlive()) {
    finish();
    return;
  }
  float distance = 4.0f;
  // Must be set before focusPoint is called below, which chooses the node by it: 0 is the chest, 1
  // the hips.
  jointSelector_ = 0;
  switch (actor_->getDeadCameraState().kindId) {
    case 603:
      distance = 10.0f;
      break;
    case 604:
      jointSelector_ = 1;
      distance = 10.0f;
      break;
    case 605:
      jointSelector_ = 1;
      distance = 7.0f;
      break;
    default:
      break;
  }
  focus_ = focusPoint();
  const CameraController* controller = CameraController::getInstance();
  // Read before the unit is switched on, so it is the view the player has now; it serves as the
  // eye when no direction is free.
  const Vector4 viewEye = controller ? controller->getViewEye(0) : Vector4{};
  const Vector4 view = controller ? controller->getViewDirection(0) : ovn::math::vectorUnitZ();

  const float a = ovn::randomFloatRange(0.0f, kTwoPi);
  // The height against a horizontal length of 1 puts the eye about 6 to 22 degrees above the
  // focus.
  const float h = ovn::randomFloatRange(0.1f, 0.4f);
  Vector4 c = ovn::math::transform3x3(Vector4{0.0f, h, 1.0f, 0.0f}, ovn::math::makeRotationY(a));
  if (std::fabs(c.x) < kSmallNumber && std::fabs(c.z) < kSmallNumber) {
    if (ovn::randomFloat() > 0.5f) {
      c.x = 1.0f;
    } else {
      c.z = 1.0f;
    }
  }
  const float l2 = deadSquaredLength(c);
  Vector4 m = l2 > kSmallNumber ? c * (1.0f / std::sqrt(l2)) : ovn::math::vectorUnitZ();
  m.w = 0.0f;

  // Twenty directions around the character; the free ones are candidates.
  const ovn::math::Matrix4 step = ovn::math::makeRotationY(kTwoPi / 20.0f);
  Vector4 candidates[20];
  std::int32_t count = 0;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  for (int i = 0; i < 20; ++i) {
    m = ovn::math::transform3x3(m, step);
    // The ray reaches 15 although the eye sits at 4, 7 or 10, so a candidate also has free space
    // behind it. Without a collision manager all twenty directions count as free.
    const Vector4 end = focus_ + m * 15.0f;
    jux::CollisionHitList hits;
    const bool hit = collision && collision->rayTestNearest(focus_, end, 1, nullptr, &hits) && hits.count() > 0;
    if (!hit) candidates[count++] = focus_ + m * distance;
  }
  Vector4 eye = count > 0 ? candidates[ovn::randomRange(0, count - 1)] : viewEye;
  if (deadSquaredLength(eye - focus_) <= kSmallNumber) eye = focus_ - view * 0.5f;
  eye.w = 0.0f;

  // Eye and target are written before the switch-on, so a new shot does not begin with the
  // placement of the previous one.
  setCameraUnitEye(unit_, eye);
  setCameraUnitTargetPosition(unit_, focus_);
  activateCameraUnit(unit_, true, 0.0f);
  if (services && services->markPlayerTeam) services->markPlayerTeam();
  const CameraCommonParameters& p = currentCameraParameters();
  message::sendMessageWithIntFloat({1, 74, -1}, message::ROUTE_LOCAL, false, kSlowMotionKind, p.deadSlowMotion);
  timer_ = p.deadHoldTime;
  running_ = true;
  state_ = 2;
}

void DeadCamera::finish() {
  if (state_ == 0) return;
  // A defeat dropped in state 1 before any placement has no slow motion, unit or marks to undo;
  // only the effect stop is posted.
  if (running_) {
    message::sendMessageWithInt({1, 75, -1}, message::ROUTE_LOCAL, false, kSlowMotionKind);
    activateCameraUnit(unit_, false, 0.0f);
    if (services && services->unmarkPlayerTeam) services->unmarkPlayerTeam();
    running_ = false;
  }
  postEffectStop();
  state_ = 99;
  timer_ = 0.0f;
}

}  // namespace vask

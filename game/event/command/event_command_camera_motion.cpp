// The camera commands that animate, shake and hand over the event camera.
#include <cmath>

#include "game/event/command/event_command_camera.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_camera_control.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

using camera_detail::finiteOr0;
using camera_detail::finiteVector;
using camera_detail::pushCameraCommand;
using ovn::math::Vector4;

// One full turn in radians divided by 360, so a script yaw of 90 degrees is carried as about
// 1.5708.
constexpr float kCameraMotionDegreesToRadians = 6.2831855f / 360.0f;

}  // namespace

// ---- Shake ----

EventCommandCamera_Shake::EventCommandCamera_Shake(float a, float time, float b)
    : EventCommandCameraBase(kShake, time),
      shakeA_(finiteOr0(a)),
      shakeB_(finiteOr0(b)),
      fadeIn_(time_ * 0.5f),
      fadeOut_(time_ * 0.5f) {}

// The script hands over six values, but only the first three reach the command. The time sits
// between the two swing values, and the constructor keeps that order.
void EventCommandCamera_Shake::CreateCommand(float a, float time, float b, float, float, bool) {
  pushCameraCommand<EventCommandCamera_Shake>("EventCommandCamera_Shake", a, time, b);
}

void EventCommandCamera_Shake::start() {
  EventCommandCameraBase::start();
  // Both fades are half of time_, so together they fill the whole shake: 3 seconds give 1.5 in and
  // 1.5 out, with no steady stretch between.
  if (EventCameraControl* control = camera()) control->setShake(shakeA_, shakeB_, time_, fadeIn_, fadeOut_);
}

// The sway is applied even when the command never started, because the common start that normally
// sets it may not have run. The shake is stopped only after a start, so skipping a waiting command
// leaves a swing begun by another one alone.
bool EventCommandCamera_Shake::onSkip() {
  applyHandShake();
  if (started_) {
    if (EventCameraControl* control = camera()) control->stopShake();
  }
  return true;
}

void EventCommandCamera_Shake::onAbort() {
  if (EventCameraControl* control = camera()) control->stopShake();
}

void EventCommandCamera_Shake::onPause() {
  if (EventCameraControl* control = camera()) control->stopShake();
}

// ---- PlayMotionCommand ----

EventCommandCamera_PlayMotionCommand::EventCommandCamera_PlayMotionCommand(const char* motion, float time)
    : EventCommandCameraBase(kPlayMotionCommand, time), motionName_(motion ? motion : "") {}

void EventCommandCamera_PlayMotionCommand::CreateCommand(const char* motion, float time) {
  pushCameraCommand<EventCommandCamera_PlayMotionCommand>("EventCommandCamera_PlayMotionCommand", motion, time);
}

void EventCommandCamera_PlayMotionCommand::start() {
  EventCommandCameraBase::start();
  if (EventCameraControl* control = camera()) control->playMotion(motionName_.c_str(), 0.0f);
}

// Replaces the base's check without calling it, so neither time_ nor superseded_ ends the command,
// only the motion itself. A missing camera counts as done; otherwise the command would wait for
// good.
bool EventCommandCamera_PlayMotionCommand::update(float) {
  const EventCameraControl* control = camera();
  return !control || !control->isMotionRunning();
}

bool EventCommandCamera_PlayMotionCommand::onSkip() {
  applyHandShake();
  onAbort();
  return true;
}

// onSkip and onPause come through here too, and a skip can arrive before the start. Without the
// started_ test, it would stop a motion that another command is playing on the shared camera.
void EventCommandCamera_PlayMotionCommand::onAbort() {
  if (!started_) return;
  if (EventCameraControl* control = camera()) control->stopMotion(0.0f);
}

void EventCommandCamera_PlayMotionCommand::onPause() { onAbort(); }

// ---- PlayXscaCamera ----

EventCommandCamera_PlayXscaCamera::EventCommandCamera_PlayXscaCamera(const char* file, const Vector4& offset, float yaw,
                                                                     float time)
    : EventCommandCameraBase(kPlayXscaCamera, time),
      fileName_(file ? file : ""),
      offset_(finiteVector(offset)),
      yaw_(finiteOr0(yaw) * kCameraMotionDegreesToRadians) {}

// The yaw is still in degrees here; the constructor makes it finite and converts it to radians.
void EventCommandCamera_PlayXscaCamera::CreateCommand(const char* file, Vector4 offset, float yaw, float time) {
  pushCameraCommand<EventCommandCamera_PlayXscaCamera>("EventCommandCamera_PlayXscaCamera", file, offset, yaw, time);
}

void EventCommandCamera_PlayXscaCamera::start() {
  EventCommandCameraBase::start();
  EventCameraControl* control = camera();
  if (!control) return;
  const Vector4 position = getAttachedPosition(0, offset_);
  const Vector4 rotation = getAttachedRotation(0, Vector4{0.0f, yaw_, 0.0f, 0.0f});
  // The origin is set before playXsca below, so that the animation begins in the actor's frame.
  control->setXscaOrigin(position, rotation);
  // With no string, or with two or more, the name given to the constructor stays. A replacement is
  // written into fileName_ and so remains on this command.
  if (const CommandValueList* argument = findCommandArgument(); argument && argument->stringCount() == 1) {
    fileName_.assignCStr(argument->getString(0));
  }
  control->playXsca(fileName_.c_str(), false, time_);
}

bool EventCommandCamera_PlayXscaCamera::update(float) {
  EventCameraControl* control = camera();
  if (!control) return true;
  // Once the animation has ended, the origin is cleared as well, since it lives on the shared
  // camera and would outlast this command.
  if (control->isXscaRunning()) return false;
  control->stopXsca(0.0f);
  control->clearXscaOrigin();
  return true;
}

bool EventCommandCamera_PlayXscaCamera::onSkip() {
  applyHandShake();
  onAbort();
  return true;
}

void EventCommandCamera_PlayXscaCamera::onAbort() {
  if (!started_) return;
  if (EventCameraControl* control = camera()) control->stopXsca(0.0f);
}

void EventCommandCamera_PlayXscaCamera::onPause() { onAbort(); }

// ---- EndEventCamera ----

EventCommandCamera_EndEventCamera::EventCommandCamera_EndEventCamera(float time)
    : EventCommandCameraBase(kEndEventCamera, time) {}

void EventCommandCamera_EndEventCamera::CreateCommand(float time) {
  pushCameraCommand<EventCommandCamera_EndEventCamera>("EventCommandCamera_EndEventCamera", time);
}

void EventCommandCamera_EndEventCamera::start() {
  EventCommandCameraBase::start();
  const EventTask* task = currentTask();
  EventCameraControl* control = camera();
  if (!task || !control) return;
  // Only the upper end is limited: a kind of 5 becomes 2, while 1 stays 1. The hand-over uses the
  // task's time, not this command's own time_, which serves the common start.
  const std::int32_t kind = task->endCameraKind() > 2 ? 2 : task->endCameraKind();
  control->setEndCamera(kind, task->state() == EventTask::kStateSkipping ? 0.0f : task->endCameraTime());
}

// finish() does the hand-over as well as reporting on it, so it is called on every update until it
// returns true. The kind and time it works with are set beforehand in start().
bool EventCommandCamera_EndEventCamera::update(float) {
  EventActor* actor = cameraActor();
  return !actor || actor->finish();
}

// ---- CameraReset ----

EventCommandCamera_CameraReset::EventCommandCamera_CameraReset(float time)
    : EventCommandCameraBase(kCameraReset, time) {}

void EventCommandCamera_CameraReset::CreateCommand(float time) {
  // The push returns null without a task or memory, hence the test. The flag is set after the
  // command has joined the task.
  if (auto* command = pushCameraCommand<EventCommandCamera_CameraReset>("EventCommandCamera_CameraReset", time)) {
    command->yieldOnFirstRun_ = true;
  }
}

// The return value is true on every attempt; the refusal travels through skipRefused_. The first
// call applies the sway, raises the count to 1 and refuses. The second raises it to 2 and sets no
// refusal.
bool EventCommandCamera_CameraReset::onSkip() {
  if (skipCount_ == 0) applyHandShake();
  ++skipCount_;
  if (skipCount_ == 1) skipRefused_ = true;
  return true;
}

// ---- SetCollisionFlag ----

EventCommandCamera_SetCollisionFlag::EventCommandCamera_SetCollisionFlag(bool on)
    : EventCommandCameraBase(kSetCollisionFlag, 0.0f), collision_(on ? 1 : 0) {}

void EventCommandCamera_SetCollisionFlag::CreateCommand(bool on) {
  pushCameraCommand<EventCommandCamera_SetCollisionFlag>("EventCommandCamera_SetCollisionFlag", on);
}

// The base start is left out on purpose of the effect: interpolation, roll and sway stay as they
// are, and no cut notice is posted. With a time of 0, the base's update then reports done at once.
void EventCommandCamera_SetCollisionFlag::start() {
  if (EventCameraControl* control = camera()) control->setCollisionFlag(collision_ != 0);
}

bool EventCommandCamera_SetCollisionFlag::onSkip() {
  applyHandShake();
  return true;
}

// ---- SetEarthQuake ----

EventCommandCamera_SetEarthQuake::EventCommandCamera_SetEarthQuake(bool on)
    : EventCommandCameraBase(kSetEarthQuake, 0.0f), earthQuake_(on ? 1 : 0) {}

void EventCommandCamera_SetEarthQuake::CreateCommand(bool on) {
  pushCameraCommand<EventCommandCamera_SetEarthQuake>("EventCommandCamera_SetEarthQuake", on);
}

// ---- SpecificSetup ----

EventCommandCamera_SpecificSetup::EventCommandCamera_SpecificSetup(bool takeOver)
    : EventCommandCameraBase(kSpecificSetup, 0.0f), takeOver_(takeOver) {}

void EventCommandCamera_SpecificSetup::CreateCommand(bool takeOver) {
  pushCameraCommand<EventCommandCamera_SpecificSetup>("EventCommandCamera_SpecificSetup", takeOver);
}

// Runs as a poll: setup() or finish() is called again on each update until it reports completion.
// The end-camera values are set anew before every setup() call. A later shot does not end this
// command, as superseded_ is not read.
bool EventCommandCamera_SpecificSetup::update(float) {
  EventActor* actor = cameraActor();
  EventCameraControl* control = camera();
  if (!actor || !control) return true;
  bool done;
  if (takeOver_) {
    control->setEndCamera(2, 0.0f);
    done = actor->setup();
  } else {
    done = actor->finish();
  }
  // Control changes hands only in the update that completes the step, so the player's control is
  // not switched while the camera is still in transition.
  if (done) control->setPlayerController(takeOver_ ? 0 : 1);
  return done;
}

// ---- ShakeOneShot ----

EventCommandCamera_ShakeOneShot::EventCommandCamera_ShakeOneShot(float value)
    : EventCommandBase(kCategoryCamera), value_(value) {}

// This command is built directly on EventCommandBase and has none of the camera base's fields,
// which is why lastCameraCommand must leave out kind 9.
void EventCommandCamera_ShakeOneShot::CreateCommand(float value) {
  pushCameraCommand<EventCommandCamera_ShakeOneShot>("EventCommandCamera_ShakeOneShot", value);
}

}  // namespace vask

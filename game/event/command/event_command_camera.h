#pragma once
// The camera family of event commands (category 0): every command drives
// the one event camera the invoker shares between events (kind 6), through
// its EventActor operations (the eye, the field of view, taking the view
// and handing it back, the follow and look-at records) and its
// EventCameraControl. Shots place the camera, stored shots are reused by
// name and strung on splines, and the animation, shake and hand-over
// commands play on the same camera.
//
// Every command but ShakeOneShot derives from EventCommandCameraBase: its
// common start sets the camera's interpolation mode, the roll over the
// command's time and the hand-held sway, posts the cut notice and tells
// the other commands of the task; a later shot or spline move supersedes a
// running camera command, which then reports done.
//
// Script values: positions in world units, angles in degrees (carried in
// radians), times in seconds. A non-finite number from a script counts as
// 0, so that the camera is never sent to NaN.
//
// registerCameraCommands binds the family's names in their fixed order.
//
// Threads: the task tree's thread.

#include <cmath>
#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/spline.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_task.h"

namespace vask {

class EventActor;
class EventCameraControl;

// What the family's two sources share.
namespace camera_detail {

// A non-finite script number counts as 0.
inline float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }
inline ovn::math::Vector4 finiteVector(const ovn::math::Vector4& v) {
  return {finiteOr0(v.x), finiteOr0(v.y), finiteOr0(v.z), 0.0f};
}

// Pushes a new command onto the invoker's current task: nothing (null)
// without a task or when the allocation fails.
template <class Command, class... Args>
Command* pushCameraCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) task->pushCommand(command);
  return command;
}

}  // namespace camera_detail

class EventCommandCameraBase : public EventCommandBase {
public:
  enum Kind : std::int32_t {
    kSetNewEventCamera = 0,
    kSetPosition = 1,
    kSetFov = 2,
    kShake = 3,
    kPlayMotionCommand = 4,
    kPlayXscaCamera = 5,
    kEndEventCamera = 6,
    kCameraReset = 7,
    kSetCollisionFlag = 8,
    kShakeOneShot = 9,
    kSplineMove = 10,
    kSetEarthQuake = 11,
    kSpecificSetup = 12,
  };

  EventCommandCameraBase(std::int32_t kindIndex, float time);
  // Copies kind, time, roll, sway and interpolation; not superseded.
  EventCommandCameraBase(const EventCommandCameraBase& source);

  // The base's check, then the shared event camera must exist; else
  // "EventActorCamera == NULL" and false.
  bool checkAttachedActors() override;
  // The common start.
  void start() override;
  // Done when superseded or when the active time reached time_.
  bool update(float dt) override;
  // The sway step only.
  bool onSkip() override;
  // A shot or spline move that started (kinds 0 and 10) supersedes this
  // command once it has started itself.
  void onNotify(EventCommandBase* sender, std::int32_t value) override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  // The shared event camera, or null.
  static EventActor* cameraActor();
  static EventCameraControl* camera();
  // The task's last command when it is built on this base (category 0, any
  // kind but 9), else null.
  static EventCommandCameraBase* lastCameraCommand();

  // Sets or clears the hand-held sway on the camera.
  void applyHandShake() const;
  // The active time (timer 1).
  float activeTime() const { return timers().time(1); }

  std::int32_t kindIndex_;
  float time_;
  float roll_ = 0.0f;
  bool handShakeOn_ = false;
  float handShake_[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t interpolation_ = -1;
  bool superseded_ = false;
};

// "camera_setNewEventCamera" (position, target, fov degrees, seconds, not
// used): a shot. The eye and target are offsets from attached actors 0 and
// 1; limits from "camera_setNewEventCamera2" clamp the eye's distance to
// the target and, with a distance limit, the yaw of the view about attached
// actor 1's yaw + pi. A negative field of view leaves it. An attachment
// whose option is set makes the camera keep following that actor. Done
// when the camera no longer moves or a later shot supersedes it; a skip
// sets the unclamped shot at once.
class EventCommandCamera_SetNewEventCamera : public EventCommandCameraBase {
public:
  EventCommandCamera_SetNewEventCamera(const ovn::math::Vector4& position, const ovn::math::Vector4& target, float fov,
                                       float time);
  EventCommandCamera_SetNewEventCamera(const EventCommandCamera_SetNewEventCamera& source);
  static void CreateCommand(ovn::math::Vector4 position, ovn::math::Vector4 target, float fov, float time, bool unused);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  // The eye after the limits: the distance clamped to [minDistance,
  // maxDistance] (a negative limit does not bite) and the view's yaw kept
  // within [minYaw, maxYaw] (radians) of actorYaw + pi, pitch and roll
  // unchanged. Only when a distance limit is 0 or more; else position.
  static ovn::math::Vector4 limitShot(const ovn::math::Vector4& position, const ovn::math::Vector4& target,
                                      float actorYaw, float minDistance, float maxDistance, float minYaw, float maxYaw);

  ovn::math::Vector4 position_;
  ovn::math::Vector4 target_;
  float fov_;
  float minDistance_ = -1.0f;
  float maxDistance_ = -1.0f;
  float minYaw_ = -999.0f;
  float maxYaw_ = 999.0f;
};

// A shot stored in the invoker's camera log under a name id.
class EventCommandCamera_SetNewEventCamera_Log final : public EventCommandCamera_SetNewEventCamera {
public:
  EventCommandCamera_SetNewEventCamera_Log(const EventCommandCamera_SetNewEventCamera& shot, std::uint32_t nameId)
      : EventCommandCamera_SetNewEventCamera(shot), logNameId_(nameId) {}
  std::uint32_t logNameId_;
};

// "camera_setCameraPosition" (position, seconds, not used): the eye alone.
class EventCommandCamera_SetPosition final : public EventCommandCameraBase {
public:
  EventCommandCamera_SetPosition(const ovn::math::Vector4& position, float time);
  static void CreateCommand(ovn::math::Vector4 position, float time, float unused);
  void start() override;
  bool onSkip() override;
  ovn::math::Vector4 position_;
};

// "camera_setFov" (degrees, seconds, not used): a negative one changes
// nothing but still waits its time.
class EventCommandCamera_SetFov final : public EventCommandCameraBase {
public:
  EventCommandCamera_SetFov(float fov, float time);
  static void CreateCommand(float fov, float time, float unused);
  void start() override;
  bool onSkip() override;
  float fov_;
};

// "camera_SplineMove" (six stored shot names, seconds): moves eye and
// target along splines through the stored shots found (in order, missing
// names left out) and blends the field of view between neighbouring shots.
// Fewer than two shots make no spline: the command ends in its first
// update, one shot placed at once. A skip or the end places the last shot
// unless a later shot superseded the move.
class EventCommandCamera_SplineMove final : public EventCommandCameraBase {
public:
  static constexpr std::int32_t kNameCount = 6;
  EventCommandCamera_SplineMove(const char* const names[kNameCount], float time);
  static void CreateCommand(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                            float time);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onFinalize() override;

  ovn::math::CubicSpline positionSpline_;
  ovn::math::CubicSpline targetSpline_;
  float splineFov_[kNameCount] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  // Stored shots found minus 1.
  std::int32_t segmentCount_ = -1;
  // The one shot when only one was found: placed as it is, no spline read.
  ovn::math::Vector4 onlyPosition_;
  ovn::math::Vector4 onlyTarget_;

private:
  // Eye, target and field of view at u (0 to 1) at once.
  void place(float u);
};

// "camera_setShake" (a, seconds, b, not used x 3): swings the camera with a
// and b for the time, fading in and out over half of it. A pause, an abort
// or a skip after the start stops the swing.
class EventCommandCamera_Shake final : public EventCommandCameraBase {
public:
  EventCommandCamera_Shake(float a, float time, float b);
  static void CreateCommand(float a, float time, float b, float unused1, float unused2, bool unused3);
  void start() override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  float shakeA_;
  float shakeB_;
  float fadeIn_;
  float fadeOut_;
};

// "camera_playMotionCamera" (motion, seconds): plays a camera motion until
// it ends; a pause, an abort or a skip after the start stops it. A later
// shot does not end it.
class EventCommandCamera_PlayMotionCommand final : public EventCommandCameraBase {
public:
  EventCommandCamera_PlayMotionCommand(const char* motion, float time);
  static void CreateCommand(const char* motion, float time);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  ovn::SimpleString motionName_;
};

// "camera_playXSCACamera" (file, offset, yaw degrees, seconds): plays a
// camera animation in the frame of attached actor 0 (offset and yaw added)
// until it ends. The event's argument for this kind may name another file
// (exactly one string). A pause, an abort or a skip after the start stops
// it; a later shot does not end it.
class EventCommandCamera_PlayXscaCamera final : public EventCommandCameraBase {
public:
  EventCommandCamera_PlayXscaCamera(const char* file, const ovn::math::Vector4& offset, float yaw, float time);
  static void CreateCommand(const char* file, ovn::math::Vector4 offset, float yaw, float time);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  ovn::SimpleString fileName_;
  ovn::math::Vector4 offset_;
  float yaw_;
};

// "camera_endEventCamera" (seconds): hands the camera back to the game with
// the task's end-camera kind (above 2: 2) and time (0 while skipping); done
// once the camera has returned.
class EventCommandCamera_EndEventCamera final : public EventCommandCameraBase {
public:
  explicit EventCommandCamera_EndEventCamera(float time);
  static void CreateCommand(float time);
  void start() override;
  bool update(float dt) override;
};

// "camera_resetCamera" (seconds): waits its time; yields on its first run,
// and the first skip attempt is refused, so a skip takes two attempts.
class EventCommandCamera_CameraReset final : public EventCommandCameraBase {
public:
  explicit EventCommandCamera_CameraReset(float time);
  static void CreateCommand(float time);
  bool onSkip() override;
  std::int32_t skipCount_ = 0;
};

// "camera_setCollisionFlag" (on): the camera's collision at the start (no
// common start); a skip before it leaves the collision alone.
class EventCommandCamera_SetCollisionFlag final : public EventCommandCameraBase {
public:
  explicit EventCommandCamera_SetCollisionFlag(bool on);
  static void CreateCommand(bool on);
  void start() override;
  bool onSkip() override;
  std::int32_t collision_;
};

// "camera_setEarthQuake" (on): kept, acts on nothing; done at once.
class EventCommandCamera_SetEarthQuake final : public EventCommandCameraBase {
public:
  explicit EventCommandCamera_SetEarthQuake(bool on);
  static void CreateCommand(bool on);
  std::int32_t earthQuake_;
};

// "camera_SpecificSetup" (take over): takes the view for the event (the
// end-camera kind 2 with time 0) or hands it back step by step; done when
// that is complete, then the player's control is the event's (take over)
// or the player's again.
class EventCommandCamera_SpecificSetup final : public EventCommandCameraBase {
public:
  explicit EventCommandCamera_SpecificSetup(bool takeOver);
  static void CreateCommand(bool takeOver);
  bool update(float dt) override;
  bool takeOver_;
};

// "camera_shakeOneShot" (number): kept, acts on nothing; only its place on
// the time line.
class EventCommandCamera_ShakeOneShot final : public EventCommandBase {
public:
  explicit EventCommandCamera_ShakeOneShot(float value);
  static void CreateCommand(float value);
  std::int32_t getCommandKind() const override { return EventCommandCameraBase::kShakeOneShot; }
  float value_;
};

// Registers the family's 19 names on the script system's Lua state, in
// their fixed order (nothing without a state).
void registerCameraCommands();
std::int32_t cameraCommandCount();
// The name at that position, or null.
const char* cameraCommandName(std::int32_t position);

}  // namespace vask

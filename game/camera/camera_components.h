#pragma once
// The three components every camera unit carries on top of what its kind
// computes:
// - CameraMoveComponent: timed eye and target moves, a turn of the view,
//   roll, field-of-view and distance-offset tracks, an eye spring and two
//   pulls of the target toward followed objects; applied to the unit's
//   record after the kind's update.
// - CameraShake: two sine oscillations with fades and an optional fall-off
//   with distance, added to the view's combined eye and target.
// - CameraSway: a slow random drift of the view, a hand-held look.
// All state is fixed members: no allocation per frame. Times are seconds of
// the camera pass, angles of the tracks degrees.
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class CameraRecord;

// One timed vector track (eye move, target move, turn). The moves use goal
// and start; the turn uses goal as its to-direction, second as its
// from-direction and scale as its distance.
struct CameraVectorTrack {
  bool running = false;
  ovn::math::Vector4 goal;
  ovn::math::Vector4 second;
  float duration = 0.0f;
  std::int32_t curve = 0;
  float elapsed = 0.0f;
  float scale = 0.0f;
  ovn::math::Vector4 start;

  // elapsed += dt; at or past the duration: elapsed = duration, stopped.
  void advance(float dt);
  // The eased value from start to goal at the current time.
  ovn::math::Vector4 value() const;
};

// One timed scalar track (roll, field of view, distance offset).
struct CameraScalarTrack {
  bool running = false;
  float goal = 0.0f;
  float value = 0.0f;
  float duration = 0.0f;
  std::int32_t curve = 0;
  float elapsed = 0.0f;

  void advance(float dt);
};

class CameraMoveComponent {
public:
  CameraMoveComponent();
  virtual ~CameraMoveComponent() = default;

  // Each start restarts its track's time. Moves start from the record's
  // current eye or target.
  void moveEye(const CameraRecord& record, float seconds, const ovn::math::Vector4& goal, std::int32_t curve);
  void moveTarget(const CameraRecord& record, float seconds, const ovn::math::Vector4& goal, std::int32_t curve);
  // Swings the view direction from the record's current one to that of
  // angles (pitch, yaw, roll) over seconds, the target kept at distance in
  // front of the eye.
  void turnTo(const CameraRecord& record, float seconds, const ovn::math::Vector4& angles, float distance);
  // Any of eye move, target move and turn runs.
  bool isMoveRunning() const { return eyeMove.running || targetMove.running || turn.running; }

  // Roll about the view direction to angle degrees; endRoll returns it to 0
  // (only while rolling). The roll ends once its value is back at exactly 0.
  void startRoll(const CameraRecord& record, float seconds, float angleDegrees);
  void endRoll(float seconds);
  bool isRolling() const { return roll.running; }
  // Field of view to fovDegrees; endFov returns it to the record's fov2 (a
  // goal of 0), starting the track even when it is idle.
  void startFov(float seconds, float fovDegrees, std::int32_t curve);
  void endFov(float seconds, std::int32_t curve);
  bool isFovChanging() const { return fov.running; }
  // A distance offset only computed here: the play unit reads its progress
  // and goal.
  void startDistanceOffset(float seconds, float offset, std::int32_t curve);
  void endDistanceOffset(float seconds, std::int32_t curve);
  bool hasDistanceOffset() const { return distanceOffset.running; }
  // 0 when not running; 1 for a duration <= 0; else elapsed / duration.
  float distanceOffsetProgress() const;
  float distanceOffsetGoal() const { return distanceOffset.running ? distanceOffset.goal : 0.0f; }

  // The eye follows its last place through a damped spring.
  void startEyeSpring(CameraRecord& record, float stiffness, float damping);
  void stopEyeSpring() { spring.running = false; }
  // The record's target moves toward its follow point by factor (clamped to
  // 0..1) each frame.
  void setTargetChase(float factor);
  void stopTargetChase() { targetChase.running = false; }
  bool isTargetChasing() const { return targetChase.running; }
  // The same toward the actor whose name id is characterId (category 1).
  void setCharacterChase(std::uint32_t characterId, float factor);
  void stopCharacterChase() { characterChase.running = false; }
  bool isCharacterChasing() const { return characterChase.running; }

  // Applies every running track to the record, in the fixed order; a result
  // that puts eye and target on one point is undone and the position tracks
  // stop.
  void apply(CameraRecord& record, float dt);

  CameraVectorTrack eyeMove;
  CameraVectorTrack targetMove;
  CameraVectorTrack turn;
  CameraScalarTrack roll;
  CameraScalarTrack fov;
  CameraScalarTrack distanceOffset;
  ovn::math::Vector4 rollBaseUp{0.0f, 1.0f, 0.0f, 0.0f};
  struct Spring {
    bool running = false;
    float stiffness = 0.0f;
    float damping = 0.0f;
    ovn::math::Vector4 input;
    ovn::math::Vector4 position;
    ovn::math::Vector4 velocity;
  } spring;
  struct TargetChase {
    bool running = false;
    float factor = 0.0f;
  } targetChase;
  struct CharacterChase {
    bool running = false;
    float factor = 0.0f;
    std::uint32_t characterId = 0;
  } characterChase;
};

// The fade weight of a shake at elapsed seconds of duration: 0 once over;
// the remaining time over fadeOut within the fade-out; elapsed over fadeIn
// within the fade-in; else 1. Fades <= 0 are not used.
float shakeFadeWeight(float elapsed, float duration, float fadeIn, float fadeOut);

class CameraShake {
public:
  enum Flags : std::uint8_t {
    kShakeTarget = 1,
    kShakeEye = 2,
    kShakeScreen = 4,
    kShakeDistanceFade = 8,  // fades with the eye's distance from source
  };

  CameraShake() = default;
  virtual ~CameraShake() = default;

  // The shake table entry of the camera database by id or by name: amplitude,
  // frequency pair and duration, no fades, flags 1. Nothing without the
  // database or the entry.
  void startShakeById(std::uint32_t id);
  void startShakeByName(const char* name);
  void startShake(float amplitude, const float frequency[2], float duration, std::uint8_t flags);
  // A negative fadeOut becomes the duration.
  void startShakeFull(float amplitude, const float frequency[2], float duration, float fadeIn, float fadeOut,
                      std::uint8_t flags);
  // Positional shakes at source: the entry's values with flags 9.
  void startShakeAtById(std::uint32_t id, const ovn::math::Vector4& source);
  void startShakeAtByName(const char* name, const ovn::math::Vector4& source);
  void startShakeAt(float amplitude, const float frequency[2], float duration, const ovn::math::Vector4& source,
                    std::uint8_t flags);
  void startShakeAtFull(const ovn::math::Vector4& source, float amplitude, const float frequency[2], float duration,
                        float fadeIn, float fadeOut, std::uint8_t flags);
  void stopShake() { running = false; }
  // Paused: phases and time stand still. Held: time stands still, the
  // phases move.
  void pauseShake() { paused = true; }
  void resumeShake() { paused = false; }
  void setShakeTimeHold(bool on) { holdTime = on; }
  bool hasShakeFlags(std::uint8_t mask) const { return (flags & mask) != 0; }

  // One frame: writes the offsets of the flags set, seen across the view of
  // the main render camera (of eye and target without a render manager);
  // eye is the distance reference of a positional shake. True when the shake
  // is not running.
  virtual bool update(float dt, const ovn::math::Vector4& eye, const ovn::math::Vector4& target);

  ovn::math::Vector4 targetShake;
  ovn::math::Vector4 eyeShake;
  float screenShake[2] = {0.0f, 0.0f};
  float amplitude = 0.0f;  // hundredths
  float frequency[2] = {0.0f, 0.0f};  // radians per second: horizontal, vertical
  float duration = 0.0f;
  float elapsed = 0.0f;
  float phaseA[2] = {0.0f, 0.0f};
  float phaseB[2] = {0.0f, 0.0f};
  bool running = false;
  std::uint8_t flags = 0;
  float fadeIn = -1.0f;
  float fadeOut = -1.0f;
  bool paused = false;
  bool holdTime = false;
  ovn::math::Vector4 source;

private:
  void start(float amplitude, const float frequency[2], float duration, float fadeIn, float fadeOut,
             std::uint8_t flags);
};

class CameraSway {
public:
  // Switching off zeroes the offset, the goal and the velocity.
  void setSwayEnabled(bool on);
  bool isSwayEnabled() const { return enabled; }
  // One frame of drift: toward a random goal within the range, back to the
  // centre, and so on; switched off the offset decays by 5 % per frame and
  // snaps to 0 below 0.003.
  void update(float dt);
  // The drift as a world offset at eye looking at target with a field of
  // view of fovRadians: proportional to the viewing distance and the field
  // of view.
  ovn::math::Vector4 swayOffset(const ovn::math::Vector4& eye, const ovn::math::Vector4& target,
                                float fovRadians) const;

  bool enabled = false;
  float offset[2] = {0.0f, 0.0f};  // x horizontal, y vertical
  float goal[2] = {0.0f, 0.0f};
  float velocity[2] = {0.0f, 0.0f};
  float range[2] = {20.0f, 4.0f};  // thousandths
  float followRate = 5.0f;         // thousandths
  float arriveDistance = 5.0f;     // thousandths
  float referenceFov = 43.0f * ovn::math::kTwoPi / 360.0f;
  float unitScale = 0.001f;
};

}  // namespace vask

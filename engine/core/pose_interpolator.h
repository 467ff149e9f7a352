#pragma once
// PoseInterpolator: smooths the position and rotation of a character whose
// pose arrives in jumps (poses received from other machines in network play).
//
// The interpolator does not know the character type: it works on the
// character's own position and rotation vectors, handed over as a PoseRef
// (pointers to the two 16-byte vectors the actor keeps). Setting the position
// through the pointer is all an actor's setPosition does. The rotation holds
// Euler angles in radians, y being the yaw.
//
// A start() moves the pose to its target over duration + 0.0625 seconds
// while smoothing is allowed; otherwise, and always on the first update after
// a reset, the next update snaps the pose to the target. Smoothing is allowed
// while the network session runs: the game installs the query of its session
// flag with setSessionQuery(); without one nothing is smoothed.
//
// Owned and driven by one thread (the character's update); the session query
// may be installed from any thread before the game starts.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn::math {

// The character's pose vectors; a null pointer in either means no character.
struct PoseRef {
  Vector4* position = nullptr;
  Vector4* rotation = nullptr;

  bool valid() const { return position && rotation; }
};

class PoseInterpolator {
public:
  using SessionQuery = bool (*)();

  PoseInterpolator() { reset(); }

  // Duration -1, both flags 0, remaining -1, all vectors zero.
  void reset();
  // Smoothing time in seconds; negative disables smoothing.
  void setDuration(float seconds) { duration_ = seconds; }
  float duration() const { return duration_; }

  // Stores the targets and arms the next updates. Smoothing starts only for a
  // valid character, while smoothing is allowed, once enabled (after the first
  // update), without snap, and with a duration of 0 or more; the yaw then
  // turns the short way round.
  void start(PoseRef character, const Vector4& targetPosition, const Vector4& targetRotation, bool snap);

  // Moves the pose by dt seconds; false while idle (nothing to do) or for an
  // invalid character (then nothing changes).
  bool update(PoseRef character, float dt);

  const Vector4& targetPosition() const { return targetPosition_; }
  const Vector4& targetRotation() const { return targetRotation_; }
  bool enabled() const { return enabled_ != 0; }
  bool active() const { return active_ != 0; }
  // Seconds left; negative when idle.
  float remaining() const { return remaining_; }

  // The network session flag, through the installed query (false without one).
  static bool isSmoothingAllowed();
  static void setSessionQuery(SessionQuery query);

private:
  float duration_ = -1.0f;
  std::uint8_t enabled_ = 0;
  std::uint8_t active_ = 0;
  float remaining_ = -1.0f;
  Vector4 targetPosition_;
  Vector4 positionVelocity_;
  Vector4 targetRotation_;
  Vector4 rotationVelocity_;
  Vector4 yawCorrection_;  // y applied once by the next update
};

}  // namespace ovn::math

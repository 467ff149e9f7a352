#pragma once
// The rules that the airborne damage states (float, suction float, tornado)
// share: the start and descent labels chosen by damage sub-kind, the check
// that ends a fall that has stopped moving, and the slowing of a character
// lying on the ground.
//
// Labels. Two tables, one for characters with the enemy kind bit and one
// for every other character, give per sub-kind (0 plain, 1 POWER, 2 TURN,
// 3 RAND, 4 and 5 without a label of their own) a start and a descent
// label:
//   enemies: "FLOATDAMAGE_START", "FLOATDAMAGE_P_START", "FLOATDAMAGE_T_START"
//            (descent "FLOATDAMAGE_DOWN_START", "FLOATDAMAGE_P_DOWN_START",
//            "FLOATDAMAGE_T_DOWN_START");
//   others:  the same without the POWER labels.
// RAND draws sub-kind 0, 1 or 2; a sub-kind without a label falls back to
// the plain one.
//
// Threads: no state of their own; the random draw uses the engine's
// process-wide generator.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct FloatLabelChoice {
  std::int32_t subKind = 0;  // the sub-kind the descent label follows
  std::uint32_t label = 0;   // name id of the start label
};

// The start label of subKind (outside 0..5 read as 0). alwaysRandom draws
// the sub-kind whatever it is (a character the float state always varies).
FloatLabelChoice chooseFloatStartLabel(bool enemyRows, std::int32_t subKind, bool alwaysRandom);
// The descent label of the sub-kind a start choice kept (the plain one
// when it has none).
std::uint32_t floatDescentLabel(bool enemyRows, std::int32_t subKind);

// A fall that has stopped moving: while falling, every 0.5 s the height is
// compared with the height 0.5 s earlier; less than 0.01 lower counts as
// landed, even when the move collision never reported ground.
class FallStuckCheck {
public:
  // The fall starts (again) at height.
  void start(float height) {
    timer_ = 0.0f;
    height_ = height;
  }
  // Each flight frame after the movement is set: true when stuck.
  bool step(float velocityY, float dt, float height);

private:
  float timer_ = 0.0f;
  float height_ = 0.0f;
};

// A lying character's velocity for this frame: scaled by 0.95 - dt (0 for a
// step of 1 s or more), and 0 once slower than 0.1.
ovn::math::Vector4 slowLyingVelocity(const ovn::math::Vector4& velocity, float dt);

}  // namespace vask

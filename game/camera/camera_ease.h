#pragma once
// Easing curves of the camera: kinds 0 to 12 (linear; quadratic, cubic,
// circular and sine, each in, out and in-out). Motion data, event commands
// and camera commands name a curve by its plain number.
//
// Common rule: a duration <= 0, or elapsed equal to the duration, gives the
// end value; t = elapsed / duration, taken as 1 from 1 on; for t <= 0 kinds
// 0 to 2 give the start value and kinds 3 to 12 the end value; any other kind
// gives the end value. Pure functions.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

enum EaseKind : std::int32_t {
  kEaseLinear = 0,
  kEaseQuadIn = 1,
  kEaseQuadOut = 2,
  kEaseQuadInOut = 3,
  kEaseCubicIn = 4,
  kEaseCubicOut = 5,
  kEaseCubicInOut = 6,
  kEaseCircIn = 7,
  kEaseCircOut = 8,
  kEaseCircInOut = 9,
  kEaseSineIn = 10,
  kEaseSineOut = 11,
  kEaseSineInOut = 12,
};

float easeScalar(std::int32_t kind, float start, float end, float elapsed, float duration);
// x, y and z eased alike; w of start kept.
ovn::math::Vector4 easeVector(std::int32_t kind, const ovn::math::Vector4& start, const ovn::math::Vector4& end,
                              float elapsed, float duration);
// Kind 3 on one float.
inline float easeScalarQuadInOut(float start, float end, float elapsed, float duration) {
  return easeScalar(kEaseQuadInOut, start, end, elapsed, duration);
}
// -1 when duration <= 0 or elapsed == duration, else elapsed / duration
// clamped to 0..1.
float easeProgress(float elapsed, float duration);

}  // namespace vask

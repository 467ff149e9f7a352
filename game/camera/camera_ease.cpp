#include "game/camera/camera_ease.h"

#include <cmath>

namespace vask {
namespace {

using ovn::math::kHalfPi;
using ovn::math::kPi;

// The curve as the fraction f of the change: value = start + (end - start) f.
float easeFraction(std::int32_t kind, float t) {
  const float T = 2.0f * t;
  switch (kind) {
    case kEaseLinear:
      return t;
    case kEaseQuadIn:
      return t * t;
    case kEaseQuadOut:
      return -t * (t - 2.0f);
    case kEaseQuadInOut:
      return T < 1.0f ? 0.5f * T * T : -0.5f * ((T - 1.0f) * (T - 3.0f) - 1.0f);
    case kEaseCubicIn:
      return t * t * t;
    case kEaseCubicOut: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case kEaseCubicInOut: {
      if (T < 1.0f) return 0.5f * T * T * T;
      const float u = T - 2.0f;
      return 0.5f * (u * u * u + 2.0f);
    }
    case kEaseCircIn:
      return -(std::sqrt(1.0f - t * t) - 1.0f);
    case kEaseCircOut: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case kEaseCircInOut: {
      if (T < 1.0f) return -0.5f * (std::sqrt(1.0f - T * T) - 1.0f);
      const float u = T - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case kEaseSineIn:
      return 1.0f - std::cos(t * kHalfPi);
    case kEaseSineOut:
      return std::sin(t * kHalfPi);
    case kEaseSineInOut:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    default:
      return 1.0f;
  }
}

// The common rule: false when the end value is the answer; else t in (0, 1]
// or 0 for kinds 0 to 2 at or before the start.
bool easeTime(std::int32_t kind, float elapsed, float duration, float& t) {
  if (duration <= 0.0f || elapsed == duration) return false;
  t = elapsed / duration;
  if (t >= 1.0f) t = 1.0f;
  if (t <= 0.0f) {
    if (kind < kEaseLinear || kind > kEaseQuadOut) return false;
    t = 0.0f;
  }
  return kind >= kEaseLinear && kind <= kEaseSineInOut;
}

}  // namespace

float easeScalar(std::int32_t kind, float start, float end, float elapsed, float duration) {
  float t = 0.0f;
  if (!easeTime(kind, elapsed, duration, t)) return end;
  return start + (end - start) * easeFraction(kind, t);
}

ovn::math::Vector4 easeVector(std::int32_t kind, const ovn::math::Vector4& start, const ovn::math::Vector4& end,
                              float elapsed, float duration) {
  float t = 0.0f;
  if (!easeTime(kind, elapsed, duration, t)) return ovn::math::Vector4{end.x, end.y, end.z, start.w};
  const float f = easeFraction(kind, t);
  return ovn::math::Vector4{start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f,
                            start.z + (end.z - start.z) * f, start.w};
}

float easeProgress(float elapsed, float duration) {
  if (duration <= 0.0f || elapsed == duration) return -1.0f;
  const float t = elapsed / duration;
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace vask

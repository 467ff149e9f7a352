/*
 * Maps a point to one of eight sectors and a sector back to a yaw; both directions negate the
 * angle, so sector numbers rise as the yaw falls.
 */
#include "game/enemy/actor/enemy_sectors.h"

#include <cmath>

#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"

namespace vask {

using ovn::math::kPi;
using ovn::math::kTwoPi;
using ovn::math::Vector4;

std::int32_t enemySectorOf(const Vector4& point, const Vector4& centre, const Vector4& angles) {
  float c = -signedAngleToTarget(centre, angles.y, point);
  // Shifts c so that the eight bands run without a gap from -pi/8 to 15 pi/8: -pi/2 becomes 3 pi/2
  // and gives sector 6.
  if (c < -kPi / 8.0f) c += kTwoPi;
  for (std::int32_t i = 0; i < 8; ++i) {
    const float middle = static_cast<float>(i) * kPi / 4.0f;
    if (middle - kPi / 8.0f <= c && c < middle + kPi / 8.0f) return i;
  }
  return 0;
}

float enemySectorAngle(std::int32_t s) {
  if (s < 0 || s > 7) return 0.0f;
  return -(static_cast<float>(s) * kPi / 4.0f + ovn::randomFloatRange(-kPi / 8.0f, kPi / 8.0f));
}

Vector4& randomPointAround(Vector4& out, const Vector4& centre, float rMin, float rMax) {
  const float r = ovn::randomFloatRange(rMin, rMax);
  const float theta = ovn::randomFloatRange(0.0f, 1.0f) * kTwoPi;
  out = Vector4{centre.x + r * std::sin(theta), centre.y, centre.z + r * std::cos(theta), centre.w};
  return out;
}

}  // namespace vask

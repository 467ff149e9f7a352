#pragma once
// The eight sectors of directions around a centre that the formation
// choice spreads a unit's members over, and random points around a centre.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

// The sector 0..7 (each pi/4 wide, sector 0 centred on the heading) that
// point lies in around centre, seen along the heading's yaw (angles.y).
std::int32_t enemySectorOf(const ovn::math::Vector4& point, const ovn::math::Vector4& centre,
                           const ovn::math::Vector4& angles);
// A yaw inside sector s: -(s x pi/4 + a random spread of +-pi/8); 0 for s
// outside 0..7.
float enemySectorAngle(std::int32_t s);
// centre moved horizontally by a random distance in [rMin, rMax] at a
// random yaw, into out; returns out.
ovn::math::Vector4& randomPointAround(ovn::math::Vector4& out, const ovn::math::Vector4& centre, float rMin,
                                      float rMax);

}  // namespace vask

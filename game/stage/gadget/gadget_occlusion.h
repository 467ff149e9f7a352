#pragma once
// The camera-occlusion test of gadgets: whether a capsule stands between
// the camera's eye and the player, so the gadget fades to let the player
// be seen.
//
// Threads: any (pure function).

#include "engine/core/vector_math.h"

namespace vask {

// A capsule of radius around the axis from a to b (the sphere caps at both
// ends) hides player from eye: the line from the eye through the player
// crosses the capsule, the point of that line nearest to the axis lies on
// the player's side facing the eye (the angle at the player between it and
// the eye under 90 degrees), and a crossing point lies in the box spanned
// by eye and player, or the eye or player lies in the box spanned by the
// two crossing points.
bool capsuleHidesPlayer(const ovn::math::Vector4& eye, const ovn::math::Vector4& player, const ovn::math::Vector4& a,
                        const ovn::math::Vector4& b, float radius);

}  // namespace vask

#pragma once
// The fitting operations of the shadow slice cameras (Screen's
// updateShadowCameras): plane intersections, swept-sphere tests, the crop
// matrix and the slice splits. Pure functions, any thread.

#include <cstdint>

#include "engine/core/geometry.h"
#include "engine/core/matrix.h"

namespace ovn {

// The point shared by three planes (n, d: n.p + d = 0), w 0. False, writing
// nothing, when they do not meet in one point.
bool intersectThreePlanes(math::Vector4& out, const math::Vector4& a, const math::Vector4& b, const math::Vector4& c);
// The interval of t in which a sphere (centre xyz, radius w) moving along
// direction stays within radius of the plane's positive side.
bool sweptSphereInterval(float& tMin, float& tMax, const math::Vector4& plane, const math::Vector4& sphere,
                         const math::Vector4& direction);
// True when the sphere swept along direction meets the frustum.
bool sweptSphereVisible(const math::Vector4& sphere, const math::Vector4& direction, const math::ViewFrustum& frustum);
// The matrix that maps the box [min, max] (clamped to -1..1 in x and y) onto
// -1..1.
math::Matrix4 cropMatrix(const math::Vector4& min, const math::Vector4& max);
// n (f / n)^(i / 3) and n + (f - n) i / 3.
float logSplit(float nearDistance, float farDistance, std::int32_t i);
float uniformSplit(float nearDistance, float farDistance, std::int32_t i);

}  // namespace ovn

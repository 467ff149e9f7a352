#pragma once
// Free geometry helpers of the camera: the two eye probes the controller's
// eye correction sweeps through the collision world, the view angles of a
// placement, spherical interpolation of rotations and directions, points
// against the main render camera, and small line and plane helpers used by
// the camera kinds and the hero code.
//
// Vectors are 4-float with w cleared or ignored unless stated. Directions of
// squared length not above 1.1920929e-7 count as zero and fall back to
// (0, 0, 1).
//
// Threads: the camera pass's thread (the probes query the collision world,
// the screen helpers read the calling thread's current screen).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"

namespace vask {

// Normalised b - a (w 0), or (0, 0, 1, 0) when the points coincide.
ovn::math::Vector4 directionOrForward(const ovn::math::Vector4& a, const ovn::math::Vector4& b);

// Eye probes: eye E is moved in place toward the probe target T when a
// sphere of radius r, swept with collision filter 1 from a start point S
// toward E, hits something first: E = S + (E - S) x hit fraction. True on a
// hit; false (E unchanged) without one, without a collision manager, or when
// E and T coincide. With d = direction from E to T:
//   probe 1: S = T - factor x r x d (the controller passes factor 0.3);
//   probe 2: S = E + factor x d - 0.3 x r x d (factor 1.0).
bool probeEyeFromTarget(ovn::math::Vector4& eye, const ovn::math::Vector4& target, float radius, float factor);
bool probeEyeFromEye(ovn::math::Vector4& eye, const ovn::math::Vector4& target, float radius, float factor);

// The angles (pitch, yaw, 0, 0) of the target-to-eye direction (that of
// eye - target; reversed (0, 0, 1) when they coincide).
ovn::math::Vector4 viewAngles(const ovn::math::Vector4& eye, const ovn::math::Vector4& target);

// Spherical interpolation of unit quaternions (x, y, z, w) along the shorter
// arc (q1 negated when the dot product is negative); from an absolute dot of
// 0.999 on, the plain weighted sum (1 - t) q1 + t q2 (not renormalised).
ovn::math::Vector4 slerpQuaternion(float t, const ovn::math::Vector4& q1, const ovn::math::Vector4& q2);
// The direction elapsed / duration of the way from a to b (both normalised
// first when not zero): b when duration <= 0, elapsed >= duration or the two
// are within a dot of 0.99; else (0, 0, 1) turned by the slerp of the
// shortest-arc rotations onto a and onto b.
ovn::math::Vector4 slerpDirection(const ovn::math::Vector4& a, const ovn::math::Vector4& b, float elapsed,
                                  float duration);

// The view and projection matrices of the calling thread's current main
// render camera; identity without a render manager.
ovn::math::Matrix4 mainCameraViewMatrix();
ovn::math::Matrix4 mainCameraProjectionMatrix();
// point (w = 1) times matrix, divided by w; w cleared.
void projectPoint(ovn::math::Vector4& point, const ovn::math::Matrix4& matrix);
// Projects point through the main camera's view and projection into
// normalised device coordinates (written back); true when x and y lie in
// [-1, 1] and z in [0.001, 1]. False without a render manager.
bool isPointOnScreen(ovn::math::Vector4& point);

// The foot of P on the line through A and B (not clamped), into out: -1 with
// out = B when |B - A|^2 < 0.001, -1 with out = A when |P - A|^2 < 0.001;
// else 1 when the foot lies before A, 2 when P lies beyond B, 0 between.
std::int32_t closestPointOnLine(ovn::math::Vector4& out, const ovn::math::Vector4& p, const ovn::math::Vector4& a,
                                const ovn::math::Vector4& b);
// |(B - A) x (P - A)| / |B - A|.
float distanceToLine(const ovn::math::Vector4& p, const ovn::math::Vector4& a, const ovn::math::Vector4& b);
// P - n dot(P - Q, n): P moved onto the plane through Q with unit normal n.
ovn::math::Vector4 projectOntoPlane(const ovn::math::Vector4& p, const ovn::math::Vector4& q,
                                    const ovn::math::Vector4& n);
// normalize(v - m dot(m, v)) with m = normalize(n).
ovn::math::Vector4 perpendicularComponent(const ovn::math::Vector4& v, const ovn::math::Vector4& n);
// Rotation about normalize(a - b) ((0, 0, 1) when they coincide) by angle
// radians.
ovn::math::Matrix4 axisAngleMatrix(const ovn::math::Vector4& a, const ovn::math::Vector4& b, float angle);
// True when x, y or z is NaN.
bool hasNaN(const ovn::math::Vector4& v);

}  // namespace vask

#pragma once
// Yes/no overlap tests between the collision layer's shapes (records of
// colli_geometry.h). Touching counts as overlap wherever a rule reads "at
// most". The "Quick" box tests reject only by single faces, so a shape near
// a box corner but outside it is reported as overlapping: they are the cheap
// broad-phase tests of the octree and the rotated boxes.
//
// Box frame of an oriented box: rows of math::matrixFromQuaternion(rotation)
// with (centre, 1) as translation; its inverse maps world points into the
// frame, where the box spans (-h, h).
//
// Pure functions, any thread.

#include "engine/collision/colli_geometry.h"

namespace ovn {

bool overlapSegmentSegment(const ColliSegment& a, const ColliSegment& b);
bool overlapSegmentSphere(const ColliSegment& segment, const math::Vector4& sphere);
bool overlapSegmentCapsule(const ColliSegment& segment, const ColliCapsuleRecord& capsule);
// One-sided: true only for a segment running from the front to the back.
bool overlapSegmentTriangle(const ColliSegment& segment, const ColliTriangle& triangle);
bool overlapSegmentBox(const ColliSegment& segment, const math::OrientedBox& box);
bool overlapSphereSphere(const math::Vector4& a, const math::Vector4& b);
bool overlapSphereCapsule(const math::Vector4& sphere, const ColliCapsuleRecord& capsule);
bool overlapSphereTriangle(const math::Vector4& sphere, const ColliTriangle& triangle);
bool overlapSphereBox(const math::Vector4& sphere, const math::OrientedBox& box);
bool overlapCapsuleCapsule(const ColliCapsuleRecord& a, const ColliCapsuleRecord& b);
// An axis crossing the face with both ends farther than the radius from the
// plane and far from every edge is not reported.
bool overlapCapsuleTriangle(const ColliCapsuleRecord& capsule, const ColliTriangle& triangle);
bool overlapCapsuleBox(const ColliCapsuleRecord& capsule, const math::OrientedBox& box);
bool overlapTriangleTriangle(const ColliTriangle& a, const ColliTriangle& b);
bool overlapTriangleBox(const ColliTriangle& triangle, const math::OrientedBox& box);
bool overlapBoxBox(const math::OrientedBox& a, const math::OrientedBox& b);
// False only when both end points lie strictly beyond the same face.
bool overlapSegmentAabbQuick(const ColliSegment& segment, const math::AlignedBox& box);
// False only when the sphere lies strictly beyond one face.
bool overlapSphereAabbQuick(const math::Vector4& sphere, const math::AlignedBox& box);
// Separating-axis test of a segment (as a line record) against the box.
bool overlapSegmentAabb(const math::AlignedBox& box, const ColliLine& line);
bool pointInAabb(const math::AlignedBox& box, const math::Vector4& p);
// On a face counts as inside; a zero rotation puts every point inside.
bool pointInBox(const math::OrientedBox& box, const math::Vector4& p);

// The matrix that maps world points into the box's frame.
math::Matrix4 boxFrameInverse(const math::OrientedBox& box);
// q.x row0 + q.y row1 + q.z row2 + row3, w cleared.
math::Vector4 transformPoint(const math::Vector4& q, const math::Matrix4& m);

}  // namespace ovn

#pragma once
// The shape records of the engine's own collision layer and the distance,
// closest-point and intersection routines its overlap and contact tests are
// built from.
//
// Vectors are ovn::math::Vector4 (16-byte aligned); geometry uses x, y, z
// and w carries a scalar of the shape (a radius, a length) or is 0 in
// computed points and directions. Dot and cross products are
// three-component. Every distance returned is squared.
//
// Oriented boxes are math::OrientedBox {rotation quaternion (x, y, z, w),
// centre, half extents}; axis-aligned boxes are math::AlignedBox {min, max}
// (its third vector is not read). A sphere is one vector: centre xyz, radius
// in w.
//
// All routines are pure, allocation-free and may run on any thread; output
// pointers may be null. Degenerate input (zero lengths, parallel lines)
// yields the values stated per routine, never a failure. Lengths use an
// exact square root; normalisation is math::normalize3 (a zero vector comes
// back unchanged).

#include "engine/core/geometry.h"
#include "engine/core/vector_math.h"

namespace ovn {

// Zero-length and parallel threshold of the collision tests (2^-23).
inline constexpr float kColliEpsilon = 1.1920929e-7f;
// Distance of "no candidate" in closestPointsSegments.
inline constexpr float kColliFar = 1e16f;
// Coordinate of "no intersection" of the line-sphere point routines.
inline constexpr float kColliNoPoint = 1e17f;

struct alignas(16) ColliSegment {
  math::Vector4 p0;
  math::Vector4 p1;
};

// A segment as origin, unit direction and length: the end point is
// origin + direction x length.
struct alignas(16) ColliLine {
  math::Vector4 origin;     // xyz; w = length
  math::Vector4 direction;  // unit xyz (zero for a zero length); w 0
};

// A capsule, or a sphere of that radius swept from start to end.
struct alignas(16) ColliCapsuleRecord {
  math::Vector4 bound;  // bounding sphere: centre xyz, radius w
  math::Vector4 start;  // xyz; w = radius
  math::Vector4 axis;   // unit xyz; w = length
};

// A triangle in four-float form. normal = normalised (v1 - v0) x (v2 - v0),
// so the front side sees v0, v1, v2 counter-clockwise.
struct alignas(16) ColliTriangle {
  math::Vector4 v0;
  math::Vector4 v1;
  math::Vector4 v2;
  math::Vector4 normal;
  math::Vector4 center;  // of the bounding sphere
  float radius = 0.0f;
};

// A point X lies on the plane when dot(n, X) + d = 0.
struct alignas(16) ColliPlane {
  math::Vector4 normal;  // unit xyz; w = d
};

inline float dotXyz(const math::Vector4& a, const math::Vector4& b) { return math::dot3Scalar(a, b); }
inline float lengthSq3(const math::Vector4& v) { return math::dot3Scalar(v, v); }

// ---- Construction and small helpers ----

// origin a, length |b - a|, direction (b - a) / length (zero when the length
// is 0).
ColliLine makeLine(const math::Vector4& a, const math::Vector4& b);
// origin xyz, the given direction, the length from length.w.
ColliLine makeLine(const math::Vector4& origin, const math::Vector4& direction, const math::Vector4& length);
// origin + direction x length.
math::Vector4 lineEndPoint(const ColliLine& line);
// (n, -dot(n, q)).
ColliPlane makePlane(const math::Vector4& n, const math::Vector4& q);
// The record of a capsule from start to end with the radius (a zero length
// gets a zero axis).
ColliCapsuleRecord makeCapsuleRecord(const math::Vector4& start, const math::Vector4& end, float radius);
// start + axis x length / 2.
math::Vector4 capsuleMidpoint(const ColliCapsuleRecord& capsule);
// The end point of a capsule record's axis.
math::Vector4 capsuleEnd(const ColliCapsuleRecord& capsule);
// Conjugate over the squared four-component norm; the zero vector when that
// norm is at or below kColliEpsilon.
math::Vector4 quaternionInverse(const math::Vector4& q);
// dot(point - origin, direction) clamped to [0, length], in all lanes.
math::Vector4 projectClamped(const ColliLine& line, const math::Vector4& point);
// Per lane min(max(v, lo), hi).
math::Vector4 clampVector(const math::Vector4& v, const math::Vector4& lo, const math::Vector4& hi);
// -v when v.x is below 0, else v.
math::Vector4 canonicalSign(const math::Vector4& v);
// A unit quaternion's rotation of v (q v q*), w 0; any quaternion gives
// q v q* (scaled by its squared norm).
math::Vector4 rotateByQuaternion(const math::Vector4& q, const math::Vector4& v);

// ---- Distances and closest points ----

float distSqPoints(const math::Vector4& p, const math::Vector4& q);
// To the infinite line through the origin along the direction (the length
// is ignored); out = the foot of the perpendicular.
float distSqPointLine(const math::Vector4& p, const ColliLine& line, math::Vector4* out);
// out = the closest point of the segment. A zero-length segment gives the
// distance to its point.
float distSqPointSegment(const math::Vector4& p, const ColliSegment& segment, math::Vector4* out);
// Between the infinite lines; out[0] on a, out[1] on b. Exactly parallel or
// anti-parallel lines use both origins.
float closestPointsLines(const ColliLine& a, const ColliLine& b, math::Vector4* out);
// Between the segments; out[0] on a, out[1] on b; lineOut = the closest
// points of the two infinite lines.
float closestPointsSegments(const ColliSegment& a, const ColliSegment& b, math::Vector4* out, math::Vector4* lineOut);
// Writes and returns the point of the triangle closest to p.
math::Vector4& closestPointTriangle(math::Vector4& result, const math::Vector4& p, const ColliTriangle& triangle);
// The best of the line against each edge line and of the line's origin
// against the triangle; onLine, onTriangle = its two points.
float closestPointsLineTriangle(const ColliLine& line, const ColliTriangle& triangle, math::Vector4* onLine,
                                math::Vector4* onTriangle);

// ---- Lines, spheres, planes, cylinders ----

// q + d x sqrt(r^2 - distSq(c, q)) when the radicand is positive, else q.
math::Vector4 lineSphereExitPoint(const math::Vector4& c, const math::Vector4& q, const math::Vector4& d, float r);
// The foot f of c on the line plus direction x sqrt(r^2 - distSq(c, f));
// (1e17, 1e17, 1e17, 0) when the radicand is negative.
math::Vector4 lineSphereFarPoint(const math::Vector4& c, const ColliLine& line, float r);
// origin + direction x sqrt(r^2 - distSq(c, origin)); (1e17, 1e17, 1e17, 0)
// when the radicand is negative.
math::Vector4 lineSphereFromOrigin(const math::Vector4& c, const ColliLine& line, float r);
// Where the line of the record meets the plane (not limited to the
// segment); (+inf, +inf, +inf, 0) when it runs parallel to the plane.
math::Vector4 linePlaneIntersection(const ColliPlane& plane, const ColliLine& line);
// Entry of segment a into the cylinder of radius r around segment b:
// out[0] = the entry point on a, out[1] = the point of b it touches. -1 when
// the segments run parallel or pass farther apart than r; otherwise 0 when
// both points lie within their segments, else a nonzero code (bit 0: the
// entry lies off a, bit 1: the point lies off b).
int lineCylinderEntry(math::Vector4* out, const ColliSegment& a, const ColliLine& lineA, const ColliSegment& b,
                      const ColliLine& lineB, float r);

}  // namespace ovn

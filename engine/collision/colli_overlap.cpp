/*
 * Answers yes or no to whether two shapes overlap, for segments, spheres, capsules, triangles and
 * boxes, without contact data. The round shapes compare squared distances with squared radii, and
 * exact touching counts as overlap. Most box tests first move the other shape into the box's frame
 * with boxFrameInverse and then work against a box centred on the origin. Spheres and capsule
 * starts carry their radius in w, so point arithmetic has to ignore or clear that component. The
 * two Quick tests can accept a near miss, and overlapSegmentBox and overlapSphereBox inherit this.
 */
#include "engine/collision/colli_overlap.h"

#include <cmath>

#include "engine/core/matrix.h"

namespace ovn {

using math::Matrix4;
using math::Vector4;

namespace {

ColliSegment overlapCapsuleAxis(const ColliCapsuleRecord& capsule) {
  return ColliSegment{capsule.start, capsuleEnd(capsule)};
}

float component(const Vector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The dominant axis of n: x when |n.x| is at least both others, else y when
// |n.y| >= |n.z|, else z.
int dominantAxis(const Vector4& n) {
  const float ax = std::fabs(n.x);
  const float ay = std::fabs(n.y);
  const float az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return 0;
  return ay >= az ? 1 : 2;
}

// The two coordinates left when the dominant axis is dropped: (y, z) for x,
// (x, z) for y, (x, y) for z.
struct Point2 {
  float u;
  float w;
};
// Dropping y leaves (x, z), which reverses the turning direction compared with the other two
// cases; insideProjected negates normal.y to make up for it.
Point2 project(const Vector4& v, int dropped) {
  if (dropped == 0) return {v.y, v.z};
  if (dropped == 1) return {v.x, v.z};
  return {v.x, v.y};
}

// The signed doubled area A(P, q, r) of the projected points.
float area(const Point2& p, const Point2& q, const Point2& r) { return (p.u - q.u) * (q.w - r.w) - (q.u - r.u) * (p.w - q.w); }

// P (on the triangle's plane) lies inside the triangle or on its boundary.
// The areas are divided by the dominant component of the stored normal (with
// the sign that makes a front-facing triangle positive), which turns them
// into doubled 3D areas: P is inside when both sub-areas are at least 0 and
// their sum stays within the triangle's own.
bool insideProjected(const Vector4& p, const ColliTriangle& t) {
  const int axis = dominantAxis(t.normal);
  const float nd = axis == 0 ? t.normal.x : (axis == 1 ? -t.normal.y : t.normal.z);
  const Point2 pp = project(p, axis);
  const Point2 a = project(t.v0, axis);
  const Point2 b = project(t.v1, axis);
  const Point2 c = project(t.v2, axis);
  // For the triangle (0,0,0), (1,0,0), (0,1,0) with normal (0,0,1), the point (0.25, 0.25, 0)
  // gives nu = 0.5, nv = 0.25 and total = 1, so it is inside. The third sub-area needs no test of
  // its own, since nu + nv <= total means it is not negative.
  const float nu = area(pp, b, c) / nd;
  const float nv = area(pp, c, a) / nd;
  const float total = area(a, b, c) / nd;
  return nu >= 0.0f && nv >= 0.0f && nu + nv <= total;
}

// The eight corners of a box: corner k has the x sign positive with bit 0,
// y with bit 1, z with bit 2.
void boxCorners(const math::OrientedBox& box, Vector4* corners) {
  const Matrix4 r = math::matrixFromQuaternion(box.rotation);
  const Vector4& h = box.halfExtents;
  for (int k = 0; k < 8; ++k) {
    // Corner 5 has bits 0 and 2 set and so gets the signs +, -, +. kBoxEdges relies on this
    // numbering: the two corners of an edge differ in one bit.
    const float x = (k & 1) ? h.x : -h.x;
    const float y = (k & 2) ? h.y : -h.y;
    const float z = (k & 4) ? h.z : -h.z;
    corners[k] = math::clearW(r.row[0] * x + r.row[1] * y + r.row[2] * z + box.center);
  }
}

// The twelve edges of a box as corner pairs (numbering of boxCorners), in
// the order the triangle-box test walks them.
constexpr int kBoxEdges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                  {2, 6}, {4, 5}, {4, 6}, {7, 6}, {7, 5}, {7, 3}};

math::AlignedBox centredBox(const Vector4& h) {
  math::AlignedBox box;
  box.min = Vector4{-h.x, -h.y, -h.z, 0.0f};
  box.max = Vector4{h.x, h.y, h.z, 0.0f};
  return box;
}

// Interval of a triangle on the meeting line D of two planes: the two
// points where its edges from the lone vertex cross the other plane.
void triangleInterval(const ColliTriangle& t, const Vector4& direction, const float* dist, int code, float* lo,
                      float* hi) {
  // Indexed by a sign code whose bit k is set when vertex k is on the positive side; the first
  // entry is the vertex alone on its side. Codes 1 and 6 both single out vertex 0. Codes 0 and 7
  // have no lone vertex, and the caller does not pass them.
  static constexpr int kOrder[8][3] = {{0, 1, 2}, {0, 1, 2}, {1, 0, 2}, {2, 0, 1},
                                       {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {0, 1, 2}};
  const Vector4* v[3] = {&t.v0, &t.v1, &t.v2};
  const int lone = kOrder[code][0];
  const float pLone = dotXyz(direction, *v[lone]);
  float ends[2];
  for (int k = 0; k < 2; ++k) {
    const int other = kOrder[code][k + 1];
    const float p = dotXyz(direction, *v[other]);
    // The lone vertex and the other one are on different sides, so the divisor is not zero.
    // Projections 0 and 4 with distances 1 and -3 cross at 0 + 4 x 1 / 4 = 1.
    ends[k] = pLone + (p - pLone) * dist[lone] / (dist[lone] - dist[other]);
  }
  *lo = ends[0] < ends[1] ? ends[0] : ends[1];
  *hi = ends[0] < ends[1] ? ends[1] : ends[0];
}

float signedArea(const Point2& a, const Point2& b, const Point2& c) {
  return (a.u - c.u) * (b.w - c.w) - (a.w - c.w) * (b.u - c.u);
}

bool edgesCross(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
  const float s1 = signedArea(a, b, d);
  const float s2 = signedArea(a, b, c);
  // The strict signs leave out edges that merely touch or run along each other; coplanarTriangles
  // finds those through pointInTriangle2, which includes the boundary.
  if (s1 * s2 < 0.0f) {
    const float s3 = signedArea(c, d, a);
    // Equals signedArea(c, d, b), derived from the three areas already known.
    const float s4 = s3 + s2 - s1;
    if (s3 * s4 < 0.0f) return true;
  }
  return false;
}

// p inside the projected triangle or on its boundary.
bool pointInTriangle2(const Point2& p, const Point2* t) {
  // A flag survives until a sign contradicts it, so either winding is accepted, and a zero, with p
  // on an edge's line, rules out neither.
  bool positive = true;
  bool negative = true;
  for (int i = 0; i < 3; ++i) {
    const Point2& a = t[i];
    const Point2& b = t[(i + 1) % 3];
    const float c = (a.u - p.u) * (b.w - p.w) - (a.w - p.w) * (b.u - p.u);
    if (c < 0.0f) positive = false;
    if (c > 0.0f) negative = false;
  }
  return positive || negative;
}

bool coplanarTriangles(const ColliTriangle& a, const ColliTriangle& b) {
  const int axis = dominantAxis(a.normal);
  const Point2 pa[3] = {project(a.v0, axis), project(a.v1, axis), project(a.v2, axis)};
  const Point2 pb[3] = {project(b.v0, axis), project(b.v1, axis), project(b.v2, axis)};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (edgesCross(pa[i], pa[(i + 1) % 3], pb[j], pb[(j + 1) % 3])) return true;
    }
  }
  // Without crossing edges one triangle can still lie wholly inside the other, and either may be
  // the inner one.
  for (int i = 0; i < 3; ++i) {
    if (pointInTriangle2(pa[i], pb) || pointInTriangle2(pb[i], pa)) return true;
  }
  return false;
}

}  // namespace

Vector4 transformPoint(const Vector4& q, const Matrix4& m) {
  return math::clearW(m.row[0] * q.x + m.row[1] * q.y + m.row[2] * q.z + m.row[3]);
}

Matrix4 boxFrameInverse(const math::OrientedBox& box) {
  Matrix4 frame = math::matrixFromQuaternion(box.rotation);
  // The rows are the box's axes and its centre, so frame leads from box space to world space and
  // the inverse leads back. With a unit quaternion there is no scale, so radii hold in both
  // spaces.
  frame.row[3] = Vector4{box.center.x, box.center.y, box.center.z, 1.0f};
  Matrix4 inverse;
  math::matrixInverse(inverse, frame);
  return inverse;
}

bool overlapSegmentSegment(const ColliSegment& a, const ColliSegment& b) {
  return closestPointsSegments(a, b, nullptr, nullptr) <= kColliEpsilon;
}

bool overlapSegmentSphere(const ColliSegment& segment, const Vector4& sphere) {
  return distSqPointSegment(sphere, segment, nullptr) <= sphere.w * sphere.w;
}

bool overlapSegmentCapsule(const ColliSegment& segment, const ColliCapsuleRecord& capsule) {
  const float r = capsule.start.w;
  return closestPointsSegments(segment, overlapCapsuleAxis(capsule), nullptr, nullptr) <= r * r;
}

bool overlapSegmentTriangle(const ColliSegment& segment, const ColliTriangle& triangle) {
  const Vector4 ab = triangle.v1 - triangle.v0;
  const Vector4 ac = triangle.v2 - triangle.v0;
  const Vector4 n = math::cross3(ab, ac);
  const Vector4 qp = math::clearW(segment.p0 - segment.p1);
  const float d = dotXyz(qp, n);
  // Only a segment running against the normal cross3(ab, ac) gets past here; parallel segments and
  // those coming from behind are turned away.
  if (d <= 0.0f) return false;
  const Vector4 ap = math::clearW(segment.p0 - triangle.v0);
  // t / d is the place of the plane crossing along the segment, and v / d and w / d are
  // barycentric weights; comparing with d saves the division. The segment (0.25, 0.25, 1) to
  // (0.25, 0.25, -1) against the triangle (0,0,0), (1,0,0), (0,1,0) has d = 2, t = 1 and v = w =
  // 0.5, a hit.
  const float t = dotXyz(ap, n);
  if (t < 0.0f || t > d) return false;
  const Vector4 e = math::cross3(qp, ap);
  const float v = dotXyz(ac, e);
  if (v < 0.0f || v > d) return false;
  const float w = -dotXyz(ab, e);
  return !(w < 0.0f || v + w > d);
}

bool overlapSegmentBox(const ColliSegment& segment, const math::OrientedBox& box) {
  const Matrix4 inverse = boxFrameInverse(box);
  const ColliSegment local{transformPoint(segment.p0, inverse), transformPoint(segment.p1, inverse)};
  return overlapSegmentAabbQuick(local, centredBox(box.halfExtents));
}

bool overlapSphereSphere(const Vector4& a, const Vector4& b) {
  const float r = a.w + b.w;
  return distSqPoints(a, b) <= r * r;
}

bool overlapSphereCapsule(const Vector4& sphere, const ColliCapsuleRecord& capsule) {
  const float r = sphere.w + capsule.start.w;
  return distSqPointSegment(sphere, overlapCapsuleAxis(capsule), nullptr) <= r * r;
}

bool overlapSphereTriangle(const Vector4& sphere, const ColliTriangle& triangle) {
  Vector4 closest;
  closestPointTriangle(closest, sphere, triangle);
  return distSqPoints(sphere, closest) <= sphere.w * sphere.w;
}

bool overlapSphereBox(const Vector4& sphere, const math::OrientedBox& box) {
  Vector4 local = transformPoint(sphere, boxFrameInverse(box));
  // transformPoint clears w, and the quick test reads the radius from there.
  local.w = sphere.w;
  return overlapSphereAabbQuick(local, centredBox(box.halfExtents));
}

bool overlapCapsuleCapsule(const ColliCapsuleRecord& a, const ColliCapsuleRecord& b) {
  const float r = a.start.w + b.start.w;
  return closestPointsSegments(overlapCapsuleAxis(a), overlapCapsuleAxis(b), nullptr, nullptr) <= r * r;
}

bool overlapCapsuleTriangle(const ColliCapsuleRecord& capsule, const ColliTriangle& triangle) {
  const float r = capsule.start.w;
  const ColliSegment axis = overlapCapsuleAxis(capsule);
  const Vector4* v[3] = {&triangle.v0, &triangle.v1, &triangle.v2};
  for (int e = 0; e < 3; ++e) {
    if (closestPointsSegments(axis, ColliSegment{*v[e], *v[(e + 1) % 3]}, nullptr, nullptr) <= r * r) return true;
  }
  const Vector4& n = triangle.normal;
  const float hs = dotXyz(n, axis.p0 - triangle.center);
  // With the start within r of the plane, its projection decides alone. If it fell outside while
  // the end lay over the face, also within r, the axis would have passed within r of an edge and
  // returned true in the loop above.
  if (hs * hs <= r * r) return insideProjected(math::clearW(axis.p0 - n * hs), triangle);
  const float he = dotXyz(n, axis.p1 - triangle.center);
  return he * he <= r * r && insideProjected(math::clearW(axis.p1 - n * he), triangle);
}

bool overlapCapsuleBox(const ColliCapsuleRecord& capsule, const math::OrientedBox& box) {
  const Matrix4 inverse = boxFrameInverse(box);
  const Vector4 s = transformPoint(capsule.start, inverse);
  const Vector4 t = transformPoint(capsuleEnd(capsule), inverse);
  const float length = std::sqrt(lengthSq3(t - s));
  // A capsule of zero length keeps u at zero, which avoids the division and leaves p at s.
  const Vector4 u = length > 0.0f ? (t - s) * (1.0f / length) : t - s;
  // The box centre is the origin here, so this is the distance along the axis to the point nearest
  // the centre, clamped to the two ends. The test then treats the capsule as a sphere at that one
  // point.
  float k = -dotXyz(u, s);
  k = k < 0.0f ? 0.0f : (k > length ? length : k);
  const Vector4 p = s + u * k;
  float sum = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float c = std::fabs(component(p, axis));
    const float h = component(box.halfExtents, axis);
    // Only the axes on which p lies outside add to the squared distance. Half extents of 1 and p =
    // (2, 0, 1.5) give 1 + 0.25 = 1.25, which a radius of 1.2 reaches (1.44) and a radius of 1
    // does not.
    if (c > h) sum += (c - h) * (c - h);
  }
  const float r = capsule.start.w;
  return sum <= r * r;
}

bool overlapTriangleTriangle(const ColliTriangle& a, const ColliTriangle& b) {
  const float dA = -dotXyz(a.normal, a.v0);
  const float dB = -dotXyz(b.normal, b.v0);
  const float distA[3] = {dotXyz(b.normal, a.v0) + dB, dotXyz(b.normal, a.v1) + dB, dotXyz(b.normal, a.v2) + dB};
  const float distB[3] = {dotXyz(a.normal, b.v0) + dA, dotXyz(a.normal, b.v1) + dA, dotXyz(a.normal, b.v2) + dA};
  // Distances 0.5, -1 and 2 give 1 + 4 = 5, which marks vertex 1 as the lone one. A distance of
  // exactly 0 counts with the negative side.
  const int codeA = (distA[0] > 0.0f) + 2 * (distA[1] > 0.0f) + 4 * (distA[2] > 0.0f);
  const int codeB = (distB[0] > 0.0f) + 2 * (distB[1] > 0.0f) + 4 * (distB[2] > 0.0f);
  if (codeA != 0 && codeA != 7 && codeB != 0 && codeB != 7) {
    // Both intervals are measured along this same vector, so its length does not affect the
    // comparison and it is not normalised.
    const Vector4 direction = math::cross3(a.normal, b.normal);
    float loA, hiA, loB, hiB;
    triangleInterval(a, direction, distA, codeA, &loA, &hiA);
    triangleInterval(b, direction, distB, codeB, &loB, &hiB);
    return (loA > loB ? loA : loB) <= (hiA < hiB ? hiA : hiB);
  }
  for (float d : distA) {
    if (std::fabs(d) > kColliEpsilon) return false;
  }
  return coplanarTriangles(a, b);
}

bool overlapTriangleBox(const ColliTriangle& triangle, const math::OrientedBox& box) {
  const Matrix4 inverse = boxFrameInverse(box);
  // Only the vertices are filled in; overlapSegmentTriangle builds its own normal from them, so
  // the stored normal is not needed here.
  ColliTriangle local;
  local.v0 = transformPoint(triangle.v0, inverse);
  local.v1 = transformPoint(triangle.v1, inverse);
  local.v2 = transformPoint(triangle.v2, inverse);
  const math::AlignedBox aabb = centredBox(box.halfExtents);
  const Vector4* v[3] = {&local.v0, &local.v1, &local.v2};
  for (const Vector4* p : v) {
    if (pointInAabb(aabb, *p)) return true;
  }
  for (int e = 0; e < 3; ++e) {
    if (overlapSegmentAabb(aabb, makeLine(*v[e], *v[(e + 1) % 3]))) return true;
  }
  math::OrientedBox frame;
  // The identity rotation gives corners in the box's own space, where the local triangle already
  // lies.
  frame.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  frame.halfExtents = box.halfExtents;
  Vector4 corners[8];
  boxCorners(frame, corners);
  for (const auto& edge : kBoxEdges) {
    if (overlapSegmentTriangle(ColliSegment{corners[edge[0]], corners[edge[1]]}, local)) return true;
  }
  return false;
}

bool overlapBoxBox(const math::OrientedBox& a, const math::OrientedBox& b) {
  Vector4 cornersA[8];
  Vector4 cornersB[8];
  boxCorners(a, cornersA);
  boxCorners(b, cornersB);
  for (const Vector4& c : cornersB) {
    if (pointInBox(a, c)) return true;
  }
  for (const Vector4& c : cornersA) {
    if (pointInBox(b, c)) return true;
  }
  // Boxes can overlap with no corner inside the other, as when a thin bar runs through a plate.
  // The bar's edges then pass through the plate while the plate's edges miss the bar, hence the
  // test in both directions.
  const auto edgesInto = [](const Vector4* corners, const math::OrientedBox& box) {
    const Matrix4 inverse = boxFrameInverse(box);
    const math::AlignedBox aabb = centredBox(box.halfExtents);
    for (const auto& edge : kBoxEdges) {
      const ColliLine line =
          makeLine(transformPoint(corners[edge[0]], inverse), transformPoint(corners[edge[1]], inverse));
      if (overlapSegmentAabb(aabb, line)) return true;
    }
    return false;
  };
  return edgesInto(cornersB, a) || edgesInto(cornersA, b);
}

// Rejects only when both ends lie beyond the same face. Against a box from -1 to 1 on each axis,
// the segment (0, 3, 0) to (3, 0, 0) is accepted although it passes outside the edge;
// overlapSegmentAabb rejects it.
bool overlapSegmentAabbQuick(const ColliSegment& segment, const math::AlignedBox& box) {
  const Vector4& p0 = segment.p0;
  const Vector4& p1 = segment.p1;
  if (p0.x < box.min.x && p1.x < box.min.x) return false;
  if (p0.y < box.min.y && p1.y < box.min.y) return false;
  if (p0.z < box.min.z && p1.z < box.min.z) return false;
  if (box.max.x < p0.x && box.max.x < p1.x) return false;
  if (box.max.y < p0.y && box.max.y < p1.y) return false;
  if (box.max.z < p0.z && box.max.z < p1.z) return false;
  return true;
}

bool overlapSphereAabbQuick(const Vector4& sphere, const math::AlignedBox& box) {
  // Tests the cube around the sphere, so a sphere just off a corner or an edge can be accepted
  // without touching the box.
  const float r = sphere.w;
  if (sphere.x + r < box.min.x || sphere.y + r < box.min.y || sphere.z + r < box.min.z) return false;
  if (box.max.x < sphere.x - r || box.max.y < sphere.y - r || box.max.z < sphere.z - r) return false;
  return true;
}

bool overlapSegmentAabb(const math::AlignedBox& box, const ColliLine& line) {
  const Vector4 e = math::clearW((box.min + box.max) * 0.5f);
  const Vector4 a = math::clearW(box.max - e);
  // origin.w holds the line's length, so c is half the segment's vector and m is its midpoint
  // measured from the box centre.
  const Vector4 c = math::clearW(line.direction * (line.origin.w * 0.5f));
  const Vector4 m = math::clearW(line.origin + c - e);
  // The small slack keeps the cross product tests below steady when the segment runs nearly
  // parallel to a box axis and their terms shrink towards zero.
  const Vector4 ad = math::absolute(c) + Vector4{1e-4f, 1e-4f, 1e-4f, 0.0f};
  if (std::fabs(m.x) > a.x + ad.x || std::fabs(m.y) > a.y + ad.y || std::fabs(m.z) > a.z + ad.z) return false;
  // These axes are perpendicular to the segment and to one box axis each. With half extents of 1,
  // the segment (0, 3, 0) to (3, 0, 0) passes the face tests with 1.5 against about 2.5, but here
  // k.z is 4.5 against about 3, so it misses.
  const Vector4 k = math::cross3(c, m);
  if (std::fabs(k.x) > a.y * ad.z + a.z * ad.y) return false;
  if (std::fabs(k.y) > a.z * ad.x + a.x * ad.z) return false;
  if (std::fabs(k.z) > a.x * ad.y + a.y * ad.x) return false;
  return true;
}

bool pointInAabb(const math::AlignedBox& box, const Vector4& p) {
  return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
         p.z <= box.max.z;
}

bool pointInBox(const math::OrientedBox& box, const Vector4& p) {
  // Turning the offset back by the inverse rotation gives box coordinates without building a
  // matrix; a point on the surface counts as inside.
  const Vector4 local = rotateByQuaternion(quaternionInverse(box.rotation), math::clearW(p - box.center));
  const Vector4& h = box.halfExtents;
  return std::fabs(local.x) <= h.x && std::fabs(local.y) <= h.y && std::fabs(local.z) <= h.z;
}

}  // namespace ovn

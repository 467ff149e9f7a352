/*
 * Tests a sphere, a segment or a moving sphere against spheres, capsules and triangles, and
 * reports the touched point, the resolved position and the normal. The kind is set to none first,
 * so a miss leaves no stale hit, and a null result asks for yes or no only. Cheap distance checks
 * come before the exact work, and a start that already overlaps is settled before the path is
 * followed. The Xf forms move the triangle through a matrix and run the plain test. The two
 * triangle helpers leave resetting the kind and filling faceNormal to their callers.
 */
#include "engine/collision/colli_contact.h"

#include <cmath>

#include "engine/collision/colli_overlap.h"

namespace ovn {

using math::Matrix4;
using math::Vector4;

namespace {

bool samePoint(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool isFinite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void begin(ColliResult* result) {
  if (result) result->kind = kContactNone;
}

void write(ColliResult* result, std::uint32_t kind, const Vector4& point, const Vector4& position,
           const Vector4& normal) {
  result->kind = kind;
  result->point = math::clearW(point);
  result->position = math::clearW(position);
  result->normal = math::clearW(normal);
}

ColliSegment capsuleAxis(const ColliCapsuleRecord& capsule) {
  return ColliSegment{math::clearW(capsule.start), capsuleEnd(capsule)};
}

// X lies on the front of all three edges (the inside test of a point on the
// plane). A point on an edge that two triangles share lies on both in exact
// arithmetic, but rounding may put it a hair outside each of them, and a
// ray through a mesh would slip between them: so a point counts as inside up
// to 1e-4 of the triangle's doubled area (the sum of the three edge values)
// beyond an edge, the tolerance Bullet's ray test gives its triangles.
bool insideEdges(const Vector4& x, const Vector4& v0, const Vector4& v1, const Vector4& v2, const Vector4& n) {
  // Each value is twice the area of the triangle that x forms with one edge, positive on the inner
  // side, so the corners must run counter-clockwise seen from the tip of n. Corners (0,0), (1,0),
  // (0,1) and x at (0.25, 0.25) give 0.25, 0.5 and 0.25: sum 1, slack -0.0001.
  const float f = dotXyz(math::cross3(x - v0, x - v1), n);
  const float h = dotXyz(math::cross3(x - v1, x - v2), n);
  const float j = dotXyz(math::cross3(x - v2, x - v0), n);
  const float slack = -1e-4f * (f + h + j);
  return f >= slack && h >= slack && j >= slack;
}

// The foot t of the perpendicular from c on the path (p0, p1), moved back
// towards p0 by the half chord of radius r; false when the path misses the
// sphere (steps 2 and 3 of the segment-sphere test).
bool segmentSphereEntry(const Vector4& p0, const Vector4& p1, const Vector4& c, float r, Vector4* t) {
  // A centre behind p0 is refused even when p0 is inside the sphere, so callers must settle a
  // start inside first.
  if (dotXyz(c - p0, p1 - p0) < 0.0f) return false;
  const Vector4 w = math::normalize3(math::clearW(p0 - p1));
  const Vector4 q = math::clearW(c - p1);
  const float m = dotXyz(q, w);
  const Vector4 o = q - w * m;
  // m is how far c lies before p1 along the path. When it is negative, c is beyond the end and p1
  // itself must be in the sphere; otherwise the distance to the line decides.
  if (m >= 0.0f ? lengthSq3(o) > r * r : lengthSq3(q) > r * r) return false;
  Vector4 foot = math::clearW(c - o);
  // For a path along x from 0 to 10, centre (6, 3) and radius 5, the foot is (6, 0), k is 25 - 9 =
  // 16, and the entry lies 4 back, at x = 2.
  const float k = r * r - lengthSq3(foot - c);
  if (k > 0.0f) foot = foot + w * std::sqrt(k);
  *t = foot;
  return true;
}

// The first touch of a sphere of radius r moving from s0 along the unit u
// for length l with the edge (a, b): the centre e at the entry into the
// cylinder around the edge's line, the edge point f nearest to it. True when
// both lie within their segments; false also when the path runs parallel to
// the edge (a parallel touch is a vertex contact).
bool edgeEntry(const Vector4& s0, const Vector4& u, float l, const Vector4& a, const Vector4& b, float r, Vector4* e,
               Vector4* f) {
  const Vector4 edge = math::clearW(b - a);
  const float edgeLength = std::sqrt(lengthSq3(edge));
  if (!(edgeLength > 0.0f)) return false;
  const Vector4 d = edge * (1.0f / edgeLength);
  // The parts of the path and of the start across the edge's line.
  const Vector4 across = u - d * dotXyz(u, d);
  const Vector4 start = math::clearW(s0 - a);
  const Vector4 offset = start - d * dotXyz(start, d);
  const float qa = lengthSq3(across);
  if (qa <= kColliEpsilon) return false;
  const float qb = dotXyz(across, offset);
  const float qc = lengthSq3(offset) - r * r;
  const float discriminant = qb * qb - qa * qc;
  if (discriminant < 0.0f) return false;
  // The smaller root is the entry. A radius of 1 starting 5 away and heading straight at the line
  // has qa 1, qb -5 and qc 24, so t = 5 - 1 = 4. As u is unit, t is a length and compares with l.
  const float t = (-qb - std::sqrt(discriminant)) / qa;
  *e = math::clearW(s0 + u * t);
  const float along = dotXyz(*e - a, d);
  *f = math::clearW(a + d * along);
  return t >= 0.0f && t <= l && along >= 0.0f && along <= edgeLength;
}

}  // namespace

ColliTriangle transformTriangle(const ColliTriangle& triangle, const Matrix4& matrix, float radiusFactor) {
  ColliTriangle t;
  t.v0 = transformPoint(triangle.v0, matrix);
  t.v1 = transformPoint(triangle.v1, matrix);
  t.v2 = transformPoint(triangle.v2, matrix);
  t.center = transformPoint(triangle.center, matrix);
  // Using the same 3x3 part keeps the normal square to the face under rotation and uniform scale.
  // The radius is not derived from the matrix, so radiusFactor has to match its scale: too small a
  // factor makes the bounding checks drop real hits.
  t.normal = math::normalize3(math::transform3x3(triangle.normal, matrix));
  t.radius = triangle.radius * radiusFactor;
  return t;
}

bool contactSphereSphere(ColliResult* result, const Vector4& sphere, const Vector4& other) {
  begin(result);
  Vector4 d = math::clearW(sphere - other);
  const float r = sphere.w + other.w;
  const float distance = lengthSq3(d);
  if (distance > r * r) return false;
  if (!result) return true;
  // Coincident centres give no direction, so y is nudged to yield a normal pointing up.
  if (distance < kColliEpsilon && distance > -kColliEpsilon) d.y = 0.1f;
  const Vector4 n = math::normalize3(d);
  // With radius 2 at x = 3 against radius 2 at the origin, n is +x, the point is x = 2 and the
  // position x = 4, where the two just touch.
  const Vector4 point = math::clearW(other + n * other.w);
  write(result, kContactFace, point, point + n * sphere.w, n);
  return true;
}

bool contactSphereCapsule(ColliResult* result, const Vector4& sphere, const ColliCapsuleRecord& capsule) {
  begin(result);
  Vector4 q;
  const float reach = sphere.w + capsule.start.w;
  if (distSqPointSegment(sphere, capsuleAxis(capsule), &q) > reach * reach) return false;
  if (!result) return true;
  const Vector4 f = math::clearW(sphere - q);
  const float fl = lengthSq3(f);
  const Vector4 n = (fl < kColliEpsilon && fl > -kColliEpsilon) ? math::vectorUnitZ() : math::normalize3(f);
  write(result, kContactFace, q + n * capsule.start.w, q + n * reach, n);
  return true;
}

// h is the signed distance of p from the plane along the unit normal n. The caller must already
// have checked that it is within r, because the face case does not.
bool sphereTriangleContact(ColliResult* result, const Vector4& p, float r, const Vector4& v0, const Vector4& v1,
                           const Vector4& v2, const Vector4& n, float h) {
  const Vector4 e = math::clearW(p - n * h);
  const float f = dotXyz(math::cross3(e - v0, e - v1), n);
  const float hh = dotXyz(math::cross3(e - v1, e - v2), n);
  const float j = dotXyz(math::cross3(e - v2, e - v0), n);
  if (f >= 0.0f && hh >= 0.0f && j >= 0.0f) {
    // The position is in front of the plane even when the centre sits behind it: at h = -0.2 and r
    // = 1 the sphere moves 1.2 along n.
    if (result) write(result, kContactFace, e, e + n * r, n);
    return true;
  }
  // Edge k runs from corner k to the next one, so j, the value for v2 to v0, selects 2. When two
  // values are negative, only the higher-numbered edge is used.
  const int k = j < 0.0f ? 2 : (hh < 0.0f ? 1 : 0);
  const Vector4* corners[3] = {&v0, &v1, &v2};
  const Vector4 a = math::clearW(*corners[k]);
  const Vector4 b = math::clearW(*corners[(k + 1) % 3]);
  const Vector4 w = math::normalize3(b - a);
  const Vector4 pa = math::clearW(p - a);
  const float y = dotXyz(w, pa);
  const Vector4 v = pa - w * y;
  if (lengthSq3(v) > r * r) return false;
  if (y >= 0.0f && dotXyz(a - b, p - b) >= 0.0f) {
    if (result) {
      const Vector4 normal = math::normalize3(v);
      const Vector4 point = math::clearW(p - v);
      write(result, kContactEdge, point, point + normal * r, normal);
    }
    return true;
  }
  // Only the two corners of the edge that the centre lies beyond may answer.
  const Vector4* vertex = nullptr;
  for (int c = 2; c >= 0 && !vertex; --c) {
    const bool candidate = c == k || c == (k + 1) % 3;
    if (candidate && lengthSq3(p - *corners[c]) <= r * r) vertex = corners[c];
  }
  if (!vertex) return false;
  if (result) {
    const Vector4 normal = math::normalize3(math::clearW(p - *vertex));
    write(result, kContactVertex, *vertex, *vertex + normal * r, normal);
  }
  return true;
}

bool contactSphereTriangle(ColliResult* result, const Vector4& sphere, const ColliTriangle& triangle) {
  begin(result);
  const float reach = sphere.w + triangle.radius;
  if (distSqPoints(triangle.center, sphere) > reach * reach) return false;
  const float h = dotXyz(sphere - triangle.center, triangle.normal);
  if (h * h > sphere.w * sphere.w) return false;
  if (!sphereTriangleContact(result, sphere, sphere.w, triangle.v0, triangle.v1, triangle.v2, triangle.normal, h)) {
    return false;
  }
  // On edge and corner hits the contact normal can lean away from the face, so the triangle's own
  // normal is kept separately.
  if (result) result->faceNormal = math::clearW(triangle.normal);
  return true;
}

bool contactSphereTriangleXf(ColliResult* result, const Vector4& sphere, const ColliTriangle& triangle,
                             const Matrix4& matrix, float radiusFactor) {
  return contactSphereTriangle(result, sphere, transformTriangle(triangle, matrix, radiusFactor));
}

bool contactSegmentSphere(ColliResult* result, const ColliSegment& segment, const Vector4& sphere) {
  begin(result);
  const Vector4 p0 = math::clearW(segment.p0);
  const Vector4 p1 = math::clearW(segment.p1);
  const Vector4 c = math::clearW(sphere);
  const float r = sphere.w;
  if (lengthSq3(c - p0) <= r * r) {
    if (result) {
      // From the exact centre there is no outward direction, so g mirrors p1 through p0 and the
      // normal points back along the segment: from 0 to x = 10, g is x = -10 and the point x = -r.
      const Vector4 g = samePoint(p0, c) ? p0 * 2.0f - p1 : p0;
      const Vector4 n = math::normalize3(math::clearW(g - c));
      const Vector4 point = c + n * r;
      write(result, kContactFace, point, point, n);
    }
    return true;
  }
  Vector4 t;
  if (!segmentSphereEntry(p0, p1, c, r, &t)) return false;
  if (result) write(result, kContactFace, t, t, math::normalize3(t - c));
  return true;
}

bool contactSegmentCapsule(ColliResult* result, const ColliSegment& segment, const ColliCapsuleRecord& capsule) {
  begin(result);
  const ColliSegment axis = capsuleAxis(capsule);
  const float r = capsule.start.w;
  // An axis of no length has no direction for the line steps below, so the capsule is handled as a
  // sphere.
  if (samePoint(axis.p0, axis.p1)) {
    const Vector4 mid = capsuleMidpoint(capsule);
    return contactSegmentSphere(result, segment, Vector4{mid.x, mid.y, mid.z, r});
  }
  const Vector4 p0 = math::clearW(segment.p0);
  Vector4 q;
  const float dist = distSqPointSegment(p0, axis, &q);
  if (dist < r * r) {
    if (result) {
      const Vector4 n = dist < 1e-7f ? math::vectorUnitZ() : math::normalize3(p0 - q);
      write(result, kContactFace, p0, p0, n);
    }
    return true;
  }
  if (closestPointsSegments(segment, axis, nullptr, nullptr) > r * r) return false;
  if (!result) return true;
  const ColliLine lineA = makeLine(p0, segment.p1);
  const ColliLine lineB = makeLine(axis.p0, axis.p1);
  Vector4 out[2];
  if (lineCylinderEntry(out, segment, lineA, axis, lineB, r) == -1) {
    const Vector4 startCap{axis.p0.x, axis.p0.y, axis.p0.z, r};
    const Vector4 endCap{axis.p1.x, axis.p1.y, axis.p1.z, r};
    // Without an entry through the side, the caps remain. Running with the axis, the segment meets
    // the start cap first, and running against it the end cap, so that one is tried first.
    const bool forward = dotXyz(lineA.direction, lineB.direction) > 0.0f;
    if (contactSegmentSphere(result, segment, forward ? startCap : endCap)) return true;
    return contactSegmentSphere(result, segment, forward ? endCap : startCap);
  }
  write(result, kContactFace, out[0], out[0], math::normalize3(math::clearW(out[0] - out[1])));
  return true;
}

bool contactSegmentTriangle(ColliResult* result, const ColliSegment& segment, const ColliTriangle& triangle) {
  begin(result);
  const Vector4 p0 = math::clearW(segment.p0);
  const Vector4 p1 = math::clearW(segment.p1);
  const Vector4& n = triangle.normal;
  const Vector4 c = math::clearW(triangle.center);
  const float d0 = dotXyz(p0 - c, n);
  const float d1 = dotXyz(p1 - c, n);
  // Ends on the same side cannot cross. A product of 0 goes on, so an end lying on the plane
  // counts. This also keeps x within the segment, which the line intersection below does not
  // check.
  if (d0 * d1 > 0.0f) return false;
  const Vector4 l = math::normalize3(p1 - p0);
  const Vector4 g = (c - p0) - l * dotXyz(c - p0, l);
  if (lengthSq3(g) > triangle.radius * triangle.radius) return false;
  // Moving along the normal means coming from behind: the triangle is hit from its front only.
  if (dotXyz(p1 - p0, n) > 0.0f) return false;
  const Vector4 x = linePlaneIntersection(makePlane(n, c), makeLine(p0, p1));
  if (!isFinite(x)) return false;
  if (!insideEdges(x, math::clearW(triangle.v0), math::clearW(triangle.v1), math::clearW(triangle.v2), n)) {
    return false;
  }
  if (result) {
    write(result, kContactFace, x, x, n);
    result->faceNormal = math::clearW(n);
  }
  return true;
}

bool contactSegmentTriangleXf(ColliResult* result, const ColliSegment& segment, const ColliTriangle& triangle,
                              const Matrix4& matrix, float radiusFactor) {
  if (!contactSegmentTriangle(result, segment, transformTriangle(triangle, matrix, radiusFactor))) return false;
  // faceNormal is replaced by the normal as given, before the matrix, while result->normal keeps
  // the transformed one; readers must not mix the two spaces.
  if (result) result->faceNormal = math::clearW(triangle.normal);
  return true;
}

bool contactSweptSphereSphere(ColliResult* result, const ColliCapsuleRecord& swept, const Vector4& sphere) {
  begin(result);
  const Vector4 s0 = math::clearW(swept.start);
  const Vector4 s1 = capsuleEnd(swept);
  const Vector4 c = math::clearW(sphere);
  const float rs = swept.start.w;
  // Adding the radii turns the moving sphere into a point against a larger sphere. With radii 1
  // and 2, coming from x = -10 through a centre at the origin, the mover stops at x = -3 and
  // touches at x = -2.
  const float reach = rs + sphere.w;
  if (lengthSq3(c - s0) <= reach * reach) {
    if (result) {
      const Vector4 g = samePoint(s0, c) ? s0 * 2.0f - s1 : s0;
      const Vector4 n = math::normalize3(math::clearW(g - c));
      write(result, kContactFace, c + n * sphere.w, c + n * reach, n);
    }
    return true;
  }
  Vector4 t;
  if (!segmentSphereEntry(s0, s1, c, reach, &t)) return false;
  if (result) {
    const Vector4 n = math::normalize3(t - c);
    write(result, kContactFace, t - n * rs, t, n);
  }
  return true;
}

bool contactSweptSphereCapsule(ColliResult* result, const ColliCapsuleRecord& swept,
                               const ColliCapsuleRecord& capsule) {
  begin(result);
  const ColliSegment path = capsuleAxis(swept);
  const ColliSegment axis = capsuleAxis(capsule);
  const float rc = capsule.start.w;
  const float reach = swept.start.w + rc;
  if (closestPointsSegments(path, axis, nullptr, nullptr) > reach * reach) return false;
  if (!result) return true;
  Vector4 q;
  if (distSqPointSegment(path.p0, axis, &q) <= reach * reach) {
    const Vector4 n = math::normalize3(math::clearW(path.p0 - q));
    write(result, kContactFace, q + n * rc, q + n * reach, n);
    return true;
  }
  const ColliLine lineA = makeLine(path.p0, path.p1);
  const ColliLine lineB = makeLine(axis.p0, axis.p1);
  Vector4 out[2];
  if (lineCylinderEntry(out, path, lineA, axis, lineB, reach) == -1) {
    // The called test adds the swept radius itself, so the cap spheres carry rc alone and not
    // reach.
    if (contactSweptSphereSphere(result, swept, Vector4{axis.p0.x, axis.p0.y, axis.p0.z, rc})) return true;
    return contactSweptSphereSphere(result, swept, Vector4{axis.p1.x, axis.p1.y, axis.p1.z, rc});
  }
  // The cylinder was widened to reach, so out[0] is the moving centre, and the touched point lies
  // only rc out from the axis.
  const Vector4 n = math::normalize3(math::clearW(out[0] - out[1]));
  write(result, kContactFace, out[1] + n * rc, out[0], n);
  return true;
}

bool sweptSphereTriangleContact(ColliResult* result, const Vector4& s0, const Vector4& s1, float r, const Vector4& u,
                                const Vector4& v0, const Vector4& v1, const Vector4& v2, const Vector4& n,
                                const Vector4& c) {
  const float b = dotXyz(s0 - c, n);
  // A start near the plane but beside the triangle fails here and goes on to the path.
  if (r * r >= b * b && sphereTriangleContact(result, s0, r, v0, v1, v2, n, b)) return true;
  const float f = b;
  const float g = dotXyz(s1 - c, n);
  if (f * g > 0.0f && ((f > r && g > r) || (f < -r && g < -r))) return false;
  if (f != g) {
    const Vector4 x = linePlaneIntersection(makePlane(n, c), makeLine(s0, s1));
    if (isFinite(x)) {
      const float v = dotXyz(n, u);
      // Coming from the front v is negative, so t steps back from the crossing to where the centre
      // is r in front of the plane. Falling straight from height 5 to -5 with r = 1, v is -1, x is
      // at 0, t at 1 and d at 0.
      const Vector4 t = math::clearW(x + u * (r / v));
      if (dotXyz(t - s1, t - s0) > 0.0f) return false;
      const Vector4 d = t - n * r;
      if (insideEdges(d, v0, v1, v2, n)) {
        if (result) write(result, kContactFace, d, t, n);
        return true;
      }
    }
  }

  // Edges the path passes within r of; the nearest entry within both
  // segments wins.
  const ColliSegment path{s0, s1};
  const float length = std::sqrt(lengthSq3(s1 - s0));
  const Vector4* corners[3] = {&v0, &v1, &v2};
  bool anyCandidate = false;
  bool found = false;
  float bestDistance = 0.0f;
  Vector4 bestEntry;
  Vector4 bestPoint;
  for (int k = 0; k < 3; ++k) {
    const Vector4& a = *corners[k];
    const Vector4& e = *corners[(k + 1) % 3];
    if (closestPointsSegments(path, ColliSegment{a, e}, nullptr, nullptr) > r * r) continue;
    // Noted even when edgeEntry refuses the edge, since a corner may still be touched. With no
    // edge in reach no corner can be either, as corners are the ends of edges.
    anyCandidate = true;
    Vector4 entry;
    Vector4 point;
    if (!edgeEntry(s0, u, length, a, e, r, &entry, &point)) continue;
    const float distance = lengthSq3(entry - s0);
    if (!found || distance < bestDistance) {
      found = true;
      bestDistance = distance;
      bestEntry = entry;
      bestPoint = point;
    }
  }
  if (!anyCandidate) return false;
  if (found) {
    if (result) write(result, kContactEdge, bestPoint, bestEntry, math::normalize3(bestEntry - bestPoint));
    return true;
  }

  // A corner: the one nearest to the path, within r of it.
  const Vector4* vertex = nullptr;
  Vector4 nearest;
  // Starting from r * r lets one comparison pick the nearest corner and refuse those out of reach;
  // a corner exactly r away does not count.
  float nearestDistance = r * r;
  for (const Vector4* corner : corners) {
    Vector4 onPath;
    const float d = distSqPointSegment(*corner, path, &onPath);
    if (d < nearestDistance) {
      nearestDistance = d;
      vertex = corner;
      nearest = onPath;
    }
  }
  if (!vertex) return false;
  if (result) {
    // Steps back along the path until the corner is r away: with r = 5 and a corner 3 off the
    // path, that is sqrt(25 - 9) = 4.
    const Vector4 o = math::clearW(nearest - u * std::sqrt(r * r - nearestDistance));
    write(result, kContactVertex, *vertex, o, math::normalize3(math::clearW(o - *vertex)));
  }
  return true;
}

bool contactSweptSphereTriangle(ColliResult* result, const ColliCapsuleRecord& swept, const ColliTriangle& triangle) {
  begin(result);
  const Vector4 s0 = math::clearW(swept.start);
  const Vector4 e = capsuleEnd(swept);
  const float rs = swept.start.w;
  const float reach = rs + triangle.radius;
  const ColliLine path = makeLine(s0, swept.axis, swept.axis);
  if (distSqPointLine(triangle.center, path, nullptr) > reach * reach) return false;
  // swept.axis is passed as the direction u and must be unit, since edgeEntry reads its root as a
  // length along the path.
  if (!sweptSphereTriangleContact(result, s0, e, rs, math::clearW(swept.axis), math::clearW(triangle.v0),
                                  math::clearW(triangle.v1), math::clearW(triangle.v2), triangle.normal,
                                  math::clearW(triangle.center))) {
    return false;
  }
  if (result) result->faceNormal = math::clearW(triangle.normal);
  return true;
}

bool contactSweptSphereTriangleXf(ColliResult* result, const ColliCapsuleRecord& swept, const ColliTriangle& triangle,
                                  const Matrix4& matrix, float radiusFactor) {
  return contactSweptSphereTriangle(result, swept, transformTriangle(triangle, matrix, radiusFactor));
}

}  // namespace ovn

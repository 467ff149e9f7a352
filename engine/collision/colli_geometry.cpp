/*
 * Builds lines, planes and capsule records and finds distances, closest points and intersections
 * between them. In a record w holds a length or a radius, so points derived from one are cleared
 * in w and the dot products leave w out. The line routines rely on a direction that is of unit
 * length or zero, which the two-point makeLine provides. Larger queries are made of smaller ones:
 * line against triangle combines line against line with point against triangle, and the cylinder
 * entry starts from the segment distance. No state is kept between calls.
 */
#include "engine/collision/colli_geometry.h"

#include <cmath>

namespace ovn {

using math::Vector4;

namespace {

// The foot of the perpendicular from p on the line through o along the unit
// (or zero) direction d.
Vector4 footOnLine(const Vector4& p, const Vector4& o, const Vector4& d) { return o + d * dotXyz(p - o, d); }

}  // namespace

ColliLine makeLine(const Vector4& a, const Vector4& b) {
  const Vector4 d = math::clearW(b - a);
  const float length = std::sqrt(lengthSq3(d));
  ColliLine line;
  line.origin = Vector4{a.x, a.y, a.z, length};
  // The test avoids a division by 0. A zero direction reduces the line to its origin, which
  // footOnLine then returns for any point.
  line.direction = length > 0.0f ? math::clearW(d * (1.0f / length)) : Vector4{};
  return line;
}

ColliLine makeLine(const Vector4& origin, const Vector4& direction, const Vector4& length) {
  ColliLine line;
  // The direction is not normalised here, so the caller must pass a unit one: (2, 0, 0) with
  // length 3 would put the end point 6 away.
  line.origin = Vector4{origin.x, origin.y, origin.z, length.w};
  line.direction = math::clearW(direction);
  return line;
}

Vector4 lineEndPoint(const ColliLine& line) { return math::clearW(line.origin + line.direction * line.origin.w); }

// For n (0, 0, 1) and q (5, 5, 2), w becomes -2, and a point with z = 2 gives 2 - 2 = 0.
ColliPlane makePlane(const Vector4& n, const Vector4& q) { return ColliPlane{Vector4{n.x, n.y, n.z, -dotXyz(n, q)}}; }

ColliCapsuleRecord makeCapsuleRecord(const Vector4& start, const Vector4& end, float radius) {
  const ColliLine line = makeLine(start, end);
  ColliCapsuleRecord capsule;
  capsule.start = Vector4{start.x, start.y, start.z, radius};
  capsule.axis = Vector4{line.direction.x, line.direction.y, line.direction.z, line.origin.w};
  // capsuleMidpoint reads start and axis, so both must be filled first. From (0, 0, 0) to (6, 0,
  // 0) with radius 1 the bound is centred on (3, 0, 0) with radius 3 + 1 = 4.
  const Vector4 mid = capsuleMidpoint(capsule);
  capsule.bound = Vector4{mid.x, mid.y, mid.z, 0.5f * line.origin.w + radius};
  return capsule;
}

Vector4 capsuleMidpoint(const ColliCapsuleRecord& capsule) {
  return math::clearW(capsule.start + capsule.axis * (capsule.axis.w * 0.5f));
}

Vector4 capsuleEnd(const ColliCapsuleRecord& capsule) { return math::clearW(capsule.start + capsule.axis * capsule.axis.w); }

Vector4 quaternionInverse(const Vector4& q) {
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Keeps the division below away from a norm near 0. For (0, 0, 0, 2) the norm is 4 and the
  // inverse (0, 0, 0, 0.5).
  if (norm <= kColliEpsilon) return Vector4{};
  const float k = 1.0f / norm;
  return Vector4{-q.x * k, -q.y * k, -q.z * k, q.w * k};
}

Vector4 projectClamped(const ColliLine& line, const Vector4& point) {
  float t = dotXyz(point - line.origin, line.direction);
  // On a line of length 5, -2 becomes 0 and 7 becomes 5; a zero length always gives 0.
  t = t < 0.0f ? 0.0f : (t > line.origin.w ? line.origin.w : t);
  return math::broadcast(t);
}

Vector4 clampVector(const Vector4& v, const Vector4& lo, const Vector4& hi) {
  // Where lo exceeds hi, hi wins, because the minimum is applied last.
  return math::minimum(math::maximum(v, lo), hi);
}

// All four components flip, so q and -q, which are the same rotation, come out alike unless x is
// 0; then v is returned as it is.
Vector4 canonicalSign(const Vector4& v) { return v.x < 0.0f ? Vector4{} - v : v; }

Vector4 rotateByQuaternion(const Vector4& q, const Vector4& v) {
  // q v q* = (w^2 - |u|^2) v + 2 (u.v) u + 2 w (u x v).
  const Vector4 u = math::clearW(q);
  // A half turn about z, q = (0, 0, 1, 0), takes (1, 0, 0) to (0 - 1) v = (-1, 0, 0); the other
  // two terms are 0.
  const Vector4 r = v * (q.w * q.w - lengthSq3(u)) + u * (2.0f * dotXyz(u, v)) + math::cross3(u, v) * (2.0f * q.w);
  return math::clearW(r);
}

float distSqPoints(const Vector4& p, const Vector4& q) { return lengthSq3(p - q); }

float distSqPointLine(const Vector4& p, const ColliLine& line, Vector4* out) {
  const Vector4 foot = math::clearW(footOnLine(p, line.origin, line.direction));
  if (out) *out = foot;
  return lengthSq3(p - foot);
}

float distSqPointSegment(const Vector4& p, const ColliSegment& segment, Vector4* out) {
  const Vector4& a = segment.p0;
  const Vector4& b = segment.p1;
  if (dotXyz(p - a, b - a) < 0.0f) {
    if (out) *out = math::clearW(a);
    return lengthSq3(p - a);
  }
  // u points from b back to a, so a negative s means p lies beyond b. With a at x = 0, b at x = 4
  // and p at x = 6, s is -2 and b is the closest point. For a zero-length segment u stays near
  // zero and perp is practically p - b.
  Vector4 u = math::clearW(a - b);
  if (lengthSq3(u) > kColliEpsilon) u = math::normalize3(u);
  const float s = dotXyz(u, p - b);
  if (s < 0.0f) {
    if (out) *out = math::clearW(b);
    return lengthSq3(p - b);
  }
  const Vector4 perp = math::clearW((p - b) - u * s);
  if (out) *out = math::clearW(p - perp);
  return lengthSq3(perp);
}

float closestPointsLines(const ColliLine& a, const ColliLine& b, Vector4* out) {
  const Vector4& dA = a.direction;
  const Vector4& dB = b.direction;
  const Vector4 oA = math::clearW(a.origin);
  const Vector4 oB = math::clearW(b.origin);
  const float c = dotXyz(dA, dB);
  const float h = dotXyz(oB - oA, dB);
  const float m = dotXyz(oB - oA, dA);
  float s = 0.0f;
  float t = 0.0f;
  // s and t solve s - t c = m and s c - t = h, which make the connecting vector perpendicular to
  // both directions. At c = 1 or -1 the divisor would be 0, so both stay 0.
  if (c != 1.0f && c != -1.0f) {
    const float k = 1.0f / (1.0f - c * c);
    s = (m - h * c) * k;
    t = (m * c - h) * k;
  }
  const Vector4 pA = oA + dA * s;
  const Vector4 pB = oB + dB * t;
  if (out) {
    out[0] = pA;
    out[1] = pB;
  }
  return lengthSq3(pA - pB);
}

float closestPointsSegments(const ColliSegment& a, const ColliSegment& b, Vector4* out, Vector4* lineOut) {
  const Vector4 a0 = math::clearW(a.p0);
  const Vector4 a1 = math::clearW(a.p1);
  const Vector4 b0 = math::clearW(b.p0);
  const Vector4 b1 = math::clearW(b.p1);
  const Vector4 eA = a1 - a0;
  const Vector4 eB = b1 - b0;
  // A zero-length segment keeps a zero direction, which makes c and its own parameter 0, so it
  // acts as its start point.
  const Vector4 dA = math::normalize3(eA);
  const Vector4 dB = math::normalize3(eB);
  const float lenA = std::sqrt(lengthSq3(eA));
  const float lenB = std::sqrt(lengthSq3(eB));
  const float c = dotXyz(dA, dB);
  const float u = dotXyz(dA, b0 - a0);
  const float v = dotXyz(b0 - a0, dB);

  float s = 0.0f;
  float t = 0.0f;
  // 0 means both line points lie within their segments, 1 that only the point on a was clamped, 2
  // only the one on b, 3 both. Parallel segments start at 3, as no single pair of line points is
  // closest.
  int kind = 3;
  if (c == 1.0f) {
    s = t = 0.0f;
  } else if (c != -1.0f) {
    const float k = 1.0f / (1.0f - c * c);
    s = (u - v * c) * k;
    t = (u * c - v) * k;
    kind = 0;
  } else {
    // For opposed directions b1 is the end of b that comes first along dA, so it is paired with
    // a0.
    t = lenB;
  }
  Vector4 pA = a0 + dA * s;
  Vector4 pB = b0 + dB * t;
  // Must be stored before the clamping below, which replaces pA and pB.
  if (lineOut) {
    lineOut[0] = pA;
    lineOut[1] = pB;
  }
  if (s < 0.0f || s > lenA) {
    kind += 1;
    pA = s < 0.0f ? a0 : a1;
  }
  if (t < 0.0f || t > lenB) {
    kind += 2;
    pB = t < 0.0f ? b0 : b1;
  }
  float dist = lengthSq3(pA - pB);
  if (kind == 1) {
    pB = footOnLine(pA, b0, dB);
    dist = lengthSq3(pA - pB);
  } else if (kind == 2) {
    pA = footOnLine(pB, a0, dA);
    dist = lengthSq3(pA - pB);
  } else if (kind >= 3) {
    const Vector4 f1 = footOnLine(pA, b0, dB);
    // A foot counts only between the ends of its segment, where the vectors to both ends point
    // opposite ways. On a segment from 0 to 4 a foot at 1 gives 1 x -3 = -3 and counts, while one
    // at 6 gives 6 x 2 = 12 and gets kColliFar.
    const float d1 = dotXyz(f1 - b0, f1 - b1) <= 0.0f ? lengthSq3(pA - f1) : kColliFar;
    const Vector4 f2 = footOnLine(pB, a0, dA);
    const float d2 = dotXyz(f2 - a0, f2 - a1) <= 0.0f ? lengthSq3(pB - f2) : kColliFar;
    if (d1 < dist || d2 < dist) {
      if (d1 <= d2) {
        pB = f1;
        dist = d1;
      } else {
        pA = f2;
        dist = d2;
      }
    }
  }
  if (out) {
    out[0] = pA;
    out[1] = pB;
  }
  return dist;
}

Vector4& closestPointTriangle(Vector4& result, const Vector4& p, const ColliTriangle& triangle) {
  const Vector4 a = math::clearW(triangle.v0);
  const Vector4 b = math::clearW(triangle.v1);
  const Vector4 c = math::clearW(triangle.v2);
  const Vector4 ab = b - a;
  const Vector4 ac = c - a;
  const float d1 = dotXyz(ab, p - a);
  const float d2 = dotXyz(ac, p - a);
  // Corners and edges are tested before the face and each test returns at once, so the order
  // matters: the face formula at the end is reached only when p projects inside.
  if (d1 <= 0.0f && d2 <= 0.0f) return result = a;
  const float d3 = dotXyz(ab, p - b);
  const float d4 = dotXyz(ac, p - b);
  if (d3 >= 0.0f && d4 <= d3) return result = b;
  const float vc = d1 * d4 - d3 * d2;
  // d1 - d3 equals the squared length of ab, so the quotient is the fraction along the edge. With
  // ab of length 4 and p level with 1, d1 = 4 and d3 = -12 give 4 / 16 = 0.25.
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return result = a + ab * (d1 / (d1 - d3));
  const float d5 = dotXyz(ab, p - c);
  const float d6 = dotXyz(ac, p - c);
  if (d6 >= 0.0f && d5 <= d6) return result = c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return result = a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
    return result = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  // va, vb and vc are the weights of a, b and c before scaling. For a (0, 0), b (4, 0), c (0, 4)
  // and p (1, 1) they are 128, 64 and 64, so the result is a + ab / 4 + ac / 4 = (1, 1).
  const float k = 1.0f / (va + vb + vc);
  return result = a + ab * (vb * k) + ac * (vc * k);
}

float closestPointsLineTriangle(const ColliLine& line, const ColliTriangle& triangle, Vector4* onLine,
                                Vector4* onTriangle) {
  const Vector4* corners[3] = {&triangle.v0, &triangle.v1, &triangle.v2};
  Vector4 best[2];
  float bestDist = 0.0f;
  for (int e = 0; e < 3; ++e) {
    Vector4 points[2];
    const float d = closestPointsLines(line, makeLine(*corners[e], *corners[(e + 1) % 3]), points);
    // The first edge seeds bestDist, whose initial 0 is no real distance; on a tie the earlier
    // edge stays.
    if (e == 0 || d < bestDist) {
      bestDist = d;
      best[0] = points[0];
      best[1] = points[1];
    }
  }
  const Vector4 origin = math::clearW(line.origin);
  Vector4 onFace;
  closestPointTriangle(onFace, origin, triangle);
  const float d = lengthSq3(origin - onFace);
  if (d < bestDist) {
    bestDist = d;
    best[0] = origin;
    best[1] = onFace;
  }
  if (onLine) *onLine = best[0];
  if (onTriangle) *onTriangle = best[1];
  return bestDist;
}

Vector4 lineSphereExitPoint(const Vector4& c, const Vector4& q, const Vector4& d, float r) {
  // When q is the foot of c on the line, k is the squared half chord: radius 5 at distance 3 gives
  // 16, so the exit lies 4 beyond q.
  const float k = r * r - distSqPoints(c, q);
  return k > 0.0f ? math::clearW(q + d * std::sqrt(k)) : q;
}

Vector4 lineSphereFarPoint(const Vector4& c, const ColliLine& line, float r) {
  Vector4 foot;
  const float k = r * r - distSqPointLine(c, line, &foot);
  // The square root of a negative value would be NaN, so a miss returns the marker. A line that
  // just touches has k = 0 and gives the foot itself.
  if (k < 0.0f) return Vector4{kColliNoPoint, kColliNoPoint, kColliNoPoint, 0.0f};
  return math::clearW(foot + line.direction * std::sqrt(k));
}

Vector4 lineSphereFromOrigin(const Vector4& c, const ColliLine& line, float r) {
  const Vector4 origin = math::clearW(line.origin);
  // The distance is taken from the origin, not from the foot, so an origin outside the sphere
  // gives the marker even if the line crosses the sphere.
  const float k = r * r - distSqPoints(c, origin);
  if (k < 0.0f) return Vector4{kColliNoPoint, kColliNoPoint, kColliNoPoint, 0.0f};
  return math::clearW(origin + line.direction * std::sqrt(k));
}

Vector4 linePlaneIntersection(const ColliPlane& plane, const ColliLine& line) {
  const Vector4 o = math::clearW(line.origin);
  const Vector4 e = lineEndPoint(line);
  const float a = dotXyz(plane.normal, o);
  const float diff = a - dotXyz(plane.normal, e);
  // diff is the change in height over the plane from origin to end. A zero-length line ends up
  // here too, since o and e coincide.
  if (diff < kColliEpsilon && diff > -kColliEpsilon) {
    const float inf = INFINITY;
    return Vector4{inf, inf, inf, 0.0f};
  }
  // With normal (0, 0, 1), w = -2 and a line from z = 5 to z = 1, t = (5 - 2) / 4 = 0.75, which
  // lands on z = 2.
  const float t = (a + plane.normal.w) / diff;
  return math::clearW(o + (e - o) * t);
}

int lineCylinderEntry(Vector4* out, const ColliSegment& a, const ColliLine& lineA, const ColliSegment& b,
                      const ColliLine& lineB, float r) {
  const float c = std::fabs(dotXyz(lineB.direction, lineA.direction));
  if (c > 0.0f && std::fabs(c - 1.0f) < 1e-5f) return -1;
  const float dist = closestPointsSegments(a, b, out, nullptr);
  if (dist > r * r) return -1;
  // Steps back against a's direction by the half chord: radius 5 and a squared distance of 9 give
  // 4. The range tests below must follow, since this step can move the point in front of a.p0.
  out[0] = math::clearW(out[0] - lineA.direction * std::sqrt(r * r - dist));
  const Vector4 eA = a.p1 - a.p0;
  const Vector4 eB = b.p1 - b.p0;
  int code = 0;
  if (dotXyz(out[0] - a.p0, eA) < 0.0f || dotXyz(out[0] - a.p1, eA) > 0.0f) code |= 1;
  if (dotXyz(out[1] - b.p0, eB) < 0.0f || dotXyz(out[1] - b.p1, eB) > 0.0f) code |= 2;
  return code;
}

}  // namespace ovn

/*
 * Intersects the infinite sight line from eye through player with a capsule, taken as two spheres
 * and a cylinder between them. The crossing helpers return entry and exit in order along the line,
 * and capsuleHidesPlayer picks the pair that bounds the whole capsule. An angle test at the player
 * rejects most of what lies behind the player, and box tests at the end limit the infinite line to
 * the stretch that matters.
 */
#include "game/stage/gadget/gadget_occlusion.h"

#include <algorithm>
#include <cmath>

namespace vask {

using ovn::math::Vector4;

namespace {

// Compared with squared sines, so lines within about 0.001 radians of each other count as
// parallel.
constexpr float kParallel = 1e-6f;
constexpr float kShortVector = 1e-6f;
constexpr float kRightAngle = 1.5707964f;

float dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector4 sub(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
Vector4 along(const Vector4& origin, const Vector4& direction, float t) {
  return Vector4{origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t, 0.0f};
}
float length(const Vector4& v) { return std::sqrt(dot(v, v)); }
// Zero stays zero.
Vector4 unit(const Vector4& v) {
  const float l = length(v);
  return l > 0.0f ? Vector4{v.x / l, v.y / l, v.z / l, 0.0f} : Vector4{};
}

// The line (origin, unit direction) crosses something at entry and exit.
struct Crossing {
  bool crosses = false;
  Vector4 entry;
  Vector4 exit;
};

Crossing crossSphere(const Vector4& origin, const Vector4& direction, const Vector4& centre, float radius) {
  const Vector4 m = sub(origin, centre);
  // The roots below hold only for a unit direction. From 5 units in front of the centre with
  // radius 1, b is -5 and disc is 25 - (25 - 1) = 1, so the line enters at 4 and leaves at 6.
  const float b = dot(m, direction);
  const float disc = b * b - (dot(m, m) - radius * radius);
  if (disc < 0.0f) return {};
  const float root = std::sqrt(disc);
  return {true, along(origin, direction, -b - root), along(origin, direction, -b + root)};
}

// The infinite cylinder of radius around the line through a with unit
// direction axis; never for a line parallel to it.
Crossing crossCylinder(const Vector4& origin, const Vector4& direction, const Vector4& a, const Vector4& axis,
                       float radius) {
  const Vector4 m = sub(origin, a);
  const Vector4 dPerp = sub(direction, Vector4{axis.x * dot(direction, axis), axis.y * dot(direction, axis),
                                               axis.z * dot(direction, axis), 0.0f});
  const Vector4 mPerp = sub(m, Vector4{axis.x * dot(m, axis), axis.y * dot(m, axis), axis.z * dot(m, axis), 0.0f});
  const float qa = dot(dPerp, dPerp);
  if (qa < kParallel) return {};
  const float qb = dot(dPerp, mPerp);
  const float disc = qb * qb - qa * (dot(mPerp, mPerp) - radius * radius);
  if (disc < 0.0f) return {};
  const float root = std::sqrt(disc);
  return {true, along(origin, direction, (-qb - root) / qa), along(origin, direction, (-qb + root) / qa)};
}

bool inBox(const Vector4& p, const Vector4& c1, const Vector4& c2) {
  return p.x >= std::min(c1.x, c2.x) && p.x <= std::max(c1.x, c2.x) && p.y >= std::min(c1.y, c2.y) &&
         p.y <= std::max(c1.y, c2.y) && p.z >= std::min(c1.z, c2.z) && p.z <= std::max(c1.z, c2.z);
}

}  // namespace

bool capsuleHidesPlayer(const Vector4& eye, const Vector4& player, const Vector4& a, const Vector4& b, float radius) {
  const Vector4 d = unit(sub(player, eye));
  const Vector4 axis = unit(sub(b, a));

  // The point of the sight line nearest to the axis line; the origin when
  // the two are parallel.
  Vector4 nearest{};
  const float cosine = dot(d, axis);
  if (std::fabs(1.0f - cosine * cosine) >= kParallel) {
    const Vector4 w = sub(eye, a);
    // Closest approach of the two lines. With the eye at the origin looking along z and a vertical
    // axis through (1, 0, 4), cosine is 0 and dot(d, w) is -4, so t is 4.
    const float t = (cosine * dot(axis, w) - dot(d, w)) / (1.0f - cosine * cosine);
    nearest = along(eye, d, t);
  }
  const Vector4 toNearest = sub(nearest, player);
  const Vector4 toEye = sub(eye, player);
  float angle = 0.0f;
  const float l1 = length(toNearest);
  const float l2 = length(toEye);
  // Without two usable lengths the angle stays 0 and passes. The clamp matters because rounding
  // can push the ratio past 1, where acos gives NaN.
  if (l1 >= kShortVector && l2 >= kShortVector)
    angle = std::acos(std::clamp(dot(toNearest, toEye) / (l1 * l2), -1.0f, 1.0f));
  // With the eye at 0 and the player at 10 along the line, a nearest point at 11 is rejected even
  // if the capsule begins at 9.
  if (angle >= kRightAngle) return false;

  const Vector4 ab = sub(b, a);
  const Vector4 ba = sub(a, b);
  // When a equals b both tests hold everywhere, and the capsule is handled as the sphere around a.
  const auto beyondA = [&](const Vector4& x) { return dot(ab, sub(x, a)) <= 0.0f; };
  const auto beyondB = [&](const Vector4& x) { return dot(ba, sub(x, b)) <= 0.0f; };
  const auto between = [&](const Vector4& x) { return !beyondA(x) && !beyondB(x); };

  const Crossing capA = crossSphere(eye, d, a, radius);
  const Crossing capB = crossSphere(eye, d, b, radius);
  const Crossing side = crossCylinder(eye, d, a, axis, radius);
  Vector4 x1;
  Vector4 x2;
  bool settled = false;
  if (capA.crosses && beyondA(capA.entry)) {
    x1 = capA.entry;
    x2 = capA.exit;
    // A sphere exit that is not beyond a lies inside the capsule's body, so the real exit has to
    // be searched for below.
    settled = beyondA(capA.exit);
  } else if (capB.crosses && beyondB(capB.entry)) {
    x1 = capB.entry;
    x2 = capB.exit;
    settled = beyondB(capB.exit);
  } else {
    if (!side.crosses || !between(side.entry)) return false;
    x1 = side.entry;
    x2 = side.exit;
    settled = between(side.exit);
  }
  if (!settled) {
    // The entry stands; the exit is the first cap's beyond its end, else
    // the side's, else the last exit found.
    if (capA.crosses && beyondA(capA.exit)) {
      x2 = capA.exit;
    } else if (capB.crosses && beyondB(capB.exit)) {
      x2 = capB.exit;
    } else if (side.crosses) {
      x2 = side.exit;
    } else if (capB.crosses) {
      x2 = capB.exit;
    } else if (capA.crosses) {
      x2 = capA.exit;
    }
  }
  // All four points share one line, so lying in a box means lying between its corners. Crossings
  // at -1 and 12 enclose an eye at 0 and a player at 10 and pass; crossings at -6 and -4, behind
  // the eye, fail all four tests.
  return inBox(x1, eye, player) || inBox(x2, eye, player) || inBox(eye, x1, x2) || inBox(player, x1, x2);
}

}  // namespace vask

// Yes/no overlap tests of the collision layer.
#include "engine/collision/colli_overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/collision/colli_test_shapes.h"

namespace ovn {
namespace {

using math::Vector4;
using test::boxOf;
using test::floorTriangle;
using test::point;
using test::sphereAt;
using test::triangleOf;

// A quarter turn about Y.
const Vector4 kQuarterTurnY{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};

// Spans the same -1 to 1 on each axis as boxOf(point(0, 0, 0), point(1, 1, 1)), so the aligned and
// the oriented tests can be compared on one shape.
math::AlignedBox unitAabb() {
  math::AlignedBox box;
  box.min = point(-1, -1, -1);
  box.max = point(1, 1, 1);
  return box;
}

// The call is stored, not run, when a table is built. Many lambdas capture a test's locals by
// reference, so a case must run while those locals are alive; the tests pass their tables straight
// to runOverlapCases for that reason.
struct OverlapCase {
  // Not owned, so it must outlive the run. String literals do.
  const char* what;
  bool expected;
  std::function<bool()> test;
};

// Uses EXPECT rather than ASSERT, so one failing row still lets the later rows run, and the row's
// text in the message tells which one failed.
void runOverlapCases(const std::vector<OverlapCase>& cases) {
  for (const OverlapCase& c : cases) EXPECT_EQ(c.test(), c.expected) << c.what;
}

// The floor's normal is +y and the segment test is one-sided: going down through the origin hits,
// going up through the same point does not, and a segment within the plane has no side to enter
// from. The last row puts a parallel triangle 1e-3 above the floor, which bounds the plane
// tolerance from above. The zero rotation row pins that pointInBox answers true even at 50 with
// half extents of 1, so its answer means something only for a unit rotation.
TEST(ColliOverlap, DegenerateAndOneSidedShapes) {
  const ColliTriangle t = floorTriangle();
  runOverlapCases({
      {"segment from the back side", false,
       [&] { return overlapSegmentTriangle(ColliSegment{point(0, -1, 0), point(0, 1, 0)}, t); }},
      {"segment lying in the plane", false,
       [&] { return overlapSegmentTriangle(ColliSegment{point(-0.5f, 0, 0), point(0.5f, 0, 0)}, t); }},
      {"segment from the front side", true,
       [&] { return overlapSegmentTriangle(ColliSegment{point(0, 1, 0), point(0, -1, 0)}, t); }},
      {"zero rotation puts every point inside", true,
       [] { return pointInBox(boxOf(point(0, 0, 0), point(1, 1, 1), Vector4{}), point(50, 50, 50)); }},
      {"triangle away from the other plane, not within epsilon", false,
       [&] { return overlapTriangleTriangle(triangleOf(point(0, 1e-3f, 0), point(0, 1e-3f, 1), point(1, 1e-3f, 0)), t); }},
  });
}

// Limits are inclusive: radii 1 and 2 touch at distance 3. For segments the tolerance lies between
// 3e-4 and 4e-4, or 9e-8 and 1.6e-7 squared. The sphere at 1.5 on each axis is 0.866 from the
// corner, more than its radius 0.8, yet counts because 1.5 - 0.8 = 0.7 is within every face.
// Likewise the segment on x + y = 3 misses the corner at x + y = 2, but its bounds 0 to 3 meet the
// box on every axis, so the quick test accepts what the separating axes reject.
TEST(ColliOverlap, TouchingCountsAndFaceOnlyTestsPassNearCorners) {
  // The oriented twin of unitAabb(), with the default identity rotation.
  const math::OrientedBox box = boxOf(point(0, 0, 0), point(1, 1, 1));
  runOverlapCases({
      {"spheres exactly touching", true, [] { return overlapSphereSphere(sphereAt(0, 0, 0, 1), sphereAt(3, 0, 0, 2)); }},
      {"spheres apart", false, [] { return overlapSphereSphere(sphereAt(0, 0, 0, 1), sphereAt(3.01f, 0, 0, 2)); }},
      {"capsules of radius 0 whose axes touch", true,
       [] {
         // The second axis ends at the origin, on the first axis. Distance and radius sum are both
         // 0, so a strict less-than comparison would lose this contact.
         return overlapCapsuleCapsule(makeCapsuleRecord(point(-1, 0, 0), point(1, 0, 0), 0),
                                      makeCapsuleRecord(point(0, -1, 0), point(0, 0, 0), 0));
       }},
      {"segments crossing", true,
       [] { return overlapSegmentSegment({point(-1, 0, 0), point(1, 0, 0)}, {point(0, -1, 0), point(0, 1, 0)}); }},
      {"segments 3e-4 apart", true,
       [] { return overlapSegmentSegment({point(-1, 0, 0), point(1, 0, 0)}, {point(0, -1, 3e-4f), point(0, 1, 3e-4f)}); }},
      {"segments 4e-4 apart", false,
       [] { return overlapSegmentSegment({point(-1, 0, 0), point(1, 0, 0)}, {point(0, -1, 4e-4f), point(0, 1, 4e-4f)}); }},
      {"sphere near a box corner, outside", true, [&] { return overlapSphereBox(sphereAt(1.5f, 1.5f, 1.5f, 0.8f), box); }},
      {"sphere beyond a face", false, [&] { return overlapSphereBox(sphereAt(2.9f, 0, 0, 1.8f), box); }},
      {"segment past a corner, quick test", true,
       [] { return overlapSegmentAabbQuick({point(0, 3, 0), point(3, 0, 0)}, unitAabb()); }},
      {"segment past a corner, separating axes", false,
       [] { return overlapSegmentAabb(unitAabb(), makeLine(point(0, 3, 0), point(3, 0, 0))); }},
      {"segment through the box, separating axes", true,
       [] { return overlapSegmentAabb(unitAabb(), makeLine(point(-3, 0.5f, 0), point(3, 0.2f, 0))); }},
      {"segment beyond one face, quick test", false,
       [] { return overlapSegmentAabbQuick({point(2, 3, 0), point(3, -3, 0)}, unitAabb()); }},
      {"sphere beyond a face, quick test", false, [] { return overlapSphereAabbQuick(sphereAt(0, 0, -2.5f, 1), unitAabb()); }},
      {"point on a box face", true, [&] { return pointInBox(box, point(1, 0.3f, -0.2f)); }},
      {"point on a box face, aligned box", true, [] { return pointInAabb(unitAabb(), point(1, 1, -1)); }},
  });
}

// Capsules are judged by their ends against the face and by their axis against the edges. The one
// from y = 5 to -5 therefore misses: its ends are 5 from the plane and the nearest edge, x = -1,
// is 1 away with a radius of 0.5. At x = -1.2 the axis is 0.2 from that edge, within 0.25, and
// hits. The last row misses narrowly: 3 is more than 1 + 1.9.
TEST(ColliOverlap, CapsulesSpheresAndSegmentsAgainstTriangles) {
  // Its outline is x = -1, z = -1 and x + z = 2. The capsule ends at (5, 5) and (4, 4) are near
  // the plane but lie outside that slanted edge.
  const ColliTriangle t = floorTriangle();
  runOverlapCases({
      {"long capsule piercing the middle, ends far from the plane", false,
       [&] { return overlapCapsuleTriangle(makeCapsuleRecord(point(0, 5, 0), point(0, -5, 0), 0.5f), t); }},
      {"capsule start cap near the face", true,
       [&] { return overlapCapsuleTriangle(makeCapsuleRecord(point(0, 0.4f, 0), point(0, 5, 0), 0.5f), t); }},
      {"capsule lying near the plane beside the triangle", false,
       [&] { return overlapCapsuleTriangle(makeCapsuleRecord(point(5, 0.05f, 5), point(4, 0.05f, 4), 0.1f), t); }},
      {"capsule end near the face", true,
       [&] { return overlapCapsuleTriangle(makeCapsuleRecord(point(0, 5, 0), point(0, 0.4f, 0), 0.5f), t); }},
      {"capsule axis near an edge", true,
       [&] { return overlapCapsuleTriangle(makeCapsuleRecord(point(-1.2f, 3, 1), point(-1.2f, -3, 1), 0.25f), t); }},
      {"sphere over the face", true, [&] { return overlapSphereTriangle(sphereAt(0.5f, 0.9f, 0.5f, 1), t); }},
      {"sphere beside a corner", false, [&] { return overlapSphereTriangle(sphereAt(-2, 0, -2, 1), t); }},
      {"segment touching a sphere", true, [&] { return overlapSegmentSphere({point(-1, 0, 0), point(1, 0, 0)}, sphereAt(0, 1, 0, 1)); }},
      {"segment against a capsule", true,
       [] { return overlapSegmentCapsule({point(-1, 0, 0), point(1, 0, 0)}, makeCapsuleRecord(point(0, 0.5f, -1), point(0, 0.5f, 1), 0.5f)); }},
      {"sphere against a capsule", false,
       [] { return overlapSphereCapsule(sphereAt(0, 3, 0, 1), makeCapsuleRecord(point(-1, 0, 0), point(1, 0, 0), 1.9f)); }},
  });
}

TEST(ColliOverlap, TrianglesAndBoxes) {
  const ColliTriangle t = floorTriangle();
  // The quarter turn swaps the x and z extents: the box spans x -3 to 3, y 0.3 to 0.7 and z -0.2
  // to 0.2. Its underside thus clears the floor by 0.3, and a segment at y = 1 passes over it.
  // Without the turn, the segment running along x at z = 0 would still hit, but through the short
  // side.
  const math::OrientedBox turned = boxOf(point(0, 0.5f, 0), point(0.2f, 0.2f, 3), kQuarterTurnY);
  runOverlapCases({
      {"triangles crossing", true,
       [&] { return overlapTriangleTriangle(triangleOf(point(0, -1, 0), point(0, 1, 0), point(0, 1, 1)), t); }},
      {"triangle crossing the plane outside the other", false,
       [&] { return overlapTriangleTriangle(triangleOf(point(5, -1, 5), point(5, 1, 5), point(5, 1, 6)), t); }},
      {"coplanar triangles overlapping", true,
       [&] { return overlapTriangleTriangle(triangleOf(point(0, 0, 0), point(0, 0, 5), point(5, 0, 0)), t); }},
      {"coplanar triangle inside the other", true,
       [&] { return overlapTriangleTriangle(triangleOf(point(0, 0, 0), point(0, 0, 0.1f), point(0.1f, 0, 0)), t); }},
      {"coplanar triangles apart", false,
       [&] { return overlapTriangleTriangle(triangleOf(point(4, 0, 4), point(4, 0, 5), point(5, 0, 4)), t); }},
      {"box over the triangle's face, no corner inside", true,
       [&] { return overlapTriangleBox(t, boxOf(point(0, 0, 0), point(0.2f, 0.2f, 0.2f))); }},
      {"turned box above the triangle", false, [&] { return overlapTriangleBox(t, turned); }},
      {"box far away", false, [&] { return overlapTriangleBox(t, boxOf(point(9, 0, 9), point(1, 1, 1))); }},
      {"turned boxes crossing without corners inside", true,
       [&] { return overlapBoxBox(turned, boxOf(point(0, 0.5f, 0), point(0.2f, 3, 0.2f))); }},
      {"boxes apart", false, [&] { return overlapBoxBox(turned, boxOf(point(0, 3, 0), point(1, 1, 1))); }},
      {"capsule reaching a box face", true,
       [] { return overlapCapsuleBox(makeCapsuleRecord(point(-5, 1.4f, 0), point(5, 1.4f, 0), 0.5f), boxOf(point(0, 0, 0), point(1, 1, 1))); }},
      {"capsule short of a box edge", false,
       [] { return overlapCapsuleBox(makeCapsuleRecord(point(-5, 1.4f, 1.4f), point(5, 1.4f, 1.4f), 0.5f), boxOf(point(0, 0, 0), point(1, 1, 1))); }},
      {"segment through a turned box", true, [&] { return overlapSegmentBox({point(2, 0.5f, 0), point(-2, 0.5f, 0)}, turned); }},
      {"segment beside a turned box", false, [&] { return overlapSegmentBox({point(0.5f, 1, -2), point(0.5f, 1, 2)}, turned); }},
  });
}

}  // namespace
}  // namespace ovn

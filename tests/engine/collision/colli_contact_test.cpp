// Contact tests of the collision layer: kinds, points, positions and normals.
#include "engine/collision/colli_contact.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/matrix.h"
#include "tests/engine/collision/colli_test_shapes.h"

namespace ovn {
namespace {

using math::Vector4;
using test::expectPointNear;
using test::floorTriangle;
using test::point;
using test::sphereAt;

// point is where the surfaces meet. position is where the moving shape's centre ends up; for a
// segment, which has no radius, it equals point. normal may have any length, as expectContact()
// normalises it.
struct ExpectedContact {
  std::uint32_t kind;
  Vector4 point;
  Vector4 position;
  Vector4 normal;
};

// Only the expected normal is normalised, so a result whose normal is not of unit length fails.
void expectContact(const ColliResult& r, const ExpectedContact& e, const char* what) {
  EXPECT_EQ(r.kind, e.kind) << what;
  expectPointNear(r.point, e.point, 1e-4f, what);
  expectPointNear(r.position, e.position, 1e-4f, what);
  expectPointNear(r.normal, math::normalize3(e.normal), 1e-4f, what);
}

// For a sphere of radius 1 this is also the offset from the contact point to the resting centre.
Vector4 unit(float x, float y, float z) { return math::normalize3(point(x, y, z)); }

// ---- Degenerate input ----

TEST(ColliContact, CoincidentCentresAndStartsTakeTheStatedNormals) {
  ColliResult r;
  // Equal centres give no direction, so +y is used: the contact lies 1 up on the second sphere,
  // and the first sphere's centre goes its own radius further, to y = 2.
  ASSERT_TRUE(contactSphereSphere(&r, sphereAt(0, 0, 0, 1), sphereAt(0, 0, 0, 1)));
  expectContact(r, {kContactFace, point(0, 1, 0), point(0, 2, 0), point(0, 1, 0)}, "same centre");

  // A centre on the axis is just as undecided; here the normal is +z, at right angles to the axis.
  // The point is 1 out and the centre 1 + 0.5.
  ASSERT_TRUE(contactSphereCapsule(&r, sphereAt(0, 0, 0, 0.5f), makeCapsuleRecord(point(-1, 0, 0), point(1, 0, 0), 1)));
  expectContact(r, {kContactFace, point(0, 0, 1), point(0, 0, 1.5f), point(0, 0, 1)}, "on the capsule axis");

  // A segment starting inside is answered at the surface along the line from the centre through
  // its start, not where it leaves the sphere.
  ASSERT_TRUE(contactSegmentSphere(&r, {point(0, 0, 0.5f), point(0, 0, 5)}, sphereAt(0, 0, 0, 1)));
  expectContact(r, {kContactFace, point(0, 0, 1), point(0, 0, 1), point(0, 0, 1)}, "segment starting inside");
  // With the start at the centre that line is missing too, so the normal is the reverse of the
  // segment's direction.
  ASSERT_TRUE(contactSegmentSphere(&r, {point(0, 0, 0), point(0, 3, 0)}, sphereAt(0, 0, 0, 1)));
  expectContact(r, {kContactFace, point(0, -1, 0), point(0, -1, 0), point(0, -1, 0)}, "segment starting at the centre");

  // A miss clears the kind and a null result is a yes/no test.
  r.kind = kContactVertex;
  EXPECT_FALSE(contactSphereSphere(&r, sphereAt(0, 0, 0, 1), sphereAt(5, 0, 0, 1)));
  // The kind was set to kContactVertex by hand before the miss, so kContactNone can come from
  // nowhere but the call. A caller may therefore reuse one result and read its kind.
  EXPECT_EQ(r.kind, kContactNone);
  EXPECT_TRUE(contactSphereTriangle(nullptr, sphereAt(0, 0.5f, 0, 1), floorTriangle()));
  EXPECT_FALSE(contactSegmentTriangle(nullptr, {point(0, -2, 0), point(0, 2, 0)}, floorTriangle()));  // from behind
}

// ---- Stated values ----

TEST(ColliContact, SphereAgainstATriangleByRegion) {
  struct Case {
    const char* what;
    Vector4 sphere;
    ExpectedContact contact;
  };
  // In the edge case the nearest point is (-1, 0, 0) and the offset (-0.5, 0.2, 0) is about 0.54
  // long, within the radius of 1. The sphere is then pushed out along that offset until its centre
  // is 1 away.
  const Case cases[] = {
      {"face", sphereAt(0, 0.5f, 0, 1), {kContactFace, point(0, 0, 0), point(0, 1, 0), point(0, 1, 0)}},
      {"edge v0-v1",
       sphereAt(-1.5f, 0.2f, 0, 1),
       {kContactEdge, point(-1, 0, 0), point(-1, 0, 0) + unit(-0.5f, 0.2f, 0), point(-0.5f, 0.2f, 0)}},
      // Outside edges v2-v0 and v0-v1: edge v2-v0 is asked first, its
      // corners answer.
      {"corner v0",
       sphereAt(-1.5f, 0, -1.5f, 1),
       {kContactVertex, point(-1, 0, -1), point(-1, 0, -1) + unit(-1, 0, -1), point(-1, 0, -1)}},
  };
  for (const Case& c : cases) {
    ColliResult r;
    ASSERT_TRUE(contactSphereTriangle(&r, c.sphere, floorTriangle())) << c.what;
    expectContact(r, c.contact, c.what);
    // normal tilts towards the sphere at edges and corners, but faceNormal stays the triangle's
    // own in all three cases.
    expectPointNear(r.faceNormal, point(0, 1, 0), 0, c.what);
  }
  EXPECT_FALSE(contactSphereTriangle(nullptr, sphereAt(0, 1.01f, 0, 1), floorTriangle()));
  // The sphere is 1.1 beyond corner v0 in both x and z, about 1.56 away. Testing each axis against
  // the radius would not give this distance.
  EXPECT_FALSE(contactSphereTriangle(nullptr, sphereAt(-2.1f, 0, -2.1f, 1), floorTriangle()));
}

TEST(ColliContact, SegmentsEnterAtTheSurface) {
  ColliResult r;
  ASSERT_TRUE(contactSegmentSphere(&r, {point(-5, 0, 0), point(5, 0, 0)}, sphereAt(0, 0.6f, 0, 1)));
  // The line passes 0.6 below the centre, so half the chord is sqrt(1 - 0.36) = 0.8 and the entry
  // is at x = -0.8. The normal is the entry minus the centre (0, 0.6, 0).
  expectContact(r, {kContactFace, point(-0.8f, 0, 0), point(-0.8f, 0, 0), point(-0.8f, -0.6f, 0)}, "sphere chord");

  ASSERT_TRUE(contactSegmentTriangle(&r, {point(0.2f, 2, 0.1f), point(0.2f, -2, 0.1f)}, floorTriangle()));
  expectContact(r, {kContactFace, point(0.2f, 0, 0.1f), point(0.2f, 0, 0.1f), point(0, 1, 0)}, "triangle");
  // The segment does cross the plane y = 0, at (5, 0, 5), but outside the triangle.
  EXPECT_FALSE(contactSegmentTriangle(&r, {point(5, 1, 5), point(5, -1, 5)}, floorTriangle()));

  const ColliCapsuleRecord capsule = makeCapsuleRecord(point(0, 0, -5), point(0, 0, 5), 1);
  ASSERT_TRUE(contactSegmentCapsule(&r, {point(-5, 0, 0), point(5, 0, 0)}, capsule));
  expectContact(r, {kContactFace, point(-1, 0, 0), point(-1, 0, 0), point(-1, 0, 0)}, "capsule side");
  ASSERT_TRUE(contactSegmentCapsule(&r, {point(0, 0.5f, 0), point(5, 0.5f, 0)}, capsule));
  // Unlike the sphere test, a start inside the capsule stays where it is: the point is the
  // segment's start, with the normal leading away from the axis.
  expectContact(r, {kContactFace, point(0, 0.5f, 0), point(0, 0.5f, 0), point(0, 1, 0)}, "starting inside");
  // Parallel to the axis: the end caps answer, the start cap first.
  ASSERT_TRUE(contactSegmentCapsule(&r, {point(-0.8f, 0, -9), point(-0.8f, 0, 9)}, capsule));
  // At x = -0.8 the cap around z = -5 is entered sqrt(1 - 0.64) = 0.6 before its centre, at z =
  // -5.6.
  expectContact(r, {kContactFace, point(-0.8f, 0, -5.6f), point(-0.8f, 0, -5.6f), point(-0.8f, 0, -0.6f)}, "cap");
  // A capsule of length 0 is its sphere.
  ASSERT_TRUE(contactSegmentCapsule(&r, {point(-5, 0, 0), point(5, 0, 0)}, makeCapsuleRecord(point(0, 0, 0), point(0, 0, 0), 1)));
  // The axis has no direction here, so a result other than that of a unit sphere would point to a
  // division by the zero length.
  expectContact(r, {kContactFace, point(-1, 0, 0), point(-1, 0, 0), point(-1, 0, 0)}, "zero length");
}

TEST(ColliContact, SweptSpheresStopAtFirstTouch) {
  ColliResult r;
  // The swept sphere is passed as a capsule record: the path is its axis and the sphere's radius
  // its radius.
  const ColliCapsuleRecord across = makeCapsuleRecord(point(-5, 0, 0), point(5, 0, 0), 0.5f);
  ASSERT_TRUE(contactSweptSphereSphere(&r, across, sphereAt(0, 0, 0, 0.5f)));
  // Touch comes when the centres are 0.5 + 0.5 = 1 apart, so the centre stops at x = -1 while the
  // contact lies on the target at x = -0.5. The capsule below gives the same numbers because its
  // axis is crossed at a right angle.
  expectContact(r, {kContactFace, point(-0.5f, 0, 0), point(-1, 0, 0), point(-1, 0, 0)}, "sphere");
  ASSERT_TRUE(contactSweptSphereCapsule(&r, across, makeCapsuleRecord(point(0, 0, -5), point(0, 0, 5), 0.5f)));
  expectContact(r, {kContactFace, point(-0.5f, 0, 0), point(-1, 0, 0), point(-1, 0, 0)}, "capsule");

  struct Case {
    const char* what;
    Vector4 from;
    Vector4 to;
    ExpectedContact contact;
  };
  // In the edge case the path runs 0.2 above the edge, so a radius of 0.5 touches it at a
  // horizontal distance of sqrt(0.25 - 0.04) = sqrt(0.21), about 0.46, and the centre stops at x =
  // -1.46.
  const Case cases[] = {
      {"falling on the face", point(0, 3, 0), point(0, -3, 0),
       {kContactFace, point(0, 0, 0), point(0, 0.5f, 0), point(0, 1, 0)}},
      {"sliding into edge v0-v1", point(-3, 0.2f, 1), point(0, 0.2f, 1),
       {kContactEdge, point(-1, 0, 1), point(-1 - std::sqrt(0.21f), 0.2f, 1), point(-std::sqrt(0.21f), 0.2f, 0)}},
      // The path ends short of the corner's edges: the corner answers.
      {"towards corner v0", point(-3, 0.1f, -3), point(-1.2f, 0.1f, -1.2f),
       {kContactVertex, point(-1, 0, -1), point(-1.2f - 0.4f * std::sqrt(0.5f), 0.1f, -1.2f - 0.4f * std::sqrt(0.5f)),
        point(-0.2f - 0.4f * std::sqrt(0.5f), 0.1f, -0.2f - 0.4f * std::sqrt(0.5f))}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(contactSweptSphereTriangle(&r, makeCapsuleRecord(c.from, c.to, 0.5f), floorTriangle())) << c.what;
    expectContact(r, c.contact, c.what);
  }
  // Moving away from the face, and passing beside the triangle.
  EXPECT_FALSE(contactSweptSphereTriangle(nullptr, makeCapsuleRecord(point(0, 1, 0), point(0, 5, 0), 0.5f), floorTriangle()));
  // This path stays at x = -3, 2 away from the edge on x = -1 and so well outside the radius of
  // 0.5.
  EXPECT_FALSE(contactSweptSphereTriangle(nullptr, makeCapsuleRecord(point(-3, 0.2f, -3), point(-3, 0.2f, 3), 0.5f), floorTriangle()));
}

TEST(ColliContact, TransformedTrianglesUseTheMatrix) {
  // A quarter turn about Z makes the floor a wall at x = 0 facing -x.
  math::Matrix4 turn = math::matrixIdentity();
  // Each row is the image of an axis: x goes to +y and y goes to -x. The floor's normal (0, 1, 0)
  // therefore becomes (-1, 0, 0), and the segments below come from the -x side to meet its front.
  turn.row[0] = point(0, 1, 0);
  turn.row[1] = point(-1, 0, 0);
  ColliResult r;
  ASSERT_TRUE(contactSegmentTriangleXf(&r, {point(-2, 0, 0.3f), point(2, 0, 0.3f)}, floorTriangle(), turn, 1));
  expectContact(r, {kContactFace, point(0, 0, 0.3f), point(0, 0, 0.3f), point(-1, 0, 0)}, "segment");
  // normal is already turned while faceNormal is not. The sphere test below turns both, so a
  // caller cannot treat faceNormal alike for the two.
  expectPointNear(r.faceNormal, point(0, 1, 0), 0, "the segment test keeps the triangle's own face normal");

  ASSERT_TRUE(contactSphereTriangleXf(&r, sphereAt(-0.5f, 0, 0.3f, 1), floorTriangle(), turn, 1));
  // The centre starts at x = -0.5 and is pushed to x = -1, one radius in front of the wall.
  expectContact(r, {kContactFace, point(0, 0, 0.3f), point(-1, 0, 0.3f), point(-1, 0, 0)}, "sphere");
  expectPointNear(r.faceNormal, point(-1, 0, 0), 1e-6f, "sphere face normal");
  // The radius factor scales the bounding sphere that rejects early: near a
  // corner the sphere is in reach of the whole triangle, not of half of it.
  EXPECT_TRUE(contactSphereTriangleXf(nullptr, sphereAt(-0.5f, -0.9f, 2.8f, 1), floorTriangle(), turn, 1));
  // Sphere, triangle and matrix are those of the hit above, so the factor alone causes the miss.
  // It has to match the scale in the matrix: too small a value drops real contacts.
  EXPECT_FALSE(contactSphereTriangleXf(nullptr, sphereAt(-0.5f, -0.9f, 2.8f, 1), floorTriangle(), turn, 0.5f));

  ASSERT_TRUE(contactSweptSphereTriangleXf(&r, makeCapsuleRecord(point(-3, 0, 0.3f), point(3, 0, 0.3f), 0.5f),
                                           floorTriangle(), turn, 1));
  // The wall is at x = 0, so the centre stops one radius short of it, at x = -0.5.
  expectContact(r, {kContactFace, point(0, 0, 0.3f), point(-0.5f, 0, 0.3f), point(-1, 0, 0)}, "swept");
}

}  // namespace
}  // namespace ovn

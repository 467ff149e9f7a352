#pragma once
// View frustum culling and the two box records it tests.
//
// A ViewFrustum is a transform plus six planes (n.x, n.y, n.z, d). Every
// tested shape is first taken through `transform` (normally the view matrix,
// world space into the planes' space); a point p is on the inner side of a
// plane when n.p + d >= 0. The plane order is fixed: far, near, left, right,
// bottom, top. Conventions are those of matrix.h (row vectors, row 3 the
// translation).
//
// Records are written by their owner (the render camera, a draw command) and
// read afterwards; nothing here locks or allocates. The tests are pure.

#include "engine/core/matrix.h"

namespace ovn::math {

// Axis-aligned box: min and max (x, y, z; w not read). The third vector is
// carried for the record's owner and never read by the tests.
struct alignas(16) AlignedBox {
  Vector4 min;
  Vector4 max;
  Vector4 extra;
};

// Oriented box: a unit quaternion, its centre and its half extents (x, y, z).
struct alignas(16) OrientedBox {
  Vector4 rotation;
  Vector4 center;
  Vector4 halfExtents;
};

struct alignas(16) ViewFrustum {
  enum Plane { kFar, kNear, kLeft, kRight, kBottom, kTop, kPlaneCount };

  Matrix4 transform;
  Vector4 planes[kPlaneCount];

  // Perspective planes in view space, the camera looking along -Z: far
  // (z >= -far), near (z <= -near), then the four sides from the vertical
  // field of view (radians) and the width-to-height aspect ratio.
  void setPerspective(float fovY, float aspect, float nearDistance, float farDistance, const Matrix4& viewTransform);
  // Box bounds: z <= a, z >= b, x >= c, x <= d, y >= e, y <= f.
  void setOrthographic(float a, float b, float c, float d, float e, float f, const Matrix4& viewTransform);
  // Planes from the columns of a projection matrix (c3 +- c2, c0, c1), each
  // scaled so that |n| = 1. A matrix that yields a zero normal yields a
  // non-finite plane, which culls everything.
  void setFromMatrix(const Matrix4& projection, const Matrix4& viewTransform);

  // sphere = (center x, y, z, radius); the radius is not scaled by the
  // transform. True unless the sphere is wholly outside some plane (a sphere
  // touching a plane from outside passes).
  bool testSphere(const Vector4& sphere) const;
  // Only min and max are transformed; the box spanned by the two transformed
  // corners is what gets tested (a rotating transform can flatten it).
  bool testBox(const AlignedBox& box) const;
  // The box's rotation rows are cleaned up (orthonormalizeKeepZ) before use.
  bool testOrientedBox(const OrientedBox& box) const;
};

// n.p + d >= 0 in every lane of the mask.
Mask pointInFrontOfPlane(const Vector4& point, const Vector4& plane);

// v's x, y, z multiplied by +1 where r's lane is above 0 and -1 elsewhere,
// w 0; v is overwritten with the result, which is also returned.
Vector4 applySigns(Vector4& v, const Vector4& r);

// (min + max) / 2 and |max - min| / 2 on x, y, z, w 0.
Vector4 boxCenter(const AlignedBox& box);
Vector4 boxHalfExtent(const AlignedBox& box);
// Rotation rows from the quaternion, row 3 = (center, 1).
Matrix4 boxTransform(const OrientedBox& box);
// The record's third vector (an oriented box's half extents).
inline const Vector4& boxThirdVector(const AlignedBox& box) { return box.extra; }
inline const Vector4& boxThirdVector(const OrientedBox& box) { return box.halfExtents; }

}  // namespace ovn::math

#pragma once
// ovn::math::Matrix4 and the matrix operations of the engine's math.
//
// Row-vector convention: a point p transforms as p' = p.x*row0 + p.y*row1 +
// p.z*row2 + p.w*row3. Rows 0 to 2 are the images of the x, y and z axes
// (w 0); row 3 is the translation with w 1. In a product A x B, row i is
// sum_k A[i][k] * (row k of B), so transforming by A x B transforms by A
// first, then by B.
//
// Angle vectors hold (pitch about X, yaw about Y, roll about Z, 0) in
// radians, combined as RotX x RotY x RotZ. With the elementary rotations
//   RotX(a): (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a)
//   RotY(b): (cos b, 0, -sin b), (0, 1, 0), (sin b, 0, cos b)
//   RotZ(c): (cos c, sin c, 0), (-sin c, cos c, 0), (0, 0, 1)
// a positive yaw turns +Z toward +X and a positive pitch turns +Z toward -Y.
//
// Pure functions; nothing allocates. Output references may alias inputs.

#include "engine/core/vector_math.h"

namespace ovn::math {

struct alignas(16) Matrix4 {
  Vector4 row[4];

  Matrix4& setRow1(const Vector4& v) {
    row[1] = v;
    return *this;
  }
  Matrix4& setRow2(const Vector4& v) {
    row[2] = v;
    return *this;
  }
  Matrix4& setRow3(const Vector4& v) {
    row[3] = v;
    return *this;
  }
  // Row 3 = (v.x, v.y, v.z, 1), whatever v.w holds.
  Matrix4& setTranslation(const Vector4& v) {
    row[3] = Vector4{v.x, v.y, v.z, 1.0f};
    return *this;
  }
};

// Rows (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
inline void matrixIdentity(Matrix4& m) {
  m.row[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  m.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  m.row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}
inline Matrix4 matrixIdentity() {
  Matrix4 m;
  matrixIdentity(m);
  return m;
}

// Identity rotation with row 3 = (t.x, t.y, t.z, 1).
inline Matrix4 translationMatrix(const Vector4& t) {
  Matrix4 m = matrixIdentity();
  m.row[3] = Vector4{t.x, t.y, t.z, 1.0f};
  return m;
}

// m followed by the translation of t: t.xyz added to row 3.
inline Matrix4 postTranslate(const Matrix4& m, const Vector4& t) {
  Matrix4 r = m;
  r.row[3] = Vector4{m.row[3].x + t.x, m.row[3].y + t.y, m.row[3].z + t.z, m.row[3].w};
  return r;
}

// v.x*row0 + v.y*row1 + v.z*row2 + v.w*row3 (all four lanes).
inline Vector4 transform(const Vector4& v, const Matrix4& m) {
  __m128 p = detail::load(v);
  __m128 r = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)), detail::load(m.row[0]));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), detail::load(m.row[1])));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)), detail::load(m.row[2])));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)), detail::load(m.row[3])));
  return detail::toVector(r);
}

// v.x*row0 + v.y*row1 + v.z*row2 on x, y, z (the rotation part only); w 0.
inline Vector4 transform3x3(const Vector4& v, const Matrix4& m) {
  __m128 p = detail::load(v);
  __m128 r = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)), detail::load(m.row[0]));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), detail::load(m.row[1])));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)), detail::load(m.row[2])));
  return detail::toVector(_mm_and_ps(r, detail::xyzBits()));
}

// result = a x b (row i of the result is sum_k a[i][k] * row k of b).
// Note the operand order: the result first, then b, then a.
inline void matrixMultiply(Matrix4& result, const Matrix4& b, const Matrix4& a) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) r.row[i] = transform(a.row[i], b);
  result = r;
}
// a x b, returned.
inline Matrix4 matrixMultiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  matrixMultiply(r, b, a);
  return r;
}

inline Matrix4 transpose(const Matrix4& m) {
  __m128 r0 = detail::load(m.row[0]);
  __m128 r1 = detail::load(m.row[1]);
  __m128 r2 = detail::load(m.row[2]);
  __m128 r3 = detail::load(m.row[3]);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  Matrix4 t;
  t.row[0] = detail::toVector(r0);
  t.row[1] = detail::toVector(r1);
  t.row[2] = detail::toVector(r2);
  t.row[3] = detail::toVector(r3);
  return t;
}

// The x, y and z columns multiplied by s.x, s.y and s.z; the w column kept.
inline Matrix4 scaleColumns(const Matrix4& m, const Vector4& s) {
  Vector4 f{s.x, s.y, s.z, 1.0f};
  Matrix4 r;
  for (int i = 0; i < 4; ++i) r.row[i] = multiply(m.row[i], f);
  return r;
}

// Orthographic projection onto -1..1 (row vectors) of x from l to r, y from
// b to t and the depth between the near plane n and the far plane f, which
// lie at z = -n and z = -f: x = l, y = b and z = -n map to -1, x = r, y = t
// and z = -f to +1 (so near -12000, far 12000 puts z = -12000 at +1). Rows
// (2/(r-l), 0, 0, 0), (0, 2/(t-b), 0, 0), (0, 0, -2/(f-n), 0),
// (-(r+l)/(r-l), -(t+b)/(t-b), -(f+n)/(f-n), 1). A top below the bottom
// (t < b) turns y downwards, as 2D coordinates run.
Matrix4 orthoOffCenter(float l, float r, float b, float t, float n, float f);

// RotX(x) x RotY(y) x RotZ(z) of an angle vector whose w lane is 0:
//   row 0 = (cy*cz, cy*sz, -sy, 0)
//   row 1 = (sx*sy*cz - cx*sz, sx*sy*sz + cx*cz, sx*cy, 0)
//   row 2 = (cx*sy*cz + sx*sz, cx*sy*sz - sx*cz, cx*cy, 0)
//   row 3 = (0, 0, 0, 1)
Matrix4 matrixFromAngles(const Vector4& angles);

// RotZ(z) x RotX(x) x RotY(y) of an angle vector: roll first, then pitch,
// then yaw, the order in which actors and effects are turned. Equal to
// matrixFromAngles only for a zero roll.
//   row 0 = (cz*cy + sz*sx*sy, sz*cx, sz*sx*cy - cz*sy, 0)
//   row 1 = (cz*sx*sy - sz*cy, cz*cx, sz*sy + cz*sx*cy, 0)
//   row 2 = (cx*sy, -sx, cx*cy, 0)
//   row 3 = (0, 0, 0, 1)
// Row 2 is the forward axis: yaw y alone gives (sin y, 0, cos y).
Matrix4 makeRotationFromAngles(const Vector4& angles);

// The angles (pitch, yaw, roll, 0) of the rotation in rows 0 to 2, the
// inverse of makeRotationFromAngles: pitch = asin(-r2.y), yaw = atan2(r2.x,
// r2.z), roll = atan2(r0.y, r1.y). Near the poles (r2.y above 0.995 or below
// -0.995) the yaw is 0 and the roll takes the whole turn: (-pi/2, 0,
// atan2(-r0.z, r0.x)) or (pi/2, 0, atan2(r0.z, r0.x)). An angle whose two
// atan2 inputs are both 0 is 0.
Vector4 matrixToEulerAngles(const Matrix4& m);

// RotY(y) x RotX(x) x RotZ(z) of an angle vector: yaw, then pitch, then
// roll, the order of effect emitters' own rotations.
//   row 0 = (cy*cz - sy*sx*sz, cy*sz + sy*sx*cz, -sy*cx, 0)
//   row 1 = (-cx*sz, cx*cz, sx, 0)
//   row 2 = (sy*cz + cy*sx*sz, sy*sz - cy*sx*cz, cy*cx, 0)
//   row 3 = (0, 0, 0, 1)
Matrix4 rotationMatrixFromAngles(const Vector4& angles);

// RotZ(angle): rows (cos, sin, 0, 0), (-sin, cos, 0, 0), (0, 0, 1, 0),
// (0, 0, 0, 1).
Matrix4 makeRotationZMatrix(float angle);

// m = m x matrixFromAngles(angles); the translation row is rotated too.
void rotateMatrixByAngles(Matrix4& m, const Vector4& angles);

// The rotation about Y: cos and -sin of lane 0 feed row 0, sin and cos of
// lane 2 feed row 2 (normally one angle broadcast). Row 3 = (0, 0, 0, 1).
Matrix4 makeRotationY(const Vector4& angle);
inline Matrix4 makeRotationY(float angle) { return makeRotationY(broadcast(angle)); }

// The rotation about a unit axis u by angle radians (right-handed: a
// positive angle about +Z turns +X toward +Y), rows the rotated X, Y and Z
// axes: with c = cos, s = sin and t = 1 - c, row 0 = (c + t ux^2,
// t ux uy + s uz, t ux uz - s uy, 0), row 1 = (t ux uy - s uz, c + t uy^2,
// t uy uz + s ux, 0), row 2 = (t ux uz + s uy, t uy uz - s ux, c + t uz^2,
// 0); row 3 = (0, 0, 0, 1). The axis is used as given (not normalised).
Matrix4 matrixFromAxisAngle(const Vector4& axis, float angle);

// Rotation of a unit quaternion (x, y, z, w), as rows
//   (1 - 2(y^2 + z^2), 2(xy + wz), 2(xz - wy)),
//   (2(xy - wz), 1 - 2(x^2 + z^2), 2(yz + wx)),
//   (2(xz + wy), 2(yz - wx), 1 - 2(x^2 + y^2)); row 3 = (0, 0, 0, 1).
Matrix4 matrixFromQuaternion(const Vector4& q);
// The unit quaternion (x, y, z, w) of the rotation in rows 0 to 2 (the
// inverse of matrixFromQuaternion for a rotation), by the trace method: w
// from the trace when it is positive, otherwise the component of the
// largest diagonal element first.
Vector4 quaternionFromMatrix(const Matrix4& m);

// out = the inverse of m by cofactors; the reciprocal of the determinant is
// the refined estimate (two Newton steps). A singular matrix is not
// detected: its inverse has infinite or NaN entries. out may alias m.
// Returns out.
Matrix4& matrixInverse(Matrix4& out, const Matrix4& m);

// The shortest-arc rotation (x, y, z, w) turning the unit vector a onto the
// unit vector b: with c = 2 + 2 a.b and s = sqrt(c), xyz = (a x b) / s and
// w = s / 2. Opposite vectors (|c| below 0.00036621094) turn half a turn
// about a x (1, 0, 0), or a x (0, 1, 0) when that is zero; that axis is not
// normalised.
Vector4 quaternionFromTo(const Vector4& a, const Vector4& b);

// Rewrites a direction (not necessarily unit) as the angles (pitch, yaw, 0, 0)
// whose matrixFromAngles has row 2 along it. Components within kSmallNumber
// of zero pick +-pi/2: yaw pi/2 for x > 0, else -pi/2; pitch -pi/2 when the
// direction points up, else pi/2.
void directionToAngles(Vector4& d);

// Rebuilds the rotation rows around row 2: row 0 = unit(row1 x row2),
// row 2 = unit(row2), row 1 = row2 x row0, all with w 0 (non-finite lanes
// 0). Row 3 is kept.
void orthonormalizeKeepZ(Matrix4& m);

// The inverse by cofactors; the reciprocal of the determinant is refined by
// two Newton steps. A singular matrix gives non-finite elements.
Matrix4 matrixInverse(const Matrix4& m);

// True when any of the 16 elements differ (exact comparison: -0 equals 0, a
// NaN element always differs).
bool matrixNotEqual(const Matrix4& a, const Matrix4& b);

// Right-handed view matrix looking from eye at target: z = unit(eye -
// target), x = unit(up x z), y = z x x; rows (x.x, y.x, z.x, 0), (x.y, y.y,
// z.y, 0), (x.z, y.z, z.z, 0), (-x.eye, -y.eye, -z.eye, 1).
Matrix4 makeLookAt(const Vector4& eye, const Vector4& target, const Vector4& up);

}  // namespace ovn::math

/*
 * Builds 4x4 row-vector matrices for placement, view and projection, inverts them, and converts
 * rotations to and from angles and quaternions. The builders that take three angles get their
 * sines and cosines from one sinCos4 call and write the product of the elementary rotations out in
 * full, so the order of the turns exists only in the terms and signs of the rows. A function that
 * reads angles back therefore fits one builder's layout, and the two must change together. No
 * state is kept between calls. Callers must bring nonzero extents, unit axes and quaternions, and
 * invertible matrices.
 */
#include "engine/core/matrix.h"

#include <cmath>

#include "engine/core/vector_trig.h"

namespace ovn::math {

// Each extent is a divisor, so r and l, t and b, and f and n must differ. With l = 0 and r = 1920
// the x scale is 2/1920 and the offset -1, so x = 1920 gives 2 - 1 = 1. With b = 1080 and t = 0
// the y scale is -2/1080 and the offset +1, so y = 0 gives +1 and y = 1080 gives -1.
Matrix4 orthoOffCenter(float l, float r, float b, float t, float n, float f) {
  Matrix4 m;
  m.row[0] = Vector4{2.0f / (r - l), 0.0f, 0.0f, 0.0f};
  m.row[1] = Vector4{0.0f, 2.0f / (t - b), 0.0f, 0.0f};
  m.row[2] = Vector4{0.0f, 0.0f, -2.0f / (f - n), 0.0f};
  m.row[3] = Vector4{-(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.0f};
  return m;
}

// directionToAngles relies on row 2 of this layout, which for a zero roll is (cx*sy, -sx, cx*cy).
// A yaw of pi/2 alone gives row 2 = (1, 0, 0) and row 0 = (0, 0, -1).
Matrix4 matrixFromAngles(const Vector4& angles) {
  Vector4 s;
  Vector4 c;
  sinCos4(angles, s, c);
  const float sx = s.x, sy = s.y, sz = s.z;
  const float cx = c.x, cy = c.y, cz = c.z;
  Matrix4 m;
  m.row[0] = Vector4{cy * cz, cy * sz, -sy, 0.0f};
  m.row[1] = Vector4{sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f};
  m.row[2] = Vector4{cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

// matrixToEulerAngles depends on where these terms stand: -sx alone in row 2, cx*sy and cx*cy
// beside it, sz*cx and cz*cx in the y column. The shared factor cx drops out of atan2 while it is
// positive, so a pitch beyond +-pi/2 comes back as a different triple for the same rotation.
Matrix4 makeRotationFromAngles(const Vector4& angles) {
  Vector4 s;
  Vector4 c;
  sinCos4(angles, s, c);
  const float sx = s.x, sy = s.y, sz = s.z;
  const float cx = c.x, cy = c.y, cz = c.z;
  Matrix4 m;
  m.row[0] = Vector4{cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy, 0.0f};
  m.row[1] = Vector4{cz * sx * sy - sz * cy, cz * cx, sz * sy + cz * sx * cy, 0.0f};
  m.row[2] = Vector4{cx * sy, -sx, cx * cy, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

// Expects unit rows, since asin takes r2.y directly. The pole tests come first because near a pole
// cx is almost 0 and the yaw and roll pairs shrink to rounding noise; 0.995 is reached at a pitch
// of about 84.3 degrees. They also keep a value rounded slightly past 1 away from asin.
Vector4 matrixToEulerAngles(const Matrix4& m) {
  const Vector4& r0 = m.row[0];
  const Vector4& r1 = m.row[1];
  const Vector4& r2 = m.row[2];
  // std::atan2 gives 0 for two zero inputs, as the angles want.
  if (r2.y > 0.995f) return Vector4{-kHalfPi, 0.0f, std::atan2(-r0.z, r0.x), 0.0f};
  // At pitch pi/2 row 0 becomes (cos(z - y), 0, sin(z - y)), so this atan2 returns roll minus yaw.
  // At -pi/2 its z lane is -sin(z + y), hence the negated argument in the case above, which
  // returns roll plus yaw.
  if (r2.y < -0.995f) return Vector4{kHalfPi, 0.0f, std::atan2(r0.z, r0.x), 0.0f};
  return Vector4{std::asin(-r2.y), std::atan2(r2.x, r2.z), std::atan2(r0.y, r1.y), 0.0f};
}

// Gives the same matrix as matrixFromAngles when the pitch or the yaw is zero, as the roll comes
// last in both; otherwise the two cannot be exchanged. matrixToEulerAngles does not undo this
// order.
Matrix4 rotationMatrixFromAngles(const Vector4& angles) {
  Vector4 s;
  Vector4 c;
  sinCos4(angles, s, c);
  const float sx = s.x, sy = s.y, sz = s.z;
  const float cx = c.x, cy = c.y, cz = c.z;
  Matrix4 m;
  m.row[0] = Vector4{cy * cz - sy * sx * sz, cy * sz + sy * sx * cz, -sy * cx, 0.0f};
  m.row[1] = Vector4{-cx * sz, cx * cz, sx, 0.0f};
  m.row[2] = Vector4{sy * cz + cy * sx * sz, sy * sz - cy * sx * cz, cy * cx, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

Matrix4 makeRotationZMatrix(float angle) {
  Vector4 s;
  Vector4 c;
  sinCos4(broadcast(angle), s, c);
  Matrix4 m;
  m.row[0] = Vector4{c.x, s.x, 0.0f, 0.0f};
  m.row[1] = Vector4{-s.x, c.x, 0.0f, 0.0f};
  m.row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

void rotateMatrixByAngles(Matrix4& m, const Vector4& angles) {
  Matrix4 r = matrixFromAngles(angles);
  // The right factor is passed before the left, so the rotation follows m and swings its
  // translation about the origin: (1, 0, 0) under a yaw of pi/2 becomes (0, 0, -1). m can be
  // result and factor at once because matrixMultiply builds the product in a local.
  matrixMultiply(m, r, m);
}

// Lane x feeds the x column and lane z the z column; y and w are ignored. Both lanes must hold the
// same angle for the result to be a rotation.
Matrix4 makeRotationY(const Vector4& angle) {
  Vector4 s;
  Vector4 c;
  sinCos4(angle, s, c);
  Matrix4 m;
  m.row[0] = Vector4{c.x, 0.0f, -s.z, 0.0f};
  m.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  m.row[2] = Vector4{s.x, 0.0f, c.z, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

// For the axis (0, 0, 1) and pi/2, c = 0, s = 1 and t = 1, so row 0 is (0, 1, 0) and row 2 stays
// (0, 0, 1). A zero axis leaves c times the identity in the upper 3x3, which is a scale and not a
// rotation.
Matrix4 matrixFromAxisAngle(const Vector4& axis, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Matrix4 m;
  m.row[0] = Vector4{c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0.0f};
  m.row[1] = Vector4{t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0.0f};
  m.row[2] = Vector4{t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

// The terms are products of two components, so q and -q give the same matrix. A quarter turn about
// Z, (0, 0, 0.7071, 0.7071), gives row 0 = (0, 1, 0).
Matrix4 matrixFromQuaternion(const Vector4& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4 m;
  m.row[0] = Vector4{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f};
  m.row[1] = Vector4{2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f};
  m.row[2] = Vector4{2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

Matrix4& matrixInverse(Matrix4& out, const Matrix4& m) {
  float a[16];
  for (int r = 0; r < 4; ++r) {
    // Copying first is what lets out be m: the rows are written one by one while later rows still
    // need the old values.
    a[4 * r + 0] = m.row[r].x;
    a[4 * r + 1] = m.row[r].y;
    a[4 * r + 2] = m.row[r].z;
    a[4 * r + 3] = m.row[r].w;
  }
  // Cofactors from the 2x2 minors of the top and bottom row pairs.
  const float s0 = a[0] * a[5] - a[4] * a[1];
  // The s minors come from rows 0 and 1, the c minors from rows 2 and 3. Both are numbered by
  // column pair: 01, 02, 03, 12, 13, 23.
  const float s1 = a[0] * a[6] - a[4] * a[2];
  const float s2 = a[0] * a[7] - a[4] * a[3];
  const float s3 = a[1] * a[6] - a[5] * a[2];
  const float s4 = a[1] * a[7] - a[5] * a[3];
  const float s5 = a[2] * a[7] - a[6] * a[3];
  const float c5 = a[10] * a[15] - a[14] * a[11];
  const float c4 = a[9] * a[15] - a[13] * a[11];
  const float c3 = a[9] * a[14] - a[13] * a[10];
  const float c2 = a[8] * a[15] - a[12] * a[11];
  const float c1 = a[8] * a[14] - a[12] * a[10];
  const float c0 = a[8] * a[13] - a[12] * a[9];
  // Each s is multiplied by the c of the two columns it leaves out, so the indices of a pair add
  // up to 5.
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  const float k = reciprocalPrecise(det);
  // These are the transposed cofactors times k, which is why the first two columns use the c
  // minors and the last two the s minors.
  out.row[0] = Vector4{(a[5] * c5 - a[6] * c4 + a[7] * c3) * k, (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
                       (a[13] * s5 - a[14] * s4 + a[15] * s3) * k, (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k};
  out.row[1] = Vector4{(-a[4] * c5 + a[6] * c2 - a[7] * c1) * k, (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
                       (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k};
  out.row[2] = Vector4{(a[4] * c4 - a[5] * c2 + a[7] * c0) * k, (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
                       (a[12] * s4 - a[13] * s2 + a[15] * s0) * k, (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k};
  out.row[3] = Vector4{(-a[4] * c3 + a[5] * c1 - a[6] * c0) * k, (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
                       (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k};
  return out;
}

Vector4 quaternionFromTo(const Vector4& a, const Vector4& b) {
  const float c = 2.0f + 2.0f * dot3Scalar(a, b);
  // For unit vectors c is the squared length of a + b: 4 when they are equal, 0 when opposite.
  // Near 0 the cross product is mostly noise and gives no usable axis, so one is chosen instead,
  // with w = 0 for the half turn. The negative bound admits a dot product rounded just below -1.
  if (c < 0.00036621094f && c > -0.00036621094f) {
    Vector4 axis = cross3(a, vectorUnitX());
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) axis = cross3(a, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    return clearW(axis);
  }
  const float r = reciprocalSqrt(c);  // 1 / s
  const Vector4 xyz = cross3(a, b) * r;
  // c * r equals s, which saves a second root. Perpendicular vectors give c = 2, r about 0.7071
  // and w about 0.7071.
  return Vector4{xyz.x, xyz.y, xyz.z, 0.5f * c * r};
}

Vector4 quaternionFromMatrix(const Matrix4& m) {
  const float m00 = m.row[0].x, m01 = m.row[0].y, m02 = m.row[0].z;
  const float m10 = m.row[1].x, m11 = m.row[1].y, m12 = m.row[1].z;
  const float m20 = m.row[2].x, m21 = m.row[2].y, m22 = m.row[2].z;
  const float trace = m00 + m11 + m22;
  // For a rotation the trace is 4w^2 - 1, so s is 4w, and m12 - m21 = 4wx divided by s leaves x. A
  // positive trace keeps s above 2, far from a division by zero.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
    return Vector4{(m12 - m21) / s, (m20 - m02) / s, (m01 - m10) / s, 0.25f * s};
  }
  // With the trace at 0 or below, w^2 is at most 1/4, so the largest of x^2, y^2 and z^2 is at
  // least 1/4 and s stays at 2 or more. A half turn about X has the diagonal (1, -1, -1), giving s
  // = 4 and x = 1. Ties go to x, then y.
  if (m00 >= m11 && m00 >= m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;  // 4x
    return Vector4{0.25f * s, (m01 + m10) / s, (m20 + m02) / s, (m12 - m21) / s};
  }
  if (m11 >= m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;  // 4y
    return Vector4{(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m20 - m02) / s};
  }
  const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;  // 4z
  return Vector4{(m20 + m02) / s, (m12 + m21) / s, 0.25f * s, (m01 - m10) / s};
}

void directionToAngles(Vector4& d) {
  float yaw;
  // A direction straight up or down has x = 0 and gets yaw -pi/2; its pitch is unaffected, as a
  // turn about Y leaves y alone.
  if (d.z < kSmallNumber && d.z > -kSmallNumber) {
    yaw = d.x > 0.0f ? kHalfPi : -kHalfPi;
  } else {
    yaw = atan2Vector(broadcast(d.x), broadcast(d.z)).x;
  }
  // Undo the yaw; what is left is a turn about X.
  Vector4 e = transform3x3(clearW(d), makeRotationY(-yaw));
  float pitch;
  // e.z is now the horizontal length of d. For d = (0, 1, 1) the yaw is 0, e.y and e.z are 1 and
  // the pitch is -pi/4, negative because matrixFromAngles puts -sin(pitch) into row 2's y.
  if (e.z < kSmallNumber && e.z > -kSmallNumber) {
    pitch = e.y > 0.0f ? -kHalfPi : kHalfPi;
  } else {
    pitch = -atan2Vector(broadcast(e.y), broadcast(e.z)).x;
  }
  d = Vector4{pitch, yaw, 0.0f, 0.0f};
}

// The old row 0 is never read, so a mirrored basis comes out right-handed. Rows 1 and 2 must not
// be parallel, as their cross product alone fixes the new row 0.
void orthonormalizeKeepZ(Matrix4& m) {
  Vector4 z = clearW(m.row[2]);
  Vector4 x = normalize3(cross3(m.row[1], z));
  z = normalize3(z);
  // Needs no normalising, as z and x are already unit and perpendicular.
  Vector4 y = cross3(z, x);
  m.row[0] = x;
  m.row[1] = y;
  m.row[2] = z;
}

// Works from full 3x3 cofactors instead of paired 2x2 minors, so its last bits may differ from the
// two-argument form. The rows are read as 16 consecutive floats, element (r, c) at a[4 * r + c].
Matrix4 matrixInverse(const Matrix4& m) {
  const float* a = &m.row[0].x;
  float c[16];
  c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
         a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
         a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
         a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
          a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
         a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
         a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
         a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
          a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
         a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
         a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
          a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
          a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
         a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
         a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
          a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
          a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // c is stored transposed, so c[0], c[4], c[8] and c[12] belong to row 0 of m. For a scale of 2
  // with w 1, c[0] = 4, c[15] = 8 and the determinant is 8, giving 0.5 and 1.
  const float determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
  const float scale = reciprocalPrecise(determinant);
  Matrix4 r;
  float* out = &r.row[0].x;
  for (int i = 0; i < 16; ++i) out[i] = c[i] * scale;
  return r;
}

bool matrixNotEqual(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 4; ++i) {
    if (!allLanesTrue(equal(a.row[i], b.row[i]))) return true;
  }
  return false;
}

// The axes stand in columns because the inverse of a rotation is its transpose. eye and target
// must differ, and up must not be parallel to the line between them. From eye (0, 0, 5) to the
// origin with up +Y, row 3 is (0, 0, -5, 1), so the target lands at z = -5, in front of the
// viewer.
Matrix4 makeLookAt(const Vector4& eye, const Vector4& target, const Vector4& up) {
  const Vector4 z = normalize3(clearW(eye - target));
  const Vector4 x = normalize3(clearW(cross3(up, z)));
  const Vector4 y = cross3(z, x);
  Matrix4 m;
  m.row[0] = Vector4{x.x, y.x, z.x, 0.0f};
  m.row[1] = Vector4{x.y, y.y, z.y, 0.0f};
  m.row[2] = Vector4{x.z, y.z, z.z, 0.0f};
  m.row[3] = Vector4{-dot3Scalar(x, eye), -dot3Scalar(y, eye), -dot3Scalar(z, eye), 1.0f};
  return m;
}

}  // namespace ovn::math

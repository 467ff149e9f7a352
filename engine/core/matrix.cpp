#include "engine/core/matrix.h"

#include "engine/core/vector_trig.h"

namespace ovn::math {

Matrix4 orthoOffCenter(float l, float r, float b, float t, float n, float f) {
  Matrix4 m;
  m.row[0] = Vector4{2.0f / (r - l), 0.0f, 0.0f, 0.0f};
  m.row[1] = Vector4{0.0f, 2.0f / (t - b), 0.0f, 0.0f};
  m.row[2] = Vector4{0.0f, 0.0f, -2.0f / (f - n), 0.0f};
  m.row[3] = Vector4{-(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.0f};
  return m;
}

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

void rotateMatrixByAngles(Matrix4& m, const Vector4& angles) {
  Matrix4 r = matrixFromAngles(angles);
  matrixMultiply(m, r, m);
}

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

Matrix4 matrixFromQuaternion(const Vector4& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4 m;
  m.row[0] = Vector4{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f};
  m.row[1] = Vector4{2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f};
  m.row[2] = Vector4{2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f};
  m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m;
}

void directionToAngles(Vector4& d) {
  float yaw;
  if (d.z < kSmallNumber && d.z > -kSmallNumber) {
    yaw = d.x > 0.0f ? kHalfPi : -kHalfPi;
  } else {
    yaw = atan2Vector(broadcast(d.x), broadcast(d.z)).x;
  }
  // Undo the yaw; what is left is a turn about X.
  Vector4 e = transform3x3(clearW(d), makeRotationY(-yaw));
  float pitch;
  if (e.z < kSmallNumber && e.z > -kSmallNumber) {
    pitch = e.y > 0.0f ? -kHalfPi : kHalfPi;
  } else {
    pitch = -atan2Vector(broadcast(e.y), broadcast(e.z)).x;
  }
  d = Vector4{pitch, yaw, 0.0f, 0.0f};
}

void orthonormalizeKeepZ(Matrix4& m) {
  Vector4 z = clearW(m.row[2]);
  Vector4 x = normalize3(cross3(m.row[1], z));
  z = normalize3(z);
  Vector4 y = cross3(z, x);
  m.row[0] = x;
  m.row[1] = y;
  m.row[2] = z;
}

}  // namespace ovn::math

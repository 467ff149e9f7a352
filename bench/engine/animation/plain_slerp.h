#pragma once
// The plain scalar references' quaternion and its slerp: C library
// trigonometry, one rotation at a time, linear near equal rotations.

#include <cmath>

namespace ovn::bench::scalar {

struct Quat {
  float x, y, z, w;
};

inline Quat slerp(Quat p, Quat q, float t) {
  float d = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
  if (d < 0) {
    d = -d;
    q = {-q.x, -q.y, -q.z, -q.w};
  }
  float kp = 1 - t, kq = t;
  if (d < 0.9995f) {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    kp = std::sin((1 - t) * theta) / s;
    kq = std::sin(t * theta) / s;
  }
  return {kp * p.x + kq * q.x, kp * p.y + kq * q.y, kp * p.z + kq * q.z, kp * p.w + kq * q.w};
}

}  // namespace ovn::bench::scalar

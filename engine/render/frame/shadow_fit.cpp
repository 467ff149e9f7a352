#include "engine/render/frame/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace ovn {

namespace m = math;

bool intersectThreePlanes(m::Vector4& out, const m::Vector4& a, const m::Vector4& b, const m::Vector4& c) {
  const m::Vector4 bc = m::cross3(b, c);
  const m::Vector4 ca = m::cross3(c, a);
  const m::Vector4 ab = m::cross3(a, b);
  const float det = m::dot3Scalar(a, bc);
  const float inverse = m::reciprocalPrecise(det);
  if (!std::isfinite(inverse)) return false;
  const m::Vector4 sum = bc * a.w + ca * b.w + ab * c.w;
  out = m::clearW(sum * -inverse);
  return true;
}

bool sweptSphereInterval(float& tMin, float& tMax, const m::Vector4& plane, const m::Vector4& sphere,
                         const m::Vector4& direction) {
  const float s = m::dot3Scalar(plane, sphere) + plane.w;
  const float k = m::dot3Scalar(plane, direction);
  const float radius = sphere.w;
  if (k == 0.0f) {
    if (s > radius) return false;
    tMin = 0.0f;
    tMax = 1.0e32f;
    return true;
  }
  const float t0 = (s + radius) / -k;
  const float t1 = (s - radius) / -k;
  tMin = std::min(t0, t1);
  tMax = std::max(t0, t1);
  return true;
}

bool sweptSphereVisible(const m::Vector4& sphere, const m::Vector4& direction, const m::ViewFrustum& frustum) {
  float candidates[12];
  int count = 0;
  for (const m::Vector4& plane : frustum.planes) {
    float t0, t1;
    if (!sweptSphereInterval(t0, t1, plane, sphere, direction)) continue;
    if (t0 >= 0.0f) candidates[count++] = t0;
    if (t1 >= 0.0f) candidates[count++] = t1;
  }
  const m::Vector4 centre = m::clearW(sphere);
  for (int i = 0; i < count; ++i) {
    const m::Vector4 point = centre + m::clearW(direction) * candidates[i];
    bool inside = true;
    for (const m::Vector4& plane : frustum.planes) {
      inside = inside && m::dot3Scalar(plane, point) + plane.w >= -1.1f * sphere.w;
    }
    if (inside) return true;
  }
  return false;
}

m::Matrix4 cropMatrix(const m::Vector4& min, const m::Vector4& max) {
  const float x0 = std::max(min.x, -1.0f);
  const float x1 = std::min(max.x, 1.0f);
  const float y0 = std::max(min.y, -1.0f);
  const float y1 = std::min(max.y, 1.0f);
  m::Matrix4 out = m::matrixIdentity();
  out.row[0] = m::Vector4{2.0f / (x1 - x0), 0.0f, 0.0f, 0.0f};
  out.row[1] = m::Vector4{0.0f, 2.0f / (y1 - y0), 0.0f, 0.0f};
  out.row[3] = m::Vector4{-(x0 + x1) / (x1 - x0), -(y0 + y1) / (y1 - y0), 0.0f, 1.0f};
  return out;
}

float logSplit(float nearDistance, float farDistance, std::int32_t i) {
  return nearDistance * std::pow(farDistance / nearDistance, static_cast<float>(i) / 3.0f);
}

float uniformSplit(float nearDistance, float farDistance, std::int32_t i) {
  return nearDistance + (farDistance - nearDistance) * static_cast<float>(i) / 3.0f;
}

}  // namespace ovn

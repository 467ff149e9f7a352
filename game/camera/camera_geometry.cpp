#include "game/camera/camera_geometry.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"

namespace vask {

using ovn::math::kSmallNumber;
using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

Vector4 normalizedOrForward(const Vector4& v) {
  const float s = ovn::math::dot3Scalar(v, v);
  if (!(s > kSmallNumber)) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const float k = 1.0f / std::sqrt(s);
  return Vector4{v.x * k, v.y * k, v.z * k, 0.0f};
}

// Sweeps a sphere from start toward eye; on a hit moves eye to the hit.
bool sweepEye(Vector4& eye, const Vector4& start, float radius) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  if (!collision->sweepSphereNearest(start, eye, 1, radius, nullptr, &hits) || hits.count() == 0) return false;
  const float f = hits.at(0).fraction;
  eye = Vector4{start.x + (eye.x - start.x) * f, start.y + (eye.y - start.y) * f, start.z + (eye.z - start.z) * f,
                eye.w};
  return true;
}

const ovn::RenderCamera* mainCamera() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return render ? render->getCamera(0, -1) : nullptr;
}

}  // namespace

Vector4 directionOrForward(const Vector4& a, const Vector4& b) {
  return normalizedOrForward(Vector4{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f});
}

bool probeEyeFromTarget(Vector4& eye, const Vector4& target, float radius, float factor) {
  const Vector4 v{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
  if (!(ovn::math::dot3Scalar(v, v) > kSmallNumber)) return false;
  const Vector4 d = normalizedOrForward(v);
  const float k = factor * radius;
  return sweepEye(eye, Vector4{target.x - k * d.x, target.y - k * d.y, target.z - k * d.z, 0.0f}, radius);
}

bool probeEyeFromEye(Vector4& eye, const Vector4& target, float radius, float factor) {
  const Vector4 v{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
  if (!(ovn::math::dot3Scalar(v, v) > kSmallNumber)) return false;
  const Vector4 d = normalizedOrForward(v);
  const float k = factor - 0.3f * radius;
  return sweepEye(eye, Vector4{eye.x + k * d.x, eye.y + k * d.y, eye.z + k * d.z, 0.0f}, radius);
}

Vector4 viewAngles(const Vector4& eye, const Vector4& target) {
  Vector4 d = directionOrForward(eye, target);
  d = Vector4{-d.x, -d.y, -d.z, 0.0f};
  ovn::math::directionToAngles(d);
  return d;
}

Vector4 slerpQuaternion(float t, const Vector4& q1, const Vector4& q2) {
  Vector4 a = q1;
  float cosom = a.x * q2.x + a.y * q2.y + a.z * q2.z + a.w * q2.w;
  if (cosom < 0.0f) {
    cosom = -cosom;
    a = Vector4{-a.x, -a.y, -a.z, -a.w};
  }
  float s0 = 1.0f - t;
  float s1 = t;
  if (cosom < 0.999f) {
    const float omega = std::acos(cosom);
    const float inv = 1.0f / std::sin(omega);
    s0 = std::sin(s0 * omega) * inv;
    s1 = std::sin(t * omega) * inv;
  }
  return Vector4{s0 * a.x + s1 * q2.x, s0 * a.y + s1 * q2.y, s0 * a.z + s1 * q2.z, s0 * a.w + s1 * q2.w};
}

namespace {

// quaternionFromTo((0, 0, 1), u) for a unit u, written out: c = 2 + 2 u.z,
// xyz = ((0, 0, 1) x u) / sqrt(c), w = sqrt(c) / 2; opposite to +z, half a
// turn about u x (1, 0, 0) (or u x (0, 1, 0) when that is zero).
Vector4 rotationFromForward(const Vector4& u) {
  const float c = 2.0f + 2.0f * u.z;
  if (c < 0.00036621094f && c > -0.00036621094f) {
    if (u.z != 0.0f || u.y != 0.0f) return Vector4{0.0f, u.z, -u.y, 0.0f};
    return Vector4{-u.z, 0.0f, u.x, 0.0f};
  }
  const float r = 1.0f / std::sqrt(c);
  return Vector4{-u.y * r, u.x * r, 0.0f, 0.5f * c * r};
}

Vector4 unitOrSame(const Vector4& v) {
  const float s = v.x * v.x + v.y * v.y + v.z * v.z;
  if (!(s > kSmallNumber)) return v;
  const float k = 1.0f / std::sqrt(s);
  return Vector4{v.x * k, v.y * k, v.z * k, v.w};
}

}  // namespace

Vector4 slerpDirection(const Vector4& a, const Vector4& b, float elapsed, float duration) {
  const Vector4 ub = unitOrSame(b);
  if (duration <= 0.0f || elapsed >= duration) return ub;
  const Vector4 ua = unitOrSame(a);
  float t = elapsed / duration;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  if (ua.x * ub.x + ua.y * ub.y + ua.z * ub.z > 0.99f) return ub;
  const Vector4 q = slerpQuaternion(t, rotationFromForward(ua), rotationFromForward(ub));
  // (0, 0, 1) turned by q: the third row of q's rotation matrix.
  return Vector4{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
                 0.0f};
}

Matrix4 mainCameraViewMatrix() {
  const ovn::RenderCamera* camera = mainCamera();
  return camera ? camera->viewMatrix_ : ovn::math::matrixIdentity();
}

Matrix4 mainCameraProjectionMatrix() {
  const ovn::RenderCamera* camera = mainCamera();
  return camera ? camera->projMatrix_ : ovn::math::matrixIdentity();
}

void projectPoint(Vector4& point, const Matrix4& matrix) {
  const Vector4 p = ovn::math::transform(Vector4{point.x, point.y, point.z, 1.0f}, matrix);
  const float inv = 1.0f / p.w;
  point = Vector4{p.x * inv, p.y * inv, p.z * inv, 0.0f};
}

bool isPointOnScreen(Vector4& point) {
  const ovn::RenderCamera* camera = mainCamera();
  if (!camera) return false;
  const Vector4 inView = ovn::math::transform(Vector4{point.x, point.y, point.z, 1.0f}, camera->viewMatrix_);
  const Vector4 p = ovn::math::transform(inView, camera->projMatrix_);
  const float inv = 1.0f / p.w;
  point = Vector4{p.x * inv, p.y * inv, p.z * inv, point.w};
  return point.x >= -1.0f && point.x <= 1.0f && point.y >= -1.0f && point.y <= 1.0f && point.z >= 0.001f &&
         point.z <= 1.0f;
}

std::int32_t closestPointOnLine(Vector4& out, const Vector4& p, const Vector4& a, const Vector4& b) {
  const Vector4 ab{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
  if (ovn::math::dot3Scalar(ab, ab) < 0.001f) {
    out = b;
    return -1;
  }
  const Vector4 ap{p.x - a.x, p.y - a.y, p.z - a.z, 0.0f};
  if (ovn::math::dot3Scalar(ap, ap) < 0.001f) {
    out = a;
    return -1;
  }
  const Vector4 d = normalizedOrForward(ab);
  const float s = ovn::math::dot3Scalar(ap, d);
  out = Vector4{a.x + s * d.x, a.y + s * d.y, a.z + s * d.z, a.w};
  if (s < 0.0f) return 1;
  const Vector4 bp{p.x - b.x, p.y - b.y, p.z - b.z, 0.0f};
  return ovn::math::dot3Scalar(ab, bp) > 0.0f ? 2 : 0;
}

float distanceToLine(const Vector4& p, const Vector4& a, const Vector4& b) {
  const Vector4 ab{b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
  const Vector4 ap{p.x - a.x, p.y - a.y, p.z - a.z, 0.0f};
  const Vector4 c = ovn::math::cross3(ab, ap);
  return std::sqrt(ovn::math::dot3Scalar(c, c)) / std::sqrt(ovn::math::dot3Scalar(ab, ab));
}

Vector4 projectOntoPlane(const Vector4& p, const Vector4& q, const Vector4& n) {
  const float k = ovn::math::dot3Scalar(Vector4{p.x - q.x, p.y - q.y, p.z - q.z, 0.0f}, n);
  return Vector4{p.x - n.x * k, p.y - n.y * k, p.z - n.z * k, p.w};
}

Vector4 perpendicularComponent(const Vector4& v, const Vector4& n) {
  const Vector4 m = ovn::math::normalize3(ovn::math::clearW(n));
  const float k = ovn::math::dot3Scalar(m, v);
  return ovn::math::normalize3(Vector4{v.x - m.x * k, v.y - m.y * k, v.z - m.z * k, 0.0f});
}

Matrix4 axisAngleMatrix(const Vector4& a, const Vector4& b, float angle) {
  return ovn::math::matrixFromAxisAngle(directionOrForward(b, a), angle);
}

bool hasNaN(const Vector4& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

}  // namespace vask

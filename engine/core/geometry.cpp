/*
 * Builds the six planes of a view frustum and tests spheres and boxes against them with SSE. A
 * setter stores the transform and the planes; each test then takes its shape through that
 * transform and measures it against the planes one by one. The verdicts are ANDed into one mask
 * without an early exit. Planes are judged separately, so a shape near a frustum edge can pass
 * while lying outside.
 */
#include "engine/core/geometry.h"

#include "engine/core/vector_trig.h"

namespace ovn::math {

namespace {

// n.p + d in all lanes (p's w is ignored).
inline __m128 planeDistance(__m128 plane, __m128 point) {
  return _mm_add_ps(detail::dot3(plane, point), _mm_shuffle_ps(plane, plane, _MM_SHUFFLE(3, 3, 3, 3)));
}

// +1 where r > 0 and -1 elsewhere, on x, y, z; w 0.
inline __m128 signsOf(__m128 r) {
  // Zero and NaN fail the comparison and so count as -1.
  __m128 positive = _mm_cmpgt_ps(r, _mm_setzero_ps());
  __m128 s = detail::select(_mm_set1_ps(-1.0f), _mm_set1_ps(1.0f), positive);
  return _mm_and_ps(s, detail::xyzBits());
}

inline Vector4 withW(const Vector4& v, float w) { return Vector4{v.x, v.y, v.z, w}; }

}  // namespace

void ViewFrustum::setPerspective(float fovY, float aspect, float nearDistance, float farDistance,
                                 const Matrix4& viewTransform) {
  transform = viewTransform;
  const float v = fovY * 0.5f;
  // The aspect ratio scales the tangent, not the angle: with v at 45 degrees and aspect 2, h is
  // atan(2), about 63.4 degrees, where doubling the angle would give 90.
  const float h = atanVector(broadcast(tanVector(broadcast(v)).x * aspect)).x;
  Vector4 s;
  Vector4 c;
  sinCos4(Vector4{v, h, 0.0f, 0.0f}, s, c);
  const float sv = s.x, cv = c.x, sh = s.y, ch = c.y;
  planes[kFar] = Vector4{0.0f, 0.0f, 1.0f, farDistance};
  planes[kNear] = Vector4{0.0f, 0.0f, -1.0f, -nearDistance};
  // The side planes pass through the eye, hence d = 0, and sine and cosine make their normals unit
  // length already.
  planes[kLeft] = Vector4{ch, 0.0f, -sh, 0.0f};
  planes[kRight] = Vector4{-ch, 0.0f, -sh, 0.0f};
  planes[kBottom] = Vector4{0.0f, cv, -sv, 0.0f};
  planes[kTop] = Vector4{0.0f, -cv, -sv, 0.0f};
}

void ViewFrustum::setOrthographic(float a, float b, float c, float d, float e, float f, const Matrix4& viewTransform) {
  transform = viewTransform;
  // Upper bounds negate the axis and keep the bound, lower bounds do the reverse: b = -100 gives z
  // + 100 >= 0, so z = -40 lies 60 inside.
  planes[kFar] = Vector4{0.0f, 0.0f, -1.0f, a};
  planes[kNear] = Vector4{0.0f, 0.0f, 1.0f, -b};
  planes[kLeft] = Vector4{1.0f, 0.0f, 0.0f, -c};
  planes[kRight] = Vector4{-1.0f, 0.0f, 0.0f, d};
  planes[kBottom] = Vector4{0.0f, 1.0f, 0.0f, -e};
  planes[kTop] = Vector4{0.0f, -1.0f, 0.0f, f};
}

void ViewFrustum::setFromMatrix(const Matrix4& projection, const Matrix4& viewTransform) {
  transform = viewTransform;
  // With row vectors, a point's dot product with column i is clip coordinate i, so c3 - c2 >= 0
  // says z <= w and c3 + c2 >= 0 says z >= -w.
  const Matrix4 columns = math::transpose(projection);
  const Vector4& c0 = columns.row[0];
  const Vector4& c1 = columns.row[1];
  const Vector4& c2 = columns.row[2];
  const Vector4& c3 = columns.row[3];
  planes[kFar] = c3 - c2;
  planes[kNear] = c3 + c2;
  planes[kLeft] = c3 + c0;
  planes[kRight] = c3 - c0;
  planes[kBottom] = c3 + c1;
  planes[kTop] = c3 - c1;
  // testSphere compares plane distances with a radius, which holds only for unit normals; the
  // length therefore leaves out d.
  for (Vector4& plane : planes) plane = multiply(plane, reciprocalSqrt(lengthSquared3(plane)));
}

bool ViewFrustum::testSphere(const Vector4& sphere) const {
  // The radius sits in w and must give way to 1, or it would scale the translation.
  __m128 center = detail::load(math::transform(withW(sphere, 1.0f), transform));
  __m128 limit = _mm_sub_ps(_mm_setzero_ps(), _mm_set1_ps(sphere.w));
  __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (const Vector4& plane : planes) {
    // A centre 1.5 behind a plane passes with radius 2, since -1.5 >= -2.
    inside = _mm_and_ps(inside, _mm_cmpge_ps(planeDistance(detail::load(plane), center), limit));
  }
  return _mm_movemask_ps(inside) == 0xF;
}

bool ViewFrustum::testBox(const AlignedBox& box) const {
  __m128 a = detail::load(math::transform(withW(box.min, 1.0f), transform));
  __m128 b = detail::load(math::transform(withW(box.max, 1.0f), transform));
  // The transform can swap the corners' order on an axis, so they are sorted again per lane.
  __m128 lo = _mm_min_ps(a, b);
  __m128 hi = _mm_max_ps(a, b);
  __m128 center = _mm_mul_ps(_mm_add_ps(lo, hi), _mm_set1_ps(0.5f));
  __m128 extent = _mm_mul_ps(_mm_and_ps(_mm_sub_ps(hi, lo), detail::absBits()), _mm_set1_ps(0.5f));
  __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (const Vector4& plane : planes) {
    __m128 n = detail::load(plane);
    // The corner farthest along the normal decides: x from -3 to 1 has centre -1 and extent 2, and
    // against x >= 0 its corner at 1 passes.
    __m128 corner = _mm_add_ps(center, _mm_mul_ps(extent, signsOf(n)));
    inside = _mm_and_ps(inside, _mm_cmpge_ps(planeDistance(n, corner), _mm_setzero_ps()));
  }
  return _mm_movemask_ps(inside) == 0xF;
}

bool ViewFrustum::testOrientedBox(const OrientedBox& box) const {
  Matrix4 local = boxTransform(box);
  // The axes must be unit length here, because the half extents are multiplied onto them below.
  orthonormalizeKeepZ(local);
  Matrix4 m;
  matrixMultiply(m, transform, local);
  __m128 axis0 = detail::load(m.row[0]);
  __m128 axis1 = detail::load(m.row[1]);
  __m128 axis2 = detail::load(m.row[2]);
  __m128 center = detail::load(m.row[3]);
  __m128 he = detail::load(box.halfExtents);
  __m128 he0 = _mm_shuffle_ps(he, he, _MM_SHUFFLE(0, 0, 0, 0));
  __m128 he1 = _mm_shuffle_ps(he, he, _MM_SHUFFLE(1, 1, 1, 1));
  __m128 he2 = _mm_shuffle_ps(he, he, _MM_SHUFFLE(2, 2, 2, 2));
  __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (const Vector4& plane : planes) {
    __m128 n = detail::load(plane);
    // The normal in the box's axes; its signs pick the farthest corner.
    __m128 local3 = _mm_unpacklo_ps(_mm_unpacklo_ps(detail::dot3(n, axis0), detail::dot3(n, axis2)),
                                    detail::dot3(n, axis1));
    // The unpacks above leave the dot products with axis0, axis1, axis2 in lanes 0, 1, 2, matching
    // he0 to he2.
    __m128 s = signsOf(local3);
    __m128 s0 = _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 0, 0, 0));
    __m128 s1 = _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 1, 1, 1));
    __m128 s2 = _mm_shuffle_ps(s, s, _MM_SHUFFLE(2, 2, 2, 2));
    __m128 corner = _mm_add_ps(center, _mm_mul_ps(_mm_mul_ps(s0, he0), axis0));
    corner = _mm_add_ps(corner, _mm_mul_ps(_mm_mul_ps(s1, he1), axis1));
    corner = _mm_add_ps(corner, _mm_mul_ps(_mm_mul_ps(s2, he2), axis2));
    inside = _mm_and_ps(inside, _mm_cmpge_ps(planeDistance(n, corner), _mm_setzero_ps()));
  }
  return _mm_movemask_ps(inside) == 0xF;
}

Mask pointInFrontOfPlane(const Vector4& point, const Vector4& plane) {
  __m128 distance = planeDistance(detail::load(plane), detail::load(point));
  return detail::toMask(_mm_cmpge_ps(distance, _mm_setzero_ps()));
}

Vector4 applySigns(Vector4& v, const Vector4& r) {
  // Both operands are loaded before v is written, so r may be v itself. For example, v (2, 3, 4)
  // with r (5, 0, -1) gives (2, -3, -4).
  v = detail::toVector(_mm_mul_ps(detail::load(v), signsOf(detail::load(r))));
  return v;
}

Vector4 boxCenter(const AlignedBox& box) { return clearW((box.min + box.max) * 0.5f); }

// The absolute value keeps the extents non-negative even when min and max are swapped.
Vector4 boxHalfExtent(const AlignedBox& box) { return clearW(absolute(box.max - box.min) * 0.5f); }

Matrix4 boxTransform(const OrientedBox& box) {
  Matrix4 m = matrixFromQuaternion(box.rotation);
  m.row[3] = withW(box.center, 1.0f);
  return m;
}

}  // namespace ovn::math

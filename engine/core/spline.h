#pragma once
// CubicSpline: a natural cubic spline through control points (camera rails,
// event camera moves).
//
// The spline runs on x, y, z with unit parameter spacing between control
// points; every returned vector has w = 0. Outside the spline, t is the
// normalised parameter: control point i sits at t = i / (n - 1), t = 0 at the
// first and 1 at the last. A spline with no points evaluates to the zero
// vector; one with a single point evaluates to that point everywhere.
//
// Owns its coefficient arrays (tagged allocation "SimpleVector"). Not
// thread-safe; const members may be called from several threads once built.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn::math {

class CubicSpline {
public:
  // Result codes of nearest().
  enum NearestStatus : std::int32_t { kOnSpline = 0, kBeforeStart = 1, kAfterEnd = 2 };

  // Fits the spline through count points (replacing any previous fit). A
  // negative count or null points build the empty spline.
  void build(const Vector4* points, std::int32_t count);
  void build(const SimpleVector<Vector4>& points);
  // Back to the empty spline: count and length 0, coefficient arrays freed.
  void clear();

  // The point at t, clamped to 0..1 (NaN counts as 0). At t = 1 this is the
  // last control point exactly.
  Vector4 evaluate(float t) const;

  // 0 for i <= 0, i / (n - 1) below n - 1, else 1.
  float pointParameter(std::int32_t i) const;

  // Unit vector from control point i to i + 1 (forward) or to i - 1
  // (backward). The zero vector for i >= n - 1, for i < 0, and backward at
  // i = 0 (there is no previous point); also for coinciding points.
  Vector4 pointDirection(std::int32_t i, bool forward) const;

  // Nearest point of the spline to query (x, y, z), searched along chords of
  // 1/8 of a segment around the nearest control point. Returns the squared
  // distance; writes the point (when outPoint is not null), the status and
  // the parameter. Before the start or after the end the answer is that end
  // with status kBeforeStart or kAfterEnd. A one-point spline answers its
  // point (status kOnSpline, t 0); an empty one answers 9999999 with the zero
  // vector.
  float nearest(const Vector4& query, Vector4* outPoint, std::int32_t& status, float& t) const;

  std::int32_t count() const { return count_; }
  // Sum of the straight distances between consecutive control points.
  float length() const { return length_; }

private:
  std::int32_t count_ = 0;
  float length_ = 0.0f;
  SimpleVector<Vector4> a_;
  SimpleVector<Vector4> b_;
  SimpleVector<Vector4> c_;
  SimpleVector<Vector4> d_;
};

}  // namespace ovn::math

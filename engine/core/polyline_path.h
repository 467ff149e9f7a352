#pragma once
// PolylinePath: a polyline measured by length, sampled and searched by the
// normalised distance t along it (0 at the first point, 1 at the last).
//
// build() drops segments shorter than 0.001 and stores one entry per kept
// segment plus a closing entry at the end point. A path needs at least two
// points and one kept segment; otherwise it stays empty (count 0), samples
// to the zero vector and answers nearest() with a zeroed PathPoint.
// Returned vectors have w = 0.
//
// Owns its arrays (tagged allocation "SimpleVector"). Not thread-safe; const
// members may be called from several threads once built.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace ovn::math {

struct alignas(16) PathPoint {
  Vector4 point;
  Vector4 direction;
  float t = 0.0f;
};

class PolylinePath {
public:
  // Rebuilds the path from count points; returns the entry count (0 when the
  // points make no path).
  std::int32_t build(const Vector4* points, std::int32_t count);
  std::int32_t build(const SimpleVector<Vector4>& points);

  // The first point for t < 0, the last for t >= 1, else the point at
  // distance t * totalLength along the path.
  Vector4 sample(float t) const;

  // The nearest point of the path to query, found by walking segments from
  // the nearest path point; its direction blends the directions of the
  // segment and the next one.
  PathPoint nearest(const Vector4& query) const;

  // Path length from the nearest point of p to the nearest point of q
  // (negative when q comes first).
  float distanceBetween(const Vector4& p, const Vector4& q) const;

  std::int32_t count() const { return count_; }
  float totalLength() const { return totalLength_; }
  const Vector4& point(std::int32_t i) const { return points_[static_cast<std::uint32_t>(i)]; }
  const Vector4& direction(std::int32_t i) const { return directions_[static_cast<std::uint32_t>(i)]; }
  float distanceAt(std::int32_t i) const { return distances_[static_cast<std::uint32_t>(i)]; }
  float segmentLength(std::int32_t i) const { return lengths_[static_cast<std::uint32_t>(i)]; }

private:
  void clear();

  std::int32_t count_ = 0;
  float totalLength_ = 0.0f;
  SimpleVector<Vector4> points_;
  SimpleVector<Vector4> directions_;
  SimpleVector<float> distances_;  // cumulative, from the first point
  SimpleVector<float> lengths_;    // of the segment starting at each entry
};

}  // namespace ovn::math

#include "engine/core/polyline_path.h"

#include <cmath>

namespace ovn::math {

namespace {

// Segments shorter than this are dropped.
constexpr float kMinSegmentLength = 0.001f;

}  // namespace

void PolylinePath::clear() {
  count_ = 0;
  totalLength_ = 0.0f;
  points_.clear();
  directions_.clear();
  distances_.clear();
  lengths_.clear();
}

std::int32_t PolylinePath::build(const SimpleVector<Vector4>& points) {
  return build(points.data(), static_cast<std::int32_t>(points.count()));
}

std::int32_t PolylinePath::build(const Vector4* points, std::int32_t count) {
  clear();
  if (!points || count < 2) return 0;

  float distance = 0.0f;
  std::int32_t lastEnd = -1;
  for (std::int32_t j = 0; j + 1 < count; ++j) {
    const Vector4 from = clearW(points[j]);
    const Vector4 step = clearW(points[j + 1]) - from;
    const float length = std::sqrt(dot3Scalar(step, step));
    if (!(length >= kMinSegmentLength)) continue;
    points_.push(from);
    directions_.push(step * (1.0f / length));
    distances_.push(distance);
    lengths_.push(length);
    distance += length;
    lastEnd = j + 1;
  }
  if (lastEnd < 0) {
    clear();
    return 0;
  }
  const Vector4 lastDirection = directions_[directions_.count() - 1];
  points_.push(clearW(points[lastEnd]));
  directions_.push(lastDirection);
  distances_.push(distance);
  lengths_.push(0.0f);
  totalLength_ = distance;
  count_ = static_cast<std::int32_t>(points_.count());
  return count_;
}

Vector4 PolylinePath::sample(float t) const {
  if (count_ < 2) return Vector4{};
  if (t < 0.0f) return points_[0];
  const std::uint32_t last = static_cast<std::uint32_t>(count_ - 1);
  if (t >= 1.0f) return points_[last];
  const float s = t * totalLength_;
  // Walk from the middle entry to the segment with cum[i] <= s < cum[i + 1].
  std::uint32_t i = last / 2;
  while (i > 0 && s < distances_[i]) --i;
  while (i + 1 < last && s >= distances_[i + 1]) ++i;
  return points_[i] + directions_[i] * (s - distances_[i]);
}

PathPoint PolylinePath::nearest(const Vector4& query) const {
  PathPoint answer;
  if (count_ < 2) return answer;
  const Vector4 q = clearW(query);
  const std::uint32_t last = static_cast<std::uint32_t>(count_ - 1);
  answer.point = points_[0];
  answer.direction = directions_[0];

  std::uint32_t k = 0;
  float nearestDistance = 0.0f;
  for (std::uint32_t i = 0; i <= last; ++i) {
    const Vector4 e = q - points_[i];
    const float d2 = dot3Scalar(e, e);
    if (i == 0 || d2 < nearestDistance) {
      nearestDistance = d2;
      k = i;
    }
  }

  std::uint32_t i = k == last ? k - 1 : k;
  int walk = 0;  // +1 after a step forward, -1 after a step back
  // Once the walk has a direction it only ends or keeps going that way, so
  // count_ steps always suffice.
  for (std::int32_t steps = 0; steps < count_; ++steps) {
    const Vector4& from = points_[i];
    const Vector4& to = points_[i + 1];
    const Vector4& u = directions_[i];
    const float along = dot3Scalar(q - from, u);
    if (along < 0.0f) {
      if (i == 0) {
        answer.point = points_[0];
        answer.direction = directions_[0];
        answer.t = 0.0f;
        return answer;
      }
      if (walk > 0) {
        answer.point = points_[i];
        answer.direction = directions_[i];
        answer.t = distances_[i] / totalLength_;
        return answer;
      }
      --i;
      walk = -1;
      continue;
    }
    if (dot3Scalar(q - to, Vector4{} - u) < 0.0f) {
      if (i + 1 == last) {
        answer.point = points_[last];
        answer.direction = directions_[last - 1];
        answer.t = 1.0f;
        return answer;
      }
      if (walk < 0) {
        answer.point = points_[i + 1];
        answer.direction = directions_[i + 1];
        answer.t = distances_[i + 1] / totalLength_;
        return answer;
      }
      ++i;
      walk = 1;
      continue;
    }
    answer.point = from + u * along;
    const float blend = along / lengths_[i];
    answer.direction = normalize3(u + (directions_[i + 1] - u) * blend);
    answer.t = (along + distances_[i]) / totalLength_;
    return answer;
  }
  return answer;
}

float PolylinePath::distanceBetween(const Vector4& p, const Vector4& q) const {
  if (count_ < 2) return 0.0f;
  return totalLength_ * (nearest(q).t - nearest(p).t);
}

}  // namespace ovn::math

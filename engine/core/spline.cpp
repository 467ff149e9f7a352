/*
 * Fits one cubic per gap between neighbouring control points and answers position, direction and
 * nearest-point queries from the stored coefficients. On gap j the curve is a + b*u + c*u^2 +
 * d*u^3 with u running from 0 to 1; build() solves a linear system for c, then derives b and d
 * from it. evaluate() turns the whole-curve parameter into a gap and a u, and nearest() samples
 * the curve through it. The queries share the count and arrays that build() leaves, and a count of
 * 0 keeps them off the arrays.
 */
#include "engine/core/spline.h"

#include <cmath>

namespace ovn::math {

namespace {

// Squared distance reported when no chord gives a candidate.
constexpr float kNoCandidate = 9999999.0f;

}  // namespace

void CubicSpline::build(const SimpleVector<Vector4>& points) {
  build(points.data(), static_cast<std::int32_t>(points.count()));
}

void CubicSpline::build(const Vector4* points, std::int32_t count) {
  // Must come before the cast: -1 as an unsigned number would ask for 4294967295 slots.
  if (!points || count < 0) count = 0;
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  count_ = count;
  length_ = 0.0f;
  a_.resize(n);
  b_.resize(n);
  c_.resize(n);
  d_.resize(n);
  if (n == 0) return;

  for (std::uint32_t i = 0; i < n; ++i) a_[i] = clearW(points[i]);
  c_[0] = Vector4{};
  // Zero c at both ends is the natural end condition, no curvature there. The last point starts no
  // gap, so its b and d are zero too.
  c_[n - 1] = Vector4{};
  b_[n - 1] = Vector4{};
  d_[n - 1] = Vector4{};
  if (n == 1) return;

  // Second-derivative system of the natural spline, solved by a forward sweep
  // and back substitution; l holds the sweep's factors.
  SimpleVector<float> l;
  l.resize(n);
  l[0] = 0.0f;
  // c_ holds the right-hand sides first and is then solved in place. For x values 0, 1, 0 the
  // middle entry is 3 * (0 - 2 + 0) = -6, and the sweep scales it by 1/4 to -1.5.
  for (std::uint32_t j = 1; j + 1 < n; ++j) c_[j] = 3.0f * (a_[j - 1] - 2.0f * a_[j] + a_[j + 1]);
  for (std::uint32_t j = 1; j + 1 < n; ++j) {
    const float f = 4.0f - l[j - 1];
    // The divisor cannot reach zero: l starts at 0 and its later values stay between 0.25 and
    // 0.27, so f stays above 3.7.
    const float r = reciprocalPrecise(f);
    c_[j] = (c_[j] - c_[j - 1]) * r;
    l[j] = r;
  }
  // Runs downwards because each c needs the finished one after it. With n = 2 it starts at j = 0
  // and does nothing, so the curve is a straight line.
  for (std::uint32_t j = n - 2; j >= 1; --j) c_[j] = c_[j] - c_[j + 1] * l[j];

  const float third = reciprocalPrecise(3.0f);
  for (std::uint32_t j = 0; j + 1 < n; ++j) {
    d_[j] = (c_[j + 1] - c_[j]) * third;
    // Chosen so that a + b + c + d equals the next control point, which joins the gaps. In the 0,
    // 1, 0 example the first gap gets d = -0.5 and b = 1.5, and 0 + 1.5 + 0 - 0.5 = 1.
    b_[j] = (a_[j + 1] - a_[j]) - c_[j] - d_[j];
    const Vector4 step = a_[j + 1] - a_[j];
    length_ += std::sqrt(dot3Scalar(step, step));
  }
}

void CubicSpline::clear() {
  count_ = 0;
  length_ = 0.0f;
  a_.clear();
  b_.clear();
  c_.clear();
  d_.clear();
}

Vector4 CubicSpline::evaluate(float t) const {
  if (count_ <= 0) return Vector4{};
  if (!(t > 0.0f)) t = 0.0f;  // also NaN
  if (t > 1.0f) t = 1.0f;
  // The whole part of s picks the gap and the rest is u: with 5 points, t = 0.6 gives s = 2.4, so
  // gap 2 at u = 0.4. At t = 1 the index is the last point with u = 0, leaving just its a.
  const float s = static_cast<float>(count_ - 1) * t;
  std::int32_t i = static_cast<std::int32_t>(std::floor(s));
  float u = s - static_cast<float>(i);
  if (u >= 1.0f) u = 0.0f;
  if (i > count_ - 1) i = count_ - 1;
  const std::uint32_t k = static_cast<std::uint32_t>(i);
  return a_[k] + u * (b_[k] + u * (c_[k] + u * d_[k]));
}

float CubicSpline::pointParameter(std::int32_t i) const {
  if (i <= 0) return 0.0f;
  // Reached only with i >= 1 and i below count_ - 1, so the divisor is at least 2.
  if (i < count_ - 1) return static_cast<float>(i) / static_cast<float>(count_ - 1);
  return 1.0f;
}

Vector4 CubicSpline::pointDirection(std::int32_t i, bool forward) const {
  if (i < 0 || i >= count_ - 1) return Vector4{};
  if (!forward && i < 1) return Vector4{};
  const std::uint32_t from = static_cast<std::uint32_t>(i);
  const std::uint32_t to = forward ? from + 1 : from - 1;
  return normalize3(a_[to] - a_[from]);
}

float CubicSpline::nearest(const Vector4& query, Vector4* outPoint, std::int32_t& status, float& t) const {
  const Vector4 q = clearW(query);
  status = kOnSpline;
  t = 0.0f;
  if (count_ <= 0) {
    if (outPoint) *outPoint = Vector4{};
    return kNoCandidate;
  }
  if (count_ == 1) {
    // A single point has no chords to search (and the step would divide by
    // zero): the point itself is the answer.
    if (outPoint) *outPoint = a_[0];
    const Vector4 e = q - a_[0];
    return dot3Scalar(e, e);
  }

  const std::int32_t last = count_ - 1;
  const float h = 1.0f / (8.0f * static_cast<float>(last));

  std::int32_t k = 0;
  float nearestControl = 0.0f;
  for (std::int32_t i = 0; i < count_; ++i) {
    const Vector4 e = q - a_[static_cast<std::uint32_t>(i)];
    const float d2 = dot3Scalar(e, e);
    // The strict comparison keeps the lowest index when control points are equally near.
    if (i == 0 || d2 < nearestControl) {
      nearestControl = d2;
      k = i;
    }
  }

  if (k == 0) {
    const Vector4 start = evaluate(0.0f);
    // A negative dot product means the query lies behind the plane through the start, facing along
    // the first chord. The test at the other end mirrors it, looking back from the last point.
    if (dot3Scalar(q - start, evaluate(h) - start) < 0.0f) {
      if (outPoint) *outPoint = start;
      status = kBeforeStart;
      const Vector4 e = q - start;
      return dot3Scalar(e, e);
    }
  }
  if (k == last) {
    const Vector4 end = evaluate(1.0f);
    if (dot3Scalar(q - end, evaluate(1.0f - h) - end) < 0.0f) {
      if (outPoint) *outPoint = end;
      status = kAfterEnd;
      t = 1.0f;
      const Vector4 e = q - end;
      return dot3Scalar(e, e);
    }
  }

  // Starts one gap before the nearest control point. The 24 steps of h span three gaps, fewer
  // where the curve ends: with 5 points and k = 3, t0 is 0.5, h is 1/32 and t reaches 1 after 16
  // steps.
  const float t0 = k < 2 ? 0.0f : pointParameter(k - 1);
  float best = kNoCandidate;
  Vector4 bestPoint = evaluate(t0);
  float bestT = t0;
  for (std::int32_t i = 0; i < 24; ++i) {
    const float ta = t0 + static_cast<float>(i) * h;
    if (ta > 1.0f) break;
    const Vector4 a = evaluate(ta);
    // ta + h may pass 1; evaluate() clamps it, so a chord starting at t = 1 has zero length.
    const Vector4 b = evaluate(ta + h);
    const Vector4 chord = b - a;
    const float along = dot3Scalar(q - a, chord);
    const bool behindStart = along < 0.0f;
    const bool beyondEnd = dot3Scalar(q - b, a - b) < 0.0f;
    Vector4 candidate;
    float candidateT;
    if (behindStart && !beyondEnd) {
      candidate = a;
      candidateT = ta;
    } else if (beyondEnd && !behindStart) {
      candidate = b;
      candidateT = ta + h;
    } else if (!behindStart) {
      // Both ends see the query on the inner side, so its foot falls on the chord. For a chord
      // from x = 0 to 2 and a query at (0.5, 1, 0), along is 1 and the squared length 4, giving
      // fraction 0.25.
      const float chordSquared = dot3Scalar(chord, chord);
      if (chordSquared > 0.0f) {
        const float fraction = along / chordSquared;  // |foot - a| / |chord|
        candidate = a + chord * fraction;
        candidateT = ta + h * fraction;
      } else {
        // A chord of zero length (coinciding control points) has no
        // direction to project on; its start is the candidate.
        candidate = a;
        candidateT = ta;
      }
    } else {
      // The two dot products add up to the squared chord length, so only rounding could make both
      // negative.
      continue;
    }
    const Vector4 e = q - candidate;
    const float d2 = dot3Scalar(e, e);
    if (d2 < best) {
      best = d2;
      bestPoint = candidate;
      bestT = candidateT;
    }
  }
  if (outPoint) *outPoint = bestPoint;
  t = bestT > 1.0f ? 1.0f : bestT;
  return best;
}

}  // namespace ovn::math

/*
 * Samples keyed camera curves by time and finds the polynomial roots that weighted tangents need.
 * A sample first picks the pair of keys around the time, then holds, interpolates linearly or
 * builds a cubic segment on the stack. The cubic case solves the time polynomial for its parameter
 * and feeds that into the value polynomial. The root finder calls itself on the derivative to
 * split the interval, then runs a bracketing solver on pieces whose ends differ in sign. Sampling
 * changes no animation state, while the time range is a separate pass over the finished keys.
 */
#include "engine/core/camera_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera_animation_curve.h"

namespace ovn::xsca {
namespace {

constexpr float kLargestFloat = 3.4028235e38f;
constexpr float kSmallestNormalFloat = 1.1754944e-38f;
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
constexpr float kFourThirds = 1.3333334f;
// The solver stops once the (normalised) polynomial is this close to zero.
constexpr float kSolverValueTolerance = 0.0001f;
constexpr int kSolverIterations = 100;

// Halves a until 1 + a rounds back to 1. That first happens at 2^-24, so doubling the final a
// gives 2^-23, the last value that still made a difference.
float computeEpsilon() {
  // volatile keeps every step in float precision.
  volatile float a = 1.0f;
  for (;;) {
    volatile float sum = 1.0f + a;
    if (!(sum > 1.0f)) break;
    a = a * 0.5f;
  }
  return 2.0f * a;
}

float horner(const float* p, int degree, float t) {
  float value = p[degree];
  for (int i = degree - 1; i >= 0; --i) value = value * t + p[i];
  return value;
}

// A zero on either side counts as no sign change, so roots lying on a piece's end must be caught
// by the caller's tolerance tests.
bool oppositeSigns(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }

// Brent's method on [lo, hi], where p(lo) and p(hi) have opposite signs:
// bisection, secant and inverse quadratic interpolation.
float solveBracketedRoot(const float* p, int degree, float lo, float hi, float flo, float fhi) {
  const float eps = machineEpsilon();
  float a = lo, fa = flo;
  float b = hi, fb = fhi;
  float c = a, fc = fa;
  float d = b - a, e = d;
  for (int iteration = 0; iteration < kSolverIterations; ++iteration) {
    // b is the current estimate and c the other end of the bracket. When both values have the same
    // sign the root lies between a and b, so c moves back to a.
    if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    // Keeps the end with the smaller residual in b, since b is what gets returned.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    float tol = 2.0f * eps * std::fabs(b);
    float half = 0.5f * (c - b);
    if (std::fabs(half) <= tol || std::fabs(fb) <= kSolverValueTolerance) return b;
    if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
      float s = fb / fa;
      float pStep, q;
      // With only two distinct points the step is a secant; three allow inverse quadratic
      // interpolation.
      if (a == c) {
        pStep = 2.0f * half * s;
        q = 1.0f - s;
      } else {
        float qa = fa / fc;
        float r = fb / fc;
        pStep = s * (2.0f * half * qa * (qa - r) - (b - a) * (r - 1.0f));
        q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (pStep > 0.0f) q = -q;
      pStep = std::fabs(pStep);
      // Takes the interpolated step only if it stays within three quarters of the way to c and is
      // under half the step before last. Otherwise the bracket is bisected, which guarantees
      // progress.
      if (2.0f * pStep < std::min(3.0f * half * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = pStep / q;
      } else {
        d = half;
        e = d;
      }
    } else {
      d = half;
      e = d;
    }
    a = b;
    fa = fb;
    // Moves by at least tol towards c, so that a tiny step cannot stall the search.
    b += std::fabs(d) > tol ? d : (half > 0.0f ? tol : -tol);
    fb = horner(p, degree, b);
  }
  return b;
}

// One weighted cubic segment between keys P and N, with the time and value
// control polygons in the Bezier and then the power basis.
struct BezierSegment {
  float x[4];
  float y[4];
  float time;
  // Set when the inner time control points sit at exactly one and two thirds; the parameter then
  // equals the normalised time and no root search is needed.
  bool linearTime = false;
  float x0 = 0.0f;
  float x3 = 0.0f;
  float timePoly[4];  // normalised time X(t), coefficients of t^0..t^3
  float valuePoly[4];  // value Y(t)

  // Converts tangents to control points a third of their length from each key: a key at time 0
  // with outTangentX 30 puts x[1] at 10.
  BezierSegment(const CurveKey& p, const CurveKey& n, float sampleTime) : time(sampleTime) {
    x[0] = p.time;
    x[1] = p.time + kThird * p.outTangentX;
    x[2] = n.time - kThird * n.inTangentX;
    x[3] = n.time;
    y[0] = p.value;
    y[1] = p.value + kThird * p.outTangentY;
    y[2] = n.value - kThird * n.inTangentY;
    y[3] = n.value;
  }

  // Builds the coefficients from first, second and third differences. Control values 0, 0, 1, 1
  // give e = 1 and the coefficients 0, 0, 3, -2, that is 3t^2 - 2t^3.
  static void toPowerBasis(float a, float b, float c, float d, float* out) {
    float e = (c - b) - (b - a);
    out[3] = (d - c) - (c - b) - e;
    out[2] = 3.0f * e;
    out[1] = 3.0f * (b - a);
    out[0] = a;
  }

  // Must run before evaluate(), which reads the end times, the linear flag and both polynomials
  // set here. The two key times must differ, because range is a divisor.
  void prepare() {
    const float eps = machineEpsilon();
    x0 = x[0];
    x3 = x[3];
    float range = x3 - x0;
    float u1 = (x[1] - x0) / range;
    float u2 = (x[2] - x0) / range;
    linearTime = u1 == kThird && u2 == kTwoThirds;

    // Keep the time curve monotonic, so that every time in the segment has
    // exactly one parameter.
    const float o1 = u1, o2 = u2;
    u1 = std::max(u1, 0.0f);
    u2 = std::min(u2, 1.0f);
    if (u1 > 1.0f || u2 < -1.0f) {
      float w = std::max(1.0f - u2, 0.0f);
      u1 = std::max(u1, 0.0f);
      // The expression is the discriminant of the time curve's derivative, up to a positive
      // factor; above zero, time would run backwards somewhere. With u1 = 1.2 and w = 1 it is
      // 0.24, so w is corrected.
      if ((u1 > 1.0f || w > 1.0f) && u1 * (u1 - 2.0f + w) + w * (w - 2.0f) + 1.0f + eps > 0.0f) {
        // Below 4/3 some w still gives a monotonic curve, namely those between r2 and r1. For u1 =
        // 1.2 these are about 0.054 and 0.746, so w = 1 drops to just under 0.746. From 4/3 on,
        // both handles are set to the limiting pair.
        if (u1 + eps < kFourThirds) {
          float b = u1 - 2.0f;
          float c = u1 - 1.0f;
          float d = std::sqrt(b * b - 4.0f * c * c);
          float r1 = (d - b) * 0.5f;
          float r2 = (-b - d) * 0.5f;
          if (w + eps > r1) {
            w = r1 - eps;
          } else if (w < r2 + eps) {
            w = r2 + eps;
          }
        } else {
          u1 = kFourThirds - eps;
          w = kThird - eps;
        }
      }
      u2 = 1.0f - w;
    }
    // Move the inner control points to the corrected times, keeping each
    // tangent's direction.
    if (u1 != o1) {
      x[1] = x0 + u1 * range;
      // Scales the value offset by the same ratio as the time offset. A negative o1 was clamped to
      // 0, so the control point then collapses onto the key.
      if (o1 != 0.0f) y[1] = y[0] + (y[1] - y[0]) * u1 / o1;
    }
    if (u2 != o2) {
      x[2] = x0 + u2 * range;
      if (o2 != 1.0f) y[2] = y[3] - (y[3] - y[2]) * (1.0f - u2) / (1.0f - o2);
    }
    toPowerBasis(0.0f, u1, u2, 1.0f, timePoly);
    toPowerBasis(y[0], y[1], y[2], y[3], valuePoly);
  }

  float evaluate() const {
    float s;
    if (time == x0) {
      s = 0.0f;
    } else if (time == x3) {
      s = 1.0f;
    } else {
      s = (time - x0) / (x3 - x0);
    }
    float t = s;
    if (!linearTime) {
      // Subtracting s from the constant term turns X(t) = s into a search for zeros.
      float poly[4] = {timePoly[0] - s, timePoly[1], timePoly[2], timePoly[3]};
      float roots[kMaxPolynomialDegree + 1];
      int found = findPolynomialRoots(poly, 3, 0.0f, 1.0f, true, true, roots);
      // Any result other than exactly one root falls back to t = 0, which yields the first key's
      // value.
      t = found == 1 ? roots[0] : 0.0f;
    }
    return horner(valuePoly, 3, t);
  }
};

}  // namespace

float machineEpsilon() {
  // A function-local static is initialised once even when several threads arrive together.
  static const float epsilon = computeEpsilon();
  return epsilon;
}

int findPolynomialRoots(const float* coefficients, int degree, float a, float b, bool includeA, bool includeB,
                        float* roots) {
  if (degree < 0 || degree > kMaxPolynomialDegree) return 0;
  const float eps = machineEpsilon();
  int n = degree;
  float p[kMaxPolynomialDegree + 1];
  float sum = 0.0f;
  for (int i = 0; i <= n; ++i) {
    p[i] = coefficients[i];
    sum += std::fabs(p[i]);
  }
  const float tol = (std::fabs(a) + std::fabs(b)) * static_cast<float>(n + 1) * eps;
  if (sum <= tol) return -1;
  // Scaling the absolute coefficients to a sum of 1 leaves the roots unchanged and gives the fixed
  // tolerances the same meaning for large and small curves.
  for (int i = 0; i <= n; ++i) p[i] /= sum;
  while (n > 0 && std::fabs(p[n]) < tol) --n;
  if (n == 0) return 0;

  if (n == 1) {
    float r = -p[0] / p[1];
    // An included end accepts a root up to tol outside the interval, which is then clamped onto
    // it; an excluded end rejects roots within tol of it.
    bool afterA = includeA ? a < r + tol : a < r - tol;
    bool beforeB = includeB ? b > r - tol : b > r + tol;
    if (!afterA || !beforeB) return 0;
    if (includeA && r < a) r = a;
    if (includeB && r > b) r = b;
    roots[0] = r;
    return 1;
  }

  // The derivative's roots split [a, b] into pieces on which p is monotonic.
  float derivative[kMaxPolynomialDegree];
  for (int i = 0; i < n; ++i) derivative[i] = static_cast<float>(i + 1) * p[i + 1];
  float turns[kMaxPolynomialDegree + 1];
  // The ends are excluded because a and b are added as bounds anyway. Each call lowers the degree
  // by one until the linear case ends the recursion.
  int turnCount = findPolynomialRoots(derivative, n - 1, a, b, false, false, turns);
  if (turnCount < 0) return 0;
  float bounds[kMaxPolynomialDegree + 3];
  bounds[0] = a;
  for (int i = 0; i < turnCount; ++i) bounds[i + 1] = turns[i];
  bounds[turnCount + 1] = b;
  const int pieces = turnCount + 1;

  int count = 0;
  float ps = horner(p, n, a);
  if (std::fabs(ps) <= tol && includeA) roots[count++] = a;
  bool skip = false;
  // The count limit keeps writes within the degree + 1 slots of roots.
  for (int k = 0; k < pieces && count <= n; ++k) {
    const float start = bounds[k];
    const float end = bounds[k + 1];
    const float pe = horner(p, n, end);
    if (skip) {
      // Its start is the root just recorded.
      skip = false;
    } else if (std::fabs(pe) < tol) {
      // A turning point that touches zero is a root in its own right; b counts only when includeB
      // is set. The next piece is skipped because a monotonic piece starting at a root holds no
      // other.
      if (k + 1 < pieces || includeB) {
        roots[count++] = end;
        skip = true;
      }
    } else if (oppositeSigns(ps, pe)) {
      float r;
      if (std::fabs(ps) < eps) {
        r = start;
      } else if (std::fabs(pe) < eps) {
        r = end;
      } else {
        r = solveBracketedRoot(p, n, start, end, ps, pe);
      }
      // Rounding can leave a small residual at a root already recorded at a, so the first piece
      // may find it again; the two are averaged into one.
      if (count > 0 && std::fabs(r - roots[count - 1]) < tol) {
        roots[count - 1] = 0.5f * (roots[count - 1] + r);
      } else {
        roots[count++] = r;
      }
    }
    ps = pe;
  }
  return count;
}

XSCameraAnimation::XSCameraAnimation(const char* name) : name_(name ? name : "") {}

void XSCameraAnimation::updateTimeRange() {
  float start = kLargestFloat;
  float end = kSmallestNormalFloat;
  for (const std::vector<CurveKey>& keys : curves_) {
    if (keys.empty()) continue;
    start = std::min(start, keys.front().time);
    end = std::max(end, keys.back().time);
  }
  startTime_ = start;
  endTime_ = end;
  length_ = end - start;
}

bool XSCameraAnimation::hasKeys(int channel) const {
  // The range tests come first so that curves_ is never indexed with a bad channel.
  return channel >= 0 && channel < kChannelCount && !curves_[channel].empty();
}

void XSCameraAnimation::evaluate3(float* vector, int a, int b, int c, float time) const {
  vector[0] = sampleCurve(a, time);
  vector[1] = sampleCurve(b, time);
  vector[2] = sampleCurve(c, time);
}

float XSCameraAnimation::sampleCurve(int channel, float time) const {
  if (!hasKeys(channel)) return 0.0f;
  const std::vector<CurveKey>& keys = curves_[channel];
  if (time <= keys.front().time) return keys.front().value;
  // Finds the first key strictly later than time, so n.time - p.time is positive even with
  // duplicate key times. With keys at 0, 10 and 20, time 10 selects the segment from 10 to 20.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
  if (next == keys.end()) return keys.back().value;
  // The first key is at or before time, so next has a predecessor.
  if (next == keys.begin()) return keys.front().value;
  const CurveKey& n = *next;
  const CurveKey& p = *(next - 1);
  // One key without tangents is enough to make the segment linear: from value 2 at time 0 to 4 at
  // time 10, time 5 gives 3.
  if (!p.hasTangents || !n.hasTangents) {
    return p.value + (time - p.time) / (n.time - p.time) * (n.value - p.value);
  }
  // A zero outgoing tangent marks a step: the value holds until the next key's own time.
  if (p.outTangentX == 0.0f && p.outTangentY == 0.0f) return p.value;
  BezierSegment segment(p, n, time);
  segment.prepare();
  return segment.evaluate();
}

}  // namespace ovn::xsca

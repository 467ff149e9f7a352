#include "engine/app/environment_query.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "engine/core/vector_math.h"

namespace ovn {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kLargest = 3.4028235e38f;

float distanceSquared(const float a[4], const float b[4]) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// b - a with the vertical part removed, normalised; zero when too short.
void flatDirection(const float a[4], const float b[4], float out[4]) {
  float x = b[0] - a[0], z = b[2] - a[2];
  const float length = std::sqrt(x * x + z * z);
  if (length > 0.0f) {
    x /= length;
    z /= length;
  } else {
    x = z = 0.0f;
  }
  out[0] = x;
  out[1] = 0.0f;
  out[2] = z;
  out[3] = 0.0f;
}

}  // namespace

bool isNearlyZero(float x) { return std::fabs(x) < 1e-6f; }

// ---- metrics --------------------------------------------------------------------

void MetricDistanceToRadial::prepare(const float origin[4], const float context[4]) {
  const float d = std::sqrt(distanceSquared(origin, context));
  inner = d - bandRadius > 0.0f ? d - bandRadius : 0.0f;
  outer = d + bandRadius;
}

float MetricDistanceToRadial::score(const EqsCandidate& candidate, std::uint32_t, const float origin[4]) {
  const float s2 = distanceSquared(origin, candidate.position);
  if (nearRadius * nearRadius > s2) return 1.0f;
  const float span = outer * outer - inner * inner;
  if (span == 0.0f) return 0.0f;
  const float t = (s2 - inner * inner) / span;
  if (t >= 1.0f) return 1.0f;
  return t > 0.0f ? t : 0.0f;
}

void MetricAngleToVector::prepare(const float origin[4], const float context[4]) {
  for (int i = 0; i < 4; ++i) center[i] = context[i];
  const float zero[4] = {};
  float flat[4] = {direction[0], 0.0f, direction[2], 0.0f};
  flatDirection(zero, flat, along);
  flatDirection(center, origin, toward);
}

float MetricAngleToVector::score(const EqsCandidate& candidate, std::uint32_t, const float origin[4]) {
  if (rangeCheck && distanceSquared(origin, center) > range * range) return 0.0f;
  float u[4];
  flatDirection(center, candidate.position, u);
  const float a = toward[0] * u[0] + toward[2] * u[2];
  const float d = along[0] * u[0] + along[2] * u[2];
  return (a * 0.5f + 0.5f) * (d * 0.5f + 0.5f);
}

float MetricRandom::score(const EqsCandidate&, std::uint32_t, const float*) { return randomFloat(); }

float MetricPointData::score(const EqsCandidate& candidate, std::uint32_t, const float*) {
  if (maximum <= 0.0f) return 0.0f;
  return static_cast<float>(candidate.pointData) / maximum;
}

// ---- generator --------------------------------------------------------------------

void EqsRingGenerator::regeneratePoints() {
  regenerate = false;
  pointCount = 0;
  const std::uint32_t limit = maxCount < EqsCandidateList::kCapacity ? maxCount : EqsCandidateList::kCapacity;
  if (!(spacing > 0.0f) || !(outerRadius >= innerRadius)) return;
  const float band = outerRadius - innerRadius;
  for (float c = innerRadius; c <= outerRadius && pointCount < limit;) {
    const float f = band > 0.0f ? (c - innerRadius) / band : 0.0f;
    float l = spacing + (spacing * outerSpacingFactor - spacing) * f;
    // A spacing that is not positive (a negative factor) would never leave
    // the ring: use the base spacing.
    if (!(l > 0.0f)) l = spacing;
    std::int64_t n = static_cast<std::int64_t>(std::floor(kTwoPi * c / l));
    if (n < 1) n = 1;
    const float offset = randomFloat() * kTwoPi;
    for (std::int64_t j = 0; j < n && pointCount < limit; ++j) {
      const float t = kTwoPi / static_cast<float>(n) * static_cast<float>(j) + offset;
      EqsCandidate& point = points[pointCount++];
      point = EqsCandidate();
      point.position[0] = c * std::sin(t);
      point.position[2] = c * std::cos(t);
      point.value = f;
      point.angle = t;
      point.valid = 1;
    }
    c += l;
  }
}

void EqsRingGenerator::generate(const float origin[4], EqsCandidateList& list) {
  if (regenerate) regeneratePoints();
  list.count = pointCount;
  for (std::uint32_t i = 0; i < pointCount; ++i) {
    list.items[i] = points[i];
    for (int k = 0; k < 3; ++k) list.items[i].position[k] += origin[k];
  }
}

// ---- probe and filter ----------------------------------------------------------

void EqsDirectionProbe::probe(const float point[4]) {
  freeDistances.resize(directionCount);
  const float free = range * range + 1.0f;
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  const math::Vector4 from{point[0], point[1] + kRaise, point[2], 0.0f};
  for (std::uint32_t i = 0; i < directionCount; ++i) {
    const float angle = kTwoPi / static_cast<float>(directionCount) * static_cast<float>(i);
    const math::Vector4 to{from.x + std::sin(angle) * range, from.y, from.z + std::cos(angle) * range, 0.0f};
    jux::CollisionHitList hits;
    float distance = free;
    if (world && world->rayTestNearest(from, to, kCollisionMask, nullptr, &hits) && hits.count() > 0) {
      const math::Vector4& at = hits.at(0).position;
      const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
      distance = dx * dx + dy * dy + dz * dz;
    }
    freeDistances[i] = distance;
  }
  completed = directionCount;
}

void EqsFreeSpaceFilter::prepare(const float origin[4], const float*) {
  if (probe) probe->probe(origin);
}

bool EqsFreeSpaceFilter::test(const EqsCandidate& candidate, const float origin[4]) const {
  if (probe && probe->directionCount > 0 && probe->completed == probe->directionCount) {
    const std::int64_t n = probe->directionCount;
    std::int64_t index = std::llround(candidate.angle / kTwoPi * static_cast<float>(n)) % n;
    if (index < 0) index += n;
    if (probe->freeDistances[static_cast<std::uint32_t>(index)] <= distanceSquared(origin, candidate.position)) {
      return false;
    }
  }
  for (const Circle& circle : avoid) {
    if (distanceSquared(circle.center, candidate.position) < circle.radius * circle.radius) return false;
  }
  return true;
}

// ---- query ------------------------------------------------------------------------

void EqsQuery::evaluate(const float origin[4], const float context[4], std::uint32_t* outIndex,
                        EqsCandidateList& list) {
  if (generator) generator->generate(origin, list);
  const std::uint32_t metrics = metricCount < kMetricCapacity ? metricCount : kMetricCapacity;
  for (std::uint32_t m = 0; m < metrics; ++m) {
    if (this->metrics[m] && this->metrics[m]->weight != 0.0f) this->metrics[m]->prepare(origin, context);
  }
  if (filter) filter->prepare(origin, context);
  for (std::uint32_t i = 0; i < list.count; ++i) {
    EqsCandidate& candidate = list.items[i];
    candidate.valid = (!filter || filter->test(candidate, origin)) ? 1 : 0;
    candidate.value = candidate.valid ? 0.0f : -kLargest;
  }
  std::uint32_t best = 0;
  float bestScore = 0.0f, minimum = kLargest, maximum = -kLargest;
  for (std::uint32_t m = 0; m < metrics; ++m) {
    EqsMetric* metric = this->metrics[m];
    if (!metric || metric->weight == 0.0f) continue;
    for (std::uint32_t i = 0; i < list.count; ++i) {
      EqsCandidate& candidate = list.items[i];
      if (!candidate.valid) continue;
      float score = metric->score(candidate, i, origin);
      if (metric->invert) score = 1.0f - score;
      candidate.value += score * metric->weight;
      if (candidate.value > bestScore) {
        bestScore = candidate.value;
        best = i;
      }
      if (candidate.value < minimum) minimum = candidate.value;
      if (candidate.value > maximum) maximum = candidate.value;
    }
  }
  if (outIndex) *outIndex = best;
  if (minimum == maximum || !(maximum > minimum)) return;
  for (std::uint32_t i = 0; i < list.count; ++i) {
    EqsCandidate& candidate = list.items[i];
    if (candidate.valid) candidate.value = (candidate.value - minimum) / (maximum - minimum);
  }
}

}  // namespace ovn

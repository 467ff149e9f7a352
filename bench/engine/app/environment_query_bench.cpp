// Environment query: one evaluation of 300 items with the five metrics of an
// enemy's formation choice and the free-space filter, against a plain
// std::vector loop of the same sums (the same formulas written inline, the
// same draws of the shared random generator).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/app/environment_query.h"
#include "engine/core/random.h"

namespace {

// Lays the same rings of points into an engine item list and a plain vector, then hands sideBySide
// two callables: the engine's query with its metrics and filter, and plainQuery, which works the
// sums out by hand. fillItems has to run first, since both sides start from its positions, angles
// and use counts. The numbers written into plainQuery repeat the settings given to the metric
// objects, so a weight, radius or margin changed in one place must change in the other. plainQuery
// resets its scores on entry, so it can run repeatedly over one vector.
constexpr float kOrigin[4] = {4.0f, 0.0f, -2.0f, 0.0f};
constexpr float kCentre[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kLargest = 3.4028235e38f;
constexpr float kTwoPi = 6.2831855f;

struct Plain {
  float x, z, angle, score;
  std::uint32_t useCount;
  bool valid;
};

void fillItems(ovn::EqsItemList& list, std::vector<Plain>& plain) {
  list.count_ = ovn::EqsItemList::kCapacity;
  plain.resize(ovn::EqsItemList::kCapacity);
  for (std::uint32_t i = 0; i < ovn::EqsItemList::kCapacity; ++i) {
    // 37 steps make a full turn, so later items carry angles beyond kTwoPi: item 74 is at two
    // whole turns. The angle is measured from +z towards +x, hence sine for x and cosine for z.
    const float angle = kTwoPi * static_cast<float>(i) / 37.0f;
    const float radius = 3.0f + static_cast<float>(i % 8);
    ovn::EqsItem& item = list.items_[i];
    item.position_[0] = kCentre[0] + radius * std::sin(angle);
    item.position_[2] = kCentre[2] + radius * std::cos(angle);
    item.angle_ = angle;
    item.useCount_ = i % 3;
    plain[i] = {item.position_[0], item.position_[2], angle, 0.0f, item.useCount_, true};
  }
}

// A zero-length input gives (0, 0) instead of a division by zero.
void flat(float x, float z, float& ox, float& oz) {
  const float length = std::sqrt(x * x + z * z);
  ox = length > 0.0f ? x / length : 0.0f;
  oz = length > 0.0f ? z / length : 0.0f;
}

// The query's sums over a vector, with the filter's direction test on the
// same twelve free distances.
std::uint32_t plainQuery(std::vector<Plain>& items, const std::vector<float>& freeDistances) {
  const float dx = kOrigin[0] - kCentre[0], dz = kOrigin[2] - kCentre[2];
  const float d = std::sqrt(dx * dx + dz * dz), margin = 10.0f;
  // Here d is about 4.47, less than the margin of 10, so inner is 0 and outer about 14.47.
  const float inner = margin >= d ? 0.0f : d - margin, outer = margin + d;
  float towardX, towardZ;
  flat(dx, dz, towardX, towardZ);
  const float n = static_cast<float>(freeDistances.size());
  for (Plain& p : items) {
    // Rounds to the nearest of the free directions and wraps: with 12 of them, item 36 gives
    // 11.68, which rounds to 12 and becomes direction 0.
    std::int64_t index = std::llround(p.angle / kTwoPi * n) % static_cast<std::int64_t>(freeDistances.size());
    if (index < 0) index += static_cast<std::int64_t>(freeDistances.size());
    const float ox = p.x - kOrigin[0], oz = p.z - kOrigin[2];
    // The free distances are compared with a squared length, so 101 lets through an item 10 units
    // away (100) but not one at 10.1 (102.01).
    p.valid = freeDistances[static_cast<std::size_t>(index)] > ox * ox + oz * oz;
    p.score = p.valid ? 0.0f : -kLargest;
  }
  std::uint32_t best = 0;
  float bestScore = 0.0f, minimum = kLargest, maximum = -kLargest;
  for (int metric = 0; metric < 5; ++metric) {
    for (std::uint32_t i = 0; i < items.size(); ++i) {
      Plain& p = items[i];
      if (!p.valid) continue;
      float value = 0.0f;
      const float ox = p.x - kOrigin[0], oz = p.z - kOrigin[2], s2 = ox * ox + oz * oz;
      switch (metric) {
        case 0: value = 1.0f - p.score; break;
        case 1: {
          // Squared distances throughout: 4 is the radius of 2 squared. At s2 = 100, t is about
          // 0.48 and the value 0.52.
          const float t = s2 < 4.0f ? 1.0f : (s2 - inner * inner) / (outer * outer - inner * inner);
          value = 1.0f - (t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f));
          break;
        }
        case 2: {
          float ux, uz;
          flat(p.x - kCentre[0], p.z - kCentre[2], ux, uz);
          value = (uz * 0.5f + 0.5f) * ((towardX * ux + towardZ * uz) * 0.5f + 0.5f);
          break;
        }
        case 3: value = ovn::randomFloat(); break;
        default: value = 1.0f - static_cast<float>(p.useCount) / 2.0f; break;
      }
      const float s = value * 0.5f + p.score;
      p.score = s;
      // Strictly greater, so on a tie the lower index stays best. Best, minimum and maximum are
      // carried through all five passes, not taken from the final scores alone.
      if (s > bestScore) {
        bestScore = s;
        best = i;
      }
      if (s < minimum) minimum = s;
      if (s > maximum) maximum = s;
    }
  }
  // Equal bounds would divide by zero, so the scores are then left as they are.
  if (maximum != minimum) {
    for (Plain& p : items) {
      if (p.valid) p.score = (p.score - minimum) / (maximum - minimum);
    }
  }
  return best;
}

void EvaluateThreeHundredItemsFiveMetricsAndTheFilter(benchmark::State& state) {
  static ovn::EqsItemList list;
  std::vector<Plain> plain;
  fillItems(list, plain);

  ovn::MetricDefault running;
  running.weight_ = 0.5f;
  running.invert_ = true;
  ovn::MetricDistanceToRadial radial;
  radial.weight_ = 0.5f;
  radial.radius_ = 2.0f;
  radial.invert_ = true;
  radial.innerLimit_ = 3.0f;
  radial.margin_ = 10.0f;
  ovn::MetricAngleToVector angle;
  angle.weight_ = 0.5f;
  angle.direction_[2] = 1.0f;
  angle.limitByDistance_ = true;
  angle.limitDistance_ = 10.0f;
  ovn::MetricRandom random;
  random.weight_ = 0.5f;
  ovn::MetricPointData used;
  used.weight_ = 0.5f;
  used.invert_ = true;
  used.maxValue_ = 2.0f;

  // Twelve directions; with no collision world every one is free and the
  // filter's prepare only refills them.
  ovn::EqsDirectionProbe probe;
  probe.directionCount_ = 12;
  probe.rayLength_ = 10.0f;
  ovn::EqsFreeSpaceFilter filter;
  filter.probe = &probe;

  ovn::EqsQuery query;
  // The order must match the cases 0 to 4 in plainQuery, because the first metric reads the score
  // accumulated so far.
  ovn::EqsMetric* metrics[] = {&running, &radial, &angle, &random, &used};
  for (ovn::EqsMetric* metric : metrics) query.metrics_[query.metricCount_++] = metric;
  query.filter_ = &filter;

  std::vector<float> freeDistances(12, 101.0f);
  std::uint32_t best = 0;
  ovn::bench::sideBySide(
      state, 200,
      [&] {
        query.evaluate(kOrigin, kCentre, &best, list);
        benchmark::DoNotOptimize(best);
      },
      [&] { benchmark::DoNotOptimize(plainQuery(plain, freeDistances)); });
}
BENCHMARK(EvaluateThreeHundredItemsFiveMetricsAndTheFilter);

}  // namespace

#include "engine/app/environment_query.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovn {
namespace {

constexpr float kQueryOrigin[4] = {10.0f, 0.0f, -4.0f, 0.0f};

TEST(EnvironmentQuery, NearlyZeroIsBelowOneMillionth) {
  struct Case {
    float value;
    bool expected;
  };
  const Case cases[] = {{1e-7f, true}, {-1e-7f, true}, {0.0f, true}, {1e-6f, false}, {-1e-6f, false}};
  for (const Case& c : cases) EXPECT_EQ(isNearlyZero(c.value), c.expected) << c.value;
}

TEST(EnvironmentQuery, RingsSampleTheStatedPointCounts) {
  struct Case {
    float inner, outer, spacing, factor;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {5.0f, 5.0f, 2.0f, 1.0f, 15},        // one ring of floor(2 pi 5 / 2)
      {0.0f, 2.0f, 1.0f, 1.0f, 1 + 6 + 12},  // rings at 0, 1, 2
      {5.0f, 10.0f, 2.0f, -3.0f, 15 + 21 + 28},  // a negative factor still steps outwards
      {5.0f, 4.0f, 2.0f, 1.0f, 0},         // outer below inner
      {5.0f, 5.0f, 0.0f, 1.0f, 0},         // no spacing
  };
  for (const Case& c : cases) {
    EqsRingGenerator generator;
    generator.innerRadius = c.inner;
    generator.outerRadius = c.outer;
    generator.spacing = c.spacing;
    generator.outerSpacingFactor = c.factor;
    EqsCandidateList list;
    generator.generate(kQueryOrigin, list);
    EXPECT_EQ(list.count, c.expected) << c.inner << ".." << c.outer;
    for (std::uint32_t i = 0; i < list.count; ++i) {
      const float dx = list.items[i].position[0] - kQueryOrigin[0], dz = list.items[i].position[2] - kQueryOrigin[2];
      EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), list.items[i].value * (c.outer - c.inner) + c.inner, 1e-3f);
    }
  }
}

TEST(EnvironmentQuery, ScoresNormaliseAndTheFirstHighestWins) {
  EqsRingGenerator generator;
  generator.innerRadius = 1.0f;
  generator.outerRadius = 3.0f;
  generator.spacing = 1.0f;
  MetricDistanceToRadial outward;  // around the origin: s^2 / 9
  outward.bandRadius = 3.0f;
  EqsQuery query;
  query.generator = &generator;
  query.metrics[0] = &outward;
  query.metricCount = 1;
  EqsCandidateList list;
  std::uint32_t best = 99;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  ASSERT_GT(list.count, 0u);
  EXPECT_EQ(list.items[best].value, 1.0f);
  for (std::uint32_t i = 0; i < best; ++i) EXPECT_LT(list.items[i].value, 1.0f);
  EXPECT_NEAR(list.items[0].value, 0.0f, 1e-5f);  // the inner ring is the minimum

  outward.invert = true;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  const float dx = list.items[best].position[0] - kQueryOrigin[0], dz = list.items[best].position[2] - kQueryOrigin[2];
  EXPECT_NEAR(dx * dx + dz * dz, 1.0f, 1e-4f);  // on the inner ring
  EXPECT_NEAR(list.items[0].value, 1.0f, 1e-5f);

  // A blocked candidate (inside an avoided circle) is invalid and never
  // chosen.
  EqsFreeSpaceFilter filter;
  EqsFreeSpaceFilter::Circle everything;
  for (int k = 0; k < 4; ++k) everything.center[k] = kQueryOrigin[k];
  everything.radius = 100.0f;
  filter.avoid.push(everything);
  query.filter = &filter;
  best = 99;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  EXPECT_EQ(best, 0u);  // no valid candidate
  for (std::uint32_t i = 0; i < list.count; ++i) EXPECT_FALSE(list.items[i].valid);
}

TEST(EnvironmentQuery, MetricsScoreAsStated) {
  EqsCandidate candidate;
  candidate.position[0] = kQueryOrigin[0] + 3.0f;
  candidate.position[2] = kQueryOrigin[2];
  candidate.pointData = 5;
  MetricPointData pointData;
  pointData.maximum = 10.0f;
  EXPECT_EQ(pointData.score(candidate, 0, kQueryOrigin), 0.5f);
  pointData.maximum = 0.0f;
  EXPECT_EQ(pointData.score(candidate, 0, kQueryOrigin), 0.0f);

  MetricDistanceToRadial radial;
  radial.bandRadius = 2.0f;
  const float context[4] = {kQueryOrigin[0] + 4.0f, 0.0f, kQueryOrigin[2], 0.0f};
  radial.prepare(kQueryOrigin, context);  // inner 2, outer 6
  EXPECT_EQ(radial.score(candidate, 0, kQueryOrigin), (9.0f - 4.0f) / (36.0f - 4.0f));
  radial.nearRadius = 4.0f;
  EXPECT_EQ(radial.score(candidate, 0, kQueryOrigin), 1.0f);

  // Behind the centre as seen from the origin and along the metric's
  // direction scores 1.
  MetricAngleToVector angle;
  angle.direction[0] = 1.0f;
  angle.direction[2] = 0.0f;
  const float centre[4] = {kQueryOrigin[0] - 1.0f, 0.0f, kQueryOrigin[2], 0.0f};
  angle.prepare(kQueryOrigin, centre);
  EXPECT_NEAR(angle.score(candidate, 0, kQueryOrigin), 1.0f, 1e-6f);
  angle.rangeCheck = true;
  angle.range = 0.5f;
  EXPECT_EQ(angle.score(candidate, 0, kQueryOrigin), 0.0f);
}

TEST(EnvironmentQuery, FilterRejectsDirectionsTheProbeFoundShort) {
  EqsDirectionProbe probe;
  probe.directionCount = 4;
  probe.range = 10.0f;
  probe.probe(kQueryOrigin);  // no collision world: every direction free
  ASSERT_EQ(probe.completed, 4u);
  EXPECT_EQ(probe.freeDistances[2], 101.0f);
  probe.freeDistances[1] = 4.0f;  // a wall 2 away in direction 1
  EqsFreeSpaceFilter filter;
  filter.probe = &probe;
  EqsCandidate candidate;
  candidate.angle = 6.2831855f / 4.0f;  // direction 1
  candidate.position[0] = kQueryOrigin[0] + 3.0f;
  candidate.position[2] = kQueryOrigin[2];
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin));
  candidate.angle = -6.2831855f / 4.0f;  // direction 3
  EXPECT_TRUE(filter.test(candidate, kQueryOrigin));
  EqsFreeSpaceFilter::Circle circle;
  for (int k = 0; k < 4; ++k) circle.center[k] = candidate.position[k];
  circle.radius = 0.5f;
  filter.avoid.push(circle);
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin));
}

}  // namespace
}  // namespace ovn

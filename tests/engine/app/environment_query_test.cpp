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
    EqsItemList list;
    generator.generate(kQueryOrigin, list);
    EXPECT_EQ(list.count_, c.expected) << c.inner << ".." << c.outer;
    for (std::uint32_t i = 0; i < list.count_; ++i) {
      const float dx = list.items_[i].position_[0] - kQueryOrigin[0], dz = list.items_[i].position_[2] - kQueryOrigin[2];
      EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), list.items_[i].score_ * (c.outer - c.inner) + c.inner, 1e-3f);
    }
  }
}

TEST(EnvironmentQuery, ScoresNormaliseAndTheFirstHighestWins) {
  EqsRingGenerator generator;
  generator.innerRadius = 1.0f;
  generator.outerRadius = 3.0f;
  generator.spacing = 1.0f;
  MetricDistanceToRadial outward;  // around the origin: s^2 / 9
  outward.margin_ = 3.0f;
  EqsQuery query;
  query.generator_ = &generator;
  query.metrics_[0] = &outward;
  query.metricCount_ = 1;
  EqsItemList list;
  std::uint32_t best = 99;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  ASSERT_GT(list.count_, 0u);
  EXPECT_EQ(list.items_[best].score_, 1.0f);
  for (std::uint32_t i = 0; i < best; ++i) EXPECT_LT(list.items_[i].score_, 1.0f);
  EXPECT_NEAR(list.items_[0].score_, 0.0f, 1e-5f);  // the inner ring is the minimum

  outward.invert_ = true;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  const float dx = list.items_[best].position_[0] - kQueryOrigin[0], dz = list.items_[best].position_[2] - kQueryOrigin[2];
  EXPECT_NEAR(dx * dx + dz * dz, 1.0f, 1e-4f);  // on the inner ring
  EXPECT_NEAR(list.items_[0].score_, 1.0f, 1e-5f);

  // A blocked candidate (inside an avoided circle) is invalid and never
  // chosen.
  EqsFreeSpaceFilter filter;
  EqsFreeSpaceFilter::Circle everything;
  for (int k = 0; k < 4; ++k) everything.center[k] = kQueryOrigin[k];
  everything.radius = 100.0f;
  filter.avoid.push(everything);
  query.filter_ = &filter;
  best = 99;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  EXPECT_EQ(best, 0u);  // no valid candidate
  for (std::uint32_t i = 0; i < list.count_; ++i) EXPECT_FALSE(list.items_[i].valid_);
}

TEST(EnvironmentQuery, MetricsScoreAsStated) {
  EqsItem candidate;
  candidate.position_[0] = kQueryOrigin[0] + 3.0f;
  candidate.position_[2] = kQueryOrigin[2];
  candidate.useCount_ = 5;
  MetricPointData pointData;
  pointData.maxValue_ = 10.0f;
  EXPECT_EQ(pointData.score(candidate, 0, kQueryOrigin), 0.5f);
  pointData.maxValue_ = 0.0f;
  EXPECT_EQ(pointData.score(candidate, 0, kQueryOrigin), 0.0f);

  MetricDistanceToRadial radial;
  radial.margin_ = 2.0f;
  const float context[4] = {kQueryOrigin[0] + 4.0f, 0.0f, kQueryOrigin[2], 0.0f};
  radial.prepare(kQueryOrigin, context);  // inner 2, outer 6
  EXPECT_EQ(radial.score(candidate, 0, kQueryOrigin), (9.0f - 4.0f) / (36.0f - 4.0f));
  radial.radius_ = 4.0f;
  EXPECT_EQ(radial.score(candidate, 0, kQueryOrigin), 1.0f);

  // Behind the centre as seen from the origin and along the metric's
  // direction scores 1.
  MetricAngleToVector angle;
  angle.direction_[0] = 1.0f;
  angle.direction_[2] = 0.0f;
  const float centre[4] = {kQueryOrigin[0] - 1.0f, 0.0f, kQueryOrigin[2], 0.0f};
  angle.prepare(kQueryOrigin, centre);
  EXPECT_NEAR(angle.score(candidate, 0, kQueryOrigin), 1.0f, 1e-6f);
  angle.limitByDistance_ = true;
  angle.limitDistance_ = 0.5f;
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
  EqsItem candidate;
  candidate.angle_ = 6.2831855f / 4.0f;  // direction 1
  candidate.position_[0] = kQueryOrigin[0] + 3.0f;
  candidate.position_[2] = kQueryOrigin[2];
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
  candidate.angle_ = -6.2831855f / 4.0f;  // direction 3
  EXPECT_TRUE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
  EqsFreeSpaceFilter::Circle circle;
  for (int k = 0; k < 4; ++k) circle.center[k] = candidate.position_[k];
  circle.radius = 0.5f;
  filter.avoid.push(circle);
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
}

}  // namespace
}  // namespace ovn

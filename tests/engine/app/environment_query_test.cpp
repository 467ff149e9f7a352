/*
 * Checks the environment query from its parts up to whole evaluations: a generator lays candidate
 * points on rings around a centre, a filter marks candidates invalid, and metrics add weighted
 * scores that are normalised before the best index is written. Tests set the objects' public
 * fields directly, or go through the setters where refusing a value is the point. A query holds
 * plain pointers to its generator, filter and metrics, so a test can change one of them between
 * two evaluations. Without a generator the query works on the items already in the list, which is
 * how the scoring tests get exact numbers.
 */
#include "engine/app/environment_query.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovn {
namespace {

// Non-zero and unequal in x and z, so a result laid around the world's zero point, or with the two
// axes exchanged, does not pass as correct.
constexpr float kQueryOrigin[4] = {10.0f, 0.0f, -4.0f, 0.0f};

// The bound is strict on the magnitude: 1e-7 of either sign counts as zero, exactly 1e-6 does not.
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
  // A ring of radius r holds floor(2 pi r / spacing) points, and radius 0 still gives one. In the
  // third case the rings lie at 5, 7 and 9, so the step is the plain spacing 2; the next one, 11,
  // would pass the outer radius 10.
  const Case cases[] = {
      {5.0f, 5.0f, 2.0f, 1.0f, 15},        // one ring of floor(2 pi 5 / 2)
      {0.0f, 2.0f, 1.0f, 1.0f, 1 + 6 + 12},  // rings at 0, 1, 2
      {5.0f, 10.0f, 2.0f, -3.0f, 15 + 21 + 28},  // a negative factor still steps outwards
      {5.0f, 4.0f, 2.0f, 1.0f, 0},         // outer below inner
      {5.0f, 5.0f, 0.0f, 1.0f, 0},         // no spacing
  };
  for (const Case& c : cases) {
    EqsRingGenerator generator;
    generator.innerRadius_ = c.inner;
    generator.outerRadius_ = c.outer;
    generator.spacing_ = c.spacing;
    generator.outerSpacingFactor_ = c.factor;
    EqsItemList list;
    generator.generate(kQueryOrigin, list);
    EXPECT_EQ(list.count_, c.expected) << c.inner << ".." << c.outer;
    for (std::uint32_t i = 0; i < list.count_; ++i) {
      const float dx = list.items_[i].position_[0] - kQueryOrigin[0], dz = list.items_[i].position_[2] - kQueryOrigin[2];
      // After generate, score_ holds the ring's place between the radii, 0 at the inner and 1 at
      // the outer. When both radii are equal the product is 0 for any finite score_, so a NaN from
      // dividing by the empty span would fail here.
      EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), list.items_[i].score_ * (c.outer - c.inner) + c.inner, 1e-3f);
    }
  }
}

TEST(EnvironmentQuery, ARingBeyondTheRoomIsCutWithItsOwnSpacing) {
  // Ten points of a twelve-point ring keep the twelve-point spacing; a ring
  // of some 6e33 points fills the list and stops.
  EqsRingGenerator partial;
  // Radius 2 with spacing 1 gives floor(12.57) = 12 points, of which maxPoints_ lets 10 through.
  partial.innerRadius_ = partial.outerRadius_ = 2.0f;
  partial.spacing_ = 1.0f;
  partial.maxPoints_ = 10;
  EqsItemList list;
  partial.generate(kQueryOrigin, list);
  ASSERT_EQ(list.count_, 10u);
  // Nine gaps of a twelfth turn are about 4.71 radians; spreading the ten points over the full
  // turn would give about 5.65.
  EXPECT_NEAR(list.items_[9].angle_ - list.items_[0].angle_, 9.0f * 6.2831855f / 12.0f, 1e-4f);

  EqsRingGenerator huge;
  // The point count of this ring does not fit a 32-bit integer, and converting such a float is
  // undefined in C++, so it has to be bounded while still a float.
  huge.innerRadius_ = huge.outerRadius_ = 1e30f;
  huge.spacing_ = 1e-3f;
  huge.maxPoints_ = EqsItemList::kCapacity;
  huge.generate(kQueryOrigin, list);
  EXPECT_EQ(list.count_, EqsItemList::kCapacity);
}

TEST(EnvironmentQuery, ScoresNormaliseAndTheFirstHighestWins) {
  EqsRingGenerator generator;
  generator.innerRadius_ = 1.0f;
  generator.outerRadius_ = 3.0f;
  generator.spacing_ = 1.0f;
  MetricDistanceToRadial outward;  // around the origin: s^2 / 9
  // Origin and centre coincide, so the band runs from 0 to 0 + 3. The rings at 1, 2 and 3 score
  // 1/9, 4/9 and 1, which normalise to 0, 0.375 and 1.
  outward.margin_ = 3.0f;
  EqsQuery query;
  query.generator_ = &generator;
  query.metrics_[0] = &outward;
  query.metricCount_ = 1;
  EqsItemList list;
  // Starts at an index evaluate would not plausibly give, so a call that leaves it unwritten
  // shows.
  std::uint32_t best = 99;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  ASSERT_GT(list.count_, 0u);
  EXPECT_EQ(list.items_[best].score_, 1.0f);
  EXPECT_NEAR(list.items_[0].score_, 0.0f, 1e-5f);  // the inner ring is the minimum

  // Of equal highest scores the first wins. The outer ring's points only
  // nearly tie (their distances differ by a rounding, with the ring's random
  // turn), so the tie is made exact here.
  struct TiedAtTwoAndFive final : EqsMetric {
    // Indices 2 and 5 tie at 1. The winner may be replaced only by a strictly higher score;
    // accepting an equal one would end at 5.
    float score(const EqsItem&, std::uint32_t index, const float*) override { return index == 2 || index == 5 ? 1.0f : 0.0f; }
    const char* name() const override { return "tied"; }
  } tied;
  query.metrics_[0] = &tied;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  EXPECT_EQ(best, 2u);
  query.metrics_[0] = &outward;

  // Inverted, the inner ring scores 8/9 and the outer 0. The ring fraction that generate left in
  // score_ must not enter the sum: with it the outer ring would total 1 and win.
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
  // Index 0 is also the answer when nothing is valid, so the index alone does not tell success;
  // valid_ of that item does.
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
  // A maximum of 0 answers 0 instead of dividing by it.
  pointData.maxValue_ = 0.0f;
  EXPECT_EQ(pointData.score(candidate, 0, kQueryOrigin), 0.0f);

  MetricDistanceToRadial radial;
  radial.margin_ = 2.0f;
  const float context[4] = {kQueryOrigin[0] + 4.0f, 0.0f, kQueryOrigin[2], 0.0f};
  // The context is 4 from the origin, so the band is 4 - 2 to 4 + 2. The candidate, 3 from the
  // origin, scores on squared distances: (9 - 4) / (36 - 4) = 0.15625.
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
  // Set after prepare and still effective, so score reads the limit itself. The origin is 1 from
  // the centre, beyond 0.5, which turns the score from 1 to 0.
  angle.limitByDistance_ = true;
  angle.limitDistance_ = 0.5f;
  EXPECT_EQ(angle.score(candidate, 0, kQueryOrigin), 0.0f);
}

TEST(EnvironmentQuery, FilterRejectsDirectionsTheProbeFoundShort) {
  EqsDirectionProbe probe;
  probe.directionCount_ = 4;
  probe.rayLength_ = 10.0f;
  probe.probe(kQueryOrigin);  // no collision world: every direction free
  ASSERT_EQ(probe.measuredCount_, 4u);
  // A free direction stores 10 * 10 + 1, just above the square of the ray length, so no candidate
  // within the ray's reach fails against it.
  EXPECT_EQ(probe.hitDistanceSq_[2], 101.0f);
  probe.hitDistanceSq_[1] = 4.0f;  // a wall 2 away in direction 1
  EqsFreeSpaceFilter filter;
  filter.probe = &probe;
  EqsItem candidate;
  // The filter picks the direction from angle_, not from the position. A quarter turn of four
  // directions is index 1, where the squared distance 9 exceeds the wall's 4.
  candidate.angle_ = 6.2831855f / 4.0f;  // direction 1
  candidate.position_[0] = kQueryOrigin[0] + 3.0f;
  candidate.position_[2] = kQueryOrigin[2];
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
  // A negative angle wraps round to index 3. The position is unchanged, and 9 is below that
  // direction's 101.
  candidate.angle_ = -6.2831855f / 4.0f;  // direction 3
  EXPECT_TRUE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
  EqsFreeSpaceFilter::Circle circle;
  for (int k = 0; k < 4; ++k) circle.center[k] = candidate.position_[k];
  circle.radius = 0.5f;
  filter.avoid.push(circle);
  EXPECT_FALSE(filter.test(candidate, kQueryOrigin, kQueryOrigin));
}

// Scores item i with values[i] and counts its prepare calls.
class TableMetric final : public EqsMetric {
public:
  void prepare(const float*, const float*) override { ++prepared; }
  // The index goes into values unchecked, so this metric suits lists of at most four items.
  float score(const EqsItem&, std::uint32_t index, const float*) override {
    ++scored;
    return values[index];
  }
  const char* name() const override { return "TableMetric"; }

  float values[4] = {};
  int prepared = 0;
  int scored = 0;
};

// Three items along x from the origin, 1, 2 and 3 away.
void fillLine(EqsItemList& list) {
  // Sets the count by hand, as no generator runs in the tests that use this list. Each item is
  // reset first, because an earlier evaluation leaves its score and validity behind.
  list.count_ = 3;
  for (std::uint32_t i = 0; i < 3; ++i) {
    list.items_[i] = EqsItem();
    list.items_[i].position_[0] = kQueryOrigin[0] + static_cast<float>(i + 1);
    list.items_[i].position_[2] = kQueryOrigin[2];
  }
}

TEST(EnvironmentQuery, ZeroWeightsSkipTheMetricAndLeaveEveryScoreAtZero) {
  TableMetric skipped;
  skipped.weight_ = 0.0f;
  skipped.values[0] = skipped.values[1] = skipped.values[2] = 1.0f;
  EqsFreeSpaceFilter acceptAll;
  EqsQuery query;
  query.metrics_[0] = &skipped;
  query.metricCount_ = 1;
  query.filter_ = &acceptAll;
  EqsItemList list;
  fillLine(list);
  std::uint32_t best = 7;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  // All sums are 0, so lowest and highest are equal: normalisation has no span to divide by and
  // leaves the scores as they are. The index is still written.
  EXPECT_EQ(best, 0u);
  EXPECT_EQ(skipped.prepared + skipped.scored, 0);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(list.items_[i].valid_);
    EXPECT_EQ(list.items_[i].score_, 0.0f) << i;
  }

  // A NaN weight is not zero: the metric runs (and its NaN sums never win).
  skipped.weight_ = std::nanf("");
  // Comparisons with NaN are false, so no sum replaces the starting index 0. The counters show one
  // prepare per evaluation and one score per accepted item.
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  EXPECT_EQ(skipped.prepared, 1);
  EXPECT_EQ(skipped.scored, 3);
  EXPECT_EQ(best, 0u);
}

TEST(EnvironmentQuery, EqualScoresStayAndRejectedItemsKeepTheLowestFloat) {
  MetricPointData flat;  // no maximum: 0, inverted 1 for every item
  flat.invert_ = true;
  EqsFreeSpaceFilter filter;
  EqsFreeSpaceFilter::Circle around;
  for (int k = 0; k < 4; ++k) around.center[k] = kQueryOrigin[k];
  around.center[0] += 3.0f;
  around.radius = 0.5f;  // the third item only
  filter.avoid.push(around);
  EqsQuery query;
  query.metrics_[0] = &flat;
  query.metricCount_ = 1;
  query.filter_ = &filter;
  EqsItemList list;
  fillLine(list);
  std::uint32_t best = 7;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  EXPECT_EQ(best, 0u);
  // Both accepted items score 1, and an empty span leaves them at 1 rather than 0 or NaN.
  EXPECT_EQ(list.items_[0].score_, 1.0f);
  EXPECT_EQ(list.items_[1].score_, 1.0f);
  EXPECT_FALSE(list.items_[2].valid_);
  // The rejected item stays out of the normalisation, so it keeps exactly the lowest finite float.
  EXPECT_EQ(list.items_[2].score_, -3.4028235e38f);
}

TEST(EnvironmentQuery, BestIsTheFirstToReachTheHighestRunningScoreInAnyPass) {
  // Item 1 leads after the first metric; the second metric drags every item
  // down, but item 1 keeps the win and the scale spans both passes.
  TableMetric first, second;
  first.values[0] = 0.5f;
  first.values[1] = 1.0f;
  first.values[2] = 1.0f;  // ties item 1: the earlier one wins
  second.weight_ = -2.0f;
  second.values[0] = 1.0f;
  second.values[1] = 1.0f;
  second.values[2] = 0.0f;
  EqsQuery query;
  query.metrics_[0] = &first;
  query.metrics_[1] = &second;
  query.metricCount_ = 2;
  EqsItemList list;
  fillLine(list);
  std::uint32_t best = 7;
  query.evaluate(kQueryOrigin, kQueryOrigin, &best, list);
  // Item 2 ends with the highest final score, yet 1 is the answer: the index belongs to the first
  // item that reached the peak during the passes, not to the largest score_ left in the list.
  EXPECT_EQ(best, 1u);
  // Running scores met: 0.5, 1, 1, -1.5, -1, 1; minimum -1.5, maximum 1.
  EXPECT_FLOAT_EQ(list.items_[0].score_, 0.0f);
  // The span is 1 - (-1.5) = 2.5, so item 1 at -1 becomes 0.5 / 2.5 = 0.2.
  EXPECT_FLOAT_EQ(list.items_[1].score_, 0.2f);
  EXPECT_FLOAT_EQ(list.items_[2].score_, 1.0f);
}

TEST(EnvironmentQuery, RingsAreLaidAroundTheCentreNotTheOrigin) {
  EqsRingGenerator generator;
  generator.innerRadius_ = 2.0f;
  generator.outerRadius_ = 2.0f;
  generator.spacing_ = 1.0f;
  MetricDefault running;
  EqsQuery query;
  query.generator_ = &generator;
  query.metrics_[0] = &running;
  query.metricCount_ = 1;
  const float centre[4] = {kQueryOrigin[0] + 20.0f, 0.0f, kQueryOrigin[2], 0.0f};
  EqsItemList list;
  std::uint32_t best = 7;
  query.evaluate(kQueryOrigin, centre, &best, list);
  ASSERT_EQ(list.count_, 12u);
  for (std::uint32_t i = 0; i < list.count_; ++i) {
    // Measured from the centre 20 away; seen from the query origin the same points would lie 18 to
    // 22 off.
    const float dx = list.items_[i].position_[0] - centre[0], dz = list.items_[i].position_[2] - centre[2];
    EXPECT_NEAR(dx * dx + dz * dz, 4.0f, 1e-3f);
  }
}

TEST(EnvironmentQuery, MetricEdgeValuesAndTheirInversions) {
  EqsItem item;
  item.position_[0] = kQueryOrigin[0] + 1.0f;
  item.position_[2] = kQueryOrigin[2];
  item.score_ = 0.25f;
  item.useCount_ = 4;
  const float centre[4] = {kQueryOrigin[0] + 3.0f, 0.0f, kQueryOrigin[2], 0.0f};

  MetricDefault running;
  MetricDistanceToRadial radial;
  radial.margin_ = 5.0f;  // not below the distance 3 to the centre
  radial.prepare(kQueryOrigin, centre);
  EXPECT_EQ(radial.inner_, 0.0f);
  EXPECT_EQ(radial.outer_, 8.0f);
  EXPECT_EQ(radial.centre_[0], centre[0]);
  MetricDistanceToRadial near;
  // The item is 1 from the origin but 2 from the centre, so the radius counts from the origin.
  near.radius_ = 1.5f;  // the item is inside it, whatever the ring
  near.prepare(kQueryOrigin, centre);
  MetricAngleToVector far;
  far.direction_[0] = 1.0f;
  far.limitByDistance_ = true;
  far.limitDistance_ = 2.0f;  // the origin is 3 from the centre
  far.prepare(kQueryOrigin, centre);
  MetricPointData noMaximum;
  MetricPointData otherWord;
  otherWord.dataIndex_ = 1;
  otherWord.maxValue_ = 8.0f;
  MetricPointData used;
  used.maxValue_ = 8.0f;

  struct Case {
    const char* what;
    EqsMetric* metric;
    bool* invert;
    float plain, inverted;
  };
  const Case cases[] = {
      {"running score", &running, &running.invert_, 0.25f, 0.75f},
      {"inner band from 0", &radial, &radial.invert_, 1.0f / 64.0f, 63.0f / 64.0f},
      {"inside the radius", &near, &near.invert_, 1.0f, 0.0f},
      {"origin beyond the limit", &far, &far.invert_, 0.0f, 1.0f},
      {"no maximum", &noMaximum, &noMaximum.invert_, 0.0f, 1.0f},
      {"no second data word", &otherWord, &otherWord.invert_, 0.0f, 1.0f},
      {"use count over maximum", &used, &used.invert_, 0.5f, 0.5f},
  };
  // The flag is switched through its pointer without another prepare, so score has to read it on
  // each call; the inverted result is 1 minus the plain one.
  for (const Case& c : cases) {
    *c.invert = false;
    EXPECT_FLOAT_EQ(c.metric->score(item, 0, kQueryOrigin), c.plain) << c.what;
    *c.invert = true;
    EXPECT_FLOAT_EQ(c.metric->score(item, 0, kQueryOrigin), c.inverted) << c.what;
  }
}

TEST(EnvironmentQuery, RingSettersFlagOnlyTakenChanges) {
  EqsRingGenerator generator;
  generator.setRingRadii(3.0f, 10.0f);
  generator.setSpacing(3.0f);
  generator.setOuterSpacingFactor(1.0f);
  EqsItemList list;
  generator.generate(kQueryOrigin, list);
  ASSERT_EQ(list.count_, 6u + 12u + 18u);
  for (std::uint32_t i = 0; i < list.count_; ++i) {
    const float dx = list.items_[i].position_[0] - kQueryOrigin[0], dz = list.items_[i].position_[2] - kQueryOrigin[2];
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), i < 6 ? 3.0f : i < 18 ? 6.0f : 9.0f, 1e-4f) << i;
  }
  // The setters before raised the flag and generate lowered it, so the copies below start
  // unflagged.
  EXPECT_FALSE(generator.dirty_);

  struct Case {
    const char* what;
    void (*change)(EqsRingGenerator&);
    bool dirty;
  };
  // The setters are stricter than the fields: inner radius 0 is refused here, though generate
  // accepts it when written directly. Zero spacing is taken, and generate then gives no points.
  const Case cases[] = {
      {"inner 0", [](EqsRingGenerator& g) { g.setRingRadii(0.0f, 10.0f); }, false},
      {"inner above outer", [](EqsRingGenerator& g) { g.setRingRadii(11.0f, 10.0f); }, false},
      {"same radii", [](EqsRingGenerator& g) { g.setRingRadii(3.0f, 10.0f); }, false},
      {"new radii", [](EqsRingGenerator& g) { g.setRingRadii(2.0f, 10.0f); }, true},
      {"same spacing", [](EqsRingGenerator& g) { g.setSpacing(3.0f); }, false},
      {"zero spacing", [](EqsRingGenerator& g) { g.setSpacing(0.0f); }, true},
      {"factor 0", [](EqsRingGenerator& g) { g.setOuterSpacingFactor(0.0f); }, false},
      {"new factor", [](EqsRingGenerator& g) { g.setOuterSpacingFactor(2.0f); }, true},
      {"max 250 again", [](EqsRingGenerator& g) { g.setMaxPoints(250); }, false},
      {"max 5", [](EqsRingGenerator& g) { g.setMaxPoints(5); }, true},
  };
  for (const Case& c : cases) {
    EqsRingGenerator g = generator;
    c.change(g);
    EXPECT_EQ(g.dirty_, c.dirty) << c.what;
  }
  EqsRingGenerator kept = generator;
  // Both calls offer a new outer radius along with an unusable inner one. Neither value is taken,
  // so a refused pair leaves no half-changed ring.
  kept.setRingRadii(0.0f, 4.0f);
  kept.setRingRadii(12.0f, 4.0f);
  EXPECT_EQ(kept.innerRadius_, 3.0f);
  EXPECT_EQ(kept.outerRadius_, 10.0f);

  // The points array bounds whatever count a table row asks for.
  const std::int32_t asked[] = {0, -7, 1, 300, 301, 100000};
  // Counts are held to 1..300. The lower bound has to be applied while the number is signed: -7
  // read as unsigned would be huge and come out as 300.
  const std::uint32_t taken[] = {1, 1, 1, 300, 300, 300};
  for (int i = 0; i < 6; ++i) {
    EqsRingGenerator g;
    g.setMaxPoints(asked[i]);
    EXPECT_EQ(g.maxPoints_, taken[i]) << asked[i];
  }
  EqsRingGenerator many;
  many.setRingRadii(1.0f, 40.0f);
  many.setSpacing(0.5f);
  many.setMaxPoints(100000);
  many.generate(kQueryOrigin, list);
  EXPECT_EQ(list.count_, EqsItemList::kCapacity);
}

TEST(EnvironmentQuery, OwnerMeasuredProbeTestsFromTheCentre) {
  constexpr float kTwoPi = 6.2831855f;
  const float centre[4] = {kQueryOrigin[0] + 20.0f, 0.0f, kQueryOrigin[2], 0.0f};
  EqsDirectionProbe probe;
  EqsFreeSpaceFilter filter;
  filter.probe = &probe;
  filter.ownerMeasures = true;
  EqsItem item;
  item.angle_ = 0.0f;  // direction 0: +z
  item.position_[0] = centre[0];
  item.position_[2] = centre[2] + 4.0f;
  // Before the first refresh nothing is measured (20 directions asked, none
  // measured), and prepare leaves the probe to its owner.
  filter.prepare(kQueryOrigin, centre);
  EXPECT_EQ(probe.measuredCount_, 0u);
  // Zero distances would reject the item in any direction, so the next check passes only if the
  // measured count is consulted before the table.
  for (std::uint32_t i = 0; i < EqsDirectionProbe::kMaxDirections; ++i) probe.hitDistanceSq_[i] = 0.0f;
  EXPECT_TRUE(filter.test(item, kQueryOrigin, centre));

  probe.directionCount_ = 12;
  probe.rayLength_ = 10.0f;
  probe.probe(centre);
  EXPECT_EQ(probe.measuredCount_, 12u);
  EXPECT_EQ(probe.hitDistanceSq_[5], 101.0f);
  probe.hitDistanceSq_[0] = 16.0f;  // a wall 4 from the centre along +z
  EXPECT_FALSE(filter.test(item, kQueryOrigin, centre)) << "exactly at the wall";
  // 3.9 squared is 15.21, below the wall's 16. From the query origin the item is over 20 away and
  // would fail, so the distance is taken from the centre.
  item.position_[2] = centre[2] + 3.9f;
  EXPECT_TRUE(filter.test(item, kQueryOrigin, centre));
  // Angles past a turn either way fold onto the same direction.
  item.position_[2] = centre[2] + 4.0f;
  // A step is a twelfth turn, about 0.52, so -0.2 belongs to direction 0. Rounding it down would
  // give direction 11, which is free and would let the item through.
  for (float angle : {kTwoPi, -kTwoPi, 3.0f * kTwoPi, -0.2f}) {
    item.angle_ = angle;
    EXPECT_FALSE(filter.test(item, kQueryOrigin, centre)) << angle;
  }
  // A count beyond the stored directions is cut back when measured.
  probe.directionCount_ = 64;
  probe.probe(centre);
  EXPECT_EQ(probe.directionCount_, EqsDirectionProbe::kMaxDirections);
  EXPECT_EQ(probe.measuredCount_, EqsDirectionProbe::kMaxDirections);

  // Gate ends block up to and at their radius, avoided circles strictly inside.
  EqsFreeSpaceFilter::Circle end;
  for (int k = 0; k < 4; ++k) end.center[k] = centre[k];
  end.radius = 4.0f;
  // Without the probe only the circles decide. The item lies exactly 4 from the centre, on the rim
  // of a circle of radius 4.
  filter.probe = nullptr;
  filter.gateEnds_.push(end);
  EXPECT_FALSE(filter.test(item, kQueryOrigin, centre));
  filter.gateEnds_.clear();
  filter.avoid.push(end);
  EXPECT_TRUE(filter.test(item, kQueryOrigin, centre));
}

}  // namespace
}  // namespace ovn

/*
 * Checks how formation slots are counted on a ring of points and how the query picks a point from
 * that ring. Both tests build the same 12-point ring and lay its points with generate before
 * counting. The second test feeds the highest count into the query, then finds the expected winner
 * again by a plain measure of its own.
 */
#include "game/enemy/actor/enemy_formation_query.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/enemy/manager/enemy_unit_param.h"

namespace vask::test::enemy_formation_query_test {
namespace {

using ovn::math::Vector4;

// One ring of 12 points at radius 3 around the query's centre.
ovn::EqsRingGenerator ringBuffer() {
  ovn::EqsRingGenerator buffer;
  buffer.innerRadius_ = 3.0f;
  buffer.outerRadius_ = 3.5f;
  buffer.spacing_ = 1.5f;
  return buffer;
}

TEST(EnemyFormationQuery, UseCountsRestartAndCountOnlySlotsInsideTheBuffer) {
  ovn::EqsRingGenerator buffer = ringBuffer();
  ovn::EqsItemList list;
  const Vector4 origin{};
  buffer.generate(&origin.x, list);
  ASSERT_EQ(buffer.pointCount_, 12u);
  // Stale counts of 7 show that counting starts from zero instead of adding to what is there.
  for (std::uint32_t i = 0; i < buffer.pointCount_; ++i) buffer.points_[i].useCount_ = 7;
  // Slot 2 appears twice, so the highest count is 2. The -1, 12 (one past the last index, 11) and
  // 400 must be skipped.
  const std::int32_t slots[] = {2, -1, 5, 2, 12, 400};
  EXPECT_EQ(countFormationUses(buffer, slots, 6), 2.0f);
  for (std::uint32_t i = 0; i < buffer.pointCount_; ++i) {
    EXPECT_EQ(buffer.points_[i].useCount_, i == 2 ? 2u : (i == 5 ? 1u : 0u)) << i;
  }
  // Even with a null slot list the old counts are cleared, so point 2 drops from 2 to 0.
  EXPECT_EQ(countFormationUses(buffer, nullptr, 3), 0.0f);
  EXPECT_EQ(buffer.points_[2].useCount_, 0u);
}

TEST(EnemyFormationQuery, EachSettingWeighsItsOwnMetric) {
  const Vector4 centre{20.0f, 0.0f, -5.0f, 0.0f};
  struct Case {
    const char* what;
    std::int32_t weightValue;  // the only setting with a weight
    Vector4 origin;
    Vector4 view;
  };
  const Case cases[] = {
      {"fewest uses", 10, centre, Vector4{0.0f, 0.0f, 1.0f, 0.0f}},
      {"along the view on the origin's side", 8, centre + Vector4{2.0f, 0.0f, 0.0f, 0.0f},
       Vector4{1.0f, 5.0f, 0.0f, 0.0f}},
      {"nearest the origin", 7, centre + Vector4{0.0f, 0.0f, -2.0f, 0.0f}, Vector4{0.0f, 0.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    EqsParam settings;
    settings.setDefaults();
    // One weight is 1 and the others 0, so a single metric decides the winner.
    for (std::int32_t value : {5, 7, 8, 9, 10}) settings.setFloat(value, value == c.weightValue ? 1.0f : 0.0f);
    settings.setFloat(6, 0.0f);  // no near radius
    ovn::EqsRingGenerator buffer = ringBuffer();
    ovn::EqsItemList list;
    buffer.generate(&centre.x, list);  // lays the points to count their uses
    std::vector<std::int32_t> used;
    for (std::int32_t i = 0; i < 12; ++i) {
      // Every point but 7 is used once, so the highest count is 1 and point 7 alone has none.
      if (i != 7) used.push_back(i);
    }
    const float most = countFormationUses(buffer, used.data(), static_cast<std::int32_t>(used.size()));
    const std::uint32_t best = runFormationQuery(settings, &buffer, nullptr, c.view, most, c.origin, centre, list);
    ASSERT_LT(best, list.count_) << c.what;

    // The winner against every other point, by the metric's own measure.
    std::uint32_t expected = 0;
    float top = -1e30f;
    for (std::uint32_t i = 0; i < list.count_; ++i) {
      const float dx = list.items_[i].position_[0] - c.origin.x, dz = list.items_[i].position_[2] - c.origin.z;
      float measure = 0.0f;
      if (c.weightValue == 10) measure = i == 7 ? 1.0f : 0.0f;
      if (c.weightValue == 8) measure = list.items_[i].position_[0] - centre.x;
      if (c.weightValue == 7) measure = -(dx * dx + dz * dz);
      // On a tie the strict comparison keeps the lowest index.
      if (measure > top) {
        top = measure;
        expected = i;
      }
    }
    EXPECT_EQ(best, expected) << c.what;
  }
}

}  // namespace
}  // namespace vask::test::enemy_formation_query_test

// The collection rates never show 0 or 100 for a partly complete category.
#include "game/save/collection_rates.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(CollectionRates, RatesOfObtainedOverTotal) {
  struct Case {
    std::int64_t obtained;
    std::int64_t total;
    std::int32_t rate;
  };
  for (const Case c : {Case{1, 26, 3}, Case{25, 26, 96}, Case{26, 26, 100}, Case{30, 26, 100}, Case{1, 1000, 1},
                       Case{999, 1000, 99}, Case{5, 0, 0}, Case{0, 10, 0}, Case{-3, 10, 0}, Case{3, -1, 0}}) {
    EXPECT_EQ(collectionRate(c.obtained, c.total), c.rate) << c.obtained << " of " << c.total;
  }
  // The overall rate sums in 64 bits.
  const std::int32_t obtained[6] = {2000000000, 2000000000, 0, 0, 0, 0};
  const std::int32_t totals[6] = {2100000000, 2100000000, 0, 0, 0, 0};
  EXPECT_EQ(overallCollectionRate(obtained, totals), 95);
}

}  // namespace
}  // namespace vask

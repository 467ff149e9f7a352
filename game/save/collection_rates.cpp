#include "game/save/collection_rates.h"

namespace vask {

std::int32_t collectionRate(std::int64_t obtained, std::int64_t total) {
  if (total <= 0 || obtained <= 0) return 0;
  if (obtained >= total) return 100;
  const std::int64_t percent = obtained * 100 / total;
  if (percent == 0) return 1;
  return percent >= 100 ? 99 : static_cast<std::int32_t>(percent);
}

std::int32_t overallCollectionRate(const std::int32_t (&obtained)[kCollectionCategoryCount],
                                   const std::int32_t (&totals)[kCollectionCategoryCount]) {
  // Summed in 64 bits: counts come from databases and records.
  std::int64_t o = 0;
  std::int64_t t = 0;
  for (std::int32_t i = 0; i < kCollectionCategoryCount; ++i) {
    o += obtained[i];
    t += totals[i];
  }
  return collectionRate(o, t);
}

}  // namespace vask

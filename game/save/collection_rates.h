#pragma once
// The collection rates the menus and achievements show: how much of a
// category a slot has unlocked, as a percentage. A partly complete category
// never shows 0 or 100.
//
// Threads: plain functions.

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kCollectionCategoryCount = 6;

// 0 when the total or the obtained count is 0 or less, 100 when obtained
// reaches the total, else obtained x 100 / total rounded down, but 1 for 0
// and 99 for 100.
std::int32_t collectionRate(std::int64_t obtained, std::int64_t total);
// The same over the sums of the six categories' counts.
std::int32_t overallCollectionRate(const std::int32_t (&obtained)[kCollectionCategoryCount],
                                   const std::int32_t (&totals)[kCollectionCategoryCount]);

}  // namespace vask

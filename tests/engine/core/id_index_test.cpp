#include "engine/core/id_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ovn {
namespace {

// The position a scan from the front finds, or -1.
std::int32_t scan(const std::vector<std::uint32_t>& keys, std::uint32_t key) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<std::int32_t>(i);
  }
  return -1;
}

TEST(IdIndex, AnswersTheFirstPositionAScanFinds) {
  EXPECT_EQ(IdIndex().find(7), -1);
  EXPECT_FALSE(IdIndex().ready());
  // Repeats, the extreme keys, and keys that share their low and high bits.
  std::vector<std::uint32_t> keys = {5, 0, 0xFFFFFFFFu, 5, 0, 0xFFFFFFFFu, 1u << 31, 1u << 20, 1u << 31};
  for (std::uint32_t i = 0; i < 3000; ++i) keys.push_back(i * 0x10000u + (i % 7 == 0 ? 5 : i));
  IdIndex index;
  ASSERT_TRUE(index.reset(static_cast<std::uint32_t>(keys.size()), "test"));
  for (std::size_t i = 0; i < keys.size(); ++i) index.add(keys[i], static_cast<std::int32_t>(i));
  for (std::uint32_t key : keys) EXPECT_EQ(index.find(key), scan(keys, key)) << key;
  for (std::uint32_t key : {2u, 3u, 0xFFFFFFFEu, 0x12345678u}) EXPECT_EQ(index.find(key), -1) << key;

  // Nothing past the room reset made; a reset empties the index.
  ASSERT_TRUE(index.reset(2, "test"));
  for (std::uint32_t key = 10; key < 20; ++key) index.add(key, static_cast<std::int32_t>(key));
  EXPECT_EQ(index.find(10), 10);
  EXPECT_EQ(index.find(11), 11);
  EXPECT_EQ(index.find(12), -1);
  EXPECT_EQ(index.find(5), -1);
  ASSERT_TRUE(index.reset(0, "test"));
  EXPECT_TRUE(index.ready());
  EXPECT_EQ(index.find(0), -1);
  index.clear();
  EXPECT_FALSE(index.ready());
}

// A growing list: every append may double the table, and the index answers
// as a scan of the list so far after each one (repeats keep their first).
TEST(IdIndex, AppendGrowsWithTheListAndKeepsTheFirstPositions) {
  std::vector<std::uint32_t> keys;
  IdIndex index;
  for (std::uint32_t i = 0; i < 600; ++i) {
    keys.push_back(i % 5 == 0 ? i / 10 : i * 0x10000u);  // repeats from the fifth on; key 0 twice
    ASSERT_TRUE(index.append(keys.back(), static_cast<std::int32_t>(i), "test"));
    ASSERT_TRUE(index.ready());
    for (std::uint32_t key : {keys.front(), keys[i / 2], keys.back(), 7u * 0x10000u, 0x7FFFFFFFu}) {
      ASSERT_EQ(index.find(key), scan(keys, key)) << i << " " << key;
    }
  }
  for (std::uint32_t key : keys) EXPECT_EQ(index.find(key), scan(keys, key)) << key;
  index.clear();
  EXPECT_EQ(index.find(keys.back()), -1);
  ASSERT_TRUE(index.append(9, 0, "test"));
  EXPECT_EQ(index.find(9), 0);
}

}  // namespace
}  // namespace ovn

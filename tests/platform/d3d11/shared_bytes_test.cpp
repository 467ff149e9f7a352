// The kept large blocks: a block given back serves the next block of its
// size with its bytes as they were, whatever other sizes came before.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/shared_bytes.h"

namespace d3d11_test {
namespace {

using platform::d3d11::impl::SharedBytes;

// A block of size bytes whose first and last bytes are marker.
SharedBytes* markedBlock(std::uint64_t size, std::uint8_t marker) {
  SharedBytes* block = SharedBytes::create(size);
  if (block != nullptr) {
    block->data()[0] = marker;
    block->data()[size - 1] = marker;
  }
  return block;
}

bool holds(const SharedBytes* block, std::uint8_t marker) {
  return block->data()[0] == marker && block->data()[block->size() - 1] == marker;
}

// Many blocks of sizes no one asks for again (a load's one-off buffers)
// must not hold the places: a block the frame gives back after them is
// the one its next request of that size gets.
TEST(SharedBytesTest, ABlockGivenBackAfterManyOneOffSizesIsTakenAgain) {
  for (std::uint64_t i = 0; i < 200; ++i) {
    SharedBytes* oneOff = SharedBytes::create((std::uint64_t{64} << 10) + 4096 * (i + 1) + 17);
    ASSERT_NE(oneOff, nullptr);
    oneOff->release();
  }
  const std::uint64_t size = (std::uint64_t{3} << 20) + 12345;
  for (int frame = 0; frame < 3; ++frame) {
    SharedBytes* block = markedBlock(size, static_cast<std::uint8_t>(0x5A + frame));
    ASSERT_NE(block, nullptr);
    block->release();
    SharedBytes* again = SharedBytes::reuse(size);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(holds(again, static_cast<std::uint8_t>(0x5A + frame))) << "frame " << frame;
    EXPECT_FALSE(again->shared());
    again->release();
  }
}

TEST(SharedBytesTest, TheLatestBlockOfASizeComesFirstAndOneLargerThanTheRoomIsNotKept) {
  const std::uint64_t size = (std::uint64_t{1} << 20) + 777;
  SharedBytes* first = markedBlock(size, 1);
  SharedBytes* second = markedBlock(size, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->release();
  second->release();
  SharedBytes* a = SharedBytes::reuse(size);
  SharedBytes* b = SharedBytes::reuse(size);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(holds(a, 2));
  EXPECT_TRUE(holds(b, 1));
  a->release();
  b->release();

  // Pages of their own, touched at two places only: cheap to ask for.
  const std::uint64_t huge = std::uint64_t{300} << 20;
  SharedBytes* large = markedBlock(huge, 9);
  ASSERT_NE(large, nullptr);
  large->release();
  SharedBytes* fresh = SharedBytes::reuse(huge);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(holds(fresh, 0)) << "a block over the room is given back, and a new one is zero";
  fresh->release();
  // The kept blocks survived the large one.
  SharedBytes* kept = SharedBytes::reuse(size);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(holds(kept, 1));
  kept->release();
}

}  // namespace
}  // namespace d3d11_test

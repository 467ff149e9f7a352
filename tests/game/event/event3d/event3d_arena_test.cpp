// The scene's node arena: blocks of any size come back aligned and apart, a
// block larger than a run leaves the newest run serving the next ones, and
// a size no heap holds is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/event/event3d/event3d_arena.h"

namespace vask {
namespace {

TEST(Event3dArena, BlocksAreAlignedAndKeepTheirBytes) {
  struct Case {
    std::size_t size;
    std::size_t runsAfter;
  };
  // 70000 bytes exceed a run: it takes one of its own, and the 3-byte block
  // after it still comes from the first run.
  const Case cases[] = {{1, 1}, {15, 1}, {16, 1}, {100, 1}, {70000, 2}, {3, 2}, {0, 2}};
  Event3dArena arena;
  std::vector<std::uint8_t*> blocks;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto* block = static_cast<std::uint8_t*>(arena.allocate(cases[i].size));
    ASSERT_NE(block, nullptr) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << i;
    EXPECT_EQ(arena.runCount(), cases[i].runsAfter) << i;
    std::memset(block, static_cast<int>(i + 1), cases[i].size);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t b = 0; b < cases[i].size; ++b) {
      ASSERT_EQ(blocks[i][b], i + 1) << "block " << i << " byte " << b;
    }
  }
}

TEST(Event3dArena, SizeBeyondTheHeapIsRefused) {
  Event3dArena arena;
  EXPECT_EQ(arena.allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(arena.runCount(), 0u);
}

}  // namespace
}  // namespace vask

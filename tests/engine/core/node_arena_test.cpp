#include "engine/core/node_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ovn {
namespace {

struct ArenaBlock {
  unsigned char* bytes;
  std::uint64_t size;
  unsigned char fill;
};

// Fills every block with its own byte and checks them all afterwards: any
// two blocks that overlapped would have overwritten each other.
void expectBlocksIntact(const std::vector<ArenaBlock>& blocks) {
  for (const ArenaBlock& block : blocks) {
    for (std::uint64_t i = 0; i < block.size; ++i) {
      ASSERT_EQ(block.bytes[i], block.fill) << "block of " << block.size;
    }
  }
}

// Nodes do not carry their arena: every allocation of up to a page limit
// must find it from its own address, across many pages and runs, whatever
// its size and alignment, and no two blocks may overlap.
TEST(NodeArena, SmallAllocationsFindTheirArenaAndNeverOverlap) {
  NodeArena arena("test");
  NodeArena other("other");
  std::vector<ArenaBlock> blocks;
  std::uint32_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    const std::uint64_t size = i % 97 == 0 ? NodeArena::kPageLimit : (state >> 8) % 300;
    const std::uint64_t alignment = std::uint64_t{1} << ((state >> 4) % 5);  // 1 to 16
    auto* bytes = static_cast<unsigned char*>(arena.allocate(size, alignment));
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignment, 0u);
    ASSERT_EQ(NodeArena::owner(bytes), &arena);
    if (size) {
      ASSERT_EQ(NodeArena::owner(bytes + size - 1), &arena);
    }
    std::memset(bytes, i & 0xFF, size);
    blocks.push_back({bytes, size, static_cast<unsigned char>(i & 0xFF)});
    ASSERT_EQ(NodeArena::owner(other.allocate(8)), &other);
  }
  expectBlocksIntact(blocks);
}

// Larger allocations live outside the pages; clear() gives them back (the
// leak check of the sanitizer build sees any that stays) and the arena is
// used again afterwards.
TEST(NodeArena, LargeAllocationsAndClearing) {
  NodeArena arena("test");
  std::vector<ArenaBlock> blocks;
  for (std::uint64_t size : {NodeArena::kPageLimit + 1, NodeArena::kPageSize, std::uint64_t{1} << 20, std::uint64_t{40}}) {
    auto* bytes = static_cast<unsigned char*>(arena.allocate(size, 16));
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % 16, 0u);
    std::memset(bytes, static_cast<int>(size & 0xFF), size);
    blocks.push_back({bytes, size, static_cast<unsigned char>(size & 0xFF)});
  }
  expectBlocksIntact(blocks);
  arena.requireWalk();
  arena.clear();
  EXPECT_FALSE(arena.walkRequired());
  for (int i = 0; i < 5000; ++i) {
    void* node = arena.allocate(24);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(NodeArena::owner(node), &arena);
  }
}

}  // namespace
}  // namespace ovn

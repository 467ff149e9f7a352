/*
 * Checks who owns the graphics allocator. A heap handed to initializeAllocator is only borrowed
 * and survives finalizeAllocator, while a null argument makes the module create a child of the
 * default allocator and delete it again. The allocator is module-wide state, so the fixture
 * finalises it before and after each test.
 */
#include "engine/render/device/graphics_heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/memory.h"

namespace ovn {
namespace {

// Compares addresses only and never looks into child, so it may be asked about an allocator that
// has already been deleted.
bool isChildOf(const memory::MemoryAllocator* parent, const memory::MemoryAllocator* child) {
  for (const memory::MemoryAllocator* c = parent->firstChild(); c; c = c->nextSibling()) {
    if (c == child) return true;
  }
  return false;
}

class GraphicsHeapTest : public ::testing::Test {
protected:
  // Finalising when nothing is set up must be harmless, since this usually runs in that state.
  void SetUp() override { graphics::finalizeAllocator(); }
  void TearDown() override { graphics::finalizeAllocator(); }
};

TEST_F(GraphicsHeapTest, SecondInitializationIsRefusedAndKeepsTheFirstAllocator) {
  memory::MemoryAllocatorVirtual* supplied = memory::getDefaultAllocator();
  ASSERT_TRUE(graphics::initializeAllocator(supplied));
  // A null argument would normally create an owned heap; here it must neither do that nor replace
  // the allocator in use.
  EXPECT_FALSE(graphics::initializeAllocator(nullptr));
  EXPECT_EQ(graphics::getAllocator(), supplied);
}

TEST_F(GraphicsHeapTest, SuppliedHeapIsAdoptedAndOutlivesFinalization) {
  memory::MemoryAllocatorVirtual* heap = nullptr;
  ASSERT_TRUE(memory::createAllocator(&heap, nullptr, 0, "Graphics"));
  ASSERT_TRUE(graphics::initializeAllocator(heap));
  EXPECT_EQ(graphics::getAllocator(), heap);

  graphics::finalizeAllocator();
  EXPECT_EQ(graphics::getAllocator(), nullptr);
  // Still alive and usable: it belongs to the caller.
  EXPECT_STREQ(heap->name(), "Graphics");
  void* block = memory::allocateFrom(64, "probe", heap);
  ASSERT_NE(block, nullptr);
  memory::release(block);
  // The heap object sits in a block from the memory system, so its destructor is called by hand
  // before that block is released.
  heap->~MemoryAllocatorVirtual();
  memory::release(heap);
}

TEST_F(GraphicsHeapTest, WithoutASuppliedHeapAnOwnedGraphicsChildIsMadeAndDeleted) {
  ASSERT_TRUE(graphics::initializeAllocator(nullptr));
  memory::MemoryAllocatorVirtual* owned = graphics::getAllocator();
  ASSERT_NE(owned, nullptr);
  EXPECT_STREQ(owned->name(), "Graphics");
  EXPECT_EQ(owned->parent(), memory::getDefaultAllocator());
  EXPECT_TRUE(isChildOf(memory::getDefaultAllocator(), owned));

  graphics::finalizeAllocator();
  EXPECT_EQ(graphics::getAllocator(), nullptr);
  // The pointer is stale by now and serves only as an address to look for among the children.
  EXPECT_FALSE(isChildOf(memory::getDefaultAllocator(), owned));

  // Set up again after tear-down.
  EXPECT_TRUE(graphics::initializeAllocator(nullptr));
  EXPECT_NE(graphics::getAllocator(), nullptr);
}

}  // namespace
}  // namespace ovn

/*
 * Takes the static VRamAdmin through its life: create, size, enable, heap, allocate, destroy. A
 * heap can be made only after enabling, and allocation without an explicit allocator needs that
 * heap. The state is shared by the whole process, so each test starts and ends with destroy().
 */
#include "engine/render/device/vram_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/memory.h"

namespace ovn {
namespace {

class VRamAdminTest : public ::testing::Test {
protected:
  void SetUp() override { VRamAdmin::destroy(); }
  void TearDown() override { VRamAdmin::destroy(); }

  // The graphics device's set-up sequence.
  static void setUp() {
    // enable() must precede createHeap(), which fails otherwise. Return values are dropped here,
    // so the tests judge the result through the getters and allocate().
    VRamAdmin::create();
    VRamAdmin::setSize(VRamAdmin::kVRamSize);
    VRamAdmin::enable();
    VRamAdmin::createHeap();
  }
};

TEST_F(VRamAdminTest, AllocationWithoutTheHeapIsNullAndUsesNoOtherHeap) {
  ASSERT_TRUE(VRamAdmin::create());
  EXPECT_EQ(VRamAdmin::getHeap(), nullptr);
  // Gives null rather than a block from the default allocator, although the last argument names no
  // allocator.
  EXPECT_EQ(VRamAdmin::allocate(80, 4, "resolveQuadVertex", nullptr), nullptr);
  EXPECT_EQ(VRamAdmin::getUsedSize(), 0u);
}

TEST_F(VRamAdminTest, HeapCreationBeforeEnableFailsAndLeavesNoHeap) {
  ASSERT_TRUE(VRamAdmin::create());
  VRamAdmin::setSize(VRamAdmin::kVRamSize);
  EXPECT_FALSE(VRamAdmin::createHeap());
  EXPECT_EQ(VRamAdmin::getHeap(), nullptr);
  // The earlier refusal is not lasting: the same instance can be enabled and given its heap
  // afterwards.
  EXPECT_TRUE(VRamAdmin::enable());
  EXPECT_TRUE(VRamAdmin::createHeap());
  EXPECT_NE(VRamAdmin::getHeap(), nullptr);
}

TEST_F(VRamAdminTest, SetUpGivesANamedFreeStandingHeapWithA96MiBBudget) {
  setUp();
  ASSERT_NE(VRamAdmin::getInstance(), nullptr);
  memory::MemoryAllocatorVirtual* heap = VRamAdmin::getHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_STREQ(heap->name(), "VRAM");
  EXPECT_EQ(heap->parent(), nullptr);
  EXPECT_EQ(VRamAdmin::getRequestedSize(), 96u * 1024 * 1024);
  EXPECT_EQ(VRamAdmin::getUsedSize(), 0u);
  // A repeated creation keeps the heap rather than dropping it.
  EXPECT_TRUE(VRamAdmin::createHeap());
  EXPECT_EQ(VRamAdmin::getHeap(), heap);
}

TEST_F(VRamAdminTest, AllocationsAreAlignedAndFailuresAreNull) {
  setUp();
  struct Case {
    std::uint64_t size;
    std::uint64_t alignment;
  };
  const Case cases[] = {{80, 4}, {4096, 16}, {100, 64}};
  for (const Case& c : cases) {
    void* block = VRamAdmin::allocate(c.size, c.alignment, "geometry", nullptr);
    ASSERT_NE(block, nullptr) << c.size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % c.alignment, 0u) << c.alignment;
    // Blocks go back through memory::release, here from the VRAM heap and below from the default
    // allocator.
    memory::release(block);
  }
  EXPECT_EQ(VRamAdmin::allocate(std::uint64_t{1} << 62, 16, "too big", nullptr), nullptr);

  // An explicit allocator is used even while the VRAM heap exists.
  void* block = VRamAdmin::allocate(32, 16, "explicit", memory::getDefaultAllocator());
  EXPECT_NE(block, nullptr);
  memory::release(block);
}

TEST_F(VRamAdminTest, DestroyReturnsToTheStateBeforeSetUp) {
  ASSERT_TRUE(VRamAdmin::create());
  EXPECT_TRUE(VRamAdmin::create());  // exists already
  VRamAdmin::destroy();              // without a heap: only the administration goes
  EXPECT_EQ(VRamAdmin::getInstance(), nullptr);

  setUp();
  VRamAdmin::destroy();
  EXPECT_EQ(VRamAdmin::getInstance(), nullptr);
  // The getters also work without an instance and give null or 0.
  EXPECT_EQ(VRamAdmin::getHeap(), nullptr);
  EXPECT_EQ(VRamAdmin::getRequestedSize(), 0u);
  ASSERT_TRUE(VRamAdmin::create());
  // Fails because enabling did not survive destroy(); the new instance has to be set up from the
  // start.
  EXPECT_FALSE(VRamAdmin::createHeap());
}

}  // namespace
}  // namespace ovn

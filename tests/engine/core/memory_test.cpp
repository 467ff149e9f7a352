#include "engine/core/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace ovn::memory {
namespace {

std::uintptr_t addressOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(Memory, AlignedAllocationRoundsUpToSixteen) {
  MemoryAllocatorVirtual* allocator = getDefaultAllocator();
  struct Case {
    std::uint64_t alignment;
    std::uint64_t expected;
  } cases[] = {{1, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {256, 256}};
  for (const Case& c : cases) {
    void* block = allocator->allocAligned(c.alignment, 40, "test", "NOFILE", 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(addressOf(block) % c.expected, 0u) << "alignment " << c.alignment;
    release(block);
  }
}

TEST(Memory, AnyBlockIsReleasedByAnyReleaseCall) {
  for (int i = 0; i < 5; ++i) {
    if (heapCount() <= static_cast<std::uint32_t>(i) || !getHeap(i)) createHeap(0, i, "test");
  }
  // A heap-3 block freed by operator delete and an operator new block freed
  // through heap 1: no allocator is consulted on release (clean under ASan).
  void* fromHeap = allocate(64, "test", 3);
  ASSERT_NE(fromHeap, nullptr);
  ::operator delete(fromHeap);
  void* fromNew = ::operator new(64);
  release(fromNew, "test", 1);
  release(nullptr);
  release(nullptr, "test", 0);
}

TEST(Memory, CreateHeapBeyondTableFillsNulls) {
  // Heaps 0..4 as the application creates them.
  const char* names[] = {"Default", "Graphics", "Sound", "Collision", "Script"};
  for (int i = 0; i < 5; ++i) createHeap(0, i, names[i]);
  ASSERT_GE(heapCount(), 5u);
  if (heapCount() == 5) {
    MemoryAllocatorVirtual* heap = createHeap(0, 7, "Extra");
    EXPECT_EQ(heapCount(), 8u);
    // Entries 5 and 6 are null: asking for them gives the default allocator.
    EXPECT_EQ(getHeap(5), getDefaultAllocator());
    EXPECT_EQ(getHeap(6), getDefaultAllocator());
    EXPECT_EQ(getHeap(7), heap);
    EXPECT_STREQ(heap->name(), "Extra");
  }
  EXPECT_STREQ(getHeap(2)->name(), "Sound");
  EXPECT_EQ(getHeap(2)->parent(), getDefaultAllocator());
}

TEST(Memory, DestroyingAHeapKeepsItsLaterSiblingsAttached) {
  for (int i = 0; i < 5; ++i) createHeap(0, i, "h");
  MemoryAllocatorVirtual* heap2 = getHeap(2);
  MemoryAllocatorVirtual* heap3 = getHeap(3);
  destroyHeap(1);
  EXPECT_EQ(getHeap(1), getDefaultAllocator());
  EXPECT_EQ(heap2->parent(), getDefaultAllocator());
  EXPECT_EQ(heap2->nextSibling(), heap3);
  // Every heap is still reachable from the default allocator's child chain.
  bool found2 = false, found4 = false;
  for (MemoryAllocator* child = getDefaultAllocator()->firstChild(); child; child = child->nextSibling()) {
    found2 |= child == heap2;
    found4 |= child == getHeap(4);
  }
  EXPECT_TRUE(found2);
  EXPECT_TRUE(found4);
}

TEST(Memory, ChildTreeTearsDownWholeSubtree) {
  MemoryAllocatorVirtual* root = nullptr;
  ASSERT_TRUE(createAllocator(&root, nullptr, 0, "VRAM"));
  EXPECT_STREQ(root->name(), "VRAM");
  EXPECT_EQ(root->parent(), nullptr);
  MemoryAllocator* a = root->createChild(0, "a");
  MemoryAllocator* b = root->createChild(0, "b");
  MemoryAllocator* c = root->createChild(0, "c");
  a->createChild(0, "a1");
  EXPECT_EQ(root->firstChild(), a);
  EXPECT_EQ(a->nextSibling(), b);
  // Destroying the middle child keeps the chain a -> c.
  b->~MemoryAllocator();
  release(b);
  EXPECT_EQ(a->nextSibling(), c);
  root->~MemoryAllocatorVirtual();
  release(root);
}

TEST(Memory, AllocatorNameIsCutAt63Characters) {
  MemoryAllocatorVirtual* allocator = nullptr;
  ASSERT_TRUE(createAllocator(&allocator, nullptr, 0, std::string(70, 'x').c_str()));
  EXPECT_EQ(std::string(allocator->name()).size(), 63u);
  allocator->~MemoryAllocatorVirtual();
  release(allocator);
}

TEST(Memory, StatisticsAndCapacity) {
  MemoryAllocatorVirtual* allocator = getDefaultAllocator();
  EXPECT_EQ(allocator->getCounter(), 0u);
  EXPECT_EQ(allocator->getFreeSize(), 0u);
  // Every machine this runs on has 4 GiB or more.
  EXPECT_EQ(allocator->getTotalSize(), 0xFFFFFFFFu);
}

TEST(Memory, ZeroedAndReallocatedBlocks) {
  auto* zeroed = static_cast<unsigned char*>(getDefaultAllocator()->allocZeroed(10, 10, "t", "NOFILE", 0));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(zeroed[i], 0);
  zeroed[99] = 7;
  auto* grown = static_cast<unsigned char*>(getDefaultAllocator()->realloc(zeroed, 1000, "t", "NOFILE", 0));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown[99], 7);
  EXPECT_GE(allocatedSize(grown), 1000u);
  // A count * size that wraps must not hand out a short block.
  EXPECT_EQ(getDefaultAllocator()->allocZeroed(UINT64_MAX / 2, 4, "t", "NOFILE", 0), nullptr);
  release(grown);
}

TEST(Memory, MissingHeapFallsBackToDefault) {
  EXPECT_EQ(getHeap(-1), getDefaultAllocator());
  EXPECT_EQ(getHeap(1000), getDefaultAllocator());
  void* block = allocate(32, "test", 999);
  ASSERT_NE(block, nullptr);
  release(block);
}

TEST(Memory, CurrentAllocatorOverride) {
  MemoryAllocatorVirtual* heap = createHeap(0, 0, "Default");
  setCurrentAllocator(heap);
  EXPECT_EQ(getCurrentAllocator(), heap);
  setCurrentAllocator(nullptr);
  EXPECT_EQ(getCurrentAllocator(), getDefaultAllocator());
}

// The application's thread sets the current allocator while other threads
// allocate through operator new: each of them takes one of the allocators
// set (the thread sanitizer's build checks the accesses).
TEST(Memory, OtherThreadsAllocateWhileTheCurrentAllocatorChanges) {
  MemoryAllocatorVirtual* heap = createHeap(0, 0, "Default");
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop.load()) {
      const MemoryAllocatorVirtual* seen = getCurrentAllocator();
      EXPECT_TRUE(seen == heap || seen == getDefaultAllocator());
      delete new int(7);
    }
  });
  for (int i = 0; i < 2000; ++i) setCurrentAllocator(i % 2 ? heap : nullptr);
  stop = true;
  worker.join();
  setCurrentAllocator(nullptr);
}

TEST(MemoryDeathTest, OperatorNewAbortsOnExhaustion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        volatile std::size_t huge = ~std::size_t{0} / 2;
        void* p = ::operator new(huge);
        ::operator delete(p);
      },
      "out of memory");
}

}  // namespace
}  // namespace ovn::memory

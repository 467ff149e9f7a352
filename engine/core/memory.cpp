/*
 * Routes tagged allocations, numbered heaps and the global new and delete operators through
 * allocator objects that all draw on the one C heap. An allocator keeps no record of its blocks,
 * so any block is released with a plain free, whichever heap it came from, and destroying a heap
 * does not free what was allocated through it. The parent and child links join allocator objects
 * only and serve their teardown. A root and a default allocator are made on first use or before
 * main, and are taken down at exit. Choosing an allocator goes from the override, if one is set,
 * to the default; numbered heaps fall back to the default too.
 */
#include "engine/core/memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <unistd.h>

#include "engine/core/simple_vector.h"

namespace ovn::memory {
namespace {

// Both start as constant null, so an allocation from another static initialiser sees "not made
// yet" and getDefaultAllocator builds them. The root's own memory comes straight from malloc, as
// no allocator exists before it.
MemoryAllocatorVirtual* rootAllocator = nullptr;
MemoryAllocatorVirtual* defaultAllocator = nullptr;
// Read by the operator new of every thread while the application's thread
// sets it (at its start and its end): atomic, and constant-initialised too.
std::atomic<MemoryAllocatorVirtual*> currentOverride{nullptr};
// Constant-initialised, so an allocation made by another static initialiser
// before this file's dynamic initialisation finds it ready.
SimpleVector<MemoryAllocatorVirtual*> heapTable;

// Blocks taken by this thread; plain, as no other thread reads it.
thread_local std::uint64_t threadAllocations = 0;

// The count goes up before the outcome is known, so failed attempts are counted too.
// posix_memalign refuses an alignment that is not a power of two, which gives null here. Its
// blocks can be passed to free like malloc's, and every release function depends on that.
void* alignedAlloc(std::uint64_t alignment, std::uint64_t size) {
  ++threadAllocations;
  if (alignment <= 16) return std::malloc(size);  // glibc's malloc aligns to 16 on 64-bit targets
  void* block = nullptr;
  if (posix_memalign(&block, alignment, size) != 0) return nullptr;
  return block;
}

// Runs before main and registers the teardown for exit.
struct StaticInit {
  // When an earlier static initialiser has already allocated, initialize returns at once and only
  // the exit handler is added. Exit handlers run in reverse order of registration, so handlers
  // registered before this one run after finalize.
  StaticInit() {
    initialize();
    std::atexit(&finalize);
  }
} staticInit;

}  // namespace

// ------------------------------------------------------------ MemoryAllocator

MemoryAllocator::MemoryAllocator() = default;

// Children are destroyed while this mutex is held, and each child's detachFromParent locks the
// same mutex again on the same thread, so the mutex has to be recursive. The destructor and
// release are separate steps because children are built by placement new in allocated blocks.
MemoryAllocator::~MemoryAllocator() {
  mutex_.lock();
  // Each child detaches itself from this allocator while it is the first
  // child, so no child ever reads a sibling that is already freed.
  while (firstChild_) {
    MemoryAllocator* child = firstChild_;
    child->~MemoryAllocator();
    release(child);
  }
  firstChild_ = nullptr;
  detachFromParent();
  mutex_.unlock();
}

// The first child's previous_ is the parent itself, not a sibling, which is how the head of the
// list is told apart. Removing A from A, B makes B the first child and hands A's previous_, the
// parent, on to B, so the rule still holds. Clearing parent_ makes a second call do nothing.
void MemoryAllocator::detachFromParent() {
  if (!parent_) return;
  thread::ScopedLock lock(parent_->mutex_);
  if (previous_ == parent_ && parent_->firstChild_ == this) {
    parent_->firstChild_ = nextSibling_;
  } else if (previous_) {
    previous_->nextSibling_ = nextSibling_;
  }
  if (nextSibling_) nextSibling_->previous_ = previous_;
  previous_ = nullptr;
  nextSibling_ = nullptr;
  parent_ = nullptr;
}

// Copying one byte less than the zeroed buffer keeps the terminator, so a long name is cut. A null
// name leaves it empty.
void MemoryAllocator::setName(const char* name) {
  std::memset(name_, 0, sizeof(name_));
  if (name) std::strncpy(name_, name, sizeof(name_) - 1);
}

// The child must not be in another list, as its links are overwritten. It goes to the end, so the
// destructor takes the children down in the order they were created.
void MemoryAllocator::attachChild(MemoryAllocator* child) {
  thread::ScopedLock lock(mutex_);
  child->parent_ = this;
  child->nextSibling_ = nullptr;
  if (!firstChild_) {
    firstChild_ = child;
    child->previous_ = this;
    return;
  }
  MemoryAllocator* last = firstChild_;
  while (last->nextSibling_) last = last->nextSibling_;
  last->nextSibling_ = child;
  child->previous_ = last;
}

// ------------------------------------------------------ MemoryAllocatorVirtual

MemoryAllocatorVirtual::MemoryAllocatorVirtual() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 for a value it cannot tell; totalPhysical_ then keeps its initial value.
  if (pages > 0 && pageSize > 0) {
    totalPhysical_ = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
}

// The size is ignored, so a child has no limit of its own. This allocator owns the child and
// destroys it in its destructor unless the child is destroyed earlier, which unlinks it.
MemoryAllocator* MemoryAllocatorVirtual::createChild(std::uint64_t, const char* name) {
  void* block = alloc(sizeof(MemoryAllocatorVirtual), "MemoryAllocatorVirtual", "NOFILE", 0);
  if (!block) return nullptr;
  auto* child = new (block) MemoryAllocatorVirtual();
  child->setName(name);
  attachChild(child);
  return child;
}

// The tag, file and line are dropped. The block is aligned to 16 bytes.
void* MemoryAllocatorVirtual::alloc(std::uint64_t size, const char*, const char*, std::int32_t) {
  return alignedAlloc(16, size);
}

void* MemoryAllocatorVirtual::allocZeroed(std::uint64_t count, std::uint64_t size, const char*, const char*,
                                          std::int32_t) {
  // A product that wraps would hand out a block smaller than asked for.
  if (size != 0 && count > UINT64_MAX / size) return nullptr;
  void* block = alignedAlloc(16, count * size);
  if (block) std::memset(block, 0, count * size);
  return block;
}

void* MemoryAllocatorVirtual::allocAligned(std::uint64_t alignment, std::uint64_t size, const char*, const char*,
                                           std::int32_t) {
  // Rounds the alignment up to a multiple of 16: 8 becomes 16 and 64 stays 64. 40 becomes 48,
  // which is not a power of two, so the allocation returns null.
  return alignedAlloc((alignment + 15) & ~std::uint64_t{15}, size);
}

// Does not pass through alignedAlloc, so it counts itself. A block that moves is aligned to 16
// only, whatever allocAligned gave it before. When it fails for lack of memory the result is null
// and the old block stays valid, so the caller must keep the old pointer until it has checked.
void* MemoryAllocatorVirtual::realloc(void* block, std::uint64_t size, const char*, const char*, std::int32_t) {
  ++threadAllocations;
  return std::realloc(block, size);
}

// Limits the answer to what 32 bits can hold: 16 GiB of memory reports 0xFFFFFFFF, while 2 GiB
// reports exactly 2147483648.
std::uint64_t MemoryAllocatorVirtual::getTotalSize() {
  return totalPhysical_ >= (std::uint64_t{1} << 32) ? 0xFFFFFFFFu : totalPhysical_;
}

// --------------------------------------------------------------- memory system

void initialize() {
  // Makes repeated calls harmless. The test takes no lock; it counts on the first call coming
  // before other threads run, which the static initialiser above provides for.
  if (defaultAllocator) return;
  void* rootBlock = std::malloc(sizeof(MemoryAllocatorVirtual));
  if (!rootBlock) reportExhausted(sizeof(MemoryAllocatorVirtual), "MemoryAllocatorVirtual");
  rootAllocator = new (rootBlock) MemoryAllocatorVirtual();
  // The default allocator's memory comes from the root, but it is not attached as a child, so the
  // root's destructor does not reach it and finalize releases it separately.
  void* defaultBlock = rootAllocator->alloc(sizeof(MemoryAllocatorVirtual), "UNKNOWN", "NOFILE", 0);
  if (!defaultBlock) reportExhausted(sizeof(MemoryAllocatorVirtual), "MemoryAllocatorVirtual");
  defaultAllocator = new (defaultBlock) MemoryAllocatorVirtual();
  heapTable.setAllocator(defaultAllocator);
}

// The order matters: the default allocator is swapped for the root before its destructor runs, and
// the root goes last. An allocation made after this finds no default allocator and builds a new
// pair.
void finalize() {
  if (!defaultAllocator) return;
  MemoryAllocatorVirtual* dying = defaultAllocator;
  // Whatever allocates during the teardown does so from the root allocator.
  defaultAllocator = rootAllocator;
  // The override may point at a heap that is a child of the dying allocator, so it is cleared
  // before the children are freed.
  currentOverride.store(nullptr, std::memory_order_release);
  dying->~MemoryAllocatorVirtual();
  release(dying);
  // The heap table's entries were children of the dying allocator.
  for (std::uint32_t i = 0; i < heapTable.count(); ++i) heapTable[i] = nullptr;
  heapTable.setAllocator(nullptr);
  rootAllocator->~MemoryAllocatorVirtual();
  std::free(rootAllocator);
  rootAllocator = nullptr;
  defaultAllocator = nullptr;
}

MemoryAllocatorVirtual* getDefaultAllocator() {
  if (!defaultAllocator) initialize();
  return defaultAllocator;
}

MemoryAllocatorVirtual* getCurrentAllocator() {
  // The acquire pairs with the release in setCurrentAllocator, so a thread that sees the pointer
  // also sees the finished allocator behind it.
  if (MemoryAllocatorVirtual* chosen = currentOverride.load(std::memory_order_acquire)) return chosen;
  return getDefaultAllocator();
}

// Null goes back to the default allocator. Ownership is not taken, and destroyHeap does not look
// at the override, so a heap in force here must be replaced before it is destroyed.
void setCurrentAllocator(MemoryAllocatorVirtual* allocator) {
  currentOverride.store(allocator, std::memory_order_release);
}

MemoryAllocatorVirtual* getHeap(std::int32_t index) {
  // A heap that was never created (code running before the application made
  // its heaps, or a bad index) falls back to the default allocator: every
  // block is released the same way, so nothing depends on the exact heap.
  if (index < 0 || static_cast<std::uint32_t>(index) >= heapTable.count() ||
      !heapTable[static_cast<std::uint32_t>(index)]) {
    return getDefaultAllocator();
  }
  return heapTable[static_cast<std::uint32_t>(index)];
}

// Counts the slots of the table, including empty ones, not the live heaps.
std::uint32_t heapCount() { return heapTable.count(); }

// index must not be negative, as it is compared as unsigned. Missing slots are filled with null:
// index 3 on an empty table leaves four slots, three of them empty and served by the default
// allocator. A slot in use is simply overwritten, so destroyHeap belongs before a reuse.
MemoryAllocatorVirtual* createHeap(std::uint64_t size, std::int32_t index, const char* name) {
  MemoryAllocatorVirtual* parent = getDefaultAllocator();
  while (heapTable.count() <= static_cast<std::uint32_t>(index)) heapTable.push(nullptr);
  auto* heap = static_cast<MemoryAllocatorVirtual*>(parent->createChild(size, name));
  // If the child could not be made this stores null, and getHeap then answers with the default
  // allocator.
  heapTable[static_cast<std::uint32_t>(index)] = heap;
  return heap;
}

// Only the allocator object goes; blocks taken through it stay valid and still have to be
// released. The destructor unlinks it from the default allocator before its memory is freed, and
// the emptied slot sends later requests to the default.
void destroyHeap(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= heapTable.count()) return;
  MemoryAllocatorVirtual*& entry = heapTable[static_cast<std::uint32_t>(index)];
  if (!entry) return;
  entry->~MemoryAllocatorVirtual();
  release(entry);
  entry = nullptr;
}

// The allocator is not attached to a parent, so no teardown here reaches it: the caller has to
// call its destructor and release it. The buffer and size arguments are ignored, and out is left
// untouched on failure.
bool createAllocator(MemoryAllocatorVirtual** out, void*, std::uint64_t, const char* name) {
  void* block = getCurrentAllocator()->alloc(sizeof(MemoryAllocatorVirtual), "UNKNOWN", "NOFILE", 0);
  if (!block) return false;
  auto* allocator = new (block) MemoryAllocatorVirtual();
  allocator->setName(name);
  *out = allocator;
  return true;
}

// ------------------------------------------------------------ tagged allocation

// The caller's tag names the purpose in the source; allocators are handed the
// generic tag, as nothing records it.
#define OVN_TAG "UNKNOWN", "NOFILE", 0

void* allocate(std::uint64_t size, const char*, std::int32_t heap) { return getHeap(heap)->alloc(size, OVN_TAG); }
// The From forms call straight through the pointer, with no fallback to the current allocator, so
// it must not be null.
void* allocateFrom(std::uint64_t size, const char*, MemoryAllocator* allocator) {
  return allocator->alloc(size, OVN_TAG);
}
void* allocateZeroed(std::uint64_t count, std::uint64_t size, const char*, std::int32_t heap) {
  return getHeap(heap)->allocZeroed(count, size, OVN_TAG);
}
void* allocateZeroedFrom(std::uint64_t count, std::uint64_t size, const char*, MemoryAllocator* allocator) {
  return allocator->allocZeroed(count, size, OVN_TAG);
}
void* allocateAligned(std::uint64_t alignment, std::uint64_t size, const char*, std::int32_t heap) {
  return getHeap(heap)->allocAligned(alignment, size, OVN_TAG);
}
void* allocateAlignedFrom(std::uint64_t alignment, std::uint64_t size, const char*, MemoryAllocator* allocator) {
  return allocator->allocAligned(alignment, size, OVN_TAG);
}
// Differs from the form above only in argument order: size and tag come before the alignment here,
// and are swapped back for the call.
void* allocateAligned(std::uint64_t size, const char* tag, std::uint64_t alignment, std::int32_t heap) {
  return allocateAligned(alignment, size, tag, heap);
}
void* allocateAlignedFrom(std::uint64_t size, const char* tag, std::uint64_t alignment, MemoryAllocator* allocator) {
  return allocateAlignedFrom(alignment, size, tag, allocator);
}
void* reallocate(void* block, std::uint64_t size, const char*, std::int32_t heap) {
  return getHeap(heap)->realloc(block, size, OVN_TAG);
}
void* reallocateFrom(void* block, std::uint64_t size, const char*, MemoryAllocator* allocator) {
  return allocator->realloc(block, size, OVN_TAG);
}

#undef OVN_TAG

// Null is accepted, as free ignores it. The forms with a heap or an allocator ignore that
// argument, so a mismatch with the allocating call does no harm.
void release(void* block) { std::free(block); }
void release(void* block, const char*, std::int32_t) { std::free(block); }
void releaseFrom(void* block, const char*, MemoryAllocator*) { std::free(block); }

// Never goes down on a release. The difference between two readings on one thread is the number of
// allocations and reallocations it attempted in between, operator new included.
std::uint64_t threadAllocationCount() { return threadAllocations; }

// Gives the usable size, which can be larger than the size asked for.
std::uint64_t allocatedSize(const void* block) {
  return block ? malloc_usable_size(const_cast<void*>(block)) : 0;
}

// Never returns null. Alignments up to 16 take the plain path, which already provides them; 64,
// for example, goes to allocAligned. An alignment that allocAligned refuses ends in the same
// report as a lack of memory.
void* allocateOrDie(std::uint64_t size, std::uint64_t alignment, const char* tag, MemoryAllocator* allocator) {
  MemoryAllocator* from = allocator ? allocator : getCurrentAllocator();
  void* block = alignment > 16 ? from->allocAligned(alignment, size, tag, "NOFILE", 0)
                               : from->alloc(size, tag, "NOFILE", 0);
  if (!block) reportExhausted(size, tag);
  return block;
}

// Callers go on to use the block without another test, so this must not return. abort skips the
// exit handlers, so finalize does not run.
void reportExhausted(std::uint64_t size, const char* tag) {
  // No allocation here: the heap is what failed.
  char text[160];
  int length = std::snprintf(text, sizeof(text), "out of memory: %llu bytes (%s)\n",
                             static_cast<unsigned long long>(size), tag ? tag : "UNKNOWN");
  if (length > 0) {
    ssize_t ignored = write(STDERR_FILENO, text, static_cast<size_t>(length));
    (void)ignored;
  }
  std::abort();
}

}  // namespace ovn::memory

// ------------------------------------------------------------- global operators

void* operator new(std::size_t size) {
  // A request for 0 bytes is raised to 1, as new must give a distinct non-null pointer. Failure
  // ends the program instead of throwing std::bad_alloc, so callers cannot recover from it.
  void* block = ovn::memory::getCurrentAllocator()->alloc(size ? size : 1, "UNKNOWN", "NOFILE", 0);
  if (!block) ovn::memory::reportExhausted(size, "operator new");
  return block;
}

void* operator new[](std::size_t size) {
  void* block = ovn::memory::getCurrentAllocator()->alloc(size ? size : 1, "UNKNOWN", "NOFILE", 0);
  if (!block) ovn::memory::reportExhausted(size, "operator new[]");
  return block;
}

// The nothrow forms hand the null back instead of ending the program, so here the caller has to
// test the result.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ovn::memory::getCurrentAllocator()->alloc(size ? size : 1, "UNKNOWN", "NOFILE", 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ovn::memory::getCurrentAllocator()->alloc(size ? size : 1, "UNKNOWN", "NOFILE", 0);
}

// None of the delete forms asks for the current allocator, so the override may change between a
// new and its delete, and a delete still works after finalize.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

#pragma once
// Tagged allocation and heaps (namespace ovn::memory).
//
// Every allocation names a tag and a heap or allocator, but all memory comes
// from the C runtime's 16-byte-aligned heap: heaps and tags say where memory
// belongs, they do not change where it comes from. Any block, whatever heap it
// came from, is released by memory::release or the global operator delete.
//
// The tagged functions return null when memory is exhausted and their callers
// test it. The global operator new cannot return null safely (the constructor
// would run on it), so it reports the exhaustion and aborts.

#include <cstddef>
#include <cstdint>

#include "engine/core/thread.h"

namespace ovn::memory {

class MemoryAllocator {
public:
  MemoryAllocator();
  // Destroys and frees every child allocator, then detaches this one from its
  // parent.
  virtual ~MemoryAllocator();
  MemoryAllocator(const MemoryAllocator&) = delete;
  MemoryAllocator& operator=(const MemoryAllocator&) = delete;

  virtual MemoryAllocator* createChild(std::uint64_t size, const char* name) = 0;
  virtual void* alloc(std::uint64_t size, const char* tag, const char* file, std::int32_t line) = 0;
  virtual void* allocZeroed(std::uint64_t count, std::uint64_t size, const char* tag, const char* file,
                            std::int32_t line) = 0;
  virtual void* allocAligned(std::uint64_t alignment, std::uint64_t size, const char* tag, const char* file,
                             std::int32_t line) = 0;
  virtual void* realloc(void* block, std::uint64_t size, const char* tag, const char* file, std::int32_t line) = 0;
  virtual std::uint64_t getTotalSize() = 0;
  virtual std::uint64_t getCounter() = 0;
  virtual std::uint64_t getFreeSize() = 0;
  virtual void dump() = 0;

  // Copies at most 63 characters.
  void setName(const char* name);
  void setParent(MemoryAllocator* parent) { parent_ = parent; }

  const char* name() const { return name_; }
  MemoryAllocator* parent() const { return parent_; }
  MemoryAllocator* firstChild() const { return firstChild_; }
  MemoryAllocator* nextSibling() const { return nextSibling_; }

protected:
  // Appends child as this allocator's last child, under this one's mutex.
  void attachChild(MemoryAllocator* child);

private:
  void detachFromParent();

  char name_[64] = {};
  thread::Mutex mutex_;
  MemoryAllocator* firstChild_ = nullptr;
  MemoryAllocator* nextSibling_ = nullptr;
  MemoryAllocator* parent_ = nullptr;
  // Previous sibling, or the parent when this is the parent's first child.
  MemoryAllocator* previous_ = nullptr;
};

// The one allocator class: a pass-through to the C runtime's aligned heap.
class MemoryAllocatorVirtual final : public MemoryAllocator {
public:
  MemoryAllocatorVirtual();
  ~MemoryAllocatorVirtual() override = default;

  MemoryAllocator* createChild(std::uint64_t size, const char* name) override;
  void* alloc(std::uint64_t size, const char* tag, const char* file, std::int32_t line) override;
  void* allocZeroed(std::uint64_t count, std::uint64_t size, const char* tag, const char* file,
                    std::int32_t line) override;
  // The alignment is rounded up to a multiple of 16 and is never below 16.
  void* allocAligned(std::uint64_t alignment, std::uint64_t size, const char* tag, const char* file,
                     std::int32_t line) override;
  // On failure returns null and leaves the old block valid.
  void* realloc(void* block, std::uint64_t size, const char* tag, const char* file, std::int32_t line) override;
  // The machine's physical memory, or 0xFFFFFFFF when it is 4 GiB or more.
  std::uint64_t getTotalSize() override;
  std::uint64_t getCounter() override { return counter_; }
  std::uint64_t getFreeSize() override { return freeSize_; }
  void dump() override {}

private:
  std::uint64_t totalPhysical_ = 0;
  std::uint64_t counter_ = 0;
  std::uint64_t freeSize_ = 0;
};

// Memory system. The globals are written only at static initialisation, at
// application start-up and shutdown (on the thread that creates the
// application) and at exit; no other thread may create or destroy heaps.
void initialize();
void finalize();
MemoryAllocatorVirtual* getDefaultAllocator();
// The override when set, else the default allocator. Allocations that name
// no allocator use it.
MemoryAllocatorVirtual* getCurrentAllocator();
void setCurrentAllocator(MemoryAllocatorVirtual* allocator);
// The heap at index; the default allocator when that heap does not exist
// (index outside the table, or an entry that is null).
MemoryAllocatorVirtual* getHeap(std::int32_t index);
std::uint32_t heapCount();
// Grows the heap table with null entries up to index when needed. The size
// is recorded nowhere and not enforced.
MemoryAllocatorVirtual* createHeap(std::uint64_t size, std::int32_t index, const char* name);
void destroyHeap(std::int32_t index);
// A free-standing allocator (no parent); block and size are not used.
bool createAllocator(MemoryAllocatorVirtual** out, void* block, std::uint64_t size, const char* name);

// Tagged allocation: a form naming a heap index and a From form naming an
// allocator (never null). The tag documents the purpose only.
void* allocate(std::uint64_t size, const char* tag, std::int32_t heap);
void* allocateFrom(std::uint64_t size, const char* tag, MemoryAllocator* allocator);
void* allocateZeroed(std::uint64_t count, std::uint64_t size, const char* tag, std::int32_t heap);
void* allocateZeroedFrom(std::uint64_t count, std::uint64_t size, const char* tag, MemoryAllocator* allocator);
void* allocateAligned(std::uint64_t alignment, std::uint64_t size, const char* tag, std::int32_t heap);
void* allocateAlignedFrom(std::uint64_t alignment, std::uint64_t size, const char* tag, MemoryAllocator* allocator);
void* allocateAligned(std::uint64_t size, const char* tag, std::uint64_t alignment, std::int32_t heap);
void* allocateAlignedFrom(std::uint64_t size, const char* tag, std::uint64_t alignment, MemoryAllocator* allocator);
void* reallocate(void* block, std::uint64_t size, const char* tag, std::int32_t heap);
void* reallocateFrom(void* block, std::uint64_t size, const char* tag, MemoryAllocator* allocator);
// Returns any block to the C runtime; null is ignored.
void release(void* block);
void release(void* block, const char* tag, std::int32_t heap);
void releaseFrom(void* block, const char* tag, MemoryAllocator* allocator);
// The blocks the calling thread has taken from any allocator (the global
// operator new included) since it started, reallocations counted: two
// readings around a piece of code tell whether it allocates.
std::uint64_t threadAllocationCount();
// Usable size of a block of 16-byte alignment.
std::uint64_t allocatedSize(const void* block);

// Allocation from the given allocator, or the current one when null, that
// cannot fail: on exhaustion it reports and aborts. For containers and other
// callers that have no way to report a failure.
void* allocateOrDie(std::uint64_t size, std::uint64_t alignment, const char* tag, MemoryAllocator* allocator);
[[noreturn]] void reportExhausted(std::uint64_t size, const char* tag);

}  // namespace ovn::memory

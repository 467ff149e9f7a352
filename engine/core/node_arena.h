#pragma once
// NodeArena: the memory of one parsed document's nodes, texts and child
// lists, handed out in order from a few large blocks and given back all at
// once. NodeList: a counted array of child slots that lives either in an
// arena or in blocks of its own.
//
// A parsed tree makes a great many small objects; taking each from the heap
// costs more than reading the text does, and so does every byte of the tree.
// The arena takes its blocks through the engine's tagged allocation (the
// arena's tag, the current allocator) and never gives single objects back:
// what a document frees before it dies (replaced values, grown lists) stays
// in its blocks until clear() or the destructor.
//
// The blocks are cut into pages of kPageSize bytes, aligned to their size,
// each starting with a pointer to the arena; allocations of at most
// kPageLimit bytes never cross a page, so the arena of such a node is found
// from the node's address (owner), and the nodes need not carry it.
//
// One thread at a time per arena.

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/memory.h"

namespace ovn {

class NodeArena {
public:
  static constexpr std::uint64_t kPageSize = 16384;
  // Larger allocations get a block of their own, outside the pages.
  static constexpr std::uint64_t kPageLimit = kPageSize / 4;

  // tag names the blocks in the tagged allocation.
  explicit NodeArena(const char* tag) : tag_(tag) {}
  ~NodeArena() { releaseBlocks(false); }
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;

  // size bytes at the given alignment (a power of two, at most 16); null
  // when memory is exhausted.
  void* allocate(std::uint64_t size, std::uint64_t alignment = 8) {
    const auto at = (reinterpret_cast<std::uintptr_t>(cursor_) + (alignment - 1)) & ~std::uintptr_t(alignment - 1);
    if (cursor_ && size <= static_cast<std::uint64_t>(pageEnd_ - reinterpret_cast<char*>(at))) {
      cursor_ = reinterpret_cast<char*>(at) + size;
      return reinterpret_cast<char*>(at);
    }
    return allocateSlow(size, alignment);
  }

  // Gives every block back except the largest run of pages, which is kept
  // for reuse.
  void clear() { releaseBlocks(true); }

  // The arena that handed out node, which must be an allocation of at most
  // kPageLimit bytes that is still alive.
  static NodeArena* owner(const void* node) {
    const auto page = reinterpret_cast<std::uintptr_t>(node) & ~std::uintptr_t(kPageSize - 1);
    return *reinterpret_cast<NodeArena* const*>(page);
  }

  // Set when something of a tree in this arena must be destroyed on its own
  // before the arena goes (a node from elsewhere linked in, a side record):
  // the tree is then walked first. Cleared by clear().
  void requireWalk() { walk_ = true; }
  bool walkRequired() const { return walk_; }

private:
  // A run of pages, or a block of one large allocation, as one allocation.
  struct Block {
    Block* next;
    std::uint64_t pages;  // of a run; 0 for a large allocation
  };
  // The page header: the owner, padded so that nodes start 16-aligned.
  static constexpr std::uint64_t kPageHeader = 16;

  void* allocateSlow(std::uint64_t size, std::uint64_t alignment);
  bool nextPage();
  // Makes page the current page.
  void openPage(char* page);
  void releaseBlocks(bool keepPages);

  const char* tag_;
  Block* runs_ = nullptr;    // runs of pages, newest first
  Block* large_ = nullptr;   // large allocations
  char* cursor_ = nullptr;   // next free byte of the current page
  char* pageEnd_ = nullptr;  // end of the current page
  char* runEnd_ = nullptr;   // end of the last page of the current run
  std::uint64_t nextPages_ = 0;
  bool walk_ = false;
};

// A counted array of T that the owning node keeps either in its document's
// arena (arena non-null) or in blocks of its own from the tagged allocation
// (tag "SimpleVector", the current allocator); the owner passes the same
// arena to every call. Grows to 8 slots first, then doubles. Runs out of
// memory by reporting and aborting, like the engine's other containers.
template <class T>
class NodeList {
public:
  NodeList() = default;
  NodeList(const NodeList&) = delete;
  NodeList& operator=(const NodeList&) = delete;

  std::uint32_t count() const { return count_; }
  std::uint32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* data() const { return items_; }
  T& operator[](std::uint32_t i) { return items_[i]; }
  const T& operator[](std::uint32_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

  // Takes over count items already built in place at items (the exact-size
  // array a parser made, from the same storage); the list must be empty.
  void adopt(T* items, std::uint32_t count) {
    items_ = items;
    count_ = count;
    capacity_ = count;
  }

  // Room for one more item at the end; returns its slot, not constructed.
  void* appendSlot(NodeArena* arena) {
    if (count_ == capacity_) grow(arena);
    return items_ + count_++;
  }
  void push(NodeArena* arena, T item) { ::new (appendSlot(arena)) T(std::move(item)); }

  // Inserts before index, or appends when index is at or beyond the count.
  void insert(NodeArena* arena, std::uint32_t index, T item) {
    if (index >= count_) {
      push(arena, std::move(item));
      return;
    }
    void* slot = appendSlot(arena);
    ::new (slot) T(std::move(items_[count_ - 2]));
    for (std::uint32_t k = count_ - 2; k > index; --k) items_[k] = std::move(items_[k - 1]);
    items_[index] = std::move(item);
  }

  // Destroys item index and moves the later ones down.
  void eraseAt(std::uint32_t index) {
    for (std::uint32_t k = index; k + 1 < count_; ++k) items_[k] = std::move(items_[k + 1]);
    items_[--count_].~T();
  }

  // Destroys the items and gives back storage of its own.
  void release(NodeArena* arena) {
    for (std::uint32_t i = 0; i < count_; ++i) items_[i].~T();
    if (!arena) memory::release(items_);
    items_ = nullptr;
    count_ = capacity_ = 0;
  }

private:
  void grow(NodeArena* arena) {
    const std::uint32_t capacity = capacity_ < 8 ? 8 : capacity_ * 2;
    const std::uint64_t bytes = std::uint64_t{capacity} * sizeof(T);
    void* block = arena ? arena->allocate(bytes, alignof(T))
                        : memory::allocateOrDie(bytes, alignof(T), "SimpleVector", nullptr);
    if (!block) memory::reportExhausted(bytes, "NodeList");
    T* fresh = static_cast<T*>(block);
    for (std::uint32_t i = 0; i < count_; ++i) {
      ::new (fresh + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    if (!arena) memory::release(items_);
    items_ = fresh;
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace ovn

#pragma once
// SimpleVector<T>: the engine's growable array.
//
// Allocates through the tagged allocation ("SimpleVector") from its own
// allocator, or from the current allocator at the moment of the allocation
// when it has none. Grows to 8 slots first, then to trunc(count * growth)
// computed in single precision, but always by at least one slot (a factor
// whose product truncates back to the count would leave no room) and never
// past 2^32 - 1; every growth copies into a new array. Indices are not
// checked. Not thread-safe.

#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory.h"

namespace ovn {

template <class T>
class SimpleVector {
public:
  constexpr SimpleVector() = default;
  explicit SimpleVector(memory::MemoryAllocatorVirtual* allocator) : allocator_(allocator) {}
  SimpleVector(const SimpleVector& other) { assign(other); }
  SimpleVector& operator=(const SimpleVector& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~SimpleVector() { freeItems(); }

  // Slot count + 1 receives a copy of item; grows first when full.
  void push(const T& item) {
    if (!items_ || capacity_ == 0) {
      reserve(8);
    } else if (count_ >= capacity_) {
      reserve(grownCapacity());
    }
    items_[count_] = item;
    ++count_;
  }

  // Nothing when capacity >= n; otherwise a new array of n default-built
  // slots receives the first min(count, n) items.
  void reserve(std::uint32_t n) {
    if (capacity_ >= n) return;
    T* fresh = allocateItems(n);
    std::uint32_t keep = count_ < n ? count_ : n;
    for (std::uint32_t i = 0; i < keep; ++i) fresh[i] = items_[i];
    destroyItems();
    items_ = fresh;
    capacity_ = n;
  }

  // Always rebuilds the array; count and capacity both become n.
  void resize(std::uint32_t n) {
    T* fresh = n ? allocateItems(n) : nullptr;
    std::uint32_t keep = count_ < n ? count_ : n;
    for (std::uint32_t i = 0; i < keep; ++i) fresh[i] = items_[i];
    destroyItems();
    items_ = fresh;
    count_ = n;
    capacity_ = n;
  }

  // The same two for vectors of 8-byte items (pointers and the like).
  void reserve8(std::uint32_t n) {
    static_assert(sizeof(T) == 8, "8-byte items");
    reserve(n);
  }
  void resize8(std::uint32_t n) {
    static_assert(sizeof(T) == 8, "8-byte items");
    resize(n);
  }

  // Deep copy; this vector keeps its allocator and growth factor.
  void assign(const SimpleVector& other) {
    // The old slots are destroyed while capacity_ still counts them.
    destroyItems();
    items_ = nullptr;
    count_ = 0;
    capacity_ = 0;
    resize(other.count_);
    for (std::uint32_t i = 0; i < other.count_; ++i) items_[i] = other.items_[i];
  }

  // Exchanges the two vectors whole: items, counts, capacities, allocators
  // and growth factors. Nothing is copied or allocated, and each array
  // stays with the allocator that made it.
  void swap(SimpleVector& other) {
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(items_, other.items_);
    std::swap(allocator_, other.allocator_);
    std::swap(growth_, other.growth_);
  }

  // Destroys and releases the array; count is kept (clear() also zeroes it).
  void freeItems() {
    destroyItems();
    items_ = nullptr;
    capacity_ = 0;
  }
  void clear() {
    freeItems();
    count_ = 0;
  }

  // Keeps the first n items (all of them for n >= count); the slots past
  // them keep their old values until overwritten, as after eraseAt.
  void truncate(std::uint32_t n) {
    if (n < count_) count_ = n;
  }

  // Moves every later item down one slot; the last slot keeps its old value
  // until it is overwritten. Returns the slot at index.
  T* eraseAt(std::uint32_t index) {
    for (std::uint32_t i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
    --count_;
    return items_ + index;
  }

  T& operator[](std::uint32_t index) { return items_[index]; }
  const T& operator[](std::uint32_t index) const { return items_[index]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

  std::uint32_t count() const { return count_; }
  std::uint32_t capacity() const { return capacity_; }
  T* data() const { return items_; }
  float growth() const { return growth_; }
  void setGrowth(float growth) { growth_ = growth; }
  memory::MemoryAllocatorVirtual* allocator() const { return allocator_; }
  void setAllocator(memory::MemoryAllocatorVirtual* allocator) { allocator_ = allocator; }

private:
  std::uint32_t grownCapacity() const {
    const float product = static_cast<float>(count_) * growth_;
    const std::uint64_t grown = product >= 4294967295.0f ? 0xFFFFFFFFull
                                : product > 0.0f        ? static_cast<std::uint64_t>(product)
                                                        : 0;
    const std::uint64_t least = std::uint64_t{count_} + 1;
    const std::uint64_t wanted = grown < least ? least : grown;
    return wanted > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(wanted);
  }
  T* allocateItems(std::uint32_t n) {
    void* block = memory::allocateOrDie(std::uint64_t{n} * sizeof(T), alignof(T), "SimpleVector", allocator_);
    T* items = static_cast<T*>(block);
    for (std::uint32_t i = 0; i < n; ++i) new (items + i) T();
    return items;
  }
  void destroyItems() {
    if (!items_) return;
    for (std::uint32_t i = 0; i < capacity_; ++i) items_[i].~T();
    memory::release(items_);
  }

  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  T* items_ = nullptr;
  memory::MemoryAllocatorVirtual* allocator_ = nullptr;
  float growth_ = 2.0f;
};

}  // namespace ovn

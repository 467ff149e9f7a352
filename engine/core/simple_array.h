#pragma once
// SimpleArray<T>: an array of fixed length, set as a whole ("SimpleArray").
// InlineVector<T, N>: a counted array embedded in a record.

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/memory.h"

namespace ovn {

template <class T>
class SimpleArray {
public:
  constexpr SimpleArray() = default;
  explicit SimpleArray(memory::MemoryAllocatorVirtual* allocator) : allocator_(allocator) {}
  // The copy has its own items (copies of other's) and no allocator of its
  // own.
  SimpleArray(const SimpleArray& other) { copyFrom(other); }
  // Keeps this array's allocator. An array of plain items of other's length
  // takes other's items in the storage it has: records that copy their
  // arrays over and over (a menu's profiles) free and allocate nothing.
  // Other items are destroyed and copied anew, as their copies are made.
  SimpleArray& operator=(const SimpleArray& other) {
    if (this == &other) return *this;
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (items_ && count_ == other.count_) {
        for (std::uint32_t i = 0; i < count_; ++i) items_[i] = other.items_[i];
        return *this;
      }
    }
    free();
    copyFrom(other);
    return *this;
  }
  ~SimpleArray() { free(); }

  // Old contents are discarded; n default-built items replace them.
  void resize(std::uint32_t n) {
    free();
    count_ = n;
    if (n == 0) return;
    void* block = memory::allocateOrDie(std::uint64_t{n} * sizeof(T), alignof(T), "SimpleArray", allocator_);
    items_ = static_cast<T*>(block);
    for (std::uint32_t i = 0; i < n; ++i) new (items_ + i) T();
  }

  void free() {
    if (items_) {
      for (std::uint32_t i = 0; i < count_; ++i) items_[i].~T();
      memory::release(items_);
    }
    items_ = nullptr;
    count_ = 0;
  }

  // Exchanges the two arrays whole (items, counts and allocators): nothing
  // is copied or allocated.
  void swap(SimpleArray& other) {
    std::swap(count_, other.count_);
    std::swap(items_, other.items_);
    std::swap(allocator_, other.allocator_);
  }

  T& operator[](std::uint32_t index) { return items_[index]; }
  const T& operator[](std::uint32_t index) const { return items_[index]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }
  std::uint32_t count() const { return count_; }
  T* data() const { return items_; }

private:
  void copyFrom(const SimpleArray& other) {
    if (other.count_ == 0) return;
    void* block = memory::allocateOrDie(std::uint64_t{other.count_} * sizeof(T), alignof(T), "SimpleArray", allocator_);
    items_ = static_cast<T*>(block);
    for (std::uint32_t i = 0; i < other.count_; ++i) new (items_ + i) T(other.items_[i]);
    count_ = other.count_;
  }

  std::uint32_t count_ = 0;
  T* items_ = nullptr;
  memory::MemoryAllocatorVirtual* allocator_ = nullptr;
};

// Records of the game's data files embed these; N is fixed per record type.
// push must keep count below N (not checked).
template <class T, std::uint32_t N>
struct InlineVector {
  std::uint64_t count = 0;
  T items[N];

  void push(const T& item) {
    items[count] = item;
    ++count;
  }
  T& operator[](std::uint64_t index) { return items[index]; }
  const T& operator[](std::uint64_t index) const { return items[index]; }
};

}  // namespace ovn

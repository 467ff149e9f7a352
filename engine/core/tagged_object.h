#pragma once
// One object, or one array of objects, in a tagged block of its own: the
// engine's tagged new and delete.

#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory.h"

namespace ovn::memory {

// Constructs T in a block of its size and alignment from allocator, named
// by tag; null (nothing constructed) when memory is exhausted.
template <class T, class... Args>
T* createTagged(const char* tag, MemoryAllocator* allocator, Args&&... args) {
  void* block = allocateAlignedFrom(alignof(T), sizeof(T), tag, allocator);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys and frees an object made by createTagged and nulls the pointer;
// nothing for null.
template <class T>
void destroyTagged(T*& object) {
  if (!object) return;
  object->~T();
  release(object);
  object = nullptr;
}

// count value-initialised objects of T in one block from allocator, named by
// tag, the count kept in a 16-byte prefix ahead of the first element; null
// (nothing constructed) for a count of 0 or when memory is exhausted.
template <class T>
T* createTaggedArray(std::uint64_t count, const char* tag, MemoryAllocator* allocator) {
  static_assert(alignof(T) <= 16);
  if (count == 0 || count > (~std::uint64_t{0} - 16) / sizeof(T)) return nullptr;
  auto* block = static_cast<std::uint8_t*>(allocateAlignedFrom(16, 16 + count * sizeof(T), tag, allocator));
  if (!block) return nullptr;
  *reinterpret_cast<std::uint64_t*>(block) = count;
  T* first = reinterpret_cast<T*>(block + 16);
  for (std::uint64_t i = 0; i < count; ++i) new (first + i) T();
  return first;
}

// The count of an array made by createTaggedArray (0 for null).
template <class T>
std::uint64_t taggedArrayCount(const T* first) {
  return first ? *reinterpret_cast<const std::uint64_t*>(reinterpret_cast<const std::uint8_t*>(first) - 16) : 0;
}

// Destroys the elements of an array made by createTaggedArray in order,
// frees the block and nulls the pointer; nothing for null.
template <class T>
void destroyTaggedArray(T*& first) {
  if (!first) return;
  const std::uint64_t count = taggedArrayCount(first);
  for (std::uint64_t i = 0; i < count; ++i) first[i].~T();
  release(reinterpret_cast<std::uint8_t*>(first) - 16);
  first = nullptr;
}

}  // namespace ovn::memory

#pragma once
// One object in a tagged block of its own: the engine's tagged new and
// delete for objects that are not arrays.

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

}  // namespace ovn::memory

#pragma once
// Construction of renderer objects in tagged memory: long-lived objects come
// from the graphics heap (the current allocator while it does not exist),
// small ones from an allocator the caller names. The tag names the object
// for diagnostics; a failed allocation gives null.

#include <new>

#include "engine/core/memory.h"

namespace ovn::graphics {

// The graphics heap, else the current allocator.
memory::MemoryAllocator* longLivedAllocator();

template <class T, class... Args>
T* createIn(memory::MemoryAllocator* allocator, const char* tag, Args&&... args) {
  void* block = memory::allocateAlignedFrom(alignof(T), sizeof(T), tag, allocator);
  return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T, class... Args>
T* createTagged(const char* tag, Args&&... args) {
  return createIn<T>(longLivedAllocator(), tag, static_cast<Args&&>(args)...);
}

// Destroys an object made by createIn or createTagged and clears the
// pointer; nothing for null.
template <class T>
void destroyTagged(T*& object) {
  if (!object) return;
  object->~T();
  memory::release(object);
  object = nullptr;
}

}  // namespace ovn::graphics

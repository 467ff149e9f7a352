#pragma once
// Objects of game/ui's widgets in tagged blocks of the engine's memory: an
// owner makes them with newTagged (null when memory is exhausted) and ends
// them with deleteTagged (null does nothing).

#include <new>
#include <utility>

#include "engine/core/memory.h"

namespace vask {

template <class T, class... Args>
T* newTagged(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocate(sizeof(T), tag, 0);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void deleteTagged(T* object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
}

}  // namespace vask

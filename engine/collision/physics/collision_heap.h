#pragma once
// Where the physics world's memory comes from: every object of the physics
// world (shapes, objects, constraints, Bullet's own objects and the vectors
// of the manager) lives on heap 3, "Collision".

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory.h"

namespace jux {

inline constexpr std::int32_t kCollisionHeap = 3;

// Base of the physics classes that game code creates with new and the world
// deletes (objects in the pending pass): `new ("tag") CollisionObjectStatic(...)`
// allocates on heap 3 under the tag, a plain `new` under the class's default
// tag; delete returns the block whatever form made it. Allocation failure is
// reported and aborts, as the engine's operator new does.
struct CollisionHeapObject {
  static void* operator new(std::size_t size, const char* tag) {
    return ovn::memory::allocateOrDie(size, 16, tag ? tag : "Collision", ovn::memory::getHeap(kCollisionHeap));
  }
  static void* operator new(std::size_t size) { return operator new(size, "Collision"); }
  static void operator delete(void* block) { ovn::memory::release(block); }
  static void operator delete(void* block, const char*) { ovn::memory::release(block); }
};

namespace detail {

// A Bullet object (or a small holder) in its own 16-byte aligned block of
// heap 3 under tag; destroyOnHeap runs its destructor and frees the block.
template <class T, class... Args>
T* createOnHeap(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocateOrDie(sizeof(T), 16, tag, ovn::memory::getHeap(kCollisionHeap));
  return ::new (block) T(std::forward<Args>(args)...);
}

template <class T>
void destroyOnHeap(T* object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
}

}  // namespace detail
}  // namespace jux

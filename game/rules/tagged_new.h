#pragma once
// Tagged allocation for the territory's heap objects: a class that derives
// from TaggedNew is made with `new ("Tag") T(...)`, its block named by the
// tag, and deleted as usual.

#include <cstddef>

#include "engine/core/memory.h"

namespace vask {

struct TaggedNew {
  static void* operator new(std::size_t size, const char* tag) {
    return ovn::memory::allocateOrDie(size, 16, tag, nullptr);
  }
  static void operator delete(void* block) { ovn::memory::release(block); }
  static void operator delete(void* block, const char*) { ovn::memory::release(block); }
};

}  // namespace vask

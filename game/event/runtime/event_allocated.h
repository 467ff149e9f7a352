#pragma once
// EventAllocated: the event runtime's objects come from heap 0 under the
// tag of their class (new ("EventTask") EventTask(...)). The allocation
// may fail: the new-expression then yields null and constructs nothing, so
// every creation site checks its result.

#include <cstddef>

#include "engine/core/memory.h"

namespace vask {

struct EventAllocated {
  static void* operator new(std::size_t size, const char* tag) noexcept {
    return ovn::memory::allocate(size, tag, 0);
  }
  static void operator delete(void* block) { ovn::memory::release(block); }
  static void operator delete(void* block, const char*) { ovn::memory::release(block); }
};

}  // namespace vask

#pragma once
// Counts every block the program takes from the C heap: the engine's tagged
// allocation and operator new both end in malloc, calloc and realloc, which
// this header defines (glibc's own entry points do the work). Included by
// one source of a benchmark program, which reads heapBlocks before and after
// the work that must not allocate. (The C library's declarations come
// first: these definitions follow them.)

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace ovn::bench {
inline std::atomic<std::uint64_t> heapBlocks{0};
}  // namespace ovn::bench

extern "C" void* malloc(std::size_t size) {
  ovn::bench::heapBlocks.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  ovn::bench::heapBlocks.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  ovn::bench::heapBlocks.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}

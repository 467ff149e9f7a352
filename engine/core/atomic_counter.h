#pragma once
// Atomic operations on 32-bit counters (reference counts, shared indices,
// per-frame reservation offsets, flags).
//
// Each operation is one interlocked instruction with a full memory barrier
// (sequentially consistent) and returns the value the word held BEFORE the
// operation. Safe from any thread. The word must be a naturally aligned
// 32-bit integer; additions wrap around modulo 2^32.

#include <atomic>
#include <cstdint>

namespace ovn {

// Adds 1; returns the previous value.
inline std::int32_t atomicIncrement(std::int32_t* word) {
  return std::atomic_ref<std::int32_t>(*word).fetch_add(1, std::memory_order_seq_cst);
}

// Subtracts 1; returns the previous value.
inline std::int32_t atomicDecrement(std::int32_t* word) {
  return std::atomic_ref<std::int32_t>(*word).fetch_sub(1, std::memory_order_seq_cst);
}

// Adds n; returns the previous value.
inline std::int32_t atomicAdd(std::int32_t* word, std::int32_t n) {
  return std::atomic_ref<std::int32_t>(*word).fetch_add(n, std::memory_order_seq_cst);
}

// Stores v; returns the previous value.
inline std::int32_t atomicExchange(std::int32_t* word, std::int32_t v) {
  return std::atomic_ref<std::int32_t>(*word).exchange(v, std::memory_order_seq_cst);
}

// Stores desired only when the word equals expected; returns the previous
// value either way (equal to expected exactly when the store happened).
inline std::int32_t atomicCompareExchange(std::int32_t* word, std::int32_t expected, std::int32_t desired) {
  std::atomic_ref<std::int32_t>(*word).compare_exchange_strong(expected, desired, std::memory_order_seq_cst);
  return expected;  // compare_exchange wrote the word's value here on failure
}

}  // namespace ovn

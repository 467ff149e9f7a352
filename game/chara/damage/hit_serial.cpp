/*
 * Steps one shared atomic counter forward in a compare-and-swap loop.
 */
#include "game/chara/damage/hit_serial.h"

#include <atomic>

namespace vask {
namespace {
std::atomic<std::uint32_t> counter{1};
}  // namespace

std::uint32_t nextHitSerial() {
  std::uint32_t current = counter.load(std::memory_order_relaxed);
  std::uint32_t next;
  // A failed exchange reloads current, so next is worked out again.
  do {
    next = followingHitSerial(current);
  } while (!counter.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next;
}

}  // namespace vask

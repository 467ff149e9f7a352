// Process-wide fault switches of the device stand-in.

#include <atomic>
#include <mutex>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/inspect.h"

namespace platform::d3d11 {
namespace {

// SetFullscreenState sets the table size, so failNthCall ignores an operation with a higher value.
// Because armedOps keeps one bit per operation in 32 bits, the count must not pass 32.
constexpr std::size_t kOpCount = static_cast<std::size_t>(FaultOp::SetFullscreenState) + 1;

struct ArmedFault {
  std::uint32_t remaining = 0;  // calls until the failing one; 0 disarmed
  Result result = kFail;
};

struct FaultState {
  std::mutex mutex;
  impl::FaultSnapshot snapshot;
  ArmedFault armed[kOpCount];
  // Bit per operation with a fault armed: the calls of the others (maps on
  // every thread, creations) pass without taking the lock.
  std::atomic<std::uint32_t> armedOps{0};
  std::uint32_t queryPolls = 0;
};

FaultState& state() {
  static FaultState s;
  return s;
}

}  // namespace

void resetFaults() {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot = impl::FaultSnapshot{};
  for (ArmedFault& a : s.armed) a = ArmedFault{};
  s.armedOps.store(0);
  s.queryPolls = 0;
}

void setMaxFeatureLevel(std::uint32_t level) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot.maxFeatureLevel = level;
}

void setRejectedFeatureLevel(std::uint32_t level) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot.rejectedFeatureLevel = level;
}

void setRefusedDriverTypes(std::uint32_t mask) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot.refusedDriverTypes = mask;
}

void setFactory2Offered(bool offered) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot.factory2 = offered;
}

void setAnnotationOffered(bool offered) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.snapshot.annotation = offered;
}

// Arms one failure per operation, and a later call replaces the earlier one. With n = 3 the next
// two calls pass and the third fails with result; n = 0 disarms. The bit in armedOps changes under
// the same lock as the counter, so the two agree whenever the mutex is free.
void failNthCall(FaultOp op, std::uint32_t n, Result result) {
  const auto index = static_cast<std::size_t>(op);
  if (index >= kOpCount) return;
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.armed[index].remaining = n;
  s.armed[index].result = result;
  if (n != 0) {
    s.armedOps.fetch_or(1u << index);
  } else {
    s.armedOps.fetch_and(~(1u << index));
  }
}

void setQueryPendingPolls(std::uint32_t polls) {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queryPolls = polls;
}

namespace impl {

// Returns a copy taken under the lock, so a caller sees all the switches as they stood at one
// moment.
FaultSnapshot currentFaults() {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.snapshot;
}

bool takeFault(FaultOp op, Result* result) {
  const auto index = static_cast<std::size_t>(op);
  FaultState& s = state();
  if ((s.armedOps.load(std::memory_order_acquire) & (1u << index)) == 0) return false;
  std::lock_guard<std::mutex> lock(s.mutex);
  ArmedFault& a = s.armed[index];
  // The bit was read before the lock was taken, so another thread may have used up or reset the
  // fault since then. Without this second check the decrement below would wrap 0 to the largest
  // count.
  if (a.remaining == 0) return false;
  if (--a.remaining != 0) return false;
  // The fault fires once: the count is now 0 and clearing the bit sends later calls back to the
  // path without a lock. When false is returned, *result is left as it was.
  s.armedOps.fetch_and(~(1u << index));
  *result = a.result;
  return true;
}

std::uint32_t queryPendingPolls() {
  FaultState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.queryPolls;
}

}  // namespace impl
}  // namespace platform::d3d11

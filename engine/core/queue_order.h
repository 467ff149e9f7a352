#pragma once
// The queue order: a tag that places what a thread queues into a shared,
// ordered list where the serial walk of the task tree would place it.
//
// A distributed phase runs its work items on two threads in no fixed order,
// so the arrival order of what they queue follows thread timing. A list that
// must come out the same in every run orders its equal entries by the tag
// taken when each was queued, and keeps the arrival order of equal tags:
// - in a work item of a distributed phase: (the phase's epoch, the item's
//   position in the work list), whichever thread runs it;
// - on any other thread: (the epoch of the last phase begun, after every
//   item), so what serial code queues after a phase follows the phase's
//   items, and what it queued before precedes them.
// Every item runs on one thread from start to end, so equal tags arrive in
// that thread's program order: the tags give the order of the serial walk.
//
// Threads: beginPhase on the distributing thread before any item of the
// phase runs (never while another phase is distributed); beginItem and
// endItems on the thread that runs the items; current on any thread.

#include <atomic>
#include <cstdint>

namespace ovn::queue_order {

// Bits of the work item's position, below the epoch.
inline constexpr std::uint32_t kItemBits = 24;
// The item part of a tag taken outside the items: after every item.
inline constexpr std::uint64_t kAfterItems = (std::uint64_t{1} << kItemBits) - 1;

namespace detail {
// The epoch of the last phase begun, as a serial thread's tag.
inline std::atomic<std::uint64_t> serialTag{kAfterItems};
// The item the calling thread runs, as a tag; 0 outside the items (an item's
// tag is never 0: epochs start at 1).
inline thread_local std::uint64_t itemTag = 0;
}  // namespace detail

// The calling thread's tag now.
[[gnu::always_inline]] inline std::uint64_t current() {
  const std::uint64_t tag = detail::itemTag;
  return tag ? tag : detail::serialTag.load(std::memory_order_relaxed);
}

// A new phase: returns its epoch. Serial threads take (epoch, after every
// item) from here on.
inline std::uint64_t beginPhase() {
  const std::uint64_t epoch = (detail::serialTag.load(std::memory_order_relaxed) >> kItemBits) + 1;
  detail::serialTag.store((epoch << kItemBits) | kAfterItems, std::memory_order_relaxed);
  return epoch;
}

// The calling thread runs work item `item` of the phase of epoch; positions
// past the tag's range share its last item value (still before the serial
// tag, and in arrival order among themselves).
inline void beginItem(std::uint64_t epoch, std::uint32_t item) {
  const std::uint64_t position = item < kAfterItems ? item : kAfterItems - 1;
  detail::itemTag = (epoch << kItemBits) | position;
}

// The calling thread runs no item any longer.
inline void endItems() { detail::itemTag = 0; }

// The tag of the item the calling thread runs; 0 outside the items.
[[gnu::always_inline]] inline std::uint64_t itemTag() { return detail::itemTag; }

// What an item that takes from a sequence all threads share (the
// process-wide random generator, engine/core/random.h) waits on first, so
// that the items take from it in the serial walk's order: returns once every
// item listed before the calling thread's has ended. The task tree's
// distribution installs it while its threads run (null: none, the items run
// in order on one thread). An item must not hold, while it waits, what an
// earlier item waits for.
using EarlierItemsWait = void (*)();
namespace detail {
inline std::atomic<EarlierItemsWait> earlierItemsWait{nullptr};
}  // namespace detail
inline void setEarlierItemsWait(EarlierItemsWait wait) {
  detail::earlierItemsWait.store(wait, std::memory_order_release);
}
inline void waitForEarlierItems() {
  if (EarlierItemsWait wait = detail::earlierItemsWait.load(std::memory_order_acquire)) wait();
}

}  // namespace ovn::queue_order

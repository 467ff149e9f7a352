/*
 * Copies incoming records into one shared waiting list under its lock and later passes them, in
 * arrival order, to a function pointer held in an atomic.
 */
#include "game/net/sync_state_queue.h"

#include <atomic>
#include <cstring>

#include "game/net/waiting_list.h"

namespace vask {

namespace {

struct WaitingRecord {
  std::int32_t netIndex;
  std::int32_t block;
  std::uint32_t length;
  std::uint8_t bytes[SyncStateQueue::kRecordMax];
};

using RecordList = WaitingList<WaitingRecord, SyncStateQueue::kCapacity>;

RecordList& syncStateQueueWaiting() {
  static RecordList list;
  return list;
}

std::atomic<SyncStateQueue::Applier> applier{nullptr};

}  // namespace

void SyncStateQueue::setApplier(Applier installed) {
  // Removing the applier with null claims no thread; the list keeps the first thread it was given.
  if (installed) syncStateQueueWaiting().markTaskThread();
  applier.store(installed, std::memory_order_release);
}

void SyncStateQueue::post(std::int32_t netIndex, std::int32_t block, const void* record, std::uint32_t length) {
  // A null record passes only with length 0. The size test guards the memcpy below, which runs
  // only for accepted records: 80 bytes fill the array exactly, 81 are refused.
  const bool accept = (record || length == 0) && block >= kTransform && block <= kStatus && length <= kRecordMax;
  syncStateQueueWaiting().add(accept, [&](WaitingRecord& waitingRecord) {
    waitingRecord.netIndex = netIndex;
    waitingRecord.block = block;
    waitingRecord.length = length;
    if (length > 0) std::memcpy(waitingRecord.bytes, record, length);
  });
}

std::uint32_t SyncStateQueue::deliver() {
  // Read once, so a whole batch goes to the same applier. With none, the batch is still taken and
  // returned as a number, but dropped() does not rise.
  const Applier apply = applier.load(std::memory_order_acquire);
  return syncStateQueueWaiting().deliver([apply](const WaitingRecord& record) {
    if (apply) apply(record.netIndex, record.block, record.bytes, record.length);
  });
}

std::uint64_t SyncStateQueue::dropped() { return syncStateQueueWaiting().dropped(); }

}  // namespace vask

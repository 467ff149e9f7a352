#include "game/net/sync_state_queue.h"

#include <atomic>
#include <cassert>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace vask {

namespace {

struct WaitingRecord {
  std::int32_t netIndex;
  std::int32_t block;
  std::uint32_t length;
  std::uint8_t bytes[SyncStateQueue::kRecordMax];
};

struct WaitingList {
  std::mutex lock;
  std::vector<WaitingRecord> records;
  // The records being applied: the task thread's only (their buffers swap
  // with records, so neither side allocates once both have grown).
  std::vector<WaitingRecord> applying;
  std::uint64_t dropped = 0;
  std::thread::id taskThread;
};

WaitingList& waiting() {
  static WaitingList list;
  return list;
}

std::atomic<SyncStateQueue::Applier> applier{nullptr};

}  // namespace

void SyncStateQueue::setApplier(Applier installed) {
  if (installed) {
    WaitingList& list = waiting();
    std::lock_guard<std::mutex> hold(list.lock);
    if (list.taskThread == std::thread::id{}) list.taskThread = std::this_thread::get_id();
  }
  applier.store(installed, std::memory_order_release);
}

void SyncStateQueue::post(std::int32_t netIndex, std::int32_t block, const void* record, std::uint32_t length) {
  WaitingList& list = waiting();
  std::lock_guard<std::mutex> hold(list.lock);
  if ((!record && length > 0) || block < kTransform || block > kStatus || length > kRecordMax ||
      list.records.size() >= kCapacity) {
    ++list.dropped;
    return;
  }
  WaitingRecord& waitingRecord = list.records.emplace_back();
  waitingRecord.netIndex = netIndex;
  waitingRecord.block = block;
  waitingRecord.length = length;
  if (length > 0) std::memcpy(waitingRecord.bytes, record, length);
}

std::uint32_t SyncStateQueue::deliver() {
  WaitingList& list = waiting();
  {
    std::lock_guard<std::mutex> hold(list.lock);
    // The records change actors: only the task thread may apply them.
    assert(list.taskThread == std::thread::id{} || list.taskThread == std::this_thread::get_id());
    list.applying.swap(list.records);
  }
  const Applier apply = applier.load(std::memory_order_acquire);
  for (const WaitingRecord& record : list.applying) {
    if (apply) apply(record.netIndex, record.block, record.bytes, record.length);
  }
  const auto taken = static_cast<std::uint32_t>(list.applying.size());
  list.applying.clear();
  return taken;
}

std::uint64_t SyncStateQueue::dropped() {
  WaitingList& list = waiting();
  std::lock_guard<std::mutex> hold(list.lock);
  return list.dropped;
}

}  // namespace vask

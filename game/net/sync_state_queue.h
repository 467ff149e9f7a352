#pragma once
// vask::SyncStateQueue: the sync records of networked actors that peers
// send (a transform, state or status block of the network object with that
// network index), on their way from the receive path to the actors.
//
// The receive path only copies a record into a waiting list (at most
// kRecordMax bytes; a longer one cannot be any sync block and is dropped)
// of at most kCapacity records; once a frame the network task hands the
// list, in arrival order, to the applier the game installs, which finds the
// actor of the index and lets it read the record. Records that find the
// list full are dropped and counted. Without an applier records are
// dropped at delivery.
//
// Threads: post on any thread (the session's receive path); setApplier and
// deliver on the main task thread (asserted in debug builds: the thread
// that installed the applier).

#include <cstdint>

namespace vask {

class SyncStateQueue {
public:
  enum Block : std::int32_t { kTransform = 0, kState = 1, kStatus = 2 };
  static constexpr std::uint32_t kRecordMax = 80;
  static constexpr std::uint32_t kCapacity = 512;

  // Applies one record of block (kTransform to kStatus) to the actor of
  // netIndex; length is what arrived.
  using Applier = void (*)(std::int32_t netIndex, std::int32_t block, const std::uint8_t* record,
                           std::uint32_t length);
  // Installs (null removes) the applier.
  static void setApplier(Applier applier);
  // Copies the record; a null record with a length, a block outside
  // kTransform to kStatus or a record above kRecordMax is dropped (counted).
  static void post(std::int32_t netIndex, std::int32_t block, const void* record, std::uint32_t length);
  // Applies the waiting records; the number taken.
  static std::uint32_t deliver();
  // Records dropped so far.
  static std::uint64_t dropped();
};

}  // namespace vask

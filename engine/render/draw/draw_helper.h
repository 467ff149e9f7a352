#pragma once
// DrawHelper: the renderer's immediate-mode draw-command builder.
//
// Draw calls come from the main thread and from the two task distribution
// threads; each thread records into the batch slot its thread slot number
// selects. This file holds the per-thread slot selection; the batches, the
// command memory and the draw operations build on it.

#include <cstdint>

namespace ovn {

class DrawHelper {
public:
  // Number of batch slots: slot 0 (the main thread and distribution thread
  // 0) and slot 1 (distribution thread 1). The main thread and distribution
  // thread 0 share slot 0, which is safe because the main thread waits while
  // the distribution threads run a phase.
  static constexpr std::uint32_t kBatchSlotCount = 2;

  // Stores slot as the calling thread's slot when it is below
  // kBatchSlotCount; larger values are ignored. Needs no DrawHelper
  // instance: a distribution thread calls it once when it starts.
  static void setThreadSlot(std::uint32_t slot);
  // The calling thread's slot: 0 until the thread calls setThreadSlot.
  static std::uint32_t threadSlot();
};

}  // namespace ovn

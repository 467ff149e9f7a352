#pragma once
// The judged side missions of a stage, as the stage result hands them to
// its side-mission dialog: up to five orders, each with the hero who gave
// it, the mission, whether it was achieved and the hero's bond level before
// and after the stage's bond points (equal for a failed order).
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

struct SideMissionResult {
  std::int32_t heroKind = -1;
  std::int32_t sideMissionId = 0;
  std::uint8_t success = 0;
  std::int32_t bondLevelBefore = 0;
  std::int32_t bondLevelAfter = 0;
  // The order gave double bond points (not shown by the dialog).
  std::uint8_t doubled = 0;
};

// count rows of five are read; the readers take a count past five as five.
struct SideMissionResultList {
  static constexpr std::uint64_t kCapacity = 5;
  std::uint64_t count = 0;
  SideMissionResult rows[kCapacity];

  // The count as read: at most kCapacity.
  std::uint64_t readCount() const { return count < kCapacity ? count : kCapacity; }
};

}  // namespace vask

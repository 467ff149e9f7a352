#pragma once
// ItemSlotTable: the player's 500-slot item table as the item screens and
// the battle keep it: each slot an item id (0: empty) and its count.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class ItemSlotTable {
public:
  static constexpr std::int32_t kSlotCount = 500;
  static constexpr std::int32_t kCountCap = 99999999;

  struct Slot {
    std::int32_t id = 0;
    std::int32_t count = 0;
  };
  // An entry of a list to add: the item and its count.
  struct Pair {
    std::int32_t id = 0;
    std::int32_t count = 0;
  };

  // Every slot empty.
  void clear();
  // Adds each entry (a list sorted by id) to the slot that holds its item,
  // else to the first empty slot; counts stop at 99,999,999. An entry whose
  // count is 0 or less is one piece (the battle lists one entry per item
  // picked up). An id of 0 or less, or an item with no slot left, is
  // skipped.
  void addSorted(const ovn::SimpleVector<Pair>& items);
  // The count of item id (0 when it has no slot).
  std::int32_t countOf(std::int32_t id) const;

  Slot slots[kSlotCount];
};

}  // namespace vask

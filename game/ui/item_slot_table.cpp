#include "game/ui/item_slot_table.h"

namespace vask {

void ItemSlotTable::clear() {
  for (Slot& slot : slots) slot = Slot{};
}

void ItemSlotTable::addSorted(const ovn::SimpleVector<Pair>& items) {
  for (const Pair& item : items) {
    if (item.id <= 0) continue;
    const std::int64_t pieces = item.count > 0 ? item.count : 1;
    Slot* target = nullptr;
    Slot* empty = nullptr;
    for (Slot& slot : slots) {
      if (slot.id == item.id) {
        target = &slot;
        break;
      }
      if (!empty && slot.id == 0) empty = &slot;
    }
    if (!target) {
      if (!empty) continue;
      target = empty;
      target->id = item.id;
      target->count = 0;
    }
    const std::int64_t sum = static_cast<std::int64_t>(target->count) + pieces;
    target->count = sum > kCountCap ? kCountCap : static_cast<std::int32_t>(sum);
  }
}

std::int32_t ItemSlotTable::countOf(std::int32_t id) const {
  for (const Slot& slot : slots) {
    if (slot.id == id) return slot.count;
  }
  return 0;
}

}  // namespace vask

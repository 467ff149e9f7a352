/*
 * Packs a dress instance into a small record and has the item database make an instance again from
 * the id and bonus flag alone.
 */
#include "game/database/packed_dress.h"

#include "game/database/item_data.h"
#include "game/ui/install_skills.h"

namespace vask {

PackedDress packDress(const DressInstance& dress) {
  PackedDress packed;
  packed.dressId = dress.dressId;
  packed.flag = (dress.flags & DressInstance::kBonus) != 0 ? 1 : 0;
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    // Only the low byte is kept: a level of 300 is stored as 44.
    packed.params[i] = static_cast<std::uint8_t>(dress.slots[i].level & 0xFF);
  }
  return packed;
}

bool makeDressFromPacked(const PackedDress& packed, DressInstance& out) {
  const ItemData* items = ItemData::getInstance();
  return items && items->makeDress(out, packed.dressId, packed.flag != 0);
}

}  // namespace vask

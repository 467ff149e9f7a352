#pragma once
// The compact record of a dress: what is kept of a dress instance where a
// whole one does not fit (its id, its bonus flag and the low bytes of its
// four charm-slot levels), and the way back to an instance, which the item
// database makes anew (its levels drawn again).
//
// Threads: the main thread (the item database's).

#include <cstdint>

namespace vask {

struct DressInstance;

struct PackedDress {
  std::int32_t dressId = 0;
  // 1 when the instance has its bonus flag (DressInstance::kBonus).
  std::uint8_t flag = 0;
  std::uint8_t params[4] = {};
};

PackedDress packDress(const DressInstance& dress);
// A new instance of the record's dress with its flag, made by the item
// database; false (out untouched) without the database or for a dress it
// does not hold.
bool makeDressFromPacked(const PackedDress& packed, DressInstance& out);

}  // namespace vask

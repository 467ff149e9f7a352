/*
 * Searches a vector of taken numbers and steps to the next number not in it.
 */
#include "game/ui/used_number_list.h"

#include <algorithm>

namespace vask {

bool UsedNumberList::isFree(std::int32_t value) const {
  return std::find(values_.begin(), values_.end(), value) == values_.end();
}

std::int32_t UsedNumberList::nextFree(std::int32_t value, std::int32_t low, std::int32_t high,
                                      std::int32_t tries) const {
  // Tests up to tries + 1 numbers; with low 1 and high 5, value 5 steps to 1.
  for (; tries >= 0; --tries) {
    value = value >= high ? low : value + 1;
    if (isFree(value)) return value;
  }
  return -1;
}

}  // namespace vask

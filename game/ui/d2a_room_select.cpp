#include "game/ui/d2a_room_select.h"

namespace vask {

bool D2ARoomSelect::setState(std::int32_t item, std::int32_t state) {
  if (item < 0 || item >= kItemCount) return false;
  states_[item] = state;
  return true;
}

void D2ARoomSelect::setIconCursor(std::int32_t item) {
  if (setState(item, kIconCursor)) ++refreshCount_;
}

void D2ARoomSelect::setIconPassive(std::int32_t item) { setState(item, kIconPassive); }

void D2ARoomSelect::setIconDecided(std::int32_t item) {
  if (setState(item, kIconDecided)) decisionMade_ = true;
}

std::int32_t D2ARoomSelect::iconState(std::int32_t item) const {
  return item >= 0 && item < kItemCount ? states_[item] : kIconNone;
}

}  // namespace vask

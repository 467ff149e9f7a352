#include "game/save/vask_user_data.h"

namespace vask {
namespace {

bool validSlot(std::int32_t i) { return i >= 0 && i < VaskUserData::kSlotCount; }

}  // namespace

UserSlotData& VaskUserData::slot(std::int32_t i) {
  static UserSlotData fallback;
  return validSlot(i) ? slots_[i] : fallback;
}

const UserSlotData& VaskUserData::slot(std::int32_t i) const {
  static const UserSlotData fallback;
  return validSlot(i) ? slots_[i] : fallback;
}

void VaskUserData::loadSlot(std::int32_t i) {
  if (validSlot(i)) current_ = slots_[i];
}

void VaskUserData::storeSlot(std::int32_t i) {
  if (validSlot(i)) slots_[i] = current_;
}

void VaskUserData::resetCurrentSlot() {
  current_ = UserSlotData();
  current_.resetForNewGame();
}

void VaskUserData::resetAll() {
  for (UserSlotData& record : slots_) record = UserSlotData();
  current_ = UserSlotData();
  options_ = UserOptions();
  version_ = kCurrentVersion;
  timeStamp_ = SaveTimeStamp();
}

void VaskUserData::finalize() {
  version_ = kCurrentVersion;
  writeTimeStamp(timeStamp_);
}

}  // namespace vask

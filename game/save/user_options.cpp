#include "game/save/user_options.h"

#include <algorithm>

#include "engine/app/timer.h"
#include "game/save/playable_chara.h"

namespace vask {
namespace {

bool validTitle(std::int32_t index) { return index >= 0 && index < UserOptions::kTitleCount; }

}  // namespace

SaveDate todaySaveDate() {
  const ovn::CalendarDate today = ovn::todayDate();
  return SaveDate{today.year, today.day, today.month};
}

std::int32_t UserOptions::onlineTotal(std::int32_t position) const {
  return position >= 0 && position < kOnlineTotals ? totals_[position] : 0;
}

void UserOptions::setOnlineTotal(std::int32_t position, std::int32_t value) {
  if (position >= 0 && position < kOnlineTotals) totals_[position] = value;
}

std::int32_t UserOptions::charaCount(const std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId) {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 ? 0 : counts[index];
}

void UserOptions::setCharaCount(std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId,
                                std::int64_t value) {
  const std::int32_t index = playableCharaIndex(charaId);
  if (index >= 0) counts[index] = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kCharaCountCap));
}

std::int64_t UserOptions::charaValue(std::int32_t charaId, std::int32_t which) const {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 || which < 0 || which > 2 ? 0 : charaValues_[index][which];
}

void UserOptions::setCharaValue(std::int32_t charaId, std::int32_t which, std::int64_t value) {
  const std::int32_t index = playableCharaIndex(charaId);
  if (index >= 0 && which >= 0 && which <= 2) charaValues_[index][which] = value;
}

std::int32_t UserOptions::selectedTitle(std::int32_t index) const {
  return index == 0 || index == 1 ? selectedTitles_[index] : -1;
}

void UserOptions::setSelectedTitle(std::int32_t index, std::int32_t title) {
  if (index == 0 || index == 1) selectedTitles_[index] = title;
}

void UserOptions::markTitle(std::int32_t index) {
  if (validTitle(index)) titles_[index].owned = 1;
}

bool UserOptions::isTitleOwned(std::int32_t index) const { return validTitle(index) && titles_[index].owned != 0; }

void UserOptions::setTitleDate(std::int32_t index, const SaveDate& date) {
  if (validTitle(index)) titles_[index].earned = date;
}

SaveDate UserOptions::titleDate(std::int32_t index) const {
  return validTitle(index) ? titles_[index].earned : SaveDate();
}

}  // namespace vask

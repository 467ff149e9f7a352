/*
 * Fills the options block with its defaults and guards access to its online record and titles.
 * Construction pins the byte layout at compile time and then runs setDefaults, which can also be
 * called later to reset a block in use. The per-character accessors turn a character id into a
 * slot through playableCharaIndex, and the title accessors share one lookup that hides the split
 * into two storage areas. An index that fails its check reads as a neutral value, and a write
 * through it is dropped.
 */
#include "game/save/user_options.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/app/application.h"
#include "engine/app/pad_assignment.h"
#include "engine/app/timer.h"
#include "engine/core/localisation.h"
#include "game/save/playable_chara.h"

namespace vask {

// SaveDate takes the day before the month here, so putting the arguments in calendar order would
// swap them.
SaveDate todaySaveDate() {
  const ovn::CalendarDate today = ovn::todayDate();
  return SaveDate{today.year, today.day, today.month};
}

// The member initialisers have already run when the body starts. setDefaults then supplies what
// they do not, such as the key assignment and the revision words.
UserOptions::UserOptions() {
  // Since the block is copied as raw bytes, a moved field would misread existing data. These
  // checks stop the build instead: nine 4-byte totals from 352, for example, must end where uses_
  // starts, at 388.
  static_assert(std::is_trivially_copyable_v<UserOptions> && std::is_standard_layout_v<UserOptions>);
  static_assert(offsetof(UserOptions, uploadValue) == 8 && offsetof(UserOptions, gameOptions) == 16);
  static_assert(offsetof(UserOptions, gameOption4) == 20 && offsetof(UserOptions, startPointDialog) == 24);
  static_assert(offsetof(UserOptions, gameOption7) == 25 && offsetof(UserOptions, cameraSwitches) == 28);
  static_assert(offsetof(UserOptions, cameraSliders) == 32 && offsetof(UserOptions, cameraValues) == 48);
  static_assert(offsetof(UserOptions, cameraFlag) == 56 && offsetof(UserOptions, vibration) == 60);
  static_assert(offsetof(UserOptions, keyAssign) == 64 && offsetof(UserOptions, volumes) == 324);
  static_assert(offsetof(UserOptions, soundSwitchOff) == 340 && offsetof(UserOptions, screenValue) == 344);
  static_assert(offsetof(UserOptions, totals_) == 352 && offsetof(UserOptions, uses_) == 388);
  static_assert(offsetof(UserOptions, wins_) == 516 && offsetof(UserOptions, losses_) == 644);
  static_assert(offsetof(UserOptions, selectedTitles_) == 772 && offsetof(UserOptions, charaValues_) == 784);
  static_assert(offsetof(UserOptions, titles_) == 1552 && offsetof(UserOptions, reserved6416) == 6416);
  static_assert(offsetof(UserOptions, gameOption5) == 7152 && offsetof(UserOptions, staffRollSeen) == 7153);
  static_assert(offsetof(UserOptions, voiceOff) == 7154 && offsetof(UserOptions, revisionReached) == 7156);
  static_assert(offsetof(UserOptions, revisionRequested) == 7158 && offsetof(UserOptions, titlesHigh_) == 7160);
  static_assert(offsetof(UserOptions, reserved7896) == 7896 && sizeof(Title) == 8);
  setDefaults();
}

void UserOptions::setDefaults() {
  gameOptions[0] = gameOptions[1] = gameOptions[2] = true;
  gameOption4 = 1;
  startPointDialog = 1;
  gameOption7 = 0;
  totalPlayTime = PlayTime{};
  // The camera defaults come from the member values of UserCameraOptions, so a changed default has
  // to be changed there as well as in the block's own initialisers.
  setCameraOptions(UserCameraOptions{});
  vibration = 1;
  // The key assignment the game starts with (the pad service's defaults for
  // the language's pad layout).
  ovn::CPADWork keys;
  ovn::resetPadAssignment(keys, ovn::Application::computePadLayout(ovn::getLanguageIndex()));
  // The copy below takes the whole pad structure, so its size has to stay equal to the 260 bytes
  // reserved in the block.
  static_assert(sizeof(keys) == sizeof(keyAssign));
  std::memcpy(keyAssign, &keys, sizeof(keyAssign));
  for (float& volume : volumes) volume = 1.0f;
  soundSwitchOff = 0;
  screenValue = 5.0f;
  std::memset(totals_, 0, sizeof(totals_));
  std::memset(uses_, 0, sizeof(uses_));
  std::memset(wins_, 0, sizeof(wins_));
  std::memset(losses_, 0, sizeof(losses_));
  selectedTitles_[0] = selectedTitles_[1] = -1;
  std::memset(charaValues_, 0, sizeof(charaValues_));
  for (Title& entry : titles_) entry = Title{};
  for (Title& entry : titlesHigh_) entry = Title{};
  std::memset(reserved6416, 0, sizeof(reserved6416));
  gameOption5 = 1;
  voiceOff = 0;
  // A reset keeps a revision already reached: a block with reached 3 ends with reached 3 and
  // requested 1, while a new block goes from 0 to 1.
  if (revisionReached == 0) revisionReached = 1;
  revisionRequested = 1;
}

void UserOptions::setRevision(std::uint16_t r) {
  revisionRequested = r;
  if (revisionReached == 0 && r == 1) revisionReached = 1;
}

// With reached 1, a call with 3 sets requested to 3 and leaves reached at 1; a later call with 1
// then changes nothing, and requested stays 3.
void UserOptions::applyRevision(std::uint16_t r) {
  if (revisionReached != r) setRevision(r);
}

UserCameraOptions UserOptions::cameraOptions() const {
  UserCameraOptions camera;
  camera.switch1 = cameraSwitches[0];
  camera.switch2 = cameraSwitches[1];
  camera.value1 = cameraValues[0];
  camera.value2 = cameraValues[1];
  camera.flag = cameraFlag;
  for (std::int32_t i = 0; i < 4; ++i) camera.sliders[i] = cameraSliders[i];
  return camera;
}

// Copied field by field because the block orders the group differently, with the sliders ahead of
// the two values. A new camera field has to be added here and in cameraOptions.
void UserOptions::setCameraOptions(const UserCameraOptions& camera) {
  cameraSwitches[0] = camera.switch1;
  cameraSwitches[1] = camera.switch2;
  cameraValues[0] = camera.value1;
  cameraValues[1] = camera.value2;
  cameraFlag = camera.flag;
  for (std::int32_t i = 0; i < 4; ++i) cameraSliders[i] = camera.sliders[i];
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
  // Clamping happens in 64 bits before the narrowing, so 1,000,000 is kept as 999,999 and -5 as 0,
  // and a huge value cannot wrap into a small one.
  if (index >= 0) counts[index] = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kCharaCountCap));
}

std::int64_t UserOptions::charaValue(std::int32_t charaId, std::int32_t which) const {
  const std::int32_t index = playableCharaIndex(charaId);
  return index < 0 || which < 0 || which > 2 ? 0 : charaValues_[index][which];
}

// Unlike the counts, these values are stored without a clamp.
void UserOptions::setCharaValue(std::int32_t charaId, std::int32_t which, std::int64_t value) {
  const std::int32_t index = playableCharaIndex(charaId);
  if (index >= 0 && which >= 0 && which <= 2) charaValues_[index][which] = value;
}

std::int32_t UserOptions::selectedTitle(std::int32_t index) const {
  if (index != 0 && index != 1) return -1;
  // A title index or -1, whatever a file held.
  const std::int32_t title = selectedTitles_[index];
  return title >= 0 && title < kTitleCount ? title : -1;
}

// Only the slot index is checked here. The title's range is applied on reading, so a stored 700
// comes back from selectedTitle as -1.
void UserOptions::setSelectedTitle(std::int32_t index, std::int32_t title) {
  if (index == 0 || index == 1) selectedTitles_[index] = title;
}

// Index 607 is the last entry of titles_, 608 maps to titlesHigh_[0] and 699 to titlesHigh_[91].
// Callers must test for null, which stands for an index outside 0 to 699.
UserOptions::Title* UserOptions::title(std::int32_t index) {
  if (index < 0 || index >= kTitleCount) return nullptr;
  return index < kFirstTitleAreaCount ? &titles_[index] : &titlesHigh_[index - kFirstTitleAreaCount];
}

const UserOptions::Title* UserOptions::title(std::int32_t index) const {
  // Casting const away is harmless because the lookup only computes an address, which is handed
  // back as const.
  return const_cast<UserOptions*>(this)->title(index);
}

// Sets the owned mark alone; the date is written separately by setTitleDate, which does not look
// at the mark.
void UserOptions::markTitle(std::int32_t index) {
  if (Title* entry = title(index)) entry->owned = 1;
}

bool UserOptions::isTitleOwned(std::int32_t index) const {
  const Title* entry = title(index);
  return entry && entry->owned != 0;
}

void UserOptions::setTitleDate(std::int32_t index, const SaveDate& date) {
  if (Title* entry = title(index)) entry->earned = date;
}

SaveDate UserOptions::titleDate(std::int32_t index) const {
  const Title* entry = title(index);
  return entry ? entry->earned : SaveDate();
}

}  // namespace vask

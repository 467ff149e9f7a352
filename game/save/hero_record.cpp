/*
 * Fills, resets and updates one hero's part of the save image. The layout is fixed byte for byte,
 * so the constructor pins the field offsets at compile time. Ability rows and default costumes
 * come through hooks that may be unset, in which case the fields keep their values.
 */
#include "game/save/hero_record.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "game/save/user_data_hooks.h"

namespace vask {

HeroRecord::HeroRecord() {
  static_assert(std::is_trivially_copyable_v<HeroRecord> && std::is_standard_layout_v<HeroRecord>);
  static_assert(offsetof(HeroRecord, playable) == 600 && offsetof(HeroRecord, galleryEvents) == 602);
  static_assert(offsetof(HeroRecord, abilityFlags) == 603 && offsetof(HeroRecord, costume) == 612);
  static_assert(offsetof(HeroRecord, onlineCostume) == 616 && offsetof(HeroRecord, bondPoints) == 620);
  static_assert(offsetof(HeroRecord, levels) == 624 && offsetof(HeroRecord, talkValues) == 636);
  static_assert(offsetof(HeroRecord, talkLineValues) == 641 && offsetof(HeroRecord, talkFlags) == 651);
  static_assert(offsetof(HeroRecord, talkLineFlags) == 656 && offsetof(HeroRecord, playerWide) == 668);
  static_assert(offsetof(HeroRecord, owned) == 676 && offsetof(HeroRecord, activePresets) == 836);
  static_assert(offsetof(HeroRecord, abilities) == 1956 && offsetof(HeroRecord, offlineCounter) == 1972);
  static_assert(offsetof(HeroRecord, onlineCounter) == 1976 && offsetof(HeroRecord, experience) == 1980);
  static_assert(offsetof(HeroRecord, activePreset) == 1984 && offsetof(HeroRecord, installPreset) == 1988);
  static_assert(offsetof(HeroRecord, loadout) == 1992 && sizeof(ActiveSkillPreset) == 80);
  // The rank array has no initializer in the struct, so it is filled here; a byte of 0xFF reads as
  // -1 in an int8, which means no rank.
  std::memset(ranks, 0xFF, sizeof(ranks));
}

void HeroRecord::reset() {
  // The surviving values must be copied out before the assignment below overwrites the whole
  // record. The talk value bytes are not among them and return to zero.
  const std::int32_t keptCounter = onlineCounter;
  UnlockFlag keptTalks[kBondLevelCount];
  UnlockFlag keptLines[kBondLevelCount * kTalkLineCount];
  std::memcpy(keptTalks, talkFlags, sizeof(keptTalks));
  std::memcpy(keptLines, talkLineFlags, sizeof(keptLines));
  *this = HeroRecord();
  onlineCounter = keptCounter;
  std::memcpy(talkFlags, keptTalks, sizeof(keptTalks));
  std::memcpy(talkLineFlags, keptLines, sizeof(keptLines));
}

void HeroRecord::initAbilities(std::int32_t charaId) {
  const auto collect = userDataHooks().abilityRows;
  if (!collect) return;
  AbilityRow rows[kAbilityRowCount];
  std::int32_t count = collect(charaId, rows, kAbilityRowCount);
  if (count > kAbilityRowCount) count = kAbilityRowCount;
  std::int32_t taken = 0;
  for (std::int32_t row = 0; row < count && taken < kAbilityCount; ++row) {
    if (!rows[row].hasRecord) continue;
    // Ability slots fill without gaps, but flags follow the row number: if rows 0, 2 and 3 have
    // records, slots 0 to 2 are filled and flags 0, 2 and 3 are raised. A flag already above 1 is
    // kept, and rows after the fourth hit are not touched.
    abilities[taken++] = rows[row].id;
    if (abilityFlags[row].value <= 1) abilityFlags[row].value = 2;
  }
}

void HeroRecord::setDefaultCostumes(std::int32_t charaId) {
  const auto defaultCostume = userDataHooks().defaultCostume;
  if (defaultCostume) costume = onlineCostume = static_cast<std::int32_t>(defaultCostume(charaId));
}

std::int32_t HeroRecord::rankAt(std::int32_t stageIndex, std::int32_t difficulty) const {
  // Both indices are checked separately because a difficulty that is too large would otherwise
  // land on the next stage's ranks.
  if (stageIndex < 0 || stageIndex >= kStageCount || difficulty < 0 || difficulty >= kDifficultyCount) return -1;
  // A file may hold any byte: a negative one is no rank.
  const std::int8_t rank = ranks[stageIndex * kDifficultyCount + difficulty];
  return rank < 0 ? -1 : rank;
}

void HeroRecord::recordRank(std::int32_t stageIndex, std::int32_t difficulty, std::int32_t rank) {
  if (stageIndex < 0 || stageIndex >= kStageCount || difficulty < 0 || difficulty >= kDifficultyCount) return;
  // A rank is one byte in the record; -1 is none.
  if (rank < 0 || rank > 127) return;
  std::int8_t& stored = ranks[stageIndex * kDifficultyCount + difficulty];
  // compareSaveRank decides which rank is better, and a tie leaves the byte alone. The limit of
  // 127 above keeps this cast from wrapping to a negative value.
  if (compareSaveRank(rank, stored) > 0) stored = static_cast<std::int8_t>(rank);
}

}  // namespace vask

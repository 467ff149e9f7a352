#pragma once
// HeroRecord: one playable hero's 2,060 bytes of a slot record: its best
// stage ranks, unlock flags, costumes and owned costumes, bond block and the
// talks it opens, abilities, counters, active-skill presets and install-skill
// loadout. Every field sits at a fixed offset (little-endian, no pointers);
// the slot record holds 26 of them by playable index and three more in its
// extension area, the first of which belongs to the additional character.
//
// The bond block (46 bytes at 620) is laid out field by field: as one
// struct its i32 alignment would pad it to 48.
//
// Threads: a plain value inside the save image.

#include <cstdint>

#include "game/save/unlock_flag.h"
#include "game/save/user_values.h"

namespace vask {

// An active-skill preset of a hero: four skill ids and a name.
struct ActiveSkillPreset {
  std::int32_t skills[4] = {};
  PresetName name;
};

struct HeroRecord {
  static constexpr std::uint32_t kRecordSize = 2060;
  static constexpr std::int32_t kRankCount = kStageCount * kDifficultyCount;
  static constexpr std::int32_t kLevelCap = 30;

  // {flag; 3 bytes padding; costume id}.
  struct OwnedCostume {
    UnlockFlag flag;
    std::uint8_t padding[3] = {};
    std::int32_t costumeId = 0;
  };

  // The constructed state: ranks -1, levels 1, the player-wide pair -1,
  // the loadout (1, eight (-1, 0)), all else zero.
  HeroRecord();
  // The constructed state, except that the online counter and the fifteen
  // talk flags stay (they survive a new game).
  void reset();

  // When the hero table is bound: the first four ability ids of the
  // character's first seven rows that have a record; those rows' flags
  // become seen.
  void initAbilities(std::int32_t charaId);
  // Both costumes become the character's default costume, when the costume
  // list is bound.
  void setDefaultCostumes(std::int32_t charaId);

  // Rank of (stage index, difficulty); -1 outside or for a stored byte
  // below 0.
  std::int32_t rankAt(std::int32_t stageIndex, std::int32_t difficulty) const;
  // Keeps rank when nothing is stored or it is better; -1 or an index
  // outside changes nothing.
  void recordRank(std::int32_t stageIndex, std::int32_t difficulty, std::int32_t rank);

  std::int8_t ranks[kRankCount];
  UnlockFlag playable;
  std::uint8_t reserved601 = 0;
  UnlockFlag galleryEvents;
  UnlockFlag abilityFlags[kAbilityRowCount];
  std::uint8_t padding610[2] = {};
  std::int32_t costume = 0;
  std::int32_t onlineCostume = 0;
  // Bond block.
  std::int32_t bondPoints = 0;
  std::int32_t levels[3] = {1, 1, 1};
  std::uint8_t talkValues[kBondLevelCount] = {};
  std::uint8_t talkLineValues[kBondLevelCount * kTalkLineCount] = {};
  UnlockFlag talkFlags[kBondLevelCount];
  UnlockFlag talkLineFlags[kBondLevelCount * kTalkLineCount];
  std::uint8_t padding666[2] = {};
  IdPair playerWide;
  OwnedCostume owned[kOwnedCostumeCount];
  ActiveSkillPreset activePresets[kActiveSkillPresetCount];
  std::int32_t abilities[kAbilityCount] = {};
  std::int32_t offlineCounter = 0;
  std::int32_t onlineCounter = 0;
  std::int32_t experience = 0;
  std::int32_t activePreset = 0;
  std::int32_t installPreset = 0;
  SkillLoadout loadout;
};

static_assert(sizeof(HeroRecord) == HeroRecord::kRecordSize);

}  // namespace vask

#pragma once
// The player's installed skills and dress as the battle, the basecamp
// screens and the item helpers keep them, with the helpers that read them:
// the skill-effect sums, the dress's skill table, the charm-skill slots'
// uses and the three usage counters.
//
// Skill effects are numbered 10001 to 10046. A loadout keeps one total per
// effect (valuesA; valuesB adds a second total for effects 10007 to 10011),
// filled by the equipment set-up, and the step table of effect 10020, whose
// values grow with the kill count.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

struct InstallSkillEntry {
  std::int32_t skillId = 0;
  std::uint8_t level = 0;
  std::uint8_t flags = 0;
  std::int64_t stamp = 0;
};

struct InstallSkillStep {
  float value = 0.0f;
  float threshold = 0.0f;
};

struct InstallSkillLoadout {
  static constexpr std::int32_t kFirstEffect = 10001;
  static constexpr std::int32_t kEffectCount = 46;
  static constexpr std::int32_t kScaledEffect = 10020;

  std::int32_t selected = -1;
  InstallSkillEntry entries[8];
  float valuesA[kEffectCount] = {};
  float valuesB[kEffectCount] = {};
  InstallSkillStep effect10020Steps[2][4];

  // Back to the initial values.
  void clear() { *this = InstallSkillLoadout{}; }
};

// The sum of the loadout's values for effect (0 for an unknown effect). For
// effect 10020 each step's value is scaled by argument / threshold, limited
// to 0 to 1 (a step without a threshold counts whole), and the sum is 0
// when argument is 0.
float installSkillValue(const InstallSkillLoadout& loadout, std::int32_t effect, float argument);
// True when any of the loadout's values for effect is not 0.
bool hasInstallSkill(const InstallSkillLoadout& loadout, std::int32_t effect);

// An equipped dress: its four charm-skill slots (one use each when made)
// and its bonus skills (ids with their percentages and the level the item
// database drew), as the item database makes it.
struct DressInstance {
  static constexpr std::int32_t kSlotCount = 4;
  // Bits of flags.
  static constexpr std::int32_t kMade = 0x1;
  static constexpr std::int32_t kBonus = 0x2;
  struct CharmSlot {
    std::int32_t charmSkillId = 0;
    std::int32_t uses = 1;
    std::int16_t level = 0;
    std::uint8_t randomised = 0;  // the level was drawn from a range
  };
  struct BonusSkill {
    std::int32_t skillId = 0;
    std::uint8_t percent[2] = {};
    std::uint8_t level = 0;
  };
  // The local date and time of making.
  struct Stamp {
    std::int16_t year = 0;
    std::int8_t day = 0;
    std::int8_t month = 0;
    std::int8_t hour = 0;
    std::int8_t minute = 0;
    std::int8_t second = 0;
  };

  std::int32_t flags = 0;
  std::int32_t dressId = 0;
  std::int32_t next = 0;
  Stamp created;
  CharmSlot slots[kSlotCount];
  BonusSkill bonus[kSlotCount];
};

// The dress's skill effects: per slot two entries of a skill id and its
// values (fractions).
struct DressSkillTable {
  struct Entry {
    std::int32_t skillId = 0;
    float value = 0.0f;
    float params[2] = {};
  };
  const void* table = nullptr;
  Entry entries[DressInstance::kSlotCount][2];

  void clear() { *this = DressSkillTable{}; }
};

// Rebuilds table from dress: each slot's bonus skill with its percentages
// divided by 100.
void rebuildDressSkillTable(DressSkillTable& table, const DressInstance& dress);

// The three usage counters: 0 overdrive starts, 1 and 2 counted elsewhere
// (incrementCappedCounter, game_counters.h).
struct UseCounters {
  static constexpr std::int32_t kCount = 3;
  static constexpr std::int32_t kCap = 99999999;
  std::int32_t values[kCount] = {};
};

// Remaining uses of a charm-skill slot (0 outside 0 to 3).
std::int32_t usesLeftOf(const std::int32_t (&usesLeft)[DressInstance::kSlotCount], std::int32_t slot);
// One use less when above 0; nothing outside 0 to 3.
void spendUse(std::int32_t (&usesLeft)[DressInstance::kSlotCount], std::int32_t slot);

// The caster's side of the charm-skill test.
struct CharmSkillCaster {
  bool hasDress = false;
  std::uint32_t flags3 = 0;
  bool inOverdrive = false;
  std::int32_t actionKind = 0;
};
// 0 refused (no use left), 1 usable, 2 usable but held back: charm skills
// 20021 to 20023 while flags3 bit 0x4000000 is set, 20111 in overdrive or
// action kind 13. Without a dress every slot is usable as far as the dress
// goes (its uses stay 0, so the first test refuses).
std::int32_t charmSkillState(std::int32_t charmSkillId, std::int32_t usesLeft, const CharmSkillCaster& caster);

}  // namespace vask

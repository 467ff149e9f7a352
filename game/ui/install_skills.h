#pragma once
// The install-skill rules behind a hero's eight skill slots and four active
// skills: which slots are open, the assignment of inventory copies to the
// slots, the evaluation of an equipped set into summed effect values (the
// level bonus of the traits the hero has, the chain rates of adjacent
// skills of one group), the active skills' effect table and a hero's
// record in battle that answers how much of an effect it has and whether
// an effect triggers now. The equipped dress and the usage counters that
// the hero's battle record keeps beside them are here too. The per-skill
// numbers come from installSkillData().
//
// Effect codes are the 43 codes 10001 to 10046 without 10013, 10022 and
// 10030. Codes 10007 to 10011 give their second value while the first one
// is above 0 (the first is their chance); code 10020 grows with a count
// (each slot's value times count / limit, at most once); every other code
// gives its first value. The database keeps percentages; the sums are
// fractions.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/ui/item_slot_table.h"

namespace vask {

constexpr std::int32_t kInstallEffectCodeCount = 43;
constexpr std::int32_t kInstallSlotCount = 8;
constexpr std::int32_t kScaledEffectCode = 10020;

// The position of code in the code list; -1 when it is no effect code.
std::int32_t installEffectIndex(std::int32_t code);
// The code at index of the code list; 0 outside it.
std::int32_t installEffectCode(std::int32_t index);

// Slot's neighbour on side 0 (left) or 1 (right); -1 when it has none or
// the slot is outside 0 to 7.
std::int32_t installSlotNeighbour(std::int32_t slot, std::int32_t side);
// Slots open in the order 0, 1, 3, 4, 2, 5, 6, 7: false outside 0 to 7.
bool isInstallSlotOpen(std::int32_t slot, std::int32_t openCount);

// A set's slots as a list: eight item ids (0: empty) and their levels (255
// for a copy index past the inventory; 0 for an empty slot).
struct InstallSlotList {
  std::int32_t ids[kInstallSlotCount] = {};
  std::uint8_t levels[kInstallSlotCount] = {};
};

// A hero's equipped copies: how many slots are open and, per slot, the
// inventory index (-1: empty) and the serial of the copy assigned.
struct InstallSlotAssignment {
  struct Slot {
    std::int32_t index = -1;
    std::int32_t serial = 0;
  };

  std::int32_t openSlots = 0;
  Slot slots[kInstallSlotCount];

  bool isOpen(std::int32_t slot) const { return isInstallSlotOpen(slot, openSlots); }
  // 0; -1 for a slot outside 0 to 7 or locked, or an index outside 0 to
  // 499; -2 when the slot is occupied.
  std::int32_t assign(const ItemSlotTable& inventory, std::int32_t slot, std::int32_t index);
  // 0; -1 for a slot outside 0 to 7 or locked; -2 when it is empty.
  std::int32_t unassign(std::int32_t slot);
  // The slot list: an index outside 0 to 499 reads an empty slot, one past
  // the inventory level 255.
  InstallSlotList readSlots(const ItemSlotTable& inventory) const;
};

// An evaluated set: per slot the skill, its chain count, its level and the
// bonus flag of each of its two effects; per effect code the summed first
// and second values; per slot the scaled pair (value, limit) of code 10020.
struct InstallSkillSet {
  struct Slot {
    std::int32_t itemId = 0;
    std::uint8_t chainCount = 0;
    std::uint8_t level = 0;
    std::int32_t bonus[2] = {};
  };
  struct ScaledPair {
    float value = 0.0f;
    float limit = 0.0f;
  };
  // One effect of a slot: its code with the first and second values (for
  // code 10020 the value and the limit).
  struct Effect {
    std::int32_t code = 0;
    float first = 0.0f;
    float second = 0.0f;
  };

  std::int32_t heroId = 0;
  Slot slots[kInstallSlotCount];
  float first[kInstallEffectCodeCount] = {};
  float second[kInstallEffectCodeCount] = {};
  ScaledPair scaled[kInstallSlotCount];

  void clear() { *this = InstallSkillSet{}; }
  // Clears the set, fills the slots from the assignment's copies (an index
  // outside the inventory is an empty slot) and evaluates.
  void buildFromInventory(const ItemSlotTable& inventory, const InstallSlotAssignment& assignment,
                          std::int32_t hero);
  // The same from a slot list (id 0: empty).
  void buildFromList(const InstallSlotList& list, std::int32_t hero);
  // markBonuses, markChains, sumEffects.
  void evaluate();
  // Each trait of the hero gives its level bonus to one slot only: the
  // matching copy of the highest level (then the highest id).
  void markBonuses();
  // A chain is a run of adjacent slots whose skills share a group; each
  // slot's chain count is the length of its run (0 when empty).
  void markChains();
  void sumEffects();
  // Effect j (0 or 1) of slot: the code's index (-1 for no effect, a code
  // outside the list, a slot outside 0 to 7 or an empty slot) and into out
  // its values.
  std::int32_t getEffect(std::int32_t slot, std::int32_t j, Effect& out) const;
  // getEffect with the values multiplied by the slot's chain rate.
  std::int32_t getRatedEffect(std::int32_t slot, std::int32_t j, Effect& out) const;
  // How much of code the set gives (0 for an unknown code); count scales
  // code 10020.
  float getValue(std::int32_t code, float count) const;
  // Whether code triggers now: its first value is the chance.
  bool rollChance(std::int32_t code) const;
  // A slotted skill lists the trait among its conditions.
  bool hasCondition(std::int32_t trait) const;
};

// The bonus of a chain of n skills in whole percent: 0 outside 1 to 8.
std::int32_t chainRatePercent(std::int32_t n);
// That of the slot's chain; 0 for a slot outside 0 to 7.
std::int32_t slotChainRatePercent(const InstallSkillSet& set, std::int32_t slot);

// The active skills' effects: four skills, two entries each of a code, a
// value, a limit and a second value (the values fractions).
class ActiveSkillEffects {
public:
  static constexpr std::int32_t kSkillCount = 4;
  struct Entry {
    std::int32_t code = 0;
    float value = 0.0f;
    float limit = 0.0f;
    float second = 0.0f;
  };

  virtual ~ActiveSkillEffects() = default;

  void clear();
  // The entry's part of code; 0 when the entry has another code or is
  // outside the table; count scales code 10020.
  float getValue(std::int32_t skill, std::int32_t code, std::int32_t entry, float count) const;
  // The entry has code and its value beats a random draw in [0, 1].
  bool rollChance(std::int32_t skill, std::int32_t code, std::int32_t entry) const;
  // The entry with its values in percent (the limit as it is); an empty
  // entry outside the table.
  Entry getDisplayValues(std::int32_t skill, std::int32_t entry) const;

  Entry entries[kSkillCount][2];
};

// The hero's side of the active-skill checks.
struct ActiveSkillUser {
  // The hero's own two checks of a kind-3 skill pass.
  bool ownChecksPass = true;
  // The actor manager's check of skills 20021 to 20023.
  bool managerCheck = false;
  std::uint32_t stateFlags = 0;
  // The hero's check of skill 20111 fails (the hero is in overdrive).
  bool checkFails = false;
  std::int32_t state = 0;
};

// A hero's record in battle: its evaluated set, its active skills with
// their effect table and uses left, and whether active skills are enabled
// (a dress is equipped).
class HeroSkillStatus {
public:
  struct ActiveSkill {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t maxUses = 0;
  };
  static constexpr std::uint32_t kStateFlagHeld = 0x4000000;
  static constexpr std::int32_t kKindChecked = 3;

  // Fills the effect table from the active skills with an id above 0, the
  // values as fractions.
  void fillActiveEffects();
  void clearActiveEffects() { activeEffects.clear(); }
  // The active skills' part of code plus the set's.
  float getEffectValue(std::int32_t code, float count) const;
  // The first active-skill entry whose roll succeeds, else the set's roll.
  bool rollEffectChance(std::int32_t code) const;
  void resetUses();
  void clearUses();
  // One use less when above 0; a skill outside 0 to 3 does nothing.
  void consumeUse(std::int32_t skill);
  // 0 outside 0 to 3.
  std::int32_t getUses(std::int32_t skill) const;
  bool canUse(const ActiveSkillUser& user, std::int32_t skill) const;
  // 0 refused (no use left), 1 usable, 2 usable but held back: 20021 to
  // 20023 while the hero holds kStateFlagHeld, 20111 while its check
  // fails or its state is 13. With skills disabled a skill that has uses
  // is 1.
  std::int32_t getUseState(const ActiveSkillUser& user, std::int32_t skill) const;
  // The skill's id; 0 outside 0 to 3.
  std::int32_t activeSkillId(std::int32_t skill) const;

  InstallSkillSet installSkills;
  ActiveSkillEffects activeEffects;
  ActiveSkill activeSkills[ActiveSkillEffects::kSkillCount];
  std::int32_t usesLeft[ActiveSkillEffects::kSkillCount] = {};
  bool skillsEnabled = false;
};

// An equipped dress: its four charm-skill slots (one use each when made)
// and its bonus skills (ids with their percentages and the level the item
// database drew), as the item database makes it; the charm skills are the
// hero's active skills.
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

// The three usage counters: 0 overdrive starts, 1 and 2 counted elsewhere
// (incrementCappedCounter, game_counters.h).
struct UseCounters {
  static constexpr std::int32_t kCount = 3;
  static constexpr std::int32_t kCap = 99999999;
  std::int32_t values[kCount] = {};
};

}  // namespace vask

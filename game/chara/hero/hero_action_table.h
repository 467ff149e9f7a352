#pragma once
// HeroActionTable: a hero's four active-skill slots with their cool-downs,
// the command of the current action and the skill chain (skills used in a
// row and the hits landed while it runs). Every hero owns one.
//
// The skill record of a skill id is the hero database's "activeskill" record
// (findHeroRecord). The values read here: the cool-down value (i32 at 48),
// the record's float list (four f32 at 96), and the five per-level tables
// of HeroSkillLevels (level clamped to 0..9).
//
// Threads: the task tree's thread (the hero's).

#include <cstdint>

#include "game/database/hero_skill_levels.h"

namespace vask {

class Hero;

class HeroActionTable {
public:
  static constexpr std::int32_t kSlotCount = 4;
  static constexpr std::int32_t kLevels = HeroSkillLevels::kLevels;
  static constexpr std::int32_t kChainMax = 99;
  static constexpr std::int32_t kChainHitsCap = 99999999;
  // The per-level tables of getSlotLevelValue.
  using LevelTable = HeroSkillLevels::Table;
  using enum HeroSkillLevels::Table;
  static constexpr std::int32_t kFloatCount = 4;
  // The commands that select slots 0 to 3 (their low 12 bits).
  static constexpr std::int32_t kFirstSkillCommand = 24;
  // Message 220133 (category 0x800): the hero's skills changed.
  static constexpr std::int32_t kMessageSkillsSet = 220133;

  struct SkillSlot {
    std::int32_t skillId = 0;  // 0: empty
    std::int32_t cooldownTime = 0;
    float cooldownLeft = 0.0f;
  };

  // ---- Slots --------------------------------------------------------------------------------
  // Fills the four slots (cool-down value from each skill record, 0 without
  // one; nothing left) and posts 220133 with ints [nameKey] and second ints
  // [kind id, the four skill ids].
  void setSkills(const std::int32_t (&skills)[kSlotCount], std::int32_t charaId);
  // Fills one slot (0 to 3; others ignored, 0); returns its cool-down value.
  std::int32_t setSkillSlot(std::int32_t slot, std::int32_t skillId);
  // cooldownLeft := the slot's skill record cool-down value.
  void startCooldown(std::int32_t slot);
  void resetCooldowns();
  // False when needEnabled and skills are off, when the command selects no
  // slot or the slot is empty; else whether its cool-down is over.
  bool isSkillReady(std::int32_t command, bool needEnabled) const;
  std::int32_t getSlotSkill(std::int32_t slot) const { return valid(slot) ? slots_[slot].skillId : 0; }
  std::int32_t getSlotCooldownTime(std::int32_t slot) const { return valid(slot) ? slots_[slot].cooldownTime : 0; }
  float getSlotCooldownLeft(std::int32_t slot) const { return valid(slot) ? slots_[slot].cooldownLeft : 0.0f; }
  // A per-level table value of the slot's skill record (level clamped to
  // 0..9); 0 without a record or for an unknown table.
  std::int32_t getSlotLevelValue(std::int32_t slot, std::int32_t table, std::int32_t level) const;
  // The same table value of a skill id's record.
  static std::int32_t skillLevelValue(std::int32_t skillId, std::int32_t table, std::int32_t level);
  // A float of the slot's skill record (index 0..3); 0 otherwise.
  float getSlotFloat(std::int32_t slot, std::int32_t index) const;
  void setCurrentCommand(std::int32_t command) { currentCommand_ = command; }
  std::int32_t getCurrentCommand() const { return currentCommand_; }
  // 0 to 3 for commands 24 to 27 (low 12 bits), -1 otherwise.
  static std::int32_t commandSlot(std::int32_t command);
  std::int32_t currentSlot() const { return commandSlot(currentCommand_); }
  // The current slot's skill id; -1 without a current slot.
  std::int32_t currentSkill() const;
  void setSkillsEnabled() { skillsEnabled_ = 1; }
  void clearSkillsEnabled() { skillsEnabled_ = 0; }
  bool skillsEnabled() const { return skillsEnabled_ != 0; }

  // ---- Chain --------------------------------------------------------------------------------
  // Continues a running chain (level + 1 up to chainMax_: 3) or starts one
  // (hits 0, level + 1 without the cap: 1).
  std::int32_t continueChain(std::int32_t kind, bool hold);
  void setChain(std::int32_t level, std::int32_t kind, std::int32_t hits);
  void endChain();
  void clearChain();
  // hits + n, held at 99,999,999.
  void addChainHits(std::int32_t n);
  std::int32_t chainHits() const { return chainHits_; }
  void clearChainHits() { chainHits_ = 0; }
  std::int32_t chainLevel() const { return chainLevel_; }
  std::int32_t chainKind() const { return chainKind_; }
  bool chainActive() const { return chainActive_ != 0; }
  bool chainHold() const { return chainHold_ != 0; }
  void setChainMax(std::int32_t max) { chainMax_ = max; }

  // ---- Per frame ----------------------------------------------------------------------------
  // Runs the cool-downs by dt x hero.dashFactor() (standing still while the
  // game is paused; the current slot is skipped with skipCurrent). True
  // when the chain should end: active, not held, and the status timer not
  // running.
  bool step(const Hero& hero, bool skipCurrent, bool statusTimerRunning, float dt);
  // The draw hook's cool-down marks: nothing is drawn.
  void drawCooldownMarks() const {}

  void setNameKey(std::uint32_t key) { nameKey_ = key; }
  std::uint32_t getNameKey() const { return nameKey_; }

private:
  static bool valid(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }

  std::uint8_t skillsEnabled_ = 0;
  SkillSlot slots_[kSlotCount];
  std::int32_t currentCommand_ = 0;
  std::int32_t chainMax_ = kChainMax;
  std::int32_t chainLevel_ = 0;
  std::uint8_t chainKind_ = 0;
  std::uint8_t chainActive_ = 0;
  std::int32_t chainHits_ = 0;
  std::uint8_t chainHold_ = 0;
  std::uint32_t nameKey_ = 0;
};

}  // namespace vask

#pragma once
// UserSlotData: one complete game progress of the save data: the per-hero
// records, the unlock tables, the selections the game resumes with and the
// rest of a slot.
//
// A record of its own (not the fixed byte layout): the selected
// heroes, the two support heroes, each hero's two costumes and its unlock
// bytes, the difficulty, the master's gender and two names, the play time,
// the time stamp of the last save, the resume point, the event, encyclopedia
// and extra unlock tables, the tutorial states, the two progress bytes, and
// what a battle writes back: each playable character's bond points,
// experience and sortie count, the money, the three stock counters, the
// 500-slot item table, the item and costume ownership flags, the stage
// results, the flag bytes and the two last-stage fields, and the language of
// the names. Tables indexed by a database's index of an id reach the
// databases through the lookup hooks (user_data_hooks.h); an id without an
// index, or an index outside its table, reads and writes a process-wide
// dummy instead of the record.
//
// Threads: owned by the game's user data; used on the task tree's thread.

#include <cstdint>

#include "game/save/play_time.h"
#include "game/save/playable_chara.h"
#include "game/save/unlock_flag.h"

namespace vask {

// The date and time of a save (local time of the machine).
struct SaveTimeStamp {
  std::uint16_t year = 0;
  std::uint16_t day = 0;
  std::uint16_t month = 0;
  std::uint16_t unused = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  float second = 0.0f;
};

static_assert(sizeof(SaveTimeStamp) == 16);

// Fills stamp from the machine's local time; leaves the unused word alone.
void writeTimeStamp(SaveTimeStamp& stamp);

class UserSlotData {
public:
  // The record's size in the save image: it is copied as bytes, so it holds
  // no pointers and its size never changes.
  static constexpr std::uint32_t kRecordSize = 180408;
  // Hero records: 26 playable heroes and three more for added characters.
  static constexpr std::int32_t kHeroRecordCount = 29;
  // What the older selection field holds while the additional character is
  // selected.
  static constexpr std::int32_t kAdditionalSelectionStandIn = 24;
  static constexpr std::int32_t kHeroFlagCount = 5;
  static constexpr std::int32_t kActiveSkillPresetCount = 14;
  static constexpr std::int32_t kPresetSkillCount = 4;
  static constexpr std::int32_t kEventFlagCount = 512;
  static constexpr std::int32_t kEncyclopediaFlagCount = 256;
  static constexpr std::int32_t kExtraKindCount = 10;
  static constexpr std::int32_t kTutorialStateCount = 100;
  static constexpr std::int32_t kNameUnits = 64;
  // Counts, money and points are kept at 0..99,999,999; the stock counters at
  // 0..999.
  static constexpr std::int32_t kCountCap = 99999999;
  static constexpr std::int32_t kStockCount = 3;
  static constexpr std::int32_t kStockCap = 999;
  static constexpr std::int32_t kItemSlotCount = 500;
  static constexpr std::int32_t kItemFlagCount = 512;
  static constexpr std::int32_t kFlagByteCount = 16;
  static constexpr std::int32_t kStageSlotCount = 150;
  static constexpr std::int32_t kDifficultyCount = 4;
  // Costumes a character can own.
  static constexpr std::int32_t kOwnedCostumeCount = 20;

  // One entry of the install-skill inventory (id 0: empty).
  struct ItemSlot {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t serial = 0;
    std::uint32_t flags = 0;
  };

  UserSlotData();

  // ---- Selections ----
  // The additional character is kept in its own field, the older field
  // holding 24, so that a reader of the older field sees hero 24.
  void selectHero(std::int32_t heroId);
  // -1 when none.
  std::int32_t selectedHeroId() const;
  // Difficulty of the stage results, 0 to 3 (a stored value outside reads
  // 0).
  std::int32_t difficulty() const { return difficulty_ >= 0 && difficulty_ <= 3 ? difficulty_ : 0; }
  void setDifficulty(std::int32_t difficulty) { difficulty_ = difficulty; }
  // The master's gender: 0 plays master 301, anything else master 302.
  std::int32_t masterGender() const { return masterGender_; }
  void setMasterGender(std::int32_t gender) { masterGender_ = gender; }

  // The two support heroes (index 0 or 1; -1 for none and outside); a set
  // outside does nothing.
  std::int32_t supportHeroId(std::int32_t index) const;
  void setSupportHeroId(std::int32_t index, std::int32_t heroId);

  // ---- Hero records ----
  // The costume the hero uses offline / online; 0 for a hero without a
  // record.
  std::int32_t heroCostume(std::int32_t heroId) const;
  std::int32_t heroOnlineCostume(std::int32_t heroId) const;
  // Ignored when every record is taken by other heroes.
  void setHeroCostume(std::int32_t heroId, std::int32_t costume);
  void setHeroOnlineCostume(std::int32_t heroId, std::int32_t costume);
  // The hero's active-skill presets for online play (0 to 13), four skill
  // ids each (position 0 to 3): a read outside, or of a hero without a
  // record, gives 0; a write outside is ignored.
  std::int32_t activeSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position) const;
  void setActiveSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position,
                                 std::int32_t skillId);
  // The hero's selected active-skill preset (0 without a record).
  std::int32_t activeSkillPresetNumber(std::int32_t heroId) const;
  void setActiveSkillPresetNumber(std::int32_t heroId, std::int32_t preset);
  // The hero's unlock bytes: flag index 0 to 4, and the pair flags (index 0
  // to 4, half 0 to 1). Reads outside give false; a set outside, or for a
  // hero that has no record and gets none, does nothing and answers false.
  bool heroFlag(std::int32_t heroId, std::int32_t index) const;
  bool setHeroFlag(std::int32_t heroId, std::int32_t index);
  bool heroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) const;
  bool setHeroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half);

  // ---- Unlock tables ----
  // The event flags, by the event's index in the event database.
  bool isEventUnlocked(std::uint32_t eventId) const;
  bool isEventNew(std::uint32_t eventId) const;
  // 0 becomes 1; returns the state before.
  std::uint8_t unlockEvent(std::uint32_t eventId);
  // The encyclopedia flags, by the entry's index in the gallery's item list.
  bool isEncyclopediaUnlocked(std::int32_t itemId) const;
  bool isEncyclopediaNew(std::int32_t itemId) const;
  std::uint8_t unlockEncyclopedia(std::int32_t itemId);
  // The extra unlock flags, kinds 0 to 9 (8 opens the stages' alternative
  // after-battle events); false / nothing outside.
  bool isExtraUnlocked(std::int32_t kind) const;
  void unlockExtra(std::int32_t kind);

  // ---- Tutorials ----
  // The state of tutorial index 0 to 99; 0 / nothing outside.
  std::uint8_t tutorialState(std::int32_t index) const;
  void setTutorialState(std::int32_t index, std::uint8_t value);

  // ---- Time ----
  const PlayTime& playTime() const { return playTime_; }
  void setPlayTime(const PlayTime& time) { playTime_ = time; }
  const SaveTimeStamp& timeStamp() const { return timeStamp_; }
  // The record's own time stamp becomes now.
  void stampTime() { writeTimeStamp(timeStamp_); }

  // ---- Progress ----
  // Where a chain of scenes resumes: two values, valid once set.
  void setResumePoint(std::int32_t first, std::int32_t second);
  void clearResumePoint();
  bool hasResumePoint() const { return resumeValid_ != 0; }
  std::int32_t resumeFirst() const { return resumeFirst_; }
  std::int32_t resumeSecond() const { return resumeSecond_; }
  // Set once the record has had its first unlock check (never cleared).
  bool isChecked() const { return checked_ != 0; }
  void markChecked() { checked_ = 1; }
  // The new-game reset has run.
  bool isInitialised() const { return initialised_ != 0; }
  // The player has entered the profile (master and names).
  bool isProfileRegistered() const { return profileRegistered_ != 0; }
  void setProfileRegistered(bool registered) { profileRegistered_ = registered ? 1 : 0; }

  // ---- Characters (the 27 playable ones; playable_chara.h) ----
  // 0 for a character that is not playable; a set for one changes nothing.
  // Sets keep the value at 0..99,999,999.
  std::int32_t bondPoints(std::int32_t charaId) const;
  void setBondPoints(std::int32_t charaId, std::int64_t points);
  std::int32_t experience(std::int32_t charaId) const;
  void setExperience(std::int32_t charaId, std::int64_t exp);
  std::int32_t sortieCount(std::int32_t charaId) const;
  void setSortieCount(std::int32_t charaId, std::int64_t count);
  // The battles the character fought online (the online battle keeps it).
  std::int32_t onlineBattleCount(std::int32_t charaId) const;
  void setOnlineBattleCount(std::int32_t charaId, std::int64_t count);

  // ---- Money, stock counters, items ----
  std::int32_t money() const { return clampMoney(money_); }
  // Clamped to 0..99,999,999 (a sum made in 64 bits may be passed as it is).
  void setMoney(std::int64_t money);
  // Counter 0 to 2; 0 / nothing outside. Sets clamp to 0..999.
  std::int32_t stockCounter(std::int32_t index) const;
  void setStockCounter(std::int32_t index, std::int64_t value);
  const ItemSlot* itemTable() const { return items_; }
  ItemSlot* itemTable() { return items_; }
  // The last serial the inventory gave a copy (1 in a new record).
  std::int32_t itemSerial() const { return itemSerial_; }
  void setItemSerial(std::int32_t serial) { itemSerial_ = serial; }
  // The ownership flag of item index 0-511 in group 0 or 1; false / nothing
  // outside.
  bool itemFlag(std::int32_t index, std::int32_t group) const;
  void setItemFlag(std::int32_t index, std::int32_t group);
  // The character holds the costume. A character owns at most 20: further
  // costumes are not kept; nothing for a character that is not playable.
  bool heroItemFlag(std::int32_t charaId, std::uint32_t costumeId) const;
  void setHeroItemFlag(std::int32_t charaId, std::uint32_t costumeId);
  // Flag byte 0-15 (4: the first play's first stage is cleared, 9: the
  // challenge missions are open); 0 / nothing outside.
  static constexpr std::int32_t kFlagFirstStageDone = 4;
  std::uint8_t flagAt(std::int32_t index) const;
  void setFlagAt(std::int32_t index, std::uint8_t value);
  // The value the last event scene handed over (its script's choice).
  std::int32_t eventValue() const { return eventValue_; }
  void setEventValue(std::int32_t value) { eventValue_ = value; }

  // ---- Stage results ----
  // Keeps the best (lowest) rank of each stage, character and difficulty
  // (0 to 3). A rank of -1, a stage without an index in the stage list, a
  // character that is not playable or another difficulty keeps nothing.
  void recordStageResult(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty, std::int32_t rank);
  // The best rank so far; -1 without a result.
  std::int32_t stageResultRank(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty) const;
  // Any result of the stage.
  bool hasStageRecord(std::uint32_t stageId) const;
  // The two last-stage fields (index 0 or 1; 0 outside); the setter writes
  // both.
  std::uint32_t lastStageId(std::int32_t index) const;
  void setLastStageIds(std::uint32_t stageId);
  // The best rank of the stage at a difficulty over every character; -1
  // without a result.
  std::int32_t stageResult(std::uint32_t stageId, std::int32_t difficulty) const;

  // ---- Stage select (slots by the stage's index in the stage list) ----
  // The flag byte: 0 locked, 1 unlocked and new, 2 unlocked and seen.
  bool stageFlag(std::uint32_t stageId) const { return stageSlot(stageId).isUnlocked(); }
  bool isStageNew(std::uint32_t stageId) const { return stageSlot(stageId).isNew(); }
  void unlockStage(std::uint32_t stageId) { stageSlot(stageId).unlock(); }
  void markStageSeen(std::uint32_t stageId) { stageSlot(stageId).markSeen(); }
  // The mark the stage select showed: 0 none, 1 the unlock, 2 the clear.
  std::int32_t stageValue(std::uint32_t stageId) const;
  void setStageValue(std::uint32_t stageId, std::int32_t value);
  // The stage the stage select focuses when it opens (0 none).
  std::uint32_t focusStageId() const { return focusStageId_; }
  void setFocusStageId(std::uint32_t stageId) { focusStageId_ = stageId; }
  std::uint32_t lastSmallMapStage() const { return lastSmallMapStage_; }
  void setLastSmallMapStage(std::uint32_t stageId) { lastSmallMapStage_ = stageId; }
  std::uint32_t lastLargeViewStage() const { return lastLargeViewStage_; }
  void setLastLargeViewStage(std::uint32_t stageId) { lastLargeViewStage_ = stageId; }
  // The stage select was left from its small map (1) or its large view (0).
  std::int32_t lastViewWasSmallMap() const { return lastViewWasSmallMap_; }
  void setLastViewWasSmallMap(std::int32_t value) { lastViewWasSmallMap_ = value; }

  // ---- Names ----
  // The master's two names (at most 63 units each, zero-terminated): the
  // stored ones when the record's language is the current one, else the
  // current language's first and second default names (the stored ones
  // stay untouched).
  const char16_t* firstName() const;
  const char16_t* secondName() const;
  void setFirstName(const char16_t* name);
  void setSecondName(const char16_t* name);
  // The first and second default names become the record's names, its time
  // is stamped and the current language becomes its language.
  void setDefaultNames();
  // The language index under which the names were set; the current one at
  // construction.
  std::int32_t languageIndex() const { return languageIndex_; }
  void setLanguageIndex(std::int32_t index) { languageIndex_ = index; }
  // The state of a new game: selected hero 24,
  // difficulty 1, play time and progress cleared, the third and fourth
  // default names, every unlock table and tutorial state cleared; the
  // record counts as initialised.
  void resetForNewGame();
  // After a load: the names end inside their fields whatever the file held.
  void terminateNames();
  // Each playable character's two costumes that the costume list does not
  // know become the character's default costume (unless that is 0);
  // nothing without the costume hooks.
  void repairCostumes();

private:
  struct CharaRecord {
    std::int32_t bond = 0;
    std::int32_t exp = 0;
    std::int32_t sorties = 0;
    std::int32_t onlineBattles = 0;
  };
  struct OwnedCostume {
    std::uint8_t flag = 0;
    std::uint32_t costumeId = 0;
  };
  // A character's best rank per stage slot and difficulty; -1 for none.
  std::int32_t rankAt(std::int32_t charaIndex, std::int32_t stageIndex, std::int32_t difficulty) const;

  static std::int32_t clampMoney(std::int32_t money) { return money < 0 ? 0 : money > kCountCap ? kCountCap : money; }
  CharaRecord* charaRecord(std::int32_t charaId);
  const CharaRecord* charaRecord(std::int32_t charaId) const;

  struct HeroRecord {
    std::int32_t heroId = -1;
    std::int32_t costume = 0;
    std::int32_t onlineCostume = 0;
    std::uint8_t flags[kHeroFlagCount] = {};
    std::uint8_t pairFlags[kHeroFlagCount][2] = {};
    std::int32_t activePreset = 0;
    std::int32_t activeSkills[kActiveSkillPresetCount][kPresetSkillCount] = {};
  };

  const HeroRecord* findHero(std::int32_t heroId) const;
  // The hero's record, taking a free one when it has none; null when every
  // record is taken or the id is negative.
  HeroRecord* heroRecord(std::int32_t heroId);
  UnlockFlag& eventFlag(std::uint32_t eventId);
  const UnlockFlag& eventFlag(std::uint32_t eventId) const;
  UnlockFlag& encyclopediaFlag(std::int32_t itemId);
  // The slot's index of a stage; -1 without one.
  static std::int32_t stageSlotIndex(std::uint32_t stageId);
  const UnlockFlag& stageSlot(std::uint32_t stageId) const;
  UnlockFlag& stageSlot(std::uint32_t stageId);
  const UnlockFlag& encyclopediaFlag(std::int32_t itemId) const;

  std::int32_t selectedHero_ = -1;
  std::int32_t selectedAdditionalHero_ = -1;
  std::int32_t difficulty_ = 0;
  std::int32_t masterGender_ = 0;
  std::int32_t supportHeroes_[2] = {-1, -1};
  HeroRecord heroes_[kHeroRecordCount];
  UnlockFlag events_[kEventFlagCount];
  UnlockFlag encyclopedia_[kEncyclopediaFlagCount];
  UnlockFlag extras_[kExtraKindCount];
  std::uint8_t tutorials_[kTutorialStateCount] = {};
  PlayTime playTime_;
  SaveTimeStamp timeStamp_;
  std::int32_t resumeFirst_ = 0;
  std::int32_t resumeSecond_ = 0;
  std::uint8_t resumeValid_ = 0;
  std::uint8_t checked_ = 0;
  std::uint8_t initialised_ = 0;
  std::uint8_t profileRegistered_ = 0;
  char16_t firstName_[kNameUnits] = {};
  char16_t secondName_[kNameUnits] = {};
  CharaRecord charas_[kPlayableCharaCount];
  std::int32_t money_ = 0;
  std::int32_t eventValue_ = 0;
  std::int32_t stock_[kStockCount] = {};
  ItemSlot items_[kItemSlotCount];
  std::int32_t itemSerial_ = 1;
  std::uint8_t itemFlags_[kItemFlagCount][2] = {};
  OwnedCostume ownedCostumes_[kPlayableCharaCount][kOwnedCostumeCount];
  std::uint8_t flagBytes_[kFlagByteCount] = {};
  std::int8_t stageRanks_[kPlayableCharaCount][kStageSlotCount * kDifficultyCount];
  std::uint32_t lastStageIds_[2] = {};
  UnlockFlag stageFlags_[kStageSlotCount];
  std::int32_t stageValues_[kStageSlotCount] = {};
  std::uint32_t focusStageId_ = 0;
  std::uint32_t lastSmallMapStage_ = 0;
  std::uint32_t lastLargeViewStage_ = 0;
  std::int32_t lastViewWasSmallMap_ = 0;
  std::int32_t languageIndex_ = 0;
  std::uint8_t reserved_[kRecordSize - 39416] = {};
};

static_assert(sizeof(UserSlotData) == UserSlotData::kRecordSize);

}  // namespace vask

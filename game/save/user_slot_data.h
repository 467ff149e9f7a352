#pragma once
// UserSlotData: one complete game progress of the save data, 180,408 bytes:
// 26 hero records by playable index, the stage table, the six flag tables,
// the online presets, the possessions block (money, counters, the two item
// tables, the two dress tables and the recipes), the master's names, the
// selections the game resumes with, the extension area with the additional
// character's hero record and the revision words, and reserved room.
//
// Every field sits at a fixed offset, little-endian, and the record holds
// no pointers: it is copied as bytes with the image. Tables indexed by a
// database's index of an id reach the databases through the lookup hooks
// (user_data_hooks.h). A file whose checksum was recomputed may hold
// anything, so every accessor bounds what it reads: an id without an index,
// or an index outside its table, reads and writes a process-wide dummy
// instead of the record, and names are read only when they end inside their
// field.
//
// Threads: owned by the game's user data; used on the task tree's thread.

#include <cstdint>

#include "game/save/hero_record.h"
#include "game/save/online_presets.h"
#include "game/save/play_time.h"
#include "game/save/playable_chara.h"
#include "game/save/unlock_flag.h"
#include "game/save/user_values.h"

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
  static constexpr std::int32_t kMainHeroRecords = kMainHeroRecordCount;
  // The extension area's hero records: the additional character's and two
  // reserved ones.
  static constexpr std::int32_t kExtraHeroRecords = 3;
  // What the older selection field holds while the additional character is
  // selected.
  static constexpr std::int32_t kAdditionalSelectionStandIn = 24;
  // The offline hero a new game selects.
  static constexpr std::int32_t kNewGameHero = 24;
  static constexpr std::int32_t kHeroFlagCount = kBondLevelCount;
  static constexpr std::int32_t kActiveSkillPresetCount = vask::kActiveSkillPresetCount;
  static constexpr std::int32_t kPresetSkillCount = 4;
  static constexpr std::int32_t kEventSetFlagCount = kEventSetCount;
  static constexpr std::int32_t kEventFlagCount = kEventCount;
  static constexpr std::int32_t kGalleryFlagCount = kGalleryEntryCount;
  static constexpr std::int32_t kEncyclopediaFlagCount = kGalleryEntryCount;
  // Dress flags and dress recipes: two variants of 128 by dress index.
  static constexpr std::int32_t kDressVariantSize = 128;
  static constexpr std::int32_t kExtraKindCount = 10;
  static constexpr std::int32_t kRecipeCategoryCount = 3;
  static constexpr std::int32_t kTutorialStateCount = 100;
  static constexpr std::int32_t kNameUnits = 64;
  // Counts, money and points are kept at 0..99,999,999; the possessions
  // counters at 0..999.
  static constexpr std::int32_t kCountCap = kCounterCap;
  static constexpr std::int32_t kStockCount = kPossessionCounterCount;
  static constexpr std::int32_t kStockCap = 999;
  static constexpr std::int32_t kItemSlotCount = 500;
  static constexpr std::int32_t kStageSlotCount = kStageCount;
  static constexpr std::int32_t kDifficultyCount = vask::kDifficultyCount;
  static constexpr std::int32_t kOwnedCostumeCount = vask::kOwnedCostumeCount;
  static constexpr std::int32_t kDressBytes = 112;
  static constexpr std::int32_t kRecipeCount = 256;
  static constexpr std::int32_t kPossessionValueCount = 5;
  // The revision every record is brought to after a load.
  static constexpr std::uint16_t kRevision = 1;

  // One entry of an item table (id 0: empty); the layout of an
  // ItemSlotTable's entries.
  struct ItemSlot {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t serial = 0;
    std::uint32_t flags = 0;
  };
  // An item table: 500 entries and the serial counter, 8,004 bytes, the
  // layout of an ItemSlotTable (which the widgets own; the battle copies it
  // in and out).
  struct ItemTable {
    ItemSlot entries[kItemSlotCount];
    std::int32_t serialCounter = 1;
  };
  // A dress instance as the item database makes it, kept as its 112 bytes.
  struct DressBytes {
    std::uint8_t bytes[kDressBytes] = {};
  };
  // An entry of the stage table: the unlock flag and the stage state (0 at
  // first, 1 or 2 once the stage select showed the unlock or the clear).
  struct StageEntry {
    UnlockFlag flag;
    std::uint8_t padding[3] = {};
    std::int32_t state = 0;
  };

  // The constructed record (not yet a new game: see resetForNewGame), in
  // the language of the moment. Every record made is a copy of one built
  // once: the build writes its 180 KB field by field (an image holds eleven
  // records), a copy moves the same bytes at once.
  UserSlotData();
  // Makes this record the constructed one in place: what assigning
  // UserSlotData() does, without a temporary of 180 KB on the caller's
  // stack (the game's threads have stacks of 256 KB).
  void reset();

  // ---- Selections ----
  // The additional character is kept in its own field, the older field
  // holding 24, so that a reader of the older field sees hero 24.
  void selectHero(std::int32_t heroId);
  // -1 when none.
  std::int32_t selectedHeroId() const;
  // The same for online play.
  void selectOnlineHero(std::int32_t heroId);
  std::int32_t selectedOnlineHeroId() const;
  // Difficulty of the stage results, 0 to 3 (a stored value outside reads
  // 0).
  std::int32_t difficulty() const { return difficulty_ >= 0 && difficulty_ <= 3 ? difficulty_ : 0; }
  void setDifficulty(std::int32_t difficulty) { difficulty_ = difficulty; }
  // The master's gender: 0 plays master 301, anything else master 302.
  std::int32_t masterGender() const { return masterGender_; }
  void setMasterGender(std::int32_t gender) { masterGender_ = gender; }
  // The progress switch (1 in a new record and a new game).
  std::uint8_t progressSwitch() const { return progressSwitch_; }
  void setProgressSwitch(std::uint8_t value) { progressSwitch_ = value; }
  // The selected custom-rule preset, 0 to 13 (a set outside is ignored; a
  // value a file held outside reaches the dummy preset).
  std::int32_t customRulePresetNumber() const { return customRulePreset_; }
  void setCustomRulePresetNumber(std::int32_t preset);
  // The value the home-base menus keep (-1 at first).
  std::int32_t basecampValue() const { return basecampValue_; }
  void setBasecampValue(std::int32_t value) { basecampValue_ = value; }

  // The two support heroes (index 0 or 1; -1 for none and outside): the
  // player-wide pair, kept in the hero record of character 1. A set outside
  // does nothing.
  std::int32_t supportHeroId(std::int32_t index) const;
  void setSupportHeroId(std::int32_t index, std::int32_t heroId);

  // ---- Hero records ----
  // A hero's record by character id: a playable id selects its record, the
  // additional id the extension area's first record; any other id a dummy
  // rebuilt at each access (reads give constructed values, writes are lost).
  const HeroRecord& hero(std::int32_t heroId) const;
  HeroRecord& hero(std::int32_t heroId);
  // The id has a record of its own (playable or the additional id).
  static bool hasHeroRecord(std::int32_t heroId);
  // The costume the hero uses offline / online.
  std::int32_t heroCostume(std::int32_t heroId) const { return hero(heroId).costume; }
  std::int32_t heroOnlineCostume(std::int32_t heroId) const { return hero(heroId).onlineCostume; }
  void setHeroCostume(std::int32_t heroId, std::int32_t costume) { hero(heroId).costume = costume; }
  void setHeroOnlineCostume(std::int32_t heroId, std::int32_t costume) { hero(heroId).onlineCostume = costume; }
  // The hero's active-skill presets for online play (0 to 13), four skill
  // ids each (position 0 to 3): a read outside gives 0; a write outside is
  // ignored.
  std::int32_t activeSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position) const;
  void setActiveSkillPresetSkill(std::int32_t heroId, std::int32_t preset, std::int32_t position,
                                 std::int32_t skillId);
  // The hero's active-skill preset 0 to 13 (its skill ids and name); a
  // number outside gives a zeroed dummy, rebuilt at each access.
  ActiveSkillPreset& activeSkillPreset(std::int32_t heroId, std::int32_t preset);
  const ActiveSkillPreset& activeSkillPreset(std::int32_t heroId, std::int32_t preset) const;
  // The hero's selected active-skill preset (a set outside 0 to 13 is
  // ignored; a value a file held outside reads skills 0).
  std::int32_t activeSkillPresetNumber(std::int32_t heroId) const { return hero(heroId).activePreset; }
  void setActiveSkillPresetNumber(std::int32_t heroId, std::int32_t preset);
  // The hero's bond-talk flags: by bond level position 0 to 4, and by
  // (position 0 to 4, line 0 to 1). Reads outside give false; a set
  // outside, or for an id without a record, does nothing and answers false.
  bool heroFlag(std::int32_t heroId, std::int32_t index) const;
  bool setHeroFlag(std::int32_t heroId, std::int32_t index);
  bool heroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) const;
  bool setHeroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half);

  // The bond level of the hero's bond points (0 without the bond-level
  // table).
  std::int32_t bondLevel(std::int32_t charaId) const;
  // The hero's first, second and third level (which 0 to 2; 0 / nothing
  // outside); at most 30 is kept and read.
  std::int32_t heroLevel(std::int32_t charaId, std::int32_t which) const;
  void setHeroLevel(std::int32_t charaId, std::int32_t which, std::int32_t level);
  // Talk values by bond level position 0 to 4 (a non-zero value raises the
  // level's talk flag from locked to new) and talk line values by
  // (position, line 0 to 1); 0 / nothing outside.
  std::uint8_t talkValue(std::int32_t charaId, std::int32_t position) const;
  void setTalkValue(std::int32_t charaId, std::int32_t position, std::uint8_t value);
  std::uint8_t talkLineValue(std::int32_t charaId, std::int32_t position, std::int32_t line) const;
  void setTalkLineValue(std::int32_t charaId, std::int32_t position, std::int32_t line, std::uint8_t value);
  // The talk flags (heroFlag and heroPairFlag read them), the ability row
  // flags (row 0 to 6); outside, a dummy.
  UnlockFlag& talkFlag(std::int32_t charaId, std::int32_t position);
  const UnlockFlag& talkFlag(std::int32_t charaId, std::int32_t position) const;
  UnlockFlag& talkLineFlag(std::int32_t charaId, std::int32_t position, std::int32_t line);
  const UnlockFlag& talkLineFlag(std::int32_t charaId, std::int32_t position, std::int32_t line) const;
  UnlockFlag& abilityFlag(std::int32_t charaId, std::int32_t row);
  const UnlockFlag& abilityFlag(std::int32_t charaId, std::int32_t row) const;
  // Ability id by position 0 to 3 (0 / nothing outside).
  std::int32_t abilityId(std::int32_t charaId, std::int32_t position) const;
  void setAbilityId(std::int32_t charaId, std::int32_t position, std::int32_t id);
  // The selected install-skill preset (a set outside 0 to 27 is ignored).
  std::int32_t installSkillPresetNumber(std::int32_t charaId) const { return hero(charaId).installPreset; }
  void setInstallSkillPresetNumber(std::int32_t charaId, std::int32_t preset);
  // Owned costumes beyond heroItemFlag: listed and new; seen; the id at
  // position 0 to 19 (0 outside).
  bool isCostumeNew(std::int32_t charaId, std::uint32_t costumeId) const;
  void markCostumeSeen(std::int32_t charaId, std::uint32_t costumeId);
  std::int32_t ownedCostumeAt(std::int32_t charaId, std::int32_t position) const;
  // The install-skill loadout, copied in and out.
  SkillLoadout heroLoadout(std::int32_t charaId) const;
  void setHeroLoadout(std::int32_t charaId, const SkillLoadout& loadout);

  // ---- Flag tables (by the database's index of an id) ----
  // The event-set flags, by the event set's index in the event database.
  UnlockFlag& eventSetFlag(std::uint32_t eventSetId);
  const UnlockFlag& eventSetFlag(std::uint32_t eventSetId) const;
  // The event flags, by the event's index in the event database.
  bool isEventUnlocked(std::uint32_t eventId) const { return eventFlag(eventId).isUnlocked(); }
  bool isEventNew(std::uint32_t eventId) const { return eventFlag(eventId).isNew(); }
  // 0 becomes 1; returns the state before.
  std::uint8_t unlockEvent(std::uint32_t eventId) { return eventFlag(eventId).unlock(); }
  UnlockFlag& eventFlag(std::uint32_t eventId);
  const UnlockFlag& eventFlag(std::uint32_t eventId) const;
  // The music gallery flags, by the entry's index in the gallery's sound
  // list.
  UnlockFlag& musicFlag(std::uint32_t soundId);
  const UnlockFlag& musicFlag(std::uint32_t soundId) const;
  // The encyclopedia flags, by the entry's index in the gallery's list.
  bool isEncyclopediaUnlocked(std::int32_t itemId) const { return encyclopediaFlag(itemId).isUnlocked(); }
  bool isEncyclopediaNew(std::int32_t itemId) const { return encyclopediaFlag(itemId).isNew(); }
  std::uint8_t unlockEncyclopedia(std::int32_t itemId) { return encyclopediaFlag(itemId).unlock(); }
  UnlockFlag& encyclopediaFlag(std::int32_t itemId);
  const UnlockFlag& encyclopediaFlag(std::int32_t itemId) const;
  // The dress flags by (dress index 0 to 127, variant 0 or 1).
  UnlockFlag& dressFlag(std::int32_t index, std::int32_t variant);
  const UnlockFlag& dressFlag(std::int32_t index, std::int32_t variant) const;
  bool itemFlag(std::int32_t index, std::int32_t variant) const { return dressFlag(index, variant).isUnlocked(); }
  void setItemFlag(std::int32_t index, std::int32_t variant) { dressFlag(index, variant).unlock(); }
  // The install-skill owned flags by install-skill index 0 to 255.
  UnlockFlag& installSkillFlag(std::int32_t index);
  const UnlockFlag& installSkillFlag(std::int32_t index) const;
  // The extra unlock flags, kinds 0 to 9 (3 the stage select's master face,
  // 4 the first play's first stage is cleared, 8 the stages' alternative
  // after-battle events, 9 the challenge missions are open); false /
  // nothing outside. flagAt reads a kind's byte as it is stored.
  static constexpr std::int32_t kFlagFirstStageDone = 4;
  bool isExtraUnlocked(std::int32_t kind) const { return extraFlag(kind).isUnlocked(); }
  void unlockExtra(std::int32_t kind) { extraFlag(kind).unlock(); }
  std::uint8_t flagAt(std::int32_t index) const { return extraFlag(index).value; }
  void setFlagAt(std::int32_t index, std::uint8_t value) { extraFlag(index).value = value; }
  UnlockFlag& extraFlag(std::int32_t kind);
  const UnlockFlag& extraFlag(std::int32_t kind) const;
  // The install-skill recipe-category flags, 0 to 2.
  UnlockFlag& recipeCategoryFlag(std::int32_t category);
  const UnlockFlag& recipeCategoryFlag(std::int32_t category) const;

  // ---- Tutorials ----
  // The state of tutorial index 0 to 99; 0 / nothing outside.
  std::uint8_t tutorialState(std::int32_t index) const;
  void setTutorialState(std::int32_t index, std::uint8_t value);
  // The state of a tutorial by its id, at its index in the tutorial
  // database (the first 100 entries are searched); 0 when none has the id.
  std::uint8_t tutorialStateById(std::int32_t tutorialId) const;

  // ---- Time ----
  const PlayTime& playTime() const { return playTime_; }
  void setPlayTime(const PlayTime& time) { playTime_ = time; }
  const SaveTimeStamp& timeStamp() const { return timeStamp_; }
  // The record's own time stamp becomes now.
  void stampTime() { writeTimeStamp(timeStamp_); }

  // ---- Progress ----
  // Where a chain of scenes resumes: two values, valid once set.
  void setResumePoint(std::int32_t first, std::int32_t second) { resume_.set(first, second); }
  void clearResumePoint() { resume_.clear(); }
  bool hasResumePoint() const { return resume_.valid != 0; }
  std::int32_t resumeFirst() const { return resume_.first; }
  std::int32_t resumeSecond() const { return resume_.second; }
  // Set once the record has had its first unlock check (a new game clears
  // it).
  bool isChecked() const { return checked_ != 0; }
  void markChecked() { checked_ = 1; }
  // The new-game reset has run.
  bool isInitialised() const { return initialised_ != 0; }
  // The player has entered the profile (master and names).
  bool isProfileRegistered() const { return profileRegistered_ != 0; }
  void setProfileRegistered(bool registered) { profileRegistered_ = registered ? 1 : 0; }
  // The revision words: the revision reached (0, or 1 once the revision-1
  // step ran) and the one last requested.
  std::uint16_t revisionReached() const { return revisionReached_; }
  std::uint16_t revisionRequested() const { return revisionRequested_; }

  // ---- Characters ----
  // Kept in the hero records: 0 for an id without a record (a set for one
  // changes nothing). Bond points and the counters are kept at
  // 0..99,999,999; experience as it is given.
  std::int32_t bondPoints(std::int32_t charaId) const;
  void setBondPoints(std::int32_t charaId, std::int64_t points);
  void addBondPoints(std::int32_t charaId, std::int64_t points);
  std::int32_t experience(std::int32_t charaId) const { return hero(charaId).experience; }
  void setExperience(std::int32_t charaId, std::int64_t exp);
  // The offline counter: the character's sorties.
  std::int32_t sortieCount(std::int32_t charaId) const;
  void setSortieCount(std::int32_t charaId, std::int64_t count);
  void addSortieCount(std::int32_t charaId, std::int64_t count) {
    setSortieCount(charaId, std::int64_t{sortieCount(charaId)} + count);
  }
  // The online counter: the battles the character fought online.
  std::int32_t onlineBattleCount(std::int32_t charaId) const;
  void setOnlineBattleCount(std::int32_t charaId, std::int64_t count);
  void addOnlineBattleCount(std::int32_t charaId, std::int64_t count) {
    setOnlineBattleCount(charaId, std::int64_t{onlineBattleCount(charaId)} + count);
  }

  // ---- Possessions ----
  std::int32_t money() const { return clampMoney(money_); }
  // Clamped to 0..99,999,999 (a sum made in 64 bits may be passed as it is).
  void setMoney(std::int64_t money);
  void addMoney(std::int64_t amount) { setMoney(std::int64_t{money()} + amount); }
  // Counter 0 to 2; 0 / nothing outside. Sets clamp to 0..999.
  std::int32_t stockCounter(std::int32_t index) const;
  void setStockCounter(std::int32_t index, std::int64_t value);
  void addStockCounter(std::int32_t index, std::int64_t amount) {
    setStockCounter(index, std::int64_t{stockCounter(index)} + amount);
  }
  // The five values of the possessions block, position 0 to 4 (-1 / nothing
  // outside).
  std::int32_t possessionValue(std::int32_t position) const;
  void setPossessionValue(std::int32_t position, std::int32_t value);
  // The item tables: 0 the offline game's (home base and stages), 1 online
  // play's; any other number the offline one.
  ItemTable& itemSlotTable(std::int32_t which) { return which == 1 ? onlineItems_ : offlineItems_; }
  const ItemTable& itemSlotTable(std::int32_t which) const { return which == 1 ? onlineItems_ : offlineItems_; }
  const ItemSlot* itemTable() const { return offlineItems_.entries; }
  ItemSlot* itemTable() { return offlineItems_.entries; }
  // The offline table's serial counter (1 in a new record).
  std::int32_t itemSerial() const { return offlineItems_.serialCounter; }
  void setItemSerial(std::int32_t serial) { offlineItems_.serialCounter = serial; }
  // Dress tables A (0, the offline game's) and B (1, online play's): entry
  // 0 to 199. A store outside does nothing; a fetch outside gives a zero
  // entry. The selected entry is -1 to 199 (a stored value outside reads
  // -1; a select outside is ignored).
  void storeDress(std::int32_t table, std::int32_t entry, const DressBytes& dress);
  DressBytes fetchDress(std::int32_t table, std::int32_t entry) const;
  void selectDress(std::int32_t table, std::int32_t entry);
  std::int32_t selectedDress(std::int32_t table) const;
  // Dress recipes by (dress index 0 to 127, variant 0 or 1) and
  // install-skill recipes by recipe index 0 to 255; outside a dummy.
  DatedFlag& dressRecipe(std::int32_t index, std::int32_t variant);
  const DatedFlag& dressRecipe(std::int32_t index, std::int32_t variant) const;
  DatedFlag& installSkillRecipe(std::int32_t index);
  const DatedFlag& installSkillRecipe(std::int32_t index) const;
  // The character holds the costume. A character owns at most 20: further
  // costumes are not kept; nothing for an id without a record.
  bool heroItemFlag(std::int32_t charaId, std::uint32_t costumeId) const;
  void setHeroItemFlag(std::int32_t charaId, std::uint32_t costumeId);
  // The value the last event scene handed over (its script's choice).
  std::int32_t eventValue() const { return eventValue_; }
  void setEventValue(std::int32_t value) { eventValue_ = value; }

  // ---- Stage results (in the hero records) ----
  // Keeps the best rank of each stage, character and difficulty (0 to 3).
  // A rank of -1, a stage without an index in the stage list, a character
  // without a record or another difficulty keeps nothing.
  void recordStageResult(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty, std::int32_t rank);
  // The best rank so far; -1 without a result.
  std::int32_t stageResultRank(std::uint32_t stageId, std::int32_t charaId, std::int32_t difficulty) const;
  // Any difficulty cleared by any hero.
  bool hasStageRecord(std::uint32_t stageId) const;
  // The best rank of the stage at a difficulty over the 27 playable
  // characters; -1 without a result.
  std::int32_t stageResult(std::uint32_t stageId, std::int32_t difficulty) const;
  // The best of the four difficulties; -1 without a result.
  std::int32_t bestStageResult(std::uint32_t stageId) const;
  // The best rank (at a difficulty, or over all with -1) is at least as
  // good as rank; false without a result.
  bool isStageRankAtLeast(std::uint32_t stageId, std::int32_t difficulty, std::int32_t rank) const;
  // Index 0: the current stage id, 1: the last stage id (the slot's
  // summary shows it); 0 outside. The setter writes both.
  std::uint32_t lastStageId(std::int32_t index) const;
  void setLastStageIds(std::uint32_t stageId);

  // ---- Stage table (entries by the stage's index in the stage list) ----
  // The flag: 0 locked, 1 unlocked and new, 2 unlocked and seen.
  bool stageFlag(std::uint32_t stageId) const { return stageEntry(stageId).flag.isUnlocked(); }
  bool isStageNew(std::uint32_t stageId) const { return stageEntry(stageId).flag.isNew(); }
  void unlockStage(std::uint32_t stageId) { stageEntry(stageId).flag.unlock(); }
  void markStageSeen(std::uint32_t stageId) { stageEntry(stageId).flag.markSeen(); }
  // The stage state: 0 none, 1 the unlock shown, 2 the clear shown.
  std::int32_t stageValue(std::uint32_t stageId) const { return stageEntry(stageId).state; }
  void setStageValue(std::uint32_t stageId, std::int32_t value) { stageEntry(stageId).state = value; }
  // A stage id the stage list does not contain gives a dummy entry.
  StageEntry& stageEntry(std::uint32_t stageId);
  const StageEntry& stageEntry(std::uint32_t stageId) const;
  // The stage-select state. The pending stage (0 none) the stage select
  // opens once and clears.
  std::uint32_t focusStageId() const { return static_cast<std::uint32_t>(pendingStageId_); }
  void setFocusStageId(std::uint32_t stageId) { pendingStageId_ = static_cast<std::int32_t>(stageId); }
  // The cursor's stage.
  std::uint32_t lastSmallMapStage() const { return static_cast<std::uint32_t>(cursorStageId_); }
  void setLastSmallMapStage(std::uint32_t stageId) { cursorStageId_ = static_cast<std::int32_t>(stageId); }
  // The stage the large view showed last.
  std::uint32_t lastLargeViewStage() const { return lastLargeViewStage_; }
  void setLastLargeViewStage(std::uint32_t stageId) { lastLargeViewStage_ = stageId; }
  // The mode: the stage select was left from its small map (1) or its large
  // view (0).
  std::int32_t lastViewWasSmallMap() const { return stageSelectMode_; }
  void setLastViewWasSmallMap(std::int32_t value) { stageSelectMode_ = value; }

  // ---- Names ----
  // The master's two names (at most 63 units each, zero-terminated): the
  // stored ones when the record's language is the current one and they end
  // inside their fields, else the current language's first and second
  // default names (the stored ones stay untouched).
  const char16_t* firstName() const;
  const char16_t* secondName() const;
  void setFirstName(const char16_t* name) { firstName_.write(name); }
  void setSecondName(const char16_t* name) { secondName_.write(name); }
  // The first and second default names become the record's names, its time
  // is stamped, the 14 room comments are emptied and the current language
  // becomes its language.
  void setDefaultNames();
  // The language index under which the names were set; the current one at
  // construction.
  std::int32_t languageIndex() const { return languageIndex_; }
  void setLanguageIndex(std::int32_t index) { languageIndex_ = index; }

  // ---- Presets ----
  // Custom-rule preset 0 to 13 and install-skill preset 0 to 27: outside,
  // one process-wide dummy each, which keeps what is written to it.
  CustomRulePreset& customRulePreset(std::int32_t preset);
  const CustomRulePreset& customRulePreset(std::int32_t preset) const;
  InstallSkillPreset& installSkillPreset(std::int32_t preset);
  const InstallSkillPreset& installSkillPreset(std::int32_t preset) const;
  // The room comment of custom-rule preset 0 to 13 (null outside; a write
  // outside is ignored).
  const char16_t* roomComment(std::int32_t preset) const;
  void writeRoomComment(std::int32_t preset, const char16_t* text);

  // ---- Resets and revisions ----
  // The state of a new game: selected heroes 24 and 1, difficulty 1, play
  // time and progress cleared, the possessions reset, the third and fourth
  // default names, every hero record reset with its default costumes, every
  // unlock table, preset and tutorial state cleared; the record counts as
  // initialised and reaches revision 1.
  void resetForNewGame();
  // Revision r: with r 1 on a record that has not reached it, the extension
  // area's hero records are built and the additional selections cleared;
  // in every case a stray additional selection is cleared and r becomes the
  // last requested revision.
  void applyRevision(std::uint16_t r);
  // After a load: an initialised record that has not reached r takes the
  // revision step; the additional hero's loadout drops ids it cannot hold.
  void upgrade(std::uint16_t r);
  // After a load: the names end inside their fields whatever the file held.
  void terminateNames();
  // Each character's two costumes that the costume list does not know
  // become the character's default costume (unless that is 0); nothing
  // without the costume hooks.
  void repairCostumes();

private:
  struct Built {};
  // The constructed record, built field by field; constructed() keeps the
  // one every UserSlotData() copies.
  explicit UserSlotData(Built);
  static const UserSlotData& constructed();

  static std::int32_t clampMoney(std::int32_t money) { return money < 0 ? 0 : money > kCountCap ? kCountCap : money; }
  void resetPossessions();
  // The best rank of the stage index over the playable characters' records
  // at the difficulties first to end - 1; -1 without one.
  std::int32_t bestRank(std::int32_t stage, std::int32_t first, std::int32_t end) const;

  HeroRecord heroes_[kMainHeroRecords];
  StageEntry stages_[kStageSlotCount];
  UnlockFlag eventSets_[kEventSetFlagCount];
  UnlockFlag events_[kEventFlagCount];
  UnlockFlag music_[kGalleryFlagCount];
  UnlockFlag encyclopedia_[kEncyclopediaFlagCount];
  UnlockFlag dresses_[kGalleryFlagCount];
  UnlockFlag installSkills_[kGalleryFlagCount];
  CustomRulePreset customRules_[kCustomRulePresetCount];
  InstallSkillPreset installPresets_[kInstallSkillPresetCount];
  // Possessions block.
  std::int32_t money_ = 0;
  std::int32_t stock_[kStockCount] = {};
  std::int32_t selectedDress_[2] = {-1, -1};
  std::int32_t possessionValues_[kPossessionValueCount] = {};
  ItemTable offlineItems_;
  ItemTable onlineItems_;
  DressBytes dressTables_[2][kDressInstanceCount];
  DatedFlag dressRecipes_[kRecipeCount];
  DatedFlag installRecipes_[kRecipeCount];
  // Names and selections.
  LongName firstName_;
  LongName secondName_;
  std::int32_t languageIndex_ = 0;
  std::uint8_t reserved130208_[4] = {};
  SaveTimeStamp timeStamp_;
  PlayTime playTime_;
  std::int32_t currentStageId_ = 0;
  std::int32_t selectedHero_ = -1;
  std::int32_t selectedOnlineHero_ = -1;
  std::int32_t difficulty_ = 0;
  std::uint8_t progressSwitch_ = 1;
  UnlockFlag extras_[kExtraKindCount];
  UnlockFlag recipeCategories_[kRecipeCategoryCount];
  std::uint8_t padding130266_[2] = {};
  std::int32_t lastStageId_ = 0;
  std::int32_t pendingStageId_ = 0;
  std::int32_t cursorStageId_ = 0;
  std::int32_t stageSelectMode_ = 0;
  std::int32_t customRulePreset_ = 0;
  ResumePoint resume_;
  std::uint8_t tutorials_[kTutorialStateCount] = {};
  std::int32_t basecampValue_ = -1;
  // The progress value: the profile is registered.
  std::uint8_t profileRegistered_ = 0;
  // The one-shot marker: the first unlock check ran.
  std::uint8_t checked_ = 0;
  std::uint8_t initialised_ = 0;
  std::uint8_t padding130407_ = 0;
  // Extension area (zero in a constructed record).
  LongName roomComments_[kCustomRulePresetCount];
  HeroRecord extraHeroes_[kExtraHeroRecords];
  std::int32_t additionalHero_ = 0;
  std::int32_t additionalOnlineHero_ = 0;
  std::uint16_t revisionReached_ = 0;
  std::uint16_t revisionRequested_ = 0;
  // In the reserved room: the master's gender, the event scene's value and
  // the large view's stage.
  std::int32_t masterGender_ = 0;
  std::int32_t eventValue_ = 0;
  std::uint32_t lastLargeViewStage_ = 0;
  std::uint8_t reserved_[42016 - 12] = {};
};

static_assert(sizeof(UserSlotData) == UserSlotData::kRecordSize);

}  // namespace vask

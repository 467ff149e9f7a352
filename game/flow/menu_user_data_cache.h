#pragma once
// MenuUserDataCache: the menu framework's settings block, the copy of the
// save data that the menu pages show and edit: the unlock flags of the main
// menu's items, the another-battle entries, the option values, the current
// profile and one summary per save slot. The main menu keeps one, and the
// online play's working copy keeps another; each fills it when the save
// data is applied and stores it when the game saves.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/save/play_time.h"
#include "game/save/user_slot_data.h"

namespace vask {

struct UserOptions;

// A stage of the another-battle list (a stage-select row whose stage has
// no lookup index in the stage list) as the slot holds it.
struct AnotherBattleEntry {
  std::uint32_t id = 0;
  // The slot's unlock flag of the stage: 0 locked, 1 new, 2 seen. The
  // another-battle page marks an entry seen; writing back keeps the mark.
  std::int32_t unlockState = 0;
  std::int32_t value = 0;
  // The best rank over every hero and difficulty (0 ex to 3 c); -1 while
  // the stage was never cleared.
  std::int32_t bestRank = -1;
};

// The option values the option and profile pages edit.
struct MenuOptionsRecord {
  std::uint8_t vibration = 1;
  bool gameOptions[3] = {true, true, false};
  std::uint8_t startPointDialog = 1;
};

// What the save/load page shows of a slot.
struct MenuProfileSummary {
  static constexpr std::int32_t kNameUnits = UserSlotData::kNameUnits;
  // A hero the command list does not hold shows as this one (the menus'
  // default partner).
  static constexpr std::int32_t kFallbackHero = 24;
  bool registered = false;
  char16_t firstName[kNameUnits] = {};
  char16_t secondName[kNameUnits] = {};
  // 0 plays master 301, anything else 302.
  std::int32_t masterSelection = 0;
  std::int32_t heroId = kFallbackHero;
  std::int32_t costume = 0;
  // The hero's level from its experience.
  std::int32_t level = 0;
  SaveTimeStamp timeStamp;
  PlayTime playTime;
  // Saved under the current language (else the names are the defaults).
  bool sameLanguage = true;

  static MenuProfileSummary of(const UserSlotData& record);
};

// The save data the menu pages work on.
//
// The gallery's part (gallery) is the home base's kind of working copy, so
// the hero pages both menus share read the same records: the hero records
// (gallery.heroes, one per playable character, with the hero's unlock,
// bond-talk and costume states; gallery.findHero), the story events
// (gallery.galleryA), the BGM tracks (galleryB), the encyclopedia items
// (galleryC), the listed dresses (dressUnlocks) and install skills
// (iskillUnlocks). The pages only mark what was shown seen: the store
// writes back only those steps.
struct MenuUserDataCache {
  static constexpr std::int32_t kSlotCount = 10;
  // Save-data flags 5, 1 and 0.
  bool anotherBattleUnlocked = false;
  bool multiplayerUnlocked = false;
  bool galleryUnlocked = false;
  ovn::SimpleVector<AnotherBattleEntry> anotherBattle;
  // The another-battle page's list position, kept across page changes and
  // the battle.
  std::int32_t anotherBattleCursor = 0;
  MenuOptionsRecord options;
  // The current profile.
  bool profileRegistered = false;
  // 0 plays master 301, anything else 302.
  std::int32_t masterSelection = 0;
  MenuProfileSummary profile;
  // One per save slot.
  MenuProfileSummary slots[kSlotCount];
  // The page the menu was opened with a third value for.
  std::int32_t thirdValue = 0;
  MenuUserData gallery;

  // Entries still new (the top page's badge).
  std::int32_t newAnotherBattleCount() const;

  // The slot part: the three unlock flags, the another-battle entries, the
  // gallery part, the profile and the master selection. The option part:
  // the option values.
  void fillFromSlotRecord(const UserSlotData& record);
  void fillFromOptions(const UserOptions& options);
  // Each writes only the part that was filled: a copy never read would
  // write defaults (empty names) over the record. The another-battle
  // entries seen, the gallery part's seen marks, the profile's
  // registration (never cleared) and master selection, and its names only
  // into a record of the current language,
  // whose stored names the copy shows (a record of another language lent
  // it default names).
  void storeIntoSlotRecord(UserSlotData& record) const;
  void storeIntoOptions(UserOptions& options) const;
  bool slotRecordFilled() const { return slotRecordFilled_; }
  bool optionsFilled() const { return optionsFilled_; }

private:
  void readAnotherBattle(const UserSlotData& record);

  bool slotRecordFilled_ = false;
  bool optionsFilled_ = false;
};

}  // namespace vask

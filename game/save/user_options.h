#pragma once
// UserOptions: the part of the save data that belongs to the player rather
// than to one progress slot.
//
// The total play time over all slots, the upload value, the
// vibration setting, the first three game options (the battle reads them),
// the online battle record and titles (the online battle writes them after a
// match), the stage select's start-point question and the master's-voice
// switch. It keeps no camera, volume or screen options and no key
// assignment.
//
// Threads: owned by the game's user data; used on the task tree's thread.

#include <cstdint>

#include "game/save/play_time.h"

namespace vask {

// A day (the date part of a save's time stamp).
struct SaveDate {
  std::uint16_t year = 0;
  std::uint16_t day = 0;
  std::uint16_t month = 0;
};

// Today's local date; all zero when the local time cannot be read.
SaveDate todaySaveDate();

struct UserOptions {
  // The block's size in the save image: it is copied as bytes, so it holds
  // no pointers and its size never changes.
  static constexpr std::uint32_t kBlockSize = 17152;
  // Totals of the online record, by position.
  enum OnlineTotal : std::int32_t {
    kTotalUses = 0,  // battles over all characters
    kTotalWins = 1,
    kTotalLosses = 2,
    kTotalLevelSum = 3,
    kTotalSecondLevelSum = 4,
    kTotalBaseCount = 5,
    kTotalPointSum = 6,
    kTotalMvpCount = 7,
    kTotalBestCombo = 8,
  };
  static constexpr std::int32_t kOnlineTotals = 9;
  // Per-character slots of the online record, by playable index.
  static constexpr std::int32_t kOnlineCharaSlots = 32;
  // Per-character uses, wins and losses are kept at or below this.
  static constexpr std::int32_t kCharaCountCap = 999999;
  // The three 64-bit values of a character: the level sum over its online
  // battles, the ranking points the last battle reported, its battles.
  enum CharaValue : std::int32_t { kCharaLevelSum = 0, kCharaRankingPoints = 1, kCharaBattles = 2 };
  static constexpr std::int32_t kTitleCount = 700;

  // The play time over all slots (the block's first 8 bytes).
  PlayTime totalPlayTime;
  // The value the upload and download processes exchange; 1 at first.
  std::uint64_t uploadValue = 1;
  // Controller vibration: 1 on, 0 off.
  std::uint8_t vibration = 1;
  // The first three game options.
  bool gameOptions[3] = {true, true, false};
  // The Game page's item 6: the stage select asks where a cleared stage
  // starts (1 on).
  std::uint8_t startPointDialog = 1;
  // The master's voice: 1 on, 0 off (the master's lines play silent). The
  // game's sound manager takes it when the options are applied.
  std::uint8_t voiceSwitch = 1;

  // ---- Online battle record ----
  // Position 0 to 8 (0 / nothing outside).
  std::int32_t onlineTotal(std::int32_t position) const;
  void setOnlineTotal(std::int32_t position, std::int32_t value);
  // A character's uses, wins and losses: 0 for an id that is not playable
  // (a set for one changes nothing); sets clamp to 0..999,999.
  std::int32_t charaUses(std::int32_t charaId) const { return charaCount(uses_, charaId); }
  std::int32_t charaWins(std::int32_t charaId) const { return charaCount(wins_, charaId); }
  std::int32_t charaLosses(std::int32_t charaId) const { return charaCount(losses_, charaId); }
  void setCharaUses(std::int32_t charaId, std::int64_t value) { setCharaCount(uses_, charaId, value); }
  void setCharaWins(std::int32_t charaId, std::int64_t value) { setCharaCount(wins_, charaId, value); }
  void setCharaLosses(std::int32_t charaId, std::int64_t value) { setCharaCount(losses_, charaId, value); }
  // One of a character's three 64-bit values (CharaValue); 0 / nothing for
  // an id that is not playable or another value.
  std::int64_t charaValue(std::int32_t charaId, std::int32_t which) const;
  void setCharaValue(std::int32_t charaId, std::int32_t which, std::int64_t value);
  // The two selected titles (index 0 or 1): a title index, -1 for none.
  std::int32_t selectedTitle(std::int32_t index) const;
  void setSelectedTitle(std::int32_t index, std::int32_t title);

  // ---- Titles 0 to 699 (others are ignored / not owned) ----
  void markTitle(std::int32_t index);
  bool isTitleOwned(std::int32_t index) const;
  void setTitleDate(std::int32_t index, const SaveDate& date);
  SaveDate titleDate(std::int32_t index) const;

private:
  static std::int32_t charaCount(const std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId);
  static void setCharaCount(std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId, std::int64_t value);

public:
  // The stored fields: public like the options above, so that the block
  // keeps one layout (it is copied as bytes); use the accessors.
  std::int32_t totals_[kOnlineTotals] = {};
  std::int32_t uses_[kOnlineCharaSlots] = {};
  std::int32_t wins_[kOnlineCharaSlots] = {};
  std::int32_t losses_[kOnlineCharaSlots] = {};
  std::int32_t selectedTitles_[2] = {-1, -1};
  std::int64_t charaValues_[kOnlineCharaSlots][3] = {};
  struct Title {
    std::uint8_t owned = 0;
    SaveDate earned;
  };
  Title titles_[kTitleCount];
  // Room for later options.
  std::uint8_t reserved_[kBlockSize - 6824] = {};
};

static_assert(sizeof(UserOptions) == UserOptions::kBlockSize);

}  // namespace vask

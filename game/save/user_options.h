#pragma once
// UserOptions: the 17,152-byte options block of the save image, what
// belongs to the player rather than to one progress slot: the total play
// time, the upload value, the game, camera, sound and screen options, the
// key assignment, the online battle record per character and the online
// titles with the dates they were earned.
//
// Every field sits at a fixed offset (little-endian, no pointers): the block
// is copied as bytes with the image. The option fields are plain members
// (the option pages copy them to their working record and back); the online
// record and the titles go through accessors that bound every index, since
// a file with a recomputed checksum may hold anything.
//
// Threads: owned by the game's user data; used on the task tree's thread.

#include <cstdint>

#include "game/save/play_time.h"
#include "game/save/user_camera_options.h"
#include "game/save/user_values.h"

namespace vask {

struct UserOptions {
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
  static constexpr std::int32_t kOnlineCharaSlots = kOnlineCharaSlotCount;
  // Per-character uses, wins and losses are kept at or below this.
  static constexpr std::int32_t kCharaCountCap = 999999;
  // The three 64-bit values of a character: the level sum over its online
  // battles, the ranking points the last battle reported, its battles.
  enum CharaValue : std::int32_t { kCharaLevelSum = 0, kCharaRankingPoints = 1, kCharaBattles = 2 };
  static constexpr std::int32_t kTitleCount = vask::kTitleCount;
  // Titles 0 to 607 lie in the first title area, 608 to 699 in the second.
  static constexpr std::int32_t kFirstTitleAreaCount = 608;
  static constexpr std::int32_t kKeyAssignBytes = 260;
  static constexpr std::int32_t kVolumeCount = 4;

  // Zero, play time zero, upload value 1, then setDefaults.
  UserOptions();
  // The options' defaults (see the fields); the upload value and the
  // staff-roll flag stay; the revision words become 1 (reached only when it
  // was 0).
  void setDefaults();

  // ---- Revision ----
  // r becomes the last requested revision; the reached word becomes 1 when
  // it is 0 and r is 1. applyRevision does nothing when r is reached.
  void setRevision(std::uint16_t r);
  void applyRevision(std::uint16_t r);

  // ---- Camera group (the running configuration's camera record) ----
  UserCameraOptions cameraOptions() const;
  void setCameraOptions(const UserCameraOptions& camera);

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

  // ---- Voice ----
  // The master's voice: 1 on, 0 off (the master's lines play silent); kept
  // inverted as game option 9. The game's sound manager takes it when the
  // options are applied.
  std::uint8_t voiceSwitch() const { return voiceOff == 0 ? 1 : 0; }
  void setVoiceSwitch(bool on) { voiceOff = on ? 0 : 1; }

  struct Title {
    std::uint8_t owned = 0;
    std::uint8_t padding = 0;
    SaveDate earned;
  };

  // ---- The block, in its order ----
  // The play time over all slots.
  PlayTime totalPlayTime;
  // The value the upload and download processes exchange; 1 at first.
  std::uint64_t uploadValue = 1;
  // Game options 1 to 3 (the battle reads them).
  bool gameOptions[3] = {true, true, true};
  std::uint8_t padding19 = 0;
  std::int32_t gameOption4 = 1;
  // Game option 6: the stage select asks where a cleared stage starts (1 on).
  std::uint8_t startPointDialog = 1;
  std::uint8_t gameOption7 = 0;
  std::uint8_t padding26[2] = {};
  std::uint8_t cameraSwitches[2] = {};
  std::uint8_t padding30[2] = {};
  float cameraSliders[4] = {0.5f, 0.5f, 0.5f, 0.7f};
  float cameraValues[2] = {0.5f, 0.5f};
  std::uint8_t cameraFlag = 1;
  std::uint8_t padding57[3] = {};
  // Controller vibration (the controller page's item 17), 1 on.
  std::uint8_t vibration = 1;
  std::uint8_t padding61[3] = {};
  // The key assignment, copied whole.
  std::uint8_t keyAssign[kKeyAssignBytes] = {};
  // The sound categories' volumes, in the order of categories 0, 3, 1, 2.
  float volumes[kVolumeCount] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Stored inverted: 1 when the configuration's sound switch is off.
  std::int32_t soundSwitchOff = 0;
  // Shown as its tenfold.
  float screenValue = 5.0f;
  std::uint8_t reserved348[4] = {};
  std::int32_t totals_[kOnlineTotals] = {};
  std::int32_t uses_[kOnlineCharaSlots] = {};
  std::int32_t wins_[kOnlineCharaSlots] = {};
  std::int32_t losses_[kOnlineCharaSlots] = {};
  std::int32_t selectedTitles_[2] = {-1, -1};
  std::uint8_t padding780[4] = {};
  std::int64_t charaValues_[kOnlineCharaSlots][3] = {};
  Title titles_[kFirstTitleAreaCount];
  // Cleared together with the titles.
  std::uint8_t reserved6416[736] = {};
  // Game option 5: the game page's autosave switch (item 5), 1 on.
  std::uint8_t gameOption5 = 1;
  std::uint8_t staffRollSeen = 0;
  // Game option 9 stored inverted: 1 when the master's voice is off.
  std::uint8_t voiceOff = 0;
  std::uint8_t padding7155 = 0;
  std::uint16_t revisionReached = 0;
  std::uint16_t revisionRequested = 0;
  Title titlesHigh_[kTitleCount - kFirstTitleAreaCount];
  std::uint8_t reserved7896[9256] = {};

private:
  static std::int32_t charaCount(const std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId);
  static void setCharaCount(std::int32_t (&counts)[kOnlineCharaSlots], std::int32_t charaId, std::int64_t value);
  Title* title(std::int32_t index);
  const Title* title(std::int32_t index) const;
};

static_assert(sizeof(UserOptions) == UserOptions::kBlockSize);

}  // namespace vask

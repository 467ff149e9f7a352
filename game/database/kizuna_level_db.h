#pragma once
// kizunaLevelDB: the bond levels 1 to 30 of heroes with the player
// ("KizunaTable" of hero_kizunatable.bin, 232-byte records, one per level)
// and the install-skill rewards a hero kind receives at each level
// ("installSkillReward", 24-byte records). The file stays loaded; rows are
// read in place.
//
// Threads: created, loaded, read and destroyed on the thread that walks the
// task tree.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

struct KizunaReward {
  std::int32_t value = 0;
  std::int32_t extra = 0;
};

// The position of a hero kind in a level's reward names (kinds 1-17, then
// 21-30); -1 for any other kind.
std::int32_t kizunaKindIndex(std::int32_t kind);

class kizunaLevelDB {
public:
  static constexpr const char* kPath = "resource/common/database/hero/hero_kizunatable.bin";
  static constexpr std::uint32_t kLevelRecordSize = 232;
  static constexpr std::uint32_t kRewardRecordSize = 24;
  static constexpr std::int32_t kMaxLevel = 30;
  static constexpr std::int32_t kRewardKinds = 27;

  // Allocates (tag "kizunaLevelDB", heap 0) a new instance, which becomes
  // the instance.
  static kizunaLevelDB* createInstance();
  static kizunaLevelDB* getInstance();
  static void destroyInstance();

  virtual ~kizunaLevelDB();

  // 0 request, 1 wait and parse, 2 ready: true until ready.
  bool updateLoading();

  // The levels whose points the total reaches (0..30; 0 without the table).
  std::int32_t levelFromPoints(std::int32_t points) const;
  // Level clamped to 1..30; 0 without the table.
  std::int32_t pointsForLevel(std::int32_t level) const;
  std::uint8_t flagForLevel(std::int32_t level) const;
  std::int8_t slotValue(std::int32_t level) const;
  std::int8_t gainInterval(std::int32_t level) const;
  std::int32_t gainPoints(std::int32_t level) const;
  std::int8_t talkCount(std::int32_t level) const;
  // The first level 1..29 whose flag is set; -1 when none.
  std::int32_t firstFlaggedLevel() const;
  // Reward index (0..2) of a kind at a level; out becomes {0, 0} first
  // when both tables exist, else stays untouched.
  void findReward(std::int32_t kind, std::int32_t level, KizunaReward* out, std::int32_t index) const;
  // Appends the nonzero rewards of levels first+1..last (inside 1..30) and
  // sets reached to the last level that gave one.
  void collectRewards(std::int32_t kind, std::int32_t firstLevel, std::int32_t lastLevel, std::int32_t* reached,
                      ovn::SimpleVector<KizunaReward>& list) const;

  std::int32_t levelCount() const { return levels_.rows(); }
  std::int32_t rewardCount() const { return rewards_.rows(); }

private:
  kizunaLevelDB();
  // Row of a level clamped to 1..30, or -1 when the table lacks it.
  std::int32_t rowOf(std::int32_t level) const;

  std::int32_t step_ = 0;
  ovn::DbBinaryFile file_;
  DbRecordTable levels_;
  DbRecordTable rewards_;
};

// The members on the instance, with the answers given without it.
std::int32_t getKizunaLevel(std::int32_t points);             // 0
std::int32_t getKizunaPointsForLevel(std::int32_t level);     // 999999
std::int32_t getKizunaSlotValue(std::int32_t level);          // 0
std::int32_t getKizunaGainInterval(std::int32_t level);       // 999
std::int32_t getKizunaGainPoints(std::int32_t level);         // 0
std::int32_t getKizunaTalkCount(std::int32_t level);          // 0

}  // namespace vask

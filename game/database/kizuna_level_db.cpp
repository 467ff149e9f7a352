/*
 * Loads the level file in steps and answers level and reward queries straight from its rows. The
 * constructor publishes the shared object that the free functions at the end use, and
 * updateLoading has to be called until it returns false before queries can count on both tables.
 * Level queries go through rowOf, which turns a level into a row index. A reward takes a second
 * hop: the level row gives a name for the hero kind, and the reward row with that name holds the
 * numbers.
 */
#include "game/database/kizuna_level_db.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

kizunaLevelDB* kizunaLevelDbInstance = nullptr;

// Byte offsets. Those down to kRewardNames address a level record and the last two a reward
// record, so the two 8s belong to different layouts.
constexpr std::uint32_t kPoints = 0;
constexpr std::uint32_t kSlotValue = 4;
constexpr std::uint32_t kFlag = 5;
constexpr std::uint32_t kGainInterval = 6;
constexpr std::uint32_t kGainPoints = 8;
constexpr std::uint32_t kTalkCount = 12;
constexpr std::uint32_t kRewardNames = 16;
constexpr std::uint32_t kRewardValues = 8;
constexpr std::uint32_t kRewardExtras = 20;

struct LevelTexts {
  std::uint32_t offsets[kizunaLevelDB::kRewardKinds];
  // Name slots lie 8 bytes apart. The last one, k = 26, starts at 16 + 208 = 224 and ends exactly
  // at the 232-byte record size, so another kind needs a larger record.
  constexpr LevelTexts() : offsets() {
    for (std::uint32_t k = 0; k < kizunaLevelDB::kRewardKinds; ++k) offsets[k] = kRewardNames + 8 * k;
  }
};
constexpr LevelTexts kLevelTexts;

}  // namespace

// Closes the gap between kinds 17 and 21: 17 gives 16, 21 gives 17 and 30 gives 26, which fills
// 0..26 and matches kRewardKinds.
std::int32_t kizunaKindIndex(std::int32_t kind) {
  if (kind >= 1 && kind <= 17) return kind - 1;
  if (kind >= 21 && kind <= 30) return kind - 21 + 17;
  return -1;
}

kizunaLevelDB* kizunaLevelDB::createInstance() {
  void* block = ovn::memory::allocate(sizeof(kizunaLevelDB), "kizunaLevelDB", 0);
  return block ? new (block) kizunaLevelDB() : nullptr;
}

kizunaLevelDB* kizunaLevelDB::getInstance() { return kizunaLevelDbInstance; }

void kizunaLevelDB::destroyInstance() {
  // The destructor nulls the shared pointer, so a local copy is kept for the release. The block
  // came from the engine allocator, hence the explicit destructor call instead of delete.
  kizunaLevelDB* db = kizunaLevelDbInstance;
  if (!db) return;
  db->~kizunaLevelDB();
  ovn::memory::release(db);
}

kizunaLevelDB::kizunaLevelDB() { kizunaLevelDbInstance = this; }

kizunaLevelDB::~kizunaLevelDB() {
  if (kizunaLevelDbInstance == this) kizunaLevelDbInstance = nullptr;
}

bool kizunaLevelDB::updateLoading() {
  switch (step_) {
    case 0:
      file_.load(kPath, 1);
      step_ = 1;
      return true;
    case 1:
      if (file_.isLoading()) return true;
      levels_ = DbRecordTable(file_, file_.findTable(ovn::crc32String("KizunaTable")), kLevelRecordSize,
                              kLevelTexts.offsets, kRewardKinds);
      rewards_ =
          DbRecordTable(file_, file_.findTable(ovn::crc32String("installSkillReward")), kRewardRecordSize, {0});
      // The call that binds the tables still returns true; the first false comes one call later.
      step_ = 2;
      return true;
    default:
      return false;
  }
}

// Level 0 reads row 0 and level 45 reads row 29. With a table of 10 rows, level 12 gives -1.
std::int32_t kizunaLevelDB::rowOf(std::int32_t level) const {
  if (level < 1) level = 1;
  if (level > kMaxLevel) level = kMaxLevel;
  // A table shorter than 30 levels answers as if the level were missing.
  return level - 1 < levels_.rows() ? level - 1 : -1;
}

// The counter is both the levels reached and the next row to test, as row 0 holds level 1. The
// walk ends at the first threshold not met, so thresholds must ascend: with 0, 100, 250 a total of
// 120 gives 2.
std::int32_t kizunaLevelDB::levelFromPoints(std::int32_t points) const {
  std::int32_t level = 0;
  while (level < kMaxLevel && level < levels_.rows() && points >= levels_.i32(level, kPoints)) ++level;
  return level;
}

std::int32_t kizunaLevelDB::pointsForLevel(std::int32_t level) const { return levels_.i32(rowOf(level), kPoints); }
std::uint8_t kizunaLevelDB::flagForLevel(std::int32_t level) const { return levels_.u8(rowOf(level), kFlag); }
std::int8_t kizunaLevelDB::slotValue(std::int32_t level) const { return levels_.i8(rowOf(level), kSlotValue); }
std::int8_t kizunaLevelDB::gainInterval(std::int32_t level) const { return levels_.i8(rowOf(level), kGainInterval); }
std::int32_t kizunaLevelDB::gainPoints(std::int32_t level) const { return levels_.i32(rowOf(level), kGainPoints); }
std::int8_t kizunaLevelDB::talkCount(std::int32_t level) const { return levels_.i8(rowOf(level), kTalkCount); }

std::int32_t kizunaLevelDB::firstFlaggedLevel() const {
  // The loop ends before kMaxLevel, so a flag on level 30 is not reported.
  for (std::int32_t level = 1; level < kMaxLevel; ++level) {
    if (level - 1 < levels_.rows() && levels_.u8(level - 1, kFlag) != 0) return level;
  }
  return -1;
}

void kizunaLevelDB::findReward(std::int32_t kind, std::int32_t level, KizunaReward* out, std::int32_t index) const {
  if (!levels_.present() || !rewards_.present() || !out) return;
  *out = KizunaReward{};
  const std::int32_t position = kizunaKindIndex(kind);
  if (position < 0 || index < 0 || index > 2) return;
  // Same slot formula as LevelTexts: kind 21 has position 17 and so offset 152.
  const char* name = levels_.text(rowOf(level), kRewardNames + 8 * static_cast<std::uint32_t>(position));
  if (!name) return;
  for (std::int32_t row = 0; row < rewards_.rows(); ++row) {
    const char* rowName = rewards_.text(row, 0);
    if (!rowName || std::strcmp(rowName, name) != 0) continue;
    const std::uint32_t i = static_cast<std::uint32_t>(index);
    // Three 4-byte values fill bytes 8..19 and three single-byte extras follow at 20..22, hence
    // the index limit of 2.
    out->value = rewards_.i32(row, kRewardValues + 4 * i);
    out->extra = rewards_.i8(row, kRewardExtras + i);
    return;
  }
}

void kizunaLevelDB::collectRewards(std::int32_t kind, std::int32_t firstLevel, std::int32_t lastLevel,
                                   std::int32_t* reached, ovn::SimpleVector<KizunaReward>& list) const {
  if (!levels_.present() || !rewards_.present()) return;
  if (firstLevel < 0) firstLevel = 0;  // levels below 1 are skipped anyway
  // firstLevel itself is excluded: 3 and 5 visit levels 4 and 5. Without the raise to 0, rowOf
  // would clamp each level below 1 to level 1 and its rewards would be listed repeatedly.
  for (std::int32_t level = firstLevel + 1; level <= lastLevel && level <= kMaxLevel; ++level) {
    for (std::int32_t index = 0; index < 3; ++index) {
      KizunaReward reward;
      findReward(kind, level, &reward, index);
      // A zero value stands for no reward, which is what findReward leaves when nothing matches;
      // an entry with value 0 and a nonzero extra is skipped as well.
      if (reward.value == 0) continue;
      list.push(reward);
      if (reached) *reached = level;
    }
  }
}

std::int32_t getKizunaLevel(std::int32_t points) {
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->levelFromPoints(points) : 0;
}
std::int32_t getKizunaPointsForLevel(std::int32_t level) {
  // The fallback covers only a missing object. Once one exists its own answer is passed on, even
  // before the tables are bound.
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->pointsForLevel(level) : 999999;
}
std::int32_t getKizunaSlotValue(std::int32_t level) {
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->slotValue(level) : 0;
}
std::int32_t getKizunaGainInterval(std::int32_t level) {
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->gainInterval(level) : 999;
}
std::int32_t getKizunaGainPoints(std::int32_t level) {
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->gainPoints(level) : 0;
}
std::int32_t getKizunaTalkCount(std::int32_t level) {
  return kizunaLevelDbInstance ? kizunaLevelDbInstance->talkCount(level) : 0;
}

}  // namespace vask

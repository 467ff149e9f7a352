/*
 * Turns game events and save-record state into achievement grants. Callers run a check at the
 * matching moment; the check compares its arguments, or what it reads from the record, with fixed
 * tables and limits, and passes the reached numbers to grant, which range-checks them and forwards
 * them to SteamAchievement. The checks keep no progress of their own, so a later call may grant
 * the same number again. The two lookup functions are kept outside the task and outlast it.
 */
#include "game/save/trophy_task.h"

#include <atomic>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/online/steam_achievement.h"
#include "game/save/collection_rates.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"
#include "platform/store/store_session.h"

namespace vask {
namespace {

using jux::userservice::SteamAchievement;

TrophyTask* trophyTaskInstance = nullptr;
std::atomic<TrophyTask::BondLevelOf> bondLevelOf{nullptr};
std::atomic<TrophyTask::CostumesOf> costumesOf{nullptr};

constexpr std::int32_t kVeryHard = 3;

struct StageClear {
  std::int32_t achievement;
  const char* stage;
};
// Several stages can lead to one achievement, and any one of them is enough: clearing "st003"
// alone grants 3.
constexpr StageClear kStageClears[] = {
    {1, "st000"}, {2, "st001"}, {3, "st002"}, {3, "st003"}, {3, "st004"}, {4, "st006"}, {4, "st007"}, {4, "st008"},
    {4, "st009"}, {5, "st011"}, {5, "st012"}, {6, "st017"}, {6, "st018"}, {7, "st020"}, {7, "st021"}, {9, "st013"}};
struct Threshold {
  std::int32_t achievement;
  std::int32_t count;
};
// The counts include the stage just cleared: with 7 extra stages cleared before, 8 is compared,
// which grants 13 and 14 but not 15.
constexpr Threshold kThresholds[] = {{13, 1}, {14, 8}, {15, 16}, {16, 24}, {17, 32}, {18, 42}};

constexpr std::int32_t kExtraStageCount = 42;
constexpr std::int32_t kMainStageCount = 27;

// "st101" to "st118", then "st001ex" to "st024ex".
std::uint32_t extraStageId(std::int32_t i) {
  char name[16];
  // i 17 gives "st118", i 18 gives "st001ex" and i 41, the last, gives "st024ex".
  if (i < 18) {
    std::snprintf(name, sizeof name, "st%03d", 101 + i);
  } else {
    std::snprintf(name, sizeof name, "st%03dex", i - 17);
  }
  return ovn::crc32String(name);
}

std::uint32_t mainStageId(std::int32_t i) {
  char name[16];
  // Numbering starts at 1, so "st000" is not among these stages; i 26, the last, gives "st027".
  std::snprintf(name, sizeof name, "st%03d", i + 1);
  return ovn::crc32String(name);
}

}  // namespace

TrophyTask* TrophyTask::createInstance(ovn::TaskBase* parent) {
  if (!trophyTaskInstance && parent) trophyTaskInstance = new ("TrophyTask") TrophyTask(parent);
  return trophyTaskInstance;
}

TrophyTask* TrophyTask::getInstance() { return trophyTaskInstance; }

TrophyTask::TrophyTask(ovn::TaskBase* parent) : TaskBase(parent, "TrophyTask", 0, 0) {
  if (platform::store::isStarted()) SteamAchievement::createInstance();
}

TrophyTask::~TrophyTask() {
  SteamAchievement::destroyInstance();
  if (trophyTaskInstance == this) trophyTaskInstance = nullptr;
}

void TrophyTask::execute(float) {
  if (SteamAchievement* achievements = SteamAchievement::getInstance()) achievements->storeTrophyCount();
}

void TrophyTask::setBondLevelFunction(BondLevelOf levelOf) { bondLevelOf.store(levelOf); }
void TrophyTask::setCostumeFunction(CostumesOf function) { costumesOf.store(function); }

void TrophyTask::grant(std::int32_t n) {
  if (n < 0 || n >= SteamAchievement::kAchievementCount) return;
  if (SteamAchievement* achievements = SteamAchievement::getInstance()) achievements->unlock(n);
}

void TrophyTask::unlockForEvent(std::int32_t kind) { onModeCleared(kind); }

void TrophyTask::onStageCleared(std::uint32_t stageId, std::int32_t extraCleared, bool allVeryHard) {
  for (const StageClear& clear : kStageClears) {
    if (ovn::crc32String(clear.stage) == stageId) grant(clear.achievement);
  }
  if (extraCleared >= 0) {
    for (const Threshold& threshold : kThresholds) {
      // Widened to 64 bits so that adding one to the largest count cannot overflow.
      if (threshold.count <= static_cast<std::int64_t>(extraCleared) + 1) grant(threshold.achievement);
    }
  }
  if (allVeryHard) grant(25);
}

std::int32_t TrophyTask::countClearedExtraStages(const UserSlotData& record) const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < kExtraStageCount; ++i) count += record.hasStageRecord(extraStageId(i)) ? 1 : 0;
  return count;
}

bool TrophyTask::otherMainStagesAtVHard(std::uint32_t stageId, const UserSlotData& record) const {
  for (std::int32_t i = 0; i < kMainStageCount; ++i) {
    const std::uint32_t id = mainStageId(i);
    // The stage being cleared is skipped, as its own result need not be in the record yet; a
    // negative result means none on that difficulty.
    if (id != stageId && record.stageResult(id, kVeryHard) < 0) return false;
  }
  return true;
}

void TrophyTask::checkPair(std::int32_t a, std::int32_t b) {
  if (a >= b) grant(26);
}

void TrophyTask::onDressMade() { grant(20); }

void TrophyTask::checkCostumes(const UserSlotData& record) {
  // Loaded once, so that the null test and the calls use the same function even if it is replaced
  // meanwhile.
  const CostumesOf function = costumesOf.load();
  if (!function) return;
  std::int32_t held = 0;
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    std::uint32_t costumes[32] = {};
    const std::int32_t n = function(chara, costumes, 32);
    // A count above the capacity stops at 32, the end of the array, and a negative one adds
    // nothing. held adds up over all the characters, so one costume on each of three characters
    // also grants 30.
    for (std::int32_t c = 0; c < n && c < 32; ++c) held += record.heroItemFlag(chara, costumes[c]) ? 1 : 0;
  }
  if (held > 0) grant(29);
  if (held > 2) grant(30);
}

bool TrophyTask::checkBondLevel(std::int32_t before, std::int32_t after) {
  const BondLevelOf levelOf = bondLevelOf.load();
  // Only the step up to 30 counts: going from level 29 to 30 grants, staying at 30 does not, and
  // without the installed function nothing is granted.
  if (!levelOf || levelOf(after) != 30 || levelOf(before) >= 30) return false;
  grant(31);
  return true;
}

void TrophyTask::checkCount32(std::int32_t count) {
  if (count >= 3) grant(32);
}

void TrophyTask::onDefeat(std::int32_t charaId, std::int32_t defeatedId) {
  struct Pair {
    std::int32_t chara, defeated, achievement;
  };
  static constexpr Pair kPairs[] = {{9, 25, 33}, {26, 7, 34}, {29, 14, 36}, {23, 16, 37}};
  for (const Pair& pair : kPairs) {
    if (pair.chara == charaId && pair.defeated == defeatedId) {
      grant(pair.achievement);
      return;
    }
  }
  if (defeatedId == 701) grant(19);
}

void TrophyTask::checkPair35(std::int32_t a, std::int32_t b) {
  if (a != 7) return;
  if ((b >= 300 && b <= 304) || (b >= 320 && b <= 324) || b == 10304 || b == 10324) grant(35);
}

void TrophyTask::checkInstallSkills(const UserSlotData& record) {
  if (collectionCategoryRate(record, kCollectionInstallSkills) == 100) grant(43);
}

void TrophyTask::checkDresses(const UserSlotData& record) {
  if (collectionCategoryRate(record, kCollectionDresses) == 100) grant(42);
}

void TrophyTask::checkGallery(const UserSlotData& record) {
  // The steps add up: 100 grants all four, 75 grants 40, 39 and 38, and 50 grants 39 and 38.
  const std::int32_t p = overallCollectionRate(record);
  if (p == 100) grant(41);
  if (p > 74) grant(40);
  if (p >= 50) grant(39);
  if (p > 24) grant(38);
}

void TrophyTask::onModeCleared(std::int32_t kind) {
  static constexpr std::int32_t kGrants[] = {1, 11, 8, 10, 12};
  if (kind >= 0 && kind < 5) grant(kGrants[kind]);
}

void TrophyTask::checkCount28(std::int32_t count) {
  if (count >= 1000) grant(28);
}

}  // namespace vask

#include "game/save/trophy_task.h"

#include <atomic>

#include "engine/online/steam_achievement.h"

namespace vask {
namespace {

TrophyTask* instance = nullptr;
std::atomic<TrophyTask::BondLevelOf> bondLevelOf{nullptr};

}  // namespace

TrophyTask* TrophyTask::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("TrophyTask") TrophyTask(parent);
  return instance;
}

TrophyTask* TrophyTask::getInstance() { return instance; }

TrophyTask::~TrophyTask() {
  if (instance == this) instance = nullptr;
}

void TrophyTask::setBondLevelFunction(BondLevelOf levelOf) { bondLevelOf.store(levelOf); }

void TrophyTask::note(CallKind kind, std::int32_t a, std::int32_t b, std::int32_t c) {
  calls_.push(Call{kind, a, b, c});
}

void TrophyTask::unlockForEvent(std::int32_t value) { note(kUnlockForEvent, value); }

void TrophyTask::unlockStageAchievements(std::uint32_t stageId, std::int32_t value, bool flag) {
  note(kStageAchievements, static_cast<std::int32_t>(stageId), value, flag ? 1 : 0);
}

bool TrophyTask::reportBondLevel30(std::int32_t charaId, std::int32_t before, std::int32_t after) {
  note(kBondLevel30, charaId, before, after);
  const BondLevelOf levelOf = bondLevelOf.load();
  return levelOf && levelOf(before) < 30 && levelOf(after) >= 30;
}

void TrophyTask::reportBondMaxCount(std::int32_t n) { note(kBondMaxCount, n); }
void TrophyTask::reportDefeat(std::int32_t charaId, std::int32_t value) { note(kDefeat, charaId, value); }
void TrophyTask::reportKill(std::int32_t charaId, std::int32_t kind) { note(kKill, charaId, kind); }
void TrophyTask::reportEvent(std::int32_t event) { note(kEvent, event); }

void TrophyTask::checkCount28(std::int32_t count) {
  note(kCount28, count);
  constexpr std::int32_t kKillAchievement = 28;
  constexpr std::int32_t kKillsNeeded = 1000;
  if (count < kKillsNeeded) return;
  if (auto* achievements = jux::userservice::SteamAchievement::getInstance()) achievements->unlock(kKillAchievement);
}

std::int32_t TrophyTask::bondAchievementValueOf(const UserSlotData&) {
  note(kBondAchievementValue, 0);
  return 0;
}

bool TrophyTask::allAreasCheck(std::uint32_t stageId, const UserSlotData&) {
  note(kAllAreasCheck, static_cast<std::int32_t>(stageId));
  return false;
}

}  // namespace vask

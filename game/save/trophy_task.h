#pragma once
// TrophyTask: the achievement service. The scenes report what may grant an
// achievement (a stage cleared, a bond level reached, a defeat, an event)
// and ask the few checks the battle needs.
//
// The instance (a task nothing in the game creates) keeps
// every report and question it receives, in order, and answers with its
// neutral values: no achievement value (0) and no all-areas mark. Whether a
// bond rose to level 30 is answered through the bond-level function the game
// installs (the bond table sits above the save data); without one, never.
// It grants no achievement and sends no statistics to the store.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class UserSlotData;

class TrophyTask final : public ovn::TaskBase {
public:
  enum CallKind : std::int32_t {
    kUnlockForEvent,
    kStageAchievements,
    kBondLevel30,
    kBondMaxCount,
    kDefeat,
    kKill,
    kEvent,
    kBondAchievementValue,
    kAllAreasCheck,
    kCount28,
  };
  struct Call {
    CallKind kind;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
  };

  // The instance; a new one (tag "TrophyTask") under parent when there is
  // none and parent is not null.
  static TrophyTask* createInstance(ovn::TaskBase* parent);
  static TrophyTask* getInstance();
  ~TrophyTask() override;
  bool query() override { return true; }

  // Bond points to a bond level (0-30); null removes it.
  using BondLevelOf = std::int32_t (*)(std::int32_t points);
  static void setBondLevelFunction(BondLevelOf levelOf);

  void unlockForEvent(std::int32_t value);
  void unlockStageAchievements(std::uint32_t stageId, std::int32_t value, bool flag);
  // The character's bond level rose to 30 between the two point values.
  bool reportBondLevel30(std::int32_t charaId, std::int32_t before, std::int32_t after);
  // n characters are at bond level 30.
  void reportBondMaxCount(std::int32_t n);
  void reportDefeat(std::int32_t charaId, std::int32_t value);
  void reportKill(std::int32_t charaId, std::int32_t kind);
  void reportEvent(std::int32_t event);
  std::int32_t bondAchievementValueOf(const UserSlotData& record);
  bool allAreasCheck(std::uint32_t stageId, const UserSlotData& record);
  // Grants achievement 28 once count (the player's defeated enemies) is
  // 1000 or more.
  void checkCount28(std::int32_t count);

  const ovn::SimpleVector<Call>& calls() const { return calls_; }

private:
  explicit TrophyTask(ovn::TaskBase* parent) : TaskBase(parent, "TrophyTask", 0, 0) {}
  void note(CallKind kind, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0);

  ovn::SimpleVector<Call> calls_;
};

}  // namespace vask

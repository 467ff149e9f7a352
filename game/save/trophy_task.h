#pragma once
// TrophyTask: the game's achievement rules. Game code calls its operations
// at the moments that matter (a stage cleared, a boss defeated, an item
// made, a bond level reached, something unlocked) and each decides which of
// the 44 store achievements (0 to 43) are reached; granting one hands it to
// jux::userservice::SteamAchievement, which the task creates when the store
// client runs and which writes the "trophycnt" statistic every frame. Without
// it every grant does nothing.
//
// Stages are compared by the name ids of their names. What the rules read
// of the databases above the save data (the bond-level table, the
// characters' bond and stage costumes) comes through functions the game
// installs; without them no bond level reaches 30 and no costume counts.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class UserSlotData;

class TrophyTask final : public ovn::TaskBase {
public:
  // The instance; a new one (tag "TrophyTask") under parent when there is
  // none and parent is not null, with the achievement service when the
  // store client runs.
  static TrophyTask* createInstance(ovn::TaskBase* parent);
  static TrophyTask* getInstance();
  // Ends the achievement service with the task.
  ~TrophyTask() override;
  bool query() override { return true; }
  // Writes the trophy count when it is pending.
  void execute(float dt) override;

  // Bond points to a bond level (0-30); null removes it.
  using BondLevelOf = std::int32_t (*)(std::int32_t points);
  static void setBondLevelFunction(BondLevelOf levelOf);
  // The character's costumes of kind "bond" and "stage": at most capacity
  // ids into out; their count. Null removes it.
  using CostumesOf = std::int32_t (*)(std::int32_t charaId, std::uint32_t* out, std::int32_t capacity);
  static void setCostumeFunction(CostumesOf costumesOf);

  // Grants n when it is 0 to 43.
  void grant(std::int32_t n);
  // An event scene's achievement of kind (0 to 4), as onModeCleared maps
  // it; other kinds grant nothing.
  void unlockForEvent(std::int32_t kind);
  // Grants the stage's stage-clear achievements; with extraCleared (the
  // extra stages cleared before this clear, -1 when not counted) 0 or more
  // every count threshold up to extraCleared + 1; with allVeryHard 25.
  void onStageCleared(std::uint32_t stageId, std::int32_t extraCleared, bool allVeryHard);
  // The extra stages with a result at any difficulty in record.
  std::int32_t countClearedExtraStages(const UserSlotData& record) const;
  // Every main stage other than stageId has a result on "V-HARD".
  bool otherMainStagesAtVHard(std::uint32_t stageId, const UserSlotData& record) const;
  // 26 when a is at least b.
  void checkPair(std::int32_t a, std::int32_t b);
  void onDressMade();
  // 29 for one held bond or stage costume, 30 for three.
  void checkCostumes(const UserSlotData& record);
  // The bond level of after is 30 and that of before lower: grants 31 and
  // answers true.
  bool checkBondLevel(std::int32_t before, std::int32_t after);
  // 32 when count (characters at bond level 30) is 3 or more.
  void checkCount32(std::int32_t count);
  // A character defeated another (33, 34, 36, 37 for their pairs; 19 for
  // any other pair whose defeated character is 701).
  void onDefeat(std::int32_t charaId, std::int32_t defeatedId);
  // 35 when a is 7 and b one of 300-304, 320-324, 10304 and 10324.
  void checkPair35(std::int32_t a, std::int32_t b);
  // 43 and 42 when the install skills or dresses are complete.
  void checkInstallSkills(const UserSlotData& record);
  void checkDresses(const UserSlotData& record);
  // By the gallery completion p: 41 at 100, 40 above 74, 39 from 50, 38
  // above 24.
  void checkGallery(const UserSlotData& record);
  // Mode kinds 0 to 4 grant 1, 11, 8, 10 and 12.
  void onModeCleared(std::int32_t kind);
  // 28 when count (the player's defeated enemies) is 1000 or more.
  void checkCount28(std::int32_t count);

private:
  explicit TrophyTask(ovn::TaskBase* parent);
};

}  // namespace vask

#pragma once
// StageResult: the result screens of an offline battle. The battle scene
// creates it with everything the screens show (the summary and progress of
// the player, the items picked up and the challenge rewards with the item
// table before each was added, the side missions, the dress rewards, the new
// costumes, the master and character, the stage clock, the set name and the
// stage id), starts it once the result is to be shown, and reads its rank
// and whether it is still busy.
//
// The task keeps its input and the start; its rank is set by whoever
// evaluates it (3, the lowest, until then) and it is never busy. It shows
// no screen and evaluates no rank itself.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/ui/item_slot_table.h"

namespace vask {

struct StageResultInput {
  static constexpr std::uint32_t kMaxRewards = 8;
  static constexpr std::uint32_t kMaxNewCostumes = 16;

  // Kills, best combo, areas held, areas in all, damage, the maximum health.
  struct Summary {
    std::int32_t kills = 0;
    std::int32_t maxCombo = 0;
    std::int32_t heldAreas = 0;
    std::int32_t totalAreas = 0;
    std::int32_t damage = 0;
    std::int32_t maxHp = 0;
  };
  // Levels and money before and after; each stock counter before and after.
  struct Progress {
    std::int32_t levelBefore = 0;
    std::int32_t levelAfter = 0;
    std::int32_t moneyBefore = 0;
    std::int32_t moneyAfter = 0;
    std::int32_t stockBefore[3] = {};
    std::int32_t stockAfter[3] = {};
  };
  // Items gained (sorted by id) and the item table before they were added.
  struct Items {
    ovn::SimpleVector<ItemSlotTable::Pair> sorted;
    ItemSlotTable before;
  };
  struct SideMission {
    std::int32_t charaId = -1;
    std::int32_t value = 0;
    bool completed = false;
    std::int32_t levelBefore = 0;
    std::int32_t levelAfter = 0;
    bool doubled = false;
  };
  // Kind 0 is granted with any cleared result, kind 1 only with rank 0.
  struct Reward {
    std::int32_t kind = 0;
    std::int32_t itemId = -1;
    bool secondGroup = false;
  };
  struct Rewards {
    std::uint32_t count = 0;
    Reward entries[kMaxRewards];
  };
  struct NewCostumes {
    std::uint32_t count = 0;
    std::uint32_t ids[kMaxNewCostumes] = {};
  };

  std::int32_t charaId = -1;
  Summary summary;
  Progress progress;
  Items drops;
  Items challengeRewards;
  ovn::SimpleVector<SideMission> sideMissions;
  Rewards rewards;
  NewCostumes newCostumes;
  std::int32_t masterGender = 0;
  std::int32_t masterCharaId = -1;
  float clockSeconds = 0.0f;
  ovn::SimpleString setName;
  std::uint32_t stageId = 0;
};

class StageResult final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kLowestRank = 3;

  // A result (tag "StageResult") under parent with a copy of input; null
  // without a parent.
  static StageResult* create(ovn::TaskBase* parent, const StageResultInput& input);
  ~StageResult() override {
    if (current_ == this) current_ = nullptr;
  }
  // The result made last, while it lives (null otherwise).
  static StageResult* current() { return current_; }
  bool query() override { return true; }

  void start(bool specialStage);
  bool isStarted() const { return started_; }
  bool isSpecialStage() const { return special_; }
  std::int32_t rank() const { return rank_; }
  void setRank(std::int32_t rank) { rank_ = rank; }
  // The two busy flags of the screens.
  bool isBusy() const { return busy_[0] || busy_[1]; }
  void setBusy(std::int32_t which, bool busy) {
    if (which == 0 || which == 1) busy_[which] = busy;
  }
  const StageResultInput& input() const { return input_; }

private:
  StageResult(ovn::TaskBase* parent, const StageResultInput& input)
      : TaskBase(parent, "StageResult", 0, 0), input_(input) {
    current_ = this;
  }

  static inline StageResult* current_ = nullptr;
  StageResultInput input_;
  bool started_ = false;
  bool special_ = false;
  std::int32_t rank_ = kLowestRank;
  bool busy_[2] = {false, false};
};

}  // namespace vask

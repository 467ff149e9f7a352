#pragma once
// The two states every master registers: State_WAIT (2), the idle state
// with the home-base idle variations of the character's record, and
// State_WALK (4), the stick-driven walk with its stop phase.
//
// Idle variations: the owner's idleSet (1 to 8) names a set of the
// character's home-base record (Basecamp::findMotionSet); its items
// alternate (0, 1, 0, ...) after their repeat counts of motion loops, each
// with its motion list, head-look blend, sight limits and sight joints.
// Counts read from the record are clamped to the 8 entries it holds.
//
// Walk: every master walks with character 301's parameters (speed divisor,
// walk speed, walk motion speed, top boost); a stick amount below 0.3 walks
// as 0.3; releasing the stick plays the stop list, at whose end (or without
// one) the walk returns to the wait state.
//
// Threads: the owner's update step.

#include <cstdint>

#include "game/actor/state_base.h"
#include "game/database/basecamp.h"

namespace vask {

class Actor_Master;

class State_WAIT final : public StateBase {
public:
  State_WAIT(Actor_Master* owner, std::uint32_t id);

  void enter(std::int32_t argument) override;
  void update(float dt) override;
  // More than one item in the current set, for a master that is neither
  // the partner nor pad-driven.
  bool hasIdleVariation() const;
  // The current item's look blend; 0 without one.
  float currentLookBlend() const;
  // The list for the item being started: the item's own, else the record's
  // name, else the default idle list of the wait-motion index.
  const char* idleListName() const;

  const BasecampMotionSet& getHomeRecord() const { return homeRecord_; }
  std::int32_t getCurrentItem() const { return currentItem_; }
  std::int32_t getCurrentSet() const { return currentSet_; }
  std::int32_t getLoopCount() const { return loopCount_; }

private:
  Actor_Master* master() const;
  // The current set (an empty one when currentSet is outside the record's).
  const BasecampMotionGroup& currentGroup() const;
  std::uint32_t itemCount() const;
  const BasecampSightEntry* currentEntry() const;
  void applyNextItem();

  BasecampMotionSet homeRecord_;
  std::int32_t currentItem_ = -1;
  std::int32_t loopCount_ = 0;
  float lastFrame_ = 0.0f;
  std::int32_t currentSet_ = 0;
};

class State_WALK final : public StateBase {
public:
  static constexpr std::int32_t kPhaseWalking = 1;
  static constexpr std::int32_t kPhaseStopping = 2;
  static constexpr float kMinAmount = 0.3f;
  // The character whose parameters every master walks with.
  static constexpr std::int32_t kWalkParameterChara = 301;

  State_WALK(Actor_Master* owner, std::uint32_t id);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

  std::int32_t getWalkPhase() const { return walkPhase_; }
  float getSpeedBase() const { return speedBase_; }
  float getBoost() const { return boost_; }

private:
  Actor_Master* master() const;

  std::int32_t walkPhase_ = 0;
  std::uint32_t walkListId_ = 0;
  float speedBase_ = 0.0f;
  float boost_ = 0.0f;
  float lastAmount_ = 0.0f;
};

}  // namespace vask

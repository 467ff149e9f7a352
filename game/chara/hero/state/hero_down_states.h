#pragma once
// The states that take a knocked-down hero back into play:
// - State_DOWN (36): the hero lies down. The player's hero waits for its
//   revival: its revive mark gets it up with its stored revival share, a
//   charged command spell is asked (its menu opens as the down hero's) after
//   1 s and again 0.5 s after each time its menu closed; a
//   computer hero that is not dead withdraws after 1 s (it leaves the battle
//   with the vanishing effect) and never gets up; a dead hero stays down.
// - State_GETUP (37): the rise from the ground (0.4 s lying, then "GETUP"
//   with a hop), ending in the landing or the jump.
// - State_Respawn (42): back onto the field at the team's start point after
//   the respawn kind's wait, healing over the countdown (kind 0 immediate,
//   1 timed by the battle scene's respawn time, 2 an instant revival).
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_DOWN final : public StateBase {
public:
  static constexpr std::uint32_t kId = 36;
  static constexpr float kStepTime = 1.0f;
  static constexpr float kReviveAskTime = 0.5f;
  // 0 normal, 1 the revive mark, 2 a command spell's revival.
  enum Mode : std::int32_t { kNormal = 0, kReviveMark = 1, kCommandSpell = 2 };
  explicit State_DOWN(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  std::int32_t getMode() const { return mode_; }
  bool isWithdrawPending() const { return withdrawPending_ != 0; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  std::int32_t mode_ = kNormal;
  float timer_ = 0.0f;
  std::uint8_t withdrawPending_ = 0;
  // Per cent of the maximum hit points the revival gives.
  float reviveAmount_ = 100.0f;
  // The facing the hero keeps while it lies.
  float facing_ = 0.0f;
};

class State_GETUP final : public StateBase {
public:
  static constexpr std::uint32_t kId = 37;
  static constexpr float kLyingTime = 0.4f;
  explicit State_GETUP(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
};

class State_Respawn final : public StateBase {
public:
  static constexpr std::uint32_t kId = 42;
  static constexpr float kStepTime = 1.0f;
  // The wait of kind 0, and of kind 1 without a battle scene.
  static constexpr float kDefaultWait = 30.0f;
  enum Kind : std::int32_t { kImmediate = 0, kTimed = 1, kInstant = 2 };
  // The work block: the seconds left of the countdown; a command spell's
  // recovery sets it to 0 to end the wait.
  struct Work {
    float respawnTime = 0.0f;
  };
  explicit State_Respawn(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;
  void* getWork() override { return &work_; }

  std::int32_t getStep() const { return step_; }
  std::int32_t getKind() const { return kind_; }
  float getHealingRate() const { return healingRate_; }
  bool isHidden() const { return hidden_ != 0; }

private:
  // Hit points full and the status's down flag cleared.
  void restoreHp();
  void tellEnded() const;
  Hero& hero_;
  std::int32_t step_ = 0;
  std::int32_t kind_ = kImmediate;
  float timer_ = 0.0f;
  float healingRate_ = 0.0f;
  std::uint8_t hidden_ = 0;
  Work work_;
};

}  // namespace hero
}  // namespace vask

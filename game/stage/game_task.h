#pragma once
// GameTask: the global game task, which holds the running game's state
// (the player's difficulty kind and gender).
//
// Built so far: the instance and the two values the databases read; the
// task's per-frame work, user data and the shot model pool's countdown join
// it with their owners. Nothing creates it in the game yet: until then
// getInstance() is null and readers take their defaults.
//
// Threads: MainThread (task code); the values are plain reads after start-up.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class GameTask : public ovn::TaskBase {
public:
  // Creates the single instance under parent when none exists and a parent
  // is given; returns the instance (null without one).
  static GameTask* create(ovn::TaskBase* parent);
  static GameTask* getInstance();

  ~GameTask() override;

  // Difficulty kind 0 to 3.
  std::int32_t getDifficulty() const { return difficulty_; }
  void setDifficulty(std::int32_t kind) { difficulty_ = kind; }
  // 0 male, 1 female.
  std::int32_t getGender() const { return gender_; }
  void setGender(std::int32_t gender) { gender_ = gender; }

private:
  explicit GameTask(ovn::TaskBase* parent);

  std::int32_t difficulty_ = 0;
  std::int32_t gender_ = 0;
};

}  // namespace vask

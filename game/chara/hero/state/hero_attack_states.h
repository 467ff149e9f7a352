#pragma once
// The hero's attack states: State_ATTACK (14) runs a chain of light and
// heavy attacks along the hero's attack table, State_SkillATTACK (20) one
// equipped skill, State_Km_ATTACK (21) the maneuver attack of the boosted
// form. Each is created once by the hero's state registration
// (`new ("State_ATTACK") State_ATTACK(hero)`) and lives as long as the hero;
// enter re-initialises what one visit needs.
//
// Every frame their control step reads the motion-command flags: flag 8
// opens the buffer window in which this frame's command becomes the
// requested command (a requested jump is never replaced), flag 6 the combo
// window in which the requested command continues the chain (unless flag
// 21 is on) or cancels into guard (flag 14, guard held on the ground), a
// jump (flag 16, under the jump limit) or a dodge (flag 15). Flag 0 is the
// end of the motion (so is a motion that does not play: a label the file
// lacks): the state returns the hero to idle. The attack and skill attack
// let the aim target go on leaving, unless a jump cancel keeps it.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "game/actor/state_base.h"

namespace vask {

class Hero;

class State_ATTACK final : public StateBase {
public:
  static constexpr std::uint32_t kId = 14;
  explicit State_ATTACK(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

  // Starts a step of the chain: label (a motion label id) led to by
  // command, with the current row's values at the hero's combo step.
  void startStep(std::uint32_t label, std::int32_t command);
  bool restoresMovement() const { return restoreMovement_; }

private:
  // The continuation of the combo window; true when it ended the step.
  bool continueChain();

  Hero& hero_;
  bool restoreMovement_ = false;
  bool holdAim_ = false;
  bool faceInput_ = false;
};

class State_SkillATTACK final : public StateBase {
public:
  static constexpr std::uint32_t kId = 20;
  explicit State_SkillATTACK(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

private:
  bool continueChain();

  Hero& hero_;
  bool restoreMovement_ = false;
  bool holdAim_ = false;
};

class State_Km_ATTACK final : public StateBase {
public:
  static constexpr std::uint32_t kId = 21;
  explicit State_Km_ATTACK(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

private:
  bool continueChain();

  Hero& hero_;
  bool restoreMovement_ = false;
  bool holdAim_ = false;
};

}  // namespace vask

#pragma once
// The states that hand the hero to other systems or move it across the
// stage:
// - State_EVENT (40): the hero's own behaviour stands still while an event
//   (a cut scene, or the special attack's performance) drives it;
// - State_WITHDRAW (34): the hero leaves the field: it lands first when in
//   the air, guards, and after 2 s the leave effect has played and it is
//   gone (not shown, back to idle);
// - State_Warp (53): a warp request: the hero stands, the stage's warp
//   fade is asked for (40084 with the warp point id, else 40085 with the
//   fallback id), and the hero returns to idle once the fade ends (at the
//   latest 6 s after the start); a paid warp (a command spell's) is paid
//   only when it arrived in time at a destination;
// - State_REIJYUWARP (52, the player's hero only): a command-spell warp to
//   the "event_0" marker of a gadget group (the hero stays where it is
//   without one).
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_EVENT final : public StateBase {
public:
  static constexpr std::uint32_t kId = 40;
  explicit State_EVENT(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;

private:
  Hero& hero_;
  bool steering_ = false;
};

class State_WITHDRAW final : public StateBase {
public:
  static constexpr std::uint32_t kId = 34;
  static constexpr float kStepTime = 1.0f;
  explicit State_WITHDRAW(Hero* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  // 1 waiting to land, 2 waiting for the landing motion, 0 done.
  std::int32_t getLandingStep() const { return landing_; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
  std::int32_t landing_ = 0;
};

class State_Warp final : public StateBase {
public:
  static constexpr std::uint32_t kId = 53;
  // The stand before the warp is asked after; the longest wait for it.
  static constexpr float kStandTime = 1.0f;
  static constexpr float kWarpWait = 5.0f;
  explicit State_Warp(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
  // The request named a point or fallback id; the stage's warp ended in
  // time (what pays a command spell's warp).
  bool hasDestination_ = false;
  bool arrived_ = false;
};

class State_REIJYUWARP final : public StateBase {
public:
  static constexpr std::uint32_t kId = 52;
  static constexpr float kStepTime = 1.0f;
  explicit State_REIJYUWARP(Hero* owner);
  // argument: the target gadget group id (its 32 bits).
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  std::uint32_t getGroupId() const { return groupId_; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
  std::uint32_t groupId_ = 0;
};

}  // namespace hero
}  // namespace vask

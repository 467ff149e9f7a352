#pragma once
// The hero's ground stances: State_WAIT (2) is the idle stance, State_WALK
// (4) the walk that speeds up into a run, State_MasterWait (3) the idle
// stance of a master (kinds 301 and 302), who shows its condition through
// stances and aura effects. The hero's command dispatch decides when they
// are left for attacks, jumps, guards and dodges; these states keep the
// stance, the speed and the effects right, and fall into a jump when the
// ground disappears.
//
// They sit in namespace vask::hero: the home-base master actor has its own
// State_WAIT and State_WALK.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/master_effect.h"
#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_WAIT final : public StateBase {
public:
  static constexpr std::uint32_t kId = 2;
  // Idling longer than this plays the idle variant "STAY_B" once.
  static constexpr float kIdleVariantTime = 20.0f;
  // A knocked-out hero raises its knocked-out notice this often.
  static constexpr float kKnockedOutNotice = 2.0f;
  explicit State_WAIT(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::uint32_t getLabel() const { return label_; }
  float getIdleTime() const { return idleTime_; }
  std::int32_t getGroundEffect() const { return groundEffect_; }

private:
  // "STAY", or "STAY_B" after 20 s of idling (when the hero allows it).
  std::uint32_t pickLabel();

  Hero& hero_;
  std::uint32_t label_ = 0;
  std::int32_t groundEffect_ = 0;
  float idleTime_ = 0.0f;
  float knockedOutTime_ = 0.0f;
  bool idleVariant_ = false;
};

class State_WALK final : public StateBase {
public:
  static constexpr std::uint32_t kId = 4;
  // A stick at least this far out charges the run.
  static constexpr float kRunStick = 0.85f;
  // The blend from walk to run takes this long.
  static constexpr float kRunBlendTime = 0.1f;
  explicit State_WALK(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  // The phase: walking, stopping (WALK_END) or back to idle.
  void control(float dt) override;
  // The speed and the animation speed from the stick.
  void update(float dt) override;

  std::int32_t getPhase() const { return phase_; }
  float getRunBlend() const { return runBlend_; }
  float getRunCharge() const { return runCharge_; }

private:
  Hero& hero_;
  float speed_ = 0.0f;  // the speed numerator
  float runCharge_ = 0.0f;
  std::uint32_t label_ = 0;
  std::int32_t phase_ = 1;
  float lastStick_ = 0.0f;
  float runBlendTimer_ = 0.0f;
  float runBlend_ = 0.0f;
  bool runningStart_ = false;
  bool runEffect_ = false;
};

class State_MasterWait final : public StateBase {
public:
  static constexpr std::uint32_t kId = 3;
  // Stances: base, battle, fatigue, battle-to-stay, guard; -1 while a
  // transition plays.
  enum Stance : std::int32_t { kBaseStay, kBattle, kFatigue, kBattleToStay, kGuard };
  explicit State_MasterWait(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  // The work block other code uses (a MasterWaitWork): the one-shot
  // request, the battle flag and the shake vector; masterEffect writes the
  // first two.
  void* getWork() override { return &work_; }

  std::int32_t getStance() const { return stance_; }
  std::int32_t getHpStage() const { return hpStage_; }

private:
  void stopAll();

  Hero& hero_;
  MasterWaitWork work_;
  std::int32_t stance_ = kBaseStay;
  std::int32_t hpStage_ = -1;
  std::int32_t shownStage_ = -1;
  bool showStage_ = false;
  ovn::math::Vector4 stagePosition_;
  float shakeAmplitude_ = 0.0f;
  float shakeTime_ = 0.0f;
  bool stanceEffect_ = false;
};

}  // namespace hero
}  // namespace vask

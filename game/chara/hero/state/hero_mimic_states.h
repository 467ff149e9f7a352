#pragma once
// The two states of the mimic form change:
// - State_Mimic (56): the hero turns into another hero's form: the start
//   effect plays, the own model's added effects go, the mimic start runs
//   (Hero::requestMimicStart; the model change itself is the hero's), the
//   form's parameters apply, and once the new model shows it grows from a
//   tenth of its size while the end effect plays. A failed model change
//   ends the state without the end effect; a hero already transformed
//   goes straight to the hand-over to State_WAIT.
// - State_MimicEnd (57): the form shrinks away and the own model comes
//   back (Hero::setMimicEnded); leaving the state before that still
//   changes the model back.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_Mimic final : public StateBase {
public:
  static constexpr std::uint32_t kId = 56;
  static constexpr std::int32_t kActionClass = 19;
  // Attachment keys of the start and the end effect.
  static constexpr std::uint32_t kStartKey = 576;
  static constexpr std::uint32_t kEndKey = 577;
  static constexpr const char* kStartEffect = "xb_ch023_act_000_60";
  static constexpr const char* kEndEffect = "xb_ch023_act_000_61";
  // The wait before the model changes, the frames of the start, the wait
  // for the new model and its growth.
  static constexpr float kChangeDelay = 0.5f;
  static constexpr std::int32_t kStartFrames = 10;
  static constexpr std::int32_t kParameterFrames = 3;
  static constexpr float kFormWait = 1.3333334f;
  static constexpr float kGrowTime = 0.5f;
  // The status-effect slot of the form's buff.
  static constexpr std::int32_t kFormBuffSlot = 22;
  // The kind of the added effects the own model loses.
  static constexpr std::int32_t kModelEffectKind = 22;
  // Steps; 6 is not used.
  enum Step : std::int32_t {
    kStepStart = 0,
    kStepWaitChange = 1,
    kStepBeginMimic = 2,
    kStepParameters = 3,
    kStepWaitForm = 4,
    kStepGrow = 5,
    kStepHandOver = 7,
  };

  explicit State_Mimic(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  bool isStartEffectOn() const { return startEffect_; }
  bool isEndEffectOn() const { return endEffect_; }
  bool areEffectsPaused() const { return paused_; }

private:
  void pauseEffects(bool paused);

  Hero& hero_;
  std::int32_t step_ = kStepStart;
  float timer_ = 0.0f;
  std::int32_t frames_ = 0;
  bool startEffect_ = false;
  bool endEffect_ = false;
  bool paused_ = false;
};

class State_MimicEnd final : public StateBase {
public:
  static constexpr std::uint32_t kId = 57;
  static constexpr std::int32_t kActionClass = 10;
  // The shrink's effect and the effect of the own model's return.
  static constexpr std::uint32_t kShrinkKey = 240;
  static constexpr std::uint32_t kReturnKey = 250;
  static constexpr float kShrinkTime = 1.3333334f;
  enum Step : std::int32_t {
    kStepStart = 0,
    kStepShrink = 1,
    kStepHandOver = 2,
    kStepWaitMotion = 3,
  };

  explicit State_MimicEnd(Hero* owner);
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  bool isReverted() const { return reverted_; }

private:
  Hero& hero_;
  std::int32_t step_ = kStepStart;
  float timer_ = 0.0f;
  bool reverted_ = false;
  // The shrink's effect (attachment 240) runs.
  bool effect_ = false;
};

}  // namespace hero
}  // namespace vask

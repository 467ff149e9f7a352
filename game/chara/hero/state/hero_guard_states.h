#pragma once
// The hero's guard: State_GUARD (10) holds it while the guard button is
// held, State_GUARDBACK (11) pushes a guarding hero back after a blocked
// hit (a short wobble, then a slide that slows to a stop) and returns to the
// guard while the button is still held, State_REPELLED (12) plays the
// recoil of a hero whose attack was deflected. The damage code decides
// when a hit is guarded or repelled; these states play the reaction.
//
// They sit in namespace vask::hero beside the hero's other states.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"
#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_GUARD final : public StateBase {
public:
  static constexpr std::uint32_t kId = 10;
  // Release states: held, released, pressed again.
  enum Release : std::int32_t { kHeld, kReleased, kPressedAgain };
  explicit State_GUARD(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  // Follows the guard button (a support-driven hero offline keeps holding).
  void control(float dt) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }
  void setStep(std::int32_t step) { step_ = step; }
  std::int32_t getRelease() const { return release_; }

private:
  // The guard effect, the mark, the class and the label.
  void startGuard();

  Hero& hero_;
  std::int32_t step_ = 0;
  std::int32_t release_ = kHeld;
  ovn::sound::SoundHandle loopCue_;
};

class State_GUARDBACK final : public StateBase {
public:
  static constexpr std::uint32_t kId = 11;
  // The push speed and wobble time of a knock-back kind (0 to 3), which
  // the guarded hit's reaction kind gives: 1 -> 1, 3 or 4 -> 2, 5 -> 3,
  // anything else 0.
  struct Knock {
    float speed;
    float wobbleTime;
  };
  static constexpr Knock kKnocks[4] = {{10.0f, 0.2f}, {10.0f, 0.2f}, {15.0f, 0.2f}, {15.0f, 0.2f}};
  static constexpr float kWobbleAngle = 1.76f;
  static constexpr float kWobbleSpeed = 52.8f;
  static constexpr float kWobbleAmplitude = 1.5f;
  // The slide ends once the squared push speed falls below this.
  static constexpr float kStopSpeedSq = 2.25f;
  static constexpr float kSlideDeceleration = 20.0f;
  static std::int32_t knockKind(std::int32_t reactionKind);
  explicit State_GUARDBACK(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  // World space, units per second.
  const ovn::math::Vector4& getPush() const { return push_; }
  std::int32_t getPhase() const { return phase_; }

private:
  Hero& hero_;
  ovn::math::Vector4 push_;
  ovn::math::Vector4 deceleration_;
  std::int32_t phase_ = 0;
  float wobbleTime_ = 0.0f;
  float wobbleAngle_ = kWobbleAngle;
};

class State_REPELLED final : public StateBase {
public:
  static constexpr std::uint32_t kId = 12;
  // In the air the recoil ends this early.
  static constexpr float kAirTime = 1.0f / 3.0f;
  explicit State_REPELLED(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

private:
  Hero& hero_;
  float elapsed_ = 0.0f;
};

}  // namespace hero
}  // namespace vask

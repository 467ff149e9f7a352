#pragma once
// The two actors that stand for the whole screen rather than a thing of the
// scene, one per scene each:
// - Event3dGlobal ("BG", "Global", "PlaySpeed", kind 5): keeps its
//   sequence's placement, so that effects played through it sit relative
//   to the scene, and switches the render settings' negative-positive
//   effect on and back.
// - Event3dActorController ("Controller", kind 10): the player's pad
//   vibration. The vibration action asks for a power of motor 0 (high) or
//   1 (low) every frame; the strongest request of a frame is applied once,
//   at the actor's next update, and then forgotten, so the motors stay as
//   last set when the requests stop. Powers 0 to 1 become motor values 0
//   to 255 (clamped, a value that is no number counting as 255, then
//   truncated), set on the input controller's current pad through the
//   vibration task.
//
// Threads: as Event3dActor.

#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dGlobal : public Event3dActor {
public:
  explicit Event3dGlobal(Event3dTask* task) : Event3dActor(task, kKindGlobal) {}

  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override;
  // The base begin, then the placement is kept.
  void begin(const Vector4& position, const Vector4& rotation) override;
  // The pool's effect at the kept position plus position turned by the
  // kept angles, with rotation plus the kept angles; -1 without the pool
  // or the effect. oneShot and firstFrame are not used.
  std::int32_t playEffect(const char* effect, const Vector4& position, const Vector4& rotation, float scale,
                          bool oneShot, float firstFrame) override;
  void setEffectPaused(std::int32_t id, bool paused) override;
  // Sets amount and switches the effect on, keeping the render settings'
  // amount found by the first call since the last restore; restoreNegaPosi
  // puts that amount back and switches the effect off. Nothing without the
  // render settings.
  void setNegaPosi(float amount) override;
  void restoreNegaPosi() override;

  const Vector4& placementPosition() const { return placementPosition_; }
  const Vector4& placementRotation() const { return placementRotation_; }

private:
  float savedNegaPosi_ = 0.0f;
  bool negaPosiSet_ = false;
  Vector4 placementPosition_{};
  Vector4 placementRotation_{};
};

class Event3dActorController : public Event3dActor {
public:
  static constexpr std::int32_t kMotorCount = 2;

  explicit Event3dActorController(Event3dTask* task) : Event3dActor(task, kKindController) {}

  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override;
  // Motor 0 or 1 keeps the larger of its request and power; other motors
  // are ignored.
  void requestVibration(std::int32_t motor, float power) override;
  // The motor's power becomes 0 and both are applied at once.
  void clearVibration(std::int32_t motor) override;
  // Applies the frame's requests, once, and forgets them.
  void update(float dt) override;
  // Both motors to 0, applied.
  void giveBack() override;
  // Both requests forgotten, nothing applied.
  void reset() override;

  float requestedPower(std::int32_t motor) const {
    return motor >= 0 && motor < kMotorCount ? power_[motor] : 0.0f;
  }
  // A power as a motor value: x 255, held to 0..255 (no number: 255),
  // truncated.
  static std::uint8_t motorValue(float power);

private:
  void apply();

  float power_[kMotorCount] = {0.0f, 0.0f};
  bool changed_ = false;
};

}  // namespace vask

#pragma once
// ModelFadeComponent (kind 2): fades the opacity of its actor's current
// model from one value to another over a time; the spawn states fade a
// character in with start (0, 1, 0.2). The opacity reaches the model only
// on frames on which a fade runs (the completing one included); otherwise
// the component leaves the model alone.
//
// Threads: the owner's phases.

#include "game/actor/actor_component.h"

namespace vask {

class ModelFadeComponent final : public ActorComponent {
public:
  static constexpr std::int32_t kKind = 2;

  ModelFadeComponent() : ActorComponent(kKind, 0) {}

  // Starts a fade when the owner lives and its current model exists and has
  // finished its set-up; otherwise nothing (the fade does not start later by
  // itself).
  void start(float from, float to, float duration);
  // Idle, every value back at 1; the model is not touched.
  void reset() override;
  // progress += dt / duration; the opacity follows from -> to and is handed
  // to the model; at progress 1 the fade ends on exactly `to`. A zero
  // duration ends the fade on its first update.
  void update(float dt) override;

  float getOpacity() const { return opacity_; }
  float getProgress() const { return progress_; }
  bool isFading() const { return fading_ != 0; }

private:
  float opacity_ = 1.0f;
  float from_ = 1.0f;
  float to_ = 1.0f;
  float duration_ = 0.0f;
  float progress_ = 1.0f;
  std::uint8_t fading_ = 0;
};

}  // namespace vask

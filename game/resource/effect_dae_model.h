#pragma once
// EffectDaeModel: the model instance of an effect image of kind 4 (an
// external model): an AnimatedModel loaded from the path the effect loader
// gives. The application installs create as the effect-model factory
// (setEffectModelFactory) at start-up.
//
// Threads: made, loaded and polled on the loader's thread while its effect
// loads; read by the effect step and drawing afterwards.

#include "engine/effect/effect_load.h"
#include "game/resource/animated_model.h"

namespace vask {

class EffectDaeModel final : public ovn::EffectModelObject {
public:
  // The model's construction flags.
  static constexpr std::uint32_t kModelFlags = 8213;

  EffectDaeModel() : model_(kModelFlags) {}

  // The factory: one instance on heap 0 (tag "EffectDaeModel").
  static ovn::EffectModelObject* create();

  void load(const char* path) override { model_.loadModel(path, 0); }
  bool isLoading() override { return model_.update(); }

  AnimatedModel& model() { return model_; }

private:
  AnimatedModel model_;
};

}  // namespace vask

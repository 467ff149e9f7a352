#pragma once
// UtilityModel: one model-set file and the AnimatedModel it fills. The
// owner (the debug tools' model viewer) gives it a path, polls update each
// frame until it answers false, then uses the model.
//
// The motion names of the file are turned into motion ids by the resolver
// the owner gives (the motion table's name lookup in the game): the
// resource layer sits below the databases.
//
// Threads: the owner's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/resource/animated_model.h"
#include "game/resource/model_set.h"

namespace vask {

class UtilityModel {
public:
  enum State : std::int32_t {
    kStateNew = 0,
    kStateLoadingFile = 1,
    kStateBuildingModel = 2,
    kStateReady = 3,
    kStateNoFile = 4,
  };
  // Option bit 1 loads the model with its load option set.
  static constexpr std::int32_t kOptionModelLoad = 0x2;

  // options go to the model's construction as its flags.
  UtilityModel(std::int32_t options, ModelSetIdResolver idResolver);
  virtual ~UtilityModel();

  // An empty or null path: state 4 (nothing to load). Otherwise the path
  // goes through the loader's path resolver (a path that does not fit is
  // refused with a notice: state 4), the file loads, and state 1.
  void load(const char* path);
  // True while busy: state 1 waits for the file, then gives the model its
  // model, motions, textures and the set's scale; state 2 waits for the
  // model. False once ready and in every other state.
  bool update();

  std::int32_t state() const { return state_; }
  AnimatedModel& model() { return model_; }
  const ModelSetHandle& file() const { return file_; }
  const ovn::math::Vector4& scale() const { return scale_; }

private:
  std::int32_t state_ = kStateNew;
  ModelSetHandle file_;
  AnimatedModel model_;
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::int32_t options_;
};

}  // namespace vask

/*
 * Loads a model set in stages that the owner polls. load resolves the path and starts the file;
 * update waits for it, hands its contents to model_ and then waits for the model, with state_
 * carrying the progress between calls.
 */
#include "game/resource/utility_model.h"

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"

namespace vask {

UtilityModel::UtilityModel(std::int32_t options, ModelSetIdResolver idResolver)
    : file_(idResolver), model_(static_cast<std::uint32_t>(options)), options_(options) {}

UtilityModel::~UtilityModel() = default;

void UtilityModel::load(const char* path) {
  if (!path || !path[0]) {
    state_ = kStateNoFile;
    return;
  }
  char placed[ovn::LoadCore::kPathCapacity];
  if (!ovn::Loader::resolvePath(placed, path)) {
    ovn::ErrorMessage::reportLoadError(path);
    state_ = kStateNoFile;
    return;
  }
  if (options_ & kOptionModelLoad) file_.setModelLoadOption(1);
  file_.load(placed);
  state_ = kStateLoadingFile;
}

bool UtilityModel::update() {
  if (state_ == kStateLoadingFile) {
    if (file_.isLoading()) return true;
    model_.unloadAllMotions();
    file_.applyModel(model_);
    file_.applyMotions(model_);
    file_.applyTextures(model_);
    scale_ = file_.getScale();
    // No return here: the test below polls the model in the same call, so a model that finishes at
    // once is ready without another frame.
    state_ = kStateBuildingModel;
  }
  if (state_ == kStateBuildingModel) {
    if (model_.update()) return true;
    state_ = kStateReady;
  }
  return false;
}

}  // namespace vask

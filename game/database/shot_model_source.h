#pragma once
// The game's maker of shot models: pooled models are AnimatedModel objects
// (allocated from heap 0 under the tag the pool names), and character
// definitions are read through LH_Chr handles (tag "CHR_LOADER"). The boot
// installs instance() with ShotParameterDB::setModelSource.
//
// Threads: the thread that walks the task tree, like the pool; the files
// load on the loader's threads and are only polled here.

#include "game/database/shot_parameter_db.h"

namespace vask {

class AnimatedShotModelSource final : public ShotModelSource {
public:
  static AnimatedShotModelSource& instance();

  AnimatedModel* createModel(std::uint32_t flags, const char* tag) override;
  void deleteModel(AnimatedModel* model) override;
  void loadModel(AnimatedModel* model, const char* path) override;
  bool updateModel(AnimatedModel* model) override;
  void loadMotion(AnimatedModel* model, std::int32_t slot, const char* path) override;
  bool isMotionLoading(AnimatedModel* model) override;
  LH_Chr* startChr(const char* path) override;
  bool isChrLoading(LH_Chr* chr) override;
  // A definition without a model path counts as none: there is nothing to
  // load its motions into.
  bool chrDefinition(LH_Chr* chr, ShotChrDefinition& out) override;
  const char* chrMotion(LH_Chr* chr, std::int32_t entry) override;
  void deleteChr(LH_Chr* chr) override;
};

}  // namespace vask

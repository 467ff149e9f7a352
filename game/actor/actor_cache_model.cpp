#include "game/actor/actor_cache_model.h"

#include <atomic>

#include "engine/core/error_message.h"

namespace vask {

namespace {

// The character loads are not built yet: said once per run.
void noticeNothingLoaded() {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->add("[ActorCacheModel] character resources are not cached yet", true, false);
  }
}

}  // namespace

ActorCacheModel::ActorCacheModel(ovn::TaskBase* parent, const char* name)
    : ActorBase(parent, name, kCategoryCache) {
  classBits_ |= kClassCacheActor;
}

ActorCacheModel::~ActorCacheModel() { unloadResources(); }

void ActorCacheModel::execute(float dt) { updateBody(dt); }
void ActorCacheModel::executePaused(float dt) { updateBody(dt); }

void ActorCacheModel::setCharaAndCostume(std::int32_t charaId, std::int32_t costume) {
  if (charaId < kFirstCharaId || charaId > kLastCharaId) return;
  charaId_ = charaId;
  setCostume(costume);
  if (loadStage_ == kStageIdle) {
    loadStage_ = 0;
  } else {
    unloadRequested_ = 1;
    reloadAfterUnload_ = 1;
  }
}

void ActorCacheModel::updateBody(float) {
  if (!hasFlags(kFlagActive)) return;
  if (loadDelay_ >= 1) {
    --loadDelay_;
    return;
  }
  if (loadStage_ == kStageIdle) {
    if (unloadRequested_) unloadResources();
    return;
  }
  if (loadStage_ == 0) {
    // What an earlier character left goes first (and the pause after it).
    unloadResources();
    loadStage_ = kStageWaitModel;
    return;
  }
  // The model, parts, effect, motion-command and voice loads come with the
  // model actor; until then the set-up finishes at once.
  noticeNothingLoaded();
  flags2_ |= kFlags2SetupDone;
  loadStage_ = kStageIdle;
}

void ActorCacheModel::unloadResources() {
  if (!(flags2_ & kFlags2SetupDone)) return;
  loadStage_ = reloadAfterUnload_ ? 0 : kStageIdle;
  flags2_ &= ~kFlags2SetupDone;
  unloadRequested_ = 0;
  reloadAfterUnload_ = 0;
  loadDelay_ = kUnloadDelay;
}

}  // namespace vask

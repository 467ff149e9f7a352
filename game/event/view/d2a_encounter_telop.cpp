#include "game/event/view/d2a_encounter_telop.h"

#include "engine/text/d2a_task.h"
#include "engine/core/tagged_object.h"
#include "game/ui/d2a_tree.h"

namespace vask {

D2aEncounterTelop::D2aEncounterTelop()
    : d2anime_(ovn::memory::createTagged<ovn::D2aTask>("D2aEncounterTelop::d2anime_", ovn::memory::getHeap(0),
                                                        nullptr, 1)) {
  if (!d2anime_) return;
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  d2anime_->setFrame(0.0f);
}

D2aEncounterTelop::~D2aEncounterTelop() { ovn::memory::destroyTagged(d2anime_); }

void D2aEncounterTelop::load() {
  if (!d2anime_) return;
  loadState_ = kLoading;
  d2anime_->load(kLayoutFile);
}

bool D2aEncounterTelop::isLoading() {
  if (loadState_ != kLoading) return false;
  if (!d2anime_ || d2anime_->checkLoaded()) {
    loadState_ = kLoaded;
    return false;
  }
  return true;
}

void D2aEncounterTelop::playStep(std::int32_t step) {
  animStep_ = step;
  if (!d2anime_) return;
  d2anime_->playLabel(kStepLabels[step], false, false, 1.0f, true);
  d2anime_->setFrame(d2anime_->getLabelStart(kStepLabels[step]));
  d2anime_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aEncounterTelop::update(float dt) {
  if (animStep_ == -1 || loadState_ != kLoaded || !d2anime_) return;
  d2anime_->update(dt);
  if ((d2anime_->flags_ & ovn::D2aTask::kFlagPlaying) == 0) return;
  if (!isD2aLabelEndReached(d2anime_, kStepLabels[animStep_])) return;
  // "fix_loop" repeats until the caption is hidden.
  playStep(animStep_ == 0 ? 1 : 2);
}

void D2aEncounterTelop::show(std::int32_t charaId, bool boss) {
  charaId_ = charaId;
  style_ = boss ? 2 : 1;
  playStep(0);
}

void D2aEncounterTelop::hide() {
  animStep_ = -1;
  if (!d2anime_) return;
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  d2anime_->setFrame(0.0f);
}

}  // namespace vask

#include "game/menu/stage_select/d2a_stage_select.h"

#include "engine/core/tagged_object.h"

namespace vask {

D2aStageSelectReduction::~D2aStageSelectReduction() { ovn::memory::destroyTagged(locator_); }

void D2aStageSelectReduction::open() {
  state_ = kIdle;
  if (!locator_) {
    locator_ = ovn::memory::createTagged<d2a_obj_master_locator>("D2aStageSelectReduction::locator_",
                                                                 ovn::memory::getHeap(0));
  }
  if (!locator_) return;
  masterIconPending_ = true;
  locator_->setVisible(true);
}

void D2aStageSelectReduction::close() {
  state_ = kClosed;
  if (locator_) locator_->setVisible(false);
}

void D2aStageSelectReduction::execute(float dt) {
  if (!locator_) return;
  // The picture goes onto the layout once it has loaded.
  if (masterIconPending_ && locator_->isLoaded()) {
    locator_->setMasterIcon(masterFace != 0);
    masterIconPending_ = false;
  }
  locator_->update(dt);
  locator_->step(dt);
}

void D2aStageSelectReduction::draw(float) {
  if (locator_) locator_->draw();
}

std::int32_t D2aStageSelectReduction::slotOfStage(std::uint32_t stageId) const {
  for (const StageSlot& placed : slots_) {
    if (placed.stageId == stageId) return placed.slot;
  }
  return -1;
}

}  // namespace vask

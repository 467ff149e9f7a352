#include "game/menu/stage_select/d2a_stage_select.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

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

D2aStageSelectExpansion::D2aStageSelectExpansion(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aStageSelectExpansion", 0, 0) {
  locatorLayout_ = ovn::memory::createTagged<ovn::D2aTask>("D2aStageSelectExpansion::locatorLayout_",
                                                           ovn::memory::getHeap(0), kLocatorLayout, 1);
}

D2aStageSelectExpansion::~D2aStageSelectExpansion() {
  ovn::memory::destroyTagged(locator_);
  ovn::memory::destroyTagged(locatorLayout_);
}

void D2aStageSelectExpansion::open() {
  state_ = kReady;
  locatorPending_ = true;
  if (locator_) showLocator();
}

void D2aStageSelectExpansion::playDecide() {
  state_ = kClosed;
  closedAfterDecision_ = true;
  locatorPending_ = false;
  if (locator_) locator_->playLocator(D2aObjSimpleInLoopOut2::kOut);
}

void D2aStageSelectExpansion::showLocator() {
  locatorPending_ = false;
  locator_->setDisplay(true);
  locator_->setInDuration(kLocatorInSeconds);
  locator_->playLocator(D2aObjSimpleInLoopOut2::kIn);
}

void D2aStageSelectExpansion::execute(float dt) {
  if (!locator_ && locatorLayout_ && isD2aTreeLoaded(locatorLayout_)) {
    locator_ = ovn::memory::createTagged<D2aStageSelectLocator>("D2aStageSelectLocator", ovn::memory::getHeap(0),
                                                                locatorLayout_);
    if (locator_) locator_->setDisplay(false);
  }
  if (!locator_) return;
  if (locatorPending_) showLocator();
  locator_->update(dt);
}

void D2aStageSelectExpansion::draw(float) {
  if (locator_) locator_->draw();
}

}  // namespace vask

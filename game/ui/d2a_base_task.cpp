#include "game/ui/d2a_base_task.h"


#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

D2ABaseTask* D2ABaseTask::create(ovn::TaskBase* parent, const char* name) {
  if (!parent) return nullptr;
  return new ("D2ABaseTask") D2ABaseTask(parent, name, 0, 0);
}

D2ABaseTask::D2ABaseTask(ovn::TaskBase* parent, const char* name, std::uint32_t options, std::uint32_t parallelMask)
    : TaskBase(parent, name, options, parallelMask) {}

// A screen without a layout has nothing to wait for.
bool D2ABaseTask::query() { return (!d2anime_ || isD2aTreeLoaded(d2anime_)) && prepare(); }

bool D2ABaseTask::prepare() {
  setD2aTreeLoop(d2anime_, false);
  return true;
}

void D2ABaseTask::execute(float dt) {
  if (!isScreenActive() || !phaseHandler_) return;
  if (d2anime_) d2anime_->update(dt);
  onUpdate(dt);
  (this->*phaseHandler_)(dt);
}

void D2ABaseTask::draw(float) {
  if (isScreenActive() && d2anime_) d2anime_->draw();
}

void D2ABaseTask::requestPhase(std::int32_t phase) {
  if (phase >= kPhaseStart && phase <= kPhaseOut) changePhase(phase);
}

void D2ABaseTask::changePhase(std::int32_t phase) {
  phaseHandler_ = nullptr;
  phase_ = phase;
  switch (phase) {
    case kPhaseStart: enterPhaseStart(); break;
    case kPhaseIn: enterPhaseIn(); break;
    case kPhaseLoop: enterPhaseLoop(); break;
    case kPhaseOut: enterPhaseOut(); break;
    case kPhaseClosed: enterPhaseClosed(); break;
    default: break;
  }
}

void D2ABaseTask::enterPhaseStart() { phaseHandler_ = &D2ABaseTask::onPhaseStart; }

void D2ABaseTask::enterPhaseIn() {
  phaseHandler_ = &D2ABaseTask::onPhaseIn;
  setActive(true);
}

void D2ABaseTask::enterPhaseLoop() {
  phaseHandler_ = &D2ABaseTask::onPhaseLoop;
  if (d2anime_) d2anime_->setFrame(d2anime_->getLabelStart("loop"));
}

void D2ABaseTask::enterPhaseOut() { phaseHandler_ = &D2ABaseTask::onPhaseOut; }

void D2ABaseTask::enterPhaseClosed() {
  setActive(false);
  phaseHandler_ = &D2ABaseTask::onPhaseClosed;
}

void D2ABaseTask::onPhaseStart(float) { changePhase(kPhaseIn); }
void D2ABaseTask::onPhaseIn(float) { changePhase(kPhaseLoop); }
void D2ABaseTask::onPhaseOut(float) { changePhase(kPhaseClosed); }

}  // namespace vask

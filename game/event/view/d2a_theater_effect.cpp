/*
 * Shows one layout as an overlay just in front of the message windows and ends it after a fixed
 * number of passes through a label. The base loads the layout, places it once and then drives it
 * only while active. The looping effect hooks into that frame step, counts the passes and
 * deactivates the base after the last one. The layout is advanced before the hook runs, since the
 * hook tests where the layout now stands.
 */
#include "game/event/view/d2a_theater_effect.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {
// Just in front of the message windows (UI depth index 11).
constexpr float kDepth = getUiDepth(11) - 1.0f;
}  // namespace

D2aTheaterEffectBase::D2aTheaterEffectBase(ovn::TaskBase* parent, const char* layoutFile)
    : TaskBase(parent, "D2aTheaterEffectBase", 0, 0),
      d2aTask_(ovn::memory::createTagged<ovn::D2aTask>("D2aTheaterEffectBase::d2aTask_", ovn::memory::getHeap(0),
                                                        layoutFile, 1)) {}

D2aTheaterEffectBase::~D2aTheaterEffectBase() { ovn::memory::destroyTagged(d2aTask_); }

bool D2aTheaterEffectBase::query() {
  if (ready_) return true;
  // A null layout does not hold the task back: it becomes ready with nothing to draw.
  if (d2aTask_ && !d2aTask_->checkLoaded()) return false;
  if (d2aTask_) setD2aTreeLayerAndDepth(d2aTask_, kLayer, kDepth);
  onLoaded();
  ready_ = true;
  return true;
}

void D2aTheaterEffectBase::execute(float dt) {
  if (!active_ || !d2aTask_) return;
  const std::uint32_t root = ovn::crc32String("_root_");
  d2aTask_->setObjectPosByHash(root, kRootScaleX, 2, 0);
  d2aTask_->setObjectPosByHash(root, kRootScaleY, 3, 0);
  d2aTask_->update(dt);
  onExecute(dt);
}

void D2aTheaterEffectBase::draw(float dt) {
  if (!active_ || !d2aTask_) return;
  d2aTask_->draw();
  onDraw(dt);
}

D2aTheaterEffectLoop::D2aTheaterEffectLoop(ovn::TaskBase* parent) : D2aTheaterEffectBase(parent, kLayoutFile) {}

D2aTheaterEffectLoop::~D2aTheaterEffectLoop() = default;

void D2aTheaterEffectLoop::play() {
  setActive(true);
  ovn::D2aTask* layout = getTask();
  // Without a layout loopsLeft_ stays 0, so isPlaying is false although the task is active.
  if (!layout) return;
  layout->setFrame(layout->getLabelStart(kLoopLabel));
  layout->flags_ |= ovn::D2aTask::kFlagPlaying;
  loopsLeft_ = loopCount_;
}

void D2aTheaterEffectLoop::onExecute(float /*dt*/) {
  ovn::D2aTask* layout = getTask();
  if (!layout || !isD2aLabelEndReached(layout, kLoopLabel)) return;
  // play sets 12, so the twelfth arrival at the label's end gives 0 and stops.
  --loopsLeft_;
  if (loopsLeft_ < 1) {
    stop();
    return;
  }
  layout->setFrame(layout->getLabelStart(kLoopLabel));
}

}  // namespace vask

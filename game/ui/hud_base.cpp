/*
 * Supplies the neutral behaviour that an element overrides: empty passes, always ready, and
 * visible while three separate bytes are set. The event gate is one pointer shared by all
 * elements, and isAllowedByEvent() asks it apart from isVisible().
 */
#include "game/ui/hud_base.h"

#include <atomic>

namespace vask {
namespace {
std::atomic<HudBase::EventGate> eventGate{nullptr};
}  // namespace

HudBase::HudBase(ovn::TaskBase* parent, const char* name, std::uint32_t kind, std::uint32_t options,
                 std::uint32_t parallelMask)
    : ovn::TaskBase(parent, name, options, parallelMask), kind_(kind) {
  setTimeChannel(1);
}

HudBase::~HudBase() = default;

void HudBase::collisionParallelUpdate(float) {}
void HudBase::collisionParallelUpdatePaused(float) {}
void HudBase::collisionParallelPostUpdate(float) {}
void HudBase::hudParallelUpdate(float) {}
void HudBase::hudParallelUpdatePaused(float) {}
void HudBase::hudParallelPostUpdate(float) {}

bool HudBase::isAllowedByEvent() const {
  EventGate gate = eventGate.load(std::memory_order_acquire);
  return !gate || gate();
}

bool HudBase::isVisible() const { return visible_ != 0 && shown_ != 0 && enabled_ != 0; }
void HudBase::setVisible(bool) {}
bool HudBase::isReady() { return true; }

void HudBase::applyVisible(bool visible) {
  visible_ = visible ? 1 : 0;
  setVisible(visible);
}

void HudBase::show() {
  shown_ = 1;
  hiddenByManager_ = 0;
  drawEnabled_ = 1;
}

void HudBase::hide() {
  // A repeated hide changes nothing: if applyEventModeMessage() set shown_ after the first hide,
  // the element stays shown until show() clears the mark and hide() runs again.
  if (hiddenByManager_ != 0) return;
  shown_ = 0;
  hiddenByManager_ = 1;
  drawEnabled_ = 0;
}

void HudBase::setEventGate(EventGate gate) { eventGate.store(gate, std::memory_order_release); }

}  // namespace vask

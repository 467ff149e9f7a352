/*
 * Turns value / max into a frame and holds the layout there with playing off; 3 of 4 gives frame
 * 75.
 */
#include "game/ui/d2a_slider_gauge.h"

#include "engine/text/d2a_task.h"

namespace vask {

void D2aSliderGauge::setValue(std::int32_t value, std::int32_t max) {
  frame_ = max > 0 ? static_cast<float>(value) / static_cast<float>(max) * 100.0f : 0.0f;
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_->setFrame(frame_);
}

}  // namespace vask

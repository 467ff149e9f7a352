#pragma once
// D2aSliderGauge: a gauge drawn by one layout whose frames 0 to 100 run from
// empty to full (a scroll bar's handle position, a slider's fill). The
// gauge never owns its layout; a gauge without one does nothing.
//
// Threads: its owner's phases.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aSliderGauge {
public:
  D2aSliderGauge() = default;
  explicit D2aSliderGauge(ovn::D2aTask* layout) : layout_(layout) {}

  // The layout stops on frame value / max x 100 (frame 0 for a max of 0
  // or below).
  void setValue(std::int32_t value, std::int32_t max);
  float frame() const { return frame_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  float frame_ = 0.0f;
};

}  // namespace vask

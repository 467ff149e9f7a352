#pragma once
// OptionHpGaugeDisplay: the HP-gauge display option, game item 4 (the
// options block's i32 at +20): 0 hides the frame and bar of the HP gauges
// over models, any other value shows them (1 at start). The game page
// writes it when it stores its values, the scene that applies the save
// data when it does.
//
// Threads: written by the option pages on the task tree's thread, read by
// the gauges' draw on a distribution thread (atomic).

#include <cstdint>

namespace vask {

class OptionHpGaugeDisplay {
public:
  static std::int32_t get();
  static void set(std::int32_t value);
  static bool isOn() { return get() != 0; }
};

}  // namespace vask

#pragma once
// OptionHpGaugeDisplay: the HP-gauge display option, the setting an option
// page writes into the game's options: 0 hides the frame and bar of the HP
// gauges over models, any other value shows them (1 at start).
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

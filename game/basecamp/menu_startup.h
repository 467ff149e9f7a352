#pragma once
// The process-wide switch the basecamp's text-entry screens read when they
// are created; the application sets it at start-up.
//
// Threads: set on the first thread before the frame loop starts; read by
// the screens afterwards.

#include <cstdint>

namespace vask {

void setMenuStartupSwitch(std::int32_t value);
std::int32_t menuStartupSwitch();

}  // namespace vask

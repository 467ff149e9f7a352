#pragma once
// The process-wide switch the name entry screens read when they are
// created: the order of the master's names, 1 when the given name comes
// first (every language but 0 and 13 to 15), 0 when the family name does.
// The application sets it at start-up.
//
// Threads: set on the first thread before the frame loop starts; read by
// the screens afterwards.

#include <cstdint>

namespace vask {

void setMenuStartupSwitch(std::int32_t value);
std::int32_t menuStartupSwitch();

}  // namespace vask

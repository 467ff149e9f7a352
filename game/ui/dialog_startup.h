#pragma once
// The two process-wide switches the common text-entry widgets read when
// they are created; the application sets them at start-up.
//
// Threads: set on the first thread before the frame loop starts; read by
// the widgets afterwards.

#include <cstdint>

namespace vask {

void setDialogStartupSwitch0(std::int32_t value);
void setDialogStartupSwitch1(std::int32_t value);
std::int32_t dialogStartupSwitch0();
std::int32_t dialogStartupSwitch1();

}  // namespace vask

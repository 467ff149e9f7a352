/*
 * Keeps two independent integers in atomics, both 0 until set, so a reader on another thread sees
 * a whole value.
 */
#include "game/ui/dialog_startup.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<std::int32_t> switch0{0};
std::atomic<std::int32_t> switch1{0};

}  // namespace

void setDialogStartupSwitch0(std::int32_t value) { switch0.store(value); }
void setDialogStartupSwitch1(std::int32_t value) { switch1.store(value); }
std::int32_t dialogStartupSwitch0() { return switch0.load(); }
std::int32_t dialogStartupSwitch1() { return switch1.load(); }

}  // namespace vask

/*
 * Holds one process-wide integer in an atomic; it reads 0 until it is set.
 */
#include "game/ui/menu_startup.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<std::int32_t> menuSwitch{0};

}  // namespace

void setMenuStartupSwitch(std::int32_t value) { menuSwitch.store(value); }
std::int32_t menuStartupSwitch() { return menuSwitch.load(); }

}  // namespace vask

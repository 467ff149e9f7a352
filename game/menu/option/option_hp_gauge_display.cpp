/*
 * Keeps the option in one atomic integer; relaxed order is enough because no other data travels
 * with it.
 */
#include "game/menu/option/option_hp_gauge_display.h"

#include <atomic>

namespace vask {

namespace {
std::atomic<std::int32_t> value{1};
}  // namespace

std::int32_t OptionHpGaugeDisplay::get() { return value.load(std::memory_order_relaxed); }

void OptionHpGaugeDisplay::set(std::int32_t v) { value.store(v, std::memory_order_relaxed); }

}  // namespace vask

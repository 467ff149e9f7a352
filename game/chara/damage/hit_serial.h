#pragma once
// The hit serial counter: attacks with the same serial and attacker hit a
// target once. One process-wide counter, 1 at start-up.
//
// Threads: any thread (an atomic counter).

#include <cstdint>

namespace vask {

// The counter plus one, stored and returned (the first serial is 2); an
// increment that wraps to 0 stores and returns 1, so 0 never comes.
std::uint32_t nextHitSerial();
// The serial that follows current: current + 1, or 1 where that wraps to 0.
constexpr std::uint32_t followingHitSerial(std::uint32_t current) { return current + 1 == 0 ? 1 : current + 1; }

}  // namespace vask

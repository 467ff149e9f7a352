#include <cstdint>
#include <initializer_list>

#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

void add(Seed& seed, std::initializer_list<std::uint8_t> bytes) { seed.insert(seed.end(), bytes); }
void addInt(Seed& seed, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// A call's first byte: function, names, numbers (mission_script_fuzz.cpp).
std::uint8_t call(std::uint8_t function, std::uint8_t names, std::uint8_t numbers) {
  return static_cast<std::uint8_t>(function | names << 3 | numbers << 5);
}

}  // namespace

OVN_FUZZ_SEEDS(mission_script) {
  // The first play's defeat mission: mission "m", its final control
  // "clear", the KO watch for 6 and the clear, started by itself.
  Seed defeat{5};
  add(defeat, {call(0, 1, 0), 0});
  add(defeat, {call(1, 3, 3), 0, 2, 3});
  addInt(defeat, 0);
  addInt(defeat, 0);
  addInt(defeat, 2);
  add(defeat, {call(3, 2, 2), 0, 2});
  addInt(defeat, 6);
  addInt(defeat, 0);
  add(defeat, {call(4, 2, 0), 0, 2});
  add(defeat, {call(2, 1, 0), 0});
  // Then, once the mission has asked, the KO answer (fired, the watch's
  // key), the victory banner's and the clear event's answers, and the abort
  // of the mission.
  Seed run = defeat;
  add(run, {10, 4, 0});
  addInt(run, 0);
  add(run, {10, 6, 7, 1});
  add(run, {10, 7, 0});
  addInt(run, 0);
  add(run, {10, 8, 0});
  addInt(run, 0);
  add(run, {10, 3, 8});
  addInt(run, 0);
  add(run, {0});
  // Controls of every kind under two missions, one started at once, with
  // aborts and skips; and the calls without their arguments.
  Seed kinds{9};
  add(kinds, {call(0, 1, 0), 0, call(0, 1, 0), 1});
  for (std::uint8_t kind = 0; kind < 3; ++kind) {
    add(kinds, {call(1, 3, 3), kind, 2, 3});
    addInt(kinds, kind);
    addInt(kinds, 0);
    addInt(kinds, kind * 2 + 1);
  }
  add(kinds, {call(3, 2, 2), 0, 2});
  addInt(kinds, 1);
  addInt(kinds, 0);
  add(kinds, {call(4, 2, 0), 1, 2, call(2, 1, 0), 1});
  add(kinds, {4, 20, 1, 2, 4, 22, 1, 2, 4, 5, 0});
  addInt(kinds, -1);
  Seed bare{5, 0, 1, 2, 3, 4};
  return {defeat, run, kinds, bare, {}};
}

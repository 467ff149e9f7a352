// Seeds of the rush messages target: a rush request answered through its
// bouts, a clash with its result and report, an event in the middle, and
// lists cut short.
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"

namespace {

void putRushInt(ovn::fuzz::Seed& seed, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Code index (in the target's list), address bits (first int: 1 the first
// hero, 2 the second; second int likewise in bits 2-3; 0x10 the motions
// end), the three lists, and the frame length in 64ths of a second.
void rushRecord(ovn::fuzz::Seed& seed, std::uint8_t code, std::uint8_t address, const std::vector<std::int32_t>& ints,
            const std::vector<std::int32_t>& values, const std::vector<std::uint8_t>& bytes, std::uint8_t dt) {
  seed.push_back(code);
  seed.push_back(address);
  seed.push_back(static_cast<std::uint8_t>(ints.size()));
  for (std::int32_t v : ints) putRushInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(values.size()));
  for (std::int32_t v : values) putRushInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(bytes.size()));
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  seed.push_back(dt);
}

constexpr std::uint8_t kRushBoth = 1 | (2 << 2);

}  // namespace

OVN_FUZZ_SEEDS(rush_messages) {
  ovn::fuzz::Seed rush;
  rushRecord(rush, 0, kRushBoth, {0, 0}, {1}, {}, 16);                 // rush request
  for (int i = 0; i < 6; ++i) rushRecord(rush, 10, 1, {0, 0}, {}, {}, 32);
  rushRecord(rush, 1, kRushBoth, {0, 0}, {1}, {}, 8);                  // bouts begin
  rushRecord(rush, 5, kRushBoth, {0, 0, 1234, 0}, {}, {0}, 8);         // a bout
  rushRecord(rush, 7, 1, {0}, {0}, {}, 8);                         // first's motion done
  rushRecord(rush, 8, 1, {0}, {}, {1}, 8);                         // a rush hit
  rushRecord(rush, 7, 1 | 0x10, {0}, {1}, {}, 8);                  // the end
  rushRecord(rush, 2, kRushBoth, {0, 0}, {}, {0}, 8);

  ovn::fuzz::Seed clash;
  rushRecord(clash, 0, 2 | (1 << 2), {0, 0}, {2}, {}, 16);
  for (int i = 0; i < 12; ++i) rushRecord(clash, 10, 1, {0, 0}, {}, {}, 40);
  rushRecord(clash, 11, 1, {0}, {}, {}, 8);                        // won
  rushRecord(clash, 12, 2, {0}, {}, {}, 8);                        // lost
  rushRecord(clash, 7, 2 | 0x10, {0}, {1}, {}, 8);

  ovn::fuzz::Seed event;
  rushRecord(event, 0, kRushBoth, {0, 0}, {2}, {}, 16);
  rushRecord(event, 3, 0, {}, {}, {}, 16);
  rushRecord(event, 4, 0, {}, {}, {}, 16);

  ovn::fuzz::Seed cut{5, kRushBoth, 4, 1, 2};
  return {rush, clash, event, cut};
}

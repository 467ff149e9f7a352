// Seeds of the hero messages target: the start of play and the start-ready
// release, a warp and a heal of the player's hero, the AI paused and given
// back, a support request, a HUD text, flag toggles for the other hero, and
// messages cut short.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/seeds.h"

namespace {

void putWord(ovn::fuzz::Seed& seed, std::uint32_t bits) {
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void putFloat(ovn::fuzz::Seed& seed, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  putWord(seed, bits);
}

struct Lists {
  std::vector<std::int32_t> ints;
  std::vector<std::int32_t> second;
  std::vector<float> floats;
  std::vector<std::vector<float>> vectors;
  std::vector<std::uint8_t> bytes;
};

// The code's index in the target's list, the category pick (0 to 3: 0x1,
// 0x100, 0x200, 0x400), the address bits (two per first int: 1 the
// player's hero, 2 the other), the five lists and the frame length in 64ths
// of a second.
void record(ovn::fuzz::Seed& seed, std::uint8_t code, std::uint8_t category, std::uint8_t address, const Lists& l,
            std::uint8_t dt = 2) {
  seed.push_back(code);
  seed.push_back(category);
  seed.push_back(address);
  seed.push_back(static_cast<std::uint8_t>(l.ints.size()));
  for (std::int32_t v : l.ints) putWord(seed, static_cast<std::uint32_t>(v));
  seed.push_back(static_cast<std::uint8_t>(l.second.size()));
  for (std::int32_t v : l.second) putWord(seed, static_cast<std::uint32_t>(v));
  seed.push_back(static_cast<std::uint8_t>(l.floats.size()));
  for (float v : l.floats) putFloat(seed, v);
  seed.push_back(static_cast<std::uint8_t>(l.vectors.size()));
  for (const std::vector<float>& v : l.vectors) {
    for (std::size_t i = 0; i < 4; ++i) putFloat(seed, i < v.size() ? v[i] : 0.0f);
  }
  seed.push_back(static_cast<std::uint8_t>(l.bytes.size()));
  seed.insert(seed.end(), l.bytes.begin(), l.bytes.end());
  seed.push_back(dt);
}

// Indices of the target's code list.
enum : std::uint8_t {
  kPause = 0,
  kResume = 1,
  kWarp = 5,
  kRevive = 6,
  kFloor = 8,
  kSupport = 12,
  kStartReady = 17,
  kHeal = 18,
  kFollowOn = 26,
  kHudText = 31,
  kFollowMode = 35,
  kToggle = 38,
  kAreaEvent = 41,
};
constexpr std::uint8_t kLocal = 2;  // category 0x200
constexpr std::uint8_t kPlayer = 1;
constexpr std::uint8_t kOther = 2;

}  // namespace

OVN_FUZZ_SEEDS(hero_messages) {
  ovn::fuzz::Seed start;
  record(start, kRevive, kLocal, 0, {});
  record(start, kStartReady, kLocal, 0, {{1}, {}, {}, {}, {}});
  record(start, kWarp, kLocal, kPlayer, {{0}, {}, {}, {{4.0f, 0.0f, -2.0f, 1.0f}, {0.0f, 1.5f, 0.0f, 0.0f}}, {}});
  record(start, kHeal, kLocal, kPlayer, {{0}, {}, {25.0f}, {}, {}});
  record(start, kFloor, kLocal, kPlayer, {{0}, {}, {0.3f}, {}, {}});

  ovn::fuzz::Seed control;
  record(control, kPause, 0, 0, {});
  record(control, kResume, 0, 0, {});
  record(control, kSupport, kLocal, kPlayer | (kOther << 4), {{0, 1, 0}, {7}, {}, {{1.0f, 0.0f, 1.0f, 1.0f}}, {}});
  record(control, kFollowMode, kLocal, kOther, {{0, 1}, {}, {}, {}, {}});
  record(control, kFollowMode, kLocal, kOther, {{0, 0}, {}, {}, {}, {}});

  ovn::fuzz::Seed flags;
  record(flags, kFollowOn, kLocal, kOther, {{0}, {}, {}, {}, {}});
  record(flags, kToggle, kLocal, kOther, {{0}, {}, {}, {}, {1}});
  record(flags, kHudText, kLocal, kPlayer, {{0, 1234}, {}, {}, {}, {}});
  record(flags, kAreaEvent, kLocal, 0, {{17, -1}, {3}, {}, {}, {}});

  // Not a number where a position, a heal or a floor goes.
  ovn::fuzz::Seed bad;
  const float nan = __builtin_nanf("");
  record(bad, kWarp, kLocal, kPlayer, {{0}, {}, {}, {{nan, 0.0f, 0.0f, 1.0f}}, {}});
  record(bad, kHeal, kLocal, kPlayer, {{0}, {}, {nan}, {}, {}});
  record(bad, kHeal, kLocal, kPlayer, {{0}, {}, {-1.0e30f}, {}, {}});
  record(bad, kFloor, kLocal, kPlayer, {{0}, {}, {nan}, {}, {}});

  ovn::fuzz::Seed cut{kWarp, kLocal, kPlayer, 3, 1, 2};
  return {start, control, flags, bad, cut};
}

#pragma once
// The motions of the animation benchmarks: 48-bit rotations keyed on every
// track (turning about y, each track and phase its own way), raw
// translations keyed on the first 20 tracks, keys on every third interior
// frame of blocks of 32, about 120 frames at 30 a second.

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/motion_writer.h"

namespace ovn::bench {

inline constexpr int kKeyedTranslations = 20;

inline std::vector<std::uint8_t> keyedMotion(int tracks, float phase) {
  ovn::test::MotionSpec spec;
  constexpr int kInterior = 32, kFrames = 120;
  for (int first = 0; first < kFrames; first += kInterior + 1) {
    spec.blocks.push_back({static_cast<std::uint16_t>(first), kInterior});
  }
  spec.duration = static_cast<float>(spec.blocks.size() * (kInterior + 1)) / spec.sampleRate;
  spec.paddingJointSlot = static_cast<std::uint16_t>(tracks);
  auto keyed = [&](int kind, int slot) {
    ovn::test::MotionKeyedChannel c;
    c.slot = static_cast<std::uint16_t>(slot);
    for (const ovn::test::MotionBlockSpec& b : spec.blocks) {
      std::vector<ovn::test::MotionKey> keys;
      for (int f = 0; f <= kInterior + 1; ++f) {
        if (f != 0 && f != kInterior + 1 && f % 3) continue;
        const float x = phase + 0.05f * static_cast<float>(b.firstFrame + f) + 0.1f * static_cast<float>(slot);
        const ovn::test::MotionValue v = kind == 0 ? ovn::test::MotionValue{0, std::sin(x / 2), 0, std::cos(x / 2)}
                                                   : ovn::test::MotionValue{x, 0.1f, 0, 1};
        keys.push_back({static_cast<std::uint16_t>(f), v});
      }
      c.blocks.push_back(keys);
    }
    spec.keyed[static_cast<std::size_t>(kind)].push_back(c);
  };
  for (int t = 0; t < tracks; ++t) {
    keyed(0, t);
    if (t < kKeyedTranslations) keyed(1, t);
  }
  return ovn::test::writeMotion(spec).bytes;
}

}  // namespace ovn::bench

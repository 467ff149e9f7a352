/*
 * Packs small key lists and a shared set of frames into the byte layout that the key list fuzz
 * target reads, as float and as integer lists.
 */
#include <cstring>

#include "fuzz/seeds.h"
#include "tests/support/d2b_writer.h"

using ovn::test::D2bKey;
using ovn::test::writeD2bKeyPool;

namespace {

// Mode byte, key count, the pool, then the frames to evaluate at.
ovn::fuzz::Seed keyListSeed(bool intList, const std::vector<D2bKey>& keys, const std::vector<float>& frames) {
  // The count takes one byte, so a list must stay within 255 keys: 256 would be stored as 0 and
  // its pool read as frames.
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(intList ? 1 : 0), static_cast<std::uint8_t>(keys.size())};
  const std::vector<std::uint8_t> pool = writeD2bKeyPool(keys, intList);
  seed.insert(seed.end(), pool.begin(), pool.end());
  for (float frame : frames) {
    std::uint32_t bits;
    std::memcpy(&bits, &frame, 4);
    // High byte first, as the target reads it back: 5.5f has the bits 0x40B00000 and is stored as
    // 40 B0 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(d2a_key_list) {
  // For keys at 0 and 10 these fall before the first, on both, between them and past the last.
  const std::vector<float> frames = {-5.0f, 0.0f, 5.0f, 5.5f, 9.99f, 10.0f, 15.0f, 99.0f};
  return {
      keyListSeed(false, {}, frames),
      keyListSeed(false, {{0, 10.0f, 0}, {10, 20.0f, 0}}, frames),
      keyListSeed(true, {{0, 10.0f, 0}, {10, 20.0f, 0}}, frames),
      keyListSeed(false, {{0, 0.0f, 3}, {10, 100.0f, 0}}, frames),
      keyListSeed(false, {{0, 1.0f, 0}, {10, 2.0f, 2}, {20, 3.0f, 0}}, frames),
      keyListSeed(false, {{0, 0.0f, 1}, {10, 10.0f, 1}, {20, 20.0f, 1}, {30, 30.0f, 0}}, frames),
      // Coincident and unsorted spline keys.
      keyListSeed(false, {{0, 4.0f, 1}, {0, 4.0f, 1}, {10, 14.0f, 1}, {10, 14.0f, 1}}, frames),
      keyListSeed(true, {{0, 0.0f, 1}, {20, 255.0f, 1}, {10, 3.0f, 1}, {30, 2.0f, 4}}, frames),
  };
}

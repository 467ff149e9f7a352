// Seeds of the room setup data target: an offset into the current slot
// record and the options block, and the bytes laid there: the start of the
// slot (its selected hero), a run of 0xFF over the presets, and zeros.
#include <cstring>
#include <vector>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed at(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  return ovn::fuzz::offsetSeed(offset, bytes);
}

}  // namespace

OVN_FUZZ_SEEDS(room_setup_data) {
  return {at(0, {30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), at(1000, std::vector<std::uint8_t>(4096, 0xFF)),
          at(180000, std::vector<std::uint8_t>(2048, 0)), {}};
}

// Seeds of the option values target: a block of the options' defaults, one
// of all bits set (no numbers, switches of 255), one of values past their
// ranges, each with a profile and page edits.
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"
#include "game/save/user_options.h"

namespace {

using ovn::fuzz::Seed;

constexpr std::size_t kFieldsBegin = 16;
constexpr std::size_t kFieldsEnd = 348;
constexpr std::size_t kLateBegin = 7152;
constexpr std::size_t kLateEnd = 7156;

Seed blockSeed(const vask::UserOptions& block, const std::vector<std::uint8_t>& tail) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
  Seed seed(bytes + kFieldsBegin, bytes + kFieldsEnd);
  seed.insert(seed.end(), bytes + kLateBegin, bytes + kLateEnd);
  seed.insert(seed.end(), tail.begin(), tail.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(option_values) {
  vask::UserOptions defaults;
  vask::UserOptions odd;
  odd.gameOption4 = 40;
  odd.cameraSliders[0] = 3.0f;
  odd.cameraSliders[1] = -1.0f;
  odd.cameraValues[0] = std::numeric_limits<float>::infinity();
  odd.volumes[2] = std::numeric_limits<float>::quiet_NaN();
  odd.screenValue = 50.0f;
  odd.soundSwitchOff = 3;
  Seed ones((kFieldsEnd - kFieldsBegin) + (kLateEnd - kLateBegin), 0xFF);
  ones.insert(ones.end(), {1, 3, 3, 0, 0, 0, 0, 1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF});
  return {blockSeed(defaults, {1, 0, 2, 0, 0, 0, 1, 0, 1, 1, 5, 0, 0, 0}),
          blockSeed(odd, {0, 3, 3, 0, 0, 0, 0, 0, 1, 1, 11, 0, 0, 0, 1, 9, 0, 0, 0}), ones};
}

// Seeds of the sound names target: the cue names of each naming rule.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed named(std::uint8_t kind, std::uint8_t size, const std::string& name) {
  ovn::fuzz::Seed seed{kind, size};
  seed.insert(seed.end(), name.begin(), name.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(sound_names) {
  return {
      named(6, 32, "evt_001"),     named(6, 32, "st_010"),      named(6, 32, "CH_001_AV_X"),
      named(6, 4, "CH0010_AV_X"),  named(6, 32, "CH001_AV_X"),  named(6, 32, "XY_123"),
      named(4, 32, "CH001xAP"),    named(4, 32, "CH002xNP2"),   named(4, 3, "SV0102"),
      named(4, 32, "ABCD"),        named(3, 2, "BGM_X"),        named(0xff, 32, "CH001_CLOTH_X"),
      named(0, 32, "CLOTH_RUN"),
  };
}

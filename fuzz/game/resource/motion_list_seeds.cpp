// Seeds of the motion list fuzz target: motions before and after a pack,
// the no-interpolation switch in several cases, unknown names, comments,
// over-long fields and a cut quote.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/chr_writer.h"

OVN_FUZZ_SEEDS(motion_list) {
  const std::string list = ovn::test::writeTabLines({
      {";MOTION", "motion/idle.mtb", "IDLE"},
      {"MOTION", "motion/idle.mtb", "IDLE", "NO_LERP"},
      {"PACK", "chara"},
      {"MOTION", "motion/pk_run.mtb", "RUN", "no_lerp"},
      {"MOTION", "motion/missing.mtb", "MISSING"},
      {"MOTION", "motion/x.mtb", "UNKNOWN"},
      {"PACK", "none"},
      {"MOTION", std::string(300, 'f'), "RUN"},
  });
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.emplace_back(list.begin(), list.end());
  const std::string cut = "MOTION\t\"motion/idle.mtb\tIDLE\r\nPACK\tchara";
  seeds.emplace_back(cut.begin(), cut.end());
  return seeds;
}

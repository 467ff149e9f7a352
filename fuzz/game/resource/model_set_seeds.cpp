// Seeds of the model-set fuzz target: tables written by the tab-line
// writer, with the model, motions known and unknown, scales and comments,
// and tables that name their own file.
#include "fuzz/seeds.h"
#include "tests/support/chr_writer.h"

namespace {

ovn::fuzz::Seed seed(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

}  // namespace

OVN_FUZZ_SEEDS(model_set) {
  using ovn::test::writeTabLines;
  return {
      seed(writeTabLines({{"MODEL", "hero.mdl"}, {"MOTION", "idle.mtb", "IDLE"}, {"SCALE", "2", "2", "2"}})),
      seed(writeTabLines({{";MODEL", "hero.mdl"},
                          {"MODEL", "\"hero.mdl\""},
                          {"MOTION", "idle.mtb", "RUN"},
                          {"MOTION", "idle.mtb", "WALK"},
                          {"MOTION", "missing.mtb", "IDLE"},
                          {"SCALE", "-1.5", "0.25"}})),
      seed(writeTabLines({{"MOTION", "idle.mtb", "IDLE"}, {"SCALE", "1", "1", "1"}, {"MODEL", "missing.mdl"}})),
      // The set's own file, which the target loads it from: a load that
      // would wait on itself.
      seed(writeTabLines({{"MODEL", "set.txt"}})),
      seed(writeTabLines({{"MODEL", "hero.mdl"}, {"MOTION", "set.txt", "IDLE"}})),
  };
}

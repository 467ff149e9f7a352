// Seeds of the event configuration fuzz target: a character table, a
// replace-text table, one file of record layout, and a cut copy of each.
#include "fuzz/seeds.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/keyed_table_writer.h"

OVN_FUZZ_SEEDS(event_config) {
  ovn::test::EventCharacterRow hero;
  hero.charaId = 1;
  hero.walkMotionCommand = "EVENT_WALK";
  hero.headNodeName = "Neck";
  hero.cameraFov = 40.0f;
  ovn::test::EventCharacterRow plain;
  plain.charaId = 21;
  std::vector<ovn::fuzz::Seed> seeds = {
      ovn::test::eventCharacterConfigFile({hero, plain}),
      ovn::test::replaceTextConfigFile({{"st201", "TXT_A", "SKIP"}, {"st201", "TXT_A", "TXT_A1"}}),
      ovn::test::writeKeyedRecordFile(
          10, {{"EVENT3D_MODELSEQ_CONFIG", {4, 4}, {{ovn::test::KeyedField::number(1), ovn::test::KeyedField::number(2)}}}})
          .bytes,
  };
  for (std::size_t i = 0; i < 3; ++i) {
    ovn::fuzz::Seed cut = seeds[i];
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
  }
  return seeds;
}

// Seeds of the "AEventConfig" fuzz target: a table of excluded and kept
// events, an empty one, one whose names are plain numbers, a cell-layout
// file, and cut copies of the first.
#include "engine/core/keyed_table.h"
#include "fuzz/seeds.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/keyed_table_writer.h"

OVN_FUZZ_SEEDS(event_ex_config) {
  using ovn::test::KeyedField;
  const ovn::fuzz::Seed full =
      ovn::test::eventExConfigFile({{"en_ch004_01.event", 0}, {"en_kept.event", 1}, {"en_ch004_01.event", 0}});
  std::vector<ovn::fuzz::Seed> seeds = {
      full,
      ovn::test::eventExConfigFile({}),
      ovn::test::writeKeyedRecordFile(10, {{"AEventConfig", {8, 8}, {{KeyedField::number(64), KeyedField::number(0)}}}})
          .bytes,
      ovn::test::writeKeyedCellFile(9, {{"AEventConfig", {"name"}, {"r0"}, {ovn::test::KeyedCell::string("en_a")}}})
          .bytes,
  };
  for (std::size_t keep : {full.size() / 2, full.size() - 3}) seeds.emplace_back(full.begin(), full.begin() + keep);
  return seeds;
}

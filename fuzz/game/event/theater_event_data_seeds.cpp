// Seeds of the theater table fuzz target: the complete sample tables, a file
// without tables, one with a missing column and an odd type, and a cut copy.
#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/theater_event_data_writer.h"

OVN_FUZZ_SEEDS(theater_event_data) {
  using ovn::test::KeyedCell;
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::TheaterEventTables tables = ovn::test::sampleTheaterEventTables();
  seeds.push_back(ovn::test::writeTheaterEventFile(tables));
  ovn::test::TheaterEventTables none = tables;
  none.omitSpeakers = none.omitAnimations = none.omitOffsets = none.omitGroups = none.omitEffects = true;
  seeds.push_back(ovn::test::writeTheaterEventFile(none));
  seeds.push_back(ovn::test::writeKeyedCellFile(
                      9, {ovn::test::dbCellTable("TheaterAnimationTable", {"animationId", "animationType"},
                                                 {{KeyedCell::integer(1), KeyedCell::string("Combo")},
                                                  {KeyedCell::raw(3, 0x7FFFFFF0u), KeyedCell::number(2.0f)}}),
                          ovn::test::dbCellTable("DoubleSpeakerDefine", {"speaker2"}, {{KeyedCell::integer(4)}})})
                      .bytes);
  ovn::fuzz::Seed cut = seeds.front();
  cut.resize(cut.size() * 2 / 3);
  seeds.push_back(cut);
  return seeds;
}

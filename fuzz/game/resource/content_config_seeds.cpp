// Seeds of the additional-content configuration fuzz target: 85 contents
// (both kinds), a content without a folder, a long folder, another table
// only, a record-layout file and a cut file.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/keyed_table_writer.h"

OVN_FUZZ_SEEDS(content_config) {
  using ovn::test::KeyedCell;
  ovn::test::KeyedCellTable table{"DLCConfig", {"folder", "value", "c2", "c3", "c4"}, {}, {}};
  for (int row = 0; row < 85; ++row) {
    table.rows.push_back("row" + std::to_string(row));
    table.cells.push_back(row == 3 ? KeyedCell::integer(1)
                                   : KeyedCell::string(row == 4 ? std::string(300, 'f') : "pack" + std::to_string(row)));
    table.cells.push_back(KeyedCell::integer(row));
    for (int column = 2; column < 5; ++column) table.cells.push_back(KeyedCell{});
  }
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(ovn::test::writeKeyedCellFile(6, {table}).bytes);
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {ovn::test::KeyedCellTable{"Other", {"a"}, {"r"}, {}}}).bytes);
  seeds.push_back(
      ovn::test::writeKeyedRecordFile(10, {{"DLCConfig", {-8, 4}, {{ovn::test::KeyedField::string("x")}}}}).bytes);
  ovn::test::KeyedTableFile cut = ovn::test::writeKeyedCellFile(6, {table});
  cut.bytes.resize(cut.bytes.size() / 2);
  seeds.push_back(cut.bytes);
  return seeds;
}

// Seeds of the effect table fuzz target: boot-group tables with packages,
// plain effects, skipped rows, names past the buffers, and sound cells of
// every bank form; a record-layout file and a cut file.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;

// effect, sound, bank, delay
KeyedCellTable soundTable(const std::string& name, const std::vector<std::vector<KeyedCell>>& rows) {
  KeyedCellTable table{name, {"effect", "sound", "bank", "delay"}, {}, {}};
  // Rows are named by how many came before, so the first is row0 and the second row1. An empty
  // list, as for Menu, leaves a table with its four columns and no rows or cells.
  for (const std::vector<KeyedCell>& row : rows) {
    table.rows.push_back("row" + std::to_string(table.rows.size()));
    // Cells of all rows share one flat list, so each row must give exactly four; row 2's bank then
    // sits at index 2 * 4 + 2 = 10. A column without a value still needs a C{} to hold its place.
    table.cells.insert(table.cells.end(), row.begin(), row.end());
  }
  return table;
}

}  // namespace

OVN_FUZZ_SEEDS(effect_table) {
  using C = KeyedCell;
  const std::string longName(300, 'n');
  const std::vector<KeyedCellTable> tables = {
      soundTable("System", {{C::string("spark"), C::string("SE_SPARK"), C::string("BANK_STAGE"), C::number(0.5f)},
                            {C::string("dust.eff"), C::string("SE_DUST"), C::string("ACTSE"), C{}},
                            {C::string("/off.efp"), C::string("SE_OFF"), C::string("ACTVOICE"), C{}},
                            {C::string("ring.efp"), C::string("SE_RING"), C::string("BANK_SYSTEM/2d"), C{}}}),
      soundTable("SoulSword", {{C::string(longName + ".efp"), C::string(std::string(40, 'c')),
                                C::string(std::string(80, 'b') + "/x"), C::integer(3)},
                               {C::string("spark"), C{}, C::string("NO_BANK"), C::number(-1.0f)},
                               {C{}, C::string("SE_NONE"), C{}, C{}}}),
      soundTable("Menu", {}),
  };
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(ovn::test::writeKeyedCellFile(6, tables).bytes);
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {tables[0]}).bytes);
  // Written afresh, so shortening it leaves the whole file already in the seeds intact.
  ovn::test::KeyedTableFile cut = ovn::test::writeKeyedCellFile(6, tables);
  // Multiplying before dividing matters in integer arithmetic: 100 bytes leave 66, while 2 / 3
  // taken first would leave none.
  cut.bytes.resize(cut.bytes.size() * 2 / 3);
  seeds.push_back(cut.bytes);
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, {{"System", {-8, 4}, {{ovn::test::KeyedField::string("spark")}}}})
                      .bytes);
  return seeds;
}

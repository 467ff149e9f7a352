// Seeds of the command list target: two levels ahead of a cell file with
// tables of both forms of character 1 and of character 3 (groups of one,
// three and six rows, every command text and a stranger), the same with
// other levels, a cut copy, and a file of the record layout.
#include <cstring>

#include "fuzz/seeds.h"
#include "tests/support/command_list_writer.h"
#include "tests/support/database_record_writer.h"

namespace {

using ovn::test::commandListTable;

std::vector<std::uint8_t> withLevels(std::int32_t previous, std::int32_t level, const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> seed(8);
  std::memcpy(seed.data(), &previous, 4);
  std::memcpy(seed.data() + 4, &level, 4);
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

std::vector<std::uint8_t> commandFile() {
  return ovn::test::writeKeyedCellFile(
             9, {commandListTable("sv01", {{1, {{"n1", "A"}, {"s1", "B"}}},
                                           {4, {{"n1", "AA!"}, {"n2", "B!"}, {"jn1", "BB"}}},
                                           {4, {{"js3", "BB!"}, {"n9", "A!"}}},
                                           {4, {{"jn5", "AA"}, {"s3", "C"}}},
                                           {10, {{"n1", "B"}}}}),
                 commandListTable("sv01b", {{1, {{"n1", "B"}}}, {7, {{"n3", "A!"}}}}),
                 commandListTable("sv03", {{2, {{"n1", "A"}}}, {2, {{"n1", "A"}}}, {2, {{"n1", "A"}}},
                                           {2, {{"n1", "A"}}}, {2, {{"n1", "A"}}}, {2, {{"n1", "AA!"}}},
                                           {18, {{"s2", "BB!"}}}})})
      .bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(command_list) {
  std::vector<ovn::fuzz::Seed> seeds;
  const std::vector<std::uint8_t> file = commandFile();
  seeds.push_back(withLevels(3, 5, file));
  seeds.push_back(withLevels(0, 20, file));
  std::vector<std::uint8_t> cut = file;
  cut.resize(cut.size() * 2 / 3);
  seeds.push_back(withLevels(9, 10, cut));
  seeds.push_back(withLevels(
      1, 4,
      ovn::test::writeKeyedRecordFile(
          10, {ovn::test::dbRecordTable("sv01", 16, {0}, {ovn::test::DbRecord(16).text(0, "A").i32(8, 1)})})
          .bytes));
  return seeds;
}

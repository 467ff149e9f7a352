// Seeds of the side-mission text target: a mission file with rows of every
// target form (numbers, ranks, nonsense, a negative number) and a result
// table that grades stage "st001", joined by their length word; and the same
// with the result table cut short.
#include <cstring>

#include "fuzz/seeds.h"
#include "game/database/result_db.h"
#include "game/database/side_mission_db.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::KeyedCell;

// The length goes in front in the machine's own byte order, copied with memcpy just as the fuzz
// target copies it back out, so the split falls exactly where the mission bytes end. Anything
// after that point is the result table.
std::vector<std::uint8_t> joined(const std::vector<std::uint8_t>& missions, const std::vector<std::uint8_t>& results) {
  std::vector<std::uint8_t> out(4);
  const auto length = static_cast<std::uint32_t>(missions.size());
  std::memcpy(out.data(), &length, 4);
  out.insert(out.end(), missions.begin(), missions.end());
  out.insert(out.end(), results.begin(), results.end());
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(side_mission_text) {
  // Byte offsets inside one record. The rows below write 8, 16 and 24 through text(); the loop
  // adds the sixteen offsets from 64 to 184, which no row fills.
  std::vector<std::uint32_t> texts = {8, 16, 24};
  for (std::uint32_t at = 64; at <= 184; at += 8) texts.push_back(at);
  struct Row {
    const char* key;
    const char* type;
    const char* target;
    std::int32_t time;
    float hp;
  };
  // Text keys repeat on purpose-neutral ground: "SM_0" and "SM_1" each serve two rows, and only
  // the id tells these apart. The target "-4" exercises the check that a target count is not
  // negative, and 3.0e38f lies close to the largest float.
  const Row rows[] = {{"SM_0", "KO_COUNT", "RESULT_B", 60, -1.0f},  {"SM_1", "COMBO_COUNT", "RESULT_EX", 0, 0.755f},
                      {"SM_2", "GET_AREA", "12", 0, 3.0e38f},       {"SM_0", "RUSH_COUNT", "-4", -5, 0.5f},
                      {"SM_1", "NOPE", "RESULT_Z", 2147483647, -0.0f}};
  std::vector<DbRecord> records;
  std::int32_t id = 1;
  for (const Row& r : rows) {
    // Ids run from 1 to 5 in row order. The offsets passed to text() must be among those listed in
    // texts.
    records.push_back(DbRecord(vask::SideMissionDatabaseImple::kRecordSize)
                          .i32(0, id++).text(8, r.key).text(16, r.type).text(24, r.target).i32(40, r.time)
                          .f32(48, r.hp).i8(56, 1));
  }
  const std::vector<std::uint8_t> missions =
      ovn::test::writeKeyedRecordFile(
          10, {ovn::test::dbRecordTable("SideMissionData", vask::SideMissionDatabaseImple::kRecordSize, texts, records)})
          .bytes;
  const std::vector<std::string> columns = {"stage_id", "ko_lower_ps4", "ko_upper_ps4", "combo_lower_ps4",
                                            "combo_upper_ps4"};
  std::vector<std::vector<KeyedCell>> grades;
  // Only the first of the four rows names the stage; the others leave that cell blank. The lower
  // bounds fall with the rank: 400, 300, 200, 100 for ko and 40, 30, 20, 10 for combo, whose upper
  // bound stays blank.
  for (int rank = 0; rank < 4; ++rank) {
    grades.push_back({rank == 0 ? KeyedCell::string("st001") : KeyedCell{}, KeyedCell::string(std::to_string(400 - 100 * rank)),
                      KeyedCell::string("999"), KeyedCell::string(std::to_string(40 - 10 * rank)), KeyedCell{}});
  }
  std::vector<std::string> keys = {"a", "b", "c", "d"};
  std::vector<std::uint8_t> results =
      ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("EvaluationTable", columns, grades, keys)}).bytes;
  // The whole seed is built before the next line shortens results in place.
  std::vector<ovn::fuzz::Seed> seeds = {joined(missions, results)};
  // The length word counts mission bytes only, so the mission part stays intact and just the table
  // loses its second half.
  results.resize(results.size() / 2);
  seeds.push_back(joined(missions, results));
  return seeds;
}

// Seeds of the stage chain target: the sample tree's stage list, and stages
// with every combination of event lists before, between and after, a
// basecamp visit, an alternative ending, lists the event database lacks, a
// nameless row; and a cut copy.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/sample_tree.h"

namespace {

using ovn::test::DbRecord;

DbRecord stage(const std::string& name, const char* before, const char* basecamp, const char* between,
               const char* battle, const char* after, const char* alternative) {
  DbRecord row(288);
  row.text(0, name).text(8, "1").text(16, before).text(24, basecamp).text(32, between).text(40, battle);
  row.text(48, after).text(56, alternative);
  return row;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_chain) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const ovn::test::SampleFile& file : ovn::test::buildSampleTree()) {
    if (file.path == "resource/common/database/stage/stage.bin") seeds.push_back(file.bytes);
  }
  const auto written = ovn::test::writeKeyedRecordFile(
      10, {ovn::test::dbRecordTable("StageDataStruct", 288, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72},
                                    {stage("st1", "ev_prologue", "bc", "st201_clear", "battle", "ev_long", "ev_prologue"),
                                     stage("st2", "", "bc", "", "battle", "", ""),
                                     stage("st3", "ev_missing", "", "ev_long", "", "ev_missing", "ev_long"),
                                     stage("st4", "", "", "", "b", "", ""), DbRecord(288)})});
  seeds.push_back(written.bytes);
  ovn::fuzz::Seed cut = written.bytes;
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}

#include "tests/support/shot_table_writer.h"

namespace ovn::test {
namespace {

const std::vector<std::uint32_t> kShotTexts = {0,   16,  208, 216, 224, 232, 256, 264,
                                               296, 304, 312, 320, 328, 336, 360, 376};

}  // namespace

DbRecord shotRow(const std::string& name, const std::string& modelPath, std::int32_t modelCount) {
  DbRecord row(384);
  if (!name.empty()) row.text(0, name);
  if (!modelPath.empty()) row.text(264, modelPath);
  row.i8(8, 0).i32(52, modelCount).text(360, "NORMAL");
  return row;
}

KeyedRecordTable shotTable(const std::vector<DbRecord>& rows) { return dbRecordTable("ShotData", 384, kShotTexts, rows); }

}  // namespace ovn::test

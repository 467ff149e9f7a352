#pragma once
// Shot tables for tests, fuzz seeds and benchmarks: "ShotData" rows of the
// record layout (384 bytes, texts at the offsets the shot table reads).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// A row named name whose second model is modelPath (empty: no text) with
// modelCount pooled models.
DbRecord shotRow(const std::string& name, const std::string& modelPath, std::int32_t modelCount);
// The "ShotData" table of rows.
KeyedRecordTable shotTable(const std::vector<DbRecord>& rows);

}  // namespace ovn::test

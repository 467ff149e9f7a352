#pragma once
// Damage reaction tables for tests, fuzz seeds, benchmarks and the sample
// tree: "DamageReaction" rows (64 bytes, the name and counter-shot name as
// texts) and "DamageReactionCommon" rows (16 bytes) of the record layout.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// A reaction named name of kind code kindCode, one hit, nothing else set.
DbRecord damageReactionRow(const std::string& name, std::int8_t kindCode);
// A common row: multipliers x, y, z for target class targetClass.
DbRecord damageReactionCommonRow(float x, float y, float z, std::int8_t targetClass);
// The file of both tables (the common one only when commonRows is not
// empty), layout version 10.
std::vector<std::uint8_t> damageReactionFile(const std::vector<DbRecord>& rows,
                                             const std::vector<DbRecord>& commonRows = {});

}  // namespace ovn::test

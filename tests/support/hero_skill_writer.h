#pragma once
// The hero database's skill and support tables for tests and fuzz seeds,
// each laid out with its record size and text fields: "activeskill" (272
// bytes, texts at 8, 40, 256), "ActiveskillIconColor" and "AlignmentTable"
// (20), "Support" (56, texts at 8 and 24), "TriggerSkill" and
// "TriggerCombo" (16, text at 0), the three support level tables (8), and
// the parameter file's "HeroParameter" (256, text at 0), "ClassExParameter"
// (40) and "HeroCommonParameter" (4) that the skill lookups read beside them.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// A table by its name; an unknown name gives 8-byte records without texts.
KeyedRecordTable heroSkillTable(const std::string& name, const std::vector<DbRecord>& rows);
// An empty record of the named table's size.
DbRecord heroSkillRecord(const std::string& name);

// An "activeskill" row: id, owner, needed level, group, grade.
DbRecord activeSkillRow(std::int32_t id, const std::string& owner, std::int16_t level, std::int8_t group,
                        std::uint8_t grade);
// A "Support" row: id, owner, needed level, level table name.
DbRecord supportRow(std::int32_t id, const std::string& owner, std::int32_t level, const std::string& table);

}  // namespace ovn::test

#pragma once
// The hero tables' record layouts for tests and fuzz seeds: the text offsets
// of the "HeroPathData" and "HeroComboList" records, rows of the tables the
// hero data reads, and the other hero tables by name, each laid out with its
// record size and text fields:
//   hero_voice.bin: "voiceTable" (136 bytes, texts at 0, 8, ... 128),
//     "masterVoiceTable" and "masterCueList" (16, texts at 0 and 8),
//     "supportVoice" (40, texts at 0, 8, 16, 24);
//   hero_parameter.bin: "activeskill" (272, texts at 8, 40, 256),
//     "ActiveskillIconColor" and "AlignmentTable" (20), "HeroParameter"
//     (256, text at 0), "ClassExParameter" (40), "HeroCommonParameter" (4);
//   hero_support.bin: "Support" (56, texts at 8 and 24), "TriggerSkill" and
//     "TriggerCombo" (16, text at 0), the three support level tables (8).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// Texts of "HeroPathData" (760 bytes): 0 ... 584 and 616 ... 752.
std::vector<std::uint32_t> heroPathTextOffsets();
// Texts of "HeroComboList" (376 bytes): 8, the ten buttons and motion names.
std::vector<std::uint32_t> heroComboTextOffsets();

// The three character tables of hero_parameter.bin.
KeyedRecordTable heroParameterTable(const std::vector<DbRecord>& rows);
KeyedRecordTable heroPathTable(const std::vector<DbRecord>& rows);
KeyedRecordTable heroComboTable(const std::vector<DbRecord>& rows);

// A table of the list above by its name; an unknown name gives 8-byte
// records without texts.
KeyedRecordTable heroTable(const std::string& name, const std::vector<DbRecord>& rows);
// An empty record of the named table's size.
DbRecord heroRecord(const std::string& name);

// An "activeskill" row: id, owner, needed level, group, grade.
DbRecord activeSkillRow(std::int32_t id, const std::string& owner, std::int16_t level, std::int8_t group,
                        std::uint8_t grade);
// A "Support" row: id, owner, needed level, level table name.
DbRecord supportRow(std::int32_t id, const std::string& owner, std::int32_t level, const std::string& table);

}  // namespace ovn::test

/*
 * Describes hero tables by record size and text offsets, then builds tables and rows from those
 * descriptions. Most tables are found by name through one lookup, which heroTable and heroRecord
 * share so that rows and table agree in size. The path and combo tables carry their own sizes and
 * offset lists instead.
 */
#include "tests/support/hero_table_writer.h"

namespace ovn::test {
namespace {

// Both ends are included: 0 to 128 in steps of 8 gives 17 offsets. A first above last adds
// nothing.
void appendRange(std::vector<std::uint32_t>& offsets, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t at = first; at <= last; at += 8) offsets.push_back(at);
}

struct Layout {
  std::uint32_t size;
  std::vector<std::uint32_t> texts;
};

Layout heroTableWriterLayoutOf(const std::string& name) {
  if (name == "voiceTable") {
    Layout layout{136, {}};
    appendRange(layout.texts, 0, 128);
    return layout;
  }
  if (name == "masterVoiceTable" || name == "masterCueList") return {16, {0, 8}};
  if (name == "supportVoice") return {40, {0, 8, 16, 24}};
  if (name == "activeskill") return {272, {8, 40, 256}};
  if (name == "ActiveskillIconColor" || name == "AlignmentTable") return {20, {}};
  if (name == "Support") return {56, {8, 24}};
  if (name == "TriggerSkill" || name == "TriggerCombo") return {16, {0}};
  if (name == "HeroParameter") return {256, {0}};
  if (name == "ClassExParameter") return {40, {}};
  if (name == "HeroCommonParameter") return {4, {}};
  return {8, {}};
}

}  // namespace

std::vector<std::uint32_t> heroPathTextOffsets() {
  std::vector<std::uint32_t> offsets;
  appendRange(offsets, 0, 584);
  // The offsets from 592 to 615 are skipped, as they are not text fields. The two runs give 74 and
  // 18 offsets.
  appendRange(offsets, 616, 752);
  return offsets;
}

std::vector<std::uint32_t> heroComboTextOffsets() {
  std::vector<std::uint32_t> offsets = {8};
  appendRange(offsets, 32, 104);
  appendRange(offsets, 296, 368);
  return offsets;
}

KeyedRecordTable heroParameterTable(const std::vector<DbRecord>& rows) { return heroTable("HeroParameter", rows); }

// The size is given here because the name lookup does not know this table:
// heroRecord("HeroPathData") would give an 8-byte record, so rows need a DbRecord of 760 bytes.
// The combo table likewise needs 376.
KeyedRecordTable heroPathTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("HeroPathData", 760, heroPathTextOffsets(), rows);
}

KeyedRecordTable heroComboTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("HeroComboList", 376, heroComboTextOffsets(), rows);
}

KeyedRecordTable heroTable(const std::string& name, const std::vector<DbRecord>& rows) {
  const Layout layout = heroTableWriterLayoutOf(name);
  return dbRecordTable(name, layout.size, layout.texts, rows);
}

DbRecord heroRecord(const std::string& name) { return DbRecord(heroTableWriterLayoutOf(name).size); }

DbRecord activeSkillRow(std::int32_t id, const std::string& owner, std::int16_t level, std::int8_t group,
                        std::uint8_t grade) {
  return heroRecord("activeskill")
      .i32(0, id)
      .text(8, owner)
      .i16(18, level)
      .i8(20, group)
      .i8(21, static_cast<std::int8_t>(grade));
}

DbRecord supportRow(std::int32_t id, const std::string& owner, std::int32_t level, const std::string& table) {
  return heroRecord("Support").i32(0, id).text(8, owner).i32(16, level).text(24, table);
}

}  // namespace ovn::test

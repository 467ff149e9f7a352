/*
 * Pairs table names with a record size and text field offsets. Tables and empty records both take
 * their size from the same lookup, so a row made here fits the table of the same name. The row
 * helpers fill such a record at fixed byte offsets.
 */
#include "tests/support/hero_skill_writer.h"

namespace ovn::test {
namespace {

struct Layout {
  std::uint32_t size;
  std::vector<std::uint32_t> texts;
};

Layout layoutOf(const std::string& name) {
  if (name == "activeskill") return {272, {8, 40, 256}};
  if (name == "ActiveskillIconColor" || name == "AlignmentTable") return {20, {}};
  if (name == "Support") return {56, {8, 24}};
  if (name == "TriggerSkill" || name == "TriggerCombo") return {16, {0}};
  if (name == "HeroParameter") return {256, {0}};
  if (name == "ClassExParameter") return {40, {}};
  if (name == "HeroCommonParameter") return {4, {}};
  // The support level tables get their 8 bytes here, and a misspelt name also lands here without
  // an error.
  return {8, {}};
}

}  // namespace

KeyedRecordTable heroSkillTable(const std::string& name, const std::vector<DbRecord>& rows) {
  const Layout layout = layoutOf(name);
  return dbRecordTable(name, layout.size, layout.texts, rows);
}

DbRecord heroSkillRecord(const std::string& name) { return DbRecord(layoutOf(name).size); }

DbRecord activeSkillRow(std::int32_t id, const std::string& owner, std::int16_t level, std::int8_t group,
                        std::uint8_t grade) {
  // Fields not set here keep what a new DbRecord holds. The cast only fits grade to i8: 200 is
  // passed as -56, the same bit pattern.
  return heroSkillRecord("activeskill")
      .i32(0, id)
      .text(8, owner)
      .i16(18, level)
      .i8(20, group)
      .i8(21, static_cast<std::int8_t>(grade));
}

DbRecord supportRow(std::int32_t id, const std::string& owner, std::int32_t level, const std::string& table) {
  return heroSkillRecord("Support").i32(0, id).text(8, owner).i32(16, level).text(24, table);
}

}  // namespace ovn::test

/*
 * Turns unlock rules into the bytes of a keyed cell table file. writeUnlockDataFile passes each
 * non-empty rule list to unlockRuleTable, which works out the columns, flattens the rows into
 * cells and hands both to dbCellTable. sampleUnlockRules supplies ready-made rules for the same
 * path.
 */
#include "tests/support/unlock_data_writer.h"

#include <algorithm>

#include "tests/support/database_cell_writer.h"
#include "tests/support/sample_tree.h"

namespace ovn::test {
namespace {

KeyedCell textCell(const std::string& text) { return text.empty() ? KeyedCell{} : KeyedCell::string(text); }

}  // namespace

KeyedCellTable unlockRuleTable(const std::string& name, const std::vector<UnlockRuleRow>& rows, bool integerItems) {
  // Starting at 1 keeps the first id and level columns even when no row has a condition. Rows with
  // 0, 2 and 1 conditions give 2 pairs, so 3 + 2 * 2 = 7 columns.
  std::size_t conditions = 1;
  for (const UnlockRuleRow& row : rows) conditions = std::max(conditions, row.conditions.size());
  std::vector<std::string> columns = {"unlockItem_", "clearStageLogic_", "unlockTextId_"};
  for (std::size_t n = 0; n < conditions; ++n) {
    columns.push_back("clearStageId" + std::to_string(n) + "_");
    columns.push_back("clearStageLevel" + std::to_string(n) + "_");
  }
  std::vector<std::vector<KeyedCell>> cells;
  for (const UnlockRuleRow& row : rows) {
    // With integerItems set, the row's item text is ignored; otherwise its charaId is.
    std::vector<KeyedCell> line = {integerItems ? KeyedCell::integer(row.charaId) : textCell(row.item),
                                   textCell(row.logic), textCell(row.title)};
    // The line is not padded here: under 7 columns, a row with one condition holds 3 + 2 = 5
    // cells.
    for (const UnlockRuleCondition& condition : row.conditions) {
      line.push_back(textCell(condition.id));
      line.push_back(textCell(condition.level));
    }
    cells.push_back(line);
  }
  return dbCellTable(name, columns, cells);
}

std::vector<std::uint8_t> writeUnlockDataFile(const UnlockRules& rules) {
  std::vector<KeyedCellTable> tables;
  if (!rules.stages.empty()) tables.push_back(unlockRuleTable("UnlockStageList", rules.stages, false));
  if (!rules.charas.empty()) tables.push_back(unlockRuleTable("UnlockCharaList", rules.charas, true));
  if (!rules.extras.empty()) tables.push_back(unlockRuleTable("UnlockExtraList", rules.extras, false));
  return writeKeyedCellFile(9, tables).bytes;
}

UnlockRules sampleUnlockRules() {
  UnlockRules rules;
  rules.stages.push_back({"st201", 0, "", "SYS_UNLOCK_004", {{"st000", ""}}});
  rules.stages.push_back({"st202", 0, "AND", "SYS_UNLOCK_001", {{"st201", "HARD"}, {"event_meadow_after", ""}}});
  // The item text stays empty because this list is written with integer items, from charaId 21.
  rules.charas.push_back({"", 21, "", "SYS_UNLOCK_002", {{"st202", "V-HARD"}}});
  rules.extras.push_back({"FREE_CHARASELECT_OPEN", 0, "", "SYS_UNLOCK_003", {{"", ""}}});
  // The prologue's clear opens the main menu's other modes and the extra
  // battle the another-battle menu lists.
  rules.stages.push_back({sample::kAnotherBattleStage, 0, "", "SYS_UNLOCK_004", {{"st000", ""}}});
  rules.extras.push_back({"GALLERY_OPEN", 0, "", "SYS_UNLOCK_005", {{"st000", ""}}});
  rules.extras.push_back({"MULTIPLAY_OPEN", 0, "", "SYS_UNLOCK_006", {{"st000", ""}}});
  rules.extras.push_back({"ANOTHER_BATTLE_OPEN", 0, "", "SYS_UNLOCK_007", {{"st000", ""}}});
  return rules;
}

}  // namespace ovn::test

#pragma once
// Writes the unlock rule file "unlock_data.bin" (a keyed cell table file,
// version 9) with its three tables "UnlockStageList", "UnlockCharaList" and
// "UnlockExtraList". Every table gets the columns "unlockItem_",
// "clearStageLogic_", "unlockTextId_" and, for n below its longest row's
// condition count, "clearStageId<n>_" and "clearStageLevel<n>_"; an empty
// text leaves its cell empty. A table without rows is left out.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

struct UnlockRuleCondition {
  std::string id;     // "stNNN..." a stage, "event..." an event; empty: an empty cell
  std::string level;  // "EASY", "NORMAL", "HARD", "V-HARD" or anything else
};

struct UnlockRuleRow {
  std::string item;          // the stage or extra-kind name
  std::int32_t charaId = 0;  // the character table's integer item
  std::string logic;         // "AND" or anything else (OR)
  std::string title;         // the notice title's text key
  std::vector<UnlockRuleCondition> conditions;
};

struct UnlockRules {
  std::vector<UnlockRuleRow> stages;
  std::vector<UnlockRuleRow> charas;
  std::vector<UnlockRuleRow> extras;
};

KeyedCellTable unlockRuleTable(const std::string& name, const std::vector<UnlockRuleRow>& rows, bool integerItems);
std::vector<std::uint8_t> writeUnlockDataFile(const UnlockRules& rules);

// The sample tree's rules: stage "st201" after "st000" at any difficulty
// (the first play's road leads to it), stage "st202" after "st201" on "HARD" and an
// event ("AND"), character 21 after "st202" on "V-HARD", and
// "FREE_CHARASELECT_OPEN" at the first check (an empty first condition);
// after "st000" also the extra battle (sample::kAnotherBattleStage) and the
// main menu's "GALLERY_OPEN", "MULTIPLAY_OPEN" and "ANOTHER_BATTLE_OPEN".
UnlockRules sampleUnlockRules();

}  // namespace ovn::test

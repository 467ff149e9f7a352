// Seeds of the unlock rule file target: the sample tree's rules; rows of
// every kind with 30 conditions, empty cells, every level and both logics;
// a table without its item column; and a cut copy.
#include "fuzz/seeds.h"
#include "tests/support/unlock_data_writer.h"

namespace {

using ovn::test::UnlockRuleCondition;
using ovn::test::UnlockRuleRow;
using ovn::test::UnlockRules;

}  // namespace

OVN_FUZZ_SEEDS(unlock_data) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(ovn::test::writeUnlockDataFile(ovn::test::sampleUnlockRules()));
  std::vector<UnlockRuleCondition> thirty;
  const char* levels[] = {"EASY", "NORMAL", "HARD", "V-HARD", "hard"};
  for (int n = 0; n < 30; ++n) thirty.push_back({"st2" + std::to_string(n), levels[n % 5]});
  UnlockRules full;
  full.stages = {{"st202", 0, "AND", "SYS_UNLOCK_001", thirty},
                 {"st203", 0, "OR", "", {{"event_a", ""}, {"", ""}, {"st201", "V-HARD"}}},
                 {"", 0, "", "", {}}};
  full.charas = {{"", 21, "AND", "SYS_UNLOCK_002", {{"st201", "EASY"}}}, {"", -5, "", "", {}}};
  full.extras = {{"VERYHARD", 0, "", "SYS_UNLOCK_003", {{"st201", ""}}},
                 {"ROUTE_C_BRANCH_OPEN", 0, "AND", "", {{"EVENT_A", ""}, {"Stx", ""}}},
                 {"NOT_A_KIND", 0, "", "", {}}};
  seeds.push_back(ovn::test::writeUnlockDataFile(full));
  ovn::test::KeyedCellTable noItems = ovn::test::unlockRuleTable("UnlockExtraList", full.extras, false);
  noItems.columns[0] = "unlockThing_";
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {noItems}).bytes);
  ovn::fuzz::Seed cut = seeds[1];
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}

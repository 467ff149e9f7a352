// The stage select's area groups: by block of ten, not by the number; the
// screens' name ids, fixed when the program is built, match the runtime hash.

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/flow/menu_main.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/title_task.h"

namespace vask::test {
namespace {

TEST(StageSelectConstants, AreaGroupsFollowTheBlocksOfTen) {
  struct Case {
    const char* name;
    std::int32_t group;
  };
  for (const Case& c : {Case{"roma_01", 0}, Case{"heian_10", 1}, Case{"mirsel_10", 2}, Case{"kodai_05", 3},
                        Case{"teito_01", 4}, Case{"teito_11", 0}, Case{"teito_1", 0}, Case{"", 0}, Case{nullptr, 0}}) {
    EXPECT_EQ(StageSelectTask::areaGroupOf(c.name), c.group) << (c.name ? c.name : "null");
  }
  EXPECT_STREQ(StageSelectTask::kAreaEffects[0], "xu_stageselectarea_000_00");
}

TEST(ScreenNameIds, MatchTheRuntimeHashOfTheirTexts) {
  using Checker = TitleTask::TarvisTusChecker;
  struct Case {
    std::uint32_t id;
    const char* text;
  };
  for (const Case& c : {Case{Checker::kQuestion, "SYS_MENU_0-4_dialog_tus1"},
                        Case{Checker::kResultError, "SYS_COMMON_net_connection_err"},
                        Case{MainMenu::kHeaderText, "SYS_MENU_0-5_HEADER"},
                        Case{MainMenu::kDeltaDecorations[3], "com_p_deco_delta_right_01"},
                        Case{MainMenu::kCircuitParts[1][0], "com_p_deco_circuit_right_00"},
                        Case{StageSelectTask::kHelpBarText, "SYS_MENU_1-3-1_INFO"}}) {
    EXPECT_EQ(c.id, ovn::crc32String(c.text)) << c.text;
  }
  // The check's notice and its code-0 result are the same message.
  EXPECT_EQ(Checker::kNotice, Checker::kResultDone);
}

}  // namespace
}  // namespace vask::test

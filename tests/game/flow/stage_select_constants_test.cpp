// The stage select's area groups: by block of ten, not by the number.

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/flow/stage_select_task.h"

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

}  // namespace
}  // namespace vask::test

// The mission script's event, sound, gimmick, area and stage-end commands:
// what each posts, the event groups, the challenge start by the host's
// flag, the stage music, and the complete registration pass.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/app/script/script_system.h"
#include "game/database/event_sequence_db.h"
#include "game/rules/mission_stage_functions.h"
#include "game/sound/bgm.h"
#include "tests/game/rules/mission_commands_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using MissionStageTest = MissionCommandTest;

// Each row pairs a script fragment with the posts it must cause: a code, then integers, second
// integers, floats and bytes, where groups left out at the end are empty. SetActiveGimmickByKind
// with 3 and false thus expects 40023 with 3 in the second integers and a byte 0. The area role
// rows carry the number before the area, the reverse of the script's arguments.
TEST_F(MissionStageTest, EachPlainFunctionPostsItsPayload) {
  const std::int32_t a = nameInt("a");
  const std::int32_t g = nameInt("g");
  const Row rows[] = {
      {"AddCommandSetEnableEncountEvent('M', 'C', 'ally', true)", {{100034, {nameInt("ally")}, {}, {}, {1}}}},
      {"AddCommandRevertStageBgm('M', 'C')", {{77, {}}}},
      {"AddCommandChangeSceneEffect('M', 'C', 5)", {{20024, {5}}}},
      {"AddCommandSetActiveMapLoadGroup('M', 'C', 0, true)", {{20026, {0}, {}, {}, {1}}}},
      {"AddCommandSetActiveGimmick('M', 'C', 'g', true)", {{40022, {g}, {}, {}, {1}}}},
      {"AddCommandSetActiveGimmickByKind('M', 'C', 3, false)", {{40023, {}, {3}, {}, {0}}}},
      {"AddCommandActivateMagicBase('M', 'C', 'mb')", {{40024, {nameInt("mb")}, {}, {}, {1}}}},
      {"AddCommandControlDoor('M', 'C', 'd', true)", {{40081, {nameInt("d")}, {}, {}, {1}}}},
      {"AddCommandActivateSubArea('M', 'C', 'a', 33, true)", {{80024, {a}, {33}, {}, {1}}}},
      {"AddCommandActivateAreaReijuWarp('M', 'C', 'a')", {{180093, {a}, {}, {}, {1}}}},
      {"AddCommandSetAreaRoleType('M', 'C', 'a', 3)", {{220007, {3, a}}}},
      {"AddCommandClearAreaRoleType('M', 'C', 'a', 3)", {{220008, {3, a}}}},
      {"AddCommandRegisterIgnoreArea('M', 'C', 'a', 'b')", {{200031, {a, nameInt("b")}}}},
      {"AddCommandClearIgnoreArea('M', 'C', 'a')", {{200032, {a}}}},
      {"AddCommandSetAreaHpDecrementCoefficient('M', 'C', 'a', 0.5)", {{200053, {a}, {}, {0.5f}}}},
      {"AddCommandResetAreaHpDecrementCoefficient('M', 'C', 'a')", {{200053, {a}, {}, {1.0f}}}},
      {"AddCommandBreakSector('M', 'C', 'a')", {{200058, {a}}}},
      {"AddCommandStartJamming('M', 'C')", {{200059, {}}}},
      {"AddCommandStopJamming('M', 'C')", {{200060, {}}}},
      {"AddCommandClearAreaJamming('M', 'C', 'g')", {{200061, {g}}}},
      // The host's flag is clear: the plain challenge, never the random one.
      {"AddCommandStartChallengeMission('M', 'C')", {{160031, {0}}}},
      {"AddCommandStartRandomChallengeMission('M', 'C')", {}},
      {"AddCommandStopGame('M', 'C')", {}},
      {"RegisterAreaTagDictionalyForEvent('t1', 'a1')\n  RegisterAreaTagDictionalyForEvent('t2', 'a2')\n"
       "  AddCommandActivateAllAreaReijuWarp('M', 'C')",
       {{180093, {nameInt("a1")}, {}, {}, {1}}, {180093, {nameInt("a2")}, {}, {}, {1}}}},
      {"ClearAreaTagDictionalyForEvent()\n  AddCommandActivateAllAreaReijuWarp('M', 'C')", {}},
  };
  expectRows(rows);
}

// Both functions stand in one script but one post is expected, so the function that does not match
// the flag must stay silent. The payload's integer tells the two apart: 1 here, 0 in the table
// above.
TEST_F(MissionStageTest, TheRandomChallengeFlagPicksWhichStartIsMade) {
  expectPosts(posts("  AddCommandStartChallengeMission('M', 'C')\n"
                    "  AddCommandStartRandomChallengeMission('M', 'C')\n",
                    true),
              {{160031, {1}}}, "random challenge");
}

TEST_F(MissionStageTest, EventsAndTheStageEndAskInTheirOwnPhases) {
  // With the fixture's own answers off, a step stays in its phase until the test posts the answer
  // itself.
  answering = false;
  start("  AddCommandPlayAEvent('M', 'C', 'ev', 'two', 'three')\n"
        "  AddCommandPlayBEvent('M', 'C', 'b')\n"
        "  AddCommandPlayBEventQuick('M', 'C', 'q')\n"
        "  AddCommandGameOverEffect('M', 'C')\n"
        "  AddCommandEndSequence('M', 'C')\n");
  // Each waits for its answer before the next phase begins.
  const struct {
    std::int32_t ask;
    std::vector<std::int32_t> u;
    std::int32_t answer;
  } chain[] = {{100036, {nameInt("ev"), nameInt("two"), nameInt("three")}, 100037},
               {100029, {nameInt("b")}, 100031},
               {100030, {nameInt("q")}, 100031},
               {220118, {}, 220119},
               {10, {}, 11}};
  for (const auto& step : chain) {
    // stepPosts keeps growing through the test, so the newest ask is its last entry and its size
    // tells whether anything followed.
    const std::vector<messageData> got = stepPosts();
    ASSERT_FALSE(got.empty()) << step.ask;
    EXPECT_EQ(got.back().code, step.ask);
    EXPECT_EQ(listOf(got.back().data.intsA), step.u) << step.ask;
    frames(3);
    EXPECT_EQ(stepPosts().size(), got.size()) << step.ask << " waits";
    // The category is one bit picked by the code's range of 20000: 100037 gives 1 << 5, 220119
    // gives 1 << 11 and 11 gives 1 << 0. The answer repeats the tag of the ask it belongs to.
    post(1 << (step.answer / 20000), step.answer, got.back().data.tag);
    frames(3);
  }
  EXPECT_EQ(stepPosts().size(), std::size(chain));
}

class MissionEventGroupTest : public MissionStageTest {
protected:
  // The database is a singleton made by loadGroups, so it is destroyed here, also when an
  // assertion ended the test early. The override has to call the base teardown itself.
  void TearDown() override {
    EventSequenceDB::destroyInstance();
    MissionStageTest::TearDown();
  }
  // The group "grp": names at steps 0, 2 and 3, step 1 empty.
  void loadGroups() {
    // Columns are 8 bytes wide: the group's name at 0 and step n at 8 + 8 * n, so step 2 lies at
    // 24 and step 3 at 32. Offset 16 stays unwritten to make the gap at step 1.
    ovn::test::DbRecord row(64);
    row.text(0, "grp").text(8, "ev_a").text(24, "ev_b").text(32, "ev_c");
    const auto file = ovn::test::writeKeyedRecordFile(
        10, {ovn::test::dbRecordTable("EventSetList", 64, {0}, {}),
             ovn::test::dbRecordTable("EventSequenceData", 64, {0, 8, 16, 24, 32, 40, 48, 56}, {row})});
    platform::file::addMemoryFile(EventSequenceDB::kPath, file.bytes.data(), file.bytes.size());
    EventSequenceDB::createInstance();
    ovn::Loader* loader = ovn::Loader::getInstance();
    // updateLoading is true while the load goes on, and the loader is run until idle between its
    // calls. Both loops are bounded, so a load that never ends fails the check below instead of
    // hanging.
    for (int i = 0; i < 1000 && EventSequenceDB::getInstance()->updateLoading(); ++i) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_TRUE(EventSequenceDB::getInstance()->containsEvent(ovn::crc32String("grp")));
  }
};

TEST_F(MissionEventGroupTest, AGroupPlaysItsNamesInOrderAndKeepsItsLastAsAStartingEvent) {
  loadGroups();
  Host* host = start("  AddCommandPlayBEventGroup('M', 'C', 'grp')\n"
                     "  AddCommandPlayBEventGroupQuick('M', 'C', 'missing')\n");
  ASSERT_NE(host, nullptr);
  // The gap at step 1 is skipped without ending the group, and the unknown group adds no post.
  expectPosts(stepPosts(), {{100029, {nameInt("ev_a")}}, {100029, {nameInt("ev_b")}}, {100029, {nameInt("ev_c")}}},
              "the group");
  ASSERT_EQ(host->stageStartingEvents().count(), 1u);
  EXPECT_EQ(host->stageStartingEvents()[0].eventId, nameInt("ev_c"));
  EXPECT_EQ(host->stageStartingEvents()[0].setId, nameInt("grp"));
}

TEST_F(MissionStageTest, TheStageMusicChangesWhenItsStepRuns) {
  // Only the growth of the count is checked, since earlier tests may have raised it.
  const std::uint32_t before = bgmRequestCount();
  start("  AddCommandChangeStageBgm('M', 'C', 'BGM_CUE', 0.5, 1.5, 0.75)\n");
  ASSERT_EQ(bgmRequestCount(), before + 1);
  const BgmRequest& request = lastBgmRequest();
  EXPECT_EQ(request.cueId, ovn::crc32String("BGM_CUE"));
  // The script passes just the cue and three numbers; level, layer, immediate and force are not
  // its to choose.
  EXPECT_EQ(request.level, 1);
  EXPECT_EQ(request.layer, 1);
  EXPECT_TRUE(request.immediate);
  EXPECT_EQ(request.fadeIn, 0.5f);
  EXPECT_EQ(request.fadeOut, 1.5f);
  EXPECT_EQ(request.volume, 0.75f);
  EXPECT_FALSE(request.force);
}

// The pass publishes each function once under its name, the mission's
// first and the display names last; one name is registered twice.
TEST_F(MissionStageTest, TheRegistrationPassPublishesEveryFunction) {
  lua_State* lua = ovn::ScriptSystem::mainState();
  // __newindex runs just for keys _G does not hold yet, and rawset then stores them, so a name
  // registered a second time is not counted again. The hook must be in place before create, which
  // runs the registration.
  ASSERT_EQ(luaL_dostring(lua, "published = {}\n"
                               "setmetatable(_G, {__newindex = function(t, k, v)\n"
                               "  published[#published + 1] = k\n"
                               "  rawset(t, k, v)\n"
                               "end})\n"),
            LUA_OK);
  Host* host = create("ms_none");
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(luaL_dostring(lua, "setmetatable(_G, nil)\n"
                               "return #published, published[1], published[#published]"),
            LUA_OK);
  EXPECT_EQ(lua_tointeger(lua, -3), 286);
  EXPECT_STREQ(lua_tostring(lua, -2), "CreateNewMission");
  EXPECT_STREQ(lua_tostring(lua, -1), "AddCommandOverwriteCharacterName");
  // The main state is shared, so its stack is emptied, but only after the strings it keeps alive
  // have been read.
  lua_settop(lua, 0);
}

}  // namespace
}  // namespace vask::test

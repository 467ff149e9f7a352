// The mission script's talk, summary, war-situation, goal and emphasis
// commands: what each posts, in which order and phase, and the summary a
// war-situation line carries after a reservation.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/rules/mission_hud_functions.h"
#include "tests/game/rules/mission_commands_fixture.h"

namespace vask::test {
namespace {

using MissionHudTest = MissionCommandTest;

// Checks the display commands of a mission script by the messages they post. The fixture turns
// each Lua body into a one-control mission and answers the requests, so that waiting steps go on,
// and the tests compare the steps' messages in order. Tests about timing start with no extra
// frames and step the frames themselves, one of them with the answers turned off. A test that
// builds several stages calls endStage between them, which removes the host and forgets the
// messages seen.
TEST_F(MissionHudTest, EachPlainFunctionPostsItsPayload) {
  const std::int32_t t = nameInt("t");
  const std::int32_t ar = nameInt("ar");
  const std::int32_t ally = nameInt("ally");
  const std::int32_t g = nameInt("g");
  // A summary's flag says whether it is timed: a limit of 0 gives 0 and 90 gives 1. The display
  // switches take a Lua number as well, so 1 shows just as true does. Protecting an area takes two
  // messages, one for the display and one for the territory, and clearing it repeats the pair with
  // the flag at 0. The last two rows expect nothing: the debug window posts no message, and a
  // command for an unknown control is dropped.
  const Row rows[] = {
      {"AddCommandOverwriteCharacterName('M', 'C', 'ally', 'Bob')", {{220134, {ally, nameInt("Bob")}, {40}}}},
      {"AddCommandOverwriteCharacterName('M', 'C', 'nobody', 'Bob')",
       {{220134, {nameInt("nobody"), nameInt("Bob")}, {-1}}}},
      {"AddCommandShowSummry('M', 'C', 't', 0, 2)", {{220070, {t, 0, 2}, {}, {}, {0}}}},
      {"AddCommandShowSummry('M', 'C', 't', 90, 1)", {{220070, {t, 90, 1}, {}, {}, {1}}}},
      {"AddCommandHideSummry('M', 'C')", {{220072, {}}}},
      {"AddCommandPauseSummryTimer('M', 'C', true)", {{220078, {}, {}, {}, {1}}}},
      {"AddCommandSetMissionTargetDisplayMode('M', 'C', 3)", {{220082, {3}}}},
      {"AddCommandUpdatePauseMenuStageDefeatedText('M', 'C', 't')", {{160019, {t}}}},
      {"AddCommandSetMissionTargetGetArea('M', 'C', 'ar')", {{200035, {ar}}}},
      {"AddCommandSetMissionTargetGettingMagicBase('M', 'C', 'ar')", {{200035, {ar}, {}, {}, {1}}}},
      {"AddCommandSetMissionTargetCharaDefeat('M', 'C', 'ally')", {{200036, {ally}}}},
      {"AddCommandSetMissionTargetBreakObject('M', 'C')", {{160012, {}}}},
      {"AddCommandResetMissionTarget('M', 'C')", {{200037, {}}}},
      {"AddCommandSetMissionProtectArea('M', 'C', 'ar')", {{220016, {ar}}, {200157, {ar}, {}, {}, {1}}}},
      {"AddCommandClearMissionProtectArea('M', 'C', 'ar')", {{220017, {ar}}, {200157, {ar}, {}, {}, {0}}}},
      {"AddCommandSetMissionProtectChara('M', 'C', 'ally')", {{220041, {ally}}}},
      {"AddCommandClearMissionProtectChara('M', 'C', 'ally')", {{220042, {ally}}}},
      {"AddCommandReplayAllMinimapEmphasis('M', 'C')", {{200038, {}}}},
      // "" is the id 0 (every open area goal), a missing name 0xFFFFFFFF.
      {"AddCommandReplayAreaMinimapGoalEmphasis('M', 'C', '')", {{200039, {0}}}},
      {"AddCommandReplayAreaMinimapGoalEmphasis('M', 'C')", {{200039, {-1}}}},
      {"AddCommandReplayCharaMinimapGoalEmphasis('M', 'C', 'ally')", {{200040, {ally}}}},
      {"AddCommandShowAreaGoalEmphasisManual('M', 'C', 'ar', true)", {{220013, {ar, 1}, {}, {}, {1}}}},
      {"AddCommandShowAreaGoalEmphasisManual('M', 'C', 'ar', false)", {{220014, {ar, 1}, {}, {}, {1}}}},
      {"AddCommandShowCharaGoalEmphasisManual('M', 'C', 'ally', false)", {{220039, {ally, 1}, {}, {}, {1}}}},
      {"AddCommandShowCharaGoalEmphasisManual('M', 'C', 'ally', 1)", {{220038, {ally, 1}, {}, {}, {1}}}},
      {"AddCommandShowMarkerGoalEmphasisManual('M', 'C', 'mk', 1.5, -2)",
       {{220022, {nameInt("mk")}, {}, {1.5f, -2.0f}}}},
      {"AddCommandHideMarkerGoalEmphasisManual('M', 'C', 'mk')", {{220023, {nameInt("mk")}}}},
      {"AddCommandReplayAreaHighlight('M', 'C', 'ar')", {{220050, {ar}}}},
      {"AddCommandReplayCharaHighlight('M', 'C', 'ally')", {{220051, {ally}}}},
      {"AddCommandStartAreaEmphasis('M', 'C', 'ar')", {{220015, {ar}}}},
      // A summoned role's emphasis goes through the territory.
      {"AddCommandStartCharaEmphasis('M', 'C', 'summon')", {{200111, {nameInt("summon")}}}},
      {"AddCommandStartCharaEmphasis('M', 'C', 'ally')", {{220040, {ally}}}},
      {"AddCommandStartGadgetEmphasis('M', 'C', 'g')", {{220026, {g, 0}}}},
      {"AddCommandSetGadgetOuterInfo('M', 'C', 'g', 4)", {{220011, {4, g}}}},
      {"AddCommandClearGadgetOuterInfo('M', 'C', 'g', 4)", {{220012, {4, g}}}},
      {"AddCommandPlayActionKeyHelp('M', 'C', 't', 1, 1.5, 't2')", {{160029, {t, 1, nameInt("t2")}, {}, {1.5f}}}},
      {"AddCommandCloseActionKeyHelp('M', 'C', 1)", {{160030, {1}}}},
      {"AddCommandPlayTutorial('M', 'C', 7)", {{100013, {}, {7}}}},
      {"AddSetShowBossCharaHpGaugeCommand('M', 'C', 'boss', true)", {{80030, {nameInt("boss")}, {}, {}, {1}}}},
      {"AddCommandSetShowAggressorGauge('M', 'C', false)", {{220132, {}, {}, {}, {0}}}},
      {"AddCommandDebugWindow('x')", {}},
      {"AddCommandHideSummry('M', 'nothing')", {}},
  };
  expectRows(rows);
}

// One command expands into five messages in a fixed order: heal, reset the targets, hide the old
// summary, give notice, show the new one. The show comes last because the notice has to be
// answered first, which the fixture does.
TEST_F(MissionHudTest, ASummaryUpdateHealsResetsHidesAnnouncesThenShowsWithTheMissionsLimit) {
  const std::int32_t t = nameInt("t");
  const Post notice = {160032, {nameInt("SYS_MES_info_msn_updata"), 0}};
  // A limit of 0 takes the timer flag from the mission's own limit.
  start("  SetMissionTimeLimit('M', 300)\n"
        "  AddCommandUpdateSummryWithTimeLimit('M', 'C', 't', 2, 0)\n");
  // The shown limit is still 0, yet the flag is 1, because the mission itself is limited to 300.
  expectPosts(stepPosts(),
              {{200156, {nameInt("master")}, {}, {1.0f}}, {200037, {}}, {220072, {}}, notice, {220070, {t, 0, 2}, {}, {}, {1}}},
              "timed mission");
  // Without this the first stage's host and messages would still be there when the second is built
  // and counted.
  endStage();
  start("  AddCommandUpdateSummry('M', 'C', 't', 1)\n"
        "  AddCommandUpdateSummryWithTimeLimit('M', 'C', 't', 3, 60)\n");
  const std::vector<messageData> got = stepPosts();
  // Two updates of five messages each put the shows at positions 4 and 9. Without a mission limit
  // the first is untimed, while the second is timed by its own 60.
  ASSERT_EQ(got.size(), 10u);
  expectPosts({got[4], got[9]}, {{220070, {t, 0, 1}, {}, {}, {0}}, {220070, {t, 60, 3}, {}, {}, {1}}}, "untimed");
}

TEST_F(MissionHudTest, TheUpdateNoticeWaitsItsDelayAndHoldsTheShowUntilAnswered) {
  // Turned off before the start, so that the notice stays open until the test answers it by hand.
  answering = false;
  start("  AddCommandMissionInfomation('M', 'C', 'info', 5)\n"
        "  SeparateCommandPhase('M', 'C')\n"
        "  AddCommandShowSummry('M', 'C', 't', 0, 0)\n",
        false, 0);
  // 0.8 s pass before the notice; the summary of the next phase waits for
  // its answer.
  std::int32_t framesToNotice = 0;
  // Bounded at 60 frames, so a notice that never comes fails the next assertion instead of looping
  // forever.
  while (seen(160032).empty() && framesToNotice < 60) {
    frame();
    ++framesToNotice;
  }
  ASSERT_EQ(seen(160032).size(), 1u);
  // 0.8 s is 24 frames at 1/30 s each; the upper bound leaves three frames for the steps around
  // the wait.
  EXPECT_GE(framesToNotice, 24);
  EXPECT_LE(framesToNotice, 27);
  EXPECT_EQ(listOf(seen(160032)[0].data.intsA), (std::vector<std::int32_t>{nameInt("info"), 5}));
  // Without an answer the next phase must not begin, however many frames pass; five are sampled
  // here.
  frames(5);
  EXPECT_TRUE(seen(220070).empty());
  // The answer has to carry the notice's tag. Its category is 1 << (160033 / 20000), which is 1 <<
  // 8 or 256.
  post(256, 160033, seen(160032)[0].data.tag);
  frames(3);
  EXPECT_EQ(seen(220070).size(), 1u);
}

TEST_F(MissionHudTest, WarSituationLinesCarryTheirRolesIconsAndDurations) {
  const std::int32_t t = nameInt("t");
  // After the text come two icons, one for each role. Side 1 gives 0 in the first place and 1 in
  // the second, side 2 gives 2 and 3, and a missing role gets the icons of side 2. So master then
  // ally is 0, 3 and ally then lead is 2, 1. intsB holds the line's type and both kinds, with -1
  // for no role. The flags are the roles' copy-character flags, and the short forms last 2 seconds
  // instead of 5. The stage updates put the pause menu's text between a heading line and the new
  // line.
  const Row rows[] = {
      {"AddCommandWarSituationInfomation('M', 'C', 't', 4)", {{220099, {t, 2, 3}, {4, -1, -1}, {5.0f}, {0, 0}}}},
      {"AddCommandWarSituationInfomationShort('M', 'C', 't', 4)", {{220099, {t, 2, 3}, {4, -1, -1}, {2.0f}, {0, 0}}}},
      // The master's side is 1 (icons 0 and 1), the ally's 2 (its flag set).
      {"AddCommandWarSituationInfomationWithCharaName('M', 'C', 't', 1, 'master', 'ally')",
       {{220099, {t, 0, 3}, {1, 301, 40}, {5.0f}, {0, 1}}}},
      {"AddCommandWarSituationInfomationShortWithCharaName('M', 'C', 't', 1, 'ally', 'lead_hero')",
       {{220099, {t, 2, 1}, {1, 40, 7}, {2.0f}, {1, 0}}}},
      {"AddCommandWarSituationInfomationWithCharaName('M', 'C', 't', 1, 'nobody')",
       {{220099, {t, 2, 3}, {1, -1, -1}, {5.0f}, {0, 0}}}},
      {"AddCommandUpdateStagePurpose('M', 'C', 'p')",
       {{220099, {nameInt("SYS_MES_stageclear_condition_000")}, {2}, {2.0f}},
        {160018, {nameInt("p")}},
        {220099, {nameInt("p")}, {2}, {2.0f}}}},
      {"AddCommandUpdateStageDefeated('M', 'C', 'd')",
       {{220099, {nameInt("SYS_MES_gameover_condition_000")}, {2}, {2.0f}},
        {160019, {nameInt("d")}},
        {220099, {nameInt("d")}, {2}, {2.0f}}}},
      {"AddCommandUpdateStageDefeated2('M', 'C', 'page', 'line')",
       {{220099, {nameInt("SYS_MES_gameover_condition_000")}, {2}, {2.0f}},
        {160019, {nameInt("page")}},
        {220099, {nameInt("line")}, {2}, {2.0f}}}},
  };
  expectRows(rows);
}

TEST_F(MissionHudTest, AReservedSummaryRidesTheNextWarSituationLineOnly) {
  const std::int32_t t = nameInt("t");
  const std::int32_t s = nameInt("s");
  // The reservation names no mission or control: it is kept by the host until a line takes it,
  // which is why the host is asked afterwards whether one is left.
  Host* host = start("  AddCommandReserveSummaryInfo('s', 90.7, 2)\n"
                     "  AddCommandWarSituationInfomation('M', 'C', 't', 4)\n"
                     "  AddCommandWarSituationInfomation('M', 'C', 't', 4)\n",
                     false);
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->reservedSummary().reserved);
  // The carrying line grows by one entry in three lists: the summary's text, its mode 2 and the
  // untruncated 90.7. The summary that follows shows 90.
  const std::vector<messageData> got = stepPosts();
  // The carrying line, its summary once answered (routing 3), then the
  // template's line.
  expectPosts(got,
              {{220099, {t, 2, 3, s}, {4, -1, -1, 2}, {5.0f, 90.7f}, {0, 0}},
               {220070, {s, 90, 2}, {}, {}, {1}},
               {220099, {t, 2, 3}, {4, -1, -1}, {5.0f}, {0, 0}}},
              "reserved");
  // A failed assertion inside expectPosts returns only from that function, so the size is checked
  // again before got[1] is read.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].data.routing, message::ROUTE_LOCAL_AND_HOST);
}

TEST_F(MissionHudTest, TheCarriedSummarysLimitIsTruncatedAndSaturated) {
  // The limit is cut toward zero, so -2.5 becomes -2, and values beyond the int range stop at its
  // ends. In Lua 0/0 is not a number, which gives 0. The timed flag is 1 only for the cases whose
  // resulting limit is above 0.
  const struct {
    const char* number;
    std::int32_t limit;
    std::uint8_t timed;
  } cases[] = {{"90.7", 90, 1}, {"-2.5", -2, 0}, {"1e10", INT_MAX, 1}, {"-1e10", INT_MIN, 0}, {"0/0", 0, 0}};
  for (const auto& c : cases) {
    // Clears the previous case at the top of the loop; the last stage is left to TearDown.
    endStage();
    start(std::string("  AddCommandReserveSummaryInfo('s', ") + c.number +
          ", 2)\n  AddCommandWarSituationInfomation('M', 'C', 't', 4)\n");
    const std::vector<messageData> summary = seen(220070);
    ASSERT_EQ(summary.size(), 1u) << c.number;
    EXPECT_EQ(listOf(summary[0].data.intsA), (std::vector<std::int32_t>{nameInt("s"), c.limit, 2})) << c.number;
    EXPECT_EQ(listOf(summary[0].data.bools), (std::vector<std::uint8_t>{c.timed})) << c.number;
  }
}

TEST_F(MissionHudTest, TalkLinesPlayInTheirOwnPhasesWithABreathBetween) {
  // Each talk takes group 0; the breath holds its phase one second.
  start("  SetActionControlEnableSkipFlag('M', 'C')\n"
        "  AddCommandSeamlessCharaTalkWithCharaName('M', 'C', 'first', 'ally')\n"
        "  AddCommandInsertBreath('M', 'C')\n"
        "  AddCommandSeamlessCharaTalkRandom('M', 'C', {})\n"
        "  AddCommandSeamlessCharaTalk('M', 'C', 'last')\n",
        false, 0);
  // The frame in which each talk was first seen, in the order of the talks.
  std::vector<std::int32_t> at;
  // 90 frames are three seconds, enough for the one-second breath and the short waits for the
  // answers.
  for (std::int32_t n = 0; n < 90; ++n) {
    frame();
    while (at.size() < seen(220111).size()) at.push_back(n);
  }
  const std::vector<messageData> talks = seen(220111);
  // Guards the indexing of both talks and at below.
  ASSERT_EQ(talks.size(), 3u);
  EXPECT_EQ(talks[0].data.intsA.at(0), nameInt("first"));
  // Tested as a single bit, so other flags in the same value do not matter.
  EXPECT_EQ(talks[0].data.intsA.at(2) & 8, 8);  // skippable
  EXPECT_EQ(talks[1].data.intsA.at(0), 0);      // no lines: text 0
  EXPECT_EQ(talks[2].data.intsA.at(0), nameInt("last"));
  // The breath's second is at least 30 frames. The last talk has no breath before it and follows
  // as soon as the one before is answered, within five frames.
  EXPECT_GE(at[1] - at[0], 30);
  EXPECT_LT(at[2] - at[1], 5);
}

}  // namespace
}  // namespace vask::test

// The result screen over the result layouts of tests/support: the digit
// roll of its counters, the master's rank lines, the texts its setters
// write (clear time, damage, day, rank pictures), the gain rows counting one
// step every second update once they have started, the rank icons placed on
// their rows and their sounds, the skip by decide, and the close back to
// hidden.
#include "game/menu/result/stage_result_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_stream.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/d2b_widget_layout.h"
#include "tests/support/result_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

TEST(ResultCounter, EachStepRaisesTheLowestDifferingDigit) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
    std::vector<std::int32_t> steps;
  };
  const Case cases[] = {
      {9, 12, {10, 11, 12}},
      {19, 21, {20, 21}},
      {0, 1000, {1000}},
      {0, 123, {1, 2, 3, 13, 23, 123}},
      {5, 5, {}},
      // A start wider than the target reaches it at once.
      {12345, 7, {7}},
      {2147483000, 2147483647, {2147483001, 2147483002, 2147483003, 2147483004, 2147483005, 2147483006, 2147483007,
                                2147483017, 2147483027, 2147483037, 2147483047, 2147483147, 2147483247, 2147483347,
                                2147483447, 2147483547, 2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ResultCounter counter;
    counter.set(c.before, c.after);
    std::vector<std::int32_t> steps;
    for (int i = 0; i < 100 && counter.current != counter.target; ++i) {
      counter.step();
      steps.push_back(counter.current);
    }
    EXPECT_EQ(steps, c.steps);
  }
  // A target of 0 or less has no digits: nothing moves.
  ResultCounter below;
  below.set(10, -5);
  below.step();
  EXPECT_EQ(below.current, 10);
}

TEST(ResultRankVoice, TheMastersLineFollowsRankMasterAndHero) {
  // Master 302 has a line of its own for heroes 6 and 8 at EX.
  for (std::uint32_t seed = 1; seed < 20; ++seed) {
    ovn::setRandomSeed(seed);
    EXPECT_STREQ(pickRankVoice(0, 1, 8), "ch_302_com_00115");
    EXPECT_STREQ(pickRankVoice(0, 1, 3), "ch_302_com_00100");
    EXPECT_STREQ(pickRankVoice(0, 1, 6), "ch_302_com_00110");
    // Without a rank, or beyond C, the C lines.
    EXPECT_STREQ(pickRankVoice(-1, 0, 1), "ch_301_com_00060");
    EXPECT_STREQ(pickRankVoice(9, 1, 1), "ch_302_com_00060");
    EXPECT_STREQ(pickRankVoice(1, 2, 1), "");
  }
  // Master 301 at B has two lines, picked at random: both come up.
  std::set<std::string> lines;
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    ovn::setRandomSeed(seed);
    lines.insert(pickRankVoice(2, 0, 1));
  }
  EXPECT_EQ(lines, (std::set<std::string>{"ch_301_com_00070", "ch_301_com_00080"}));
}

class StageResultViewTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& file : ovn::test::resultLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& file : ovn::test::resultRankTextures()) addFile(file.name, file.bytes);
    const std::vector<std::uint8_t> texts = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_3-9_HEADER", .text = u"RESULT"},
        {.key = "SYS_MENU_3-9_list_title_1", .text = u"KO"},
        {.key = "SYS_MENU_3-9_list_title_6", .text = u"TIME"},
        {.key = "SYS_COMMON_word_pct", .text = u"%"},
    });
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size()));
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    delete view_;
    SoundStream::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // A loaded, set-up view of master index and hero kind.
  StageResultView& make(std::int32_t master = 0, std::int32_t hero = 1) {
    const std::int32_t params[2] = {master, hero};
    view_ = new StageResultView(params);
    for (int pass = 0; pass < 200 && view_->isLoading(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_FALSE(view_->isLoading());
    view_->setup();
    return *view_;
  }
  ovn::D2aTask* row(std::int32_t index) { return view_->row(index).layout; }
  void update(int frames = 1) {
    for (int i = 0; i < frames; ++i) view_->updateView(kFrame);
  }

  StageResultView* view_ = nullptr;
  SoundStream* stream_ = nullptr;
};

TEST_F(StageResultViewTest, SetupFindsTheRowsAndWritesTheFixedTexts) {
  StageResultView& view = make();
  ASSERT_EQ(view.rowCount(), 8u);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_NE(row(i), nullptr) << i;
  EXPECT_EQ(test::messageText(&view, "m_caption_00"), u"RESULT");
  EXPECT_EQ(test::messageText(row(0), "m_result_title_00"), u"KO");
  EXPECT_EQ(test::messageText(row(4), "m_title_time_00"), u"TIME");
  // No running stage: no day, its four objects hidden.
  ovn::D2aTask* detail = findD2aChild(&view, "result_p_detail_stage_00", 0);
  ASSERT_NE(detail, nullptr);
  for (const char* object : {"m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us"}) {
    EXPECT_FALSE(test::objectVisible(detail, object)) << object;
  }
  EXPECT_EQ(view.viewState(), 0);
}

TEST_F(StageResultViewTest, TheSettersWriteNumbersTimesAndRankPictures) {
  StageResultView& view = make();
  view.setKoRow(42, 1);
  view.setSectorRow(3, 4, -1);
  view.setDamageRow(15, 2);
  view.setOverallRank(-1);
  view.setClearTime(3725.9f);
  view.setLevels(9, 12);
  EXPECT_EQ(test::messageText(row(0), "m_result_number_00"), u"42");
  EXPECT_EQ(test::messageText(row(2), "m_result_number_left_00"), u"3");
  EXPECT_EQ(test::messageText(row(2), "m_result_number_right_00"), u"4");
  EXPECT_EQ(test::messageText(row(3), "m_result_number_00"), u"15%");
  EXPECT_EQ(test::messageText(row(4), "m_number_tminute_00"), u"62");
  EXPECT_EQ(test::messageText(row(4), "m_number_second_00"), u"05");
  EXPECT_EQ(test::messageText(row(5), "m_number_before_01"), u"009");
  EXPECT_EQ(test::messageText(row(5), "m_number_after_00"), u"9");
  // A rank of -1, like one past C, shows as C.
  EXPECT_EQ(view.rankIcon(0).rank, 1);
  EXPECT_EQ(view.rankIcon(2).rank, 3);
  EXPECT_EQ(view.rankIcon(4).rank, 3);
  EXPECT_EQ(view.rankIcon(4).soundKind, ResultEffectLayout::kOverallSound);
  EXPECT_TRUE(view.rankIcon(4).voiceOn);
  EXPECT_FALSE(test::objectVisible(row(4), "t_icon_rank_ex_00_anim"));
  EXPECT_TRUE(test::objectVisible(row(4), "t_icon_rank_other_00_anim"));
  view.setOverallRank(0);
  EXPECT_TRUE(test::objectVisible(row(4), "t_icon_rank_ex_00_anim"));
  EXPECT_FALSE(test::objectVisible(row(4), "t_icon_rank_other_00_anim"));
  // Clear times from outside: nothing that is not a finite count of seconds.
  struct Case {
    float seconds;
    const char16_t* minutes;
    const char16_t* secs;
  };
  for (const Case& c : {Case{-5.0f, u"00", u"00"}, Case{std::nanf(""), u"00", u"00"},
                        Case{1.0e30f, u"35791394", u"07"}, Case{59.99f, u"00", u"59"}}) {
    view.setClearTime(c.seconds);
    EXPECT_EQ(test::messageText(row(4), "m_number_tminute_00"), c.minutes) << c.seconds;
    EXPECT_EQ(test::messageText(row(4), "m_number_second_00"), c.secs) << c.seconds;
  }
}

TEST_F(StageResultViewTest, GainRowsCountOneStepEverySecondUpdateOnceStarted) {
  StageResultView& view = make();
  view.setLevels(9, 12);
  view.setQp(0, 1000);
  view.open();
  EXPECT_EQ(view.viewState(), 1);
  std::vector<std::u16string> levels;
  std::vector<std::u16string> qp;
  int firstCount = -1;
  for (int i = 0; i < 60; ++i) {
    update();
    const std::u16string level = test::messageText(row(5), "m_number_after_00");
    if (levels.empty() || levels.back() != level) {
      levels.push_back(level);
      if (level == u"10") firstCount = i;
    }
    const std::u16string money = test::messageText(row(6), "m_number_after_00");
    if (qp.empty() || qp.back() != money) qp.push_back(money);
    if (firstCount >= 0 && i == firstCount + 2) {
      EXPECT_EQ(level, u"11");
    }
  }
  EXPECT_EQ(levels, (std::vector<std::u16string>{u"9", u"10", u"11", u"12"}));
  EXPECT_EQ(qp, (std::vector<std::u16string>{u"0", u"1000"}));
  EXPECT_EQ(test::messageText(row(5), "m_number_after_01"), u"012");
  // The gain rows start with their "in" (frame 30 of the screen): none
  // counted before.
  EXPECT_GE(firstCount, 29);
}

TEST_F(StageResultViewTest, RankIconsSitOnTheirRowsAndSoundAsTheyAppear) {
  StageResultView& view = make(1, 8);
  view.setKoRow(1, 0);
  view.setComboRow(1, 1);
  view.setSectorRow(0, 0, 2);
  view.setDamageRow(0, -1);
  view.setOverallRank(0);
  played();
  view.open();
  EXPECT_EQ(played().last, "SYS_RSLT_MENU");
  std::vector<std::string> cues;
  bool placedAsItAppeared = false;
  for (int i = 0; i < 90; ++i) {
    const bool hidden = !view.rankIcon(4).shown;
    update();
    const Played now = played();
    if (now.count > 0) cues.push_back(now.last);
    // On its row from the frame it appears, before any later placement.
    if (hidden && view.rankIcon(4).shown) {
      placedAsItAppeared = true;
      EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(4).layout(), "_root_", 0),
                      ovn::test::kResultGetPanelX + ovn::test::kResultIconX);
      EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(4).layout(), "_root_", 1),
                      ovn::test::kResultGetPanelY + ovn::test::kResultIconY);
    }
  }
  EXPECT_TRUE(placedAsItAppeared);
  // Icons 0 to 3 at their rows' ranks (the last as C) as they pop in, the
  // overall EX five frames into its own.
  ASSERT_GE(cues.size(), 5u);
  EXPECT_EQ(cues[0], "SYS_RSLT_EX");
  EXPECT_EQ(cues[1], "SYS_RSLT_A");
  EXPECT_EQ(cues[2], "SYS_RSLT_B");
  const auto total = std::find(cues.begin(), cues.end(), "SYS_RSLT_TOTAL_EX");
  EXPECT_NE(total, cues.end());
  EXPECT_NE(std::find(total, cues.end(), "SYS_RSLT_C"), cues.end());
  EXPECT_STREQ(stream_->voiceLineName(), "ch_302_com_00115");
  // Icon i on row i's anchor: the panel, the row's place in it, the anchor.
  EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(1).layout(), "_root_", 0),
                  ovn::test::kResultRankPanelX + ovn::test::kResultIconX);
  EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(1).layout(), "_root_", 1),
                  ovn::test::kResultRankPanelY + ovn::test::kResultRowStep + ovn::test::kResultIconY);
  EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(4).layout(), "_root_", 0),
                  ovn::test::kResultGetPanelX + ovn::test::kResultIconX);
  EXPECT_FLOAT_EQ(test::objectPos(view.rankIcon(4).layout(), "_root_", 1),
                  ovn::test::kResultGetPanelY + ovn::test::kResultIconY);
}

// A rank icon whose loop passes its sound frame (its "in" ends at 10, its
// loop runs 10-40 and is replayed while the screen waits): each icon
// sounds once as it appears; the waiting screen is silent.
TEST_F(StageResultViewTest, ARankIconSoundsOnceThoughItsLoopPassesTheSoundFrame) {
  addFile("result_p_icon_rank_00.d2b",
          ovn::test::writeD2bWidgetLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                          {"t_icon_rank_00_anim", "t_icon_rank_flash_00_anim"}));
  StageResultView& view = make();
  view.setKoRow(1, 0);
  view.setComboRow(1, 1);
  view.setSectorRow(0, 0, 2);
  view.setDamageRow(0, 3);
  view.setOverallRank(1);
  view.open();
  update(150);
  for (std::int32_t i = 0; i < 5; ++i) ASSERT_TRUE(view.rankIcon(i).shown) << i;
  played();
  update(300);
  EXPECT_EQ(played().count, 0u);
}

TEST_F(StageResultViewTest, DecideSkipsTheOpeningThenAnswersInTheLoopAndCloseHides) {
  StageResultView& view = make();
  view.setLevels(5, 5);
  view.setQp(10, 250);
  view.setCraftItemB(1, 4);
  EXPECT_FALSE(view.decide());  // hidden
  view.open();
  update(3);
  played();
  EXPECT_FALSE(view.decide());
  EXPECT_EQ(view.viewState(), 2);
  // The counts show their ends at once, each counter's sound once: the
  // level row, started by the skip, its count sound though nothing changed,
  // the QP its count, the crafting items b its get sound, a and ex (0 to 0)
  // their count sounds.
  EXPECT_EQ(test::messageText(row(6), "m_number_after_00"), u"250");
  EXPECT_EQ(test::messageText(row(7), "m_number_after_b_00"), u"4");
  EXPECT_EQ(played().count, 5u);
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_TRUE(view.rankIcon(i).shown);
  EXPECT_TRUE(view.decide());
  view.close();
  EXPECT_EQ(view.viewState(), 3);
  for (int i = 0; i < 30 && view.viewState() != 0; ++i) update();
  EXPECT_EQ(view.viewState(), 0);
  EXPECT_FALSE(view.row(6).counters[0].started);
  EXPECT_FALSE(view.rankIcon(0).shown);
  // Open again from the start.
  view.reopen();
  EXPECT_EQ(view.viewState(), 1);
}

}  // namespace
}  // namespace vask

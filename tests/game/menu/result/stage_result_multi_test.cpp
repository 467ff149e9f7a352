// The online result over its layouts and the game-rule database's place
// points: peers' names and titles that fill their buffers, places and
// points per category, shared places, MVPs, the best of every row (ties,
// invalid slots), the view's panels and the screen closing by itself,
// also while the game is paused.

#include "game/menu/result/stage_result_multi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/game_rule_db.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/multi_result_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

class StageResultMultiTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::UnicodeHelper::create();
    for (auto& file : ovn::test::multiResultLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (auto& file : ovn::test::roomLayoutFiles()) {
      if (file.name == "multi_p_player_account_00.d2b") addFile(file.name.c_str(), file.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (auto& file : ovn::test::heroIconLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    // Place p of category c is worth (5 - p) * (c + 1) with three human
    // players; another count has no row (0 points).
    std::vector<DbRecord> rows;
    for (std::int32_t place = 1; place <= 4; ++place) {
      DbRecord row(28);
      row.i32(0, 3).i32(4, place);
      for (std::int32_t c = 0; c < 5; ++c) row.i32(8 + 4 * c, (5 - place) * (c + 1));
      rows.push_back(row);
    }
    addRecordFile(GameRuleDB::kPath, {ovn::test::dbRecordTable("evaluationTable", 28, {}, rows)});
    ASSERT_TRUE(load(*GameRuleDB::createInstance()));
    const std::vector<std::uint8_t> texts = ovn::test::writeTextDatabase(
        {{"SYS_COMMON_net_ai", u"AI"}, {"SYS_MENU_7-4_record_title_1", u"Combo"},
         {"SYS_MENU_7-4_record_title_6", u"Points"}});
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size()));
  }
  void TearDown() override {
    root_.destroyChildren();
    root_.deleteDeadChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    GameRuleDB::destroyInstance();
    ovn::UnicodeHelper::destroy();
    loader_->collect(true);
    DatabaseFixture::TearDown();
  }
  void frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) {
      ovn::test::runExecuteFrame(&root_, dt);
      settle();
    }
  }
  template <class Done>
  bool runUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  // The result handed rows, shown once its view is ready and open.
  StageResultMulti* show(const MultiResultRecord (&rows)[4], std::int32_t humans = 3, bool won = true) {
    StageResultMulti* result = StageResultMulti::create(&root_);
    result->setRecords(rows);
    result->setWon(won);
    result->setHumanCount(humans);
    result->setDataReady();
    EXPECT_TRUE(runUntil([result] { return result->state() == StageResultMulti::kShown; }))
        << "state " << result->state();
    return result;
  }
  static MultiResultRecord row(std::int32_t score0, std::int32_t score1, bool valid = true) {
    MultiResultRecord r;
    r.valid = valid ? 1 : 0;
    r.heroKind = 1;
    r.scores[0] = score0;
    r.scores[1] = score1;
    return r;
  }
  static std::u16string cellText(const MultiResultView& view, std::int32_t player, std::int32_t row) {
    ovn::D2aTask* cell = view.recordTable().numberCell(player, row);
    return cell ? messageText(cell, "m_num_00") : u"(none)";
  }
  static bool cellShown(const MultiResultView& view, std::int32_t player, std::int32_t row) {
    ovn::D2aTask* cell = view.recordTable().numberCell(player, row);
    return cell && (cell->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
  }
  static bool cellBetter(const MultiResultView& view, std::int32_t player, std::int32_t row) {
    ovn::D2aTask* cell = view.recordTable().numberCell(player, row);
    return cell && cell->isPlayingLabel("loop_better");
  }
};

TEST_F(StageResultMultiTest, PeersNamesAndTitlesThatFillTheirBuffersAreCutAndShown) {
  MultiResultRecord rows[4] = {row(1, 1), row(1, 1), row(1, 1), row(1, 1, false)};
  std::memset(rows[0].name, 'A', sizeof rows[0].name);  // no terminator
  for (char16_t& unit : rows[0].title) unit = u'T';
  // Bad UTF-8: a stray continuation byte and a sequence cut by the end.
  std::snprintf(rows[1].name, sizeof rows[1].name, "b\x80x\xE3\x81");
  rows[2].isAi = 1;
  StageResultMulti* result = show(rows);
  EXPECT_EQ(std::string(result->player(0).name), std::string(63, 'A'));
  EXPECT_EQ(std::u16string(result->player(0).title), std::u16string(63, u'T'));
  const MultiResultView& view = result->view();
  ovn::D2aTask* account = view.account(0).task();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(messageText(account, "m_psn_id_00"), std::u16string(63, u'A'));
  EXPECT_EQ(messageText(account, "m_title_00"), std::u16string(63, u'T'));
  EXPECT_EQ(messageText(view.account(1).task(), "m_psn_id_00"), u"bx");
  EXPECT_EQ(messageText(view.account(2).task(), "m_psn_id_00"), u"AI");
  EXPECT_EQ(messageText(view.account(2).task(), "m_title_00"), u"");
}

TEST_F(StageResultMultiTest, EqualValuesSharePlacesAndTheLowFirstCategoryGivesNoBonus) {
  // Category 0: 9, 9 share first, 5 is second, the invalid slot third.
  // Category 1 (lowest first): 1 first, 2 second, 3 third, invalid fourth.
  // Categories 2-4: all equal: every valid player first, and so is the
  // invalid one (its value 0 equals theirs).
  MultiResultRecord rows[4] = {row(9, 2), row(5, 1), row(9, 3), row(7, 0, false)};
  rows[1].isSelf = 1;
  StageResultMulti* result = show(rows);
  // Points: c0 4/3/4/2, c1 6/8/4/2 (the invalid row is last), c2-c4
  // 12+16+20 each.
  EXPECT_EQ(result->player(0).points, 4 + 6 + 48);
  EXPECT_EQ(result->player(1).points, 3 + 8 + 48);
  EXPECT_EQ(result->player(2).points, 4 + 4 + 48);
  EXPECT_EQ(result->player(3).points, 2 + 2 + 48);
  // Weighted: player 0 gets 58 * 10 + 1 (first in c0) + 3 (first in
  // c2-c4) = 584; player 1 59 * 10 + 3 (its first place in c1 earns no
  // bonus) = 593: player 1 alone is the MVP.
  EXPECT_EQ(result->player(0).isMvp, 0);
  EXPECT_EQ(result->player(1).isMvp, 1);
  EXPECT_TRUE(result->selfIsMvp());
  EXPECT_EQ(result->selfPoints(), 59);
  EXPECT_EQ(StageResultMulti::create(&root_), result);  // one at a time

  const MultiResultView& view = result->view();
  EXPECT_EQ(cellText(view, 0, 0), u"9");
  EXPECT_EQ(cellText(view, 1, 1), u"1");
  EXPECT_EQ(cellText(view, 2, 5), u"56");
  // The best of a row: category 0's two 9s, category 1's lowest, the
  // highest points; the invalid slot's cells are hidden and never marked.
  for (std::int32_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(cellBetter(view, p, 0), p == 0 || p == 2);
    EXPECT_EQ(view.recordTable().isHighlighted(p, 0), p == 0 || p == 2);
    EXPECT_EQ(cellBetter(view, p, 1), p == 1);
    EXPECT_EQ(cellBetter(view, p, 5), p == 1);
    EXPECT_EQ(cellShown(view, p, 3), p != 3);
    EXPECT_EQ(view.isPresent(p), p != 3);
  }
  EXPECT_FALSE(view.recordTable().isHighlighted(3, 2));  // its 0 equals the best 0 of row 2
  EXPECT_TRUE(view.mvpPanel(1).isDisplayed());
  EXPECT_FALSE(view.mvpPanel(0).isDisplayed());
}

TEST_F(StageResultMultiTest, ARowsBestComesFromTheFirstValidPlayer) {
  // Slot 0 is empty but holds the highest values: the best of every row is
  // still a valid player's. No slot is the local player's.
  MultiResultRecord rows[4] = {row(50, -5, false), row(3, 4), row(7, 2), row(7, 9)};
  StageResultMulti* result = show(rows, 2);  // no row for two players
  const MultiResultView& view = result->view();
  for (std::int32_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(cellBetter(view, p, 0), p == 2 || p == 3);
    EXPECT_EQ(cellBetter(view, p, 1), p == 2);
    EXPECT_EQ(result->player(p).points, 0);
  }
  EXPECT_EQ(result->selfPoints(), 0);
  EXPECT_FALSE(result->selfIsMvp());
  // Every place is worth 0: the weighted scores are the first-place
  // bonuses: players 2 and 3 share first in categories 0, 2, 3 and 4, and
  // player 1 in 2 to 4 (4 against 3).
  EXPECT_EQ(result->player(2).isMvp, 1);
  EXPECT_EQ(result->player(3).isMvp, 1);
  EXPECT_EQ(result->player(1).isMvp, 0);
}

TEST_F(StageResultMultiTest, WithEveryWeightedScoreAtMostZeroThePlayersAtZeroAreMvps) {
  // Four players: first place costs a point, the other places give none.
  std::vector<DbRecord> rows;
  for (std::int32_t place = 1; place <= 4; ++place) {
    DbRecord row(28);
    row.i32(0, 4).i32(4, place);
    for (std::int32_t c = 0; c < 5; ++c) row.i32(8 + 4 * c, place == 1 ? -1 : 0);
    rows.push_back(row);
  }
  GameRuleDB::destroyInstance();
  addRecordFile(GameRuleDB::kPath, {ovn::test::dbRecordTable("evaluationTable", 28, {}, rows)});
  ASSERT_TRUE(load(*GameRuleDB::createInstance()));
  // Player 0 is first in categories 0, 2, 3 and 4 (4 x (-10 + 1)), player
  // 3 first in category 1 (-10, no bonus); players 1 and 2 stay at 0.
  MultiResultRecord rows4[4] = {row(9, 5), row(5, 6), row(4, 7), row(1, 1)};
  for (MultiResultRecord& r : rows4) {
    for (std::int32_t c = 2; c < 5; ++c) r.scores[c] = r.scores[0];
  }
  StageResultMulti* result = show(rows4, 4);
  EXPECT_EQ(result->player(0).points, -4);
  EXPECT_EQ(result->player(3).points, -1);
  for (std::int32_t p = 0; p < 4; ++p) EXPECT_EQ(result->player(p).isMvp, p == 1 || p == 2 ? 1 : 0) << p;
}

TEST_F(StageResultMultiTest, TheViewOpensOverItsLayoutsAndTheMvpMarksFollowTheirAnchors) {
  StageResultMulti* result = StageResultMulti::create(&root_);
  frames(3);
  const MultiResultView& view = result->view();
  ovn::D2aTask* main = view.mainLayout();
  ASSERT_NE(main, nullptr);
  // Loaded and bound, hidden until open; the owner waits for its records.
  ASSERT_TRUE(runUntil([&view] { return view.loadState() == MultiResultView::kLoaded; }));
  EXPECT_EQ(main->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_EQ(result->state(), StageResultMulti::kWaiting);
  EXPECT_EQ(objectPos(main, "t_bg_header_00", 4), MultiResultView::kHeaderDepth);
  for (std::int32_t p = 0; p < 4; ++p) {
    EXPECT_NE(view.heroIcon(p), nullptr) << p;
    EXPECT_NE(view.account(p).task(), nullptr) << p;
  }
  ovn::D2aTask* caption = findD2aChild(view.recordTable().background(), "list_g_multi_result_caption_00", 0);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(messageText(caption, "m_caption_00"), u"Combo");

  MultiResultRecord rows[4] = {row(2, 2), row(1, 1), row(1, 1, false), row(0, 0)};
  rows[1].isSelf = 1;
  show(rows, 3, false);
  EXPECT_NE(main->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_TRUE(view.isOpened());
  EXPECT_FALSE(objectVisible(main, "t_win_bg_00"));
  EXPECT_TRUE(objectVisible(main, "t_lose_bg_00"));
  // The own player's half of the account background.
  EXPECT_EQ(textureUv(view.account(1).task(), "t_bg_00", 0), 0.0f);
  EXPECT_EQ(textureUv(view.account(0).task(), "t_bg_00", 0), 0.5f);

  result->draw(0.0f);
  for (std::int32_t p : {0, 1, 3}) {
    SCOPED_TRACE(p);
    ovn::D2aTask* mvp = view.mvpLayout(p);
    EXPECT_EQ(objectPos(mvp, "n_all", 0), ovn::test::multiResultAnchorX());
    EXPECT_EQ(objectPos(mvp, "n_all", 1), ovn::test::multiResultAnchorY(p));
    EXPECT_EQ(objectColour(mvp, "n_all") >> 24, static_cast<std::uint32_t>(ovn::test::kMultiResultAnchorAlpha));
  }
}

TEST_F(StageResultMultiTest, TheScreenClosesTwentySecondsAfterOpeningEvenWhilePaused) {
  MultiResultRecord rows[4] = {row(1, 1), row(1, 1), row(1, 1), row(1, 1)};
  StageResultMulti* result = show(rows);
  root_.setFlag100(true);
  frames(19, 1.0f);
  EXPECT_EQ(result->state(), StageResultMulti::kShown);
  frames(1, 1.5f);
  EXPECT_EQ(result->state(), StageResultMulti::kClosing);
  // The header plays "out" to its end, then the result has closed.
  ASSERT_TRUE(runUntil([result] { return result->state() == StageResultMulti::kClosed; }, 60));
  EXPECT_TRUE(result->view().isClosed());
  root_.setFlag100(false);
}

}  // namespace
}  // namespace vask::test

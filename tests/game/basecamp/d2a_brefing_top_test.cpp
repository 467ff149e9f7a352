// The briefing screen over the sample tree's layouts: its load and display
// states, the stage panel's texts, the main hero's panel, the supports and
// the received orders moving up over empty places.

#include "game/basecamp/views/d2a_brefing_top.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/text/text_database_system.h"
#include "game/ui/d2a_support_hero.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/stage_select_parts_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::D2aTask;

// Runs the briefing screen on generated layout files and a small text table, then reads the shown
// texts, flags and icons back from its parts. A test first calls makeView, which creates the
// screen and alternates its loading step with the loader until it is ready; frames then advances
// its animation. The fixture keeps the current screen in view_, which frames and TearDown use, so
// a test that wants a second screen destroys the first one before calling makeView again. Setting
// a new main hero can put the screen back into loading, and the loop has to be run again.
class BriefingScreenTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& file : ovn::test::resultDialogLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name, bytes);
    // This is the layout name under which the extra stage test later looks up the record among the
    // screen's children.
    for (const auto& file : ovn::test::difficultyRecordFiles("com_g_info_difficulty_00.d2b")) {
      addFile(file.name, file.bytes);
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_easy", .text = u"Easy"},
        {.key = "SYS_COMMON_index_normal", .text = u"Normal"},
        {.key = "SYS_COMMON_index_hard", .text = u"Hard"},
        {.key = "SYS_COMMON_index_vhard", .text = u"Very hard"},
        {.key = "SYS_COMMON_index_extra", .text = u"Extra"},
        {.key = "SYS_PN_char_name_long_0003", .text = u"Third hero"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // Takes things down in the reverse of their creation: the screen first, then the texts, then the
  // base fixture's layouts.
  void TearDown() override {
    D2aBrefingTop::destroy(view_);
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  D2aBrefingTop* makeView(bool extraStage) {
    view_ = D2aBrefingTop::create(extraStage);
    // The screen is asked before each loader pass, so the loop ends as soon as it reports loaded.
    // The bound of 400 keeps a file that never arrives from hanging the run; the view is then
    // returned unfinished, which is why the first test asserts the load step.
    for (int pass = 0; pass < 400 && !view_->updateLoading(); ++pass) ovn::Loader::getInstance()->update();
    return view_;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) view_->update(1.0f / 30.0f);
  }

  D2aBrefingTop* view_ = nullptr;
};

TEST_F(BriefingScreenTest, TheScreenLoadsItsPartsAndPlaysInLoopAndOut) {
  D2aBrefingTop* view = makeView(false);
  // Step 4 is the fully loaded state. The parts are asserted here because the lines below use them
  // without a check.
  ASSERT_EQ(view->loadStep(), 4);
  ASSERT_NE(view->stagePanel(), nullptr);
  ASSERT_NE(view->header(), nullptr);
  ASSERT_NE(view->charaInfo(), nullptr);
  ASSERT_NE(view->sidemission(), nullptr);
  ASSERT_NE(view->difficultyRecord(), nullptr);
  ASSERT_NE(view->dayCaption().task(), nullptr);
  EXPECT_NE(view->charaInfo()->support(), nullptr);
  EXPECT_NE(view->charaInfo()->largeIcon(), nullptr);
  // The caption draws in front; the screen rests on its first frame.
  EXPECT_FLOAT_EQ(objectPos(view, "com_p_detail_header_00", 4), -10000.0f);
  EXPECT_FALSE(view->isPlaying());
  float anchor[2];
  view->getMapAnchor(anchor);
  // The anchor in the map's top left corner (briefing_layout_writer.h).
  EXPECT_FLOAT_EQ(anchor[0], ovn::test::kBriefingMapBox[0] + 20.0f);
  EXPECT_FLOAT_EQ(anchor[1], ovn::test::kBriefingMapBox[1] + 20.0f);

  view->setDisplayState(D2aBrefingTop::kDisplayIn);
  EXPECT_TRUE(view->isPlayingLabel("in"));
  // Asking about the state being played gives false until its animation ends.
  EXPECT_FALSE(view->isDisplayStateDone(D2aBrefingTop::kDisplayIn));
  // Another state than the current one is done.
  EXPECT_TRUE(view->isDisplayStateDone(D2aBrefingTop::kDisplayOut));
  // 12 frames are 0.4 seconds, enough for the in animation to end. The loop then starts by itself,
  // with no further call to setDisplayState.
  frames(12);
  EXPECT_TRUE(view->isPlayingLabel("loop"));
  EXPECT_TRUE(view->flags_ & D2aTask::kFlagLoop);
  view->draw();

  view->setDisplayState(D2aBrefingTop::kDisplayOut);
  EXPECT_TRUE(view->isPlayingLabel("out"));
  frames(12);
  // When the out animation ends, the screen also clears its own display flag, so a finished screen
  // is hidden and not just at rest.
  EXPECT_FALSE(view->flags_ & D2aTask::kFlagDisplay);
  EXPECT_FALSE(view->isPlaying());
}

TEST_F(BriefingScreenTest, TheStagePanelShowsDifficultyLevelAndTheExtraStageItsOwnRow) {
  D2aBrefingTop* view = makeView(false);
  D2aTask* stage = view->stagePanel();
  // The position in this list is the difficulty number, 0 to 3.
  const std::array<std::u16string, 4> names = {u"Easy", u"Normal", u"Hard", u"Very hard"};
  for (std::int32_t d = 0; d < 4; ++d) {
    view->setDifficulty(d);
    EXPECT_EQ(messageText(stage, "m_difficulty_00"), names[d]) << d;
  }
  view->setDifficulty(4);  // unknown: unchanged
  EXPECT_EQ(messageText(stage, "m_difficulty_00"), u"Very hard");
  // The extra difficulty has its own setter, as setDifficulty ignores numbers past 3.
  view->setDifficultyExtra();
  EXPECT_EQ(messageText(stage, "m_difficulty_00"), u"Extra");
  view->setRecommendedLevel(7);
  // Levels are padded to three digits, while the day caption further down shows a plain 3.
  EXPECT_EQ(messageText(stage, "m_number_rec_00"), u"007");
  view->setStageTitle(u"Stage");
  view->setRecordCaptions(u"L", u"R");
  EXPECT_EQ(messageText(stage, "m_stage_title_00"), u"Stage");
  EXPECT_EQ(messageText(stage, "m_lv_rec_01"), u"R");

  view->showDay(3);
  EXPECT_TRUE(view->dayCaption().isDisplayed());
  EXPECT_EQ(messageText(view->dayCaption().task(), "m_number_00"), u"3");
  view->hideDay();
  EXPECT_FALSE(view->dayCaption().isDisplayed());

  // The first screen has to go before makeView overwrites view_, the pointer TearDown destroys.
  // The stage pointer belongs to that screen and must not be used from here on.
  D2aBrefingTop::destroy(view_);
  view = makeView(true);
  // The new screen shows Extra from its creation argument alone; no difficulty is set on it.
  D2aTask* ranks = view->difficultyRecord() ? findD2aChild(view->findChild("com_g_info_difficulty_00", 0),
                                                             "com_p_info_difficulty_00", 0)
                                            : nullptr;
  ASSERT_NE(ranks, nullptr);
  EXPECT_EQ(messageText(ranks, "m_difficulty_00"), u"Extra");
}

TEST_F(BriefingScreenTest, TheMainHeroShowsItsLargeIconAndAnIdWithoutOneHidesIt) {
  D2aBrefingTop* view = makeView(false);
  D2aBrefingCharaInfo* chara = view->charaInfo();
  D2aTask* large = chara->largeIcon();
  view->setChara(3, 0);
  EXPECT_TRUE(large->flags_ & D2aTask::kFlagDisplay);
  EXPECT_EQ(messageText(chara->panel(), "m_name_00"), u"Third hero");
  // The new picture is waited for before the screen counts as loaded.
  EXPECT_EQ(view->loadStep(), 2);
  // The same loop as in makeView: setChara put the step back from 4 to 2, and only more loader
  // passes bring the picture in.
  for (int pass = 0; pass < 400 && !view->updateLoading(); ++pass) ovn::Loader::getInstance()->update();
  EXPECT_EQ(view->loadStep(), 4);

  // Id 18 has no large icon, so the old one is hidden, the name text stays and no load begins,
  // which leaves the step at 4.
  view->setChara(18, 0);
  EXPECT_FALSE(large->flags_ & D2aTask::kFlagDisplay);
  EXPECT_EQ(messageText(chara->panel(), "m_name_00"), u"Third hero");
  EXPECT_EQ(view->loadStep(), 4);
  view->setCharaLevel(42);
  EXPECT_EQ(messageText(chara->panel(), "m_number_chara_00"), u"042");

  char file[D2aBrefingCharaInfo::kIconNameCapacity];
  EXPECT_TRUE(D2aBrefingCharaInfo::makeLargeIconName(30, 0, file));
  EXPECT_STREQ(file, "ui_ch030_m01_charaicon_00_00.dds");
  // The refused ids include gaps inside the range, 18 and 20, besides both ends: 30 is still
  // accepted and 31 is not.
  for (std::int32_t id : {0, 18, 20, 31, -1}) EXPECT_FALSE(D2aBrefingCharaInfo::makeLargeIconName(id, 0, file)) << id;
}

TEST_F(BriefingScreenTest, SupportsTakeIndexZeroAndOneOnly) {
  D2aBrefingTop* view = makeView(false);
  D2aSupportHero* support = view->charaInfo()->support();
  view->setSupportHero(4, 7, 0);
  view->setSupportHero(9, 3, 1);
  // Index 2 has no place and is dropped. If it were clamped to the last icon, icon 1 would show 5
  // instead of 9.
  view->setSupportHero(5, 2, 2);
  EXPECT_EQ(support->icon(0)->selectedKind(), 4);
  EXPECT_EQ(support->icon(1)->selectedKind(), 9);
  EXPECT_EQ(support->icon(1)->selectedIcon()->look(), 1);
}

// The orders of five entries moved up over empty places: only the shown
// characters move.
TEST_F(BriefingScreenTest, ReceivedOrdersMoveUpOverEmptyPlaces) {
  D2aBrefingTop* view = makeView(false);
  D2aBrefingSidemission* orders = view->sidemission();
  struct Case {
    std::array<std::int32_t, 5> before;
    std::array<std::int32_t, 5> after;
  };
  // The results match one pass from the front in which an empty place pulls everything behind it
  // up by one and is not visited again. In the third row place 0 gives 5, 6, -1, 7 and place 2
  // then gives 5, 6, 7. In the second row place 1 receives the other empty one, so a gap stays
  // there.
  const Case cases[] = {
      {{1, -1, 2, 3, 4}, {1, 2, 3, 4, -1}},
      {{1, -1, -1, 2, 3}, {1, -1, 2, 3, -1}},
      {{-1, 5, 6, -1, 7}, {5, 6, 7, -1, -1}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // All five places are written again for each row, so nothing is left over from the row before.
    for (std::int32_t i = 0; i < 5; ++i) orders->setEntry(c.before[i], i, 10 + i, false);
    orders->compact();
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(orders->shownChara(i), c.after[i]) << c.before[0] << " at " << i;
  }

  // Three orders given: three shown characters and two empty icons.
  const std::int32_t charas[5] = {2, 6, 8, 9, 10};
  const std::int32_t bonds[5] = {1, 2, 3, 4, 5};
  const bool party[5] = {true, false, true, false, false};
  // The arrays hold five orders, but the count of 3 decides: characters 9 and 10 must not appear.
  view->setSidemissions(charas, bonds, party, 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(orders->shownChara(i), charas[i]);
    // The look is 1 for a shown character whatever its party flag, as the second order has false.
    EXPECT_EQ(orders->icon(i)->selectedIcon()->look(), 1);
  }
  // Places past the count are emptied, not left alone: the last row above had filled them with 4
  // and 5.
  for (std::int32_t i = 3; i < 5; ++i) {
    EXPECT_EQ(orders->shownChara(i), -1);
    EXPECT_EQ(orders->icon(i)->selectedIcon()->look(), 2);
  }
  // Nothing is checked after this; updating and drawing just have to run through with filled and
  // empty icons side by side.
  frames(2);
  view->draw();
}

}  // namespace
}  // namespace vask::test

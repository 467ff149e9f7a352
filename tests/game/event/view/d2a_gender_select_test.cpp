// The gender selection board over its layouts and the text database: one
// instance, wired once its tree and both figure groups are ready (the
// header and instruction texts, the male and female groups with the mark
// layout), opened and closed with the decoration, modes passed to the
// groups, a group never made counting as finished, and no animation while
// the game is paused.
#include "game/event/view/d2a_gender_select.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/event/view/d2a_master.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Runs a real selection board as a child of a bare owner task, over layout files and a two-entry
// text database that the fixture supplies. Loading takes several settle() rounds, so most tests
// get their board from ready(), which polls query(). After that, frames are run through the owner
// task, or execute and executePaused are called directly, and the state is read back from the
// board, its groups and its layout. Deleting the owner must also clear the board's single
// instance.
constexpr float kBoardFrame = 1.0f / 30.0f;
using Board = D2aGenderSelect;

class D2aGenderSelectTest : public test::DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::genderSelectLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {301, 302};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      // rfind with position 0 can match only at the start of the name, so this keeps the files
      // beginning with "charapic_" and skips the rest of the menu set.
      if (file.name.rfind("charapic_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::selectionLayoutFiles()) {
      if (file.name.rfind("com_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_MENU_1-2-1_HEADER", .text = u"Master"}, {.key = "SYS_MENU_1-2-1_dialog_text", .text = u"Choose"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    root_ = new ("Owner") ovn::TaskBase(nullptr, "Owner", 0, 0);
  }
  void TearDown() override {
    // The board goes with its owner while the text database, render manager and loader still
    // exist; the next line checks that the instance pointer was cleared.
    root_->destroyNow();
    EXPECT_EQ(Board::getInstance(), nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    DatabaseFixture::TearDown();
  }
  // createInstance hands back an existing board, so this also finishes loading one that the test
  // has already made. A board not ready after 200 rounds gives null, which callers must check.
  Board* ready() {
    Board* view = Board::createInstance(root_);
    for (int n = 0; n < 200 && !view->query(); ++n) settle();
    return view->query() ? view : nullptr;
  }
  ovn::TaskBase* root_ = nullptr;
};

TEST_F(D2aGenderSelectTest, OneBoardIsWiredOnceItsTreeAndBothGroupsAreReady) {
  // Must come before the first board: a null parent yields null only while no instance exists, and
  // afterwards returns the existing board.
  EXPECT_EQ(Board::createInstance(nullptr), nullptr);
  Board* view = Board::createInstance(root_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Board::createInstance(root_), view);
  EXPECT_EQ(Board::createInstance(nullptr), view);
  // Before the groups exist, every group counts as finished.
  EXPECT_TRUE(view->isMasterPlateFinished(0));
  // A mode set before the groups exist must do no harm; loading still completes below.
  view->setMasterMode(0, 0);
  ASSERT_EQ(ready(), view);
  EXPECT_EQ(view->loadStage(), 2);
  EXPECT_EQ(test::messageText(view->layout(), "m_caption_00"), u"Master");
  EXPECT_EQ(test::messageText(view->layout(), "m_gender_select_00"), u"Choose");
  for (std::int32_t i = 0; i < Board::kGroupCount; ++i) {
    ASSERT_NE(view->master(i), nullptr);
    EXPECT_EQ(view->master(i)->gender(), i);
    EXPECT_TRUE(view->master(i)->markLayout());
    // The group is the very node inside the board's own layout tree, compared by pointer, not a
    // separately loaded copy.
    EXPECT_EQ(view->master(i)->group(), findD2aChild(view->layout(), i == 0 ? "story_g_gender_m_00" : "story_g_gender_f_00", 0));
  }
  EXPECT_EQ(view->master(2), nullptr);
  EXPECT_TRUE(view->isMasterPlateFinished(2));
  EXPECT_TRUE(view->isMasterPlateFinished(-1));
}

TEST_F(D2aGenderSelectTest, TheBoardOpensAndClosesWithItsDecorationAndPassesModesToTheGroups) {
  Board* view = ready();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isScreenActive());
  view->open();
  // The screen counts as active as soon as open() is called, while isOpened() waits for the
  // opening animation.
  EXPECT_TRUE(view->isScreenActive());
  view->setMasterMode(1, 0);
  view->setMasterMode(0, 1);
  EXPECT_EQ(view->master(1)->mode(), 0);
  EXPECT_EQ(view->master(0)->mode(), 1);
  EXPECT_FALSE(view->isOpened());
  // n counts the frames run: a board opened by the eighth frame leaves n at 8. A timeout leaves
  // 101, and the check after the loop then fails.
  int n = 0;
  while (!view->isOpened() && n++ < 100) ovn::test::runExecuteFrame(root_, kBoardFrame);
  EXPECT_TRUE(view->isOpened());
  EXPECT_GT(n, 5);
  // The confirm: the chosen group's plate ends after its press.
  view->setMasterMode(1, 6);
  EXPECT_FALSE(view->isMasterPlateFinished(1));
  n = 0;
  while (!view->isMasterPlateFinished(1) && n++ < 100) ovn::test::runExecuteFrame(root_, kBoardFrame);
  EXPECT_TRUE(view->isMasterPlateFinished(1));
  view->close();
  // Mode 8 plays each group's "out"; like the board's own closing, it needs frames to run before
  // isClosed() holds.
  view->setMasterMode(0, 8);
  view->setMasterMode(1, 8);
  EXPECT_FALSE(view->isClosed());
  n = 0;
  while (!view->isClosed() && n++ < 100) ovn::test::runExecuteFrame(root_, kBoardFrame);
  EXPECT_TRUE(view->isClosed());
  EXPECT_TRUE(view->inOut().isEnded());
}

TEST_F(D2aGenderSelectTest, PausedTheBoardStandsStill) {
  Board* view = ready();
  ASSERT_NE(view, nullptr);
  view->open();
  const float frame = view->layout()->frame();
  for (int n = 0; n < 5; ++n) view->executePaused(kBoardFrame);
  // Exact equality is meant: a paused step must leave the frame untouched, not merely move it a
  // little.
  EXPECT_EQ(view->layout()->frame(), frame);
  EXPECT_FALSE(view->isOpened());
  // One ordinary step of the same length moves the layout, which shows that the pause path held it
  // and not a stalled animation.
  view->execute(kBoardFrame);
  EXPECT_GT(view->layout()->frame(), frame);
}

TEST_F(D2aGenderSelectTest, ABoardWhoseFilesAreMissingIsReadyAndInert) {
  // SetUp has already registered the files, so they are dropped here, before the board asks for
  // any of them.
  platform::file::clearMemoryFiles();
  Board* view = Board::createInstance(root_);
  for (int n = 0; n < 50 && !view->query(); ++n) settle();
  EXPECT_TRUE(view->query());
  view->open();
  view->setMasterMode(0, 0);
  for (int n = 0; n < 5; ++n) ovn::test::runExecuteFrame(root_, kBoardFrame);
  EXPECT_TRUE(view->isMasterPlateFinished(0));
  // Even after open() and five frames the board still reports closed, so code waiting for it to
  // close cannot hang.
  EXPECT_TRUE(view->isClosed());
}

}  // namespace
}  // namespace vask

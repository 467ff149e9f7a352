// The new game's gender page over the board's layouts: the cursor wraps and
// the gender follows it, a profile's gender places the cursor, cancel
// leaves for the top page with a fade, and decide leaves for the name page
// only once the chosen figure's decide animation has played.
#include "game/flow/gender_select_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/event/view/d2a_gender_select.h"
#include "game/event/view/d2a_master.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/ui/menu_input.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Drives a gender page one frame at a time through simulated pad input and reads back its cursor,
// figure modes, state and next page id. Each test gets a running page from openPage, then sends
// input with press or pressKey, both of which write to the current pad slot of the shared
// controller and run a single frame. Frames advance only through run, which executes the task tree
// under root_, so a check sees exactly the frames the test asked for.
constexpr float kFrame = 1.0f / 30.0f;

class GenderSelectPageTest : public test::DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::genderSelectLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {301, 302};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      // rfind with position 0 matches only at the start of the name, so this is a prefix test:
      // only the charapic_ files of the menu set are added.
      if (file.name.rfind("charapic_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::selectionLayoutFiles()) {
      if (file.name.rfind("com_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
    ovn::TextDatabaseSystem::createInstance();
    root_ = new ("Owner") ovn::TaskBase(nullptr, "Owner", 0, 0);
  }
  void TearDown() override {
    // The page hangs under root_, so it goes down here, while the controller, render manager and
    // text database it was opened with still exist.
    root_->destroyNow();
    EXPECT_EQ(D2aGenderSelect::getInstance(), nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    DatabaseFixture::TearDown();
  }
  // The page loaded with the profile's gender, started and run until it
  // takes input.
  GenderSelectTask* openPage(std::int32_t gender) {
    // The 1 and the 7 come back from nextPageId: 1 after a cancel, 7 after a decision.
    GenderSelectTask* page = GenderSelectTask::setTask(root_, 1, 7);
    // The cap makes a page that never becomes ready fail the check below instead of hanging the
    // run.
    for (int n = 0; n < 300 && !page->query(); ++n) {
      settle();
      run();
    }
    EXPECT_TRUE(page->query());
    MenuUserDataCache data;
    data.masterSelection = gender;
    // Loaded before start so that the page opens with its cursor already on this gender.
    page->loadFromUserData(data);
    page->start();
    for (int n = 0; n < 200 && page->state() != MenuPageBase::kStateActive; ++n) run();
    EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
    return page;
  }
  void run() { ovn::test::runExecuteFrame(root_, kFrame); }
  // One frame with the buttons down (pressed and repeating).
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    run();
    // Cleared after the frame, otherwise later run calls would see the button still down.
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // One frame with the menu key pressed.
  void pressKey(std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    // key is an index into MENU_KEY_CODES, not a key code; unlike press, this leaves repeat unset
    // during the frame.
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    run();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  ovn::TaskBase* root_ = nullptr;
};

TEST_F(GenderSelectPageTest, TheCursorWrapsAndTheGenderFollowsIt) {
  EXPECT_EQ(GenderSelectTask::setTask(nullptr, 1, 7), nullptr);
  GenderSelectTask* page = openPage(1);
  EXPECT_EQ(page->cursor(), 1);
  EXPECT_EQ(page->board()->master(1)->mode(), 0);  // selected at the opening
  EXPECT_EQ(page->board()->master(0)->mode(), 1);
  // With two figures, right from 1 wraps to 0. The figure left behind goes to mode 2 and the new
  // one to mode 3, not the 1 and 0 of the opening.
  press(ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(page->cursor(), 0);
  EXPECT_EQ(page->gender(), 0);
  EXPECT_EQ(page->board()->master(1)->mode(), 2);
  EXPECT_EQ(page->board()->master(0)->mode(), 3);
  press(ovn::PAD_KEY_LEFT);
  EXPECT_EQ(page->cursor(), 1);
  press(ovn::PAD_KEY_LEFT);
  EXPECT_EQ(page->cursor(), 0);
  MenuUserDataCache data;
  // Starts as the opposite of the cursor's 0, so the check fails if saving writes nothing.
  data.masterSelection = 1;
  page->saveToUserData(data);
  EXPECT_EQ(data.masterSelection, 0);
  EXPECT_EQ(page->nextPageId(), -1);
}

TEST_F(GenderSelectPageTest, CancelLeavesForTheTopPageWithAFade) {
  GenderSelectTask* page = openPage(0);
  EXPECT_EQ(page->cursor(), 0);
  pressKey(kMenuKeyCancel);
  EXPECT_FALSE(page->isChoosing());
  for (int n = 0; n < 5; ++n) run();
  EXPECT_EQ(page->nextPageId(), 1);
  EXPECT_TRUE(page->isFadeOnClose());
  // At least, not equal: the page may already be past closing after five frames.
  EXPECT_GE(page->state(), MenuPageBase::kStateClosing);
  // The page closes once the board has played out.
  for (int n = 0; n < 200 && page->state() != MenuPageBase::kStateClosed; ++n) run();
  EXPECT_EQ(page->state(), MenuPageBase::kStateClosed);
  EXPECT_TRUE(page->board()->isClosed());
}

TEST_F(GenderSelectPageTest, DecideLeavesForTheNamePageOnceTheFigureHasPlayed) {
  GenderSelectTask* page = openPage(0);
  press(ovn::PAD_KEY_RIGHT);
  pressKey(kMenuKeyDialogDecide);
  EXPECT_FALSE(page->isChoosing());
  EXPECT_EQ(page->board()->master(1)->mode(), 6);
  EXPECT_EQ(page->nextPageId(), -1);  // the animation plays
  // Further keys change nothing.
  press(ovn::PAD_KEY_LEFT);
  EXPECT_EQ(page->cursor(), 1);
  int frames = 0;
  // Stops at the first frame that names a next page. More than one frame proves the wait; if none
  // comes, the id is still -1 and the check for 7 fails.
  for (; frames < 200 && page->nextPageId() == -1; ++frames) run();
  EXPECT_GT(frames, 1);
  EXPECT_EQ(page->nextPageId(), 7);
  EXPECT_FALSE(page->isFadeOnClose());
  EXPECT_EQ(page->gender(), 1);
}

}  // namespace
}  // namespace vask

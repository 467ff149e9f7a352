// The game booted in this process over the sample tree, played on the
// virtual board: the help bar names every menu screen it passes. The main
// menu shows its caption and key help (menu 0-5); story leads to the stage
// select, whose caption, key help and long message (menu 1-3-1) show, the
// message running as a marquee and drawn over the underbar. Nothing is
// reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/database/stage_list.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/title_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_slot_data.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

// Holds the virtual pad and the helpers that read the bar's texts out of its layouts. The pad is
// plugged in by the test body, not in a SetUp, so TearDown has to cope with a test that stopped
// before that point.
class HelpBarBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    // A failed ASSERT leaves the test body early but TearDown still runs, so only a pad that was
    // really plugged in is unplugged.
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  // Needs pad_ plugged in. The predicate that is never true makes runUntil run its full count, so
  // B is down for three frames and up for three, and a second call would be a new press.
  void pressB(SampleBoot& boot) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = platform::input::kXInputB;
    board::setGamepad(pad_, gamepad);
    boot.runUntil([] { return false; }, 3);
    gamepad.buttons = 0;
    board::setGamepad(pad_, gamepad);
    boot.runUntil([] { return false; }, 3);
  }
  // Looks the object up by the hash of its name and reads the first key of channel 0. A missing
  // layout or a missing or differently typed object gives a marker text instead of a crash, so a
  // failed comparison shows which step failed.
  static std::u16string text(ovn::D2aTask* task, const char* name) {
    if (!task) return u"<no layout>";
    const ovn::D2aCommon* object = task->data().findObjectByHash(ovn::crc32String(name));
    if (!object || object->type != ovn::D2aCommon::kTypeMessage) return u"<no text>";
    const ovn::SimpleStringWide& value =
        static_cast<const ovn::D2aMessage*>(object)->varString.channels[0].keyAt(0)->value;
    return value.empty() ? u"" : std::u16string(value.c_str());
  }
  static std::u16string caption(const D2AScrollInfo* bar) { return text(bar->part(0), "m_caption_00"); }
  static std::u16string keyHelp(const D2AScrollInfo* bar) { return text(bar->keyHelpChild(), "m_msg_00"); }

  // 0 means no pad is plugged in.
  board::PadId pad_ = 0;
};

TEST_F(HelpBarBoot, TheMainMenuAndTheStageSelectShowTheirTexts) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  // The checks run left to right, so the controller is tested for null before it is used. It is
  // captured by reference and stays set for the steps after the wait.
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
               stageIndexHook(ovn::crc32String(ovn::test::sample::kStages[0].id)) >= 0;
      },
      SampleBoot::kLoadFrames));
  const std::uint32_t stage = ovn::crc32String(ovn::test::sample::kStages[0].id);
  UserSlotData* record = controller->currentRecord();
  // The record and the next sequence are both set before start(), so the main menu comes up over a
  // record that already has the stage unlocked.
  record->setProfileRegistered(true);
  record->setFlagAt(4, 1);
  record->unlockStage(stage);
  record->setLastSmallMapStage(stage);
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);

  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  const D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->areAllPartsVisible());
  // Both parts play "in", then "loop".
  EXPECT_TRUE(boot.runUntil(
      [bar] {
        return bar->captionAnimState() == D2AScrollInfo::kAnimLoop &&
               bar->messageAnimState() == D2AScrollInfo::kAnimLoop;
      },
      60));
  EXPECT_EQ(bar->captionPath()[0], 0);
  EXPECT_EQ(bar->captionPath()[1], 5);
  EXPECT_EQ(caption(bar), u"Main menu");
  EXPECT_EQ(keyHelp(bar),
            u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  <emoticon/CROSS> Back");
  EXPECT_EQ(bar->keyHelpId(), ovn::crc32String("SYS_MENU_0-5_KEYHELP"));
  EXPECT_GT(bar->keyHelpWidth(), 0.0f);

  pressB(boot);  // story
  // The instance is tested on every frame, since the task may not exist yet while the menu is
  // still giving way.
  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; }, 3000));
  EXPECT_TRUE(bar->areAllPartsVisible());
  EXPECT_EQ(caption(bar), u"Story");
  EXPECT_EQ(keyHelp(bar), u"<emoticon/KEY_UP><emoticon/KEY_DOWN><emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Select  "
                          u"<emoticon/CIRCLE> Decide  <emoticon/CROSS> Back");
  EXPECT_EQ(std::u16string(bar->message().c_str()), ovn::test::sample::kStageSelectInfo);
  // Wider than a third of the screen: it waits at the window's left edge,
  // then runs left.
  ASSERT_TRUE(bar->needsScroll());
  ASSERT_TRUE(boot.runUntil([bar] { return bar->scrollState() == D2AScrollInfo::kScrollMove; }, 120));
  // The position is sampled only once the text moves. 50 units in 30 frames is about 1.67 a frame,
  // so the tolerance of 2 allows for one frame more or less.
  const float x = bar->scrollX();
  boot.runUntil([] { return false; }, 30);
  EXPECT_NEAR(bar->scrollX(), x - 50.0f, 2.0f);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

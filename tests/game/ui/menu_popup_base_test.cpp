// The popup base over the sample dialog: opening and closing with their
// sounds and dimming, the cancel key, the common dialog that keeps the
// popup open and the dimming on, and the help bar restored on closing.
#include "game/ui/menu_popup_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_dialog.h"
#include "game/ui/dialog_services.h"
#include "platform/input/virtual_board.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kPopupEscape = 0x01;

// What the popup asked of the help bar and the filter.
struct PopupCalls {
  std::vector<bool> filters;  // shown or hidden, kind 3 at depth 7 layer 27
  std::vector<std::uint32_t> pending;
  std::vector<float> depths;
};
// The service hooks below capture nothing and write here instead. SetUp empties it, so no calls
// carry over from an earlier test.
PopupCalls popupCalls;

class TestPopup final : public MenuPopupBase {
public:
  using MenuPopupBase::MenuPopupBase;
  void onOpen() override { ++opened; }
  bool onOpenResult() override { return true; }
  int opened = 0;
};

class MenuPopupBaseTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    popupCalls = PopupCalls();
    services_.startFilter = [](bool show, std::int32_t kind, float depth, std::int32_t layer) {
      // Only calls with exactly these values are recorded. They match the layer 27 and depth 7 the
      // popups are built with, so a popup that passed on others would leave the list short and
      // fail the comparison.
      if (kind == 3 && depth == 7.0f && layer == 27) popupCalls.filters.push_back(show);
    };
    services_.applyHelpBarPending = [](std::uint32_t mask, bool immediate) {
      // Requests that are not immediate are dropped, so an entry in pending shows both the mask
      // and that it was applied at once.
      if (immediate) popupCalls.pending.push_back(mask);
    };
    services_.setHelpBarDepths = [](float caption, float icon) {
      if (caption == icon) popupCalls.depths.push_back(caption);
    };
    // The services are registered by address, so TearDown clears the pointer before this fixture
    // goes away.
    setDialogServices(&services_);
    ovn::CPAD::create(0);
    ovn::TextDatabaseSystem::createInstance();
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    dialog_ = CommonFrexibleDialog::createInstance(root_, 0);
    // The dialog's layouts load over several frames. The limit of 100 turns a load that never ends
    // into a failed ASSERT instead of a hang.
    for (int i = 0; i < 100 && !dialog_->isActive(); ++i) frame();
    ASSERT_TRUE(dialog_->isActive());
  }
  void TearDown() override {
    // Destroying the root first takes the dialog away while the pad, the texts and the services
    // still exist. The new root keeps root_ from pointing at a destroyed task when the base
    // TearDown runs.
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ovn::CPAD::destroy();
    ovn::TextDatabaseSystem::destroyInstance();
    setDialogServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  void frame() {
    // Input comes first, then loading, then the tasks, so the tasks work with the keys of their
    // own frame.
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  // Escape down for one frame, the popup's cancel test in that frame.
  void pressCancel(MenuPopupBase& popup) {
    board::setKey(kPopupEscape, true);
    frame();
    popup.handleCancel();
    board::setKey(kPopupEscape, false);
    frame();
  }

  ovn::test::InputWindow window_;
  DialogServices services_;
  CommonFrexibleDialog* dialog_ = nullptr;
};

TEST_F(MenuPopupBaseTest, OpensAndClosesOnTheNextUpdatesWithSoundsAndDimming) {
  TestPopup popup(24, 27, 7.0f);
  EXPECT_FALSE(popup.isBusy());
  played();
  EXPECT_TRUE(popup.open());
  // open() runs the hook and plays the sound at once; only the change from opening to open waits
  // for update().
  EXPECT_EQ(popup.opened, 1);
  EXPECT_EQ(popup.state(), MenuPopupBase::kOpening);
  EXPECT_EQ(played().last, "SYS_SELECT");
  popup.update();
  EXPECT_EQ(popup.state(), MenuPopupBase::kOpen);
  EXPECT_TRUE(popup.isBusy());
  EXPECT_FALSE(popup.isClosedOrClosing());
  pressCancel(popup);
  EXPECT_EQ(popup.state(), MenuPopupBase::kClosing);
  EXPECT_EQ(played().last, "SYS_CANCEL");
  EXPECT_TRUE(popup.isClosedOrClosing());
  EXPECT_TRUE(popupCalls.pending.empty());  // not before it has closed
  popup.update();
  EXPECT_EQ(popup.state(), MenuPopupBase::kClosed);
  // A whole round dims once and undims once; a second entry of either kind would mean an unpaired
  // call.
  EXPECT_EQ(popupCalls.filters, (std::vector<bool>{true, false}));
  EXPECT_EQ(popupCalls.pending, std::vector<std::uint32_t>{7});
  EXPECT_EQ(popupCalls.depths, std::vector<float>{0.0f});  // page 24's help depth
}

TEST_F(MenuPopupBaseTest, AnOpenCommonDialogKeepsThePopupAndItsDimming) {
  TestPopup popup(1, 27, 7.0f);
  popup.open();
  popup.update();
  openMessageDialog(7, true, false, 0, true, 0);  // cancel does not close it
  ASSERT_TRUE(isAnyDialogOpen());
  pressCancel(popup);
  // The same key press closes the popup in the test above; here the open dialog holds it back.
  EXPECT_EQ(popup.state(), MenuPopupBase::kOpen);
  // A direct close() still works under the dialog, but the popup leaves the filter alone, so no
  // false is added to the list.
  popup.close();
  EXPECT_EQ(popupCalls.filters, std::vector<bool>{true});  // the dialog ends it
  popup.update();
  EXPECT_EQ(popup.state(), MenuPopupBase::kClosed);
}

TEST_F(MenuPopupBaseTest, CancelNeedsInputAndCancelEnabledAndRestoreCanBeOff) {
  for (int disabled = 0; disabled < 2; ++disabled) {
    TestPopup popup(8, 27, 7.0f);
    popup.open();
    popup.update();
    if (disabled == 0) popup.setCancelEnabled(false);
    if (disabled == 1) popup.setInputEnabled(false);
    pressCancel(popup);
    EXPECT_EQ(popup.state(), MenuPopupBase::kOpen) << disabled;
  }
  // The two popups of the loop have made calls of their own, which must not count below.
  popupCalls = PopupCalls();
  TestPopup popup(8, 27, 7.0f);
  popup.setRestoreKeyHelp(false);
  popup.open();
  popup.close();  // while opening
  // One update takes the popup from opening straight to closed, although it was never updated into
  // the open state.
  popup.update();
  EXPECT_EQ(popup.state(), MenuPopupBase::kClosed);
  // Turning the restore off drops only the mask request. The help bar's depths are still set, and
  // they depend on the page: -4985 for page 8, 0 for page 24.
  EXPECT_TRUE(popupCalls.pending.empty());
  EXPECT_EQ(popupCalls.depths, std::vector<float>{-4985.0f});
}

}  // namespace
}  // namespace vask

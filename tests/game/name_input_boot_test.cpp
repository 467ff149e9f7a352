// The game booted in this process over the sample tree reaches the main
// menu, and the master's name entry board opens over it as the name entry
// page opens it (names cleared, opened, key help, caption): its board, text
// box, caret and the male master's figure from the tree, the menus' help
// bar showing its key help.
// Names typed through the IME on the game's window reach the cells once
// the IME is polled, a character the tree's outline font (DejaVu Sans) has
// no glyph for as "*"; the second field takes the other name, the names
// read back with the upper row's name first, and the board plays out and is gone,
// leaving the IME closed. Nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/text_input.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_device.h"
#include "engine/text/d2a_task.h"
#include "game/event/view/d2a_master.h"
#include "game/event/view/d2a_name_input.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "platform/clock/clock.h"
#include "platform/ime/ime.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace ime = platform::ime;
namespace win = platform::window;

class NameInputBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  // The IME's input ends as its own window ends it (the menu behind the
  // board takes no key meanwhile), and a frame takes the text.
  static void endInput(SampleBoot& boot, ovn::TextInput& input) {
    input.setActive(false, nullptr, 0);
    boot.runUntil([] { return false; }, 1);
  }
  // The IME's finished text, as the IME sends it to the game's window.
  static void typeThroughIme(ovn::TextInput& input, win::Window* window, const std::u16string& text) {
    input.updateImeState();
    ime::InputContext* context = ime::associatedContext(window);
    ASSERT_NE(context, nullptr);
    ime::setResult(context, text.c_str());
    win::sendMessage(window, win::kWmImeComposition, 0, ime::kGcsResultStr);
  }
  static std::u16string str(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }
};

TEST_F(NameInputBoot, TheNameEntryBoardTakesTypedNamesOverTheMainMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance();
  ASSERT_TRUE(device && device->window_);
  win::setForegroundWindow(device->window_);
  ovn::TextInput input;

  const std::uint32_t language = ovn::getLanguageIndex();
  const bool shortNames = language == 0 || (language >= 13 && language <= 15);
  D2aNameInput* view = D2aNameInput::create(MenuTask::getInstance(), 0, !shortNames);
  ASSERT_TRUE(boot.runUntil([view] { return view->isActive(); }, 300));
  EXPECT_EQ(view->maxLength(), shortNames ? 4 : 12);
  ASSERT_NE(view->layout(), nullptr);
  EXPECT_TRUE(view->layout()->hasLabel("out"));
  EXPECT_NE(view->cell(view->upperKind(), 0)->task(), nullptr);
  ASSERT_NE(view->master(), nullptr);
  EXPECT_NE(view->master()->group(), nullptr);
  EXPECT_NE(view->master()->figure(), nullptr);
  // The default names fill the cells (cut to the board's length).
  view->setDefaultNames();
  ovn::SimpleStringWide defaults[2];
  view->getNames(defaults[0], defaults[1]);
  EXPECT_EQ(str(defaults[0]), u"Kai");
  EXPECT_EQ(str(defaults[1]), u"Orin");
  view->clearNames();
  view->open();
  view->updateKeyHelp(false);
  view->setCaption(0);
  ASSERT_TRUE(boot.runUntil([view] { return view->isState(D2aNameInput::kInput); }, 60));
  EXPECT_EQ(view->master()->mode(), D2aNameInput::kMasterOpenMode);
  EXPECT_EQ(messageText(view->layout(), D2aNameInput::kHeaderText), u"Master's name");
  EXPECT_EQ(messageText(view->layout(), D2aNameInput::kCaptionText), u"Choose a field");
  const D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->keyHelpId(), ovn::crc32String("SYS_MENU_1-2_KEYHELP_1"));

  // The first field: a letter and a character DejaVu Sans lacks.
  const std::int32_t first = view->getCurrentField();
  view->beginTextEntry();
  ASSERT_TRUE(input.isActive());
  boot.runUntil([] { return false; }, 6);
  typeThroughIme(input, device->window_, u"A\u3042");
  endInput(boot, input);
  EXPECT_FALSE(input.isActive());
  EXPECT_EQ(str(view->entryText(first).fix), u"A*");
  // The other field.
  view->selectNextField();
  view->beginTextEntry();
  boot.runUntil([] { return false; }, 6);
  typeThroughIme(input, device->window_, u"Lee");
  endInput(boot, input);
  ovn::SimpleStringWide names[2];
  view->getNames(names[0], names[1]);
  EXPECT_EQ(str(names[first]), u"A*");
  EXPECT_EQ(str(names[1 - first]), u"Lee");
  ovn::SimpleStringWide full;
  view->getFullName(full);
  EXPECT_EQ(str(full), u"A*Lee");  // the upper row's name leads in either order
  view->updateKeyHelp(false);
  EXPECT_EQ(bar->keyHelpId(), ovn::crc32String("SYS_MENU_1-2_KEYHELP_2"));

  view->close();
  ASSERT_TRUE(boot.runUntil([view] { return view->isState(D2aNameInput::kClosed); }, 60));
  view->beginTextEntry();
  ASSERT_TRUE(input.isActive());
  view->shutdown();
  view->kill();
  boot.runUntil([] { return false; }, 3);
  EXPECT_FALSE(input.isActive());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

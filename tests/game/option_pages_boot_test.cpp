// The controller, sound, display and profile option pages in the game
// booted over the sample tree: the main menu's options entry opens the top
// page, whose buttons open each page over the tree's layouts and texts.
// The controller page hosts its screen and the cancel key leaves it; a
// sound bar moved to the right takes effect at once and the keep key
// (F1) stores it as tenths; the display page lists the window's sizes, and
// both quality switches changed and kept show the restart notice once
// before the top page comes back; for a save with an entered profile the
// profile page shows the master's name composed for the language and its
// name row hands over to the name page. Nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/window_settings.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/menu_task.h"
#include "game/flow/option_audio.h"
#include "game/flow/option_controller.h"
#include "game/flow/option_profile.h"
#include "game/flow/option_top.h"
#include "game/flow/option_visual.h"
#include "game/menu/option/d2a_option_list_item.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/option_setting_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/name_input_window.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kEscapeKey = 0x01;
constexpr std::uint8_t kOptionEnterKey = 0x1C;
constexpr std::uint8_t kKeepKey = 0x3B;  // F1: menu key 6
constexpr std::uint8_t kUpKey = 0xC8;
constexpr std::uint8_t kOptionDownKey = 0xD0;
constexpr std::uint8_t kRightKey = 0xCD;

class OptionPagesBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    board::releaseAllKeys();
    SampleTreeTest::TearDown();
  }
  // The key held three frames and let go, then frames until done.
  static bool tap(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done = [] { return true; }) {
    board::setKey(key, true);
    boot.runUntil([] { return false; }, 3);
    board::setKey(key, false);
    boot.runUntil([] { return false; }, 2);
    return boot.runUntil(done, 600);
  }
  static OptionTop* activeTop() {
    const MenuTask* menu = MenuTask::getInstance();
    if (!menu || menu->currentPageState() != MenuPageBase::kStateActive) return nullptr;
    auto* top = dynamic_cast<OptionTop*>(menu->currentPage());
    return top && top->isActive() && top->state() == MenuPageBase::kStateActive ? top : nullptr;
  }
  static bool childActive(OptionTop* top, std::int32_t page) {
    const OptionPageBase* child = top->findChild(page);
    return child && child->isActive() && child->state() == MenuPageBase::kStateActive;
  }
  // From the main menu's top page to the option top page.
  static OptionTop* openOptions(SampleBoot& boot) {
    if (!tap(boot, kUpKey, [] {
          const MenuTask* menu = MenuTask::getInstance();
          return menu && menu->currentCursor() == 4;
        })) {
      return nullptr;
    }
    if (!tap(boot, kOptionEnterKey, [] { return activeTop() != nullptr; })) return nullptr;
    return activeTop();
  }
  // The top page's cursor to button index, then its page opened.
  template <class Page>
  static Page* openPage(SampleBoot& boot, OptionTop* top, std::int32_t button) {
    for (int i = 0; i < 12 && top->cursor() != button; ++i) tap(boot, kOptionDownKey);
    if (top->cursor() != button) return nullptr;
    if (!tap(boot, kOptionEnterKey, [top] { return childActive(top, Page::kPageId); })) return nullptr;
    return dynamic_cast<Page*>(top->findChild(Page::kPageId));
  }
};

TEST_F(OptionPagesBoot, EachPageOpensFromTheTopPageAndWorks) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  OptionTop* top = openOptions(boot);
  ASSERT_NE(top, nullptr);

  // The controller page: its screen over the tree's layouts; cancel at its
  // top level leaves.
  auto* controller = openPage<OptionController>(boot, top, 2);
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->screen(), nullptr);
  EXPECT_NE(controller->screen()->layout(), nullptr);
  EXPECT_EQ(controller->entries().count(), 4u);
  EXPECT_TRUE(controller->isScreenOpen());
  ASSERT_TRUE(tap(boot, kEscapeKey, [] { return activeTop() != nullptr; }));
  // Closed, its screen leaves the option list the other pages share alone:
  // run and drawn by two pages at once, the list was drawn twice a frame
  // from two distribution threads.
  EXPECT_TRUE(boot.runUntil([controller] { return !controller->isScreenOpen(); }, 120));

  // The sound page: the third bar (category 1) moves the volume at once.
  auto* audio = openPage<OptionAudio>(boot, top, 3);
  ASSERT_NE(audio, nullptr);
  const SoundManager* sound = SoundManager::getInstance();
  ASSERT_NE(sound, nullptr);
  tap(boot, kOptionDownKey);
  tap(boot, kOptionDownKey);
  const std::uint32_t bar = audio->entries()[2].value;
  tap(boot, kRightKey);
  const std::uint32_t moved = bar < 10 ? bar + 1 : bar;
  EXPECT_EQ(audio->entries()[2].value, moved);
  EXPECT_NEAR(sound->getCategoryVolume(1), std::min(moved / 10.0f + 0.01f, 1.0f), 1e-6f);
  ASSERT_TRUE(tap(boot, kKeepKey, [] { return activeTop() != nullptr; }));
  EXPECT_FLOAT_EQ(top->working().volume1, moved / 10.0f);
  EXPECT_FLOAT_EQ(sound->getCategoryVolume(1), moved / 10.0f);

  // The display page: one size per listed resolution; both quality
  // switches changed and kept: one notice, then the top page.
  auto* visual = openPage<OptionVisual>(boot, top, 4);
  ASSERT_NE(visual, nullptr);
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  ASSERT_NE(settings, nullptr);
  const OptionListEntry& sizes = visual->entries()[2];
  EXPECT_EQ(sizes.choiceTexts.count(), settings->getResolutions().count());
  for (int i = 0; i < 3; ++i) tap(boot, kOptionDownKey);
  tap(boot, kRightKey);
  tap(boot, kOptionDownKey);
  tap(boot, kRightKey);
  ASSERT_TRUE(tap(boot, kKeepKey, [visual] { return visual->isWaitingRestartNotice() && isAnyDialogOpen(); }));
  ASSERT_TRUE(tap(boot, kOptionEnterKey, [] { return activeTop() != nullptr; }));
  EXPECT_FALSE(isAnyDialogOpen()) << "the notice showed once";
  EXPECT_FALSE(visual->isWaitingRestartNotice());

  // The profile page shows the master's name as the language composes it.
  // The profile page, for a save whose profile was entered (the boot's
  // has none): the name as language 0 composes it.
  OptionSettingData record = top->working();
  record.currentProfile.profileSet = 1;
  record.currentProfile.firstName.assignCStr(u"A");
  record.currentProfile.secondName.assignCStr(u"B");
  top->loadValues(record);
  ASSERT_TRUE(top->isButtonEnabled(OptionTop::kProfileButton));
  auto* profile = openPage<OptionProfile>(boot, top, OptionTop::kProfileButton);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(profile->entries().count(), 2u);
  EXPECT_TRUE(profile->entries()[0].text.equals(u"<olfont>BA</olfont>"));
  // The name row hands over to the name page, once the row under the
  // cursor has its widget (loaded by the loader threads, in frames that
  // vary with the machine's load).
  ASSERT_TRUE(boot.runUntil([] {
    D2aOptionMenuList* list = D2aOptionMenuList::getInstance();
    D2aOptionListItem* row = list ? list->list().cursorRow() : nullptr;
    return row && row->isWidgetLoaded();
  }, 600));
  ASSERT_NE(NameInputWindow::getInstance(), nullptr);
  ASSERT_TRUE(tap(boot, kOptionEnterKey, [top] { return top->currentSubPage() == menu::NameInputWindow::kPageId; }));
  EXPECT_TRUE(profile->isFromNamePage());
  ASSERT_NE(top->findChild(menu::NameInputWindow::kPageId), nullptr);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

// The pause pages' base: the cancel key leaves to the parent page, the
// pause key to the back page while the pause menu is open, a cancel in the
// same frame winning; leaving for the field leaves the pause, closes the
// help bar and posts 39 once as the page closes; a page's close gives the
// 3D menu background its own camera back unless the next page has camera
// settings of its own.

#include "game/flow/pause_page_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/input/controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

std::int32_t releases = 0;
const PauseMenuTask::Services kCounting = [] {
  PauseMenuTask::Services services;
  services.releaseMixState = [](std::int32_t) { ++releases; };
  return services;
}();

class PausePageTest : public ::testing::Test {
protected:
  void SetUp() override {
    releases = 0;
    ovn::Controller::create();
    messages_ = message::MessageSystem::create(&root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code == PausePageBase::kCodeClosedToField) ++closes_;
    });
    PauseMenuTask::setServices(&kCounting);
    menu_ = IngamePauseMenuTask::createInstance(&root_, 0);
    ASSERT_NE(menu_, nullptr);
    menu_->tryOpen();  // no pause task: nothing refuses
    ASSERT_TRUE(menu_->isOpen());
  }
  void TearDown() override {
    root_.destroyChildren();
    PauseMenuTask::setServices(nullptr);
    ovn::Controller::destroy();
  }
  PausePageBase* make(std::int32_t pageId) {
    auto* page = new ("PausePage") PausePageBase(&root_, "PausePage", pageId);
    page->open();
    page->setState(MenuPageBase::kStateActive);
    return page;
  }
  void press(PausePageBase& page, std::initializer_list<std::int32_t> keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = 0;
    for (std::int32_t key : keys) pad.pressed |= ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    page.handleInput();
    pad.pressed = 0;
  }
  void deliver() {
    for (int i = 0; i < 3; ++i) messages_->dispatchMain(0.0f);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  IngamePauseMenuTask* menu_ = nullptr;
  std::int32_t closes_ = 0;
};

TEST_F(PausePageTest, CancelGoesToTheParentPageAndWinsOverThePauseKey) {
  struct Case {
    std::int32_t page;
    std::int32_t parent;
  };
  for (const Case& c : {Case{55, -2}, Case{56, 55}, Case{57, 56}, Case{58, 56}, Case{59, 56}, Case{60, 55},
                        Case{61, 55}}) {
    PausePageBase* page = make(c.page);
    press(*page, {PausePageBase::kCancelKey, PausePageBase::kPauseKey});
    EXPECT_EQ(page->nextPageId(), c.parent) << c.page;
    EXPECT_TRUE(page->isBusy()) << c.page;
    page->destroyNow();
  }
  // The pause key alone: the back page, the field.
  PausePageBase* detail = make(58);
  press(*detail, {PausePageBase::kPauseKey});
  EXPECT_EQ(detail->nextPageId(), -2);
  // Not while the pause menu is closed.
  PausePageBase* other = make(60);
  menu_->close();
  press(*other, {PausePageBase::kPauseKey});
  EXPECT_EQ(other->nextPageId(), -1);
  deliver();
  EXPECT_EQ(closes_, 0);
}

TEST_F(PausePageTest, LeavingForTheFieldLeavesThePauseAndPosts39OnceOnClosing) {
  D2AScrollInfo* help = D2AScrollInfo::createInstance(&root_);
  ASSERT_NE(help, nullptr);
  PausePageBase* page = make(55);
  // The page's open opened the help bar; its close to the field leaves
  // none of it over the battle.
  ASSERT_TRUE(help->isPartVisible(0) || help->isPartVisible(1));
  press(*page, {PausePageBase::kPauseKey});
  ASSERT_EQ(page->nextPageId(), -2);
  page->setState(MenuPageBase::kStateClosing);
  EXPECT_EQ(releases, 1);
  deliver();
  EXPECT_EQ(closes_, 0);  // only the close posts it
  page->setState(MenuPageBase::kStateClosed);
  deliver();
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(help->isPartVisible(0));
  EXPECT_FALSE(help->isPartVisible(1));
  // A page leaving for another page posts nothing.
  closes_ = 0;
  PausePageBase* detail = make(56);
  press(*detail, {PausePageBase::kCancelKey});
  detail->setState(MenuPageBase::kStateClosing);
  detail->setState(MenuPageBase::kStateClosed);
  deliver();
  EXPECT_EQ(closes_, 0);
  EXPECT_EQ(releases, 1);
}

TEST_F(PausePageTest, ClosingKeepsTheMenuCameraOnlyForANextPageWithSettingsOfItsOwn) {
  Menu3dBackGroundManager* back = Menu3dBackGroundManager::create(&root_);
  ASSERT_NE(back, nullptr);
  struct Case {
    std::int32_t next;
    std::int32_t held;
  };
  // Page 5 has camera settings (the gallery's), 55 none.
  for (const Case& c : {Case{5, 5}, Case{55, -1}, Case{-2, -1}}) {
    PausePageBase* page = make(56);  // its open clears the settings: 56 has none
    back->setMenuCamera(5);
    ASSERT_EQ(back->menuCameraPage(), 5);
    page->setNextPageId(c.next);
    page->setState(MenuPageBase::kStateClosing);
    page->setState(MenuPageBase::kStateClosed);
    EXPECT_EQ(back->menuCameraPage(), c.held) << c.next;
    page->destroyNow();
  }
}

}  // namespace
}  // namespace vask

// The common menu over its sample layouts: cursor moves over selectable
// entries, the decision and its hand-over to the active menu task's page,
// the picture's hero change and the panels of the two kinds.
#include "game/flow/d2a_common_menu_view.h"

#include <gtest/gtest.h>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/menu_task_base.h"
#include "game/sound/sound_manager.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_hero_stand.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/menu_layout_writer.h"

namespace vask::test {
namespace {

class HandOverPage final : public MenuPageBase {
public:
  HandOverPage(ovn::TaskBase* parent, std::int32_t id) : MenuPageBase(parent, "HandOverPage", 0) { pageId_ = id; }
};

class NetworkTestMenu final : public MenuTaskBase {
public:
  explicit NetworkTestMenu(ovn::TaskBase* parent) : MenuTaskBase(parent, -1) { setMenuRole(kRoleNetwork); }
  HandOverPage* add(std::int32_t id) {
    auto* page = new ("HandOverPage") HandOverPage(this, id);
    addPage(page);
    return page;
  }
};

class CommonMenuViewTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    services_.eventFlag = [](std::int32_t, std::int32_t& value) {
      value = 0;
      return true;
    };
    services_.costumeModel = [](std::int32_t, std::int32_t& value) {
      value = 1;
      return true;
    };
    setCharaPictureServices(&services_);
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {5, 7};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      addFile(file.name.c_str(), file.bytes);
    }
  }
  void TearDown() override {
    setCharaPictureServices(nullptr);
    root_.destroyChildren();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  void load(D2aCommonMenuView& view) {
    for (int i = 0; i < 400 && !view.updateLoading(); ++i) loader_->update();
    ASSERT_EQ(view.menu()->loadState(), 4);
  }
  // The cursor on a hero, and the frames run until its picture's stand has
  // loaded and shows (phase 3).
  void showHero(D2aCommonMenuView& view, CommonMenuHeroPicture* picture, std::int32_t hero) {
    view.setMenuCursor(hero);
    for (int i = 0; i < 400 && !picture->isReady(); ++i) {
      view.updateDecision(1.0f / 30.0f);
      loader_->update();
    }
    ASSERT_EQ(picture->phase(), 3);
  }
  // One frame of the list's input with these pad bits pressed.
  static void press(D2aMenuButtonList& list, std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    list.update();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }

  SoundManager* sound_ = nullptr;
  CharaPictureServices services_;
};

TEST_F(CommonMenuViewTest, OnlySelectableEntriesTakeTheCursorAndDecide) {
  D2aCommonMenuView view(0);
  load(view);
  // Nothing selectable: no move, and decide warns.
  for (std::int32_t i = 0; i < 4; ++i) view.setButton(i, 1, 100 + i, false, 0, true, true, false);
  view.setCountAndCursor(4, 0);
  press(view, ovn::PAD_LS_DOWN);
  EXPECT_EQ(view.getCursor(), 0);
  press(view, ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(lastSound(), "SYS_WARN");
  EXPECT_FALSE(view.isDecisionPending());

  // 1 to 3 selectable: up from the first wraps to the last.
  for (std::int32_t i = 1; i < 4; ++i) view.setButton(i, 1, 100 + i, true, 0, true, true, i == 2);
  view.setCursor(1);
  press(view, ovn::PAD_LS_UP);
  EXPECT_EQ(view.getCursor(), 3);
  EXPECT_EQ(lastSound(), "SYS_CURSOLE");
  press(view, ovn::PAD_LS_DOWN);
  EXPECT_EQ(view.getCursor(), 1);
  press(view, ovn::PAD_LS_DOWN);
  press(view, ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(lastSound(), "SYS_SELECT_MENU");
  EXPECT_TRUE(view.isDecided());
  EXPECT_EQ(view.decidedIndex(), 2);
}

TEST_F(CommonMenuViewTest, TheCountIsAtMostNine) {
  D2aCommonMenuView view(0);
  view.setCountAndCursor(12, 0);
  EXPECT_EQ(view.itemCount(), 9);
  view.setButton(9, 1, 5, true, 0, true, true, false);
  EXPECT_EQ(view.getIdAt(9), -1);
}

TEST_F(CommonMenuViewTest, TheDecidedIdReachesThePageAfterThePress) {
  auto* menu = new ("NetworkTestMenu") NetworkTestMenu(&root_);
  HandOverPage* page = menu->add(20);
  menu->changePage(20);
  ASSERT_EQ(MenuTaskBase::activeMenuTask(), menu);
  D2aCommonMenuView& view = page->menuView();
  load(view);
  for (std::int32_t i = 0; i < 3; ++i) view.setButton(i, 1, 30 + i, true, i, i != 2, true, false);
  view.setCountAndCursor(3, 1);
  view.createButtons();
  ASSERT_TRUE(view.entry(0)->hasButton);
  view.showIn();

  press(view, ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(view.isDecisionPending());
  const D2aCommonButton* button = view.menu()->findButton(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->state(), 7);
  int frames = 0;
  while (view.isDecisionPending() && frames < 100) {
    EXPECT_EQ(page->pendingRequestId(), -1);
    view.updateDecision(1.0f / 30.0f);
    ++frames;
  }
  EXPECT_GT(frames, 3);
  EXPECT_EQ(page->pendingRequestId(), 31);

  // An earlier request is kept; an entry requesting no page changes none.
  view.resetDecision();
  view.setCursor(0);
  press(view, ovn::PAD_MENU_CIRCLE);
  for (int i = 0; i < 100 && view.isDecisionPending(); ++i) view.updateDecision(1.0f / 30.0f);
  EXPECT_EQ(page->pendingRequestId(), 31);
  page->setPendingRequestId(-1);
  view.resetDecision();
  view.setCursor(2);
  press(view, ovn::PAD_MENU_CIRCLE);
  for (int i = 0; i < 100 && view.isDecisionPending(); ++i) view.updateDecision(1.0f / 30.0f);
  EXPECT_FALSE(view.isDecisionPending());
  EXPECT_EQ(page->pendingRequestId(), -1);
}

TEST_F(CommonMenuViewTest, ANewHeroHidesThePictureAndReplacesTheStandLater) {
  D2aCommonMenuView view(0);
  load(view);
  CommonMenuHeroPicture* picture = view.menu()->heroPicture();
  ASSERT_NE(picture, nullptr);
  showHero(view, picture, 5);
  if (HasFatalFailure()) return;
  ASSERT_EQ(picture->stand()->kind(), 5);
  picture->setDisplayState(2);
  const D2aHeroStand* old = picture->stand();
  view.setMenuCursor(7);
  EXPECT_EQ(picture->displayState(), 0);
  EXPECT_EQ(picture->phase(), 1);
  for (int i = 0; i < 4; ++i) {
    view.updateDecision(1.0f / 30.0f);
    EXPECT_EQ(picture->stand(), old) << i;
  }
  view.updateDecision(1.0f / 30.0f);
  ASSERT_NE(picture->stand(), nullptr);
  EXPECT_EQ(picture->stand()->kind(), 7);
  EXPECT_EQ(picture->phase(), 2);
}

// The option pages hide the menu's sub layout as they open and close: the
// picture stays hidden through its "in" and "loop", and shows again, in
// the state it plays, once the flag is back.
TEST_F(CommonMenuViewTest, AHiddenSubLayoutKeepsThePictureHiddenWhateverItPlays) {
  D2aCommonMenuView view(0);
  load(view);
  CommonMenuHeroPicture* picture = view.menu()->heroPicture();
  ASSERT_NE(picture, nullptr);
  showHero(view, picture, 5);
  if (HasFatalFailure()) return;
  view.showIn();
  view.setMenuDisplay(false);
  const auto shown = [picture] { return (picture->layout()->flags_ & ovn::D2aTask::kFlagDisplay) != 0; };
  for (int i = 0; i < 120; ++i) {
    view.updateDecision(1.0f / 30.0f);
    EXPECT_FALSE(shown()) << i;
  }
  EXPECT_EQ(picture->displayState(), 2);
  view.setMenuDisplay(true);
  EXPECT_TRUE(shown());
  view.updateDecision(1.0f / 30.0f);
  EXPECT_TRUE(shown());
}

// A page started in the query pass that prepared its menu asks for its hero
// while the menu's load waits on the picture; the page runs the picture's
// update only once it is active, so the load itself must bring the picture
// in, or the page never opens.
TEST_F(CommonMenuViewTest, AHeroAskedForWhileTheMenuLoadsDoesNotHoldThePageBack) {
  auto* menu = new ("NetworkTestMenu") NetworkTestMenu(&root_);
  HandOverPage* page = menu->add(20);
  D2aCommonMenuView& view = page->menuView();
  for (int i = 0; i < 400 && view.menu()->loadState() < 2; ++i) {
    root_.queryChildren();
    loader_->update();
  }
  ASSERT_EQ(view.menu()->loadState(), 2);
  CommonMenuHeroPicture* picture = view.menu()->heroPicture();
  ASSERT_NE(picture, nullptr);
  view.setMenuCursor(5);
  ASSERT_FALSE(picture->isReady());
  // The page's own isActive is its menu state: the task's flag is asked.
  for (int i = 0; i < 400 && !page->hasFlags(ovn::TaskBase::kFlagActive); ++i) {
    root_.queryChildren();
    loader_->update();
  }
  EXPECT_TRUE(page->hasFlags(ovn::TaskBase::kFlagActive));
  EXPECT_EQ(view.menu()->loadState(), 4);
  EXPECT_EQ(picture->phase(), 3);
  ASSERT_NE(picture->stand(), nullptr);
  EXPECT_EQ(picture->stand()->kind(), 5);
}

TEST_F(CommonMenuViewTest, EachKindHasItsPanels) {
  D2aCommonMenuView common(0);
  load(common);
  EXPECT_NE(common.detail(), nullptr);
  EXPECT_NE(common.menu()->shadow(), nullptr);
  EXPECT_EQ(common.multiSetting(), nullptr);
  D2aCommonMenuView network(1);
  load(network);
  EXPECT_EQ(network.detail(), nullptr);
  EXPECT_EQ(network.menu()->shadow(), nullptr);
  EXPECT_NE(network.multiSetting(), nullptr);
  D2aCommonMenuView none(5);
  EXPECT_TRUE(none.updateLoading() || none.menu()->layout() == nullptr);
}

}  // namespace
}  // namespace vask::test

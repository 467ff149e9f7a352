// The gallery's pages in the main menu: the top page (buttons, badges,
// tutorial request, cancel), the hero select (locked heroes, seen marks,
// the gallery hero) and the hero status page's buttons.
#include "game/flow/menu_gallery_top.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/gallery_hero_select.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_task.h"
#include "game/flow/d2a_common_menu_view.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_common_button.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask::test {
namespace {

// More than the 99 a badge can show, so the cap is reached.
constexpr int kEventCount = 150;

// The record's event places: "ev_<n>" is place n.
std::int32_t eventIndexHook(std::uint32_t eventId) {
  // Hashes each name until one matches, so a lookup costs up to 150 hashes; an id outside the list
  // gives -1.
  for (int i = 0; i < kEventCount; ++i) {
    if (ovn::crc32String(("ev_" + std::to_string(i)).c_str()) == eventId) return i;
  }
  return -1;
}

// Runs the real main menu under root_ and steers it with pad presses. Tests fill record_ and add
// layouts first, then call mainMenu() or openTop(), and wait with runUntil() after each press that
// changes the page.
class GalleryPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    record_.setFlagAt(0, 1);  // the gallery
  }
  void TearDown() override {
    root_.destroyChildren();
    // The hooks are registered globally, so an empty set is put back; otherwise eventIndexHook
    // would stay in place for the next test.
    registerUserDataHooks(UserDataHooks{}, nullptr);
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  void addLayouts() {
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles({})) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  }
  // The bits are down for exactly one frame. A page change takes longer than that, so callers wait
  // for the new page before pressing again.
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    frame();
    pad.pressed = 0;
  }
  MainMenuSequence* mainMenu() {
    MainMenuSequence* sequence = MainMenuSequence::createInstance(&root_, 1, 0, 0);
    // The record is handed over before the launch, so that the menu starts with the gallery flag
    // already set.
    sequence->onApplyUserData(options_, record_);
    sequence->onLaunched();
    return sequence;
  }
  // Checks the state as well as the id, since a page can be current before it is active. With no
  // menu task it is false, so it can be polled from the first frame.
  static bool activeOn(std::int32_t page) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentPageId() == page && menu->currentPageState() == MenuPageBase::kStateActive;
  }
  // The main menu up to its gallery top page.
  MenuGalleryTop* openTop() {
    mainMenu();
    if (!runUntil([] { return activeOn(1); })) return nullptr;
    // The other entries are locked: one step down is the gallery.
    press(ovn::PAD_KEY_DOWN);
    press(ovn::PAD_MENU_CIRCLE);
    if (!runUntil([] { return activeOn(MenuGalleryTop::kPageId); })) return nullptr;
    // The cast holds because activeOn() has just confirmed the page's id.
    return static_cast<MenuGalleryTop*>(MenuTask::getInstance()->currentPage());
  }
  // A missing menu or button gives -1, so an expected 0 also proves that the button is there.
  static std::int32_t badgeOf(MenuGalleryTop* top, std::int32_t button) {
    const D2aCommonButton* b = top->menuView().menu() ? top->menuView().menu()->findButton(button) : nullptr;
    return b ? b->newCount() : -1;
  }
  // Counts by code, so other messages heard in the category do not matter.
  static std::int32_t tutorialRequests(const std::vector<message::messageData>& heard) {
    std::int32_t n = 0;
    for (const message::messageData& m : heard) n += m.code == MenuGalleryTop::kTutorialRequest ? 1 : 0;
    return n;
  }
  UserOptions options_;
  UserSlotData record_;
};

TEST_F(GalleryPagesTest, TheTopShowsItsKindsNewCountsAsksForItsTutorialOnceAndLeavesToTheTopPage) {
  // 150 new story events: the events button shows 99.
  std::vector<std::string> events;
  for (int i = 0; i < kEventCount; ++i) events.push_back("ev_" + std::to_string(i));
  loadGallery(events, {});
  UserDataHooks hooks;
  hooks.eventIndex = &eventIndexHook;
  // Registered before the loop below, which asks the record for its flags by event id.
  registerUserDataHooks(hooks, nullptr);
  for (const std::string& event : events) record_.eventFlag(nameId(event.c_str())).unlock();
  addLayouts();
  // Listening starts before the menu opens, so the first request is heard. The list keeps growing,
  // which is why the second opening is checked against 2 and not 1.
  std::vector<message::messageData>& tutorials = listen(MenuGalleryTop::kTutorialCategory);
  MenuGalleryTop* top = openTop();
  ASSERT_NE(top, nullptr);
  for (std::int32_t i = 0; i < MenuGalleryTop::kButtonCount; ++i) {
    EXPECT_EQ(top->menuView().getIdAt(i), MenuGalleryTop::buttonTarget(i)) << i;
  }
  // An index past the last button has no target.
  EXPECT_EQ(MenuGalleryTop::buttonTarget(6), -1);
  EXPECT_EQ(badgeOf(top, 1), 99);
  EXPECT_EQ(badgeOf(top, 2), 0);
  // The condition is never true, so this simply runs 30 frames: time enough for a repeated request
  // to show up in the count.
  runUntil([] { return false; }, 30);
  deliver();
  EXPECT_EQ(tutorialRequests(tutorials), 1);
  // Cancel: the main menu's top page, whatever opened the gallery.
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  // Opening again asks again.
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryTop::kPageId); }));
  runUntil([] { return false; }, 30);
  deliver();
  EXPECT_EQ(tutorialRequests(tutorials), 2);
}

// Runs without layouts: the page's cursor and the page changes work without the drawn menu.
TEST_F(GalleryPagesTest, TheHeroButtonOpensTheHeroSelectWhoseCancelReturnsToTheTop) {
  MenuGalleryTop* top = openTop();
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->isCursorItemEnabled());
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([] { return activeOn(GalleryHeroSelect::kPageId); }));
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryTop::kPageId); }));
}

// The page is created by hand and never opened, so the test calls the load and store steps itself.
TEST_F(GalleryPagesTest, TheHeroSelectTakesUnlocksAndLevelsAndGivesBackWhatWasSeen) {
  MainMenuSequence* sequence = mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  MenuTask* menu = MenuTask::getInstance();
  GalleryHeroSelect* page = GalleryHeroSelect::create(menu);
  const std::int32_t ids[] = {3, 4, 5};
  // The row is set before the snapshot is loaded, so that heroes 3, 4 and 5 have entries to take
  // their states from the record.
  page->controller().setCharacters(ids, 3);
  MenuUserDataCache& data = sequence->getMenuData();
  data.gallery.findHero(3).unlocked.value = 1;  // new
  data.gallery.findHero(4).unlocked.value = 1;  // new, never looked at
  data.gallery.findHero(5).unlocked.value = 0;
  MenuHeroRecord& played = data.gallery.findHero(3);
  // findHero() returns a reference and cannot report a miss as null, so the id shows that the
  // values below go into hero 3's record.
  ASSERT_EQ(played.id, 3);
  played.experience = 1200;
  played.sortieCount = 7;
  played.bondLevel = 2;
  page->loadUserSnapshot(data);
  EXPECT_EQ(page->controller().stateOf(3), HeroEntry::kAvailable);
  EXPECT_EQ(page->controller().stateOf(5), HeroEntry::kLocked);
  // The detail panel's values of the cursor's hero come from its record.
  const HeroStatusRecord& status = page->controller().statusOf(3);
  EXPECT_EQ(status.id, 3);
  EXPECT_EQ(status.experience, 1200);
  // The sortie count arrives as lastValue and the bond level as value.
  EXPECT_EQ(status.lastValue, 7);
  EXPECT_EQ(status.value, 2);
  // Putting the cursor on a hero counts as looking at it: hero 3 goes from 1 to 2 in the stored
  // data, while hero 4, just as new, stays 1.
  page->controller().setCursorToCharacter(3);
  page->storeUserSnapshot(data);
  EXPECT_EQ(data.gallery.findHero(3).unlocked.value, 2);
  EXPECT_EQ(data.gallery.findHero(4).unlocked.value, 1);
  // A remembered hero the row lacks leaves the cursor where it was.
  menu->setGalleryHero(99);
  EXPECT_EQ(menu->galleryHero(), -1);
  menu->setGalleryHero(4);
  EXPECT_EQ(menu->galleryHero(), 4);
  page->kill();
}

TEST_F(GalleryPagesTest, TheStatusPageButtonsLeadToTheHeroPages) {
  addLayouts();
  mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  MenuTask* menu = MenuTask::getInstance();
  // A new menu task holds hero 1 until the hero select chooses another.
  EXPECT_EQ(menu->galleryHero(), MenuTask::kFirstGalleryHero);
  menu->setGalleryHero(4);
  // The top page leaves the keys to the status page.
  menu->findPage(1)->stop();
  menu->changePage(MenuGalleryHeroStatus::kPageId);
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
  auto* status = static_cast<MenuGalleryHeroStatus*>(menu->currentPage());
  EXPECT_EQ(status->shownHeroId(), 4);
  // The way back is the hero select although this test came here straight from the top page.
  EXPECT_EQ(status->getParentPage(), GalleryHeroSelect::kPageId);
  // The first button leads to the detail page; one step down is the voice page.
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroVoice::kPageId); }));
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
}

TEST_F(GalleryPagesTest, TheDetailPageLeavesTheBackstorysCancelToItsViewAndAlwaysReturnsToTheStatusPage) {
  addLayouts();
  mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  MenuTask* menu = MenuTask::getInstance();
  menu->findPage(1)->stop();
  // One round with a chosen hero and one without. The order matters little, since each round ends
  // on the status page, where the next one begins.
  for (const std::int32_t chosen : {4, -1}) {
    SCOPED_TRACE(chosen);
    menu->setGalleryHero(chosen);
    // Only the first round has to change the page; the second is already on it.
    if (menu->currentPageId() != MenuGalleryHeroStatus::kPageId) menu->changePage(MenuGalleryHeroStatus::kPageId);
    ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
    press(ovn::PAD_MENU_CIRCLE);
    ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroDetail::kPageId); }));
    auto* page = static_cast<MenuGalleryHeroDetail*>(menu->currentPage());
    D2aGalleryHeroDetail* view = page->view();
    ASSERT_NE(view, nullptr);
    // The page being active does not say that its view is ready, so the view's loop is awaited
    // before keys are sent to it.
    ASSERT_TRUE(runUntil([view] { return view->phase() == D2ABaseTask::kPhaseLoop; }));
    // No chosen hero: hero 1; the view reads the hero the page shows.
    const std::int32_t shown = chosen >= 0 ? chosen : 1;
    EXPECT_EQ(page->shownHeroId(), shown);
    EXPECT_EQ(GalleryCurrentHero::currentHeroKind(), shown);
    EXPECT_EQ(page->getParentPage(), MenuGalleryHeroStatus::kPageId);
    // The first entry's backstory: its cancel closes only the backstory.
    press(ovn::PAD_MENU_CIRCLE);
    ASSERT_TRUE(runUntil([view] { return view->isBackstoryShown(); }));
    press(ovn::PAD_MENU_CROSS);
    // Waiting for the backstory to close keeps the next cancel from falling into the same closing.
    ASSERT_TRUE(runUntil([view] { return !view->isBackstoryShown(); }));
    EXPECT_TRUE(activeOn(MenuGalleryHeroDetail::kPageId));
    EXPECT_EQ(view->phase(), D2ABaseTask::kPhaseLoop);
    // The second leaves once the view has closed; the menu's own record is
    // back in place.
    press(ovn::PAD_MENU_CROSS);
    ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
    // With hero 4 chosen, both values were 4 all along. The round with -1 is the telling one: the
    // view read hero 1 while the page was open, and now the menu's own choice must be read again.
    EXPECT_EQ(GalleryCurrentHero::currentHeroKind(), menu->galleryHero());
  }
}

}  // namespace
}  // namespace vask::test

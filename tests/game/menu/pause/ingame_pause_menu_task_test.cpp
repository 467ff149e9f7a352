#include "game/menu/pause/ingame_pause_menu_task.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "game/database/hero_db.h"
#include "game/menu/option/option_list_item_data.h"
#include "engine/app/color_fade_task.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// What the menu asked of the layers above, in order.
std::vector<std::string> calls;
void record(const char* what, std::int32_t value) { calls.push_back(what + std::to_string(value)); }

// The home base the menu asks of: its current hero (-1: none) and whether
// its menu shows a page.
std::int32_t baseHero = 7;
bool basePageShown = false;

const PauseMenuTask::Services kRecorded = [] {
  PauseMenuTask::Services services;
  services.showHuds = [](bool show) { record("huds", show ? 1 : 0); };
  services.messageViewCover = [](std::int32_t value) { record("view", value); };
  services.requestMixState = [](std::int32_t state) { record("mix+", state); };
  services.releaseMixState = [](std::int32_t state) { record("mix-", state); };
  services.setSoundHold = [](std::int32_t hold) { record("hold", hold); };
  services.basecampHero = [] { return baseHero; };
  services.basecampMenuShowsPage = [] { return basePageShown; };
  return services;
}();

class PauseMenuTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::RootTask::create();  // the pause task lives under it
    ovn::Controller::create();  // a pause ends only with one
    root_.setFlags(ovn::TaskBase::kFlagActive);
    calls.clear();
    messages_ = message::MessageSystem::create(&root_);
    systemHeard_ = new message::MessageSubscription(1, [this](const message::messageData& m) {
      heard_.push_back(m.code);
    });
    PauseMenuTask::setServices(&kRecorded);
  }
  void TearDown() override {
    PauseMenuTask::setServices(nullptr);
    delete systemHeard_;
    root_.destroyChildren();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void deliver() {
    for (int i = 0; i < 4; ++i) messages_->dispatchMain(0.0f);
  }
  void post(std::int32_t category, std::int32_t code, std::vector<std::int32_t> a = {},
            std::vector<std::int32_t> b = {}, std::vector<float> floats = {}, std::vector<std::uint8_t> bytes = {}) {
    message::appendData data;
    for (std::int32_t v : a) data.intsA.push(v);
    for (std::int32_t v : b) data.intsB.push(v);
    for (float v : floats) data.floats.push(v);
    for (std::uint8_t v : bytes) data.bools.push(v);
    message::sendMessage({category, code, -1}, message::ROUTE_LOCAL, false, data);
    deliver();
  }
  IngamePauseMenuTask* makeBattleMenu() {
    PauseTask::createInstance(&root_);
    IngamePauseMenuTask* menu = IngamePauseMenuTask::createInstance(&root_, 0);
    EXPECT_NE(menu, nullptr);
    return menu;
  }
  // A request to open, answered: 38 opened, 37 refused, 0 dropped.
  std::int32_t askOpen() {
    heard_.clear();
    post(1, PauseMenuTask::kCodeOpen);
    for (std::int32_t code : heard_) {
      if (code == PauseMenuTask::kCodeOpened || code == PauseMenuTask::kCodeRefused) return code;
    }
    return 0;
  }
  // The pause task's requests settle into its active bits.
  void settlePause() { PauseTask::getInstance()->swapStep(); }

  message::MessageSystem* messages_ = nullptr;
  message::MessageSubscription* systemHeard_ = nullptr;
  std::vector<std::int32_t> heard_;
};

TEST_F(PauseMenuTest, OpeningPausesAndDressesTheScreenAndLeavingGivesItAllBack) {
  IngamePauseMenuTask* menu = makeBattleMenu();
  PauseTask* pause = PauseTask::getInstance();
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_TRUE(menu->isMenuOpen());
  EXPECT_TRUE(pause->isPauseRequested(PauseMenuTask::kPauseBit));
  EXPECT_EQ(calls, (std::vector<std::string>{"huds0", "view0", "mix+2", "hold1"}));
  // Asked again while open: refused.
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  // The page that leaves gives back the mix and the hold, then 39 closes.
  calls.clear();
  menu->leavePause();
  post(1, PauseMenuTask::kCodeClosedToField);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(pause->isResumeRequested(PauseMenuTask::kPauseBit));
  EXPECT_EQ(calls, (std::vector<std::string>{"mix-2", "hold0", "huds1", "view1"}));
  // Without a pause task every message is ignored but the request to open,
  // whose sender waits for an answer.
  pause->destroyNow();
  post(1, 5);
  EXPECT_FALSE(menu->isLocked());
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
  post(1, PauseMenuTask::kCodeClosedToField);
  EXPECT_TRUE(menu->isOpen());
}

TEST_F(PauseMenuTest, RequestsAreRefusedWhileTheStageIsHeldElsewhere) {
  IngamePauseMenuTask* menu = makeBattleMenu();
  PauseTask* pause = PauseTask::getInstance();
  // A tutorial holds bit 0x020.
  pause->requestPause(PauseMenuTask::kPauseBit);
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  settlePause();
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  pause->requestResume(PauseMenuTask::kPauseBit);
  settlePause();
  // A special attack: 180007 with a first byte not 0 until 180011; an empty
  // byte list or a 0 clears it.
  post(0x200, PauseMenuTask::kCodeSpecialStart, {}, {}, {}, {1});
  EXPECT_TRUE(menu->isBusy());
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  post(0x200, PauseMenuTask::kCodeSpecialEnd);
  EXPECT_FALSE(menu->isBusy());
  post(0x200, PauseMenuTask::kCodeSpecialStart, {}, {}, {}, {1});
  post(0x200, PauseMenuTask::kCodeSpecialStart);
  EXPECT_FALSE(menu->isBusy());
  // A network battle never opens it.
  menu->setDisabled(true);
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  menu->setDisabled(false);
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
  // A special attack starting under the open menu closes it.
  calls.clear();
  post(0x200, PauseMenuTask::kCodeSpecialStart, {}, {}, {}, {1});
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(calls, (std::vector<std::string>{"mix-2", "hold0", "huds1", "view1"}));
  post(0x200, PauseMenuTask::kCodeSpecialEnd);
  settlePause();
  settlePause();
  // The command-spell menu drops the request without a word.
  pause->requestPause(PauseMenuTask::kCommandSpellBit);
  EXPECT_EQ(askOpen(), 0);
  EXPECT_FALSE(menu->isOpen());
}

TEST_F(PauseMenuTest, StopGameClosesTheMenuAndLocksItUntilReleased) {
  for (std::int32_t release : {4, 40086}) {
    IngamePauseMenuTask* menu = makeBattleMenu();
    ASSERT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
    post(1, 5);  // "system_stopGame"
    EXPECT_FALSE(menu->isOpen()) << release;
    EXPECT_TRUE(menu->isLocked());
    settlePause();
    EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
    post(release == 4 ? 1 : 4, release);
    EXPECT_FALSE(menu->isLocked()) << release;
    settlePause();
    settlePause();
    EXPECT_EQ(askOpen(), PauseMenuTask::kCodeOpened) << release;
    menu->destroyNow();
    PauseTask::getInstance()->destroyNow();
    EXPECT_EQ(IngamePauseMenuTask::getInstance(), nullptr);
    EXPECT_EQ(PauseMenuTask::getInstance(), nullptr);
  }
}

TEST_F(PauseMenuTest, TheHomeBaseMenuWithoutItsPagesRefusesAndOwnsTheOptionTable) {
  PauseTask::createInstance(&root_);
  PauseMenuTask* menu = PauseMenuTask::createInstance(&root_, PauseMenuTask::kKindBasecamp, 0, true);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(IngamePauseMenuTask::createInstance(&root_, 0), nullptr);  // one pause menu at a time
  EXPECT_EQ(askOpen(), PauseMenuTask::kCodeRefused);
  EXPECT_FALSE(menu->isOpen());
  // The table outlives an owner that ends first.
  ASSERT_NE(OptionListItemData::createInstance(), nullptr);
  menu->destroyNow();
  EXPECT_NE(OptionListItemData::getInstance(), nullptr);
  OptionListItemData::destroyInstance();
  EXPECT_EQ(OptionListItemData::getInstance(), nullptr);
}

// The home base's menu dresses the scene behind its pages while open and
// gives the dressing back on close; a page's close reaches the page table.
std::vector<std::int32_t> closings;
const PauseMenuTask::Pages kNoPages = [] {
  PauseMenuTask::Pages pages;
  pages.pageClosing = [](PauseMenuTask&, std::int32_t next, std::int32_t closing) {
    closings.push_back(next);
    closings.push_back(closing);
  };
  return pages;
}();

TEST_F(PauseMenuTest, TheHomeBaseBackdropStandsWhileTheMenuIsOpen) {
  PauseTask::createInstance(&root_);
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  SceneEffectArea* scene = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(scene, nullptr);
  PauseMenuTask::setPages(&kNoPages);
  PauseMenuTask* menu = PauseMenuTask::createInstance(&root_, PauseMenuTask::kKindBasecamp, 0, false);
  ASSERT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
  EXPECT_TRUE(menu->isBackdropOn());
  EXPECT_TRUE(scene->isPauseOverrideOn());
  EXPECT_FLOAT_EQ(scene->pauseOverrideFactor(1), 0.8f);
  EXPECT_FALSE(fades->isChannelIdle(0));
  closings.clear();
  menu->onPageClosing(52, 51);
  EXPECT_EQ(closings, (std::vector<std::int32_t>{52, 51}));
  menu->leavePause();
  post(1, PauseMenuTask::kCodeClosedToField);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_FALSE(menu->isBackdropOn());
  EXPECT_FALSE(scene->isPauseOverrideOn());
  EXPECT_TRUE(fades->isCaptureFading(0));
  // While the capture fades out, a request to open is refused.
  ASSERT_EQ(askOpen(), PauseMenuTask::kCodeRefused);  // the capture still fades
  PauseMenuTask::setPages(nullptr);
}

TEST_F(PauseMenuTest, TheHomeBaseBackdropStaysAfterAChangeOfGenderOrHeroUnlessAPageShows) {
  // No screen capture: the next opening is not held back by its fade.
  PauseTask::createInstance(&root_);
  ASSERT_NE(SceneEffectArea::createInstance(&root_), nullptr);
  PauseMenuTask::setPages(&kNoPages);
  PauseMenuTask* menu = PauseMenuTask::createInstance(&root_, PauseMenuTask::kKindBasecamp, 0, false);
  struct Case {
    bool genderChanged;
    std::int32_t heroAfter;
    bool pageShown;
    bool backdropStops;
  };
  const Case cases[] = {
      {false, 7, false, true},   // nothing changed
      {true, 7, false, false},   // the base makes its player again and takes the backdrop down
      {false, 9, false, false},  // another hero: the same
      {true, 7, true, true},     // a page of the base's menu shows
      {false, -1, false, false}, // no base any more
  };
  for (const Case& c : cases) {
    baseHero = 7;
    basePageShown = false;
    menu->optionSettings().currentProfile.gender = 0;
    ASSERT_EQ(askOpen(), PauseMenuTask::kCodeOpened);
    ASSERT_TRUE(menu->isBackdropOn());
    EXPECT_EQ(menu->basecampHeroAtOpen(), 7);
    if (c.genderChanged) menu->optionSettings().currentProfile.gender = 1;
    baseHero = c.heroAfter;
    basePageShown = c.pageShown;
    menu->close();
    EXPECT_EQ(menu->isBackdropOn(), !c.backdropStops) << c.genderChanged << " " << c.heroAfter << " " << c.pageShown;
    menu->stopBasecampBackdrop();
  }
  baseHero = 7;
  basePageShown = false;
  PauseMenuTask::setPages(nullptr);
}

TEST_F(PauseMenuTest, TheBattleMessagesFillThePagesLists) {
  addRecordFile(HeroDB::kParameterPath,
                {dbRecordTable("HeroParameter", 256, {0}, {DbRecord(256).text(0, "ch007").i8(192, 3)}),
                 dbRecordTable("HeroComboList", 376, {8}, {}), dbRecordTable("HeroPathData", 760, {0}, {})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  IngamePauseMenuTask* menu = makeBattleMenu();
  constexpr std::int32_t kUnit = 200097;
  // Unit events: {event, group, -, key} and {-, kind, flag}.
  post(0x10, kUnit, {7, 2, 0, 100}, {0, 10, 0});
  post(0x10, kUnit, {7, 3, 0, 101}, {0, 11, 1});
  post(0x10, kUnit, {7, 4, 0, 102}, {0, 601, 0});
  post(0x10, kUnit, {8, 5, 0, 103}, {0, 605, 0});  // 605 is a plain unit
  post(0x10, kUnit, {7, 2, 0, 100}, {0, 12, 0});   // a listed key: replaced at the end
  ASSERT_EQ(menu->units().count(), 3u);
  EXPECT_EQ(menu->units()[0].key, 101);
  EXPECT_TRUE(menu->units()[0].flag);
  EXPECT_EQ(menu->units()[2].key, 100);
  EXPECT_EQ(menu->units()[2].kind, 12);
  ASSERT_EQ(menu->specialUnits().count(), 1u);
  EXPECT_EQ(menu->specialUnits()[0].group, 4);
  post(0x10, kUnit, {22, 0, 0, 999}, {}, {0.25f});  // unknown key: nothing
  post(0x10, kUnit, {22, 0, 0, 101}, {}, {0.25f});
  EXPECT_FLOAT_EQ(menu->units()[0].ratio, 0.25f);
  EXPECT_FLOAT_EQ(menu->units()[1].ratio, 1.0f);
  post(0x10, kUnit, {10, 0, 0, 103});
  EXPECT_EQ(menu->units().count(), 2u);
  post(0x10, kUnit, {30, 0, 0, 101});  // another event: ignored
  EXPECT_EQ(menu->units().count(), 2u);
  post(0x10, 80025, {4, 77});
  EXPECT_EQ(menu->specialUnits()[0].value, 77);
  // Side missions started, advanced and done; an unknown id changes nothing.
  post(0x100, 160020, {5, 3});
  post(0x100, 160022, {5, 1, 4});
  post(0x100, 160022, {9, 2, 2});
  post(0x100, 160023, {5, 1});
  ASSERT_EQ(menu->sideMissionStates().count(), 1u);
  EXPECT_EQ(menu->sideMissionStates()[0].count, 1);
  EXPECT_EQ(menu->sideMissionStates()[0].target, 4);
  EXPECT_EQ(menu->sideMissionStates()[0].done, 1);
  post(0x100, 160024, {}, {6});
  post(0x100, 160024, {}, {4});
  EXPECT_EQ(menu->total160024(), 10);
  post(0x10, 200112, {8});
  EXPECT_EQ(menu->lastStageValue(), 8);
  post(0x10, 200113);
  EXPECT_EQ(menu->lastStageValue(), 0);
  // Tutorials seen once each.
  post(0x400, 220120, {}, {31});
  post(0x400, 220120, {}, {31});
  EXPECT_EQ(menu->seenTutorials().count(), 1u);
  EXPECT_TRUE(menu->isTutorialSeen(31));
  EXPECT_FALSE(menu->isTutorialSeen(32));
  // The class name of a character of class 3; another character has none.
  post(0x400, 220134, {}, {7});
  EXPECT_EQ(menu->getClassName(7), ovn::crc32String("SYS_PN_class_name_common_2003"));
  EXPECT_EQ(menu->getClassName(8), 0u);
  menu->setHero(7, 20);
  EXPECT_EQ(menu->getHeroClassName(), ovn::crc32String("SYS_PN_class_name_common_2003"));
  post(0x400, 220134, {}, {99});  // no row: no class
  EXPECT_EQ(menu->getClassName(99), 0u);
  // Support heroes: only as many as given.
  const std::int32_t ids[2] = {3, 4};
  const std::int32_t values[2] = {30, 40};
  menu->setSupportHeroes(ids, values, 1);
  EXPECT_EQ(menu->supportId(0), 3);
  EXPECT_EQ(menu->supportId(1), -1);
  EXPECT_EQ(menu->supportValue(1), 0);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The option working record: a slot profile is taken only for slots 0 to
// 9 (a slot below 0 wrote before the record's first element), and a slot
// with no play time counts as empty.
TEST_F(PauseMenuTest, SlotProfilesAreTakenOnlyForTheTenSlots) {
  IngamePauseMenuTask* menu = makeBattleMenu();
  SlotProfileData profile;
  profile.heroKind = 7;
  profile.playMinutes = 1;
  for (std::int32_t slot : {-1, -100, 10, 3}) menu->setSlotProfile(slot, profile);
  for (std::int32_t slot = 0; slot < OptionSettingData::kSlotCount; ++slot) {
    EXPECT_EQ(menu->optionSettings().slotProfile(slot)->heroKind, slot == 3 ? 7 : -1) << slot;
  }
  EXPECT_EQ(menu->optionSettings().slotProfile(-1), nullptr);
  EXPECT_EQ(menu->optionSettings().currentProfile.heroKind, -1);
  EXPECT_FALSE(menu->optionSettings().slotProfile(3)->isEmpty());
  EXPECT_TRUE(menu->optionSettings().slotProfile(4)->isEmpty());
  SlotProfileData negative;
  negative.playSeconds = -2.0f;
  EXPECT_TRUE(negative.isEmpty());
}

}  // namespace
}  // namespace vask::test

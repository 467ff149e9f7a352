// The home base's page base: the areas' fades and music between the top
// pages, the first page's notice to the scene, the tutorial asked for as a
// page becomes active, the pause a closed page hands on, and the edits a
// page keeps across a pause and the record's writing.

#include "game/basecamp/pages/basecamp_page_base.h"

#include <memory>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_common_detail.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/menu_layout_writer.h"

namespace vask::test {
namespace {

// A sub-page of the menus that edits the partner: the edit goes into the
// data it is asked to save, and loading takes what the data holds.
class EditingPage final : public BasecampPageBase {
public:
  EditingPage(ovn::TaskBase* parent, std::int32_t pageId) : BasecampPageBase(parent, "EditingPage", pageId) {}
  void loadFromUserData(BasecampData& data) override {
    BasecampPageBase::loadFromUserData(data);
    loaded = data.menuData.partner;
  }
  void saveToUserData(BasecampData& data) override {
    if (edited >= 0) data.menuData.partner = edited;
  }
  std::int32_t edited = -1;
  std::int32_t loaded = -1;
};

class BasecampPageBaseTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    fades_ = ovn::ColorFadeTask::create(&root_);
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    FlowTest::TearDown();
  }
  // The page of that id as the menus open it (from the page open now).
  BasecampPageBase* openPage(std::int32_t id) {
    menu_->changePage(id);
    return dynamic_cast<BasecampPageBase*>(menu_->currentPage());
  }
  EditingPage* addEditingPage(std::int32_t id) {
    auto* page = new ("EditingPage") EditingPage(menu_, id);
    menu_->addPage(page);
    return page;
  }
  // The music the stream plays once it took its requests.
  std::string music() {
    stream_->update(0.0f);
    return getCurrentBgmName();
  }
  const ovn::ColorFadeTask::Channel& channel() const { return fades_->channel(MenuPageBase::kFadeChannel); }
  // Channel 1 at rest, uncovered, with a duration no page gives.
  void markFade() {
    static constexpr float kClear[4] = {};
    fades_->startFadeRange(MenuPageBase::kFadeChannel, 0.0f, 0.0f, kClear, kMarkSeconds);
    fades_->postExecute(1.0f);
  }
  static constexpr float kMarkSeconds = 9.0f;

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
  ovn::ColorFadeTask* fades_ = nullptr;
  SoundStream* stream_ = nullptr;
};

TEST_F(BasecampPageBaseTest, AnAreaTopPageNamesItsAreaAndPlaysItsMusicOnlyFromAnotherArea) {
  EXPECT_EQ(BasecampPageBase::areaOfPage(21), 1);
  EXPECT_EQ(BasecampPageBase::areaOfPage(31), 2);
  EXPECT_EQ(BasecampPageBase::areaOfPage(35), 3);
  EXPECT_EQ(BasecampPageBase::areaOfPage(36), 0);
  const struct {
    std::int32_t areaBefore, page;
    const char* plays;  // null: no request
  } cases[] = {
      {0, 31, "BGM_EVENT_STRATEGY"}, {1, 31, "BGM_EVENT_STRATEGY"}, {2, 31, nullptr},
      {0, 21, "BGM_MENU"},           {2, 21, "BGM_MENU"},           {3, 21, nullptr},
      {1, 35, nullptr},              {2, 35, "BGM_MENU"},           {2, 36, nullptr},
  };
  for (const auto& c : cases) {
    menu_->setReturnTopKind(c.areaBefore);
    const std::uint32_t before = bgmRequestCount();
    openPage(c.page);
    if (BasecampPageBase::isAreaTopPage(c.page)) {
      EXPECT_EQ(menu_->getReturnTopKind(), BasecampPageBase::areaOfPage(c.page)) << c.page;
      EXPECT_EQ(menu_->getPreviousTopKind(), c.areaBefore) << c.page;
    }
    if (!c.plays) {
      EXPECT_EQ(bgmRequestCount(), before) << c.areaBefore << " -> " << c.page;
      continue;
    }
    ASSERT_EQ(bgmRequestCount(), before + 1) << c.areaBefore << " -> " << c.page;
    EXPECT_EQ(lastBgmRequest().cueId, nameId(c.plays)) << c.areaBefore << " -> " << c.page;
    EXPECT_EQ(lastBgmRequest().level, 1);
    EXPECT_EQ(lastBgmRequest().layer, 1);
  }
}

TEST_F(BasecampPageBaseTest, ClosingTowardsAnotherAreaOrOutOfTheMenusFadesAndStopsTheMusic) {
  addEditingPage(32);
  const struct {
    std::int32_t page, next;
    float fade;  // 0: no fade
    bool stops;
  } cases[] = {
      {21, 32, 0.0f, false},  // the room's own sub-page
      {21, 31, 0.4f, true},   {31, 21, 0.4f, true}, {31, 35, 0.4f, true},
      {21, 35, 0.4f, false},  // the room and the dormitory share their music
      {35, -2, 0.5f, true},   {21, -2, 0.5f, true},
      {32, -2, 0.0f, true},   // a sub-page is no area top page
      {21, -1, 0.0f, false},  // closed for a pause
  };
  for (const auto& c : cases) {
    markFade();
    menu_->setReturnTopKind(0);
    menu_->changePage(c.page == 32 ? 21 : c.page);
    if (c.page == 32) menu_->changePage(32);  // entered from the room's top page
    playBgm("BGM_BASECAMP", 1, 1, true, 1.0f, 1.0f, 1.0f, false);
    ASSERT_EQ(music(), "BGM_BASECAMP");
    MenuPageBase* page = menu_->currentPage();
    page->setNextPageId(c.next);
    page->setState(MenuPageBase::kStateClosing);
    if (c.fade > 0.0f) {
      EXPECT_EQ(channel().mode, ovn::ColorFadeTask::kCover) << c.page << " -> " << c.next;
      EXPECT_FLOAT_EQ(channel().duration, c.fade) << c.page << " -> " << c.next;
      EXPECT_FLOAT_EQ(channel().color[3], 1.0f);
      EXPECT_FLOAT_EQ(channel().color[0], 0.0f);
    } else {
      EXPECT_FLOAT_EQ(channel().duration, kMarkSeconds) << c.page << " -> " << c.next;
    }
    EXPECT_EQ(music().empty(), c.stops) << c.page << " -> " << c.next;
  }
  // A page that fades by itself gets the page's own fade, not the area's.
  markFade();
  menu_->setReturnTopKind(0);
  MenuPageBase* room = openPage(21);
  room->setFadeOnClose(true);
  room->setNextPageId(-2);
  room->setState(MenuPageBase::kStateClosing);
  EXPECT_EQ(channel().mode, ovn::ColorFadeTask::kCover);
  EXPECT_FLOAT_EQ(channel().duration, MenuPageBase::kFadeSeconds);
}

TEST_F(BasecampPageBaseTest, OnlyTheFirstPageOfTheMenusTellsTheSceneItOpened) {
  std::vector<message::messageData>& stage = listen(512);
  openPage(21)->setState(MenuPageBase::kStateOpening);
  deliver();
  ASSERT_EQ(stage.size(), 1u);
  EXPECT_EQ(stage[0].code, 180017);
  ASSERT_EQ(stage[0].data.bools.size(), 1u);
  EXPECT_EQ(stage[0].data.bools.at(0), 0);
  stage.clear();
  // From the room's top page to the dormitory: not the first page.
  openPage(35)->setState(MenuPageBase::kStateOpening);
  deliver();
  for (const auto& m : stage) EXPECT_NE(m.code, 180017);
}

TEST_F(BasecampPageBaseTest, APageAsksForItsTutorialAsItBecomesActive) {
  std::vector<message::messageData>& tutorials = listen(32);
  addEditingPage(25);
  for (const auto& c : std::initializer_list<std::pair<std::int32_t, std::int32_t>>{{21, 52}, {31, 54}, {35, 53}}) {
    tutorials.clear();
    MenuPageBase* page = openPage(c.first);
    page->setState(MenuPageBase::kStateActive);
    deliver();
    ASSERT_EQ(tutorials.size(), 1u) << c.first;
    EXPECT_EQ(tutorials[0].code, 100013);
    EXPECT_EQ(tutorials[0].data.intsB.at(0), c.second);
    EXPECT_EQ(tutorials[0].data.bools.at(0), 1);  // not opened from the online menu
    EXPECT_TRUE(page->isTutorialWaiting());
  }
  for (std::int32_t silent : {25, 36}) {
    tutorials.clear();
    MenuPageBase* page = openPage(silent);
    page->setState(MenuPageBase::kStateActive);
    deliver();
    EXPECT_TRUE(tutorials.empty()) << silent;
    EXPECT_FALSE(page->isTutorialWaiting()) << silent;
  }
}

TEST_F(BasecampPageBaseTest, APageClosedForAPauseAsksThePauseMenuOnceItHasClosed) {
  std::vector<message::messageData>& system = listen(1);
  auto countPause = [&] {
    deliver();
    std::int32_t n = 0;
    for (const auto& m : system) n += m.code == 36 ? 1 : 0;
    system.clear();
    return n;
  };
  MenuPageBase* room = openPage(21);
  room->setState(MenuPageBase::kStateActive);
  menu_->requestPause();
  EXPECT_EQ(room->state(), MenuPageBase::kStateClosing);
  EXPECT_EQ(countPause(), 0);  // not before the page closed
  room->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(countPause(), 1);
  menu_->cancelPause();
  // A page closed towards another page asks nothing.
  room->setNextPageId(35);
  room->setState(MenuPageBase::kStateClosed);
  EXPECT_EQ(countPause(), 0);
}

TEST_F(BasecampPageBaseTest, AnOpenPageKeepsItsEditsAcrossAPauseAndIntoTheRecord) {
  camp_->getBasecampData().menuData.partner = 5;
  EditingPage* page = addEditingPage(32);
  menu_->openPage(32);
  EXPECT_EQ(page->loaded, 5);
  page->setState(MenuPageBase::kStateActive);
  page->edited = 9;
  // The pause closes the page and opens it again from the scene's data.
  menu_->requestPause();
  menu_->cancelPause();
  EXPECT_EQ(page->loaded, 9);
  EXPECT_EQ(page->state(), MenuPageBase::kStateWaitOpen);
  // The scene writes the record while the page is open.
  page->edited = 11;
  auto record = std::make_unique<UserSlotData>();
  record->resetForNewGame();
  camp_->writeUserRecord(*record);
  EXPECT_EQ(camp_->getBasecampData().menuData.partner, 11);
  EXPECT_EQ(record->selectedHeroId(), 11);
}

// The text a layout's message object shows ("?" when it has none).
std::u16string textOf(const ovn::D2aTask* task, const char* object) {
  const auto* m = static_cast<const ovn::D2aMessage*>(
      const_cast<ovn::D2aTask*>(task)->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

TEST_F(BasecampPageBaseTest, ButtonsShowTheirTargetsNewEntriesAndTheHeroPanelItsRecord) {
  for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles({})) addFile(file.name.c_str(), file.bytes);
  EditingPage* page = addEditingPage(37);
  D2aCommonMenuView& view = page->menuView();
  for (int i = 0; i < 400 && !view.updateLoading(); ++i) loader_->update();
  ASSERT_EQ(view.menu()->loadState(), 4);
  // Active skills (23), costumes (25), a button leading nowhere.
  const std::int32_t targets[] = {23, 25, -1};
  for (std::int32_t i = 0; i < 3; ++i) view.setButton(i, 1, targets[i], true, i, true, true, false);
  view.setCountAndCursor(3, 0);
  view.createButtons();
  BasecampData& data = camp_->getBasecampData();
  MenuHeroRecord hero;
  hero.id = 7;
  hero.experience = 1234;
  hero.bondLevel = 3;
  hero.sortieCount = 12;
  hero.skillMarks[0].value = 1;  // new
  hero.skillMarks[1].value = 1;
  hero.skillMarks[2].value = 2;  // seen
  data.menuData.heroes.push(hero);
  data.menuData.partner = 7;
  view.menu()->findButton(2)->setNewCount(5);

  page->updateNewBadges(false, 0, false);
  EXPECT_EQ(view.menu()->findButton(0)->newCount(), 2);
  EXPECT_EQ(view.menu()->findButton(1)->newCount(), 0);
  EXPECT_EQ(view.menu()->findButton(2)->newCount(), 5);  // no target: left alone
  // The badge is the room's unheard talks, kept 0 to 99; a page that is no
  // room shows none.
  view.setButtonNewCount(1, 250);
  EXPECT_EQ(view.menu()->findButton(1)->newCount(), 99);
  page->setRoomBadge(1, 7);
  EXPECT_EQ(view.menu()->findButton(1)->newCount(), data.menuData.findHero(7).countUnheardTalks(3));
  EditingPage* other = addEditingPage(33);
  D2aCommonMenuView& otherView = other->menuView();
  for (int i = 0; i < 400 && !otherView.updateLoading(); ++i) loader_->update();
  otherView.setButton(0, 1, 23, true, 0, true, true, false);
  otherView.setCountAndCursor(1, 0);
  otherView.createButtons();
  otherView.setButtonNewCount(0, 4);
  other->setRoomBadge(0, 7);
  ASSERT_NE(otherView.menu()->findButton(0), nullptr);
  EXPECT_EQ(otherView.menu()->findButton(0)->newCount(), 0);

  page->setCommonMenuHero(7);
  const D2aCommonDetail* panel = view.detail();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(textOf(panel->bondPart(), "m_number_00"), u"03");
  EXPECT_EQ(textOf(panel->layout(), "m_number_sortie_00"), u"   12");
  page->setCommonMenuHero(99);  // no record: the default one
  EXPECT_EQ(textOf(panel->bondPart(), "m_number_00"), u"00");
  EXPECT_EQ(textOf(panel->layout(), "m_number_sortie_00"), u"    0");
  EXPECT_EQ(BasecampPageBase::getBasecampMode(), camp_->stageHasNoIndex() ? 1 : 0);
  EXPECT_EQ(BasecampPageBase::getBasecampFlag(), camp_->isFreeHeroSelection() ? 1 : 0);
}

TEST(BasecampPageBaseAlone, WithoutTheSceneTheHelpersDoNothing) {
  EXPECT_EQ(BasecampTask::getInstance(), nullptr);
  EXPECT_EQ(BasecampPageBase::getBasecampMode(), 0);
  EXPECT_EQ(BasecampPageBase::getBasecampFlag(), 0);
  EXPECT_EQ(BasecampPageBase::getCurrentStageRecord(), nullptr);
}

}  // namespace
}  // namespace vask::test

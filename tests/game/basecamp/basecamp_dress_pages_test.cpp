// The dress pages of the home base over the sample screens, run by the
// base's menu task: the dress customise page (26: equipping, taking off,
// the discard question, the sort modes and their tab keys), the dress craft
// page (28: the craft information, the question or notice of a decision,
// a craft and the wear question) and the dress detail window (the dress's texts, the cool-down in the description, the
// unknown effect numbers of the craft page, cancel only while fully open).

#include "game/basecamp/pages/basecamp_dress_customize.h"

#include <gtest/gtest.h>

#include <string_view>

#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_dress_craft.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_dress_customize.h"
#include "game/basecamp/views/d2a_dress_detail.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/database/item_data.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/room_setup_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// Dress ids 300 + rank (rank 0 to 4); 401 carries charm skill 501 and
// install skill 61.
std::int32_t rankOfTest(std::int32_t id) { return id >= 300 && id <= 304 ? id - 300 : 0; }
std::uint32_t nameOfTest(std::int32_t id) { return ovn::crc32String(("NAME_" + std::to_string(id)).c_str()); }
std::uint32_t infoOfTest(std::int32_t id) { return ovn::crc32String(("INFO_" + std::to_string(id)).c_str()); }
float coolTimeOfTest(std::int32_t id) { return id == 501 ? 12.0f : 0.0f; }
void effectsOfTest(std::int32_t id, std::int32_t level, float (&out)[2][4]) {
  for (auto& entry : out) entry[0] = 0.0f;
  if (id != 61) return;
  out[0][0] = 3.0f;
  out[0][1] = 1.5f * static_cast<float>(level);
  out[0][3] = 2.0f;
}

DressInstance dressOf(std::int32_t id, bool plus, std::int16_t year = 2026, std::int8_t day = 1,
                      std::int8_t hour = 0, std::int8_t minute = 0) {
  DressInstance dress;
  dress.dressId = id;
  dress.flags = DressInstance::kMade | (plus ? DressInstance::kBonus : 0);
  dress.created.year = year;
  dress.created.month = 5;
  dress.created.day = day;
  dress.created.hour = hour;
  dress.created.minute = minute;
  return dress;
}

class DressPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles({})) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::dressScreenLayoutFiles()) addFile(name.c_str(), bytes);
    InstallSkillData items;
    items.getDressRank = &rankOfTest;
    items.getNameTextId = &nameOfTest;
    items.getInfoTextId = &infoOfTest;
    items.getCoolTime = &coolTimeOfTest;
    items.fillSkillEffects = &effectsOfTest;
    setInstallSkillData(&items);
    ovn::test::DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    menu_->changePage(31);
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }));
  }
  void TearDown() override {
    setInstallSkillData(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    FlowTest::TearDown();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  static void useTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    if (!texts) texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_hidden", .text = u"---"},
        {.key = "SYS_COMMON_unknown_1_half", .text = u"?"},
        {.key = "SYS_MENU_2-1-2_list_title_1", .text = u"By id"},
        {.key = "SYS_MENU_2-1-2_list_title_3", .text = u"By rank"},
        {.key = "SYS_MENU_2-1-2_list_title_4", .text = u"By date"},
        {.key = "NAME_401", .text = u"Regalia"},
        {.key = "NAME_501", .text = u"Spark"},
        {.key = "INFO_501", .text = u"Recast after [cc_time] s"},
        {.key = "NAME_502", .text = u"Calm"},
        {.key = "INFO_502", .text = u"Waits [cc_time]"},
        {.key = "NAME_61", .text = u"Edge"},
        {.key = "INFO_61", .text = u"Sharper"},
        {.key = "ISKILL_EFFECT_3", .text = u"Up [num1]"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  void setDress(std::int32_t slot, const DressInstance& dress) { data().menuData.dresses[slot] = encodeDressEntry(dress); }
  // The page made by the menus from the briefing, run until it takes input.
  BasecampDressCustomize* openDressPage() {
    auto* page = dynamic_cast<BasecampDressCustomize*>(menu_->createPage(BasecampDressCustomize::kPageId));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    MenuPageBase* briefing = menu_->currentPage();
    if (briefing) {
      briefing->setNextPageId(BasecampDressCustomize::kPageId);
      briefing->setState(MenuPageBase::kStateClosing);
    }
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == BasecampDressCustomize::kPageId; }, 600));
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  void pressKey(std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    // A key going down is also in its repeat state, as the pad reports it.
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    pad.repeat = pad.pressed;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // A tab key of the pad as the menus read it (down and repeating).
  void pressTab(std::uint64_t mask) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = static_cast<decltype(pad.pressed)>(mask);
    pad.repeat = pad.pressed;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  std::uint32_t soundCount() const { return SoundManager::getInstance()->requestCount(); }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

// ------------------------------------------------------------------ sorting

TEST(DressCustomizeSort, RankPutsThePlusFirstAndTimeTheLaterOfOneDayFirst) {
  InstallSkillData items;
  items.getDressRank = &rankOfTest;
  setInstallSkillData(&items);
  ovn::SimpleVector<DressInstance> dresses;
  dresses.push(dressOf(303, false));                      // slot 0: rank A
  dresses.push(dressOf(301, false));                      // slot 1: rank C
  dresses.push(dressOf(303, true));                       // slot 2: rank A plus
  dresses.push(dressOf(304, false, 2026, 1, 9, 30));      // slot 3: rank EX, 9:30
  dresses.push(dressOf(302, false, 2026, 1, 18, 5));      // slot 4: rank B, 18:05 the same day
  struct Case {
    std::int32_t mode;
    std::vector<std::int32_t> order;
  };
  const Case cases[] = {{D2aDressCustomize::kSortById, {1, 4, 0, 2, 3}},
                        {D2aDressCustomize::kSortByRank, {3, 2, 0, 4, 1}},
                        {D2aDressCustomize::kSortByTime, {4, 3, 1, 0, 2}}};
  for (const Case& c : cases) {
    ovn::SimpleVector<std::int32_t> order;
    for (std::int32_t slot = 0; slot < 5; ++slot) order.push(slot);
    D2aDressCustomize::sortOrder(order, dresses, c.mode);
    std::vector<std::int32_t> got(order.begin(), order.end());
    // Slots 0, 1 and 2 share 1 May 0:00: their id order stays.
    EXPECT_EQ(got, c.order) << c.mode;
  }
  setInstallSkillData(nullptr);
}

// ------------------------------------------------------------------ page 26

TEST_F(DressPagesTest, DecidingEquipsKeyTenTakesOffAndTheSameDressAgainKeepsIt) {
  useTexts();
  setDress(0, dressOf(401, false));
  setDress(3, dressOf(303, true));
  data().menuData.equippedDress = 3;
  auto* page = openDressPage();
  ASSERT_NE(page, nullptr);
  D2aDressCustomize* screen = page->screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->order().count(), 2u);
  EXPECT_EQ(screen->getEquipped(), 3);
  // Rows by id: 303 (slot 3, equipped and marked) then 401 (slot 0).
  EXPECT_EQ(screen->order()[0], 3);
  EXPECT_EQ(screen->order()[1], 0);
  ASSERT_EQ(screen->listItems().count(), 2u);
  EXPECT_EQ(screen->listItems()[0].isMarked, 1);
  EXPECT_EQ(screen->listItems()[1].isMarked, 0);

  // Deciding the equipped row again keeps it and its mark.
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(screen->getEquipped(), 3);
  EXPECT_EQ(screen->listItems()[0].isMarked, 1);
  EXPECT_FALSE(page->hasChanges());

  // Key 10 takes it off with sound 7; again, with none on, it is silent.
  pressKey(kMenuKeyRemove);
  EXPECT_EQ(screen->getEquipped(), -1);
  EXPECT_EQ(test::messageText(screen->equipPanel().task(), "m_name_00"), u"---");
  EXPECT_EQ(std::string(SoundManager::getInstance()->lastRequest().name), "SYS_CANCEL");
  const std::uint32_t sounds = soundCount();
  pressKey(kMenuKeyRemove);
  EXPECT_EQ(soundCount(), sounds);
  EXPECT_EQ(screen->getEquipped(), -1);

  // The second row: 401 becomes the equipped dress, shown in its panel.
  pressKey(kMenuKeyDecide);  // the cursor is still on row 0
  EXPECT_EQ(screen->getEquipped(), 3);
  screen->list().selectVisible(1);
  frame();
  ASSERT_EQ(screen->currentRow(), 1);
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(screen->getEquipped(), 0);
  EXPECT_EQ(test::messageText(screen->equipPanel().task(), "m_name_00"), u"Regalia");
  EXPECT_TRUE(page->hasChanges());

  // Commit: the record takes the equipped slot.
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31; }, 600)) << menu_->currentPageId();
  EXPECT_EQ(data().menuData.equippedDress, 0);
}

// The online room's record: its QP, materials and equipped dress; only the
// commit writes the equipped dress back; the page and its screen hold while
// the room's 2D tutorial is up.
TEST_F(DressPagesTest, TheRoomsRecordLoadsThePageOnlyACommitWritesItAndTheTutorialHoldsBoth) {
  useTexts();
  auto* page = openDressPage();
  ASSERT_NE(page, nullptr);
  D2aDressCustomize* screen = page->screen();
  ASSERT_NE(screen, nullptr);
  UserSlotData record;
  record.setMoney(1234);
  for (std::int32_t i = 0; i < 3; ++i) record.setStockCounter(i, 10 + i);
  UserOptions options;
  RoomSetupData room;
  room.fillFromSaveData(record, options);
  room.setSelectedDress(-1);
  page->loadFromNetworkRecord(room);
  EXPECT_TRUE(page->isOnline());
  EXPECT_EQ(page->resources().qp, 1234u);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(page->resources().materials[i], static_cast<std::int32_t>(10 + i)) << i;
  EXPECT_EQ(page->loadedEquipped(), -1);
  EXPECT_EQ(screen->getEquipped(), -1);

  // Not committed: nothing is written.
  screen->setEquipped(0);
  page->saveToNetworkRecord(room);
  EXPECT_EQ(room.selectedDressIndex(), -1);

  // An idle tutorial (the online menu keeps one) holds nothing; a busy one
  // holds the page and its screen, and they go on after it.
  Event2DTutorial* tutorial = Event2DTutorial::createInstance(&root_);
  frame();
  EXPECT_EQ(page->flags() & ovn::TaskBase::kFlagPauseRequest, 0u);
  TutorialEntry entry;
  entry.id = 1;
  entry.pages.push(TutorialPage{});
  // Shown after a reset, it waits for the old pictures' release: busy.
  tutorial->reset();
  tutorial->show(&entry, false, 0);
  ASSERT_TRUE(tutorial->isBusy());
  frame();
  EXPECT_NE(page->flags() & ovn::TaskBase::kFlagPauseRequest, 0u);
  EXPECT_NE(screen->flags() & ovn::TaskBase::kFlagPauseRequest, 0u);
  Event2DTutorial::destroyInstance();
  frame();
  EXPECT_EQ(page->flags() & ovn::TaskBase::kFlagPauseRequest, 0u);
  EXPECT_EQ(screen->flags() & ovn::TaskBase::kFlagPauseRequest, 0u);

  page->onDecide();
  page->saveToNetworkRecord(room);
  EXPECT_EQ(room.selectedDressIndex(), 0);
  // The home base's own data loads it offline again.
  page->loadFromUserData(data());
  EXPECT_FALSE(page->isOnline());
}

TEST_F(DressPagesTest, ACancelAfterAChangeAsksTheDiscardQuestionAndLeavesTheRecordAsItWas) {
  useTexts();
  setDress(0, dressOf(401, false));
  setDress(1, dressOf(302, false));
  data().menuData.equippedDress = -1;
  auto* page = openDressPage();
  ASSERT_NE(page, nullptr);
  pressKey(kMenuKeyDecide);
  ASSERT_NE(page->screen()->getEquipped(), -1);
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(page->state(), MenuPageBase::kStateConfirm);
  // Yes: leave without the change.
  if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
    dialog->setResult(1);
    dialog->setState(0);
  }
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31; }, 600));
  EXPECT_EQ(data().menuData.equippedDress, -1);
}

TEST_F(DressPagesTest, TheTabKeysStepTheSortModeBothWays) {
  useTexts();
  setDress(0, dressOf(401, false));
  auto* page = openDressPage();
  ASSERT_NE(page, nullptr);
  D2aDressCustomize* screen = page->screen();
  std::vector<std::int32_t> forward = {screen->sortMode()};
  for (int i = 0; i < 3; ++i) {
    pressTab(kMenuMaskTabNext);
    forward.push_back(screen->sortMode());
  }
  EXPECT_EQ(forward, (std::vector<std::int32_t>{1, 2, 3, 1}));
  std::vector<std::int32_t> back = {screen->sortMode()};
  for (int i = 0; i < 3; ++i) {
    pressTab(kMenuMaskTabPrevious);
    back.push_back(screen->sortMode());
  }
  EXPECT_EQ(back, (std::vector<std::int32_t>{1, 3, 2, 1}));
  EXPECT_STREQ(D2aDressCustomize::listTitleKey(2), "SYS_MENU_2-1-2_list_title_3");
}

// ------------------------------------------------------------------ detail window

TEST_F(DressPagesTest, TheDetailWindowWritesTheCoolDownAndOpensAndClosesWithItsView) {
  useTexts();
  setDress(0, dressOf(401, false));
  auto* page = openDressPage();
  ASSERT_NE(page, nullptr);
  D2aDressDetail* view = D2aDressDetail::getInstance();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isReady());
  DressInstance dress = dressOf(401, false);
  dress.slots[0].charmSkillId = 501;  // 12 s: written into the text
  dress.slots[1].charmSkillId = 502;  // no cool-down: the mark stays
  dress.bonus[0].skillId = 61;
  dress.bonus[0].level = 2;
  DressDetailWindow& window = page->detailWindow();
  window.setDress(&dress);
  EXPECT_EQ(test::messageText(view->layout(), "m_name_00"), u"Regalia");
  ASSERT_EQ(view->ccastItemCount(), 4u);
  const auto ccast = [&](std::int32_t n) { return findD2aChild(view->layout(), "list_g_item_detail_ccast_00", n); };
  EXPECT_EQ(test::messageText(ccast(0), "m_detail_ccast_00"), u"Recast after 12 s");
  EXPECT_EQ(test::messageText(ccast(1), "m_detail_ccast_00"), u"Waits [cc_time]");
  ASSERT_NE(window.effect(0, 0), nullptr);
  EXPECT_FLOAT_EQ(window.effect(0, 0)[0], 3.0f);
  EXPECT_FLOAT_EQ(window.effect(0, 0)[1], 3.0f);
  EXPECT_LT(window.effect(0, 1)[0], 0.0f);
  EXPECT_EQ(window.effect(4, 0), nullptr);

  // A record of id 0 (or none) shows the hidden name.
  window.setDress(nullptr);
  EXPECT_EQ(test::messageText(view->layout(), "m_name_00"), u"---");

  // Key 3 opens the window over the row's dress; cancel closes it only once
  // it is fully open, and the page's own keys wait meanwhile.
  pressKey(kMenuKeyAuto);
  EXPECT_EQ(window.state(), MenuPopupBase::kOpening);
  EXPECT_TRUE(view->isActive());
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(window.state(), MenuPopupBase::kOpening);
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  ASSERT_TRUE(runUntil([&] { return window.state() == MenuPopupBase::kOpen; }, 120));
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(window.state(), MenuPopupBase::kClosing);
  ASSERT_TRUE(runUntil([&] { return window.state() == MenuPopupBase::kClosed; }, 120));
  EXPECT_FALSE(view->isActive());
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
}

// ------------------------------------------------------------------ page 28

// Dress 310 (rank C, 100 QP, no materials) and 311 (rank A, 200 QP, one B
// and two EX), both recipes unlocked.
class DressCraftPageTest : public DressPagesTest {
protected:
  void SetUp() override {
    DressPagesTest::SetUp();
    using ovn::test::itemRecordTable;
    using ovn::test::itemTableRecord;
    addRecordFile(ItemData::kPath,
                  {itemRecordTable("DRESS", {itemTableRecord("DRESS").i32(0, 310).text(8, "NAME_310").i32(32, 100)
                                                 .text(40, "C").i8(97, -1),
                                             itemTableRecord("DRESS").i32(0, 311).text(8, "NAME_311").i32(32, 200)
                                                 .text(40, "A").i8(36, 1).i8(38, 2).i8(97, -1)})});
    ItemData* items = ItemData::createInstance();
    for (int pass = 0; pass < 1000 && items->isLoading(); ++pass) settle();
    ASSERT_FALSE(items->isLoading());
    for (MenuRecipeEntry& recipe : data().menuData.dressRecipes) recipe.state.unlock();
    data().qp = 100;
    data().menuData.materials[0] = 0;
    data().menuData.materials[2] = 5;
  }
  void TearDown() override {
    DressPagesTest::TearDown();
    ItemData::destroyInstance();
  }
  static void useCraftTexts() {
    useTexts();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "NAME_310", .text = u"Cloak"},
        {.key = "NAME_311", .text = u"Robe"},
        {.key = "SYS_MENU_2-1-3-1_dialog_dress_c", .text = u"Make [item_name]"},
        {.key = "SYS_MENU_2-1-3-1_dialog_dress_a", .text = u"Forge [item_name]"},
        {.key = "SYS_MENU_2-1-3-1_dialog_qp", .text = u"QP [need_qp]"},
        {.key = "SYS_MENU_2-1-3-1_dialog_material_b", .text = u"B x[need_num]"},
        {.key = "SYS_MENU_2-1-3-1_dialog_material_ex", .text = u"EX x[need_num]"},
        {.key = "SYS_MENU_2-1-3-1_dialog_mes_1", .text = u"Wear [item_name]?"},
        {.key = "SYS_MENU_2-1-3-1_dialog_mes_6", .text = u"Craft?"},
    });
    ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(file.data(), file.size()));
  }
  BasecampDressCraft* openCraftPage() {
    auto* page = dynamic_cast<BasecampDressCraft*>(menu_->createPage(BasecampDressCraft::kPageId));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    if (MenuPageBase* briefing = menu_->currentPage()) {
      briefing->setNextPageId(BasecampDressCraft::kPageId);
      briefing->setState(MenuPageBase::kStateClosing);
    }
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  // The row of a dress's base variant in the page's list.
  static std::int32_t rowOf(std::int32_t id) {
    const ShopSystem* shop = ShopSystem::getInstance();
    for (std::uint32_t i = 0; i < shop->displayList().count(); ++i) {
      if (shop->displayList()[i].itemId == id && !shop->displayList()[i].plus) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  void select(BasecampDressCraft* page, std::int32_t id) {
    page->list().selectVisible(rowOf(id));
    frame();
    ASSERT_EQ(page->currentRow(), rowOf(id));
  }
  static std::u16string text(const ovn::SimpleStringWide& s) { return s.c_str() ? s.c_str() : u""; }
  static void answer(std::int32_t result) {
    if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
      dialog->setResult(result);
      dialog->setState(0);
    }
  }
};

TEST_F(DressCraftPageTest, TheCraftInformationMarksWhatThePlayerLacks) {
  useCraftTexts();
  auto* page = openCraftPage();
  ASSERT_NE(page, nullptr);
  ShopSystem* shop = ShopSystem::getInstance();
  ASSERT_EQ(shop->displayList().count(), 4u);  // each with its plus variant
  ovn::SimpleStringWide info;
  // Exactly the QP needed: unmarked; no materials: one "<br>" after the
  // QP line's.
  select(page, 310);
  page->buildCraftInfo(info);
  EXPECT_EQ(text(info), u"Make Cloak  QP 100 <br><br>");
  // One QP less, and the materials EX then B, the missing B marked.
  shop->playerResources().qp = 99;
  page->buildCraftInfo(info);
  EXPECT_EQ(text(info), u"Make Cloak  QP <$12>100 </><br><br>");
  select(page, 311);
  page->buildCraftInfo(info);
  EXPECT_EQ(text(info), u"Forge Robe  QP <$12>200 </><br>EX x2  B x<$12>1</><br><br>");
  // A decision short of QP and materials is a notice (kind 4); nothing is
  // made.
  page->decide();
  EXPECT_EQ(page->dialogKind(), BasecampDressCraft::kLacksBoth);
  answer(1);
  frame();
  EXPECT_EQ(page->dialogKind(), 0);
  EXPECT_EQ(shop->playerResources().qp, 99u);
}

TEST_F(DressCraftPageTest, YesCraftsAndNoToTheWearQuestionKeepsTheDressOwnedButNotWorn) {
  useCraftTexts();
  data().menuData.equippedDress = -1;
  auto* page = openCraftPage();
  ASSERT_NE(page, nullptr);
  ShopSystem* shop = ShopSystem::getInstance();
  select(page, 310);
  page->decide();
  ASSERT_EQ(page->dialogKind(), BasecampDressCraft::kAskPlain);
  answer(1);
  frame();
  EXPECT_EQ(page->dialogKind(), BasecampDressCraft::kCrafted);
  EXPECT_EQ(shop->playerResources().qp, 0u);
  const std::int32_t slot = page->craftedSlot();
  ASSERT_GE(slot, 0);
  ASSERT_NE(shop->ownedDress(slot), nullptr);
  EXPECT_EQ(shop->ownedDress(slot)->dressId, 310);
  // Its slots carry no charm skill, so nothing to cast.
  for (const DressInstance::CharmSlot& charm : shop->ownedDress(slot)->slots) EXPECT_EQ(charm.uses, 0);
  answer(2);
  frame();
  EXPECT_EQ(page->dialogKind(), 0);
  EXPECT_EQ(shop->equippedDress(), -1);
  // Back to the craft top: the base's copy holds the dress.
  EXPECT_EQ(page->getNextPage(), 27);
  page->saveToUserData(data());
  EXPECT_EQ(decodeDressEntry(data().menuData.dresses[slot]).dressId, 310);
  EXPECT_EQ(data().qp, 0);
}

TEST_F(DressCraftPageTest, TheRankAndMaterialIconTagsLiveAsLongAsThePage) {
  useCraftTexts();
  ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance();
  auto* page = openCraftPage();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char16_t* name;
    float rect[4];
  };
  const Case cases[] = {{u"dress_A_plus", {0.75f, 0.5f, 1.0f, 0.75f}},
                        {u"dress_EX", {0.0f, 0.25f, 0.25f, 0.5f}},
                        {u"material_EX", {0.5f, 0.0f, 0.75f, 1.0f}}};
  for (const Case& c : cases) {
    const auto* tag = dynamic_cast<const ovn::TextTagTexture*>(tags->findTag(c.name));
    ASSERT_NE(tag, nullptr);
    EXPECT_FLOAT_EQ(tag->placement().size[0], 42.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(tag->placement().rect[i], c.rect[i]);
  }
  EXPECT_EQ(BasecampDressCraft::iconTagName(13), nullptr);
  // The menus leave for the briefing and let the page go.
  page->setNextPageId(31);
  page->setState(MenuPageBase::kStateClosing);
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31 && !menu_->findPage(BasecampDressCraft::kPageId); }, 600));
  ASSERT_TRUE(runUntil([&] { return tags->findTag(u"dress_A_plus") == nullptr; }, 60));
  for (const Case& c : cases) EXPECT_EQ(tags->findTag(c.name), nullptr);
  ovn::TextTagHelper::destroyInstance();
}

}  // namespace
}  // namespace vask::test

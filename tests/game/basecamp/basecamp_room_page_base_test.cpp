// The room page base under a small private-room page, run by the home
// base's menu task over the sample screens: the bond rewards of a rise
// (costume, dress recipes, install skills with the result dialog, the
// shown level after them and no second run), the install skills of a level
// that does not fit the item table kept for later, and the talk button
// (input locked, the talk posted and heard, no page asked for).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/core/error_message.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_room_page_base.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/database/stage_list.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/craft_screen_layout_writer.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test::room_page {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// A private room of two buttons: the talk (target 255) and the hero status
// (15, with the status flag).
class TestRoomPage final : public BasecampRoomPageBase {
public:
  static constexpr std::int32_t kPageId = 37;
  TestRoomPage(ovn::TaskBase* parent, std::int32_t hero)
      : BasecampRoomPageBase(parent, "TestRoomPage", kPageId, RoomTalk::kPrivateRoom, kRoomPrivate), hero_(hero) {
    menuView_.setCountAndCursor(2, 0);
    setupButtons();
  }
  std::int32_t getTalkHero() const override { return hero_; }
  std::int32_t getTalkButton() const override { return 0; }
  void setupButtons() override {
    menuView_.setButton(0, kPageId, kTalkTarget, true, 0, true, true, false);
    menuView_.setButton(1, kPageId, 15, statusFlag(), 0, true, true, false);
  }
  std::int32_t buttonPage(std::int32_t index) const override {
    static constexpr std::int32_t kTargets[] = {kTalkTarget, 15};
    return index >= 0 && index < 2 ? targetPage(kTargets[index]) : -1;
  }
  std::int32_t backPage() const override { return 36; }
  void stepOpening(float dt) override {
    MenuPageBase::stepOpening(dt);
    checkBondLevelUp();
  }
  void onSequenceEnd() override { ++sequenceEnds; }

  std::int32_t sequenceEnds = 0;

private:
  std::int32_t hero_;
};

DbRecord skill(std::int32_t id, const char* name) {
  return itemTableRecord("ABCODE").i32(0, id).text(8, name).i8(16, 1).i32(20, 3).text(32, "ATTACK").i32(68, 10);
}
DbRecord dress(std::int32_t id, const char* name, std::int32_t chara, std::int32_t level) {
  return itemTableRecord("DRESS").i32(0, id).text(8, name).i32(32, 100).text(40, "D").i8(97, static_cast<std::int8_t>(chara)).i8(
      98, static_cast<std::int8_t>(level));
}

class RoomPageTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    // The result dialog (its parts are the menu and list writers' below).
    for (const ovn::test::ResultDialogLayoutFile& file : ovn::test::resultDialogLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
    // The common menu with the pictures of the rooms' heroes.
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {1, 2, 301, 302};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::dataSelectLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::craftScreenLayoutFiles()) addFile(name.c_str(), bytes);
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                   {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    // Install skills 400 and 401; hero 1's bond dresses 60 (level 4), 61
    // (level 5) and 62 (level 2).
    addRecordFile(ItemData::kPath,
                  {itemRecordTable("ABCODE", {skill(400, "N_A"), skill(401, "N_B")}),
                   itemRecordTable("DRESS", {dress(60, "N_COAT", 1, 4), dress(61, "N_CAPE", 1, 5), dress(62, "N_HAT", 1, 2)}),
                   itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "D").i32(8, 50)})});
    ItemData* items = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
    ASSERT_FALSE(items->isLoading());
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_PN_char_name_short_0001", .text = u"Ann"},
        {.key = "SYS_PN_char_name_short_0002", .text = u"Bo"},
        {.key = "N_A", .text = u"Alpha"},
        {.key = "N_B", .text = u"Beta"},
        {.key = "N_COAT", .text = u"Coat"},
        {.key = "N_CAPE", .text = u"Cape"},
        {.key = "N_HAT", .text = u"Hat"},
        {.key = "N_COS", .text = u"Gown"},
        {.key = "ch001_kzn_01", .text = u"Hello."},
        {.key = "SYS_MENU_2-1_dialog_1", .text = u"[char_name] at [kizuna_lv] gives skills."},
        {.key = "SYS_MENU_2-1_dialog_2", .text = u"[char_name] at [kizuna_lv]: [item_name]."},
        {.key = "SYS_MENU_2-1_dialog_3", .text = u"[char_name] at [kizuna_lv]: recipe [item_name]."},
        {.key = "SYS_MENU_2-1_dialog_4", .text = u"[char_name]: [item_name], [kizuna_lv] [item_name_2]."},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    menu_->changePage(31);
    // The menu task is ready once its top pages have loaded (the player's
    // room's result dialog, the dormitory's screen): a few hundred frames.
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }, 1500))
        << menu_->currentPageId() << " " << menu_->readyState() << " " << (menu_->currentPage() ? menu_->currentPage()->state() : -9);
    // Bond levels: talk rank 1 everywhere; the costume flag at level 5;
    // hero kind 1 rewarded at 4 (400) and 5 (401, 400), kind 2 at 4 (400)
    // and 5 (400, 401).
    std::vector<DbRecord> levels;
    for (std::int32_t level = 1; level <= 30; ++level) {
      DbRecord bond(232);
      bond.i8(5, level == 5 ? 1 : 0).i8(12, 1);
      if (level == 4) bond.text(16, "rw4").text(24, "rw4");
      if (level == 5) bond.text(16, "rw5").text(24, "rw5");
      levels.push_back(bond);
    }
    std::vector<std::uint32_t> rewardTexts;
    for (std::uint32_t k = 0; k < 27; ++k) rewardTexts.push_back(16 + 8 * k);
    addRecordFile(kizunaLevelDB::kPath,
                  {dbRecordTable("KizunaTable", 232, rewardTexts, levels),
                   dbRecordTable("installSkillReward", 24, {0},
                                 {DbRecord(24).text(0, "rw4").i32(8, 400), DbRecord(24).text(0, "rw5").i32(8, 401).i32(12, 400)})});
    ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
    addRecordFile(Myroom::kPath, {dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0},
                                                {DbRecord(Myroom::kRecordSize).text(0, "ch001_kzn_01").i32(16, 1).i32(28, 1)})});
    ASSERT_TRUE(load(*Myroom::createInstance()));
    settleTutorials();
  }
  void TearDown() override {
    // The databases give their files back to the loader, which the flow's
    // tear down destroys: the pages that read them end first, the databases
    // next, and the loader last.
    root_.destroyChildren();
    CostumeManager::destroyInstance();
    Myroom::destroyInstance();
    kizunaLevelDB::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ItemData::destroyInstance();
    FlowTest::TearDown();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  MenuHeroRecord& addHero(std::int32_t id, std::int32_t bond, std::int32_t shown) {
    MenuHeroRecord hero;
    hero.id = id;
    hero.bondLevel = bond;
    hero.roomShownLevel = shown;
    hero.unlocked.unlock();
    data().menuData.heroes.push(hero);
    return data().menuData.heroes[data().menuData.heroes.count() - 1];
  }
  // The page made for the hero, handed the scene's data and switched to
  // from the briefing; run until its opening has ended.
  TestRoomPage* openRoom(std::int32_t hero) {
    auto* page = new ("TestRoomPage") TestRoomPage(menu_, hero);
    menu_->addPage(page);
    page->loadFromUserData(data());
    MenuPageBase* before = menu_->currentPage();
    before->setNextPageId(TestRoomPage::kPageId);
    before->setState(MenuPageBase::kStateClosing);
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600))
        << page->state() << " " << menu_->currentPageId() << " " << page->isRunning() << " " << page->loadStep() << " " << menu_->readyState();
    settleTutorials();
    return page;
  }
  void settleTutorials() {
    for (int i = 0; i < 300; ++i) {
      Event2DTutorial* tutorial = Event2DTutorial::getInstance();
      if (!tutorial || !tutorial->isShowingOrQueued()) return;
      tutorial->forceClose();
      frame();
    }
  }
  void pressKey(std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // The next reward dialog the page opens: its text, once answered.
  std::u16string nextDialog(const TestRoomPage& page) {
    EXPECT_TRUE(runUntil([] { return isAnyDialogOpen(); }, 60));
    const std::u16string text = str(page.dialogText());
    frame();
    if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
      dialog->setResult(1);
      dialog->setState(0);
    }
    EXPECT_TRUE(runUntil([] { return !isAnyDialogOpen(); }, 60));
    return text;
  }
  // Decide until the result dialog has closed and the sequence ended.
  void finishResult(const TestRoomPage& page) {
    ASSERT_TRUE(runUntil([&] { return page.rewardStep() == BasecampRoomPageBase::kStepResult; }, 120));
    for (int i = 0; i < 60 && page.rewardStep() != BasecampRoomPageBase::kStepIdle; ++i) {
      pressKey(kMenuKeyDecide);
      runUntil([&] { return page.rewardStep() == BasecampRoomPageBase::kStepIdle; }, 20);
    }
    EXPECT_EQ(page.rewardStep(), BasecampRoomPageBase::kStepIdle);
  }
  // The notices whose text holds part.
  static std::int32_t noticesWith(const char* part) {
    std::int32_t n = 0;
    const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; errors && i < errors->count(); ++i) n += std::strstr(errors->entry(i)->text, part) ? 1 : 0;
    return n;
  }
  static std::u16string str(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

TEST_F(RoomPageTest, ARiseFrom3To5ShowsTheCostumeTheRecipesAndOneSkillDialogThenNothingMore) {
  CostumeManager* costumes = CostumeManager::createInstance();
  CostumeEntry bond;
  std::strcpy(bond.idText, "cos_bond");
  std::strcpy(bond.nameTextId, "N_COS");
  std::strcpy(bond.unlockKind, "KIZUNA");
  costumes->addEntry(1, bond);
  addHero(1, 5, 3);
  std::vector<message::messageData>& system = listen(1);

  TestRoomPage* page = openRoom(1);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isInputLocked());
  EXPECT_EQ(nextDialog(*page), u"Ann at 5: Gown.");
  // Both bond dresses above level 3 (the one at 2 was shown before).
  EXPECT_EQ(nextDialog(*page), u"Ann: Coat, 5 Cape.");
  EXPECT_EQ(nextDialog(*page), u"Ann at 5 gives skills.");
  EXPECT_EQ(page->shownLevel(), 5);
  // The result dialog: its icons fly, decide turns its page and closes it.
  ASSERT_TRUE(runUntil([&] { return page->rewardStep() == BasecampRoomPageBase::kStepResult; }, 120));
  EXPECT_EQ(page->resultDialog()->entries().count(), 2u);  // 400 twice, 401
  EXPECT_TRUE(page->isInputLocked());
  finishResult(*page);
  EXPECT_FALSE(page->isInputLocked());
  EXPECT_EQ(page->sequenceEnds, 1);
  EXPECT_EQ(page->shownLevel(), 5);

  // Applied to the page's copies and told to the user services.
  std::int32_t skills = 0;
  for (const ItemSlotTable::Entry& entry : page->itemSlots().entries) skills += entry.id == 400 || entry.id == 401 ? 1 : 0;
  EXPECT_GE(skills, 2);
  EXPECT_TRUE(page->dressRecipe(128).state.isNew());
  EXPECT_TRUE(page->dressRecipe(129).state.isNew());
  EXPECT_FALSE(page->dressRecipe(130).state.isUnlocked());
  ASSERT_EQ(page->costumes().count(), 1u);
  EXPECT_TRUE(page->costumes()[0].state.isNew());
  deliver();
  std::int32_t costumeUnlocks = 0;
  std::int32_t dressUnlocks = 0;
  for (const message::messageData& m : system) {
    costumeUnlocks += m.code == BasecampRoomPageBase::kCodeCostumeUnlock ? 1 : 0;
    dressUnlocks += m.code == BasecampRoomPageBase::kCodeDressUnlock ? 1 : 0;
  }
  EXPECT_EQ(costumeUnlocks, 1);
  EXPECT_EQ(dressUnlocks, 2);

  page->saveToUserData(data());
  EXPECT_EQ(data().menuData.findHero(1).roomShownLevel, 5);
  EXPECT_TRUE(data().menuData.dressRecipes[129].state.isUnlocked());
  // Opening again starts nothing.
  page->loadFromUserData(data());
  page->checkBondLevelUp();
  EXPECT_EQ(page->rewardStep(), BasecampRoomPageBase::kStepIdle);
  EXPECT_FALSE(page->isInputLocked());
}

TEST_F(RoomPageTest, ALevelWhoseSkillsDoNotFitTheItemTableStaysUnshownUntilThereIsRoom) {
  addHero(2, 5, 3);
  // One free entry: level 4's one skill fits, level 5's two do not.
  ItemSlotTable& table = data().menuData.itemSlots;
  for (std::int32_t i = 1; i < ItemSlotTable::kSlotCount; ++i) table.entries[i].id = 999;
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  while (errors->count() > 0) errors->removeAt(0);

  TestRoomPage* page = openRoom(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(nextDialog(*page), u"Bo at 4 gives skills.");
  EXPECT_EQ(page->blockedRewardLevel(), 5);
  EXPECT_EQ(noticesWith("item table full: bond level 5"), 1);
  finishResult(*page);
  EXPECT_EQ(page->shownLevel(), 4);
  EXPECT_EQ(page->itemSlots().entries[0].id, 400);

  // With room made, the next opening gives level 5's skills.
  page->saveToUserData(data());
  EXPECT_EQ(data().menuData.findHero(2).roomShownLevel, 4);
  for (std::int32_t i = 1; i < 10; ++i) data().menuData.itemSlots.entries[i].id = 0;
  page->loadFromUserData(data());
  page->checkBondLevelUp();
  EXPECT_EQ(page->rewardStep(), BasecampRoomPageBase::kStepCostume);
  EXPECT_EQ(nextDialog(*page), u"Bo at 5 gives skills.");
  EXPECT_EQ(page->blockedRewardLevel(), 0);
  EXPECT_EQ(page->shownLevel(), 5);
}

TEST_F(RoomPageTest, TheTalkButtonLocksTheInputPlaysTheTalkAndAsksForNoPage) {
  // The talks a room may offer depend on the master (the game task).
  if (!GameTask::getInstance()) GameTask::createInstance(&root_);
  addHero(1, 5, 5);
  std::vector<message::messageData>& talks = listen(RoomTalk::kCategoryTalk);
  std::vector<message::messageData>& system = listen(1);
  std::vector<message::messageData>& unlocks = listen(2048);
  TestRoomPage* page = openRoom(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->rewardStep(), BasecampRoomPageBase::kStepIdle);
  EXPECT_EQ(page->menuView().getCursor(), 0);

  pressKey(kMenuKeyDecide);
  EXPECT_TRUE(page->isInputLocked());
  // The button's press plays out, then the talk runs with the input locked.
  ASSERT_TRUE(runUntil([&] { return page->rewardStep() == BasecampRoomPageBase::kStepTalkStart; }, 60));
  EXPECT_TRUE(page->isInputLocked());
  ASSERT_TRUE(runUntil([&] { return page->rewardStep() == BasecampRoomPageBase::kStepIdle; }, 300));
  EXPECT_FALSE(page->isInputLocked());
  deliver();
  std::vector<std::uint32_t> posted;
  for (const message::messageData& m : talks) {
    if (m.code == RoomTalk::kCodeTalk) posted.push_back(static_cast<std::uint32_t>(m.data.intsA.at(0)));
  }
  EXPECT_EQ(posted, std::vector<std::uint32_t>{ovn::crc32String("ch001_kzn_01")});
  ASSERT_EQ(unlocks.size(), 1u);
  // In the int list, where the unlock banner reads its text id.
  EXPECT_EQ(static_cast<std::uint32_t>(unlocks[0].data.intsA.at(0)), ovn::crc32String("SYS_UNLOCK_022"));
  bool told = false;
  for (const message::messageData& m : system) {
    if (m.code == BasecampRoomPageBase::kCodeTalkResultRank) told = m.data.intsB.at(0) == 1 && m.data.intsB.at(1) == 0;
  }
  EXPECT_TRUE(told);
  // Heard and saved into the scene's data; the talk's 255 reached no menu.
  EXPECT_TRUE(data().menuData.findHero(1).talkHeard[0]);
  EXPECT_EQ(menu_->currentPageId(), TestRoomPage::kPageId);
  EXPECT_EQ(page->nextPageId(), MenuTaskBase::kNoPage);
  EXPECT_NE(menu_->requestedPageId(), BasecampRoomPageBase::kTalkTarget);

  struct Case {
    std::int32_t target;
    std::int32_t page;
  };
  for (const Case& c : {Case{255, -1}, Case{-1, -1}, Case{-2, -2}, Case{15, 15}, Case{78, -1}, Case{-7, -1}}) {
    EXPECT_EQ(BasecampRoomPageBase::targetPage(c.target), c.page) << c.target;
  }
}

}  // namespace
}  // namespace vask::test::room_page

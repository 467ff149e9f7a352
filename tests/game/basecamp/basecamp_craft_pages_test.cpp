// The item craft corner's pages over the sample tree's screens, run by the
// home base's menu task: the item craft top (27) with its buttons, badges
// and way back; the install-skill craft page (29) with its questions by the
// worn materials, its craft, refusal and the question after it; the item
// disassembly page (30) with its tabs, question, cursor and the return to
// the page it came from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_install_skill_craft.h"
#include "game/basecamp/pages/basecamp_item_craft_top.h"
#include "game/basecamp/pages/basecamp_item_disassembly.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_install_skill_craft.h"
#include "game/basecamp/views/d2a_item_disassembly.h"
#include "game/basecamp/views/d2a_item_craft_top.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/database/item_data.h"
#include "game/database/stage_list.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_skill_list.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/draw_error_log.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/craft_screen_layout_writer.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test::craft_pages {
namespace {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

DbRecord skill(std::int32_t id, std::int32_t price, const char* group, std::int32_t maxLevel, std::int32_t m0,
               std::int32_t m1, const char* name) {
  return itemTableRecord("ABCODE")
      .i32(0, id)
      .text(8, name)
      .i8(16, 1)
      .i32(20, maxLevel)
      .text(32, group)
      .i32(68, price)
      .f32(72, 50.0f)
      .i32(76, m0)
      .i32(80, m1);
}

class CraftPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    // The common menu with the master's pictures, which the craft top shows.
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {301, 302};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::dataSelectLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::craftScreenLayoutFiles()) addFile(name.c_str(), bytes);
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    // Install skills 400 (ATTACK, maximum 1), 401 (DEFENCE, maximum 1) and
    // the recipes 410 (of 400 and 401) and 411 (DOUBLE, of 400 and 400);
    // dress 60 (rank D, price 100, sell rate 50 %).
    addRecordFile(ItemData::kPath,
                  {itemRecordTable("ABCODE", {skill(400, 40, "ATTACK", 1, 0, 0, "N_A"),
                                              skill(401, 40, "DEFENCE", 1, 0, 0, "N_B"),
                                              skill(410, 30, "SUPPORT", 3, 400, 401, "N_C"),
                                              skill(411, 30, "DOUBLE", 3, 400, 400, "N_D")}),
                   itemRecordTable("DRESS", {itemTableRecord("DRESS").i32(0, 60).text(8, "N_E").i32(32, 100).text(
                                                 40, "D")}),
                   itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "D").i32(8, 50)})});
    ItemData* items = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
    ASSERT_FALSE(items->isLoading());
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "N_A", .text = u"Alpha"},
        {.key = "N_B", .text = u"Beta"},
        {.key = "N_C", .text = u"Gamma"},
        {.key = "N_D", .text = u"Delta"},
        {.key = "N_E", .text = u"Coat"},
        {.key = "SYS_COMMON_word_plus", .text = u"+"},
        {.key = "SYS_MENU_2-1-3-3_dialog_mes_1", .text = u"[item_name] for [get_qp]?"},
        {.key = "SYS_MENU_2-1-3-2_dialog_1", .text = u"Make [synthesis_installskill]?"},
        {.key = "SYS_MENU_2-1-3-2_dialog_2", .text = u"Made [synthesis_installskill]."},
        {.key = "SYS_MENU_2-1-3-2_dialog_3", .text = u"[material_is_1] is worn."},
        {.key = "SYS_MENU_2-1-3-2_dialog_4", .text = u"[material_is_1] and [material_is_2] are worn."},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    // The menus are entered at the briefing.
    menu_->changePage(31);
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }));
    BasecampData& record = data();
    record.menuData.heroes.resize(27);
    // The recipes of 410 and 411 (the materials have none).
    record.menuData.iskillRecipes[2].state.unlock();
    record.menuData.iskillRecipes[3].state.unlock();
    record.qp = 1000;
  }
  void TearDown() override {
    FlowTest::TearDown();
    ovn::TextDatabaseSystem::destroyInstance();
    ItemData::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  // The page made by the menus and left for from the page open now, run
  // until it takes input.
  template <typename Page>
  Page* openPage(std::int32_t id) {
    MenuPageBase* before = menu_->currentPage();
    auto* page = dynamic_cast<Page*>(menu_->createPage(id));
    EXPECT_NE(page, nullptr);
    if (!page || !before) return nullptr;
    before->setNextPageId(id);
    before->setState(MenuPageBase::kStateClosing);
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == id; }, 600)) << menu_->currentPageId();
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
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
  void pressMask(std::uint64_t mask) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = mask;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  void pressKey(std::int32_t key) {
    pressMask(ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key])));
  }
  // The list windows' tab buttons.
  void pressTab(bool next) { pressMask(next ? kMenuMaskTabNext : kMenuMaskTabPrevious); }
  static void answer(std::int32_t result) {
    if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
      dialog->setResult(result);
      dialog->setState(0);
    }
  }
  std::string lastSound() const { return SoundManager::getInstance()->lastRequest().name; }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};


// ------------------------------------------------------------------ page 30

TEST_F(CraftPagesTest, DisassemblyAsksWithTheLevelTakesTheItemApartAndKeepsTheCursorInTheList) {
  data().menuData.itemSlots.entries[5] = {400, 3, 1, 0};  // sells for (3 + 1) x 40 x 50 % = 80
  data().menuData.itemSlots.entries[9] = {401, 0, 2, 0};  // 20
  auto* page = openPage<BasecampItemDisassembly>(30);
  ASSERT_NE(page, nullptr);
  // From the briefing: the install-skill tab.
  EXPECT_EQ(page->currentTabKind(), 15);
  ASSERT_EQ(page->rows().count(), 2u);
  EXPECT_EQ(page->rows()[0].value1, 80);
  // Its window is the disassembly's, whose rows pick the icon by the item.
  EXPECT_NE(dynamic_cast<D2aDisassembleMenuListScroll*>(page->list()->list()), nullptr);
  page->list()->selectById(1);
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->dialogKind(), BasecampItemDisassembly::kDialogDisassemble);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Beta for 20?");
  answer(2);  // no: nothing changes
  frame();
  EXPECT_EQ(page->dialogKind(), 0);
  EXPECT_EQ(page->rows().count(), 2u);
  page->list()->selectById(0);
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Alpha+3 for 80?");
  // The last row taken apart: the cursor moves up one row.
  page->list()->selectById(1);
  pressKey(kMenuKeyDecide);
  answer(1);
  frame();
  ASSERT_EQ(page->rows().count(), 1u);
  EXPECT_EQ(page->cursorRow(), 0);
  EXPECT_EQ(ShopSystem::getInstance()->playerResources().qp, 1020u);
  // The last item: the page shows tab 13, and its empty detail asks for
  // no text (a row past the list's end names none).
  ovn::test::DrawErrorLog drawErrors;
  pressKey(kMenuKeyDecide);
  answer(1);
  frame();
  for (const std::string& line : drawErrors.lines()) EXPECT_EQ(line.find("0x00000000"), std::string::npos) << line;
  EXPECT_EQ(page->rows().count(), 0u);
  EXPECT_EQ(page->currentTabKind(), 13);
  EXPECT_EQ(page->cursorRow(), -1);
  // Nothing owned: the tab keys keep the tab and a decide asks nothing.
  pressTab(true);
  EXPECT_EQ(page->currentTabKind(), 13);
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->dialogKind(), 0);
  // Back to the page it came from, the sale in the data.
  pressKey(kMenuKeyCancel);
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31; }, 600));
  EXPECT_EQ(data().qp, 1100);
  EXPECT_EQ(data().menuData.itemSlots.entries[5].id, 0);
}

TEST_F(CraftPagesTest, DisassemblyTabKeysSkipTabsWithNothingOwned) {
  DressInstance dress;
  ASSERT_TRUE(ItemData::getInstance()->makeDress(dress, 60, false));
  data().menuData.dresses[0] = encodeDressEntry(dress);
  data().menuData.itemSlots.entries[2] = {401, 0, 2, 0};
  auto* page = openPage<BasecampItemDisassembly>(30);
  ASSERT_NE(page, nullptr);
  page->selectTab(13);
  // 13 all, 14 dresses, 15 install skills, 20 rank D; 21-24 and 17 empty,
  // 18 DEFENCE; then 16, 19 empty back to 13.
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 6; ++i) {
    pressTab(true);
    seen.push_back(page->currentTabKind());
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{14, 15, 20, 18, 13, 14}));
  pressTab(false);
  EXPECT_EQ(page->currentTabKind(), 13);
  EXPECT_EQ(page->rows().count(), 2u);
  EXPECT_EQ(page->rows()[0].value1, 50);  // the dress: 100 x 50 %
}

// ------------------------------------------------------------------ page 29

TEST_F(CraftPagesTest, InstallCraftAsksByTheWornMaterialsCraftsAndOffersTheCustomisePage) {
  data().menuData.itemSlots.entries[1] = {400, 1, 1, 0};
  data().menuData.itemSlots.entries[2] = {401, 1, 2, 0};
  data().menuData.heroes[0].equipment.pairs[0] = {2, 2};  // material 1 worn
  auto* page = openPage<BasecampInstallSkillCraft>(29);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().count(), 2u);  // 410 and 411, by id
  EXPECT_EQ(page->rowItemId(0), 410);
  EXPECT_EQ(page->rows()[0].isEnabled, 1);
  EXPECT_EQ(page->rows()[1].isEnabled, 0);  // 411 needs two 400
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->dialogKind(), BasecampInstallSkillCraft::kDialogOneWorn);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Beta is worn.");
  answer(2);
  frame();
  EXPECT_EQ(page->dialogKind(), 0);
  // Both worn: kind 11 with both names.
  ShopSystem::getInstance()->heroEquipment()[1].slots[0].itemIndex = 1;
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->dialogKind(), BasecampInstallSkillCraft::kDialogBothWorn);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Alpha and Beta are worn.");
  answer(1);
  frame();
  // Made: the materials gone, QP paid, the question after it.
  EXPECT_EQ(page->dialogKind(), BasecampInstallSkillCraft::kDialogCrafted);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Made Gamma.");
  const ShopSystem* shop = ShopSystem::getInstance();
  EXPECT_EQ(shop->playerResources().qp, 970u);
  EXPECT_EQ(shop->installSkills().entries[2].id, 0);
  EXPECT_EQ(shop->heroEquipment()[0].slots[0].itemIndex, -1);
  EXPECT_EQ(shop->countMaxLevelSkills(410), 0);  // made at level 0
  EXPECT_EQ(page->rows()[0].isEnabled, 0);
  answer(1);
  frame();
  EXPECT_EQ(page->nextPageId(), BasecampInstallSkillCraft::kCustomizePage);
}

TEST_F(CraftPagesTest, ARefusedInstallCraftIsNotReportedAsMadeAndTheWayBackFollowsTheTopPage) {
  data().menuData.itemSlots.entries[1] = {400, 1, 1, 0};
  data().menuData.itemSlots.entries[2] = {401, 1, 2, 0};
  auto* page = openPage<BasecampInstallSkillCraft>(29);
  ASSERT_NE(page, nullptr);
  pressKey(kMenuKeyDecide);
  ASSERT_EQ(page->dialogKind(), BasecampInstallSkillCraft::kDialogNoneWorn);
  EXPECT_EQ(std::u16string(page->dialogText().c_str()), u"Make Gamma?");
  // The materials go while the question is open: the craft refuses.
  ShopSystem::getInstance()->removeInstallSkill(2);
  answer(1);
  frame();
  EXPECT_EQ(page->dialogKind(), 0);
  EXPECT_EQ(lastSound(), uiSoundName(8));
  EXPECT_EQ(ShopSystem::getInstance()->playerResources().qp, 1000u);
  EXPECT_EQ(page->rows()[0].isEnabled, 0);
  // Entered with the briefing as the menus' top page: back to 31.
  EXPECT_EQ(page->getNextPage(), 31);
  menu_->setReturnTopKind(1);
  EXPECT_EQ(page->getNextPage(), 27);
}

// ------------------------------------------------------------------ page 27

TEST_F(CraftPagesTest, TheCraftTopEnablesInstallCraftByFlag3AndGoesBackToTheRoom) {
  data().flag3 = false;
  auto* page = openPage<BasecampItemCraftTop>(27);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isItemEnabled(1));
  EXPECT_TRUE(page->isItemEnabled(0));
  EXPECT_TRUE(page->isItemEnabled(2));
  EXPECT_EQ(BasecampItemCraftTop::buttonPage(1), 29);
  EXPECT_EQ(BasecampItemCraftTop::buttonPage(3), -1);
  EXPECT_EQ(BasecampItemCraftTop::masterOfGender(1), 302);
  EXPECT_EQ(BasecampItemCraftTop::masterOfGender(2), -1);
  // Flag 9 clear: no badge, though both install-skill recipes are new.
  const D2aCommonMenu* menu = page->menuView().menu();
  ASSERT_NE(menu, nullptr);
  for (std::int32_t i = 0; i < BasecampItemCraftTop::kButtonCount; ++i) {
    ASSERT_NE(menu->findButton(i), nullptr);
    EXPECT_EQ(menu->findButton(i)->newCount(), 0) << i;
  }
  data().flag9 = true;
  data().flag3 = true;
  page->loadFromUserData(data());
  page->open();
  EXPECT_TRUE(page->isItemEnabled(1));
  EXPECT_EQ(menu->findButton(1)->newCount(), 2);
  EXPECT_EQ(menu->findButton(2)->newCount(), 0);
  // The page makes the room the menus' top: back goes to 21.
  EXPECT_EQ(page->getNextPage(), 21);
  EXPECT_EQ(page->playerResources().qp, 1000u);
}

}  // namespace
}  // namespace vask::test::craft_pages

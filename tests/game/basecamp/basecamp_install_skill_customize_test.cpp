// The install-skill customise page (24), its screen and its detail window
// over the test layouts, run by the home base's menu task: an empty table,
// the unlock dialog before a newly opened slot's animation, moving a skill
// and back, two copies of one skill in two slots joined by their
// connector, the filters' steps, locked slots, the detail window's rows
// and keys, the screen's hide, the list and grid exits, and the room.

#include "game/basecamp/pages/basecamp_install_skill_customize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_install_skill_customize.h"
#include "game/basecamp/views/install_skill_detail_window.h"
#include "game/chara/kind/command_list.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/flow/room_setup_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/skill_customize_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Skills 300 and 301 of group 1, 310 of group 2; 320 of group 0. Skill 300
// takes the bonus of trait 7, hero 1's first skill.
constexpr std::int32_t kTrait = 7;
// Writes everything but the trait at offset 48, which stays unset; SetUp chains it on for skill
// 300 alone. That makes 300 and 301 differ only in the bonus while sharing group 1.
DbRecord skill(std::int32_t id, std::int8_t group) {
  return ovn::test::itemTableRecord("ABCODE").i32(0, id).i8(16, 1).i32(20, 5).text(32, "ATTACK").i8(64, group);
}

// Each test gets a fresh camp with page 31 active and heroes 1 and 2 at bond level 8. A test first
// changes that state with own(), equip() or hero(), then calls openPage(), so the page opens on
// the finished data.
class InstallSkillPageTest : public FlowTest {
protected:
  // Layouts and tables go in before the camp task that uses them is created. A failed ASSERT here
  // leaves SetUp at once; gtest then skips the test body but still runs TearDown.
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::installSkillCustomizeLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::installSkillDetailLayoutFiles()) addFile(name.c_str(), bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) {
      // rfind with position 0 can match only at the start of the name, so this is a prefix test:
      // of the gallery layouts just the two skill list families are added.
      if (file.name.rfind("list_g_skill_00", 0) == 0 || file.name.rfind("list_p_skill_", 0) == 0) {
        addFile(file.name.c_str(), file.bytes);
      }
    }
    // The stage name and set name here must match the BasecampSequenceParam filled further down,
    // st900 and camp_main.
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    addRecordFile(ItemData::kPath,
                  {ovn::test::itemRecordTable("ABCODE", {skill(300, 1).i32(48, kTrait), skill(301, 1), skill(310, 2),
                                                         skill(320, 0)})});
    ItemData* items = ItemData::createInstance();
    // The step limit turns a load that never ends into a failure at the ASSERT below instead of a
    // hang.
    for (int step = 0; step < 1000 && items->isLoading(); ++step) settle();
    ASSERT_FALSE(items->isLoading());
    // Bond level n opens n slots.
    std::vector<DbRecord> levels;
    for (std::int32_t level = 1; level <= 30; ++level) {
      // The slot count stops at 8: level 5 gives 5, level 8 gives 8, and so does level 30. Levels
      // above 8 therefore open nothing new.
      levels.push_back(DbRecord(232).i32(0, level * 100).i8(4, static_cast<std::int8_t>(level > 8 ? 8 : level)));
    }
    std::vector<std::uint32_t> names;
    // The 27 offsets run from 16 to 224 in steps of 8; the last 8-byte field ends at 232, exactly
    // the record size.
    for (std::uint32_t k = 0; k < 27; ++k) names.push_back(16 + 8 * k);
    addRecordFile(kizunaLevelDB::kPath, {ovn::test::dbRecordTable("KizunaTable", 232, names, levels)});
    ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    menu_->changePage(31);
    // The page pointer is tested first because there may be no current page yet while the change
    // is under way. openPage() later starts from this settled page.
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }));
    BasecampData& data = camp_->getBasecampData();
    // Replaces whatever heroes the camp came with. The level seen equals the bond level, so by
    // default no slot counts as newly opened and the page starts without the unlock dialog; a test
    // that wants the dialog lowers iskillShownLevel below bondLevel.
    data.menuData.heroes.clear();
    for (std::int32_t id : {1, 2}) {
      MenuHeroRecord hero;
      hero.id = id;
      hero.unlocked.unlock();
      hero.bondLevel = 8;
      hero.iskillShownLevel = 8;
      data.menuData.heroes.push(hero);
    }
    // Hero 1 is the one whose skills the page edits, which is why hero() looks up the same id.
    data.menuData.partner = 1;
  }
  // Controller and RenderManager go after the base teardown although they were created after the
  // base setup, so they are still there for anything that teardown runs.
  void TearDown() override {
    // The databases give their loaded tables back to the loader, which the
    // flow fixture ends.
    kizunaLevelDB::destroyInstance();
    ItemData::destroyInstance();
    FlowTest::TearDown();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  // Looks the record up on every call and dereferences the result unchecked, so it needs the hero
  // list that SetUp builds.
  MenuHeroRecord& hero() { return data().menuData.findHero(1); }
  // Entry index holds the skill (serial index + 1).
  void own(std::int32_t index, std::int32_t id, std::int32_t level = 1) {
    ItemSlotTable::Entry& entry = data().menuData.itemSlots.entries[index];
    entry.id = id;
    entry.level = level;
    entry.serial = index + 1;
  }
  // A pair's id is the index of an entry in the item table, not a skill id; its value is that
  // entry's serial. An empty slot has the id -1.
  void equip(MenuHeroRecord& record, std::int32_t slot, std::int32_t index) {
    record.equipment.pairs[slot].id = index;
    record.equipment.pairs[slot].value = index + 1;
  }
  // Creates page 24, then has the current page name it as its successor and close, so the menu
  // task makes the change itself. The two waits are EXPECTs, since gtest's ASSERT macros need a
  // void function; the page is returned even when a wait runs out, and null only when it could not
  // be created. Active is also reached when the unlock dialog is up, so callers check the mode
  // themselves.
  BasecampInstallSkillCustomize* openPage() {
    auto* page = dynamic_cast<BasecampInstallSkillCustomize*>(menu_->createPage(24));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    MenuPageBase* briefing = menu_->currentPage();
    if (briefing) {
      briefing->setNextPageId(24);
      briefing->setState(MenuPageBase::kStateClosing);
    }
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == 24; }, 600)) << menu_->currentPageId();
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  // Holds the key for exactly one frame on the current pad. Clearing it afterwards keeps later
  // frames from seeing the press again. A press the page ignores, as during a pointer flight, is
  // lost, so tests wait for the landing before they press.
  void pressKey(std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    frame();
    pad.pressed = 0;
  }
  // Gives entry indices in slot order, with -1 for an empty slot. The serials are left out, so a
  // comparison covers only which entry sits where.
  std::vector<std::int32_t> slots(const BasecampInstallSkillCustomize* page) {
    std::vector<std::int32_t> out;
    for (const SkillLoadout::Pair& pair : page->equipment().pairs) out.push_back(pair.id);
    return out;
  }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

TEST_F(InstallSkillPageTest, AnEmptyTableOpensOnTheSlotsWithAnEmptyDetail) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  // With no rows there is nothing for the list cursor to stand on, so the page starts in the
  // slots' mode; with at least one row it starts in the list's mode.
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
  EXPECT_EQ(page->listRows().count(), 0u);
  D2aInstallSkillCustomize* screen = D2aInstallSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isVisible());
  // Without rows a slot takes no decision.
  page->decideSlot();
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
}

// Slots do not open in numerical order: level 4 covers slots 0, 1, 3 and 4, and the fifth to open
// is slot 2. Going from 4 to 5 is therefore checked on slot 2.
TEST_F(InstallSkillPageTest, ANewlyOpenedSlotIsAnnouncedThenUnlockedAndTheLevelSeenIsKeptOnLeaving) {
  own(0, 300);
  hero().bondLevel = 5;  // slots 0, 1, 3, 4 and now 2
  hero().iskillShownLevel = 4;
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeUnlockDialog);
  EXPECT_TRUE(isDialogOpen(0));
  // The shown level stays at the old value while the dialog waits, and moves to 5 only once the
  // unlock has run.
  EXPECT_EQ(page->shownUnlockLevel(), 4);
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  ASSERT_NE(dialog, nullptr);
  // Answers the dialog directly, without a key. No frame runs between the two calls, so the page
  // first sees the result and the state together inside runUntil.
  dialog->setResult(1);
  dialog->setState(0);
  ASSERT_TRUE(runUntil([&] { return page->mode() == BasecampInstallSkillCustomize::kModeList; }, 300)) << page->mode();
  EXPECT_EQ(page->shownUnlockLevel(), 5);
  EXPECT_TRUE(page->isSlotOpenAt(2, page->bondLevel()));
  pressKey(kMenuKeyCancel);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(24) == nullptr; }, 600));
  // The level seen is written back even though the page was left with the cancel key. With 5
  // stored against bond level 5, the slot would not count as new at the next opening.
  EXPECT_EQ(hero().iskillShownLevel, 5);
}

TEST_F(InstallSkillPageTest, MovingASkillAndBackLeavesWithoutTheQuestion) {
  own(0, 300);
  own(1, 301);
  equip(hero(), 0, 0);
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  // The page opened on its list because there are rows, so the grid has to be entered before a
  // slot can be decided.
  page->enterGrid(0);
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
  page->decideSlot();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeMove);
  page->moveGridTo(1);
  page->decideSlot();
  // Entry 0 has gone from slot 0 to slot 1, and slot 0 is empty again. The values are entry
  // indices, so 0 stands for skill 300.
  EXPECT_EQ(slots(page), (std::vector<std::int32_t>{-1, 0, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(page->hasChanges());
  page->decideSlot();
  page->moveGridTo(0);
  page->decideSlot();
  EXPECT_EQ(slots(page), (std::vector<std::int32_t>{0, -1, -1, -1, -1, -1, -1, -1}));
  // Changes are judged by comparing the set with the one at opening, not by counting edits, so a
  // move and its reverse cancel out.
  EXPECT_FALSE(page->hasChanges());
  pressKey(kMenuKeyCancel);
  // The confirm state would mean the page is asking about unsaved changes; with none left it
  // closes straight away.
  EXPECT_NE(page->state(), MenuPageBase::kStateConfirm);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(24) == nullptr; }, 600));
}

TEST_F(InstallSkillPageTest, TwoCopiesOfOneSkillFillTwoSlotsAndJoinTheirConnector) {
  own(0, 300);
  own(1, 300);
  own(2, 310);
  equip(data().menuData.findHero(2), 0, 2);  // another hero's: not marked here
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->listRows().count(), 3u);
  for (const FlexibleListItemData& row : page->listRows()) EXPECT_EQ(row.isMarked, 0);
  for (std::int32_t row = 0; row < 2; ++row) {
    // Rows by id descending: 310, then the two copies of 300.
    page->moveListTo(row + 1);
    // These direct calls do not wait for the pointer's flight as the keys do, so picking and
    // placing can follow each other without a frame in between.
    page->decideRow();
    ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace) << row;
    page->moveGridTo(row);
    page->decideSlot();
    ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots) << row;
    // Placing leaves the page in the slots' mode, so it must go back to the list before the next
    // row can be picked.
    page->leaveGrid();
  }
  EXPECT_EQ(page->listRows()[1].isMarked, 1);
  EXPECT_EQ(page->listRows()[2].isMarked, 1);
  D2aInstallSkillCustomize* screen = D2aInstallSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  // Slots 0 and 1 now both hold skill 300, from different entries. The other slots are empty, so
  // connector 1 has no pair to join.
  EXPECT_TRUE(screen->isConnectorJoined(0));
  EXPECT_FALSE(screen->isConnectorJoined(1));
  // An equipped row takes no decision.
  page->moveListTo(1);
  page->decideRow();
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeList);
  // Committed (once the last pick's pointer has landed), the saved set
  // holds both copies.
  ASSERT_TRUE(runUntil([&] { return !page->isPointerFlying(); }, 120));
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(24) == nullptr; }, 600));
  EXPECT_NE(hero().equipment.pairs[0].id, -1);
  EXPECT_NE(hero().equipment.pairs[1].id, -1);
  // Only inequality is checked, because which of the two equal rows comes first in the list
  // decides which entry lands in which slot.
  EXPECT_NE(hero().equipment.pairs[0].id, hero().equipment.pairs[1].id);
}

TEST_F(InstallSkillPageTest, PickingFliesThePointerInTheSkillsColourAndKeysWaitForItsArrival) {
  own(0, 310);  // group 2
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  D2aInstallSkillCustomize* screen = D2aInstallSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  // A list skill flies from its row to the first empty slot.
  page->decideRow();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  EXPECT_TRUE(page->isPointerFlying());
  EXPECT_EQ(page->pendingToSlot().slot, 0);
  EXPECT_EQ(page->pendingToSlot().skillId, 310);
  // Group 2's colour is 0, 130, 220 in bytes, compared here as fractions of 255.
  EXPECT_FLOAT_EQ(page->pointerEffect().colour()[0], 0.0f);
  EXPECT_FLOAT_EQ(page->pointerEffect().colour()[1], 130.0f / 255.0f);
  EXPECT_FLOAT_EQ(page->pointerEffect().colour()[2], 220.0f / 255.0f);
  // The slot's cursor is held back until the pointer arrives, otherwise it would show at the
  // target ahead of the flight.
  EXPECT_FALSE(screen->isCursorOn(0));
  // The cancel key waits for the flight.
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  ASSERT_TRUE(runUntil([&] { return !page->isPointerFlying(); }, 120));
  // One more frame lets the page act on the landing: only then is the pending slot cleared to -1
  // and the cursor shown.
  frame();
  EXPECT_EQ(page->pendingToSlot().slot, -1);
  EXPECT_TRUE(screen->isCursorOn(0));
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeList);
  // An empty slot picked flies from the slot to the list's cursor row.
  page->enterGrid(1);
  page->decideSlot();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeChoose);
  EXPECT_TRUE(page->isPointerFlying());
  EXPECT_EQ(page->pendingToList().slot, 1);
  // Waits for the pending slot itself to clear, not just for the flight to end, so no extra frame
  // is needed here.
  ASSERT_TRUE(runUntil([&] { return page->pendingToList().slot == -1; }, 120));
  EXPECT_FALSE(page->isPointerFlying());
}

// The list's cursor row and the others, by their item state commands.
std::int32_t rowState(BasecampInstallSkillCustomize* page, std::int32_t row) {
  D2aSkillListScroll* list = page->listWindow().skillList();
  const auto* item = list ? static_cast<const D2aFrexibleListItem*>(list->findItemById(row)) : nullptr;
  return item ? item->itemState() : -1;
}

// Rows run by id descending, so row 0 is 310 (entry 0), row 1 is 301 (entry 2, equipped in slot 2)
// and row 2 is 300 (entry 1). The row numbers below depend on this order.
TEST_F(InstallSkillPageTest, TheListLooksPickedWaitingOrCancelledAsTheModesHandItOn) {
  own(0, 310);  // group 2
  own(1, 300);  // group 1
  own(2, 301);  // group 1
  equip(hero(), 2, 2);
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  D2aInstallSkillCustomize* screen = D2aInstallSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  auto land = [&] { return runUntil([&] { return !page->isPointerFlying(); }, 120); };
  // Picked in mode 1: the other rows are disabled until the pick is
  // cancelled.
  page->decideRow();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  EXPECT_EQ(rowState(page, 1), D2aFrexibleListItem::kDisable);
  ASSERT_TRUE(land());
  page->cancelMode();
  EXPECT_EQ(rowState(page, 1), D2aFrexibleListItem::kNormal);
  EXPECT_EQ(rowState(page, 0), D2aFrexibleListItem::kFocus);
  // An empty slot picked: the list takes the keys once the pointer lands;
  // the slot's mark follows the list cursor's group.
  page->enterGrid(0);
  page->decideSlot();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeChoose);
  ASSERT_TRUE(land());
  frame();
  EXPECT_EQ(rowState(page, 0), D2aFrexibleListItem::kFocus);
  EXPECT_TRUE(screen->isGroupMarkShown(0));
  page->moveListTo(1);
  EXPECT_TRUE(screen->isGroupMarkShown(0));
  // In the grid the mark follows the cursor slot's skill: none, no mark.
  page->enterGrid(2);
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeChooseGrid);
  EXPECT_TRUE(screen->isGroupMarkShown(0));
  page->moveGridTo(3);
  EXPECT_FALSE(screen->isGroupMarkShown(0));
  page->leaveGrid();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeChoose);
  EXPECT_TRUE(screen->isGroupMarkShown(0));
  // Cancelled in mode 4: the cursor row shows its cancelled look.
  const std::int32_t cursor = page->listWindow().getCurrentId();
  page->cancelMode();
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
  EXPECT_EQ(rowState(page, cursor), D2aFrexibleListItem::kUnfocus);
  EXPECT_FALSE(screen->isGroupMarkShown(0));
  // A skill placed from the list leaves the cursor row waiting in the
  // grid's mode.
  page->leaveGrid();
  page->moveListTo(2);
  page->decideRow();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  ASSERT_TRUE(land());
  // No slot is chosen first: the pick went to slot 0, the first empty one. The id 1 expected there
  // is the entry of skill 300.
  page->decideSlot();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
  EXPECT_EQ(page->equipment().pairs[0].id, 1);
  EXPECT_EQ(rowState(page, 2), D2aFrexibleListItem::kNormal);
}

TEST_F(InstallSkillPageTest, FilterStepsSkipGroupsWithoutEntries) {
  own(0, 300);  // group 1
  own(1, 320);  // group 0
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  // Only filters 2 and 4 have rows here. Code 11 steps forward and 10 back, both wrapping: from 2
  // forward, 3 is empty, so 4; from 4 forward, 5 is empty, so 0; from 0 back, 5 is skipped for 4.
  // Filters 0 and 1 belong to no single group and are still stopped at.
  struct Case {
    std::int32_t from;
    std::int32_t code;
    std::int32_t to;
  };
  // Filters 2 to 5 are groups 1, 2, 0, 3.
  for (const Case& c : {Case{2, 11, 4}, Case{4, 11, 0}, Case{0, 10, 4}, Case{1, 11, 2}, Case{0, 11, 1}}) {
    page->applyFilter(c.from);
    page->stepFilter(c.code);
    EXPECT_EQ(page->filter(), c.to) << c.from << " by " << c.code;
  }
  // applyFilter takes an empty group as given; the skipping belongs to stepFilter alone.
  page->applyFilter(3);  // group 2: no rows, the slots take the cursor
  EXPECT_EQ(page->listRows().count(), 0u);
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
}

TEST_F(InstallSkillPageTest, ALockedSlotTakesNothingAndShowsItsKeyHelp) {
  own(0, 300);
  own(1, 301);
  hero().bondLevel = 1;  // slot 0 only
  // Kept equal to the bond level, so the unlock dialog does not come up and the page starts in the
  // list.
  hero().iskillShownLevel = 1;
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->slotState(7), 2);
  page->enterGrid(7);
  page->decideSlot();
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModeSlots);
  page->leaveGrid();
  page->moveListTo(0);
  page->decideRow();
  ASSERT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  page->moveGridTo(7);
  EXPECT_EQ(page->keyHelp(), 4);
  // The refused slot leaves the page in the placing mode, so the pick is kept and another slot can
  // still be chosen.
  page->decideSlot();
  EXPECT_EQ(page->mode(), BasecampInstallSkillCustomize::kModePlace);
  EXPECT_EQ(page->equipToSlot(7, 0), -1);
  // An index that names no item is refused too: no slot points at an
  // empty entry.
  EXPECT_EQ(page->equipToSlot(0, 400), -1);
}

TEST_F(InstallSkillPageTest, InTheRoomEverySlotIsOpenAndOnlyACommitWritesThePreset) {
  CommandList::createInstance()->fill(1, [](std::int32_t) { return 1; });
  // Destroys the command list on every way out of the test, including the early return of a failed
  // ASSERT. Being declared before the record, options and room, it runs after they are gone.
  struct DropCommands {
    ~DropCommands() { CommandList::destroyInstance(); }
  } dropCommands;
  UserSlotData record;
  UserOptions options;
  RoomSetupData room;
  room.fillFromSaveData(record, options);
  room.setSelectedHero(1);
  room.setEditIndex(2);
  ASSERT_GT(room.installPresetCount(), 2);
  // Built directly under the root, without the menu task, and ended by destroyNow(). From here on
  // only EXPECTs are used, so no failed check can return before that call.
  auto* page = new ("BasecampInstallSkillCustomize") BasecampInstallSkillCustomize(&root_, 75);
  page->loadFromRoom(room);
  EXPECT_TRUE(page->isInRoom());
  EXPECT_EQ(page->bondLevel(), 30);
  EXPECT_FALSE(page->hasNewlyOpenedSlot());
  // Asked with level 1, at which only slot 0 would be open in the camp; in the room the level does
  // not matter.
  for (std::int32_t slot = 0; slot < 8; ++slot) EXPECT_TRUE(page->isSlotOpenAt(slot, 1)) << slot;
  // A copy, not a reference, so it still holds the old values after saveToRoom.
  SkillLoadout before = room.installPresetAt(2).loadout;
  page->saveToRoom(room);
  EXPECT_EQ(room.installPresetAt(2).loadout.openSlots, before.openSlots);
  // The decision is what lets the next saveToRoom write; the same call before it left the preset's
  // slot count alone.
  page->onDecide();
  page->saveToRoom(room);
  EXPECT_EQ(room.installPresetAt(2).loadout.openSlots, 8);
  page->destroyNow();
}

TEST_F(InstallSkillPageTest, TheDetailWindowShowsARowPerSlotAndTakesTheKeysWhileOpen) {
  own(0, 300);
  own(1, 310);
  equip(hero(), 0, 0);
  equip(hero(), 3, 1);
  // The rows' texts come from the text database, the hero's skills from
  // the hero database (its first skill is trait 7).
  ovn::TextDatabaseSystem::createInstance();
  // The 16-bit value at offset 202 is the trait that skill 300 carries at offset 48. That match is
  // what gives 300 its extra level below.
  addRecordFile(HeroDB::kParameterPath,
                {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001").i16(202, kTrait),
                                                DbRecord(256).text(0, "ch001")})});
  HeroDB::createInstance();
  // Placed before the ASSERT on loading, so an early return also cleans up. It runs when the body
  // ends, before TearDown, while the loader that the hero table goes back to still exists.
  struct DropTexts {
    ~DropTexts() {
      HeroDB::destroyInstance();
      ovn::TextDatabaseSystem::destroyInstance();
    }
  } dropTexts;
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  pressKey(kMenuKeyAuto);
  ASSERT_TRUE(runUntil([&] { return page->detailWindow().state() == MenuPopupBase::kOpen; }, 300))
      << page->detailWindow().state();
  D2aInstallSkillDetail* detail = D2aInstallSkillDetail::getInstance();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isVisible());
  // Every slot takes a row, an empty one with no skill.
  const std::int32_t rows[8] = {300, 0, 0, 310, 0, 0, 0, 0};
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(detail->rowSkill(i), rows[i]) << i;
  // Skill 300 takes the bonus of the hero's first skill: shown one level up,
  // that skill marked; the hero's other (absent) skills stay reset.
  EXPECT_EQ(detail->rowLevel(0), 2);
  EXPECT_EQ(detail->rowLevel(3), 1);
  EXPECT_TRUE(detail->heroSkillMarked(0));
  EXPECT_FALSE(detail->heroSkillShown(1));
  // The cancel key closes the window only; the page stays.
  pressKey(kMenuKeyCancel);
  ASSERT_TRUE(runUntil([&] { return page->detailWindow().state() == MenuPopupBase::kClosed; }, 300));
  EXPECT_FALSE(detail->isVisible());
  EXPECT_NE(menu_->findPage(24), nullptr);
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
}

TEST_F(InstallSkillPageTest, TheScreenRunsOnlyBetweenOpenAndHide) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  D2aInstallSkillCustomize* screen = D2aInstallSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  // An ASSERT, because the layout is dereferenced from here on.
  ASSERT_TRUE(screen->isLoaded());
  screen->hide();
  const float frozen = screen->layout()->frame();
  for (int i = 0; i < 5; ++i) frame();
  // An exact float comparison is right here: a layout that is not run keeps the very same frame
  // value.
  EXPECT_EQ(screen->layout()->frame(), frozen);
  screen->open();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_NE(screen->layout()->frame(), frozen);
}

// Both functions are static and need no page, so this runs without the fixture and its camp.
TEST(InstallSkillExits, TheListAndTheGridLeadIntoEachOther) {
  struct Case {
    std::int32_t slot;
    std::int32_t direction;
    std::int32_t rows;
    std::int32_t index;
  };
  // The result stays within the list: slot 5 with 4 rows gives 3, the last row, and slot 4 with a
  // single row gives 0.
  for (const Case& c : {Case{5, 1, 4, 3}, Case{7, 2, 4, 2}, Case{0, 1, 9, 3}, Case{1, 1, 9, 5}, Case{6, 2, 9, 4},
                        Case{4, 2, 1, 0}, Case{3, 1, 9, 0}}) {
    EXPECT_EQ(BasecampInstallSkillCustomize::listIndexForGridExit(c.slot, c.direction, c.rows), c.index)
        << c.slot << " " << c.direction << " " << c.rows;
  }
  // This mapping is no inverse of the one above, since several rows share a slot: rows 3 and 8
  // both lead right to slot 5. The side matters too, as row 2 leads to slot 1 on the right but
  // slot 6 on the left.
  struct Row {
    std::int32_t visibleRow;
    bool right;
    std::int32_t slot;
  };
  for (const Row& r : {Row{0, true, 0}, Row{2, true, 1}, Row{3, true, 5}, Row{8, true, 5}, Row{2, false, 6},
                       Row{4, false, 7}, Row{9, false, 0}}) {
    EXPECT_EQ(BasecampInstallSkillCustomize::slotForListExit(r.visibleRow, r.right), r.slot) << r.visibleRow;
  }
}

}  // namespace
}  // namespace vask::test

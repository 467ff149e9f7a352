// The active-skill customise page (23) and its screen over the test layouts,
// run by the home base's menu task: the rows (one per group, the unknown
// entry last), the set shown with its first two slots exchanged and stored
// in its own order, the slot operations, the room's read-only preset, the
// seen marks kept on a discard, and the screen's number, star and mark
// parts.

#include "game/basecamp/pages/basecamp_active_skill_customize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_active_skill_customize.h"
#include "game/chara/kind/command_list.h"
#include "game/database/hero_db.h"
#include "game/flow/room_setup_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/skill_customize_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::activeSkillRow;
using ovn::test::DbRecord;

// Hero 1 at level 1: group 4 (key 0), group 2 (key 1), group 1 (key 5, its
// grade-2 row needs level 5), group 3 not reached (unknown, key 99,999);
// group 0 and the room's grade-6 row are not listed outside the room.
constexpr std::int32_t kGroup1 = 101;
constexpr std::int32_t kGroup2 = 111;
// These constants are ids of skill rows, not group numbers. The groups are the fourth argument of
// activeSkillRow in SetUp, after id, character and level, and the grade is the fifth: row 131 is
// group 4, grade 1.
constexpr std::int32_t kGroup4 = 131;

// Runs the page inside a real home base task with one hero whose set is known, so a check can
// compare three things: the page's rows, the set in screen order, and the set stored in the base's
// menu data. Tests drive it by one-frame key presses or by direct calls on the page.
class ActiveSkillPageTest : public FlowTest {
protected:
  // The order matters: the layout and record files are added before anything loads them, and the
  // stage, hero and text databases are filled before the base is created and its page opened.
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::activeSkillCustomizeLayoutFiles()) addFile(name.c_str(), bytes);
    DbRecord row(StageList::kRecordSize);
    // The stage's name and its camp set are the same strings that the base's sequence parameter
    // asks for further down, so the two places must be changed together.
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    // Gives a skill row its name key at offset 40 and its description key at offset 256. The name
    // key is what the text database below resolves, so SK_A becomes "Alpha".
    auto named = [](DbRecord r, const char* name) { return r.text(40, name).text(256, std::string(name) + "_info"); };
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroTable("activeskill", {named(activeSkillRow(kGroup1, "ch001", 1, 1, 1), "SK_A"),
                                                        named(activeSkillRow(102, "ch001", 5, 1, 2), "SK_A2"),
                                                        named(activeSkillRow(kGroup2, "ch001", 1, 2, 2), "SK_B"),
                                                        named(activeSkillRow(121, "ch001", 50, 3, 1), "SK_C"),
                                                        named(activeSkillRow(kGroup4, "ch001", 1, 4, 1), "SK_D"),
                                                        named(activeSkillRow(141, "ch001", 1, 0, 1), "SK_E"),
                                                        named(activeSkillRow(161, "ch001", 1, 5, 6), "SK_F")})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SK_A", .text = u"Alpha"},
        {.key = "SK_B", .text = u"Beta"},
        {.key = "SK_D", .text = u"Delta"},
        {.key = "SYS_COMMON_unknown_3", .text = u"???"},
        {.key = "SYS_COMMON_index_hidden", .text = u"-"},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    // Page 31 is opened first and must reach state 2, because openPage gets to page 23 by closing
    // the page that is current.
    menu_->changePage(31);
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }));
    BasecampData& data = camp_->getBasecampData();
    // Drops whatever heroes the base's start put in the menu data, so that findHero(1) meets the
    // record built here and the expected sets don't depend on the save data.
    data.menuData.heroes.clear();
    MenuHeroRecord hero;
    hero.id = 1;
    hero.unlocked.unlock();
    hero.activeSkills.clear();
    // The stored order is 101, 111, then two empty slots written as 0. The page shows the first
    // two exchanged, so its screen order starts as 111, 101, 0, 0.
    for (std::int32_t id : {kGroup1, kGroup2, 0, 0}) hero.activeSkills.push(id);
    for (UnlockFlag& mark : hero.skillMarks) mark.unlock();
    data.menuData.heroes.push(hero);
    data.menuData.partner = 1;
  }
  void TearDown() override {
    // The databases give their loaded tables back to the loader, which the
    // flow fixture ends.
    HeroDB::destroyInstance();
    FlowTest::TearDown();
    // What SetUp created ends in reverse order, after the flow fixture: texts, then the
    // controller, then the render manager.
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  // Looks the record up anew at each call, so a check made after a save or a close reads what is
  // stored at that moment.
  MenuHeroRecord& hero() { return data().menuData.findHero(1); }
  // Creates the page before the current one closes, so the menu changes to this object and the
  // caller's pointer is the page that opens. The checks here don't end the calling test, and null
  // comes back if no page was made, so callers assert on the result before they use it.
  BasecampActiveSkillCustomize* openPage() {
    auto* page = dynamic_cast<BasecampActiveSkillCustomize*>(menu_->createPage(23));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    MenuPageBase* briefing = menu_->currentPage();
    if (briefing) {
      // The next page id is set before the state changes to closing, so that the page already
      // names its successor when the menu runs the change.
      briefing->setNextPageId(23);
      briefing->setState(MenuPageBase::kStateClosing);
    }
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == 23; }, 600)) << menu_->currentPageId();
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  // Holds the mask for exactly one frame. Both the pressed and the repeat bits are set, so code
  // reading either sees the key, and both are cleared afterwards so that the next call counts as a
  // new press.
  void press(std::uint64_t mask) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = mask;
    pad.repeat = mask;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // Takes a menu key number, looks up its keyboard code and turns that into the controller's mask.
  // A menu mask such as kMenuMaskDown goes to press directly instead.
  void pressKey(std::int32_t key) { press(ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]))); }
  // Picks the list row and places it on the slot, waiting out the press.
  void place(BasecampActiveSkillCustomize* page, std::int32_t row, std::int32_t slot) {
    // The row is an index into page->rows(), not a skill id: row 0 is group 4's skill 131.
    page->listWindow().selectById(row);
    page->pickRow();
    // A failure here leaves this helper, not the calling test. Slot mode must hold before the Down
    // presses that follow, which move the slot cursor until it stands on the wanted slot; that
    // slot is a screen position, counted from 0.
    ASSERT_EQ(page->mode(), BasecampActiveSkillCustomize::kModeSlot);
    while (page->slotCursor() != slot) press(kMenuMaskDown);
    pressKey(kMenuKeyDecide);
    ASSERT_TRUE(runUntil([&] { return page->isIdle(); }, 120));
    EXPECT_EQ(page->mode(), BasecampActiveSkillCustomize::kModeList);
  }
  // Copies the page's set into a vector so that it compares with a plain list of ids. It is in
  // screen order, with the first two slots exchanged against the stored order.
  std::vector<std::int32_t> screenSet(const BasecampActiveSkillCustomize* page) {
    return {page->screenSet().begin(), page->screenSet().end()};
  }
  // Reads the name from the slot's button on the screen, not from the page's data, so it shows
  // that the view was updated too. A slot without a button gives "(none)", which fails the
  // comparison instead of reading through null.
  std::u16string slotName(std::int32_t slot) {
    ovn::D2aTask* button = D2aActiveSkillCustomize::getInstance()->setPanel().button(slot).task();
    return button ? messageText(button, "m_name_00_anim") : u"(none)";
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

// Seven table rows give four list rows. At level 1, group 1 is listed as 101 and not as 102, which
// needs level 5; 121 turns into the unknown entry; 141 (group 0) and 161 (grade 6) are left out.
TEST_F(ActiveSkillPageTest, ListsOneRowPerGroupByLevelWithTheUnknownEntryLast) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().count(), 4u);
  // The icon field carries the skill id of the row, and the unknown entry has 0 there.
  const std::int32_t ids[] = {kGroup4, kGroup2, kGroup1, 0};
  const char16_t* names[] = {u"Delta", u"Beta", u"Alpha", u"???"};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(page->rows()[i].icon, ids[i]) << i;
    EXPECT_EQ(std::u16string(page->rows()[i].text.c_str()), names[i]) << i;
  }
  // The unknown entry cannot be chosen; the rows of the set's groups are
  // marked equipped.
  EXPECT_EQ(page->rows()[3].isEnabled, 0);
  EXPECT_EQ(page->rows()[1].isMarked, 1);
  EXPECT_EQ(page->rows()[2].isMarked, 1);
  EXPECT_EQ(page->rows()[0].isMarked, 0);
  // pickRow on the disabled row must leave the page in list mode. On an enabled row the same call
  // goes on to slot mode, which place relies on.
  page->listWindow().selectById(3);
  page->pickRow();
  EXPECT_EQ(page->mode(), BasecampActiveSkillCustomize::kModeList);
}

TEST_F(ActiveSkillPageTest, TheScreenShowsTheFirstTwoExchangedAndTheStoredOrderIsKept) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(screenSet(page), (std::vector<std::int32_t>{kGroup2, kGroup1, 0, 0}));
  EXPECT_EQ(slotName(0), u"Beta");
  EXPECT_EQ(slotName(1), u"Alpha");
  EXPECT_EQ(slotName(2), u"-");
  // Group 4 into the first empty slot, then committed.
  place(page, 0, 2);
  // The equipped mark follows the working set at once, before anything is committed to the hero's
  // record.
  EXPECT_EQ(page->rows()[0].isMarked, 1);
  // A save before any close (the pause's) writes the stored order.
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(page->isLeftByDecide());
  // The screen holds 111, 101, 131, 0 at this point, and the save exchanges the first two back,
  // which gives 101, 111, 131, 0.
  page->saveToUserData(data());
  EXPECT_EQ(std::vector<std::int32_t>(hero().activeSkills.begin(), hero().activeSkills.end()),
            (std::vector<std::int32_t>{kGroup1, kGroup2, kGroup4, 0}));
  // The stored set is compared again once the page is gone. Exchanging the first two a second time
  // during the close would leave 111, 101, 131, 0.
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(23) == nullptr; }, 600));
  EXPECT_EQ(std::vector<std::int32_t>(hero().activeSkills.begin(), hero().activeSkills.end()),
            (std::vector<std::int32_t>{kGroup1, kGroup2, kGroup4, 0}));
}

TEST_F(ActiveSkillPageTest, SlotDecisionsFillReplaceEmptyMoveAndSwap) {
  struct Case {
    const char* what;
    std::int32_t row;
    std::int32_t slot;
    std::vector<std::int32_t> screen;
  };
  // Rows: 0 group 4, 1 group 2 (screen slot 0), 2 group 1 (screen slot 1).
  const Case cases[] = {
      {"a new group fills the empty slot", 0, 3, {kGroup2, kGroup1, 0, kGroup4}},
      {"a new group replaces another group's skill", 0, 1, {kGroup2, kGroup4, 0, 0}},
      {"the group's own slot is emptied", 1, 0, {0, kGroup1, 0, 0}},
      {"decided on an empty slot the group moves", 1, 2, {0, kGroup1, kGroup2, 0}},
      {"decided on another group's slot the two swap", 1, 1, {kGroup1, kGroup2, 0, 0}},
  };
  // Each case opens a new page on the same stored set, so every expected set is one decision away
  // from 111, 101, 0, 0. In the last case group 2 leaves slot 0 for slot 1, and group 1 takes slot
  // 0 in return.
  for (const Case& c : cases) {
    auto* page = openPage();
    ASSERT_NE(page, nullptr) << c.what;
    place(page, c.row, c.slot);
    EXPECT_EQ(screenSet(page), c.screen) << c.what;
    // The rows' equipped marks follow the set.
    for (std::uint32_t r = 0; r < 3; ++r) {
      // The loop stops before the unknown entry. Its id is 0, which the search would find in the
      // empty slots of these sets although the row is not marked.
      const std::int32_t id = page->rows()[r].icon;
      const bool inSet = std::find(c.screen.begin(), c.screen.end(), id) != c.screen.end();
      EXPECT_EQ(page->rows()[r].isMarked != 0, inSet) << c.what << " row " << r;
    }
    // Backing out discards the change (the question answered yes).
    pressKey(kMenuKeyCancel);
    if (page->state() == MenuPageBase::kStateConfirm) {
      CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
      ASSERT_NE(dialog, nullptr);
      // Answers the question without key presses: result 1 is yes and state 0 closes the dialog.
      // No frame runs between the two calls, so the page sees both together.
      dialog->setResult(1);
      dialog->setState(0);
    }
    ASSERT_TRUE(runUntil([&] { return menu_->findPage(23) == nullptr; }, 600)) << c.what;
    EXPECT_EQ(std::vector<std::int32_t>(hero().activeSkills.begin(), hero().activeSkills.end()),
              (std::vector<std::int32_t>{kGroup1, kGroup2, 0, 0}))
        << c.what;
    // Brings page 31 back as the current page, since openPage in the next case closes that one to
    // reach page 23.
    menu_->changePage(31);
    ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31 && menu_->currentPageState() == 2; }, 600));
  }
}

TEST_F(ActiveSkillPageTest, RemovingTheCursorGroupAndSeenMarksKeptOnADiscard) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  // The cursor row (group 4) was shown: its mark is seen at the close.
  page->listWindow().selectById(1);
  pressKey(kMenuKeyRemove);
  // Group 2 sat in screen slot 0. Removing it leaves a 0 there, and group 1 stays in slot 1
  // instead of moving up.
  EXPECT_EQ(screenSet(page), (std::vector<std::int32_t>{0, kGroup1, 0, 0}));
  EXPECT_EQ(page->rows()[1].isMarked, 0);
  pressKey(kMenuKeyCancel);
  ASSERT_EQ(page->state(), MenuPageBase::kStateConfirm);
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  ASSERT_NE(dialog, nullptr);
  dialog->setResult(1);
  dialog->setState(0);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(23) == nullptr; }, 600));
  EXPECT_EQ(hero().activeSkills[0], kGroup1);
  // Rows 1 and 0 are the hero's groups 2 and 4 (table positions 1 and 3).
  EXPECT_EQ(hero().skillMarks[1].value, 2) << "the cursor row's mark";
  EXPECT_EQ(hero().skillMarks[3].value, 1) << "a row the list has not shown as seen";
}

TEST_F(ActiveSkillPageTest, TheRoomsFirstPresetIsReadOnlyAndItsSetIsSizedToFour) {
  CommandList::createInstance()->fill(1, [](std::int32_t) { return 1; });
  // Destroys the command list on each way out of the test, a failed assertion included. It is
  // declared before the record and the room, so these are gone by the time the list is destroyed.
  struct DropCommands {
    ~DropCommands() { CommandList::destroyInstance(); }
  } dropCommands;
  UserSlotData record;
  UserOptions options;
  RoomSetupData room;
  room.fillFromSaveData(record, options);
  room.setSelectedHero(1);
  HeroSetupEntry* entry = room.editHeroEntry(1);
  ASSERT_NE(entry, nullptr);
  entry->activePresets.resize(2);
  entry->activePresets[0].skills = {kGroup1};
  entry->activePresets[1].skills = {kGroup2};
  // This page is made directly under the root task and not by the menu, so the test calls its
  // load, decide and save steps itself and ends it with destroyNow.
  auto* page = new ("BasecampActiveSkillCustomize") BasecampActiveSkillCustomize(&root_, 74);
  room.setEditIndex(0);
  page->loadFromRoom(room);
  EXPECT_FALSE(page->isEditable());
  // The preset holds one skill. Filled up to four slots it is 101, 0, 0, 0, and the exchange of
  // the first two puts 101 in screen slot 1.
  EXPECT_EQ(screenSet(page), (std::vector<std::int32_t>{0, kGroup1, 0, 0}));
  for (const UnlockFlag& mark : page->seenMarks()) EXPECT_EQ(mark.value, 2);
  // The edit index picks the preset that loadFromRoom reads, so it is set before each load. Index
  // 0 is the read-only preset, and index 1 can be edited.
  room.setEditIndex(1);
  page->loadFromRoom(room);
  EXPECT_TRUE(page->isEditable());
  // Left without the commit key nothing is written; committed, the short
  // set is sized to four first.
  page->saveToRoom(room);
  EXPECT_EQ(room.heroEntry(1).activePresets[1].skills.size(), 1u);
  // No frame runs in this test, so the commit is made by a call instead of the key. It is what
  // lets the second saveToRoom write.
  page->onDecide();
  page->saveToRoom(room);
  // The room gets the stored order, so 111 is back in slot 0, although the screen had it in slot
  // 1.
  EXPECT_EQ(room.heroEntry(1).activePresets[1].skills, (std::vector<std::int32_t>{kGroup2, 0, 0, 0}));
  page->destroyNow();
}

TEST_F(ActiveSkillPageTest, TheRoomsReadOnlyPresetShowsItsKeyHelpAndKeepsItsSetOnTheRemoveKey) {
  CommandList::createInstance()->fill(1, [](std::int32_t) { return 1; });
  struct DropCommands {
    ~DropCommands() { CommandList::destroyInstance(); }
  } dropCommands;
  UserSlotData record;
  UserOptions options;
  RoomSetupData room;
  room.fillFromSaveData(record, options);
  room.setSelectedHero(1);
  room.setEditIndex(0);
  HeroSetupEntry* entry = room.editHeroEntry(1);
  ASSERT_NE(entry, nullptr);
  ASSERT_FALSE(entry->activePresets.empty());
  entry->activePresets[0].skills = {kGroup1, kGroup2, 0, 0};
  // The room's data handed over as the online menu hands it.
  auto* page = dynamic_cast<BasecampActiveSkillCustomize*>(menu_->createPage(23));
  ASSERT_NE(page, nullptr);
  // The room's set is loaded before page 31 starts to close, so the page already has its data and
  // its read-only state when it opens.
  page->loadFromRoom(room);
  MenuPageBase* briefing = menu_->currentPage();
  ASSERT_NE(briefing, nullptr);
  briefing->setNextPageId(23);
  briefing->setState(MenuPageBase::kStateClosing);
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 23 && page->state() == MenuPageBase::kStateActive; }, 600));
  EXPECT_FALSE(page->isEditable());
  EXPECT_EQ(page->keyHelpKind(), 3);
  // All rows are disabled, the two equipped ones included, so none can be picked for a slot.
  for (const FlexibleListItemData& row : page->rows()) EXPECT_EQ(row.isEnabled, 0);
  page->listWindow().selectById(1);
  pressKey(kMenuKeyRemove);
  // On an editable set the same key on the same row would leave 0, 101, 0, 0.
  EXPECT_EQ(screenSet(page), (std::vector<std::int32_t>{kGroup2, kGroup1, 0, 0}));
}

TEST_F(ActiveSkillPageTest, TheScreenShowsNumbersStarsAndMarks) {
  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  D2aActiveSkillCustomize* screen = D2aActiveSkillCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  ActiveSkillDetail detail;
  detail.skillId = kGroup1;
  detail.rank = 3;
  struct Case {
    float value;
    const char16_t* whole;
    const char16_t* decimals;
  };
  // The fraction is shown in hundredths, two characters wide and filled with a space, not a zero:
  // 2.0625 has 6 whole hundredths and reads ". 6". Both values are exact as floats, so rounding in
  // the type can't shift a digit.
  for (const Case& c : {Case{2.25f, u"2", u".25"}, Case{2.0625f, u"2", u". 6"}}) {
    detail.power = c.value;
    screen->setDetail(detail);
    ovn::D2aTask* param = screen->detailPanel().param(0).task();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(messageText(param, "m_num_00"), c.whole);
    EXPECT_EQ(messageText(param, "m_num_decimal_00"), c.decimals);
  }
  // With rank 3, stars 0 to 2 are in state 1 and stars 3 and 4 are not.
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(screen->detailPanel().star(i).isState(1), i < 3) << i;
  // A slot of -1 changes no key mark.
  std::vector<std::int32_t> before;
  for (std::int32_t i = 0; i < 4; ++i) before.push_back(screen->setPanel().keyMark(i).state());
  // The states were noted just before, so this compares all four marks with what the open page had
  // set and assumes no fixed state for them.
  screen->setSlotMark(-1, 1);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(screen->setPanel().keyMark(i).state(), before[i]);
  // The placeholder of the list is hidden.
  EXPECT_FALSE(objectVisible(screen->layout(), "list_g_window_00"));
}

}  // namespace
}  // namespace vask::test

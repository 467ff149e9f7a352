// The briefing page over an extra stage (no story day, where a hero enters
// by its own permission): the sortie checks and their dialogs, the stage
// started without a difficulty, the return question, the bond-level
// announcement and its acknowledgement.

#include "game/basecamp/pages/basecamp_top_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Puts one camp on a stage without a story day, waits until its briefing page is active, and then
// drives that page directly through its menu view rather than by keys. The tests change the camp's
// BasecampData, through give() or by hand, and loadFromUserData() carries it into the page. A
// decided button then sets the page's dialog kind and flow state, which the tests read back; once
// the dialog is closed, a frame brings the flow back to idle. The camp, menu and page pointers are
// shared by the helpers and usable only after SetUp() has succeeded.
class BriefingPageTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // "st900" has no story day: an extra stage.
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_2-2_dialog_mes_5", .text = u"[installskill_num]/[installskill_num_max]"},
        {.key = "SYS_MENU_2-2_dialog_mes_2", .text = u"[support_num] of [support_num_max]"},
        {.key = "SYS_MENU_2-2-2_dialog_4", .text = u"[char_name] and [num] more"},
        {.key = "SYS_PN_char_name_short_0002", .text = u"Second"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    BasecampSequenceParam param;
    // These names match the record's texts at offsets 0 and 24, so the camp opens on the row
    // written above.
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    // The page exists before it is opened. The cast answers null for a missing page as well as for
    // one of another type, so the assertion below covers both.
    page_ = dynamic_cast<BasecampBriefingTop*>(menu_->findPage(BasecampBriefingTop::kPageId));
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(page_->isExtraStage());
    menu_->changePage(BasecampBriefingTop::kPageId);
    // Both conditions are awaited because the tests call handleInput() themselves and expect to
    // start from an active page with no flow under way.
    ASSERT_TRUE(runUntil([&] { return page_->state() == MenuPageBase::kStateActive && page_->flowState() == 0; }))
        << page_->state();
  }
  void TearDown() override {
    // The bond table is created in this file only by the last test, yet it is destroyed after each
    // one, so no test inherits it.
    ovn::TextDatabaseSystem::destroyInstance();
    kizunaLevelDB::destroyInstance();
    FlowTest::TearDown();
  }
  // The data the page loads: the partner (permitted as given), two
  // supports and used item entries.
  void give(std::int32_t partner, bool partnerPermitted, std::int32_t supportA, std::int32_t supportB,
            std::int32_t usedItems, bool hardUnlocked = true) {
    BasecampData& data = camp_->getBasecampData();
    // Cleared first because push() appends: without this each further case would add three more
    // heroes.
    data.menuData.heroes.clear();
    for (std::int32_t id : {1, 2, 3}) {
      MenuHeroRecord hero;
      hero.id = id;
      // At most the partner is permitted, so a support with another id is one that may not enter.
      // With partner -1 nobody is permitted.
      hero.permitted = id == partner ? partnerPermitted : false;
      data.menuData.heroes.push(hero);
    }
    data.menuData.partner = partner;
    data.supports[0] = supportA;
    data.supports[1] = supportB;
    data.flag3 = hardUnlocked;
    // Matters when a smaller count follows a larger one: after a call with 301 entries, a call
    // with 300 would otherwise leave entry 300 in use with id 400.
    data.menuData.itemSlots.clear();
    // The count is not checked against the size of the entries; the largest one passed here is
    // 301.
    for (std::int32_t i = 0; i < usedItems; ++i) data.menuData.itemSlots.entries[i].id = 100 + i;
    page_->loadFromUserData(data);
  }
  // The sortie button decided and its press over.
  void decideSortie() {
    // The order counts: onDecide() takes the button under the cursor, updateDecision() ends the
    // press, and handleInput() acts on the result. No frame runs in between, so the caller sees
    // the page just as the decision left it.
    page_->menuView().setCursor(BasecampBriefingTop::kSortieButton);
    page_->menuView().onDecide();
    page_->menuView().updateDecision(0.0f);
    page_->handleInput();
  }
  std::u16string dialogText() const { return chars(page_->dialogText()); }
  static std::u16string chars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
  BasecampBriefingTop* page_ = nullptr;
};

TEST_F(BriefingPageTest, TheSortieChecksStopAtTheFirstThatFails) {
  struct Case {
    const char* what;
    std::int32_t partner;
    bool permitted;
    std::int32_t supportA, supportB, items;
    std::int32_t kind;
    std::u16string text;
    std::int32_t buttons;
  };
  // Each row fails one check with those listed before it met. 301 entries are one over the limit
  // of 300, while the last row's 300 just pass, so the supports are reached: -1 is an empty slot
  // and 2 a hero that give() leaves without permission.
  const Case cases[] = {
      {"no main hero", -1, true, -1, -1, 0, BasecampBriefingTop::kDialogMainHero, u"", 2},
      {"main hero not permitted", 1, false, -1, -1, 0, BasecampBriefingTop::kDialogMainHero, u"", 2},
      {"301 used entries", 1, true, -1, -1, 301, BasecampBriefingTop::kDialogItems, u"301/300", 3},
      {"one support none, one not allowed", 1, true, -1, 2, 300, BasecampBriefingTop::kDialogSupports, u"1 of 2", 2},
  };
  for (const Case& c : cases) {
    give(c.partner, c.permitted, c.supportA, c.supportB, c.items);
    decideSortie();
    EXPECT_EQ(page_->dialogKind(), c.kind) << c.what;
    EXPECT_EQ(page_->flowState(), BasecampBriefingTop::kFlowDialog) << c.what;
    EXPECT_TRUE(camp_->isPauseBlocked()) << c.what;
    // An empty expected text marks the message that SetUp() gives no text for, so its id, the
    // CRC-32 of the key, is compared instead.
    if (!c.text.empty()) {
      EXPECT_EQ(dialogText(), c.text) << c.what;
    } else {
      EXPECT_EQ(page_->dialogMessageId(), ovn::crc32String("SYS_MENU_2-2_dialog_mes_3")) << c.what;
    }
    EXPECT_EQ(page_->dialogButtonCount(), c.buttons) << c.what;
    // The dialog closed without a choice: the pause key and the menu come
    // back.
    closeDialog(true, 0);
    frame();
    EXPECT_EQ(page_->flowState(), BasecampBriefingTop::kFlowIdle) << c.what;
    EXPECT_EQ(page_->dialogKind(), BasecampBriefingTop::kDialogNone) << c.what;
    EXPECT_FALSE(camp_->isPauseBlocked()) << c.what;
    // No decision may stay held, since the next case presses the same button on the same page.
    EXPECT_EQ(page_->menuView().decidedIndex(), -1) << c.what;
  }
  EXPECT_EQ(BasecampBriefingTop::buttonPage(1), 33);
  EXPECT_EQ(BasecampBriefingTop::buttonPage(8), -1);
  EXPECT_EQ(BasecampBriefingTop::buttonPage(9), -1);
}

TEST_F(BriefingPageTest, AnExtraStageStartsWithoutTheDifficultyDialog) {
  // Exactly 300 used entries and a support that may enter pass.
  give(1, true, 1, -1, 300);
  decideSortie();
  // The kind and the flow are those of the difficulty step although no dialog opens; the frames
  // run below carry the page through it to the exit.
  EXPECT_EQ(page_->dialogKind(), BasecampBriefingTop::kDialogDifficulty);
  EXPECT_EQ(page_->flowState(), BasecampBriefingTop::kFlowDifficulty);
  EXPECT_FALSE(isAnyDialogOpen());
  // The page closes and the base leaves forward, the difficulty unchanged.
  ASSERT_TRUE(runUntil([&] { return camp_->exitKind() == ProgressSequenceBase::kExitForward; }))
      << page_->state() << " flow " << page_->flowState();
  EXPECT_EQ(page_->difficulty(), 1);
}

TEST_F(BriefingPageTest, AButtonLeadsToItsPageOnlyWhenTheMenuCanMakeIt) {
  give(1, true, -1, -1, 0);
  // Runs a whole frame where decideSortie() calls only handleInput(), so the menu task also gets
  // its turn to act on the page's choice.
  const auto decide = [&](std::int32_t button) {
    page_->menuView().setCursor(button);
    page_->menuView().onDecide();
    page_->menuView().updateDecision(0.0f);
    frame();
  };
  // A button towards a page the menu does not make (an id of its range
  // with no page): the briefing stays, its menu armed again.
  page_->menuView().setButton(2, BasecampBriefingTop::kPageId, 40, true, 0, true, true, false);
  decide(2);
  EXPECT_EQ(page_->nextPageId(), MenuTaskBase::kNoPage);
  EXPECT_EQ(page_->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(page_->menuView().decidedIndex(), -1);
  // The hero select is made and opened.
  decide(0);
  // The target is set at once, but the menu changes pages over later frames, hence the wait.
  EXPECT_EQ(page_->nextPageId(), 32);
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 32; })) << menu_->currentPageId();
}

TEST_F(BriefingPageTest, ReturnAsksTheStageSelectQuestionWithoutAReturnText) {
  give(1, true, -1, -1, 0);
  page_->menuView().setCursor(BasecampBriefingTop::kReturnButton);
  page_->menuView().onDecide();
  page_->menuView().updateDecision(0.0f);
  page_->handleInput();
  EXPECT_EQ(page_->dialogKind(), BasecampBriefingTop::kDialogReturn);
  EXPECT_EQ(page_->dialogMessageId(), ovn::crc32String("SYS_COMMON_return_stageselect_dialog"));
}

TEST_F(BriefingPageTest, RisenBondLevelsAreAnnouncedOnceAndAcknowledged) {
  std::vector<DbRecord> levels;
  // Thirty levels whose first value rises by 100 each, from 100 to 3000.
  for (std::int32_t level = 1; level <= 30; ++level) levels.push_back(DbRecord(232).i32(0, level * 100));
  std::vector<std::uint32_t> names;
  // The offsets run from 16 to 16 + 8 x 26 = 224, so the last eight-byte column ends at the record
  // size of 232.
  for (std::uint32_t k = 0; k < 27; ++k) names.push_back(16 + 8 * k);
  addRecordFile(kizunaLevelDB::kPath, {ovn::test::dbRecordTable("KizunaTable", 232, names, levels)});
  ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
  BasecampData& data = camp_->getBasecampData();
  data.menuData.heroes.clear();
  for (std::int32_t id : {2, 3, 4, 5, 6, 7}) {
    MenuHeroRecord hero;
    hero.id = id;
    // Heroes 2 to 6 stand at level 4 with 3 shown, so five have risen; hero 7 stands at 3 with 3
    // shown and is left out.
    hero.bondLevel = id == 7 ? 3 : 4;
    hero.briefingShownLevel = 3;  // the seventh has seen its level
    data.menuData.heroes.push(hero);
  }
  page_->loadFromUserData(data);
  // The page has been active since SetUp(), so it is activated again to take up the heroes just
  // loaded.
  page_->activate();
  frame();
  ASSERT_EQ(page_->bondUps().count(), 5u);
  EXPECT_EQ(page_->flowState(), BasecampBriefingTop::kFlowBondDialog);
  // The text names the first risen hero, id 2, and counts the rest: 5 - 1 = 4.
  EXPECT_EQ(dialogText(), u"Second and 4 more");
  EXPECT_EQ(page_->dialogButtonCount(), 1);
  // Not before the dialog has closed.
  page_->saveToUserData(data);
  EXPECT_EQ(data.menuData.findHero(2).briefingShownLevel, 3);
  closeDialog(true, 0);
  frame();
  EXPECT_EQ(page_->flowState(), BasecampBriefingTop::kFlowIdle);
  EXPECT_TRUE(page_->areBondsAcknowledged());
  page_->saveToUserData(data);
  // The five announced heroes go from 3 to 4 here, while hero 7 already had both levels equal.
  for (const MenuHeroRecord& hero : data.menuData.heroes) EXPECT_EQ(hero.briefingShownLevel, hero.bondLevel) << hero.id;
}

}  // namespace
}  // namespace vask::test

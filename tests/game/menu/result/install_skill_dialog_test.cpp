// The install-skill result dialog: cards of merged copies (with maximum
// levels below 0 and skills the item database does not know), paging eight
// cards at a time, the flying icons and decide speeding them up, and the
// dialog closing after its last page; a kept dialog reset plays as a new
// one.
#include "game/menu/result/install_skill_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/database/item_data.h"
#include "game/ui/ui_effect_sprite.h"
#include "tests/game/menu/result/result_dialog_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

struct Card {
  std::int32_t id, after, before;
  bool operator==(const Card&) const = default;
};

class InstallSkillDialogTest : public ResultDialogFixture {
protected:
  void SetUp() override {
    ResultDialogFixture::SetUp();
    // Skills 301 to 309 of maximum level 4, 310 of maximum level -3.
    std::vector<ovn::test::DbRecord> rows;
    for (std::int32_t id = 301; id <= 310; ++id) {
      rows.push_back(ovn::test::itemTableRecord("ABCODE").i32(0, id).text(8, "ISKILL").i32(20, id == 310 ? -3 : 4));
    }
    addRecordFile(ItemData::kPath, {ovn::test::itemRecordTable("ABCODE", rows)});
    ItemData* items = ItemData::createInstance();
    for (int pass = 0; pass < 1000 && items->isLoading(); ++pass) pump();
    ASSERT_FALSE(items->isLoading());
  }
  void TearDown() override {
    ItemData::destroyInstance();
    ResultDialogFixture::TearDown();
  }
  static void addRecordFile(const char* path, const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addFile(path, ovn::test::writeKeyedRecordFile(10, tables).bytes);
  }
  static InstallSkillGainList gains(const std::vector<std::int32_t>& ids, const std::vector<ItemSlotTable::Entry>& owned = {}) {
    InstallSkillGainList list;
    for (std::int32_t id : ids) list.pairs.push({id, 0});
    for (std::size_t i = 0; i < owned.size(); ++i) list.before.entries[i] = owned[i];
    return list;
  }
  static std::vector<Card> cards(const InstallSkillGainList& list) {
    ovn::SimpleVector<InstallSkillCardEntry> out;
    buildInstallSkillCards(list, out);
    std::vector<Card> result;
    for (const InstallSkillCardEntry& e : out) result.push_back({e.skillId, e.copiesAfter, e.copiesBefore});
    return result;
  }
  // Ready, prepared, opened and revealing.
  void open(InstallSkillDialog& dialog) {
    for (int pass = 0; pass < 400 && !dialog.isReady(); ++pass) pump();
    ASSERT_TRUE(dialog.isReady());
    dialog.prepare();
    dialog.open();
    dialog.revealIndex = 0;
    dialog.revealing = 1;
  }
  // One frame as the stage result runs it.
  static void frame(InstallSkillDialog& dialog, bool decide = false) {
    pump();
    dialog.update(kFrame);
    dialog.icons().update(kFrame);
    if (!dialog.revealing) return;
    dialog.decidePressed = decide;
    if (!dialog.revealStep()) dialog.revealing = 0;
  }
  // What a dialog shows and where it is, frame after frame.
  static std::string lookOf(InstallSkillDialog& d) {
    std::string out = std::to_string(d.state()) + " v" + std::to_string(d.isVisible()) + " r" +
                      std::to_string(d.readyState()) + " p" + std::to_string(d.page()) + " c" +
                      std::to_string(d.cardCount()) + "/" + std::to_string(d.cardsOnPage()) + " u" +
                      std::to_string(d.consumedEntries()) + " e" + std::to_string(d.entries().count()) + " ready" +
                      std::to_string(d.isPageReady()) + " rev" + std::to_string(d.revealing) + "," +
                      std::to_string(d.revealIndex) + " f" + std::to_string(d.layout()->frame()) + " " +
                      std::to_string(d.layout()->flags_) + " icons" + std::to_string(d.icons().count());
    for (std::int32_t i = 0; i < d.icons().count(); ++i) {
      out += " " + std::to_string(d.icons().icon(i)->x()) + "," + std::to_string(d.icons().icon(i)->y());
    }
    for (const char* name : {"m_caption_00", "m_page_00"}) {
      out += "|";
      for (char16_t c : textOf(d.layout(), name)) out += static_cast<char>(c);
    }
    for (std::int32_t i = 0; i < d.cardCount(); ++i) {
      const InstallSkillCard& card = d.card(i);
      out += " [" + std::to_string(card.shown) + std::to_string(card.skillId) + "," + std::to_string(card.copiesAfter) +
             "," + std::to_string(card.slideState) + "]";
    }
    return out;
  }
  // Frames until every card of the page has been revealed.
  static bool revealPage(InstallSkillDialog& dialog) {
    for (int i = 0; i < 2000; ++i) {
      if (dialog.isPageReady() && !dialog.icons().isBusy() && dialog.revealIndex > dialog.cardsOnPage()) return true;
      frame(dialog);
    }
    return false;
  }
};

TEST_F(InstallSkillDialogTest, CopiesMergeIntoOwnedCardsAndSpillIntoNewOnes) {
  struct Case {
    std::vector<std::int32_t> ids;
    std::vector<ItemSlotTable::Entry> owned;
    std::vector<Card> expected;
  };
  const Case cases[] = {
      // Owned at level 3 of 4: the card reaches 4, a new card takes two.
      {{301, 301, 301}, {{301, 3, 1, 0}}, {{301, 5, 4}, {301, 2, -1}}},
      // Not owned: one card of one copy.
      {{302}, {}, {{302, 1, 0}}},
      // Owned at the maximum only: a new card.
      {{303, 303}, {{303, 4, 1, 0}}, {{303, 2, 0}}},
      // Eleven copies: a full card of five, then five, then one.
      {std::vector<std::int32_t>(11, 304), {}, {{304, 5, 0}, {304, 5, -1}, {304, 1, -1}}},
      // A maximum level below 0 and a skill the database does not know:
      // one copy a card, and the cards end.
      {{310, 310, 310}, {}, {{310, 1, 0}, {310, 1, -1}, {310, 1, -1}}},
      {{999, 999}, {}, {{999, 1, 0}, {999, 1, -1}}},
      // A level below 0 in the table counts as no card.
      {{305}, {{305, -7, 1, 0}}, {{305, 1, 0}}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cards(gains(c.ids, c.owned)), c.expected) << c.ids.size();
  }
}

TEST_F(InstallSkillDialogTest, NineCardsTakeTwoPagesAndTheDialogClosesAfterTheLast) {
  const float start[2] = {0.0f, 0.0f};
  InstallSkillDialog dialog(gains({301, 302, 303, 304, 305, 306, 307, 308, 309}), false, start);
  open(dialog);
  EXPECT_EQ(dialog.cardCount(), 8);
  EXPECT_EQ(dialog.cardsOnPage(), 8);
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"1/2");
  EXPECT_EQ(textOf(dialog.layout(), "m_caption_00"), u"install");
  EXPECT_EQ(dialog.icons().count(), 9);
  // The icons wait in the grid: the eighth starts the second row.
  EXPECT_FLOAT_EQ(dialog.icons().icon(7)->x(), 1408.0f);
  EXPECT_FLOAT_EQ(dialog.icons().icon(7)->y(), 860.0f);
  played();

  ASSERT_TRUE(revealPage(dialog));
  EXPECT_EQ(played().count, 8u);  // "SYS_RSLT_GETSKILL" once a card
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_TRUE(dialog.icons().icon(i)->isArrived()) << i;
  EXPECT_FALSE(dialog.icons().icon(8)->isArrived());
  // The ninth icon closed up to the first row's start.
  EXPECT_FLOAT_EQ(dialog.icons().icon(8)->x(), 1483.0f);
  EXPECT_FLOAT_EQ(dialog.icons().icon(8)->y(), 780.0f);

  frame(dialog, true);
  EXPECT_EQ(dialog.state(), InstallSkillDialog::kPageOut);
  EXPECT_FALSE(dialog.isClosed());
  ASSERT_TRUE(revealPage(dialog));
  EXPECT_EQ(dialog.page(), 2);
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"2/2");
  EXPECT_EQ(dialog.cardsOnPage(), 1);
  EXPECT_TRUE(dialog.card(0).shown);
  EXPECT_FALSE(dialog.card(1).shown);
  frame(dialog, true);
  EXPECT_EQ(dialog.state(), ResultDialogBase::kOut);
  EXPECT_EQ(dialog.revealing, 0);
  for (int i = 0; i < 200 && !dialog.isClosed(); ++i) frame(dialog);
  EXPECT_TRUE(dialog.decide());
}

TEST_F(InstallSkillDialogTest, DecideWhileIconsFlySpeedsThemUpUntilTheNextPage) {
  std::vector<std::int32_t> ids(9, 301);
  ids.push_back(302);
  for (std::int32_t id = 303; id <= 309; ++id) ids.push_back(id);
  // 301: cards 5, 4 (two pages' worth of copies); 302 to 309: one each.
  const float start[2] = {2800.0f, 540.0f};
  InstallSkillDialog dialog(gains(ids), true, start);
  open(dialog);
  EXPECT_FLOAT_EQ(dialog.icons().icon(12)->x(), 2800.0f);
  for (int i = 0; i < 500 && !dialog.icons().isBusy(); ++i) frame(dialog);
  ASSERT_TRUE(dialog.icons().isBusy());
  EXPECT_FLOAT_EQ(dialog.icons().icon(0)->duration(), IconSliderResult::kMoveSeconds);
  frame(dialog, true);
  EXPECT_FLOAT_EQ(dialog.icons().icon(0)->duration(), 0.1f);
  EXPECT_FLOAT_EQ(dialog.icons().icon(16)->duration(), 0.1f);
  // Decide before the page is revealed does not turn it.
  EXPECT_EQ(dialog.state(), ResultDialogBase::kLoop);
  ASSERT_TRUE(revealPage(dialog));
  frame(dialog, true);
  EXPECT_EQ(dialog.state(), InstallSkillDialog::kPageOut);
  EXPECT_FLOAT_EQ(dialog.icons().icon(16)->duration(), IconSliderResult::kMoveSeconds);
}

TEST_F(InstallSkillDialogTest, ANewCardOfOneCopyHidesItsLevelAndPlaysIn) {
  const float start[2] = {0.0f, 0.0f};
  InstallSkillDialog dialog(gains({302}), false, start);
  EXPECT_FALSE(dialog.isEmpty());
  open(dialog);
  ASSERT_TRUE(revealPage(dialog));
  const InstallSkillCard& card = dialog.card(0);
  EXPECT_EQ(card.copiesAfter, 1);
  EXPECT_EQ(card.copiesBefore, 0);
  EXPECT_EQ(card.icon.frame().state(), 0);  // "in"
  EXPECT_EQ(card.icon.slot().state(), 2);   // "add_slot"
  // The empty list's dialog has nothing to show.
  InstallSkillDialog empty(gains({}), false, start);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.isIdle());
}

TEST_F(InstallSkillDialogTest, AKeptDialogResetPlaysAsANewOne) {
  const float start[2] = {0.0f, 0.0f};
  InstallSkillDialog kept(gains({301, 302, 303, 304, 305, 306, 307, 308, 309}), false, start);
  EXPECT_FALSE(kept.reset());  // nothing recorded yet
  for (int pass = 0; pass < 400 && kept.isLoading(); ++pass) pump();
  ASSERT_TRUE(kept.keepLoadedState());
  // A first use: the first page revealed, the second page turning.
  open(kept);
  ASSERT_TRUE(revealPage(kept));
  frame(kept, true);
  for (int f = 0; f < 4; ++f) frame(kept);

  const float other[2] = {2800.0f, 540.0f};
  const InstallSkillGainList next = gains({302, 302, 310}, {{302, 1}});
  ASSERT_TRUE(kept.resetWith(next, true, other));
  InstallSkillDialog fresh(next, true, other);
  for (int pass = 0; pass < 400 && fresh.isLoading(); ++pass) pump();
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  open(kept);
  open(fresh);
  for (int f = 0; f < 600 && !fresh.isClosed(); ++f) {
    ASSERT_EQ(lookOf(kept), lookOf(fresh)) << "frame " << f;
    const bool decide = f % 29 == 28;
    frame(kept, decide);
    frame(fresh, decide);
    if (decide && kept.revealing == 0) {
      EXPECT_EQ(kept.decide(), fresh.decide());
    }
  }
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  // reset() keeps the gains and start it holds; twice changes nothing more.
  expectASecondResetChangesNothing(kept, [this](auto& d) { return lookOf(d); });
}

}  // namespace
}  // namespace vask::test

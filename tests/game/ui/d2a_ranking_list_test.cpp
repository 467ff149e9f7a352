// The online ranking's list over the layouts of the sample tree's writers:
// how many widgets it keeps, which keys scroll it, the ring recycling of
// its widgets while it scrolls and wraps, and the texts of a row.
#include "game/ui/d2a_ranking_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/network_view_services.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Has static lifetime because SetUp hands out its address. The title is built from both ids, so
// ids 1 and 2 give "T1-2" and a swap of the two would be seen.
const NetworkViewServices kTitles = [] {
  NetworkViewServices s;
  s.titleText = [](std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) {
    const std::string text = "T" + std::to_string(front) + "-" + std::to_string(back);
    // Widening byte by byte is enough here, as the text holds only ASCII letters, digits and
    // signs.
    out = ovn::SimpleStringWide(std::u16string(text.begin(), text.end()).c_str());
  };
  return s;
}();

std::u16string textOf(ovn::D2aTask* task, const char* object) {
  // A null task also reads as "?", so a row without a layout fails the comparison instead of
  // crashing the test.
  if (!task) return u"?";
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

class RankingListTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::UnicodeHelper::create();
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::heroSelectLayoutFiles(), ovn::test::aiHeroOverlayLayoutFiles(),
                       ovn::test::rankingLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name, file.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "SYS_COMMON_word_pts", .text = u"pts"}});
    // A failed assertion in SetUp keeps the test body from running, so no test goes on with the
    // points unit missing.
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    setNetworkViewServices(&kTitles);
    overlay_ = loadFile("multi_l_select_ai_chara_overlay_00.d2b");
    ranking_ = loadFile("multi_l_ranking_00.d2b");
  }
  void TearDown() override {
    // The list goes first, while the two layouts it was built over, the title service and the text
    // database are all still there.
    list_.reset();
    setNetworkViewServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    D2aLayoutFiles::TearDown();
  }
  static std::vector<RankingRow> rows(std::int32_t count) {
    std::vector<RankingRow> out(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      RankingRow& row = out[static_cast<std::size_t>(i)];
      // Character ids run from 1 to 30 and then start again, so row 29 has 30 and row 30 has 1.
      // The other fields differ from row to row, which lets a test recognise a row by its texts.
      row.charaId = i % 30 + 1;
      row.rank = i + 1;
      row.shownRank = static_cast<std::uint32_t>(i + 1);
      row.score = 1000 - i;
      row.titleIds[0] = i;
      row.titleIds[1] = 2 * i;
      const std::string name = "p" + std::to_string(i);
      // The size passed is the field's size with the terminator, not the length of the name.
      row.setName(name.c_str(), name.size() + 1);
    }
    return out;
  }
  // A list of count rows, laid out and loaded as the ranking page builds it.
  D2aRankingList* build(std::int32_t count) {
    // Replaces the list of an earlier call, so a pointer returned before is no longer valid. The
    // order below matters: the layout fixes the number of widgets, they are loaded, and only then
    // do they receive rows.
    list_ = std::make_unique<D2aRankingList>(findD2aChild(overlay_, "multi_g_select_player_00", 0), ranking_);
    list_->layout(200.0f, 336.0f, count);
    // load is asked again after each loader pass until it reports true. The limit of 400 passes
    // turns a load that never ends into a failed expectation.
    for (int pass = 0; pass < 400 && !list_->load(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(list_->load());
    list_->setRows(rows(count));
    list_->openWindow();
    list_->update(0.0f);
    return list_.get();
  }
  // A scroll, then frames until it has played out.
  void scroll(std::int32_t direction) {
    list_->scroll(direction);
    // A refused scroll never starts moving, so the loop body is skipped and only the single update
    // after it runs. 120 frames are four seconds, the limit for a scroll that doesn't end.
    for (int frame = 0; frame < 120 && list_->scrollList().isMoving(); ++frame) list_->update(1.0f / 30.0f);
    list_->update(1.0f / 30.0f);
  }
  // The widget showing row, null when none does.
  D2aRankingListItem* widgetOf(std::int32_t row) const {
    // Widgets are found by the row they carry at the moment, not by their place in the list. The
    // same widget answers to another row after it has been recycled.
    auto* item = static_cast<D2aRankingListItem*>(list_->scrollList().findItemById(row));
    return item;
  }

  ovn::D2aTask* overlay_ = nullptr;
  ovn::D2aTask* ranking_ = nullptr;
  std::unique_ptr<D2aRankingList> list_;
};

TEST_F(RankingListTest, TheWidgetsAreTheEntriesBelowSixteenAndFifteenFromThen) {
  const struct {
    std::int32_t entries;
    // Up to 15 entries every entry has its own widget. 16 is the first count where widgets have to
    // be shared, and from there the number stays at 15.
    std::int32_t widgets;
  } cases[] = {{0, 0}, {5, 5}, {7, 7}, {15, 15}, {16, 15}, {100, 15}};
  for (const auto& c : cases) {
    D2aRankingList* list = build(c.entries);
    EXPECT_TRUE(list->isLaidOut()) << c.entries;
    EXPECT_EQ(list->widgetCount(), c.widgets) << c.entries;
    EXPECT_EQ(list->rowCount(), c.entries);
  }
}

TEST_F(RankingListTest, SevenEntriesOrFewerNeverScroll) {
  D2aRankingList* list = build(7);
  played();
  for (std::int32_t direction : {D2aRankingList::kDown, D2aRankingList::kUp, D2aRankingList::kLeft, D2aRankingList::kRight}) {
    scroll(direction);
    // All seven rows fit the window at once, so even the directions that wrap in a longer list
    // leave the first row at 0.
    EXPECT_EQ(list->firstShownRow(), 0) << direction;
    EXPECT_FALSE(list->scrollList().isMoving());
  }
  // The refused directions must stay silent too.
  EXPECT_EQ(played().count, 0u);
  for (std::int32_t row = 0; row < 7; ++row) EXPECT_NE(widgetOf(row), nullptr) << row;
}

TEST_F(RankingListTest, ScrollingRecyclesTheFifteenWidgetsAndWrapsAtBothEnds) {
  D2aRankingList* list = build(40);
  ASSERT_EQ(list->firstShownRow(), 0);
  for (std::int32_t step = 1; step <= 12; ++step) {
    scroll(D2aRankingList::kDown);
    ASSERT_EQ(list->firstShownRow(), step);
  }
  EXPECT_EQ(list->widgetCount(), 15);
  // The widgets that left the top hold the rows below now, with their texts.
  D2aRankingListItem* deep = widgetOf(18);
  // After twelve steps the window shows rows 12 to 18. Row 18 was outside the first fifteen, so
  // its widget must have held another row before.
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(textOf(deep->task(), "m_psn_id_00"), u"p18");
  EXPECT_EQ(textOf(deep->task(), "m_num_rank_00"), u"19");
  // Row 0 has lost its widget, which shows that it was reused and not merely moved out of view.
  EXPECT_EQ(widgetOf(0), nullptr);
  EXPECT_EQ(played().last, "SYS_CURSOLE");

  // A page on, to the last page; down there comes back to the top.
  scroll(D2aRankingList::kRight);
  // A page is seven rows: 12 + 7 = 19, then 26, then 33. With 40 rows, 33 is the last possible
  // first row, as 33 + 7 = 40.
  EXPECT_EQ(list->firstShownRow(), 19);
  scroll(D2aRankingList::kRight);
  EXPECT_EQ(list->firstShownRow(), 26);
  scroll(D2aRankingList::kRight);
  EXPECT_EQ(list->firstShownRow(), 33);
  scroll(D2aRankingList::kDown);
  // The wrap happens only from the last position, and it goes to row 0 in one step instead of
  // scrolling back through the list.
  EXPECT_EQ(list->firstShownRow(), 0);
  ASSERT_NE(widgetOf(0), nullptr);
  EXPECT_EQ(textOf(widgetOf(0)->task(), "m_psn_id_00"), u"p0");
  // Up at the top goes to the bottom, left from the top too.
  scroll(D2aRankingList::kUp);
  EXPECT_EQ(list->firstShownRow(), 33);
  scroll(D2aRankingList::kUp);
  EXPECT_EQ(list->firstShownRow(), 32);
  scroll(D2aRankingList::kLeft);
  // Left goes back by a page as well: 32 - 7 = 25. The widget count is checked once more because
  // wrapping must not create new ones.
  EXPECT_EQ(list->firstShownRow(), 25);
  EXPECT_EQ(list->widgetCount(), 15);
}

TEST_F(RankingListTest, ARowShowsRankNameTitlePointsAndItsCharacter) {
  build(3);
  std::vector<RankingRow> shown = rows(3);
  // Larger than a signed 32-bit number can hold, so the rank would come out negative if it were
  // formatted as signed.
  shown[1].shownRank = 4000000000u;
  shown[1].score = -5;
  shown[1].charaId = 31;
  const char* name = "\xC3\xA9t\xC3\xA9";  // UTF-8 "été"
  // strlen counts bytes, not characters: the name has three characters but five bytes, and the
  // terminator makes six.
  shown[1].setName(name, std::strlen(name) + 1);
  // The list is already open, so the widgets on screen have to take over the new texts without
  // being rebuilt.
  list_->setRows(shown);
  D2aRankingListItem* item = widgetOf(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(textOf(item->task(), "m_num_rank_00"), u"4000000000");
  EXPECT_EQ(textOf(item->task(), "m_psn_id_00"), u"\u00E9t\u00E9");
  EXPECT_EQ(textOf(item->task(), "m_title_00"), u"T1-2");
  EXPECT_EQ(textOf(item->task(), "m_num_pt_00"), u"-5");
  EXPECT_EQ(textOf(item->task(), "m_unit_pt_00"), u"pts");
  EXPECT_EQ(item->shownChara(), 31);
  EXPECT_EQ(textOf(widgetOf(0)->task(), "m_num_pt_00"), u"1000");
}

TEST(RankingRowName, ANameIsCutWithinItsFieldAtACharacterBoundary) {
  std::string longName(70, 'a');
  RankingRow row;
  row.setName(longName.c_str(), longName.size() + 1);
  // The text fills kNameBytes completely, so the array keeps its terminator in addition to them.
  EXPECT_EQ(std::strlen(row.name), RankingRow::kNameBytes);
  // 63 ASCII bytes then a two-byte character: the character does not fit.
  std::string cut(63, 'b');
  // The name is now 67 bytes long. The cut falls before the two-byte character, and the letters
  // after it are not moved up into the byte left over.
  cut += "\xC3\xA9zz";
  row.setName(cut.c_str(), cut.size() + 1);
  EXPECT_EQ(std::string(row.name), std::string(63, 'b'));
  // A field without a terminator is read only within its capacity.
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  // The array has no terminator, so the size given is the only thing that stops the read after
  // four bytes.
  row.setName(unterminated, sizeof unterminated);
  EXPECT_EQ(std::string(row.name), "abcd");
  // A null source must clear the name, otherwise "abcd" from the previous call would stay.
  row.setName(nullptr, 0);
  EXPECT_EQ(row.name[0], '\0');
}

}  // namespace
}  // namespace vask

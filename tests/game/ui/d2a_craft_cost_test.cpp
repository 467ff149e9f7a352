// The craft cost and info panels over small layouts: which counter takes
// which resource, the possession by kind, the date panel's background fit
// and the database's captions.
#include "game/ui/d2a_craft_cost.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace craft_cost_test {

using ovn::D2aTask;
using test::messageText;
using test::objectPos;
using test::objectVisible;
using test::textureUv;

// Builds the craft cost, date and talisman panels on tasks loaded from small layouts, drives their
// setters and reads the texts, positions and visibility back from those tasks. The fixture
// registers the layout files before each test body runs. The text database is one global instance:
// a test without useTexts runs without it, and TearDown drops it so that no texts reach the next
// test. Captions are written while a panel is constructed, so useTexts has to come before the
// panel whose captions are checked.
class CraftCostTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::craftCostLayoutFiles()) addFile(name, bytes);
  }
  // This also runs after tests that never created the database, so destroyInstance has to accept
  // that there is no instance.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Packs the entries into a database file in memory and loads it into the global instance.
  // ASSERT_TRUE returns only from this helper, not from the calling test, so after a failed load
  // the test goes on and its caption checks fail as well.
  static void useTexts(const std::vector<ovn::test::TextDbEntry>& entries) {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  static D2aTask* counterTask(const D2aObjResourceCounter& counter) { return counter.task(); }
};

TEST_F(CraftCostTest, NeedsFillTheCountersFromTheLastResourceDown) {
  D2aTask* task = loadFile("test_craft_cost_00.d2b");
  D2aObjCraftCost cost(task, false);
  ASSERT_EQ(cost.resourceCounters().count(), 3u);
  // Before any needs are set, a counter already has its own task, while kind -1 marks that no
  // resource has been assigned to it.
  for (const D2aObjResourceCounter& counter : cost.resourceCounters()) {
    ASSERT_NE(counter.task(), nullptr);
    EXPECT_EQ(counter.getResourceKind(), -1);
    EXPECT_TRUE(counter.isState(0));
  }
  EXPECT_TRUE(cost.qpCounter().isState(D2aObjQpCounter::kLoop));

  // The needs are indexed by kind and walked from the highest kind down, skipping zeros. Kind 2
  // needs 7 and takes counter 0, kind 1 needs 5 and takes counter 1, and kind 0 needs nothing, so
  // counter 2 is left over and hidden.
  cost.setNeeds({.qp = 300, .resources = {0, 5, 7}});
  EXPECT_EQ(messageText(cost.qpCounter().task(), "m_qp_need_number_00"), u"300");
  const auto& counters = cost.resourceCounters();
  EXPECT_EQ(counters[0].getResourceKind(), 2);
  EXPECT_EQ(messageText(counterTask(counters[0]), "m_resource_need_number_00"), u"7");
  EXPECT_TRUE(counters[0].isDisplayed());
  EXPECT_EQ(counters[1].getResourceKind(), 1);
  EXPECT_EQ(messageText(counterTask(counters[1]), "m_resource_need_number_00"), u"5");
  EXPECT_TRUE(counters[1].isDisplayed());
  EXPECT_FALSE(counters[2].isDisplayed());
  // Kind 2 shows the third picture of the strip.
  EXPECT_FLOAT_EQ(textureUv(counterTask(counters[0]), "t_icon_resource_craft_00", 0), 0.5f);
  // The pictures lie 0.25 apart in u: kind 2 starts at 2 x 0.25 = 0.5 and ends one picture further
  // on, at 0.75.
  EXPECT_FLOAT_EQ(textureUv(counterTask(counters[0]), "t_icon_resource_craft_00", 2), 0.75f);

  // The hidden counter keeps its have number.
  counterTask(counters[2])->setText("m_resource_number_00", u"stale");
  // Each displayed counter picks its amount by its own kind, not by its position in the row:
  // counter 0 holds kind 2 and reads 30, counter 1 holds kind 1 and reads 20. The fourth amount
  // belongs to kind 3, which no counter holds here.
  cost.setHaves({.qp = 1200, .resources = {10, 20, 30, 40}});
  EXPECT_EQ(messageText(cost.qpCounter().task(), "m_qp_number_00"), u"1200");
  EXPECT_EQ(messageText(counterTask(counters[0]), "m_resource_number_00"), u"30");
  EXPECT_EQ(messageText(counterTask(counters[1]), "m_resource_number_00"), u"20");
  EXPECT_EQ(messageText(counterTask(counters[2]), "m_resource_number_00"), u"stale");

  // The QP-only view empties the needed QP, writes the held QP and hides the resource counters,
  // including the two that the needs had just shown.
  cost.setQpOnly(55);
  EXPECT_EQ(messageText(cost.qpCounter().task(), "m_qp_need_number_00"), u"");
  EXPECT_EQ(messageText(cost.qpCounter().task(), "m_qp_number_00"), u"55");
  for (const D2aObjResourceCounter& counter : counters) EXPECT_FALSE(counter.isDisplayed());
}

TEST_F(CraftCostTest, AKindWithoutAPictureIsStillRecorded) {
  D2aTask* task = loadFile("basecamp_p_craft_item_resource_00.d2b");
  D2aObjResourceCounter counter(task, false);
  counter.setResourceKind(1);
  EXPECT_FLOAT_EQ(textureUv(task, "t_icon_resource_craft_00", 0), 0.25f);
  EXPECT_FLOAT_EQ(textureUv(task, "t_icon_resource_craft_00", 2), 0.5f);
  // Kind 3 has no picture, so the strip stays on kind 1's 0.25 while the kind itself changes.
  // Picture and kind can therefore differ, and the amounts follow the kind.
  counter.setResourceKind(3);
  EXPECT_EQ(counter.getResourceKind(), 3);
  EXPECT_FLOAT_EQ(textureUv(task, "t_icon_resource_craft_00", 0), 0.25f);

  // The next haves read kind 3's amount; a kind past the table leaves it.
  D2aTask* costTask = loadFile("test_craft_cost_00.d2b");
  D2aObjCraftCost cost(costTask, false);
  // A single need of kind 0 is enough to display counter 0. That matters here, because a hidden
  // counter would not take the amounts written below.
  cost.setNeeds({.qp = 0, .resources = {4, 0, 0}});
  // The list hands out const counters; the cast lets the test change the kind between setting the
  // needs and setting the haves.
  auto& first = const_cast<D2aObjResourceCounter&>(cost.resourceCounters()[0]);
  first.setResourceKind(3);
  cost.setHaves({.qp = 0, .resources = {1, 2, 3, 9}});
  EXPECT_EQ(messageText(first.task(), "m_resource_number_00"), u"9");
  // Kind 7 lies beyond the four amounts, so nothing is read. The amount for kind 3 is now 4
  // instead of 9, so a counter that fell back to its former kind would show 4 and fail the check.
  first.setResourceKind(7);
  cost.setHaves({.qp = 0, .resources = {1, 2, 3, 4}});
  EXPECT_EQ(messageText(first.task(), "m_resource_number_00"), u"9");
}

TEST_F(CraftCostTest, CaptionsComeFromTheDatabaseOnlyWhenAsked) {
  D2aTask* task = loadFile("test_craft_cost_00.d2b");
  // Without the database nothing of it is written.
  task->setText("m_caption_00", u"layout");
  // Captions are asked for here, but there is no database yet, so the layout's own text has to
  // survive the construction.
  D2aObjCraftCost bare(task, true);
  EXPECT_EQ(messageText(task, "m_caption_00"), u"layout");

  useTexts({{.key = "SYS_COMMON_word_qp", .text = u"QP"},
            {.key = "SYS_COMMON_index_possession_qp", .text = u"Held"},
            {.key = "SYS_COMMON_word_colon", .text = u":"},
            {.key = "SYS_COMMON_word_x", .text = u"x"},
            {.key = "SYS_COMMON_index_possession_cnt", .text = u"Owned"},
            {.key = "SYS_MENU_2-1-3-1_preview_title_1", .text = u"Craft"},
            {.key = "SYS_COMMON_index_r_Material", .text = u"Materials"}});
  // Built on the same task as the first panel, now that the database exists. The captions are
  // fetched during construction; the earlier panel is not refreshed by loading the texts.
  D2aObjCraftCost cost(task, true);
  EXPECT_EQ(messageText(task, "m_caption_page_00"), u"Craft");
  EXPECT_EQ(messageText(task, "m_caption_00"), u"Materials");
  D2aTask* qp = cost.qpCounter().task();
  EXPECT_EQ(messageText(qp, "m_qp_00"), u"QP");
  EXPECT_EQ(messageText(qp, "m_qp_have_00"), u"Held");
  EXPECT_EQ(messageText(qp, "m_qp_coron_00"), u":");
  // The held number is emptied at construction, so the layout's placeholder does not show before
  // the first amount arrives.
  EXPECT_EQ(messageText(qp, "m_qp_number_00"), u"");
  // The last counter is read because it shows that the captions reach beyond the first one.
  D2aTask* resource = cost.resourceCounters()[2].task();
  EXPECT_EQ(messageText(resource, "m_resource_x_00"), u"x");
  EXPECT_EQ(messageText(resource, "m_resource_have_00"), u"Owned");

  // A counter built without its captions keeps the layout's.
  qp->setText("m_qp_00", u"own");
  // This second counter sits on the task that the cost panel's own QP counter already uses. Its
  // construction must leave "own" alone, since it is built without captions.
  D2aObjQpCounter plain(qp, false);
  EXPECT_EQ(messageText(qp, "m_qp_00"), u"own");
  // The switch covers the possession caption, its colon and the number together; the QP label is
  // separate and stays visible.
  plain.setQpHaveVisible(false);
  EXPECT_FALSE(objectVisible(qp, "m_qp_have_00"));
  EXPECT_FALSE(objectVisible(qp, "m_qp_coron_00"));
  EXPECT_FALSE(objectVisible(qp, "m_qp_number_00"));
  EXPECT_TRUE(objectVisible(qp, "m_qp_00"));
  // A null label is accepted and empties the text instead of keeping the old one.
  plain.setQpLabel(nullptr);
  EXPECT_EQ(messageText(qp, "m_qp_00"), u"");
}

TEST_F(CraftCostTest, TheDateBackgroundGrowsByTheTitleBeyond108) {
  useTexts({{.key = "SYS_MENU_2-1-3-1_preview_title_2", .text = u"ABCDEFGHI"},
            {.key = "SYS_COMMON_word_colon", .text = u":"},
            {.key = "SYS_COMMON_date", .text = u"[year]/[month]/[day]"}});
  // The font has to exist before the panel is built, because the constructor already sets the
  // title of kind 1 and fits the background to its measured width.
  ovn::Font::create();
  D2aTask* task = loadFile("test_date_panel_00.d2b");
  task->applyCurrentFrame();
  // Nine characters of size 24 measure 9 x 12 = 108: the layout's box.
  D2aObjDatePanel panel(task, 1);
  EXPECT_EQ(messageText(task, "m_date_title_00"), u"ABCDEFGHI");
  EXPECT_EQ(messageText(task, "m_date_coron_00"), u":");
  EXPECT_EQ(messageText(task, "m_date_00"), u"");
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 0), 400.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 2), 300.0f);
  // Twelve characters: 36 more to the left; three again: 72 less. Each fit
  // starts from the layout's box.
  panel.setTitle(u"ABCDEFGHIJKL");
  // Twelve characters measure 12 x 12 = 144, which is 36 over 108, so x goes from 400 to 364 and
  // the width from 300 to 336. The right edge stays at 364 + 336 = 700.
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 0), 364.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 2), 336.0f);
  panel.setTitle(u"ABC");
  // Three characters measure 36, which is 72 under 108: 400 + 72 = 472 and 300 - 72 = 228, with
  // the right edge still at 700. Had the shift been added to the previous box, x would be 364 + 72
  // = 436.
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 0), 472.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 2), 228.0f);

  const std::uint8_t stamp[16] = {0xEA, 0x07, 9, 0, 3, 0};  // year 2026, day 9, month 3
  panel.setDate(stamp);
  // The order of the parts comes from the database's date pattern, and month and day are padded to
  // two digits, so 3 and 9 read 03 and 09.
  EXPECT_EQ(messageText(task, "m_date_00"), u"2026/03/09");
  panel.setDate(nullptr);
  EXPECT_EQ(messageText(task, "m_date_00"), u"");

  // Kind 0 sets nothing; a kind without a title still sets the colon.
  task->setText("m_date_title_00", u"kept");
  task->setText("m_date_coron_00", u"-");
  D2aObjDatePanel none(task, 0);
  EXPECT_EQ(messageText(task, "m_date_title_00"), u"kept");
  EXPECT_EQ(messageText(task, "m_date_coron_00"), u"-");
  // Kind 5 has no title text, so the title keeps "kept", yet the colon is written. Only kind 0
  // returns before touching either of them.
  none.setTitleKind(5);
  EXPECT_EQ(messageText(task, "m_date_title_00"), u"kept");
  EXPECT_EQ(messageText(task, "m_date_coron_00"), u":");
  ovn::Font::destroy();
}

TEST_F(CraftCostTest, TheTalismanIconShowsOnceACodeIsSet) {
  D2aTask* task = loadFile("test_mcode_panel_00.d2b");
  // The old name shows that construction empties the text; the icon likewise stays hidden until a
  // code is set.
  task->setText("m_name_00", u"old");
  D2aObjMcodePanel panel(task, false);
  EXPECT_EQ(messageText(task, "m_name_00"), u"");
  EXPECT_FALSE(objectVisible(task, "com_g_icon_mcode_00"));
  ASSERT_NE(panel.codeIcon().task(), nullptr);
  EXPECT_FALSE(panel.codeIcon().equipMark().isDisplayed());
  EXPECT_FALSE(panel.codeIcon().newMark().isDisplayed());
  // The first argument is the code kind and the second the alternate look; setting them is also
  // what makes the icon visible.
  panel.setCode(3, true);
  EXPECT_TRUE(objectVisible(task, "com_g_icon_mcode_00"));
  EXPECT_EQ(panel.codeIcon().codeKind(), 3);
  EXPECT_TRUE(panel.codeIcon().alternate());
  panel.setName(u"Talisman");
  EXPECT_EQ(messageText(task, "m_name_00"), u"Talisman");
  panel.update(1.0f / 30.0f);

  // Without a layout nothing happens.
  D2aObjMcodePanel bare(nullptr, true);
  // The calls from here on have no expectations of their own. The test holds as long as none of
  // them reaches through the null task, during construction as well as in the setters and the
  // update.
  bare.setCode(1, false);
  bare.setName(u"x");
  D2aObjDatePanel bareDate(nullptr, 1);
  bareDate.setTitle(u"x");
  D2aObjCraftCost bareCost(nullptr, true);
  bareCost.setNeeds({.qp = 1, .resources = {1, 1, 1}});
  bareCost.setHaves({});
  bareCost.update(0.0f);
}

}  // namespace craft_cost_test
}  // namespace vask

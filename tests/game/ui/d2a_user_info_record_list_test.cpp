// The user info page's record list on its layouts: set-up and row
// placement, filling a page, and the two pages taking turns as they slide.
#include "game/ui/d2a_user_info_record_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Gives each test the layouts as memory files and a small text database, so nothing is read from
// the game's own data. The list itself is not made here: a test calls loadList once the files are
// as it wants them.
class UserInfoRecordListTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::userInfoLayoutFiles()) addFile(file.name, file.bytes);
    // The keys below are the ones the tests look up: a character name for number 3, a row label
    // and a window title. A test that needs another text must add its key here, as the database
    // holds nothing else from this fixture.
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_PN_char_name_long_0003", .text = u"Third Hero"},
         {.key = "SYS_MENU_6-1_record_total", .text = u"Battles"},
         {.key = "SYS_MENU_6-1_record_title", .text = u"Records"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override {
    // The list goes first, while the text database and the base's set-up it was loaded with still
    // exist; the rest follows in the reverse order of SetUp.
    list_.reset();
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Loading takes several passes: each one steps the loader first and then asks the list again,
  // until load() returns true. The bound of 400 turns a load that never ends into a failed test
  // instead of a hang.
  void loadList() {
    list_ = std::make_unique<D2aUserInfoRecordList>();
    bool loaded = false;
    for (int pass = 0; pass < 400 && !loaded; ++pass) {
      ovn::Loader::getInstance()->update();
      loaded = list_->load();
    }
    ASSERT_TRUE(loaded);
  }
  // Returns "?" when the task, the object or its first text key is missing, and an empty string
  // when the key is there without text, so a test can tell the two apart. The cast is unchecked:
  // the named object must be a message.
  static std::u16string textOf(ovn::D2aTask* task, const char* object) {
    const auto* m = task ? static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)))
                         : nullptr;
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // A null task or an unknown object name counts as not visible. A false answer therefore does not
  // prove that the object exists, and a misspelt name would pass an EXPECT_FALSE.
  static bool visible(ovn::D2aTask* task, const char* object) {
    const ovn::D2aCommon* o = task ? task->data().findObjectByHash(ovn::crc32String(object)) : nullptr;
    return o && o->isVisible();
  }
  // Ten entries: row 0 a character with one value, row 1 a text with two,
  // the rest empty.
  static std::vector<UserInfoRecordEntry> page(const char16_t* first) {
    std::vector<UserInfoRecordEntry> entries(D2aUserInfoRecordList::kRowsPerPage);
    // The number 3 leads to the key ending in 0003, thus "Third Hero", while the next entry gives
    // the hash of its label's key. The last field tells whether the second value is shown.
    entries[0] = {3, first, u"", false};
    entries[1] = {ovn::crc32Constant("SYS_MENU_6-1_record_total"), u"12", u"40", true};
    return entries;
  }
  std::unique_ptr<D2aUserInfoRecordList> list_;
};

TEST_F(UserInfoRecordListTest, SetUpHidesTheMenuPartsAndPlacesBothPagesOfRows) {
  loadList();
  ovn::D2aTask* layout = list_->layout();
  EXPECT_FALSE(visible(layout, "com_l_btn_menu_00"));
  EXPECT_FALSE(visible(layout, "multi_g_setting_00"));
  EXPECT_NE(list_->window().window().task(), nullptr);
  // x of "n_pos_info"; y: row i mod 10 times 44 below the three origins'
  // y (364 + 52 + 8).
  for (std::int32_t row : {0, 3, 13}) {
    // Rows 3 and 13 both expect 424 + 44 * 3 = 556: the two pages lie on top of each other, and
    // only their animation keeps them apart.
    const ovn::D2aVarPos* root = list_->rowLayout(row)->findObjectVarPos(ovn::crc32Constant("_root_"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->channels[0].keyAt(0)->value, 90.0f) << row;
    EXPECT_EQ(root->channels[1].keyAt(0)->value, 424.0f + 44.0f * static_cast<float>(row % 10)) << row;
    EXPECT_FALSE(visible(list_->rowLayout(row), "m_record_00")) << row;
  }
  EXPECT_TRUE(list_->row(0)->isState(D2aRecordRowItem::kLoop));
  // The second page starts parked on the hidden frame and does not play, otherwise its rows would
  // cover those of the first.
  EXPECT_EQ(list_->row(10)->getFrame(), D2aUserInfoRecordList::kHiddenFrame);
  EXPECT_FALSE(list_->row(10)->isPlaying());
}

TEST_F(UserInfoRecordListTest, APageShowsLabelsValuesAndTheSecondValueOnlyWhenItHasOne) {
  loadList();
  const std::vector<UserInfoRecordEntry> entries = page(u"7");
  list_->showPage(ovn::crc32Constant("SYS_MENU_6-1_record_title"), entries.data());
  ovn::D2aTask* chara = list_->rowLayout(0);
  EXPECT_EQ(textOf(chara, "m_item_00"), u"Third Hero");
  EXPECT_EQ(textOf(chara, "m_record_fraction_00"), u"7");
  EXPECT_FALSE(visible(chara, "m_record_fraction_slash_00"));
  EXPECT_FALSE(visible(chara, "m_record_fraction_01"));
  ovn::D2aTask* text = list_->rowLayout(1);
  EXPECT_EQ(textOf(text, "m_item_00"), u"Battles");
  EXPECT_TRUE(visible(text, "m_record_fraction_slash_00"));
  EXPECT_EQ(textOf(text, "m_record_fraction_01"), u"40");
  EXPECT_TRUE(list_->row(1)->isDisplayed());
  // An entry left at its defaults hides its row, so a page with fewer records needs no separate
  // count.
  EXPECT_FALSE(list_->row(2)->isDisplayed());
  EXPECT_EQ(textOf(list_->window().caption().task(), "m_caption_00"), u"Records");
}

TEST_F(UserInfoRecordListTest, TurningTwiceTheSameWayShowsTheThirdPageInTheFirstPagesRows) {
  loadList();
  const std::vector<UserInfoRecordEntry> first = page(u"1");
  const std::vector<UserInfoRecordEntry> second = page(u"2");
  const std::vector<UserInfoRecordEntry> third = page(u"3");
  // Rows 0 to 9 and 10 to 19 take turns: showPage fills the first ten, the first slide fills the
  // other ten and makes 10 the first shown row, and the next slide returns to 0. Direction 1
  // brings the new page in from the right, -1 from the left.
  list_->showPage(0, first.data());
  list_->slidePage(0, second.data(), 1);
  EXPECT_EQ(list_->shownFirstRow(), 10);
  EXPECT_EQ(textOf(list_->rowLayout(10), "m_record_fraction_00"), u"2");
  EXPECT_TRUE(list_->row(0)->isState(D2aRecordRowItem::kOutToLeft));
  EXPECT_TRUE(list_->row(10)->isState(D2aRecordRowItem::kInFromRight));
  // No update runs between the slides, so the rows must change roles even though the last slide
  // has not played out.
  list_->slidePage(0, third.data(), 1);
  EXPECT_EQ(list_->shownFirstRow(), 0);
  EXPECT_EQ(textOf(list_->rowLayout(0), "m_record_fraction_00"), u"3");
  // The previous page slides the other way.
  list_->slidePage(0, second.data(), -1);
  EXPECT_TRUE(list_->row(0)->isState(D2aRecordRowItem::kOutToRight));
  EXPECT_TRUE(list_->row(10)->isState(D2aRecordRowItem::kInFromLeft));
  // An in goes on to the loop; an out holds its end; a row that has played
  // out waits until a new state comes (a negative one is none).
  for (int frame = 0; frame < 30; ++frame) list_->update(1.0f / 30.0f);
  EXPECT_TRUE(list_->row(10)->isState(D2aRecordRowItem::kLoop));
  EXPECT_FALSE(list_->row(0)->isPlaying());
  EXPECT_EQ(list_->row(0)->state(), D2aRecordRowItem::kOutToRight);
  // A copy is used, so the state call below is made on this item and not on the one the list
  // holds.
  D2aRecordRowItem row = *list_->row(0);
  row.setState(-1, false, true);
  EXPECT_EQ(row.state(), D2aRecordRowItem::kOutToRight);
}

TEST_F(UserInfoRecordListTest, ClosedOnceTheOutHasPlayed) {
  loadList();
  list_->in();
  EXPECT_FALSE(list_->isClosed());
  // Fifteen steps of 1/30 make half a second, enough for the in to end. isClosed turns true here
  // too, without any out: it is false while the in or the out plays, so true alone does not mean
  // that the list was sent out.
  for (int frame = 0; frame < 15; ++frame) list_->update(1.0f / 30.0f);
  EXPECT_TRUE(list_->isClosed());
  list_->out();
  EXPECT_FALSE(list_->isClosed());
  for (int frame = 0; frame < 15; ++frame) list_->update(1.0f / 30.0f);
  EXPECT_TRUE(list_->isClosed());
}

TEST_F(UserInfoRecordListTest, WithoutItsLayoutsTheListStillLoadsAndDoesNothing) {
  // This has to come before loadList, since SetUp has already added the layouts. The load must
  // still end with true, or loadList would fail; the rows then have no task, and each call below
  // has to cope with that.
  platform::file::clearMemoryFiles();
  loadList();
  EXPECT_EQ(list_->row(0)->task(), nullptr);
  const std::vector<UserInfoRecordEntry> entries = page(u"1");
  list_->showPage(0, entries.data());
  list_->slidePage(0, entries.data(), -1);
  list_->in();
  list_->update(1.0f / 30.0f);
  list_->draw();
  // With no layout there is no animation to wait for, so a single step after in() is enough, where
  // the loaded list needs more.
  EXPECT_TRUE(list_->isClosed());
}

}  // namespace
}  // namespace vask

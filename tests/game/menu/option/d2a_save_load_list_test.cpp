// The save and load list over its layouts and a small text database
// (memory files through the real loader): an empty slot's title and cleared
// panel, the date and time and the play time in two digits, the focus
// passing to the special rows at the list's ends with the cursor sound,
// moves inside the slots scrolling the list, and one icon entry per hero
// and model (an icon that fails to load never shown).
#include "game/menu/option/d2a_save_load_list.h"

#include <gtest/gtest.h>

#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/ui/menu_input.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

SaveSlotSummary saved(std::int32_t hero, std::uint16_t hours, std::uint16_t minutes) {
  SaveSlotSummary s;
  s.day = 3;
  s.firstName.assignCStr(u"Ann");
  s.secondName.assignCStr(u"Lee");
  s.heroId = hero;
  s.heroLevel = 42;
  s.playHours = hours;
  s.playMinutes = minutes;
  s.setTime(2026, 12, 31, 7, 5);
  for (int i = 0; i < 3; ++i) s.resources.push(10 * (i + 1));
  s.resourceValue = 500;
  return s;
}

class SaveLoadListTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::dataSelectLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_0-2-1_preview_title_99", .text = u"NO DATA"},
        {.key = "SYS_COMMON_index_hidden", .text = u"---"},
        // A '%' of the text is shown as it is, never read as a format.
        {.key = "SYS_COMMON_date", .text = u"%s[year]/[month]/[day]"},
        {.key = "SYS_COMMON_days_3", .text = u"Day 3"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    list_ = new D2aSaveLoadList();
    for (int i = 0; i < 1000 && !list_->updateLoading(); ++i) settle();
    ASSERT_EQ(list_->state(), D2aSaveLoadList::kReady);
    ASSERT_NE(list_->autoRow(), nullptr);
    ASSERT_NE(list_->detailTexts(), nullptr);
    slots_[0] = SaveSlotSummary();  // slot 1 empty
    for (int i = 1; i < 10; ++i) slots_[i] = saved(i, 1, 0);
    list_->setSlotRows(slots_, 10);
    list_->setAutoRow(SaveSlotSummary());
  }
  void TearDown() override {
    delete list_;
    ovn::TextDatabaseSystem::destroyInstance();
    root_.destroyChildren();
    ovn::Controller::destroy();
    DatabaseFixture::TearDown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      list_->update(1.0f / 30.0f);
      list_->draw();
      settle();
    }
  }
  std::u16string value(int line, int column) {
    char name[64];
    std::snprintf(name, sizeof name, "m_msg_list_data_%02d_right_%02d", line, column);
    return messageText(list_->detailTexts(), name);
  }
  // The sound select made ("" for none).
  std::string selectSound(std::int32_t row, const SaveSlotSummary& s, std::int32_t direction) {
    const std::uint32_t before = sound_->requestCount();
    list_->select(row, s, direction);
    return sound_->requestCount() != before ? sound_->lastRequest().name : std::string();
  }

  SoundManager* sound_ = nullptr;
  D2aSaveLoadList* list_ = nullptr;
  SaveSlotSummary slots_[10];
};

TEST_F(SaveLoadListTest, AnEmptySlotShowsTheEmptyTitleAndAClearedPanel) {
  EXPECT_EQ(messageText(list_->autoRow()->task(), "m_name_00_anim"), u"NO DATA");
  ASSERT_EQ(list_->list()->records().count(), 10u);
  const char16_t* first = list_->list()->records()[0].text.c_str();
  EXPECT_EQ(std::u16string(first ? first : u""), u"NO DATA");
  EXPECT_EQ(std::u16string(list_->list()->records()[1].text.c_str()), u"<olfont>LeeAnn</olfont>");  // the base language: second part first

  list_->open(1);
  frames(20);
  list_->select(2, slots_[1], D2aSaveLoadList::kNoMove);  // a save first: the panel filled
  EXPECT_EQ(value(0, 0), u"<olfont>LeeAnn</olfont>");  // the base language: second part first
  list_->select(1, slots_[0], D2aSaveLoadList::kNoMove);
  EXPECT_TRUE(list_->detail().isCleared());
  for (const auto& [line, column] : {std::pair{0, 0}, {1, 0}, {1, 2}, {2, 0}, {3, 0}}) {
    EXPECT_EQ(value(line, column), u"---") << line << "," << column;
  }
  EXPECT_EQ(messageText(list_->detailTexts(), "m_msg_day_00"), u"---");
  EXPECT_FALSE(objectVisible(list_->detailTexts(), "t_charaicon_00"));
  EXPECT_FALSE(objectVisible(list_->detailTexts(), "t_icon_gender_00"));
  EXPECT_EQ(list_->iconIndex(), -1);
}

// The slots' window stands where the screen's "n_pos_vertical" puts it and
// the slots in it, from the window's first row: not at the default place,
// nor at the screen's corner.
TEST_F(SaveLoadListTest, TheSlotsStandInTheirWindowWhereTheScreenPlacesIt) {
  const std::uint32_t root = ovn::crc32String("_root_");
  ovn::D2aTask* window = list_->list()->layout();
  ASSERT_NE(window, nullptr);
  EXPECT_FLOAT_EQ(d2aPosKey(window, root, 0), ovn::test::kDataSelectListX);
  EXPECT_FLOAT_EQ(d2aPosKey(window, root, 1), ovn::test::kDataSelectListY);
  ovn::D2aTask* first = list_->list()->list()->itemLayout(0);
  ASSERT_NE(first, nullptr);
  const float rowX = ovn::test::kDataSelectListX + d2aPosKey(window, ovn::crc32String("n_vertical_00"), 0);
  EXPECT_FLOAT_EQ(d2aPosKey(first, root, 0), rowX);
  EXPECT_GT(d2aPosKey(first, root, 1), ovn::test::kDataSelectListY + d2aPosKey(window, ovn::crc32String("n_vertical_00"), 1));
}

TEST_F(SaveLoadListTest, DateTimeAndPlayTimeInTwoDigits) {
  list_->open(2);
  frames(20);
  list_->select(2, saved(2, 12, 3), D2aSaveLoadList::kNoMove);
  EXPECT_FALSE(list_->detail().isCleared());
  EXPECT_EQ(value(2, 0), u"%s2026/12/31 07:05");
  EXPECT_EQ(value(3, 0), u"12:03");
  EXPECT_EQ(value(1, 2), u"42");
  EXPECT_EQ(messageText(list_->detailTexts(), "m_msg_day_00"), u"Day 3");
  EXPECT_TRUE(objectVisible(list_->detailTexts(), "t_icon_gender_00"));
  ovn::D2aTask* resources = findD2aChild(list_->detailTexts(), "com_p_resource_player_00", 0);
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(messageText(resources, "m_qp_number_00"), u"500");
  EXPECT_EQ(messageText(resources, "m_resource_number_00"), u"30") << "material EX";
  EXPECT_EQ(messageText(resources, "m_resource_number_02"), u"10") << "material B";
}

TEST_F(SaveLoadListTest, TheListsEndsPassTheFocusToTheSpecialRows) {
  list_->open(1);
  frames(20);
  EXPECT_EQ(selectSound(0, SaveSlotSummary(), D2aSaveLoadList::kUp), uiSoundName(3));
  EXPECT_EQ(list_->row(), 0);
  EXPECT_EQ(list_->autoRow()->itemState(), D2aFrexibleListItem::kFocus);
  EXPECT_EQ(selectSound(1, slots_[0], D2aSaveLoadList::kDown), uiSoundName(3));
  EXPECT_EQ(list_->autoRow()->itemState(), D2aFrexibleListItem::kUnfocus);
  EXPECT_EQ(list_->list()->getCurrentId(), 0);
  // Inside the slots the list moves its own cursor.
  list_->select(2, slots_[1], D2aSaveLoadList::kDown);
  frames(20);
  EXPECT_EQ(list_->list()->getCurrentId(), 1);
  list_->select(10, slots_[9], D2aSaveLoadList::kNoMove);
  frames(20);
  EXPECT_EQ(list_->list()->getCurrentId(), 9);
  EXPECT_EQ(selectSound(11, SaveSlotSummary(), D2aSaveLoadList::kDown), uiSoundName(3));
  EXPECT_EQ(list_->row(), 11);
  EXPECT_TRUE(list_->detail().isCleared()) << "no network";
}

TEST_F(SaveLoadListTest, OneIconEntryPerHeroAndModelAndAFailedIconNeverShows) {
  list_->requestIcon(5, 0);
  list_->requestIcon(5, 0);
  list_->requestIcon(-1, 0);
  EXPECT_EQ(list_->icons().count(), 1u);
  list_->requestIcon(6, 0);
  ASSERT_EQ(list_->icons().count(), 2u);
  EXPECT_EQ(list_->icons()[1].model, 1);
  EXPECT_TRUE(list_->iconsPending());
  list_->open(3);
  list_->select(3, saved(6, 1, 0), D2aSaveLoadList::kNoMove);
  EXPECT_EQ(list_->iconIndex(), 1);
  frames(30);
  EXPECT_FALSE(list_->iconsPending());
  EXPECT_FALSE(objectVisible(list_->detailTexts(), "t_charaicon_00")) << "no such file";
}

}  // namespace
}  // namespace vask::test

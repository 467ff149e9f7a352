// The title overlay's table and lists over a user title database: condition
// kinds and texts, the owned names, the filters and the info line.
#include "game/flow/d2a_nickname_overlay.h"

#include <gtest/gtest.h>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/database/user_title_db.h"
#include "game/flow/room_setup_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tests/game/database/database_fixture.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Gives the hero id for a playable index. The index isn't checked, so the count passed to fill
// must match the two ids: index 0 is hero 1, index 1 is hero 2.
std::int32_t rosterAt(std::int32_t index) {
  static constexpr std::int32_t kIds[] = {1, 2};
  return kIds[index];
}

// Sets up the command list, the title records and the texts before a test body makes its overlay,
// since the overlay already has its titles when constructed, before any fill.
class NicknameOverlayTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Two playable heroes, 1 and 2. Title 3's hero 5 is left out on purpose, so the rows have a
    // title to drop.
    CommandList::createInstance()->fill(2, rosterAt);
    // 0 hero 2 wins 5 times; 1 everyone's uses; 2 hero 2 loses; 3 hero 5
    // (whom the command list lacks); 4 no condition; 5 total wins.
    addRecordFile(UserTitleDB::kPath,
                  {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                                 {DbRecord(40).text(0, "T0").text(8, "ch002").text(16, "WIN_NUM").i32(24, 5),
                                  DbRecord(40).text(0, "T1").text(8, "other").text(16, "USE_NUM").i32(24, 3),
                                  DbRecord(40).text(0, "T2").text(8, "ch002").text(16, "LOSE_NUM").i32(24, 2),
                                  DbRecord(40).text(0, "T3").text(8, "ch005").text(16, "WIN_NUM"),
                                  DbRecord(40).text(0, "T4").text(8, "other"),
                                  DbRecord(40).text(0, "T5").text(8, "total").text(16, "WIN_NUM").i32(24, 9)})});
    // The record file has to be added before this load, which reads it; a failed load stops the
    // set-up here.
    ASSERT_TRUE(load(*UserTitleDB::createInstance()));
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    // Of the six titles only T5 has a word of its own, so a composed title can get text from title
    // 5 alone. Hero 2 has a long and a short name that differ, which shows which of the two a line
    // uses.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{"SYS_MES_user_title_sys_02", u"Win [times] with [chara_name]"}, {"SYS_MES_user_title_sys_01", u"Win [times]"},
         {"SYS_MES_user_title_sys_00", u"Play [times]"}, {"SYS_PN_char_name_long_0002", u"Bram of the Gate"},
         {"SYS_PN_char_name_short_0002", u"Bram"}, {"SYS_MENU_6-1-1_list_title_1-1", u"Front"},
         {"SYS_MENU_6-1-1_list_title_1-2", u"Back"}, {"SYS_MENU_6-1-1_list_title_2-1", u" all"},
         {"SYS_MENU_6-1-1_list_title_2-2", u" sorted"}, {"SYS_MENU_6-1-1_list_title_2-3", u" plain"},
         {"SYS_MENU_6-1-1_unlock_caption", u"To unlock"}, {"T5", u"Victor"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // Takes the singletons down in the reverse of the order SetUp made them, and before the base
  // fixture goes.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    UserTitleDB::destroyInstance();
    CommandList::destroyInstance();
    DatabaseFixture::TearDown();
  }
};

TEST_F(NicknameOverlayTest, ConditionKindsGiveTheirTextsAndLoseNumShowsNone) {
  // No fill is needed here: the titles, their kinds and their info lines come from the database
  // and not from the save data.
  D2aNicknameOverlay overlay;
  ASSERT_EQ(overlay.titleCount(), 6);
  struct Case {
    std::int32_t title, kind;
    const char* text;
  };
  // The text depends on the kind and on whom the record counts. Titles 0 and 5 are both kind 1,
  // but "ch002" takes the text with a name in it and "total" the one without. Kind 2 (losses) and
  // kind 3 (no condition) have no text, so their id is 0.
  const Case cases[] = {{0, 1, "SYS_MES_user_title_sys_02"}, {1, 0, "SYS_MES_user_title_sys_00"},
                        {2, 2, nullptr},                      {4, 3, nullptr},
                        {5, 1, "SYS_MES_user_title_sys_01"}};
  for (const Case& c : cases) {
    const D2aNicknameOverlay::TitleRecord* t = overlay.title(c.title);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->conditionKind, c.kind) << c.title;
    EXPECT_EQ(t->conditionTextId, c.text ? ovn::crc32String(c.text) : 0u) << c.title;
  }
  EXPECT_EQ(overlay.infoLine(2), u"");  // "LOSE_NUM"
  EXPECT_EQ(overlay.infoLine(4), u"");
  // The count from the record replaces [times]: title 5 asks for 9 wins.
  EXPECT_EQ(overlay.infoLine(5), u"Win 9");
  EXPECT_EQ(overlay.infoLine(1), u"Play 3");
  EXPECT_NE(overlay.infoLine(0).find(u"Win 5 with "), std::u16string::npos);
  EXPECT_EQ(overlay.infoLine(0).find(u"[chara_name]"), std::u16string::npos);
  // An index past the last title gives an empty line.
  EXPECT_EQ(overlay.infoLine(99), u"");
}

TEST_F(NicknameOverlayTest, FiltersLeaveOutHeroesTheCommandListLacksAndSortOwnedTitlesLatestFirst) {
  UserSlotData record;
  UserOptions options;
  // Titles 2 and 5 are owned with different dates, so the sort has an order to prove. Title 5 is
  // also the choice for list 1, the back list.
  options.markTitle(2);
  options.setTitleDate(2, SaveDate{2025, 3, 1});
  options.markTitle(5);
  options.setTitleDate(5, SaveDate{2026, 1, 1});
  options.setSelectedTitle(1, 5);
  RoomSetupData data;
  data.fillFromSaveData(record, options);
  D2aNicknameOverlay overlay;
  overlay.fill(data);
  // Title 3 drops out, since its hero 5 isn't in the command list. From there on row and title
  // numbers part: title 5 stands in row 4, and the cursor counts rows.
  EXPECT_EQ(overlay.rows(0), (std::vector<std::int32_t>{0, 1, 2, 4, 5}));
  EXPECT_EQ(overlay.cursor(1), 4);  // the back title 5
  // A title not owned takes the shared "unknown" name; an owned one takes the hash of its own name
  // id.
  EXPECT_EQ(overlay.title(0)->nameTextId, ovn::crc32String("SYS_COMMON_unknown_3"));
  EXPECT_EQ(overlay.title(5)->nameTextId, ovn::crc32String("T5"));
  // Owned first (title 4 asks nothing: owned today), the latest first.
  overlay.buildList(0, 1, 2);
  // Filter 1 moves owned titles to the front but drops none of the others.
  EXPECT_EQ(overlay.rows(0).front(), 4);
  EXPECT_EQ(overlay.rows(0)[1], 5);
  EXPECT_EQ(overlay.rows(0)[2], 2);
  EXPECT_EQ(overlay.cursor(0), 2);
  // Filter -1 keeps the titles tied to no single hero, those recorded as "other" or "total".
  overlay.buildList(0, -1, 0);
  EXPECT_EQ(overlay.rows(0), (std::vector<std::int32_t>{1, 4, 5}));
  overlay.buildList(0, 2 + 1, 0);  // playable index 1: hero 2
  EXPECT_EQ(overlay.rows(0), (std::vector<std::int32_t>{0, 2}));
  // There are two lists, 0 and 1; another index gives no rows.
  EXPECT_TRUE(overlay.rows(2).empty());
}

TEST_F(NicknameOverlayTest, WithoutItsLayoutsTheViewStillLoadsAndTheListsStillMove) {
  RoomSetupData data;
  UserSlotData record;
  UserOptions options;
  data.fillFromSaveData(record, options);
  D2aNicknameOverlay overlay;
  overlay.fill(data);
  bool loaded = false;
  // Loading is spread over frames: load is asked again after each settle until it reports true,
  // and the bound of 400 turns a stuck load into a failure instead of a hang.
  for (int frame = 0; frame < 400 && !loaded; ++frame) {
    loaded = overlay.load();
    settle();
  }
  ASSERT_TRUE(loaded);
  overlay.open();
  // The cursor works on the rows alone, without a window: up from row 0 wraps to row 4, the last
  // of five.
  overlay.move(D2aNicknameOverlay::kMoveUp);
  EXPECT_EQ(overlay.cursor(0), 4);
  overlay.move(D2aNicknameOverlay::kMoveFilterOn);
  overlay.move(D2aNicknameOverlay::kMoveBackList);
  overlay.update(1.0f / 30.0f);
  overlay.draw();
  // With no layouts there is nothing to play out, so the overlay counts as closed at once, without
  // an update.
  overlay.close();
  EXPECT_TRUE(overlay.isClosed());
}

TEST_F(NicknameOverlayTest, TheComposedTitleJoinsTheWordsThatHaveTextsByTheLanguage) {
  D2aNicknameOverlay overlay;
  // The language index is global, so it is kept here and put back at the end. The loop uses
  // EXPECT, which doesn't leave the function early, so the restore is reached after a mismatch
  // too.
  const std::int32_t language = ovn::getLanguageIndex();
  struct Case {
    // Language 1 puts a space between the words and language 0 joins them directly. The space
    // needs two words: front 1 has no text, so {1, 1, 5} gives "Victor" without a leading space.
    std::int32_t language, front, back;
    const char16_t* text;
  };
  // Title 5's word is "Victor"; title 1's has no text; 99 is no title.
  const Case cases[] = {{1, 5, 5, u"Victor Victor"}, {0, 5, 5, u"VictorVictor"}, {1, 1, 5, u"Victor"},
                        {15, 5, 99, u"Victor"},     {1, -1, 99, u""}};
  for (const Case& c : cases) {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(c.language));
    overlay.setTitles(c.front, c.back);
    EXPECT_EQ(overlay.composedTitle(), c.text) << c.language << " " << c.front << " " << c.back;
  }
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
}

// Reads the first key of a message object's first text channel. The object is cast without a check
// of its type, so the name passed must be that of a message.
std::u16string textOf(ovn::D2aTask* task, const char* object) {
  const auto* m =
      task ? static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object))) : nullptr;
  // "?" marks a missing task, object or key, so a failed lookup can't pass for a text that is
  // really empty.
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

TEST_F(NicknameOverlayTest, TheViewLoadsItsListsAndMovesWrapPageFilterAndSwitchLists) {
  // Both sets of layouts must be in place before load is first called, as the windows and the
  // unlock panel are built from them.
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  for (const ovn::test::MenuLayoutFile& file : ovn::test::userInfoLayoutFiles()) addFile(file.name.c_str(), file.bytes);
  UserSlotData record;
  UserOptions options;
  // Owning title 5 makes its word readable in the rows, and choosing it as the back title starts
  // the back cursor on row 4.
  options.markTitle(5);
  options.setTitleDate(5, SaveDate{2026, 1, 1});
  options.setSelectedTitle(1, 5);
  RoomSetupData data;
  data.fillFromSaveData(record, options);
  D2aNicknameOverlay overlay;
  overlay.fill(data);
  bool loaded = false;
  for (int frame = 0; frame < 400 && !loaded; ++frame) {
    loaded = overlay.load();
    settle();
  }
  ASSERT_TRUE(loaded);
  ASSERT_NE(overlay.layout(), nullptr);
  ovn::D2aTask* panel = overlay.layout()->findChild("multi_p_nickname_unlock_00", 0);
  EXPECT_EQ(textOf(panel, "m_unlock_caption_00"), u"To unlock");
  EXPECT_EQ(panel->frame(), 30.0f);
  for (std::int32_t list = 0; list < 2; ++list) {
    ASSERT_NE(overlay.window(list), nullptr);
    EXPECT_EQ(overlay.window(list)->entryCount(), 5) << list;
  }
  // The caption is the list's name followed by the filter's: "Front" and " all" for filter 0.
  EXPECT_EQ(textOf(overlay.window(0)->frame().caption().task(), "m_caption_00"), u"Front all");
  // Row 4 holds the owned title 5 with its word; row 0 holds title 0, which isn't owned and so is
  // disabled.
  EXPECT_EQ(std::u16string(overlay.window(1)->records()[4].text.c_str()), u"Victor");
  EXPECT_EQ(overlay.window(1)->records()[0].isEnabled, 0);
  // The front list: titles 0, 1, 2, 4, 5 with the cursor on the first.
  EXPECT_EQ(overlay.shownInfoLine(), u"Win 5 with Bram of the Gate");
  EXPECT_EQ(textOf(overlay.layout(), "m_unlock_00"), u"Win 5 with Bram of the Gate");
  struct Step {
    std::int32_t move, cursor;
  };
  // Each step starts from the cursor the last one left. A page covers all five rows here, so page
  // down from row 0 stops at row 4 and only the next one wraps to 0; page up mirrors this.
  const Step steps[] = {{D2aNicknameOverlay::kMoveUp, 4},       {D2aNicknameOverlay::kMoveDown, 0},
                        {D2aNicknameOverlay::kMovePageDown, 4}, {D2aNicknameOverlay::kMovePageDown, 0},
                        {D2aNicknameOverlay::kMovePageUp, 4},   {D2aNicknameOverlay::kMovePageUp, 0},
                        {D2aNicknameOverlay::kMoveDown, 1}};
  for (const Step& step : steps) {
    overlay.move(step.move);
    EXPECT_EQ(overlay.cursor(0), step.cursor) << step.move;
  }
  // The last step left the cursor on row 1, which is title 1.
  EXPECT_EQ(overlay.shownInfoLine(), u"Play 3");
  // The filters step 0, 1, -1, then the playable characters; hero 1 has no
  // titles, hero 2 two, and the caption names the character.
  const std::int32_t filters[] = {1, -1, 2, 3};
  for (std::int32_t f : filters) {
    overlay.move(D2aNicknameOverlay::kMoveFilterOn);
    EXPECT_EQ(overlay.filter(0), f);
  }
  EXPECT_EQ(overlay.rows(0), (std::vector<std::int32_t>{0, 2}));
  // A character filter puts the short name in brackets in place of the filter's own text.
  EXPECT_EQ(overlay.caption(0), u"Front(Bram)");
  EXPECT_EQ(textOf(overlay.window(0)->frame().caption().task(), "m_caption_00"), u"Front(Bram)");
  // Back to filter 0 first, so that one step back has to wrap to the far end of the filters.
  overlay.buildList(0, 0, 0);
  overlay.move(D2aNicknameOverlay::kMoveFilterBack);
  EXPECT_EQ(overlay.filter(0), 28);
  // The back list becomes active; its cursor's title gives the info line.
  overlay.move(D2aNicknameOverlay::kMoveBackList);
  EXPECT_EQ(overlay.activeList(), 1);
  EXPECT_EQ(overlay.shownInfoLine(), u"Win 9");
  // The move selects the back list and doesn't toggle: a second one changes nothing.
  overlay.move(D2aNicknameOverlay::kMoveBackList);
  EXPECT_EQ(overlay.activeList(), 1);

  EXPECT_FALSE(overlay.isClosed());
  overlay.open();
  EXPECT_TRUE(overlay.window(0)->isWindowState(0));
  // With its windows loaded the overlay closes over time: not closed right after the call, but
  // closed after 30 updates, one second in all.
  overlay.close();
  EXPECT_FALSE(overlay.isClosed());
  for (int frame = 0; frame < 30; ++frame) overlay.update(1.0f / 30.0f);
  EXPECT_TRUE(overlay.isClosed());
}

// The user info page fills the overlay from the room's data once the
// overlay has loaded: both windows take their rows then, and each list's
// rows stand in its own window, right of the window's left edge (they
// stood empty, and then both at the screen's corner).
TEST_F(NicknameOverlayTest, AFillAfterTheLoadGivesEachWindowItsRowsInsideIt) {
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  for (const ovn::test::MenuLayoutFile& file : ovn::test::userInfoLayoutFiles()) addFile(file.name.c_str(), file.bytes);
  D2aNicknameOverlay overlay;
  bool loaded = false;
  for (int frame = 0; frame < 400 && !loaded; ++frame) {
    loaded = overlay.load();
    settle();
  }
  ASSERT_TRUE(loaded);
  for (std::int32_t list = 0; list < 2; ++list) ASSERT_NE(overlay.window(list), nullptr);
  // Loading alone gives the windows no rows; they come with the fill.
  EXPECT_EQ(overlay.window(0)->entryCount(), 0);
  UserSlotData record;
  UserOptions options;
  RoomSetupData data;
  data.fillFromSaveData(record, options);
  // Nothing is owned in these fresh options, yet each window gets five rows, since titles not
  // owned are listed too.
  overlay.fill(data);
  float rowX[2] = {};
  for (std::int32_t list = 0; list < 2; ++list) {
    D2aFlexibleListScrollMenu* window = overlay.window(list);
    EXPECT_EQ(window->entryCount(), 5) << list;
    ASSERT_NE(window->list(), nullptr);
    ovn::D2aTask* row = window->list()->itemLayout(0);
    ASSERT_NE(row, nullptr);
    // The transform is written as five floats, of which the first is the x position compared
    // below.
    float at[5] = {};
    row->getObjectTransform(ovn::crc32Constant("_root_"), at);
    rowX[list] = at[0];
    float windowAt[5] = {};
    overlay.layout()->getObjectTransform(ovn::crc32Constant(list == 0 ? "n_list_00" : "n_list_01"), windowAt);
    EXPECT_GT(rowX[list], windowAt[0]) << list;
  }
  // The back list's rows must stand right of the front list's, which fails if both lists are
  // placed at the same spot.
  EXPECT_GT(rowX[1], rowX[0]);
}

}  // namespace
}  // namespace vask::test

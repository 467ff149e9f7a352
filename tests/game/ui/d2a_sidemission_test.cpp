// The side-mission screen over its layouts and a home base and a pause
// given through its service table: the five-mark limits with their warning
// and dialog, a locked row's text, look and refused order, the count
// texts, the bond-level sort, the committed slots, and a failed mission of
// the pause.
#include "game/ui/d2a_sidemission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_dialog.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace sidemission_test {
namespace {

constexpr float kDt = 1.0f / 30.0f;

// The home base and the pause the screen reads.
struct World {
  std::vector<SidemissionBaseEntry> base;
  // A slot holds a character number, and -1 stands for an empty one. The screen reads its starting
  // marks from these arrays and commitMarks writes them back, so a test can set them before
  // opening and compare them afterwards.
  std::int32_t favorites[5] = {-1, -1, -1, -1, -1};
  std::int32_t orders[5] = {-1, -1, -1, -1, -1};
  std::vector<SidemissionPauseEntry> pause;
  // Pairs of a name hash and the state of that mission. A hash with no pair here makes
  // pauseMissionState return false.
  std::vector<std::pair<std::uint32_t, SidemissionMissionState>> states;
};
// The service lambdas capture nothing and reach the test's data through this pointer. It is set
// before the table is registered and cleared only after the table is withdrawn.
World* gWorld = nullptr;

// Builds a table whose lambdas look at gWorld when they are called, not when the table is made.
// That is why a test can fill world_ after SetUp and still have its values seen by the screen.
SidemissionServices worldServices() {
  SidemissionServices s;
  s.basecampExists = [] { return true; };
  s.stageListExists = [] { return true; };
  s.basecampCurrentStage = [] { return 1; };
  s.basecampStageNameId = [] { return 7u; };
  // Writes at most capacity entries and returns how many were written, so entries past the
  // capacity are dropped and not counted.
  s.basecampEntries = [](SidemissionBaseEntry* out, std::int32_t capacity) {
    std::int32_t n = 0;
    for (const SidemissionBaseEntry& e : gWorld->base) {
      if (n < capacity) out[n++] = e;
    }
    return n;
  };
  s.favoriteSlot = [](std::int32_t i) { return gWorld->favorites[i]; };
  s.orderSlot = [](std::int32_t i) { return gWorld->orders[i]; };
  s.setFavoriteSlot = [](std::int32_t i, std::int32_t c) { gWorld->favorites[i] = c; };
  s.setOrderSlot = [](std::int32_t i, std::int32_t c) { gWorld->orders[i] = c; };
  s.battleExists = [] { return true; };
  s.pauseExists = [] { return true; };
  s.battleStageNameId = [] { return 9u; };
  s.pauseEntries = [](SidemissionPauseEntry* out, std::int32_t capacity) {
    std::int32_t n = 0;
    for (const SidemissionPauseEntry& e : gWorld->pause) {
      if (n < capacity) out[n++] = e;
    }
    return n;
  };
  // Searches by name hash and takes the first match. With no match, out is left untouched and the
  // result is false.
  s.pauseMissionState = [](std::uint32_t nameId, SidemissionMissionState& out) {
    for (const auto& [id, state] : gWorld->states) {
      if (id == nameId) {
        out = state;
        return true;
      }
    }
    return false;
  };
  // Integer division gives one level for each full hundred points: the 250 points of the pause
  // test become level 2.
  s.bondLevelFromPoints = [](std::int32_t points) { return points / 100; };
  // Only the last decimal digit of the id goes into the text, so id 5 reads "mission 5" and id 15
  // would read the same. Test ids must differ in that digit to be told apart.
  s.sideMissionText = [](ovn::SimpleStringWide& out, std::int32_t id, std::uint32_t) {
    const std::u16string text = u"mission " + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
    out.assignCStr(text.c_str());
  };
  return s;
}

class SidemissionTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::sidemissionLayoutFiles()) addFile(file.name, file.bytes);
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    // Names exist for characters 2 and 3 alone. Tests that compare names or the locked text have
    // to use these characters.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_MENU_2-2-3_sidemission_mes_999", .text = u"locked"},
         {.key = "SYS_PN_char_name_short_0002", .text = u"Two"},
         {.key = "SYS_PN_char_name_short_0003", .text = u"Three"},
         {.key = "SYS_MENU_3-5_preview_title_2", .text = u"failed"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    gWorld = &world_;
    services_ = worldServices();
    setSidemissionServices(&services_);
    // The dialog is made at index 0, which is the index dialogText, isDialogOpen and closeDialog
    // use. Its layout files are already registered by now, and the fixture is of no use without
    // it, hence the assertion.
    ASSERT_NE(CommonFrexibleDialog::createInstance(root_, 0), nullptr);
  }
  void TearDown() override {
    // The screen and the dialog hang under root_, so the tree is destroyed first, while the
    // services and the text database are still there. A fresh root then takes its place, so that
    // the base class's TearDown does not meet a pointer to a destroyed task.
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    setSidemissionServices(nullptr);
    gWorld = nullptr;
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }

  // The screen loaded, its rows built, opened and run until it loops.
  D2aSidemission* open(std::int32_t mode) {
    auto* screen = new ("D2aSidemission") D2aSidemission(root_, 0);
    screen->setMode(mode);
    // Loading needs both the loader and the task frames to advance, so each pass steps the two.
    // The limit of 400 turns a load that never ends into a failed expectation instead of a hang.
    for (int pass = 0; pass < 400 && !screen->query(); ++pass) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(root_);
    }
    EXPECT_TRUE(screen->query());
    if (mode == D2aSidemission::kModeBasecamp) {
      // The numbers are pairs of character and bond level, and the 3 passed below counts pairs,
      // not numbers: character 1 has level 2, character 2 level 5 and character 3 level 1.
      const std::int32_t bond[] = {1, 2, 2, 5, 3, 1};
      screen->buildBasecampRows(bond, 3, false);
    } else {
      screen->buildPauseRows();
    }
    // The rows are in place before the opening phase is requested. Forty steps of a thirtieth are
    // about 1.3 seconds, and the expectation below checks that this was enough to reach the loop.
    screen->requestPhase(D2aSidemission::kPhaseIn);
    for (int frame = 0; frame < 40; ++frame) screen->execute(kDt);
    EXPECT_TRUE(screen->isPhase(D2aSidemission::kPhaseLoop));
    return screen;
  }
  // Takes the row's place in the sorted list, not a record index or a character number. The item
  // belongs to the list and can be null when no item carries that id.
  static D2aSidemissionListItem* rowItem(D2aSidemission* screen, std::int32_t row) {
    return static_cast<D2aSidemissionListItem*>(screen->menu().sidemissionList()->findItemById(row));
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* name) {
    // A missing object or one without a text key gives "?", while a null string gives an empty
    // text. A mistyped object name therefore cannot pass for an empty message.
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  static bool visible(ovn::D2aTask* task, const char* name) {
    // The name must exist in the task's data, since the object found is used directly.
    return task->data().findObjectByHash(ovn::crc32String(name))->isVisible();
  }
  // A part that has stopped gives "-" whatever label it rests on, so comparing with a label also
  // checks that the part is running.
  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
  static std::uint32_t dialogText() { return CommonFrexibleDialog::getInstance(0)->messageId(); }

  World world_;
  // The table is registered by address, so it is a member and stays alive until TearDown has
  // destroyed the screen and withdrawn it.
  SidemissionServices services_;
};

TEST_F(SidemissionTest, CountsAreTaggedByTheirLimit) {
  struct Case {
    std::int32_t count;
    const char16_t* text;
  };
  // The counts lie on both sides of the limit of five: 0 and 4 get tag $07, exactly 5 gets $08,
  // and 6 gets $10.
  const Case cases[] = {{4, u"<$07>4</>"}, {5, u"<$08>5</>"}, {6, u"<$10>6</>"}, {0, u"<$07>0</>"}};
  for (const Case& c : cases) {
    ovn::SimpleStringWide text;
    formatSidemissionCount(text, c.count);
    EXPECT_EQ(std::u16string(text.c_str()), c.text) << c.count;
  }
}

TEST_F(SidemissionTest, ASixthFavouriteWarnsUntilOneIsTakenOff) {
  // An entry holds the character, the id its text is made from, the unlocked flag and the bonus.
  // Characters 1 to 5 fill all the favourite slots, which leaves row 5, character 6, as the sixth.
  // Both lists are filled before open, because that is where the rows are built.
  for (std::int32_t c = 1; c <= 6; ++c) world_.base.push_back({c, c, 1, 0});
  for (std::int32_t slot = 0; slot < 5; ++slot) world_.favorites[slot] = slot + 1;
  D2aSidemission* screen = open(D2aSidemission::kModeBasecamp);
  D2aSidemissionListScroll* list = screen->menu().sidemissionList();
  ASSERT_EQ(screen->menu().entryCount(), 6);
  EXPECT_EQ(list->favoriteCount(), 5);
  EXPECT_EQ(textOf(screen->layout(), "m_number_favorite_left_00"), u"<$08>5</>");
  EXPECT_EQ(textOf(screen->layout(), "m_number_order_left_00"), u"<$07>0</>");
  // Five rows of 132 from "n_bg_sidemis", the scroll bar as long as the band.
  EXPECT_FLOAT_EQ(list->itemHeight(), 132.0f);
  EXPECT_FLOAT_EQ(list->getViewBottom() - list->getViewTop(), 660.0f);
  const std::uint32_t root = ovn::crc32String("_root_");
  EXPECT_FLOAT_EQ(d2aPosKey(rowItem(screen, 1)->task(), root, 1) - d2aPosKey(rowItem(screen, 0)->task(), root, 1),
                  132.0f);
  ovn::D2aTask* bar = screen->layout()->findChild("com_p_scrollbar_00", 0);
  ASSERT_NE(bar, nullptr);
  // The bar's key 3 is the band's height over 800: 660 / 800 = 0.825.
  EXPECT_FLOAT_EQ(d2aPosKey(bar, ovn::crc32String("n_all"), 3), 660.0f / 800.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(bar, ovn::crc32String("n_all"), 0), -1.0f);

  screen->menu().selectById(5);
  // Reading played() discards the sounds made so far, here those of opening and selecting, so the
  // next reading tells of the toggle alone.
  played();
  list->moveCursor(D2aSidemissionListScroll::kToggleFavorite);
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_TRUE(isDialogOpen(0));
  EXPECT_EQ(dialogText(), ovn::crc32String("SYS_MENU_2-2-3_dialog_mes_2"));
  EXPECT_FALSE(list->isFavorite(5));
  closeDialog(true, 0);

  // One off, then the sixth goes on.
  screen->menu().selectById(0);
  list->moveCursor(D2aSidemissionListScroll::kToggleFavorite);
  EXPECT_EQ(list->favoriteCount(), 4);
  screen->menu().selectById(5);
  list->moveCursor(D2aSidemissionListScroll::kToggleFavorite);
  EXPECT_EQ(played().last, "SYS_SELECT");
  // isFavorite is asked by record index, so the row is translated first. Sorting can put a record
  // in a row with another number.
  EXPECT_TRUE(list->isFavorite(list->recordIndexOf(5)));
  EXPECT_EQ(list->favoriteCount(), 5);
  // Nothing has been committed: the slots still hold characters 1 to 5 while the list now marks 2
  // to 6.
  EXPECT_TRUE(screen->marksChanged());
}

TEST_F(SidemissionTest, ALockedRowShowsItsTextLooksDisabledAndRefusesTheOrder) {
  // The third field is 0 for character 2, which locks it. Both entries carry a bonus of 1, so the
  // zero bonus expected below comes from the lock and not from the data.
  world_.base = {{2, 4, 0, 1}, {3, 5, 1, 1}};
  D2aSidemission* screen = open(D2aSidemission::kModeBasecamp);
  D2aSidemissionListScroll* list = screen->menu().sidemissionList();
  // Unlocked rows first: the locked character 2 is the second row.
  ASSERT_EQ(list->missionAt(1)->character, 2);
  const SidemissionRecord& locked = *list->missionAt(1);
  EXPECT_EQ(std::u16string(locked.text.c_str()), u"locked");
  EXPECT_EQ(std::u16string(locked.name.c_str()), u"Two");
  EXPECT_EQ(locked.bonus, 0);
  EXPECT_EQ(std::u16string(list->missionAt(0)->text.c_str()), u"mission 5");
  D2aSidemissionListItem* item = rowItem(screen, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(playing(*item), "loop_disable");
  EXPECT_EQ(textOf(item->task(), "m_sidemis_00"), u"locked");
  EXPECT_FALSE(item->bonus().isDisplayed());
  EXPECT_TRUE(rowItem(screen, 0)->bonus().isDisplayed());

  screen->menu().selectById(1);
  played();
  list->onDecide();
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_EQ(list->orderCount(), 0);
  // The refused order must leave no trace: the count stays at 0 and the check box keeps its
  // passive loop.
  EXPECT_STREQ(playing(item->checkBox()), "loop_passive");
  // The unlocked row takes the order, which its check box shows.
  screen->menu().selectById(0);
  list->onDecide();
  EXPECT_EQ(played().last, "SYS_SELECT");
  EXPECT_EQ(list->orderCount(), 1);
  EXPECT_STREQ(playing(rowItem(screen, 0)->checkBox()), "to_active");
}

TEST_F(SidemissionTest, EveryRowNamesItsHeroWhereverTheCursorIs) {
  // The cursor row is refreshed by the list after the rows are filled: its
  // hero's name must survive that, on opening, after a move and a re-sort.
  world_.base = {{2, 2, 1, 0}, {3, 3, 1, 0}};
  D2aSidemission* screen = open(D2aSidemission::kModeBasecamp);
  D2aSidemissionListScroll* list = screen->menu().sidemissionList();
  const auto expectNames = [&](const char* when) {
    for (std::int32_t row = 0; row < 2; ++row) {
      EXPECT_EQ(textOf(rowItem(screen, row)->task(), "m_name_00_anim"), list->missionAt(row)->name.c_str())
          << when << " row " << row;
    }
  };
  expectNames("opened");
  screen->menu().selectById(1);
  // Twenty frames let the list finish the cursor move and refresh the rows before the names are
  // read again.
  for (int frame = 0; frame < 20; ++frame) screen->execute(kDt);
  expectNames("moved");
  screen->nextSortKind();
  expectNames("sorted");
}

TEST_F(SidemissionTest, SortKindThreeListsBondLevelsAscendingAndCommitFillsTheSlots) {
  world_.base = {{1, 1, 1, 0}, {2, 2, 1, 0}, {3, 3, 1, 0}};
  D2aSidemission* screen = open(D2aSidemission::kModeBasecamp);
  D2aSidemissionListScroll* list = screen->menu().sidemissionList();
  // The levels given: character 1 level 2, 2 level 5, 3 level 1.
  screen->nextSortKind();
  screen->nextSortKind();
  ASSERT_EQ(screen->sortKind(), 3);
  const std::int32_t levels[] = {1, 2, 5};
  for (std::int32_t row = 0; row < 3; ++row) EXPECT_EQ(list->missionAt(row)->bondLevel, levels[row]) << row;
  // Kind 4 lists the same levels in descending order, so character 2 with level 5 comes first.
  screen->nextSortKind();
  EXPECT_EQ(list->missionAt(0)->bondLevel, 5);
  // Four steps back from kind 4 pass 3, 2 and 1 and wrap round to 4 again.
  screen->previousSortKind();
  screen->previousSortKind();
  screen->previousSortKind();
  screen->previousSortKind();
  EXPECT_EQ(screen->sortKind(), 4);

  // Three favourites committed in record order, the other slots emptied.
  for (std::int32_t row = 0; row < 3; ++row) {
    screen->menu().selectById(row);
    list->moveCursor(D2aSidemissionListScroll::kToggleFavorite);
  }
  // A leftover value in the last slot shows that committing overwrites the unused slots with -1
  // and does not merely fill the first three.
  world_.favorites[4] = 9;
  EXPECT_TRUE(screen->marksChanged());
  screen->commitMarks();
  const std::int32_t expected[5] = {1, 2, 3, -1, -1};
  for (std::int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(world_.favorites[slot], expected[slot]) << slot;
  for (std::int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(world_.orders[slot], -1) << slot;
  EXPECT_FALSE(screen->marksChanged());
}

TEST_F(SidemissionTest, APauseMissionThatFailedShowsOnlyItsFailure) {
  // A pause entry is the character, the text id and the bond points. A state is the status, the
  // number reached and the number needed: character 2 has status 2, a failure, and character 4 is
  // running at 2 of 5.
  world_.pause = {{2, 3, 250}, {4, 6, 100}};
  world_.states = {{ovn::crc32String("SYS_PN_char_name_short_0002"), {2, 1, 3}},
                   {ovn::crc32String("SYS_PN_char_name_short_0004"), {0, 2, 5}}};
  D2aSidemission* screen = open(D2aSidemission::kModePause);
  D2aSidemissionListScroll* list = screen->menu().sidemissionList();
  ASSERT_EQ(screen->menu().entryCount(), 2);
  // Mode 1 makes rows x columns items, and no marks.
  EXPECT_EQ(list->itemCount(), 5);
  EXPECT_EQ(list->missionAt(0)->status, 2);
  EXPECT_EQ(list->missionAt(0)->bondLevel, 2);
  ovn::D2aTask* failed = rowItem(screen, 0)->progress().task();
  ASSERT_NE(failed, nullptr);
  for (const char* shown : {"t_icon_failure_00", "m_failure_00", "t_bg_progress_00"}) EXPECT_TRUE(visible(failed, shown));
  for (const char* hidden : {"t_icon_progress_00", "m_progress_left_00", "m_progress_slash_00", "m_progress_right_00",
                             "t_icon_complete_00", "m_complete_00"}) {
    EXPECT_FALSE(visible(failed, hidden)) << hidden;
  }
  EXPECT_EQ(textOf(failed, "m_failure_00"), u"failed");
  EXPECT_STREQ(playing(rowItem(screen, 0)->progress()), "loop");
  // In progress: the numbers and "loop_progress".
  ovn::D2aTask* running = rowItem(screen, 1)->progress().task();
  EXPECT_TRUE(visible(running, "m_progress_left_00"));
  EXPECT_EQ(textOf(running, "m_progress_right_00"), u"5");
  EXPECT_STREQ(playing(rowItem(screen, 1)->progress()), "loop_progress");
  played();
  // Favourites cannot be toggled in the pause, and the key makes no sound at all, not even the
  // warning.
  list->moveCursor(D2aSidemissionListScroll::kToggleFavorite);
  EXPECT_EQ(played().count, 0u);
}

TEST_F(SidemissionTest, AScreenWhoseWindowFailsStillLoadsAndListsNothing) {
  // The dialog was already created in SetUp, so removing the files now affects only what the
  // screen itself asks for.
  platform::file::clearMemoryFiles();
  world_.base = {{1, 1, 1, 0}};
  auto* screen = new ("D2aSidemission") D2aSidemission(root_, 0);
  bool ready = false;
  for (int pass = 0; pass < 100 && !ready; ++pass) {
    ovn::Loader::getInstance()->update();
    // A failed window must still let query() become true, or whoever waits for the screen would
    // wait for ever.
    ready = screen->query();
  }
  ASSERT_TRUE(ready);
  EXPECT_EQ(screen->layout(), nullptr);
  screen->buildBasecampRows(nullptr, 0, true);
  screen->requestPhase(D2aSidemission::kPhaseIn);
  for (int frame = 0; frame < 5; ++frame) screen->execute(kDt);
  screen->readInput();
  // The entry is still counted although there is no list to show it, and the phase, the frames and
  // the input all have to cope with the null list.
  EXPECT_EQ(screen->menu().entryCount(), 1);
  EXPECT_EQ(screen->menu().sidemissionList(), nullptr);
}

}  // namespace
}  // namespace sidemission_test
}  // namespace vask

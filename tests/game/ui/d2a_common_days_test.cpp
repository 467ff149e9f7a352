// The day counter's rolls (up, down, the week's wrap from 7 to 1, the same
// day), its quick second change, the rest after a count, the days it cannot
// show, the language twins and the own-day captions; the difficulty
// record's modes and ranks, its missing rows and a missing text database.
#include "game/ui/d2a_common_days.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/localisation.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/stage_select_parts_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using test::messageText;

class D2aCommonDaysTest : public test::D2aLayoutFiles {
protected:
  // Language and text database are global, so the old language is kept here for TearDown to put
  // back.
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    language_ = ovn::getLanguageIndex();
    std::vector<ovn::test::TextDbEntry> entries = {
        {.key = "SYS_COMMON_day_text", .text = u"Day"},
        {.key = "SYS_COMMON_day_text_day1", .text = u"First day"},
        {.key = "SYS_COMMON_day_text_day", .text = u"Some day"},
        {.key = "SYS_COMMON_index_w_rec", .text = u"Record"},
        {.key = "SYS_COMMON_index_hidden", .text = u"???"},
        {.key = "SYS_COMMON_index_extra", .text = u"Extra"},
        {.key = "SYS_COMMON_rank_ex", .text = u"EX"},
        {.key = "SYS_COMMON_rank_a", .text = u"A"},
        {.key = "SYS_COMMON_rank_b", .text = u"B"},
        {.key = "SYS_COMMON_rank_c", .text = u"C"}};
    // Days 0 and 8 get texts as well. When day 8 writes nothing, that is because the counter
    // refuses it and not because its text is missing.
    for (int day = 0; day <= 8; ++day)
      entries.push_back({.key = "SYS_COMMON_day_num_" + std::to_string(day),
                         .text = u"D" + std::u16string(1, static_cast<char16_t>(u'0' + day))});
    for (int n = 1; n <= 4; ++n)
      entries.push_back({.key = "SYS_MENU_9-2_preview_mes_1_" + std::to_string(n),
                         .text = u"Level " + std::u16string(1, static_cast<char16_t>(u'0' + n))});
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size()));
    addFile("days.d2b", ovn::test::commonDaysLayout());
  }
  // One test has already destroyed the text database when this runs, so destroyInstance must
  // accept being called with no instance left.
  void TearDown() override {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Reads the plain number objects only; the "_us" twins have to be read by name. Any n other than
  // 0 means the second slot.
  std::u16string slot(ovn::D2aTask* task, int n) {
    return messageText(task, n == 0 ? "m_number_00" : "m_number_01");
  }
  // A record of rows rows, loaded.
  ovn::D2aTask* record(std::int32_t rows = 4) {
    // The row count is part of the name, so tables of different heights in one test do not share a
    // file.
    const std::string name = "record_" + std::to_string(rows) + ".d2b";
    for (const auto& [file, bytes] : ovn::test::difficultyRecordFiles(name, rows)) addFile(file, bytes);
    return loadFile(name);
  }
  // The rows are children of the same name, told apart by their index. The row must exist in the
  // layout that was loaded.
  static std::u16string cell(ovn::D2aTask* task, std::int32_t row, const char* object) {
    return messageText(task->findChild("com_p_info_difficulty_00", row), object);
  }
  std::int32_t language_ = 0;
};

TEST_F(D2aCommonDaysTest, ChangesCountUpOrDownWithTheWeeksWrap) {
  struct Case {
    std::int32_t from, to, state;
    float frame;
    const char16_t* slot0;
    const char16_t* slot1;
  };
  // Counting up rolls from slot 0 to slot 1, counting down from slot 1 to slot 0, so slot 0 holds
  // the old day on the way up and the new one on the way down. From 3 to 5 the slots are D3 and
  // D5, and from 5 to 3 they are the same. The wrap reverses the plain comparison: 7 to 1 counts
  // up although 1 is smaller.
  const Case cases[] = {{7, 1, D2aCommonDays::kCountingUp, 30.0f, u"D7", u"D1"},
                        {1, 7, D2aCommonDays::kCountingDown, 40.0f, u"D7", u"D1"},
                        {3, 5, D2aCommonDays::kCountingUp, 30.0f, u"D3", u"D5"},
                        {5, 3, D2aCommonDays::kCountingDown, 40.0f, u"D3", u"D5"},
                        {4, 4, D2aCommonDays::kResting, 0.0f, u"D4", u"D4"}};
  for (const Case& c : cases) {
    // Loaded anew for each case, so no frame, speed or slot text is left from the one before.
    ovn::D2aTask* task = loadFile("days.d2b");
    D2aCommonDays days(task, c.from);
    EXPECT_EQ(task->flags_ & ovn::D2aTask::kFlagActive, 0) << c.from;
    EXPECT_EQ(messageText(task, "m_days_00"), u"Day");
    days.changeDay(c.to);
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_EQ(days.countState(), c.state);
    EXPECT_FLOAT_EQ(task->frame(), c.frame);
    EXPECT_FLOAT_EQ(task->speed_, 1.0f);
    EXPECT_EQ(slot(task, 0), c.slot0);
    EXPECT_EQ(slot(task, 1), c.slot1);
    // The new day is reported at once, while the roll on screen has only begun.
    EXPECT_EQ(days.day(), c.to);
  }
}

TEST_F(D2aCommonDaysTest, ACountEndsAtRestAndAQuickSecondChangeRunsFaster) {
  ovn::D2aTask* task = loadFile("days.d2b");
  D2aCommonDays days(task, 2);
  // This first count is cut short after 0.05 s. The second change then starts from 3, the day
  // already set, and not from 2, so going to 1 counts down with D1 in slot 0 and D3 in slot 1.
  days.changeDay(3);
  days.update(0.05f);
  // Within 0.12 s while counting: the new count at once and faster, the
  // old day back in the slot the new label starts from.
  days.changeDay(1);
  EXPECT_EQ(days.countState(), D2aCommonDays::kCountingDown);
  EXPECT_FLOAT_EQ(task->speed_, D2aCommonDays::kQuickSpeed);
  EXPECT_EQ(slot(task, 0), u"D1");
  EXPECT_EQ(slot(task, 1), u"D3");
  // The limit allows two seconds of updates, so a count that never rests fails the check below
  // instead of hanging.
  for (int frame = 0; frame < 60 && days.countState() != D2aCommonDays::kResting; ++frame) days.update(1.0f / 30.0f);
  EXPECT_EQ(days.countState(), D2aCommonDays::kResting);
  EXPECT_TRUE(days.labelEnded());
  EXPECT_FLOAT_EQ(task->frame(), 0.0f);
  EXPECT_EQ(slot(task, 0), u"D1");
  EXPECT_EQ(slot(task, 1), u"D1");
  // The count took at least one update of 1/30 s, so with this 0.1 s more than 0.12 s have passed
  // since the second change.
  days.update(0.1f);
  EXPECT_LE(days.quickTimer(), 0.0f);
  // Once the timer has run out a change runs at 1.0.
  days.changeDay(2);
  EXPECT_FLOAT_EQ(task->speed_, 1.0f);
  EXPECT_EQ(task->flags_ & ovn::D2aTask::kFlagActive, 0);
}

TEST_F(D2aCommonDaysTest, DaysOutsideTheWeekWriteNothing) {
  ovn::D2aTask* task = loadFile("days.d2b");
  D2aCommonDays days(task, 6);
  // The counter starts at 6, so both slots hold D6 and a write to either would show.
  for (std::int32_t day : {8, -1}) {
    days.setDigitText(day, 0);
    days.setDay(day);
    EXPECT_EQ(slot(task, 0), u"D6") << day;
    EXPECT_EQ(slot(task, 1), u"D6") << day;
  }
  // Only slots 0 and 1 exist; any other slot number is passed over, even with a valid day.
  days.setDigitText(3, 2);
  days.setDigitText(3, -1);
  EXPECT_EQ(slot(task, 1), u"D6");
  // Without a task nothing is started.
  D2aCommonDays none(nullptr, 1);
  none.changeDay(2);
  none.update(0.1f);
  EXPECT_EQ(none.countState(), D2aCommonDays::kNone);
}

TEST_F(D2aCommonDaysTest, LanguagesChooseTheTwinsAndTheCaption) {
  struct Case {
    std::uint32_t language;
    const char16_t* plain;
    const char16_t* us;
    const char16_t* caption;
  };
  // Language 1 fills the "_us" objects and leaves the plain ones empty; the others do the reverse.
  // Languages 13 and 14 have a caption of their own for day 1 and another for the other days, so
  // theirs changes with the day, while the rest keep "Day".
  const Case cases[] = {{1, u"", u"D1", u""}, {0, u"D1", u"", u"Day"}, {13, u"D1", u"", u"First day"},
                        {14, u"D1", u"", u"First day"}, {2, u"D1", u"", u"Day"}};
  for (const Case& c : cases) {
    // Set before the counter is built, because the constructor already writes the texts.
    ovn::setLanguageIndex(c.language);
    ovn::D2aTask* task = loadFile("days.d2b");
    D2aCommonDays days(task, 1);
    SCOPED_TRACE(c.language);
    EXPECT_EQ(messageText(task, "m_number_00"), c.plain);
    EXPECT_EQ(messageText(task, "m_number_01_us"), c.us);
    if (c.language == 1) {
      EXPECT_EQ(messageText(task, "m_days_00_us"), u"Day");
    } else if (c.language >= 13) {
      EXPECT_EQ(messageText(task, "m_days_00"), c.caption);
      days.changeDay(5);
      EXPECT_EQ(messageText(task, "m_days_00"), u"Some day");
    } else {
      EXPECT_EQ(messageText(task, "m_days_00"), c.caption);
    }
  }
}

TEST_F(D2aCommonDaysTest, RecordModesAndRanksFillTheirColumns) {
  ovn::D2aTask* task = record();
  D2aCommonDifficulityRecord table(task, 2);
  EXPECT_EQ(messageText(task->findChild("com_p_detail_header_00", 0), "m_header_00"), u"Record");
  EXPECT_EQ(task->flags_ & ovn::D2aTask::kFlagActive, 0);
  for (std::int32_t row = 0; row < 3; ++row) {
    EXPECT_EQ(cell(task, row, "m_difficulty_00"), u"Level " + std::u16string(1, static_cast<char16_t>(u'1' + row)));
    EXPECT_EQ(cell(task, row, "m_rank_00"), u"");
  }
  EXPECT_EQ(cell(task, 3, "m_difficulty_00"), u"???");
  EXPECT_EQ(cell(task, 3, "m_rank_00"), u"???");

  struct Rank {
    std::int32_t rank, row;
    const char16_t* shown;
  };
  for (const Rank& r : {Rank{0, 0, u"EX"}, Rank{3, 1, u"C"}, Rank{7, 2, u"???"}, Rank{-1, 1, u"???"}}) {
    table.setRank(r.rank, r.row);
    EXPECT_EQ(cell(task, r.row, "m_rank_00"), r.shown) << r.rank;
  }
  // Rows run from 0 to 3. Rows 4 and -1 are ignored, so row 0 keeps the EX it was given above.
  table.setRank(1, 4);
  table.setRank(1, -1);
  EXPECT_EQ(cell(task, 0, "m_rank_00"), u"EX");

  table.setMode(3);
  EXPECT_EQ(cell(task, 0, "m_difficulty_00"), u"Extra");
  EXPECT_EQ(cell(task, 1, "m_difficulty_00"), u"???");
  EXPECT_EQ(cell(task, 0, "m_rank_00"), u"EX");
  table.setMode(0);
  EXPECT_EQ(cell(task, 0, "m_rank_00"), u"???");
  table.setMode(1);
  EXPECT_EQ(cell(task, 3, "m_difficulty_00"), u"Level 4");
  // An unknown mode changes nothing: row 3 still has the name that mode 1 gave it.
  table.setMode(9);
  EXPECT_EQ(cell(task, 3, "m_difficulty_00"), u"Level 4");
}

TEST_F(D2aCommonDaysTest, ARecordSkipsMissingRowsAndWritesNothingWithoutTexts) {
  ovn::D2aTask* shortTable = record(2);
  D2aCommonDifficulityRecord two(shortTable, 2);
  // Row 3 is a valid row number, but this layout has only two rows, so the missing child has to be
  // skipped. The constructor met the same case with rows 2 and 3.
  two.setRank(0, 3);
  EXPECT_EQ(cell(shortTable, 1, "m_difficulty_00"), u"Level 2");

  ovn::TextDatabaseSystem::destroyInstance();
  ovn::D2aTask* task = record();
  D2aCommonDifficulityRecord table(task, 0);
  table.setRank(0, 0);
  EXPECT_EQ(cell(task, 0, "m_rank_00"), u"");
  ovn::D2aTask* dayTask = loadFile("days.d2b");
  D2aCommonDays days(dayTask, 3);
  EXPECT_EQ(slot(dayTask, 0), u"");
  // Without texts the part still rests, left to the days alone to step.
  EXPECT_EQ(days.countState(), 1);
  EXPECT_FALSE(dayTask->flags_ & ovn::D2aTask::kFlagActive);
  D2aCommonDifficulityRecord none(nullptr, 1);
  none.setMode(2);
  none.update(0.1f);
  none.draw();
}

}  // namespace
}  // namespace vask

// Message tables: refused inputs, the rows a table keeps and its pool,
// lookups across tables, and loading files of either byte order.
#include "engine/text/d2a_message_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/message_table_writer.h"

namespace ovn {
namespace {

using test::MessageTableRow;
using test::messageTableBytes;
using test::writeMessageTableText;

// The length passed is in UTF-16 units, not bytes.
void add(D2aMessageTables& tables, const char* path, const std::u16string& text) {
  tables.addMessageTable(path, text.data(), static_cast<std::int32_t>(text.size()));
}

std::u16string messageOf(const D2aMessageTables& tables, std::int32_t id) {
  SimpleStringWide out;
  if (!tables.getMessage(out, id)) return u"<none>";
  return out.c_str();
}

TEST(D2aMessageTables, RefusesWhatCannotBeATable) {
  D2aMessageTables tables;
  const std::u16string text = writeMessageTableText({{u"1", u"one"}});
  tables.addMessageTable("a.txt", nullptr, 5);
  tables.addMessageTable("a.txt", text.data(), 0);
  add(tables, "folder/", text);  // no file name: name id 0
  EXPECT_EQ(tables.getMessageCount(0), 0);
  // The output starts with a text of its own, to show that a failed lookup leaves it untouched.
  // getMessageText has no such result to return and gives a blank instead.
  SimpleStringWide out(u"kept");
  EXPECT_FALSE(tables.getMessage(out, 1));
  EXPECT_TRUE(out.equals(u"kept"));
  EXPECT_EQ(std::u16string(tables.getMessageText(1)), u" ");
  // Forty slots; the 41st table is ignored.
  for (int i = 0; i < 41; ++i) add(tables, ("t" + std::to_string(i) + ".txt").c_str(), text);
  // Slots run from 0 to 39. One past the end and -1 count as empty tables instead of reading
  // outside the array.
  EXPECT_EQ(tables.getMessageCount(39), 1);
  EXPECT_EQ(tables.getMessageCount(40), 0);
  EXPECT_EQ(tables.getMessageCount(-1), 0);
  // The row comes first and the slot second: here row 0 of slot 40, then rows 1 and -1 of slot 0,
  // which holds the single row 0.
  EXPECT_EQ(tables.getMessageId(0, 40), -1);
  EXPECT_EQ(tables.getMessageId(1, 0), -1);
  EXPECT_EQ(tables.getMessageId(-1, 0), -1);
}

TEST(D2aMessageTables, KeepsMessageRowsAndSkipsTheOthers) {
  D2aMessageTables tables;
  add(tables, "data\\ui/menu.txt",
      writeMessageTableText({{u"", u"empty id"},
                             {u"#7", u"comment"},
                             {u";8", u"comment"},
                             {u"Version", u"2"},
                             {u"12", u"abc"},
                             {u"  -3", u"negative"},
                             {u"40", u"tab\there | bar"},
                             {u"12", u"second twelve"}}));
  // Of eight rows four stay: 12, -3, 40 and the second 12. The empty id, the two comment marks and
  // the word Version drop out, while blanks before a number do not matter.
  ASSERT_EQ(tables.getMessageCount(0), 4);
  EXPECT_EQ(tables.getMessageId(0, 0), 12);
  EXPECT_EQ(tables.getMessageId(1, 0), -1);  // the id -3 reads as -1
  // getMessageId uses -1 for "no such row" as well, so a negative id can only be told apart
  // through idAt. Looking up its text by -3 still works.
  EXPECT_EQ(tables.slot(0).idAt(1), -3);
  // Both rows with id 12 are stored, but the lookup stops at the first.
  EXPECT_EQ(messageOf(tables, 12), u"abc");
  EXPECT_EQ(messageOf(tables, -3), u"negative");
  EXPECT_EQ(messageOf(tables, 40), u"tab\there | bar");
  // Row "#7" was dropped as a comment, so id 7 is unknown to the table and reads as a blank.
  EXPECT_EQ(messageOf(tables, 7), u" ");
  // Found under the file name alone.
  tables.addMessageTableOnce("other/menu.txt", u"\xFEFF", 1);
  EXPECT_EQ(tables.getMessageCount(1), 0);
  // The table was added under a path with both kinds of separator, yet is removed by its bare file
  // name.
  tables.removeMessageTable("menu.txt");
  EXPECT_EQ(tables.getMessageCount(0), 0);
}

TEST(D2aMessageTables, PoolCapacityFollowsTheHeaderOrTheRows) {
  struct Case {
    std::int32_t headerSize;
    std::u16string text;
    std::uint32_t capacity;
  };
  // 300 characters are more than the 256 a pool gets in each case below, which is what makes the
  // last case run out of room.
  const std::u16string longText(300, u'x');
  const Case cases[] = {
      {0, u"abc", 256},     // counted from the rows: 3 and 5 characters
      {-40, u"abc", 256},   // a negative size is counted the same way
      {300, u"abc", 256},   // never more than the table text needs
      {1, longText, 256},   // too small: the long text gets no room
  };
  for (const Case& c : cases) {
    D2aMessageTables tables;
    add(tables, "t.txt", writeMessageTableText({{u"1", c.text}, {u"2", u"fives"}}, c.headerSize));
    // 256 acts as the smallest pool. The short rows need about ten characters and a header of 1
    // asks for fewer still, so both end there; a header of 300 is cut back to what the rows need
    // and lands there too.
    EXPECT_EQ(tables.slot(0).pool.capacity, c.capacity) << c.headerSize;
    // A row whose text found no room is still counted and keeps its id.
    EXPECT_EQ(tables.getMessageCount(0), 2);
  }
  // A text that did not fit passes the lookup on to the next table.
  D2aMessageTables tables;
  // Id 5 exists here without a text. That differs from an id the table does not have: only the
  // former lets the lookup go on to the next table.
  add(tables, "small.txt", writeMessageTableText({{u"5", longText}}, 1));
  add(tables, "second.txt", writeMessageTableText({{u"5", u"fallback"}, {u"6", u"only here"}}));
  EXPECT_EQ(messageOf(tables, 5), u"fallback");
  EXPECT_EQ(std::u16string(tables.getMessageText(5)), u"fallback");
  // The first table in use answers: an id it lacks gives a blank.
  EXPECT_EQ(messageOf(tables, 6), u" ");
  EXPECT_EQ(std::u16string(tables.getMessageText(6)), u" ");
}

// For tests that go through the loader. Their tables are locals and are destroyed before TearDown
// runs, so no table is left when the loader collects and goes.
class D2aMessageTableFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
  }
  void TearDown() override {
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
};

TEST_F(D2aMessageTableFiles, BigEndianFilesReadAsTheirLittleEndianForm) {
  // U+3042 shows a wrong byte order plainly: swapped, it would read as U+4230.
  const std::u16string text = writeMessageTableText({{u"3", u"\u3042bc"}, {u"4", u"four"}});
  addFile("be.txt", messageTableBytes(text, true));
  addFile("le.txt", messageTableBytes(text, false));
  for (const char* path : {"be.txt", "le.txt"}) {
    D2aMessageTables tables;
    add(tables, "old.txt", writeMessageTableText({{u"4", u"replaced"}}));
    // With true the call returns with the table already in place, no polling needed. It takes slot
    // 0 from old.txt, so id 4 reads "four" and not "replaced".
    tables.loadMessageTable(path, true);
    EXPECT_EQ(tables.state(), D2aMessageTables::kStateLoaded);
    EXPECT_EQ(tables.getMessageCount(1), 0) << "a synchronous load empties the other slots";
    EXPECT_EQ(messageOf(tables, 3), u"\u3042bc") << path;
    EXPECT_EQ(messageOf(tables, 4), u"four");
  }
  // A file that is not there leaves the tables as they were.
  D2aMessageTables tables;
  add(tables, "kept.txt", writeMessageTableText({{u"1", u"kept"}}));
  tables.loadMessageTable("missing.txt", true);
  // The state is the only sign of the failure: it is back at idle instead of loaded.
  EXPECT_EQ(tables.state(), D2aMessageTables::kStateIdle);
  EXPECT_EQ(messageOf(tables, 1), u"kept");
}

TEST_F(D2aMessageTableFiles, AsynchronousLoadsJoinTheTablesWhenPolled) {
  addFile("later.txt", messageTableBytes(writeMessageTableText({{u"9", u"nine"}}), false));
  D2aMessageTables tables;
  add(tables, "first.txt", writeMessageTableText({{u"1", u"one"}}));
  // With false the call only starts the load. The table joins in the pollMessageTables call that
  // finds the file ready, so a caller must keep polling.
  tables.loadMessageTable("later.txt", false);
  EXPECT_EQ(tables.state(), D2aMessageTables::kStateLoading);
  bool loading = true;
  // The loader is updated before each poll, since the poll waits for its progress. The limit of
  // 1000 passes turns a load that never ends into a failed assertion instead of a hang.
  for (int pass = 0; pass < 1000 && loading; ++pass) {
    Loader::getInstance()->update();
    loading = tables.pollMessageTables();
  }
  ASSERT_FALSE(loading);
  EXPECT_EQ(tables.state(), D2aMessageTables::kStateLoaded);
  // Unlike a synchronous load, this one keeps the tables already there and takes the next slot:
  // first.txt stays in 0 and later.txt goes to 1.
  EXPECT_EQ(tables.getMessageCount(0), 1);
  EXPECT_EQ(tables.getMessageId(0, 1), 9);
  // Once the load is done, further polls report nothing pending.
  EXPECT_FALSE(tables.pollMessageTables());
  tables.reset();
  EXPECT_EQ(tables.state(), D2aMessageTables::kStateIdle);
  EXPECT_EQ(tables.getMessageCount(1), 0);
}

}  // namespace
}  // namespace ovn

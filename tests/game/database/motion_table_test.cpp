// Motion numbers: both lists read from the JSON file at boot, names hashed
// in full but shown as 15 characters, first index of a repeated name, the
// event marker run, and files without the lists.

#include "game/database/motion_table.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

// The table is reached through static functions, so its contents would carry over into the next
// test unless destroyed after each one.
class MotionTableTest : public DatabaseFixture {
protected:
  void TearDown() override {
    MotionTable::destroy();
    DatabaseFixture::TearDown();
  }
  // A fresh table and loader: the loader keeps a path's file once read.
  void restart() {
    MotionTable::destroy();
    ovn::Loader::destroy();
    // Also removes the JSON of the previous case; the check without any file depends on that.
    platform::file::clearMemoryFiles();
    ovn::Loader::create();
    // The fixture's pointer still refers to the destroyed loader and must be renewed before
    // settle() or addFile() is used again.
    loader_ = ovn::Loader::getInstance();
  }
  // Here updateLoading() answers true while work remains. The result is false if loading has not
  // ended after 1000 frames.
  bool boot(const std::string& json) {
    addFile(MotionTable::kPath, std::vector<std::uint8_t>(json.begin(), json.end()));
    MotionTable::request();
    for (int frame = 0; frame < 1000; ++frame) {
      if (!MotionTable::updateLoading()) return true;
      settle();
    }
    return false;
  }
};

// Places the names so that their indexes are known: "M0" at 0 and 3, the start marker at 10, the
// end marker at 14 and "M15" at 15, 16 in all.
std::string baseList() {
  std::string list = "\"M0\", \"RUN_FORWARD_LOOP_LONG\", \"M2\", \"M0\"";
  for (int i = 4; i < 10; ++i) list += ", \"M" + std::to_string(i) + "\"";
  list += ", \"EVT_DUMMY_START\", \"E1\", \"E2\", \"E3\", \"EVT_DUMMY_END\", \"M15\"";
  return list;
}

TEST_F(MotionTableTest, NumbersNamesAndTheEventRun) {
  ASSERT_TRUE(boot("{\"OTHER\": 1, \"BASE_MOTION\": [" + baseList() + "], \"PARTS_MOTION\": [\"open\", \"close\"]}"));
  EXPECT_TRUE(MotionTable::isLoaded());
  EXPECT_EQ(MotionTable::count(), 16);
  EXPECT_EQ(MotionTable::partsCount(), 2);
  EXPECT_EQ(MotionTable::findIndex("RUN_FORWARD_LOOP_LONG"), 1);  // 21 characters, hashed in full
  // The shortened name is only for display. Its hash differs from that of the full name, so
  // looking it up misses.
  EXPECT_EQ(MotionTable::findIndex("RUN_FORWARD_LOO"), -1);
  EXPECT_EQ(std::string(MotionTable::nameAt(1)), "RUN_FORWARD_LOO");
  // The 15 characters are followed by a terminator at index 15.
  EXPECT_EQ(MotionTable::nameAt(1)[15], '\0');
  EXPECT_EQ(MotionTable::findIndex("M0"), 0);  // a repeated name answers its first index
  EXPECT_EQ(MotionTable::findIndexByHash(ovn::crc32String("M15")), 15);
  EXPECT_EQ(MotionTable::findIndex(nullptr), -1);
  EXPECT_EQ(MotionTable::findPartsIndex("close"), 1);
  // "M0" exists in the base list only; the two lists are searched separately.
  EXPECT_EQ(MotionTable::findPartsIndexByHash(ovn::crc32String("M0")), -1);
  EXPECT_STREQ(MotionTable::partsNameAt(0), "open");
  EXPECT_EQ(MotionTable::nameAt(-1), nullptr);
  EXPECT_EQ(MotionTable::nameAt(MotionTable::count()), nullptr);
  EXPECT_EQ(MotionTable::partsNameAt(2), nullptr);
  EXPECT_EQ(MotionTable::eventDummyStart(), 10);
  EXPECT_EQ(MotionTable::eventDummyEnd(), 14);
  // Both markers count: 14 - 10 + 1 = 5.
  EXPECT_EQ(MotionTable::eventDummyCount(), 5);
  // Loaded: a second request changes nothing.
  MotionTable::request();
  EXPECT_FALSE(MotionTable::updateLoading());
  EXPECT_EQ(MotionTable::count(), 16);
}

// The count separates two failures: a missing marker gives -1, while an end before the start gives
// 0. Plain subtraction would give 0 - 2 + 1 = -1 for the latter and make it look like a missing
// marker.
TEST_F(MotionTableTest, MarkersOutOfOrderOrMissing) {
  struct Case {
    const char* list;
    std::int32_t start, end, count;
  };
  for (const Case& c : {Case{"\"EVT_DUMMY_END\", \"x\", \"EVT_DUMMY_START\"", 2, 0, 0},
                        Case{"\"EVT_DUMMY_START\", \"x\"", 0, -1, -1}, Case{"\"x\"", -1, -1, -1}}) {
    SCOPED_TRACE(c.list);
    ASSERT_TRUE(boot(std::string("{\"BASE_MOTION\": [") + c.list + "]}"));
    EXPECT_EQ(MotionTable::eventDummyStart(), c.start);
    EXPECT_EQ(MotionTable::eventDummyEnd(), c.end);
    EXPECT_EQ(MotionTable::eventDummyCount(), c.count);
    // A loaded table ignores further requests, so the next case would otherwise see this case's
    // list.
    restart();
  }
}

TEST_F(MotionTableTest, FilesWithoutListsLeaveThemEmpty) {
  // The inputs are an empty list beside a value of the wrong type, a top level that is not an
  // object, a truncated text and an empty file. Each must still end as loaded, or the boot would
  // wait on it.
  for (const char* json : {"{\"BASE_MOTION\": [], \"PARTS_MOTION\": {}}", "[\"M0\"]", "{\"BASE_MOTION\": [", ""}) {
    SCOPED_TRACE(json);
    ASSERT_TRUE(boot(json));
    EXPECT_TRUE(MotionTable::isLoaded());
    EXPECT_EQ(MotionTable::count(), 0);
    EXPECT_EQ(MotionTable::partsCount(), 0);
    EXPECT_EQ(MotionTable::findIndex("M0"), -1);
    EXPECT_EQ(MotionTable::nameAt(0), nullptr);
    restart();
  }
  // No file at all.
  MotionTable::request();
  // The loop also ends after 100 frames, so the check after it is what proves that loading
  // finished.
  for (int frame = 0; frame < 100 && MotionTable::updateLoading(); ++frame) settle();
  EXPECT_TRUE(MotionTable::isLoaded());
  EXPECT_EQ(MotionTable::count(), 0);
}

}  // namespace
}  // namespace vask::test

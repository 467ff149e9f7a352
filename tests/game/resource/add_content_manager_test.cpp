// The additional-content manager as the application and the boot sequence
// drive it: made at start-up, it loads its configuration file; the boot
// sequence waits for it, parses it, refreshes and walks the contents;
// shutdown lets it go.

#include "game/resource/add_content_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

// Drives the additional-content manager over configuration files held in memory. A test installs a
// file first, then creates the manager, which starts the load; the loader is pumped until idle,
// isLoading is polled until it says no, and only then is the file parsed and its contents queried.
// The manager, the loader and the error messages are single instances shared by the helpers, so a
// test that wants a second configuration must destroy the manager before loading again.
class AddContentManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    // Reverse order of creation: the manager, with its load handle, goes before the loader. A test
    // may already have destroyed the manager, which is allowed.
    AddContentManager::destroyInstance();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void install(const std::vector<ovn::test::KeyedCellTable>& tables) {
    // The file has to be in place before the manager is created, because creation is what requests
    // the load.
    const std::vector<std::uint8_t> bytes = ovn::test::writeKeyedCellFile(6, tables).bytes;
    platform::file::addMemoryFile(AddContentManager::kConfigPath, bytes.data(), bytes.size());
  }
  // Creates the manager and runs the boot sequence's wait and parse.
  static AddContentManager* loaded() {
    AddContentManager* manager = AddContentManager::createInstance();
    // The polling below never updates the loader, so the load has to be finished here.
    settle();
    int polls = 0;
    while (manager->isLoading()) {
      // The limit turns a load that never ends into a reported failure instead of a hang.
      // ADD_FAILURE does not return, so parse still runs after it.
      if (++polls == 10000) {
        ADD_FAILURE() << "the configuration never finished loading";
        break;
      }
    }
    manager->parse();
    return manager;
  }
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Stops as soon as nothing is active; the limit on passes keeps a stuck load from looping
    // forever.
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
};

TEST_F(AddContentManagerTest, CreationLoadsTheConfigurationOnce) {
  const ovn::test::KeyedCellTable table{
      "DLCConfig", {"folder", "value", "c2", "c3", "c4"}, {"pack0"}, {ovn::test::KeyedCell::string("pack_a")}};
  const std::vector<std::uint8_t> bytes = ovn::test::writeKeyedCellFile(6, {table}).bytes;
  platform::file::addMemoryFile(AddContentManager::kConfigPath, bytes.data(), bytes.size());

  AddContentManager* manager = AddContentManager::createInstance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(AddContentManager::createInstance(), manager);
  EXPECT_STREQ(manager->config().handle().getPath(), AddContentManager::kConfigPath);
  EXPECT_TRUE(manager->isLoading());
  settle();
  EXPECT_TRUE(manager->isLoading());  // once more after the load
  // The same call now answers differently, so polling itself moves the manager on; the number and
  // order of these calls matter.
  EXPECT_FALSE(manager->isLoading());
  EXPECT_EQ(manager->config().handle().getState(), ovn::LOAD_STATE_READY);

  AddContentManager::destroyInstance();
  EXPECT_EQ(AddContentManager::getInstance(), nullptr);
  AddContentManager::destroyInstance();  // nothing left to destroy
}

// A failed load goes through the same two polls as a good one, so the boot sequence does not hang
// on a missing file; only the handle's state tells the two apart.
TEST_F(AddContentManagerTest, MissingConfigurationEndsTheWaitAllTheSame) {
  AddContentManager* manager = AddContentManager::createInstance();
  settle();
  EXPECT_TRUE(manager->isLoading());
  EXPECT_FALSE(manager->isLoading());
  EXPECT_EQ(manager->config().handle().getState(), ovn::LOAD_STATE_FAILED);
}

TEST_F(AddContentManagerTest, RowsBecomeContentsOfTwoKinds) {
  ovn::test::KeyedCellTable table{"DLCConfig", {"folder", "value", "c2", "c3", "c4"}, {}, {}};
  // 85 rows cross the border between the kinds: indices 0 to 79 are kind 0 and 80 to 84 are kind
  // 1. Cells are stored row after row, five to a row, so row 2 starts at cell 10.
  for (int row = 0; row < 85; ++row) {
    table.rows.push_back("row" + std::to_string(row));
    table.cells.push_back(ovn::test::KeyedCell::string("pack" + std::to_string(row)));
    table.cells.push_back(ovn::test::KeyedCell::integer(1000 + row));
    for (int column = 2; column < 5; ++column) table.cells.push_back(ovn::test::KeyedCell::integer(0));
  }
  // The wanted table comes second, so it has to be found by name and not by position.
  install({ovn::test::KeyedCellTable{"Other", {"a"}, {"r"}, {ovn::test::KeyedCell::integer(7)}}, table});
  AddContentManager* manager = loaded();
  ASSERT_EQ(manager->getContentCount(), 85);
  EXPECT_EQ(AddContentManager::getFirstIndexOfKind(1), 80);
  EXPECT_EQ(AddContentManager::getFirstIndexOfKind(0), 0);
  // A kind that does not exist also gives 0, so the result alone does not tell it from kind 0.
  EXPECT_EQ(AddContentManager::getFirstIndexOfKind(2), 0);

  char path[64];
  for (int index = 0; index < 85; ++index) {
    EXPECT_EQ(manager->getKind(index), index < 80 ? 0 : 1) << index;
    // Still unavailable when its turn comes, although the indices before it were refreshed: a
    // refresh affects its own index alone.
    EXPECT_FALSE(manager->isAvailable(index));
    manager->refresh(index);
    EXPECT_TRUE(manager->isAvailable(index));
    // The value is the whole cell as stored: {integer type, value word}.
    const std::int64_t value = manager->getValue(index);
    // The upper 32 bits hold the number and the lower ones the cell type, so index 3 gives 1003
    // after the shift.
    EXPECT_EQ(static_cast<std::int32_t>(value >> 32), 1000 + index) << index;
    ASSERT_NE(manager->getPath(index, path, sizeof(path)), nullptr);
    EXPECT_EQ(std::string(path), "resource/common/dlc/pack" + std::to_string(index));
  }
  // A second parse starts over.
  manager->parse();
  EXPECT_EQ(manager->getContentCount(), 85);
  // The loop had made index 0 available, so this shows that parsing drops earlier refreshes.
  EXPECT_FALSE(manager->isAvailable(0));
}

TEST_F(AddContentManagerTest, IndicesOutsideAndMissingFoldersReadAsNothing) {
  // Three folder cells: a usable string, an integer, and a string too long for the buffer. The
  // last row leaves out its remaining cells.
  install({ovn::test::KeyedCellTable{"DLCConfig",
                                     {"folder", "value", "c2", "c3", "c4"},
                                     {"named", "unnamed", "long"},
                                     {ovn::test::KeyedCell::string("x"), ovn::test::KeyedCell::integer(5), {}, {}, {},
                                      ovn::test::KeyedCell::integer(3), ovn::test::KeyedCell::integer(6), {}, {}, {},
                                      ovn::test::KeyedCell::string(std::string(40, 'y'))}}});
  AddContentManager* manager = loaded();
  ASSERT_EQ(manager->getContentCount(), 3);
  char path[32] = "stale";
  EXPECT_STREQ(manager->getPath(0, path, sizeof(path)), "resource/common/dlc/x");
  EXPECT_EQ(manager->getPath(1, path, sizeof(path)), nullptr);
  // The buffer held the path of index 0 until now; a failed call empties it, so no old path is
  // left to be used by mistake.
  EXPECT_STREQ(path, "");
  // The prefix is 20 characters, so with the 40 of the name and the terminator it needs 61 bytes,
  // and the buffer has 32.
  EXPECT_EQ(manager->getPath(2, path, sizeof(path)), nullptr);  // would not fit: never cut
  // One below the range, the first index past the three rows, and the index where kind 1 would
  // begin: 80 has no row here, so its kind is -1 and not 1.
  for (const std::int32_t outside : {-1, 3, 80}) {
    manager->refresh(outside);
    EXPECT_EQ(manager->getValue(outside), -1) << outside;
    EXPECT_FALSE(manager->isAvailable(outside)) << outside;
    EXPECT_EQ(manager->getKind(outside), -1) << outside;
    EXPECT_EQ(manager->getPath(outside, path, sizeof(path)), nullptr) << outside;
  }
}

TEST_F(AddContentManagerTest, NoTableOrNoFileGivesNoContents) {
  install({ovn::test::KeyedCellTable{"Other", {"folder", "value"}, {"r"}, {ovn::test::KeyedCell::string("x")}}});
  EXPECT_EQ(loaded()->getContentCount(), 0);
  // Without this the next loaded() would get the existing instance back, still holding the first
  // configuration.
  AddContentManager::destroyInstance();
  platform::file::clearMemoryFiles();
  EXPECT_EQ(loaded()->getContentCount(), 0);
  // A record-layout file has no cells to read contents from.
  AddContentManager::destroyInstance();
  // The last load of this path failed, so the loader is made anew before a different file is
  // loaded from the same path. The manager was destroyed first, as in TearDown.
  ovn::Loader::destroy();
  ovn::Loader::create();
  const std::vector<std::uint8_t> records =
      ovn::test::writeKeyedRecordFile(10, {ovn::test::KeyedRecordTable{"DLCConfig", {2, 2}, {{}, {}}}}).bytes;
  platform::file::addMemoryFile(AddContentManager::kConfigPath, records.data(), records.size());
  EXPECT_EQ(loaded()->getContentCount(), 0);
}

}  // namespace
}  // namespace vask

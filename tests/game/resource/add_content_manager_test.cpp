// The additional-content manager as the application drives it today: made
// at start-up, it loads its configuration file; the boot sequence waits for
// it; shutdown lets it go.

#include "game/resource/add_content_manager.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

class AddContentManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    AddContentManager::destroyInstance();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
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
  EXPECT_FALSE(manager->isLoading());
  EXPECT_EQ(manager->config().handle().getState(), ovn::LOAD_STATE_READY);

  AddContentManager::destroyInstance();
  EXPECT_EQ(AddContentManager::getInstance(), nullptr);
  AddContentManager::destroyInstance();  // nothing left to destroy
}

TEST_F(AddContentManagerTest, MissingConfigurationEndsTheWaitAllTheSame) {
  AddContentManager* manager = AddContentManager::createInstance();
  settle();
  EXPECT_TRUE(manager->isLoading());
  EXPECT_FALSE(manager->isLoading());
  EXPECT_EQ(manager->config().handle().getState(), ovn::LOAD_STATE_FAILED);
}

}  // namespace
}  // namespace vask

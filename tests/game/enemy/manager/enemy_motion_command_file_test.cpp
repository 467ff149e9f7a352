// The enemy manager's motion-command sets: one request per path, ".bin" sets
// through the pool, any other through a shared JSON command-file handle.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/manager/enemy_manager.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_loader_fixture.h"
#include "tests/support/motion_command_file_writer.h"
#include "tests/support/motion_command_json_writer.h"

namespace vask {
namespace {

// Tests the sets and collision files that the manager keeps by the CRC-32 of their path. The base
// fixture supplies the manager as enemies_ and its parent as root_.
class EnemyMotionCommandFileTest : public test::EnemyLoaderFixture {
protected:
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Stops as soon as no file is active; the cap keeps a load that never ends from hanging the
    // test.
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
};

TEST_F(EnemyMotionCommandFileTest, SetsAreRequestedOnceAndPooledByTheirExtension) {
  const std::string json = ovn::test::motionCommandJsonText({{"A", {{"WAIT"}, {"END"}}}});
  platform::file::addMemoryFile("enemy.json", json.data(), json.size());
  platform::file::addMemoryFile("bin_enemy.json", json.data(), json.size());
  const std::vector<std::uint8_t> binary = ovn::test::sampleMotionCommandFile();
  platform::file::addMemoryFile("enemy_set.bin", binary.data(), binary.size());
  const std::uint32_t jsonId = ovn::crc32String("enemy.json");
  const std::uint32_t prefixedId = ovn::crc32String("bin_enemy.json");
  const std::uint32_t binaryId = ovn::crc32String("enemy_set.bin");

  // The answer has three values: 255 for a set never requested, 0 for one behind a JSON handle and
  // 1 for one in the pool.
  EXPECT_EQ(enemies_->isMotionCommandSetPooled(jsonId), 255);
  EXPECT_FALSE(enemies_->isMotionCommandSetLoading(jsonId));
  enemies_->requestMotionCommandSet("enemy.json");
  enemies_->requestMotionCommandSet("enemy.json");
  enemies_->requestMotionCommandSet("enemy_set.bin");
  enemies_->requestMotionCommandSet("bin_enemy.json");  // a "bin" name, not a ".bin" set
  enemies_->requestMotionCommandSet("");
  enemies_->requestMotionCommandSet(nullptr);
  EXPECT_EQ(enemies_->isMotionCommandSetPooled(jsonId), 0);
  EXPECT_EQ(enemies_->isMotionCommandSetPooled(prefixedId), 0);
  EXPECT_EQ(enemies_->isMotionCommandSetPooled(binaryId), 1);
  // No loader pass has run yet, so the request is still open.
  EXPECT_TRUE(enemies_->isMotionCommandSetLoading(jsonId));
  ASSERT_NE(enemies_->findMotionCommandSet(jsonId), nullptr);
  EXPECT_EQ(enemies_->findMotionCommandSet(jsonId)->core()->refCount(), 1);  // one request kept
  // Pooled sets have no JSON handle, so this lookup gives null for them even though they were
  // requested.
  EXPECT_EQ(enemies_->findMotionCommandSet(binaryId), nullptr);
  // The empty and null paths added nothing, and neither did the JSON sets.
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 1u);

  settle();
  EXPECT_FALSE(enemies_->isMotionCommandSetLoading(jsonId));
  const MotionCommandLoaderCore* lists = enemies_->findMotionCommandSet(jsonId)->lists();
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(lists->hasList(ovn::crc32String("A")));
  for (int pass = 0; pass < 10000 && enemies_->isMotionCommandSetLoading(binaryId); ++pass) settle();
  EXPECT_FALSE(enemies_->isMotionCommandSetLoading(binaryId));
  EXPECT_NE(ovn::MotionCommandPool::getInstance()->find(binaryId), nullptr);

  // Clearing gives back the one pool use of the one ".bin" set.
  ovn::MotionCommandPool::getInstance()->load("enemy_set.bin");  // another user
  enemies_->clearMotionCommandSets();
  EXPECT_EQ(enemies_->isMotionCommandSetPooled(binaryId), 255);
  EXPECT_NE(ovn::MotionCommandPool::getInstance()->find(binaryId), nullptr);
  ovn::MotionCommandPool::getInstance()->release(binaryId);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->find(binaryId), nullptr);
  // Requested again so that the manager holds a pool use when it is destroyed.
  enemies_->requestMotionCommandSet("enemy_set.bin");

  // The manager's end gives its pool use back.
  EnemyManager::destroy();
  // Destroying the root at once takes the manager with it, so the pool count can be checked here
  // and not after later passes. The new root keeps root_ from pointing at the destroyed one.
  root_->destroyNow();
  root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 0u);
}

TEST_F(EnemyMotionCommandFileTest, CollisionFilesAreRequestedOnce) {
  const std::string json = "{\"shape\": 1}";
  platform::file::addMemoryFile("hit.json", json.data(), json.size());
  const std::uint32_t id = ovn::crc32String("hit.json");
  // A collision file that was never requested counts as loading, whereas an unknown motion-command
  // set does not.
  EXPECT_TRUE(enemies_->isCollisionDataLoading(id));  // never requested
  EXPECT_EQ(enemies_->findCollisionData(id), nullptr);
  enemies_->requestCollisionData("hit.json");
  enemies_->requestCollisionData("hit.json");
  ASSERT_NE(enemies_->findCollisionData(id), nullptr);
  EXPECT_EQ(enemies_->findCollisionData(id)->core()->refCount(), 1);  // one entry, one load
  settle();
  EXPECT_FALSE(enemies_->isCollisionDataLoading(id));
  EXPECT_NE(enemies_->findCollisionData(id)->root(), nullptr);
  enemies_->clearCollisionData();
  // Clearing forgets the entry, so the answer returns to that of a file never requested.
  EXPECT_TRUE(enemies_->isCollisionDataLoading(id));
}

}  // namespace
}  // namespace vask

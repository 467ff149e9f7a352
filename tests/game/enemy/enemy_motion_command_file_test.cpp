// The enemy manager's motion-command files: one request per name, binary
// names through the pool, JSON names through a shared command-file handle.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/enemy_manager.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/motion_command_file_writer.h"
#include "tests/support/motion_command_json_writer.h"

namespace vask {
namespace {

// Runs the enemy manager with a real loader, error sink and motion-command pool, and files held in
// memory. Requests take a file's name, while the queries take the crc32 of that name.
class EnemyMotionCommandFileTest : public test::ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::MotionCommandPool::create();
    enemies_ = EnemyManager::create(root_);
  }
  // The manager and the actor tree go first, while the pool and the loader still exist for
  // whatever they give back. The memory files are cleared last, so no file of this test is left
  // for the next one.
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    ovn::MotionCommandPool::destroy();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Updates the loader until nothing is active. The limit of 10000 passes turns a stuck load into
  // a failed expectation instead of a hang.
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }

  EnemyManager* enemies_ = nullptr;
};

TEST_F(EnemyMotionCommandFileTest, FilesAreRequestedOnceAndReportTheirKind) {
  const std::string json = ovn::test::motionCommandJsonText({{"A", {{"WAIT"}, {"END"}}}});
  platform::file::addMemoryFile("enemy.json", json.data(), json.size());
  const std::vector<std::uint8_t> binary = ovn::test::sampleMotionCommandFile();
  platform::file::addMemoryFile("bin_enemy.mcom", binary.data(), binary.size());
  const std::uint32_t jsonId = ovn::crc32String("enemy.json");
  const std::uint32_t binaryId = ovn::crc32String("bin_enemy.mcom");

  // A name that was never requested answers 255, distinct from 0 for JSON and 1 for binary.
  EXPECT_EQ(enemies_->isBinaryMotionCommandFile(jsonId), 255);
  EXPECT_FALSE(enemies_->isMotionCommandFileReady(jsonId));
  enemies_->requestMotionCommandFile("enemy.json");
  enemies_->requestMotionCommandFile("enemy.json");
  enemies_->requestMotionCommandFile("bin_enemy.mcom");
  // Empty and null names must add nothing, so the pool count below stays at 1.
  enemies_->requestMotionCommandFile("");
  enemies_->requestMotionCommandFile(nullptr);
  EXPECT_EQ(enemies_->isBinaryMotionCommandFile(jsonId), 0);
  EXPECT_EQ(enemies_->isBinaryMotionCommandFile(binaryId), 1);
  ASSERT_NE(enemies_->getMotionCommandFile(jsonId), nullptr);
  EXPECT_EQ(enemies_->getMotionCommandFile(jsonId)->core()->refCount(), 1);  // one request kept
  // A binary file lives in the pool, so no command-file handle exists for it even though its
  // request was accepted.
  EXPECT_EQ(enemies_->getMotionCommandFile(binaryId), nullptr);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 1u);

  settle();
  EXPECT_TRUE(enemies_->isMotionCommandFileReady(jsonId));
  const MotionCommandLoaderCore* lists = enemies_->getMotionCommandFile(jsonId)->lists();
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(lists->hasList(ovn::crc32String("A")));
  // Readiness is polled separately because settle() returns as soon as the loader is idle.
  for (int pass = 0; pass < 10000 && !enemies_->isMotionCommandFileReady(binaryId); ++pass) settle();
  EXPECT_TRUE(enemies_->isMotionCommandFileReady(binaryId));

  // The manager's end gives its pool use back.
  EnemyManager::destroy();
  // The old tree is torn down at once so the pool count can be read here, and a fresh root gives
  // TearDown a live task again.
  root_->destroyNow();
  root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 0u);
}

}  // namespace
}  // namespace vask

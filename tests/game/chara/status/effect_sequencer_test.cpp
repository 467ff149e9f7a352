// The effect sequencer: its cue list, the timing rules of its update as far
// as the effect manager reports request timers today (no frame step yet, so
// every timer reads unstarted), and its place in the collision-parallel
// phase under the game's sound manager.

#include "game/chara/status/effect_sequencer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/app/parallel_tasks.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/app/top_priority_task.h"
#include "engine/core/date_time.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "engine/core/name_id.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "platform/clock/clock.h"
#include "platform/file/file.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/error_notice.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

constexpr float kCuePosition[4] = {1.0f, 2.0f, 3.0f, 0.0f};

void createSequencer(ovn::TaskBase* parent) { EffectSequencer::create(parent); }

// The sequencer under a sound manager (which makes it), with the effect
// manager and the error list.
class EffectSequencerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::EffectManager::create(1024, 4096, 384, false);
    SoundManager::setEffectSequencerCreator(&createSequencer);
    ASSERT_NE(SoundManager::createInstance(&parent_), nullptr);
    sequencer_ = EffectSequencer::getInstance();
    ASSERT_NE(sequencer_, nullptr);
  }
  void TearDown() override {
    parent_.destroyChildren();
    SoundManager::setEffectSequencerCreator(nullptr);
    EffectPool::destroyInstance();
    ovn::Loader::destroy();
    ovn::Loader::setPathResolver(nullptr);
    platform::file::clearMemoryFiles();
    ovn::EffectManager::destroyInstance();
    ovn::ErrorMessage::destroy();
  }

  // The effect pool over the loader and memory files, its boot groups
  // loaded; "System" holds the package "spark" with the sound "SE_SPARK" of
  // the stage bank, due at once.
  EffectPool* bootPool() {
    using ovn::test::KeyedCell;
    const ovn::test::KeyedCellTable system{
        "System",
        {"effect", "sound", "bank", "delay"},
        {"row0"},
        {KeyedCell::string("spark"), KeyedCell::string("SE_SPARK"), KeyedCell::string("BANK_STAGE"),
         KeyedCell::number(0.0f)}};
    const std::vector<std::uint8_t> table = ovn::test::writeKeyedCellFile(6, {system}).bytes;
    const std::uint8_t package[] = {'E', 'F', 'P'};
    platform::file::addMemoryFile(EffectPool::kTablePath, table.data(), table.size());
    platform::file::addMemoryFile("resource/common/efp/spark.efp", package, sizeof(package));
    ovn::Loader::create();
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    EffectPool::createInstance();
    EffectPool* pool = EffectPool::getInstance();
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int frame = 0; pool && frame < 1000; ++frame) {
      if (!pool->updateLoading()) return pool;
      for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ADD_FAILURE() << "the effect pool never finished loading";
    return pool;
  }

  ovn::TaskBase parent_{nullptr, "parent", 0, 0};
  EffectSequencer* sequencer_ = nullptr;
};

TEST_F(EffectSequencerTest, SoundManagerMakesOneSequencerAsItsChild) {
  EXPECT_EQ(sequencer_->parent(), SoundManager::getInstance());
  EXPECT_EQ(EffectSequencer::create(&parent_), sequencer_);
  EXPECT_EQ(EffectSequencer::create(nullptr), sequencer_);
  parent_.destroyChildren();
  EXPECT_EQ(EffectSequencer::getInstance(), nullptr);
  EXPECT_EQ(EffectSequencer::create(nullptr), nullptr);
}

TEST_F(EffectSequencerTest, QueuesCuesWithTheirNameAndPositionRules) {
  sequencer_->addCue(this, 7, 3, 0.5f, 0, kCuePosition, 2, nullptr);
  EXPECT_EQ(sequencer_->cueCount(), 0u);

  const std::string longName(40, 'c');
  sequencer_->addCue(this, 7, 3, 0.5f, EffectSequencer::kFlagRange, kCuePosition, 2, longName.c_str());
  sequencer_->addCue(this, 8, 4, 0.0f, 0, nullptr, 5, "ACT_HIT");
  ASSERT_EQ(sequencer_->cueCount(), 2u);
  const EffectSoundCue placed = sequencer_->cue(0);
  EXPECT_EQ(placed.owner, this);
  EXPECT_EQ(placed.instanceId, 7);
  EXPECT_EQ(placed.serial, 3);
  EXPECT_EQ(placed.flags, EffectSequencer::kFlagRange);
  EXPECT_EQ(placed.state, EffectSequencer::kStatePending);
  EXPECT_EQ(placed.cueSheet, 2);
  EXPECT_EQ(std::string(placed.cueName), longName.substr(0, 31));
  EXPECT_EQ(placed.position[2], 3.0f);
  EXPECT_EQ(placed.waited, 0.0f);
  // Without a position the cue plays as a 2D sound.
  EXPECT_EQ(sequencer_->cue(1).flags, EffectSequencer::kFlagNoPosition);
  EXPECT_EQ(sequencer_->cue(2).cueName[0], '\0');  // outside the list
}

TEST_F(EffectSequencerTest, CueDueAtOnceGoesToTheSoundManagerOnTheNextUpdate) {
  sequencer_->addCue(this, 1, 0, 0.0f, 0, kCuePosition, 0, "SYS_OK");
  sequencer_->collisionParallelUpdate(0.0f);
  EXPECT_EQ(sequencer_->cueCount(), 0u);
  // The sound manager has no device to play it on yet, and says so once.
  EXPECT_TRUE(ovn::test::hasErrorNotice("[SoundManager]cue SYS_OK not played: no sound device"));
  const std::uint64_t notices = ovn::ErrorMessage::instance_->count();
  sequencer_->addCue(this, 1, 0, -1.0f, 0, nullptr, 0, "SYS_OK");
  sequencer_->collisionParallelUpdate(0.0f);
  EXPECT_EQ(sequencer_->cueCount(), 0u);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), notices);
}

TEST_F(EffectSequencerTest, TimedCueWaitsATenthOfASecondForItsEffectThenIsDropped) {
  // One cue on a serial nobody handed out, one on a request that exists but,
  // with no frame step yet, never starts: both count as unknown.
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  EffectPool* pool = bootPool();
  ASSERT_NE(pool, nullptr);
  EffectPool::Found found;
  ASSERT_TRUE(pool->find(ovn::crc32String("spark"), found));
  const ovn::EfpHandle& package = found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  const std::uint32_t serial = ovn::EffectManager::getInstance()->play(
      &package, nullptr, nullptr, kCuePosition, kCuePosition, 1.0f, white, 1, this, 1, 0, -1, -1);
  ASSERT_NE(serial, 0u);
  EXPECT_EQ(ovn::EffectManager::getInstance()->getRequestTimer(serial), -1.0f);
  sequencer_->addCue(this, 1, 999, 0.5f, 0, kCuePosition, 0, "UNKNOWN");
  sequencer_->addCue(this, 1, static_cast<std::int32_t>(serial), 0.5f, 0, kCuePosition, 0, "UNSTARTED");

  sequencer_->collisionParallelUpdate(0.04f);
  sequencer_->collisionParallelUpdate(0.04f);
  ASSERT_EQ(sequencer_->cueCount(), 2u);
  EXPECT_FLOAT_EQ(sequencer_->cue(0).waited, 0.08f);
  sequencer_->collisionParallelUpdate(0.04f);
  EXPECT_EQ(sequencer_->cueCount(), 0u);
  EXPECT_FALSE(ovn::test::hasErrorNotice("[SoundManager]cue UNKNOWN not played: no sound device"));
  EXPECT_FALSE(ovn::test::hasErrorNotice("[SoundManager]cue UNSTARTED not played: no sound device"));
}

TEST_F(EffectSequencerTest, EffectPlayedWithItsSoundQueuesItsCueHere) {
  EffectPool* pool = bootPool();
  EffectPool::Found spark;
  ASSERT_TRUE(pool && pool->findByName("spark", spark));
  const float rotation[4] = {};
  const std::int32_t serial =
      spark.container->playWithOffset(static_cast<std::uint32_t>(spark.index), this, nullptr, kCuePosition, rotation,
                                      1.0f, 7, EffectFileContainer::kPlaySound | EffectFileContainer::kPlayReturnSerial,
                                      1.0f, 0, 0);
  ASSERT_NE(serial, 0);
  ASSERT_EQ(sequencer_->cueCount(), 1u);
  const EffectSoundCue cue = sequencer_->cue(0);
  EXPECT_EQ(cue.owner, this);
  EXPECT_EQ(cue.instanceId, 7);
  EXPECT_EQ(cue.serial, serial);
  EXPECT_EQ(cue.cueSheet, SoundManager::sheetIndexByName("BANK_STAGE"));
  EXPECT_STREQ(cue.cueName, "SE_SPARK");
  EXPECT_EQ(cue.position[1], 2.0f);
  sequencer_->collisionParallelUpdate(0.0f);
  EXPECT_EQ(sequencer_->cueCount(), 0u);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[SoundManager]cue SE_SPARK not played: no sound device"));

  // The sequencer takes its queue with it.
  parent_.destroyChildren();
  spark.container->playWithOffset(static_cast<std::uint32_t>(spark.index), this, nullptr, kCuePosition, rotation,
                                  1.0f, 8, EffectFileContainer::kPlaySound, 1.0f, 0, 0);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]sound SE_SPARK not queued: no effect sequencer"));
}

// The real top-priority task makes the sound manager, which makes the
// sequencer; the collision-parallel task runs the sequencer's update on the
// distribution threads with the scaled game delta.
class EffectSequencerFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::clock::setManual(true);
    ovn::startPerformanceClock();
    ovn::Timer::create(30);
    ovn::ErrorMessage::create();
    ovn::EffectManager::create(1024, 4096, 384, false);
    SoundManager::setEffectSequencerCreator(&createSequencer);
    tasks_.createSoundManager = [](ovn::TaskBase* parent) { SoundManager::createInstance(parent); };
    ovn::TopPriorityTask::setGameTasks(&tasks_);
    ovn::startTaskDistThreads();
    root_ = ovn::RootTask::create();
  }
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::TopPriorityTask::setGameTasks(nullptr);
    SoundManager::setEffectSequencerCreator(nullptr);
    ovn::EffectManager::destroyInstance();
    ovn::ErrorMessage::destroy();
    ovn::Timer::destroy();
    platform::clock::setManual(false);
  }
  // One frame of 40 ms: channel 0 (the parallel tasks' delta) reads 0.04 s.
  void frame() {
    platform::clock::advanceNs(40 * 1000000);
    ovn::Timer::getInstance()->wait(true);
    ovn::Timer::getInstance()->update();
    ovn::test::runTaskFrame(*root_, 0.04f);
  }

  ovn::RootTask* root_ = nullptr;
  ovn::TopPriorityTask::GameTasks tasks_;
};

TEST_F(EffectSequencerFrameTest, CollisionParallelTaskRunsTheSequencerEachFrame) {
  ASSERT_NE(ovn::TopPriorityTask::create(root_), nullptr);
  frame();  // the first execute makes the sound manager and with it the sequencer
  EffectSequencer* sequencer = EffectSequencer::getInstance();
  ASSERT_NE(sequencer, nullptr);
  EXPECT_EQ(sequencer->parent(), SoundManager::getInstance());

  sequencer->addCue(this, 1, 999, 0.5f, 0, kCuePosition, 0, "LATE");
  sequencer->addCue(this, 2, 0, 0.0f, 0, nullptr, 0, "NOW");
  frame();
  ASSERT_EQ(sequencer->cueCount(), 1u);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[SoundManager]cue NOW not played: no sound device"));
  EXPECT_FLOAT_EQ(sequencer->cue(0).waited, 0.04f);
  frame();
  EXPECT_EQ(sequencer->cueCount(), 1u);
  frame();  // 0.12 s waited
  EXPECT_EQ(sequencer->cueCount(), 0u);

  root_->destroyNow();
  EXPECT_EQ(EffectSequencer::getInstance(), nullptr);
}

// The HUD's parallel pass queues cues on the other distribution thread while
// the collision pass drains them: every cue is either still queued or
// dropped after its wait, never lost half-written.
class CueHud final : public ovn::TaskBase, public ovn::ParallelHud {
public:
  explicit CueHud(ovn::TaskBase* parent) : TaskBase(parent, "CueHud", 0, 0) {}
  bool query() override { return true; }
  const ovn::TaskBase& hudTask() const override { return *this; }
  void collisionParallelUpdate(float) override {}
  void collisionParallelUpdatePaused(float) override {}
  void collisionParallelPostUpdate(float) override {}
  void hudParallelUpdate(float) override {
    EffectSequencer* sequencer = EffectSequencer::getInstance();
    if (!sequencer || stop.load()) return;
    // Timed cues of a request the effect manager does not know: they wait
    // a tenth of a second, then go unplayed.
    for (std::int32_t i = 0; i < kCuesPerFrame; ++i) sequencer->addCue(this, i, 999, 0.5f, 0, kCuePosition, 0, "HUD");
    added.fetch_add(kCuesPerFrame);
  }
  void hudParallelUpdatePaused(float) override {}
  void hudParallelPostUpdate(float) override {}

  static constexpr std::int32_t kCuesPerFrame = 64;
  std::atomic<bool> stop{false};
  std::atomic<std::int32_t> added{0};
};

TEST_F(EffectSequencerFrameTest, CuesQueuedFromTheHudPassWhileTheCollisionPassDrainsThemStayWhole) {
  ASSERT_NE(ovn::TopPriorityTask::create(root_), nullptr);
  frame();
  EffectSequencer* sequencer = EffectSequencer::getInstance();
  ASSERT_NE(sequencer, nullptr);
  auto* hud = new ("CueHud") CueHud(root_);
  ovn::CollisionParallelTask::setHud(hud);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_GE(hud->added.load(), 18 * CueHud::kCuesPerFrame);
  // At most the cues of the last three frames wait (0.04 s a frame, dropped
  // past 0.1 s), each whole.
  EXPECT_LE(sequencer->cueCount(), 3u * CueHud::kCuesPerFrame);
  EXPECT_STREQ(sequencer->cue(0).cueName, "HUD");
  hud->stop.store(true);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(sequencer->cueCount(), 0u);
  ovn::CollisionParallelTask::setHud(nullptr);
}

}  // namespace
}  // namespace vask

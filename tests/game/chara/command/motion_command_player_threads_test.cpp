// Motion-command players in the running task tree: each actor's player steps
// in the execute phase and runs its queued sounds and effects in the actor
// manager's animation pass, on a distribution thread beside the HUD pass on
// the other. Meant for the TSan build.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/command/motion_command_player.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/motion_command_file_writer.h"

namespace vask {
namespace {

constexpr float kDt = 1.0f / 30.0f;
// At 1/30 s a frame this is three simulated seconds; the counts checked at the end scale with it.
constexpr int kFrames = 90;
constexpr int kActors = 6;

// An actor whose list rests a step at a time for ever; after each step it
// asks for an effect and a voice, as the list's commands would.
class PlayingActor final : public ActorSimpleModel {
public:
  explicit PlayingActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "PLAYER", kCategoryHero, 0, nullptr) {
    createModels(1, -1);
    flags2_ |= kSetupDone;
  }
  void registerStates() override {}
  bool query() override { return true; }
  // The base step comes first, so the requests below are queued after it and wait for the
  // animation pass. The guard covers an actor without a player: it is built before
  // setMotionCommand gives it one.
  void updateModel(float dt) override {
    ActorSimpleModel::updateModel(dt);
    if (!motionCommand_) return;
    MotionEffectRequest* effect = motionCommand_->newEffectRequest();
    effect->request.key = 128;
    MotionSoundRequest* voice = motionCommand_->newSoundRequest();
    voice->bank = -2;
    voice->cueName = "VOICE_01";
  }
  // Runs when a queued effect request is carried out, not when it is queued, so the count shows
  // the requests that got through. The call still goes on to the base code.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    played.fetch_add(1);
    return ActorSimpleModel::playAttachedEffect(request);
  }
  // Atomic because the adds come from the animation pass on a distribution thread and the read
  // from the test's own thread.
  std::atomic<int> played{0};
};

// Calls the effect and sound managers from the HUD pass, the same two that the actors' requests
// are meant for, so both threads can be in them in one frame.
class QuietHud final : public ovn::ParallelHud {
public:
  explicit QuietHud(const ovn::TaskBase& task) : task_(task) {}
  const ovn::TaskBase& hudTask() const override { return task_; }
  void collisionParallelUpdate(float) override {}
  void collisionParallelUpdatePaused(float) override {}
  void collisionParallelPostUpdate(float) override {}
  void hudParallelUpdate(float) override { play(); }
  void hudParallelUpdatePaused(float) override {}
  void hudParallelPostUpdate(float) override { play(); }
  std::atomic<int> passes{0};

private:
  void play() {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, 7, false);
    if (SoundManager* sound = SoundManager::getInstance()) sound->playCueByName(2, "HUD_CURSOR", nullptr, 0, 1.0f);
    passes.fetch_add(1);
  }
  const ovn::TaskBase& task_;
};

class PlayerThreadsTest : public ::testing::Test {
protected:
  // The worker threads start last, once the managers and the pool exist.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::EffectManager::create(256, 1024, 64, false);
    ovn::MotionCommandPool::create();
    ovn::startTaskDistThreads();
  }
  void TearDown() override {
    // The HUD object lives on the test body's stack and is gone by now, so the pointer to it is
    // dropped before anything else is torn down.
    ovn::CollisionParallelTask::setHud(nullptr);
    // After a failed ASSERT the tree is still up. It has to go while the pool and the effect
    // manager its tasks use still exist.
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::MotionCommandPool::destroy();
    ovn::EffectManager::destroyInstance();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
};

TEST_F(PlayerThreadsTest, RequestsRunInTheAnimationPassBesideTheHud) {
  using namespace ovn::test;  // NOLINT: the writer's helpers
  // The break rests the list for the step and the goto returns to label 0, so the list has no end
  // and still plays after 90 frames.
  const std::vector<std::uint8_t> file =
      writeMotionCommandLists({{"LOOP", {mcomLabel(0), mcomBreak(), mcomGoto(0)}}});
  platform::file::addMemoryFile("loop.mcb", file.data(), file.size());
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  const std::uint32_t id = pool->load("loop.mcb");
  ovn::Loader* loader = ovn::Loader::getInstance();
  // Both loops are bounded, at most 100 times 100 loader updates, so a load that does not finish
  // cannot hang the test.
  for (int pass = 0; pass < 100 && pool->isLoading(id); ++pass) {
    for (int step = 0; step < 100 && loader->activeCount() > 0; ++step) loader->update();
  }
  ASSERT_EQ(pool->find(id)->getEntryCount(), 1);

  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  auto* top = new ("Top") ovn::TaskBase(root, "Top", 0, 1u << ovn::TaskBase::kPhasePostExecute);
  ASSERT_NE(ovn::CollisionParallelTask::create(top), nullptr);
  ASSERT_NE(ovn::HudParallelTask::create(top), nullptr);
  auto* hudTask = new ("Hud") ovn::TaskBase(root, "Hud", 0, 0);
  QuietHud hud(*hudTask);
  ovn::CollisionParallelTask::setHud(&hud);
  ActorManager* manager = ActorManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  manager->enableContainers();
  SoundManager::createInstance(root);
  std::vector<PlayingActor*> actors;
  for (int i = 0; i < kActors; ++i) {
    auto* actor = new ("PlayingActor") PlayingActor(manager->container(0));
    actor->setActive(true);
    auto* player = new MotionCommandPlayer(actor, 0, true, 0);
    actor->setMotionCommand(player);
    player->setContainerId(pool->load("loop.mcb"));
    ASSERT_TRUE(player->playByName("LOOP", 1, false, false));
    actors.push_back(actor);
  }

  for (int frame = 0; frame < kFrames; ++frame) ovn::test::runTaskFrame(*root, kDt);
  // One count a frame would give exactly 90 and fail. The HUD counts in both its update and its
  // post-update, so one call of each per frame gives 180.
  EXPECT_GT(hud.passes.load(), kFrames);
  for (PlayingActor* actor : actors) {
    EXPECT_TRUE(actor->getMotionCommand()->isPlaying());
    // One play per frame after the first: each step's requests ran.
    EXPECT_GE(actor->played.load(), kFrames - 1);
  }
  root->destroyNow();
  // Seven releases, i from 0 to 6: one for the first load and one for each of the six actors'
  // loads. The check below needs the last of them.
  for (int i = 0; i <= kActors; ++i) pool->release(id);
  EXPECT_EQ(pool->find(id), nullptr);
}

}  // namespace
}  // namespace vask

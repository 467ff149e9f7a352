// Hit and footstep effects played on a distribution thread beside the HUD
// pass: the collision-parallel task (the actor manager's animation pass,
// then the hit-and-footstep service) and the HUD task run their
// post-execute side by side on the two distribution threads, and both play
// effects, sounds and one-time packets. Meant for the TSan build.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/online/packet_manager.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/sound/sound_manager.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kFrames = 120;

// Asks for hits on itself and steps every frame (its update body runs in
// the execute phase, as an actor's does).
class SteppingActor final : public ActorSimpleModel {
public:
  explicit SteppingActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "STEPPER", kCategoryHero, 0, nullptr) {
    flags2_ |= kSetupDone;
  }
  void registerStates() override {}
  bool query() override { return true; }
  void updateBody(float) override {
    ActorEffect* service = ActorEffect::getInstance();
    if (!service) return;
    for (std::uint16_t kind : {0, 2, 19}) {
      HitEffectRequest hit;
      hit.victim = this;
      hit.effectKind = kind;
      hit.impactSoundKind = 1;
      hit.flags = HitEffectRequest::kKeepPosition;
      service->addHitEffect(hit);
    }
    service->addFootEvent(this, ovn::crc32String("RIGHT_FOOT"), 0x80, false);
  }
};

// The HUD's passes play what a HUD plays: sounds, effects and packets.
class BusyHud final : public ovn::ParallelHud {
public:
  explicit BusyHud(const ovn::TaskBase& task) : task_(task) {}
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
    if (SoundManager* sound = SoundManager::getInstance()) sound->playCueByName(2, "HUD_CURSOR", nullptr, 0, 1.0f);
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      // A package without data: the play takes the manager's lock and
      // queues nothing.
      effects->play(&package_, nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 1, this, 7, 0, -1, -1);
      effects->stop(this, 7, false);
    }
    const std::uint8_t payload[8] = {};
    OnetimePacketManager::send(8, 11, sizeof(payload), payload);
    passes.fetch_add(1);
  }
  const ovn::TaskBase& task_;
  const ovn::EfpHandle package_;
};

class ActorEffectThreadsTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    std::vector<ovn::test::KeyedCell> files;
    for (const char* name : {"xb_common_any_001_00.efp", "xb_common_any_002_00.efp", "xb_sv0100_act_002_44.efp",
                             "xb_common_any_004_20.efp", "xb_common_any_001_10.efp"}) {
      files.push_back(ovn::test::KeyedCell::string(name));
    }
    writeTables({effectTable("HitFx", files)});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "HitFx");
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = new ovn::test::MatchingStub(0, 0, {0, 1});
    OnetimePacketManager::createInstance();
    ovn::startTaskDistThreads();
  }
  void TearDown() override {
    ovn::CollisionParallelTask::setHud(nullptr);
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    NetMatching::destroyInstance();
    OnetimePacketManager::destroyInstance();
    delete session_;
    ovn::PacketManager::destroyInstance();
    tearDownPool();
  }

  ovn::test::MatchingStub* session_ = nullptr;
};

TEST_F(ActorEffectThreadsTest, HitsAndStepsPlayBesideTheHudPass) {
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  // The top-priority task's role: its children's post-execute is
  // distributed.
  auto* top = new ("Top") ovn::TaskBase(root, "Top", 0, 1u << ovn::TaskBase::kPhasePostExecute);
  ASSERT_NE(ovn::CollisionParallelTask::create(top), nullptr);
  ASSERT_NE(ovn::HudParallelTask::create(top), nullptr);
  auto* hudTask = new ("Hud") ovn::TaskBase(root, "Hud", 0, 0);
  BusyHud hud(*hudTask);
  ovn::CollisionParallelTask::setHud(&hud);
  ActorManager* manager = ActorManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  manager->enableContainers();
  SoundManager::createInstance(root);
  NetTask::create(root)->setSessionFlag(true);
  GameTask* game = GameTask::createInstance(root);
  std::vector<SteppingActor*> actors;
  for (int i = 0; i < 4; ++i) {
    actors.push_back(new ("SteppingActor") SteppingActor(manager->container(0)));
    actors.back()->setActive(true);
    actors.back()->addActorFlags(ActorBase::kActorNetworkSynced);
    actors.back()->setNetIndices(2 + i, 0);
  }
  game->setPlayer(actors[0]);
  NetMatching::createInstance()->attachPlayerActor(actors[0]->getSelfHandle(), 2);

  const std::uint32_t soundsBefore = SoundManager::getInstance()->requestCount();
  for (int frame = 0; frame < kFrames; ++frame) ovn::test::runTaskFrame(*root, kDt);
  EXPECT_GT(hud.passes.load(), kFrames);
  // Impact, element and step sounds reached the sound manager from the
  // collision pass, beside the HUD's own.
  EXPECT_GT(SoundManager::getInstance()->requestCount(), soundsBefore + 2u * kFrames);
}

}  // namespace
}  // namespace vask

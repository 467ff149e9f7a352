// The physics step and the actors' animation pass run side by side: the
// top-priority task distributes its children's post-execute, so the
// collision task's step and the collision-parallel task's animation pass
// (which reads every actor's flags) run at the same time on the two
// distribution threads. The step's ground callbacks land a character or let
// it fall, writing its airborne bit and calling its landing hook: that must
// wait until the parallel phase is over and reach the actor before any
// actor's post-execute. Meant for the TSan build as well: the fixture makes
// the two threads take the step and the pass one each, and the pass read the
// flags after the step, with nothing between them that orders the two.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/app/parallel_tasks.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/resource/collision_task.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/bounded_wait.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kFrames = 60;

// What the distributed children share in a frame. Relaxed on purpose: the
// fixture's own signals must not order the step and the pass for TSan.
struct PhaseSignals {
  std::atomic<int> arrivals{0};
  std::atomic<int> stepsDone{0};
  std::atomic<bool> missed{false};
};

// Two of these, first among the distributed children, meet in every
// post-execute: each distribution thread holds one until the other arrives,
// so the step and the pass that follow go to different threads.
class Rendezvous final : public ovn::TaskBase {
public:
  Rendezvous(ovn::TaskBase* parent, PhaseSignals& signals) : TaskBase(parent, "Rendezvous", 0, 0), s_(signals) {}
  void postExecute(float) override {
    const int mine = s_.arrivals.fetch_add(1, std::memory_order_relaxed) + 1;
    const int pair = (mine + 1) / 2 * 2;
    if (!ovn::test::eventually([&] { return s_.arrivals.load(std::memory_order_relaxed) >= pair; })) {
      s_.missed.store(true);
    }
  }

private:
  PhaseSignals& s_;
};

// Last among the distributed children: taken by the thread that has done
// the step, while the other waits in the pass.
class StepDone final : public ovn::TaskBase {
public:
  StepDone(ovn::TaskBase* parent, PhaseSignals& signals) : TaskBase(parent, "StepDone", 0, 0), s_(signals) {}
  void postExecute(float) override { s_.stepsDone.fetch_add(1, std::memory_order_relaxed); }

private:
  PhaseSignals& s_;
};

// First in the animation pass: holds it until this frame's step is over.
class Waiter final : public ActorBase {
public:
  Waiter(ovn::TaskBase* parent, PhaseSignals& signals) : ActorBase(parent, "WAITER", kCategoryHero), s_(signals) {}
  void registerStates() override {}
  bool query() override { return true; }
  void animate(float) override {
    ++frames_;
    if (!ovn::test::eventually([&] { return s_.stepsDone.load(std::memory_order_relaxed) >= frames_; })) {
      s_.missed.store(true);
    }
  }

private:
  PhaseSignals& s_;
  int frames_ = 0;
};

// A hero's body; its animation pass is the major actors' (it reads the
// flags word).
class Jumper final : public ActorMajor {
public:
  explicit Jumper(ovn::TaskBase* parent) : ActorMajor(parent, "JUMPER", 0, kCategoryHero, 0, nullptr) {
    classBits_ |= kClassHero;
  }
  void registerStates() override {}
  bool query() override { return true; }
  void onLanded() override { ++landings; }
  // The actor's own post-execute already sees this frame's ground step.
  void postUpdate(float dt) override {
    ActorMajor::postUpdate(dt);
    groundAtPostUpdate = isOnGround();
    ++postUpdates;
  }
  int landings = 0;
  bool groundAtPostUpdate = false;
  int postUpdates = 0;
};

// Sits between the parallel phase and the actor manager in the root's
// children, as the colour-fade and game tasks do: what it sees in its
// post-execute is the actor right after the parallel phase.
class PhaseProbe final : public ovn::TaskBase {
public:
  explicit PhaseProbe(ovn::TaskBase* parent) : TaskBase(parent, "PhaseProbe", 0, 0) {}
  void postExecute(float) override {
    flags = actor ? actor->getActorFlags() : 0u;
    landings = actor ? actor->landings : -1;
  }
  const Jumper* actor = nullptr;
  std::uint32_t flags = 0;
  int landings = 0;
};

class GroundStepThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Timer::create(30);
    ASSERT_NE(ovn::Timer::getInstance(), nullptr);
    ovn::Timer::getInstance()->scaledDelta_ = kDt;
    jux::CollisionManager::create();
    ground_ = new ("TestStage") jux::CollisionObjectStatic(&groundShape_, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
    ground_->setPosition(Vector4{0.0f, -0.5f, 0.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(ground_);
    ovn::startTaskDistThreads();
  }
  void TearDown() override {
    body_.reset();
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    jux::CollisionManager::instance_->removeObject(ground_);
    delete ground_;
    jux::CollisionManager::destroy();
    ovn::Timer::destroy();
  }

  jux::CollisionShapeBox groundShape_{20.0f, 1.0f, 20.0f};
  jux::CollisionObjectStatic* ground_ = nullptr;
  std::unique_ptr<CharaMoveCollisionNormal> body_;
};

TEST_F(GroundStepThreadsTest, LandingsAndFallsReachTheActorAfterTheParallelPhase) {
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  // The top-priority task's role: its children's post-execute is
  // distributed.
  PhaseSignals signals;
  auto* top = new ("Top") ovn::TaskBase(root, "Top", 0, 1u << ovn::TaskBase::kPhasePostExecute);
  new ("Rendezvous") Rendezvous(top, signals);
  new ("Rendezvous") Rendezvous(top, signals);
  ASSERT_NE(CollisionTask::create(top), nullptr);
  ASSERT_NE(ovn::CollisionParallelTask::create(top), nullptr);
  new ("StepDone") StepDone(top, signals);
  auto* probe = new ("PhaseProbe") PhaseProbe(root);
  ActorManager* manager = ActorManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  manager->enableContainers();
  new ("Waiter") Waiter(manager->container(0), signals);
  auto* actor = new ("Jumper") Jumper(manager->container(0));
  actor->setActive(true);
  probe->actor = actor;
  CollisionDesc desc;
  desc.filterGroup = 4;
  desc.filterMask = 15;
  desc.ownerRef = const_cast<CollisionOwnerRef*>(&actor->getAttackOwner());
  desc.radius = 0.4f;
  desc.height = 2.0f;
  desc.probeRadius = 0.001f;
  body_.reset(new ("moveCollision") CharaMoveCollisionNormal(actor, desc));
  body_->setGravityOn(false);
  body_->setSnapOn(true);

  for (int frame = 0; frame < kFrames; ++frame) {
    // Alternately 5 above the ground (out of the probe's reach) and on it.
    const bool up = frame % 2 == 0;
    body_->update(kDt, kDt, Vector4{0.0f, up ? 5.0f : 0.0f, 0.0f, 0.0f});
    const std::uint32_t flags = actor->getActorFlags();
    const int landings = actor->landings;
    ovn::test::runTaskFrame(*root, kDt);
    EXPECT_EQ(probe->flags, flags) << "frame " << frame;
    EXPECT_EQ(probe->landings, landings) << "frame " << frame;
    EXPECT_EQ(actor->isOnGround(), !up) << "frame " << frame;
    EXPECT_EQ(actor->groundAtPostUpdate, !up) << "frame " << frame;
    EXPECT_EQ(body_->isOnGround(), !up) << "frame " << frame;
  }
  EXPECT_EQ(actor->landings, kFrames / 2);
  EXPECT_EQ(actor->postUpdates, kFrames);
  EXPECT_FALSE(signals.missed.load()) << "the distribution threads never ran side by side";
}

}  // namespace
}  // namespace vask

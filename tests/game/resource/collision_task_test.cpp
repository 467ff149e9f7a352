// The collision task: steps the physics world in its post-execute phase with
// the scaled game delta, inside the profiler mark "bullet", and not while
// the tree is paused.
#include "game/resource/collision_task.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/app/timer.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/thread.h"
#include "engine/diag/profiler.h"

namespace vask {
namespace {

class CollisionTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Timer::create(30);
    ASSERT_NE(ovn::Timer::getInstance(), nullptr);
    ovn::Timer::getInstance()->scaledDelta_ = 0.05f;
    jux::CollisionManager::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ball_ = std::make_unique<jux::CollisionObjectDynamic>(&sphere_, jux::CollisionFilter{1, 1, 0}, nullptr, false);
    jux::CollisionManager::instance_->addObject(ball_.get());
  }
  void TearDown() override {
    root_->destroyNow();
    jux::CollisionManager::instance_->removeObject(ball_.get());
    jux::CollisionManager::destroy();
    ovn::Timer::destroy();
  }

  // One frame of the walk: query, pause update, the four phases (dt 0.25
  // for tasks that do not read the timer), delete pass.
  void runFrame() {
    root_->queryChildren();
    root_->updatePauseFlags(false);
    for (std::int32_t phase = ovn::TaskBase::kPhaseExecute; phase <= ovn::TaskBase::kPhaseSwap; ++phase) {
      ovn::TaskBase::runPhase(root_, phase, 0.25f);
    }
    root_->deleteDeadChildren();
  }
  float ballSpeed() const { return ball_->rigidBody()->getLinearVelocity().y(); }

  ovn::TaskBase* root_ = nullptr;
  jux::CollisionShapeSphere sphere_{0.5f};
  std::unique_ptr<jux::CollisionObjectDynamic> ball_;
};

TEST(CollisionTaskCreate, NullParentCreatesNothing) { EXPECT_EQ(CollisionTask::create(nullptr), nullptr); }

TEST_F(CollisionTaskTest, StepsTheWorldOncePerFrameWithTheGameDelta) {
  CollisionTask* task = CollisionTask::create(root_);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(root_->firstChild(), task);
  runFrame();
  // 0.05 s of game time is clamped to one step of 1/30 s.
  EXPECT_FLOAT_EQ(ballSpeed(), -9.8f * 0.033333335f);
  runFrame();
  EXPECT_FLOAT_EQ(ballSpeed(), -2.0f * 9.8f * 0.033333335f);

  // The step ran inside "bullet", with its three sections.
  auto profile = std::make_unique<ovn::ThreadProfile>();
  ASSERT_TRUE(ovn::Profiler::instance().copyThreadProfile(ovn::thread::currentThreadId(), *profile));
  std::int32_t bullet = -1;
  for (std::uint32_t i = 0; i < profile->count_; ++i) {
    if (std::strcmp(profile->marks_[i].name_, "bullet") == 0) bullet = static_cast<std::int32_t>(i);
  }
  ASSERT_GE(bullet, 0);
  const ovn::ProfileMark& root = profile->marks_[bullet];
  EXPECT_EQ(root.parent_, -1);
  // The marks of the root's tree follow it; its children have parent 0.
  std::string sections;
  for (std::int32_t i = 1; i < root.subtreeSize_; ++i) {
    const ovn::ProfileMark& mark = profile->marks_[bullet + i];
    if (mark.parent_ == 0) sections += std::string(mark.name_) + " ";
  }
  EXPECT_EQ(sections, "clearContact stepSimulation gatherContact ");
}

TEST_F(CollisionTaskTest, PausedTreeDoesNotStepTheWorld) {
  // The pause is asked for by an ancestor of the task.
  auto* system = new ("System") ovn::TaskBase(root_, "System", 0, 0);
  ASSERT_NE(CollisionTask::create(system), nullptr);
  system->setFlag100(true);
  runFrame();
  runFrame();
  EXPECT_EQ(ballSpeed(), 0.0f);
  system->setFlag100(false);
  runFrame();
  EXPECT_FLOAT_EQ(ballSpeed(), -9.8f * 0.033333335f);
}

}  // namespace
}  // namespace vask

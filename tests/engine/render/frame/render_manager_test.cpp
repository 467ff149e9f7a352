#include "engine/render/frame/render_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "engine/core/thread.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

// The counters are process-wide and never reset: tests compare differences.
std::uint32_t inFlight() { return submittedFrameCount.load() - renderedFrameCount.load(); }

class RenderManagerTest : public ::testing::Test {
protected:
  platform::d3d11::ValidationWatch validation_;

  void SetUp() override {
    RenderManager::create();
    manager_ = RenderManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    // A stopped render thread may leave its last release unrendered.
    while (inFlight() != 0) manager_->Render();
  }
  void TearDown() override {
    RenderManager::destroy();
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  RenderManager* manager_ = nullptr;
};

TEST(RenderManagerSingleton, CreateKeepsTheOneInstanceAndDestroyClearsIt) {
  EXPECT_EQ(RenderManager::getInstance(), nullptr);
  RenderManager::destroy();  // nothing to destroy
  RenderManager::create();
  RenderManager* first = RenderManager::getInstance();
  ASSERT_NE(first, nullptr);
  RenderManager::create();
  EXPECT_EQ(RenderManager::getInstance(), first);
  RenderManager::destroy();
  EXPECT_EQ(RenderManager::getInstance(), nullptr);
}

TEST_F(RenderManagerTest, SwapFrameRotatesThroughThreeSlots) {
  const std::uint32_t expected[] = {1, 2, 0, 1, 2, 0};
  EXPECT_EQ(manager_->frameSlot(), 0u);
  for (std::uint32_t slot : expected) {
    manager_->swapFrame();
    EXPECT_EQ(manager_->frameSlot(), slot);
  }
}

TEST_F(RenderManagerTest, SubmitBeforeTheRenderThreadWaitsIsNotLost) {
  ASSERT_EQ(inFlight(), 0u);
  manager_->submitFrame();
  EXPECT_EQ(inFlight(), 1u);
  manager_->waitForSubmit();  // returns at once: a frame is waiting
  manager_->Render();
  EXPECT_EQ(inFlight(), 0u);
  manager_->waitForRenderIdle();  // returns at once: nothing in flight
}

struct IdleProbe {
  RenderManager* manager;
  std::uint32_t renderedAtReturn = 0;
};

TEST_F(RenderManagerTest, RenderIdleWaitBlocksUntilTheFrameInFlightIsRendered) {
  const std::uint32_t before = renderedFrameCount.load();
  manager_->submitFrame();
  IdleProbe probe{manager_};
  thread::ThreadDescription description;
  description.entry = [](void* p) {
    auto* probe = static_cast<IdleProbe*>(p);
    probe->manager->waitForRenderIdle();
    probe->renderedAtReturn = renderedFrameCount.load();
  };
  description.argument = &probe;
  thread::Thread swapStep("AppRunThread", description);
  manager_->waitForSubmit();
  manager_->Render();
  swapStep.join();
  EXPECT_EQ(probe.renderedAtReturn, before + 1);
}

struct RenderLoop {
  RenderManager* manager;
  std::atomic<bool> running{true};
  std::uint32_t frames = 0;
};

TEST_F(RenderManagerTest, HandOffKeepsExactlyOneFrameInFlight) {
  RenderLoop loop{manager_};
  thread::ThreadDescription description;
  description.entry = [](void* p) {
    auto* loop = static_cast<RenderLoop*>(p);
    while (loop->running.load()) {
      loop->manager->waitForSubmit();
      loop->manager->Render();
      ++loop->frames;
    }
  };
  description.argument = &loop;
  thread::Thread render("RenderThread", description);

  const std::uint32_t start = submittedFrameCount.load();
  for (int frame = 0; frame < 500; ++frame) {
    manager_->waitForRenderIdle();
    ASSERT_EQ(inFlight(), 0u);
    manager_->swapFrame();
    manager_->update(1.0f / 30.0f);
    manager_->submitFrame();
    ASSERT_LE(inFlight(), 1u);
  }
  manager_->waitForRenderIdle();
  // The stop: clear the flag, then one more frame releases the wait.
  loop.running.store(false);
  manager_->submitFrame();
  render.join();
  EXPECT_GE(loop.frames, 500u);
  EXPECT_EQ(submittedFrameCount.load() - start, 501u);
}

}  // namespace
}  // namespace ovn

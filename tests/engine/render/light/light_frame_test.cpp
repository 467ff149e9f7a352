// The lights in the running frame: the render manager's swap step queues the
// light grid, the render thread's frame culls it, and the resize path
// invalidates it.
#include <gtest/gtest.h>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/light/forward_plus.h"
#include "engine/render/light/forward_plus_kernels.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/light/light_manager.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {
namespace {

// Wraps the frame fixture in the graphics allocator: it is initialized before the base SetUp and
// finalized after the base TearDown, so it outlasts whatever the base creates.
class LightFrameTest : public FrameTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
    FrameTest::SetUp();
  }
  void TearDown() override {
    FrameTest::TearDown();
    graphics::finalizeAllocator();
  }
};

TEST_F(LightFrameTest, EachFrameCullsTheLightsAndFrustumsFollowTheResizeHook) {
  LightManager* lights = manager_->lightManager_;
  ASSERT_NE(lights, nullptr);
  ASSERT_NE(manager_->lensFlareManager_, nullptr);
  lights->addPointLight(math::Vector4{0, 0, -5, 1}, math::Vector4{1, 1, 1, 1}, 0.0f, 3.0f);
  // Counts one kernel's dispatches over the whole log, which this test does not clear, so the
  // figures are running totals.
  auto dispatches = [&](std::uint32_t kernel) {
    int count = 0;
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      count += draw.kind == d3d::DrawKind::Dispatch && draw.cs.kernelId == kernel;
    }
    return count;
  };
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(lights->getRenderLightCount(), 1);
  EXPECT_GE(dispatches(forward_plus::kCullKernelId), 2);
  // Culling repeats from frame to frame, but the frustums are built once and reused while they
  // stay valid.
  EXPECT_EQ(dispatches(forward_plus::kFrustumKernelId), 1);
  EXPECT_EQ(lights->forwardPlus()->shader()->lightCount(), 1u);

  ASSERT_NE(GraphicsContext::resizeHooks.invalidateLightGrid, nullptr);
  // The hook only marks the frustums invalid; a following frame rebuilds them.
  GraphicsContext::resizeHooks.invalidateLightGrid(true);
  EXPECT_FALSE(lights->forwardPlus()->shader()->frustumsValid());
  for (int i = 0; i < 2; ++i) frame();
  // The total goes from 1 to 2 over two more frames, so the rebuild happens once and not in both.
  EXPECT_EQ(dispatches(forward_plus::kFrustumKernelId), 2);
}

}  // namespace
}  // namespace ovn::test

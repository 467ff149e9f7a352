/*
 * Checks the life of the filter pass against a device that counts live objects and draws.
 * Construction leaves the device untouched, initialize() makes the resources once, the first
 * render() only clears, and later ones draw. Destroying the filter must give its objects back, so
 * the tests compare object counts taken before, during and after its scope.
 */
#include "engine/render/resource/cfilter_shader.h"

#include <gtest/gtest.h>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace m = math;

class CFilterShaderTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    // The heap is set up before the baseline is taken, so anything it might create on the device
    // is not blamed on the filter.
    ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
    baseline_ = d3d::liveObjectCount(device_);
  }
  void TearDown() override {
    graphics::finalizeAllocator();
    RenderDeviceTest::TearDown();
  }
  std::uint32_t baseline_ = 0;
};

TEST_F(CFilterShaderTest, ConstructionMakesNothingAndProjectsTheWorkTarget) {
  {
    // The inner scope ends the filter's life before the final count below is compared with the
    // baseline.
    CFilterShader filter;
    EXPECT_EQ(d3d::liveObjectCount(device_), baseline_);
    EXPECT_EQ(filter.created_, 0);
    struct Case {
      m::Vector4 texel;
      m::Vector4 expected;
    };
    // The work target is 256 x 256 with y pointing down: x maps to 2 x / 256 - 1 and y to 1 - 2 y
    // / 256. For texel (128, 64) that gives (0, 0.5). Depth changes sign.
    const Case cases[] = {{{0, 0, 0.5f, 1}, {-1, 1, -0.5f, 1}}, {{256, 256, 0, 1}, {1, -1, 0, 1}},
                          {{128, 64, 0, 1}, {0, 0.5f, 0, 1}}};
    for (const Case& c : cases) {
      const m::Vector4 p = m::transform(c.texel, filter.projection_);
      EXPECT_FLOAT_EQ(p.x, c.expected.x);
      EXPECT_FLOAT_EQ(p.y, c.expected.y);
      EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
    EXPECT_FLOAT_EQ(filter.wvp_.row[2].z, 1.0f);
  }
  EXPECT_EQ(d3d::liveObjectCount(device_), baseline_);
}

TEST_F(CFilterShaderTest, InitialisedResourceClearsFirstThenFiltersAndReleasesEverything) {
  std::uint32_t alive = 0;
  // One complete life of the filter, kept in a lambda so that it can run twice and the counts
  // after both runs can be compared.
  auto lifetime = [&] {
    CFilterShader filter;
    EXPECT_TRUE(filter.initialize());
    EXPECT_TRUE(filter.initialize());  // once
    EXPECT_EQ(filter.created_, 1);
    EXPECT_EQ(filter.clearPending_, 1);
    EXPECT_FLOAT_EQ(filter.trailDrop_, 0.75f);
    EXPECT_FLOAT_EQ(filter.texelSize_[0], 1.0f / 256.0f);
    for (const PostShader* shader : filter.shaders_) EXPECT_NE(shader, nullptr);
    for (const TextureSurface& target : filter.targets_) EXPECT_NE(target.renderTargetView_, nullptr);
    EXPECT_NE(filter.triangleLayout_, nullptr);
    EXPECT_EQ(filter.pixelConstants_[3].count(), 3u);
    EXPECT_STREQ(filter.vertexConstants_[2].entries()[0].name, "wvp");

    RenderContext context(immediate_, nullptr);
    const std::uint64_t draws = d3d::drawCount(immediate_);
    filter.render(context, nullptr);
    // The pending clear uses up the first render call, so the targets are cleared before any draw
    // reads from them.
    EXPECT_EQ(filter.clearPending_, 0);
    EXPECT_EQ(d3d::drawCount(immediate_), draws);  // clears only
    filter.render(context, nullptr);
    EXPECT_EQ(d3d::drawCount(immediate_), draws + 1);
    // Counted while the filter still exists; its destructor runs when the lambda returns.
    alive = d3d::liveObjectCount(device_);
  };
  lifetime();
  // The device's shared state objects made by the draws stay; everything
  // the resource made goes, so a second lifetime ends where the first did.
  const std::uint32_t after = d3d::liveObjectCount(device_);
  // More than 20 objects must disappear with the filter. Without this, the equality below would
  // also hold for a filter that created nothing.
  EXPECT_GT(alive, after + 20);
  lifetime();
  EXPECT_EQ(d3d::liveObjectCount(device_), after);
}

TEST_F(CFilterShaderTest, AFailedSetUpLeavesThePassIdle) {
  graphics::finalizeAllocator();  // no graphics heap: the pairs cannot be made
  {
    CFilterShader filter;
    EXPECT_FALSE(filter.initialize());
    EXPECT_EQ(filter.created_, 0);
    RenderContext context(immediate_, nullptr);
    const std::uint64_t draws = d3d::drawCount(immediate_);
    // Rendered twice on purpose: a working pass draws nothing on its first call either, so a
    // second call is needed to show that this one stays idle.
    filter.render(context, nullptr);
    filter.render(context, nullptr);
    EXPECT_EQ(d3d::drawCount(immediate_), draws);
  }
  EXPECT_EQ(d3d::liveObjectCount(device_), baseline_);
  // TearDown finalizes the allocator, so it is set up again to give TearDown the state it expects.
  ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
}

}  // namespace
}  // namespace ovn

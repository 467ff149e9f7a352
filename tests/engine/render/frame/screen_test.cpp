#include "engine/render/frame/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/device/vertex_buffer.h"
#include "engine/render/frame/render_layer.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn {
namespace {

using test::FrameTest;
namespace d3d = platform::d3d11;
namespace m = math;

std::uint32_t totalCreations(d3d::Device* device) {
  const d3d::CreationCounts c = d3d::creationCounts(device);
  return c.buffers + c.textures + c.shaderResourceViews + c.renderTargetViews + c.depthStencilViews +
         c.unorderedAccessViews + c.samplerStates + c.blendStates + c.depthStencilStates + c.rasterizerStates +
         c.inputLayouts + c.shaders + c.queries + c.deferredContexts + c.swapChains;
}

float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  float value = -12345.0f;
  if (offset + sizeof(float) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(float));
  return value;
}

class ScreenTest : public FrameTest {
protected:
  Screen* scene() const { return manager_->getSceneScreen(); }
  Screen* output() const { return manager_->getOutputScreen(); }
};

TEST(ScreenMask, IndexGivesItsBitAndMinusOneAllScreens) {
  struct Case {
    std::int32_t index;
    std::uint32_t mask;
  };
  const Case cases[] = {{-1, 0xFFu}, {0, 1u}, {1, 2u}, {3, 8u}, {31, 0x80000000u}};
  for (const Case& c : cases) EXPECT_EQ(Screen::maskOf(c.index), c.mask) << c.index;
}

// The output screen is registered with a context and a resolve quad but no
// threads and no targets: it is never recorded, and waiting for it returns.
TEST_F(ScreenTest, TheOutputScreenIsRegisteredButNeverRecorded) {
  Screen* screen = output();
  EXPECT_EQ(screen->index_, 1);
  EXPECT_NE(screen->deferredContext_, nullptr);
  EXPECT_NE(screen->quadVertexBuffer_, nullptr);
  EXPECT_NE(screen->quadIndexBuffer_, nullptr);
  EXPECT_EQ(screen->renderThread_, nullptr);
  EXPECT_EQ(screen->getSubBufferView(Screen::kFinalBuffer), nullptr);
  EXPECT_TRUE(screen->active_.load());
  screen->kick();
  screen->waitFinished();
  // The scene screen has its threads, targets and bands.
  EXPECT_NE(scene()->renderThread_, nullptr);
  EXPECT_EQ(scene()->workers_[0].firstPosition, 0);
  EXPECT_EQ(scene()->workers_[1].firstPosition, 8);
  EXPECT_EQ(scene()->workers_[1].lastPosition, 14);
  EXPECT_EQ(scene()->workers_[2].firstPosition, 15);
  EXPECT_GE(scene()->workers_[2].lastPosition, 32);  // to the end of the table
  for (std::int32_t i = 0; i < Screen::kSubBufferCount; ++i) EXPECT_NE(scene()->getSubBufferTarget(i), nullptr) << i;
  // Sub-buffer 4 samples through sub-buffer 2's view.
  EXPECT_EQ(scene()->getSubBufferView(Screen::kSceneBuffer), scene()->getSubBufferView(2));
}

TEST_F(ScreenTest, CameraKindsAndTheRenderSideRing) {
  Screen* screen = scene();
  EXPECT_EQ(&screen->getCamera(7), &screen->cameras_[0]);
  EXPECT_EQ(&screen->getCamera(-1), &screen->cameras_[0]);
  EXPECT_EQ(&screen->getCamera(2), &screen->cameras_[2]);
  EXPECT_EQ(&screen->getRenderCamera(3), &screen->cameras_[3]);
  EXPECT_EQ(&screen->getRenderCamera(0), &screen->renderCameras_[renderedFrameCount.load() % 3]);
  // Kind 0's set-up: 60 degrees at the render aspect, near 0.5, far 10000.
  const RenderCamera& camera = screen->getCamera(0);
  EXPECT_NEAR(camera.fov_, 1.0471976f, 1e-6f);
  EXPECT_FLOAT_EQ(camera.aspect_, 64.0f / 36.0f);
  EXPECT_EQ(camera.near_, 0.5f);

  // A camera copied in during the frame reaches the render side at the swap
  // and is what the next frame's items see.
  RenderCamera moved = screen->getCamera(0);
  moved.eye_ = m::Vector4{3.0f, 4.0f, 5.0f, 0.0f};
  moved.update();
  manager_->copyCamera(moved, -1);
  struct EyeItem : IRender {
    m::Vector4 eye{};
    void Render(RenderContext& context) override { eye = context.getScreen()->getRenderCamera(0).eye_; }
  } item;
  queue(&item, LayerManager::k3DObject);
  frame();
  EXPECT_EQ(item.eye.x, 3.0f);
  EXPECT_EQ(item.eye.z, 5.0f);
  EXPECT_EQ(output()->getCamera(0).eye_.y, 4.0f);
}

TEST_F(ScreenTest, WorldAndScreenPointsRoundTrip) {
  Screen* screen = scene();
  const m::Vector4 world{1.0f, 0.5f, -2.0f, 0.0f};
  const m::Vector4 onScreen = screen->worldToScreen(world, false);
  EXPECT_GT(onScreen.z, 0.0f);
  EXPECT_LT(onScreen.z, 1.0f);
  const m::Vector4 back = screen->screenToWorld(onScreen);
  EXPECT_NEAR(back.x, world.x, 1e-2f);
  EXPECT_NEAR(back.y, world.y, 1e-2f);
  EXPECT_NEAR(back.z, world.z, 1e-2f);
  // The target of the camera is the middle of the 2D layout.
  const m::Vector4 middle = screen->worldToScreen(screen->getCamera(0).target_, false);
  EXPECT_NEAR(middle.x, static_cast<float>(graphics_->width2D_) * 0.5f, 1e-2f);
  EXPECT_NEAR(middle.y, static_cast<float>(graphics_->height2D_) * 0.5f, 1e-2f);
  // A ray down through the middle meets the ground plane at the target.
  const m::Vector4 ground = screen->screenToPlane(middle, m::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(ground.x, 0.0f, 1e-2f);
  EXPECT_NEAR(ground.y, 0.0f, 1e-2f);
  EXPECT_NEAR(ground.z, 0.0f, 1e-2f);
}

TEST_F(ScreenTest, ResolveQuadPlacementAndOpacity) {
  struct Case {
    bool scene;
    bool single;
    float left, top, right, bottom;
    std::uint32_t alpha;
  };
  const Case cases[] = {
      {true, true, -1.0f, 1.0f, 1.0f, -1.0f, 255},   // single mode, focus 0: whole back buffer
      {true, false, -1.0f, 1.0f, 0.0f, 0.0f, 255},   // split mode: top-left quarter
      {false, false, 0.0f, 1.0f, 1.0f, 0.0f, 255},   // split mode: index 1 top-right
      {false, true, 0.0f, 1.0f, 1.0f, 0.0f, 0},      // single mode: index 1 faded out
  };
  for (const Case& c : cases) {
    Screen* screen = c.scene ? scene() : output();
    screen->quadProgress_ = 1.0f;  // placement complete: taken at once
    screen->updateResolveQuad(0.0f, c.single, 0);
    const ResolveQuadVertex* v = screen->quadVertices_;
    EXPECT_EQ(v[0].x, c.left);
    EXPECT_EQ(v[0].y, c.top);
    EXPECT_EQ(v[3].x, c.right);
    EXPECT_EQ(v[3].y, c.bottom);
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[0].color, (c.alpha << 24) | 0x00FFFFFFu);
  }
  // Index 0 is always visible; index 1 in single mode once placed is not.
  EXPECT_TRUE(scene()->isVisible());
  EXPECT_FALSE(output()->isVisible());
  output()->updateResolveQuad(0.0f, false, 0);
  EXPECT_TRUE(output()->isVisible());
}

// The quad is rewritten with a discard map each swap; the resolve onto the
// back buffer reads the bytes of the last write (a split screen's quarter).
TEST_F(ScreenTest, TheResolveDrawReadsTheQuadWrittenAtTheSwap) {
  scene()->quadProgress_ = 1.0f;
  manager_->splitScreen_ = 1;
  d3d::clearDrawLog(immediate_);
  frame();
  manager_->splitScreen_ = 0;
  const std::vector<d3d::DrawRecord> resolves = d3d::drawsInMarker(immediate_, u"RenderManager::Render()");
  ASSERT_FALSE(resolves.empty());
  const d3d::DrawRecord& draw = resolves.back();
  ASSERT_EQ(draw.vertexBuffers.size(), 1u);
  const std::vector<std::uint8_t> seen = d3d::contentsSeen(immediate_, draw.vertexBuffers[0].second);
  ASSERT_EQ(seen.size(), 4 * sizeof(ResolveQuadVertex));
  EXPECT_EQ(std::memcmp(seen.data(), scene()->quadVertices_, seen.size()), 0);
  EXPECT_EQ(floatAt(seen, 0), -1.0f);
  EXPECT_EQ(floatAt(seen, 3 * sizeof(ResolveQuadVertex)), 0.0f);
}

// A quad over the whole back buffer, opaque, is the final buffer texel for
// texel: it is copied there, without a draw; once it moves, it is drawn.
TEST_F(ScreenTest, AWholeQuadResolvesAsACopyOfTheFinalBuffer) {
  scene()->quadProgress_ = 1.0f;
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  d3d::clearDrawLog(immediate_);
  frame();
  immediate_->clearRenderTargetView(scene()->getSubBufferTarget(Screen::kFinalBuffer), colour);
  frame();
  EXPECT_TRUE(d3d::drawsInMarker(immediate_, u"RenderManager::Render()").empty());
  d3d::Resource* back = nullptr;
  d3d::Resource* finalBuffer = nullptr;
  graphics_->getBackBufferView()->getResource(&back);
  scene()->getSubBufferTarget(Screen::kFinalBuffer)->getResource(&finalBuffer);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(finalBuffer, nullptr);
  EXPECT_EQ(d3d::readSubresource(back, 0), d3d::readSubresource(finalBuffer, 0));
  d3d::releaseAndNull(back);
  d3d::releaseAndNull(finalBuffer);

  manager_->splitScreen_ = 1;
  frame();
  manager_->splitScreen_ = 0;
  EXPECT_FALSE(d3d::drawsInMarker(immediate_, u"RenderManager::Render()").empty());
}

TEST_F(ScreenTest, ASecondShutdownFindsNothingLeft) {
  Screen* screen = scene();
  EXPECT_TRUE(screen->shutdown());
  EXPECT_EQ(screen->renderThread_, nullptr);
  EXPECT_EQ(screen->deferredContext_, nullptr);
  EXPECT_EQ(screen->workers_[0].thread, nullptr);
  EXPECT_FALSE(screen->active_.load());
  EXPECT_TRUE(screen->shutdown());
}

// A screen whose context or threads cannot all be made is inactive: it is
// neither kicked nor waited for, and the threads it did start are stopped.
TEST_F(ScreenTest, AScreenThatCannotMakeItsContextsIsInactive) {
  // Count what a full threaded set-up creates; its last creation is the
  // third worker's context, made after the first two workers started.
  const std::uint32_t before = totalCreations(device_);
  {
    Screen probe;
    probe.setup(16, 16, 16, 16, true, true);
    EXPECT_TRUE(probe.active_.load());
    probe.shutdown();
  }
  const std::uint32_t perScreen = totalCreations(device_) - before;
  for (const bool threaded : {true, false}) {
    Screen screen;
    if (threaded) {
      d3d::failNthCall(d3d::FaultOp::Create, perScreen, d3d::kFail);
      screen.setup(16, 16, 16, 16, true, true);
      EXPECT_EQ(screen.workers_[0].thread, nullptr);
      EXPECT_EQ(screen.workers_[2].deferredContext, nullptr);
    } else {
      // The two buffers of the quad, then the screen's context.
      d3d::failNthCall(d3d::FaultOp::Create, 3, d3d::kFail);
      screen.setup(16, 16, 16, 16, false, false);
      EXPECT_EQ(screen.deferredContext_, nullptr);
    }
    d3d::failNthCall(d3d::FaultOp::Create, 0, d3d::kFail);
    EXPECT_FALSE(screen.active_.load()) << threaded;
    EXPECT_EQ(screen.renderThread_, nullptr);
    screen.kick();
    screen.waitFinished();
    screen.shutdown();
  }
  // The set-up screens are still drawn.
  test::MarkItem item;
  queue(&item, LayerManager::k2DObject);
  frame();
  EXPECT_EQ(item.renders.load(), 1);
}

}  // namespace
}  // namespace ovn

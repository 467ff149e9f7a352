/*
 * Checks the transition cover, the lens flares and the depth probe that decides whether a point is
 * hidden. The cover is tested first as a single kernel and then through the chain, by counting red
 * pixels in the final buffer. FlareTest sets up a loader, an in-memory texture and a camera
 * looking down -z; its tests draw flares into their own target or ask the chain for depths. A
 * flare has to be loaded over several updates and frames before it can be drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/resource/texture_surface.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;
namespace m = math;

TEST(TransitionKernel, ThePatternOrdersTheCoverAndTheFloorEndsIt) {
  struct Case {
    float pattern, weight;
    float alpha;
  };
  // The cases fit alpha = weight times the larger of pattern and 0.1, capped at 1: pattern 0.5 at
  // weight 1 gives 0.5, and pattern 0 at weight 5 also gives 0.5. Weight 10 is therefore the
  // smallest that covers every pattern value.
  const Case cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 1.0f},
                        {0.5f, 2.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {0.0f, 5.0f, 0.5f}};
  for (const Case& c : cases) {
    FixedTextures textures;
    textures.texel[0] = F4{c.pattern, 0.0f, 0.0f, 1.0f};
    // The weight sits at byte 0 and the colour at byte 16, the start of the next four-float
    // register.
    Constants constants(32);
    constants.set(0, {c.weight});
    constants.set(16, {0.25f, 0.5f, 0.75f, 1.0f});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::TransitionPs), constants,
                             {F4{}, F4{0.5f, 0.5f, 0.5f, 0.5f}}, &textures);
    EXPECT_FLOAT_EQ(out.w, c.alpha) << c.pattern << " at " << c.weight;
    // The colour passes through unscaled; the pattern and the weight act on alpha alone.
    EXPECT_EQ(out.z, 0.75f);
  }
}

class TransitionTest : public PostFxTest {};

TEST_F(TransitionTest, AFullWeightCoversTheFinalPictureWithTheColour) {
  d3d::setExecution(device_, true, 2);
  RenderConfig& c = *config_;
  writeSetting(c.enablePostFx, true);
  writeSetting(c.postFx2DEnable_, true);
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 4; ++i) writeSetting(c.transitionColor[i], red[i]);
  struct Case {
    float weight;
    bool covered;
  };
  // Full weight runs first, so the second case also shows that no red stays behind once the weight
  // is back at 0.
  for (const Case& k : {Case{10.0f, true}, Case{0.0f, false}}) {
    writeSetting(c.transitionWeight, k.weight);
    // The weight is written before the commands are queued, and the frame then draws with it.
    chain_->queueCommands();
    frame();
    d3d::Resource* target = nullptr;
    manager_->getScreen(0)->getSubBufferTarget(Screen::kFinalBuffer)->getResource(&target);
    std::uint32_t w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = texels(target, &w, &h);
    target->release();
    std::size_t red = 0;
    // Counts texels with red 255 and green 0, so a partly blended cover does not count. The
    // covered case needs the full width times height.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) red += pixels[i] == 255 && pixels[i + 1] == 0 ? 1 : 0;
    EXPECT_EQ(red, k.covered ? std::size_t{w} * h : 0u) << k.weight;
  }
  d3d::setExecution(device_, false);
}

// The lens flares over a 1024 x 512 target: a flare of a 256 x 128 texture
// in front of the camera.
class FlareTest : public PostFxTest {
protected:
  void SetUp() override {
    PostFxTest::SetUp();
    // The loader is created after the base fixture and destroyed before it in TearDown.
    Loader::create();
    const std::vector<std::uint8_t> dds = [] {
      DdsFile file = makeDds2D(256, 128, 1, 28);
      // Filling the texture with 255 makes it white, so every pixel the flare covers shows in the
      // red channel that drawFlares counts.
      std::fill(file.pixels.begin(), file.pixels.end(), std::uint8_t{255});
      return file.bytes();
    }();
    platform::file::addMemoryFile("tex/flare.dds", dds.data(), dds.size());
    RenderCamera camera;
    camera.eye_ = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    camera.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 1.0f};
    camera.near_ = 1.0f;
    camera.far_ = 100.0f;
    camera.update();
    // Copied after update, so the manager receives the camera with its derived values in place.
    manager_->copyCamera(camera, 0);
    ASSERT_TRUE(target_.createRenderTarget(1024, 512, d3d::kFormatR8G8B8A8Unorm, 1));
  }
  void TearDown() override {
    target_.release();
    manager_->lensFlareManager_->clearFlares();
    // These frames run after the flares are cleared and while the loader still exists, which gives
    // the removal time to go through before the loader is destroyed.
    for (int i = 0; i < 2; ++i) frame();
    Loader::destroy();
    platform::file::clearMemoryFiles();
    PostFxTest::TearDown();
  }
  // Covered pixels of the target after the flare pass.
  std::size_t drawFlares() {
    RenderContext context(immediate_, manager_->getScreen(0));
    context.reset();
    GraphicsDevice::getInstance()->setRenderTargets(context, target_.renderTargetView_, nullptr);
    // Cleared to zero first, so that any red above 0 comes from a flare.
    context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    chain_->final_.flareShader()->drawFlares(context);
    // The target is unbound before its texels are read back.
    GraphicsDevice::getInstance()->unbindRenderTargets(context);
    std::uint32_t w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = texels(target_.resource_, &w, &h);
    std::size_t covered = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) covered += pixels[i] > 0 ? 1 : 0;
    return covered;
  }
  TextureSurface target_;
};

TEST_F(FlareTest, AFlareSpansItsSizeTimes150PixelsAndNoneWithoutIntensity) {
  ASSERT_NE(chain_->final_.flareShader(), nullptr);
  ASSERT_TRUE(chain_->final_.flareShader()->isReady());
  d3d::setExecution(device_, true, 2);
  LensFlareManager* flares = manager_->lensFlareManager_;
  // The flare sits on the view axis, in the middle of the target, so its quad is not cut off at an
  // edge.
  const std::int32_t id = flares->addFlare("tex/flare.dds", nullptr, m::Vector4{0.0f, 0.0f, -10.0f, 1.0f},
                                           m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, 0.0f, 0.0f);
  // Loading takes several rounds: the loader advances, then a frame lets the manager take up the
  // result. The asserts below check that eight rounds were enough.
  for (int i = 0; i < 8; ++i) {
    Loader::getInstance()->update();
    frame();
  }
  // Checked before at(), which throws for an id that is not in the map.
  ASSERT_EQ(flares->renderFlares().count(id), 1u);
  ASSERT_TRUE(flares->renderFlares().at(id).ready_);
  // 300 rows are 150 on each side of the centre at size 1, and 600 columns keep the 2:1 shape of
  // the 256 x 128 texture.
  EXPECT_EQ(drawFlares(), 600u * 300u);
  flares->setFlareEnabled(id, false);
  // The disabled state is expected to reach the drawn flares after one frame.
  frame();
  EXPECT_EQ(drawFlares(), 0u);
  d3d::setExecution(device_, false);
}

TEST_F(FlareTest, TheDepthProbeHidesPointsOutsideTheScreenWithoutReadingBack) {
  // Frames give the depth copy the cleared depth (the far plane).
  for (int i = 0; i < 2; ++i) frame();
  d3d::ShaderResourceView* depth = manager_->getScreen(0)->getDepthCopyView();
  ASSERT_NE(depth, nullptr);
  struct Case {
    m::Vector4 probe;
    float depth;
  };
  // The edges 0 and 1 themselves count as outside, as do a huge z, NaN and infinity. All of them
  // read as depth 0, the nearest value, which hides the point.
  const Case outside[] = {{{0.0f, 0.5f, 0.5f, 0.0f}, 0.0f},   {{1.0f, 0.5f, 0.5f, 0.0f}, 0.0f},
                          {{0.5f, 0.0f, 0.5f, 0.0f}, 0.0f},   {{0.5f, 1.0f, 0.5f, 0.0f}, 0.0f},
                          {{0.5f, 0.5f, 1e16f, 0.0f}, 0.0f},  {{NAN, 0.5f, 0.5f, 0.0f}, 0.0f},
                          {{0.5f, INFINITY, 0.5f, 0.0f}, 0.0f}};
  for (const Case& c : outside) EXPECT_EQ(chain_->readDepth(depth, c.probe), c.depth) << c.probe.x << c.probe.y;
  // This check depends on the order of the test: the staging surface is made on the first real
  // read, so the probes off the screen have to come before it.
  EXPECT_EQ(chain_->stagingSurface_.resource_, nullptr) << "no copy for a point off the screen";
  // Without a depth view the answer is the far plane, so nothing is hidden.
  EXPECT_EQ(chain_->readDepth(nullptr, m::Vector4{0.5f, 0.5f, 0.5f, 0.0f}), 1.0f);
  // Behind the far plane or not a number: hidden at once.
  for (const m::Vector4& p : {m::Vector4{0.0f, 0.0f, -500.0f, 1.0f}, m::Vector4{NAN, 0.0f, -5.0f, 1.0f},
                              m::Vector4{0.0f, INFINITY, -5.0f, 1.0f}}) {
    EXPECT_TRUE(chain_->isOccluded(depth, p, true, 0));
  }
  EXPECT_EQ(chain_->stagingSurface_.resource_, nullptr);
  // A point in front of the cleared depth is seen, through one copy.
  EXPECT_FALSE(chain_->isOccluded(depth, m::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, true, 0));
  ASSERT_NE(chain_->stagingSurface_.resource_, nullptr);
  const std::uint32_t width = chain_->stagingSurface_.getWidth();
  // A depth target of another size gets a copy of its own size.
  TextureSurface other;
  ASSERT_TRUE(other.createDepth(16, 8, 1, d3d::kFormatD32Float));
  // The value read is of no interest here; the call is made for its effect on the staging surface.
  chain_->readDepth(other.shaderResourceView_, m::Vector4{0.5f, 0.5f, 0.5f, 0.0f});
  EXPECT_EQ(chain_->stagingSurface_.getWidth(), 16u);
  // Shows that the first copy was not 16 wide already, so the width above proves that the surface
  // was replaced.
  EXPECT_NE(width, 16u);
}

}  // namespace
}  // namespace ovn::test

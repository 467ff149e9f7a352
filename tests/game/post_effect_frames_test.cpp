// The game booted in this process over the sample tree with "EnablePostFx"
// on: the application's set-up made the post-effect chain, and every frame
// the swap step queues it and the render side runs its final composite.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/app/boot_task.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_manager.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/inspect.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace d3d = platform::d3d11;

class PostEffectFrames : public SampleTreeTest {
protected:
  // One frame, and its render finished.
  void step(SampleBoot& boot) {
    platform::clock::advanceNs(1000000000 / 30);
    boot.runFrames(1);
    if (ovn::RenderManager* manager = ovn::RenderManager::getInstance()) manager->waitForRenderIdle();
  }

};

TEST_F(PostEffectFrames, EveryFrameEndsWithTheFinalComposite) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_NE(ovn::PostEffect::getInstance(), nullptr) << "the render manager's set-up makes the chain";
  for (int i = 0; i < 3000 && !ovn::isBootFinished(); ++i) step(boot);
  ASSERT_TRUE(ovn::isBootFinished());
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  ovn::writeSetting(config->enablePostFx, true);
  ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  d3d::Device* device = graphics->getDevice();
  d3d::DeviceContext* immediate = graphics->getImmediateContext();
  const d3d::RecordLevel level = d3d::recordLevel(device);
  d3d::setRecordLevel(device, d3d::RecordLevel::Counts);
  // The first frame renders what the frame before it queued.
  step(boot);
  std::uint64_t composites = d3d::drawCountInMarker(immediate, u"PostFxFinal::Render()");
  for (int frame = 0; frame < 30; ++frame) {
    step(boot);
    const std::uint64_t now = d3d::drawCountInMarker(immediate, u"PostFxFinal::Render()");
    EXPECT_EQ(now, composites + 1) << "frame " << frame;
    composites = now;
  }
  d3d::setRecordLevel(device, level);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

// Every effect on for three hundred frames of the game: the main side's
// fades and queue beside the render thread's passes (the run that TSan
// checks), every frame composited and bloomed. The switches are set again
// before each frame; the title's look writes its own bloom switch when it
// applies, which may drop the bloom of a frame.
TEST_F(PostEffectFrames, ThreeHundredFramesWithEveryEffectOn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  for (int i = 0; i < 3000 && !ovn::isBootFinished(); ++i) step(boot);
  ASSERT_TRUE(ovn::isBootFinished());
  ovn::RenderConfig& c = *ovn::RenderConfig::getInstance();
  const auto everything = [&c] {
    for (bool* on : {&c.enablePostFx, &c.bloomEnable, &c.hazeActive_, &c.damageActive_, &c.radialBlurEnable,
                     &c.godrayEnable, &c.hitBlurEnable, &c.ezdofEnable, &c.sslrEnable, &c.edgeBloomEnable,
                     &c.silhouetteEnable, &c.blur2DEnable, &c.autoExposure, &c.negaPosiEnable,
                     &c.colorShiftEnable, &c.postFx2DEnable_}) {
      ovn::writeSetting(*on, true);
    }
    ovn::writeSetting(c.outlineMode_, 1);
  };
  ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  d3d::Device* device = graphics->getDevice();
  d3d::DeviceContext* immediate = graphics->getImmediateContext();
  const d3d::RecordLevel level = d3d::recordLevel(device);
  d3d::setRecordLevel(device, d3d::RecordLevel::Counts);
  // The first frame renders what the frame before it queued.
  for (int i = 0; i < 2; ++i) {
    everything();
    step(boot);
  }
  const std::uint64_t composites = d3d::drawCountInMarker(immediate, u"PostFxFinal::Render()");
  const std::uint64_t blooms = d3d::drawCountInMarker(immediate, u"PostFxBloom::Render()");
  for (int frame = 0; frame < 300; ++frame) {
    if (frame % 50 == 0) c.setHazeEffect(true, 0.1f, 0.5f);
    everything();
    step(boot);
  }
  EXPECT_EQ(d3d::drawCountInMarker(immediate, u"PostFxFinal::Render()"), composites + 300);
  EXPECT_GE(d3d::drawCountInMarker(immediate, u"PostFxBloom::Render()"), blooms + 298 * 8);
  d3d::setRecordLevel(device, level);
  ovn::writeSetting(c.enablePostFx, false);
  // Headless, the title's music plays on the kit stand-in: nothing is
  // reported.
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

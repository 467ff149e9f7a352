// An effect drawn by the device stand-in's rasteriser in the frame pipeline
// and read back from the window's PNG capture, as OVN_CAPTURE_DIR writes
// the game's frames: a white sprite played at the origin shows in front of
// the default camera, and is gone once the effect is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "platform/window/png.h"
#include "platform/window/window.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/temp_directory.h"

namespace ovn::test {
namespace {

class EffectImageTest : public DrawTest {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    resolver_ = Loader::pathResolver();
    Loader::setPathResolver(nullptr);
    DdsFile white = makeDds2D(4, 4, 1, d3d::kFormatR8G8B8A8Unorm);
    std::fill(white.pixels.begin(), white.pixels.end(), 0xFF);
    const std::vector<std::uint8_t> bytes = white.bytes();
    platform::file::addMemoryFile(Texture::kWhiteTexturePath, bytes.data(), bytes.size());
    DrawTest::SetUp();
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    EffectManager::create(16, 64, 16, false);
    effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
    // A white particle that lives long, no fade distances; 12 units wide
    // (the default camera stands 17 units away with a field of view of 60
    // degrees: about 20 of the 36 rows).
    EffectFileWriter w;
    w.params[0] = w.params[1] = w.params[2] = w.params[3] = 0.0f;
    w.addImage().f32(offsetof(NB_IMAGE, centerX), 0.5f).f32(offsetof(NB_IMAGE, centerY), 0.5f).f32(
        offsetof(NB_IMAGE, spriteScale), 12.0f);
    addPlayableEpm(w)
        .f32s(offsetof(NB_EPM, color2), {1.0f, 1.0f, 1.0f, 1.0f})
        .i32(offsetof(NB_EPM, lifeFrames), 1000)
        .i32(offsetof(NB_EPM, emitFrames), 1);
    const std::vector<std::uint8_t> effect = w.bytes();
    platform::file::addMemoryFile("fx/white.eff", effect.data(), effect.size());
    effect_.load("fx/white.eff");
    for (int pass = 0; pass < 1000 && effect_.isLoading(); ++pass) Loader::getInstance()->update();
  }
  void TearDown() override {
    manager_->waitForRenderIdle();
    effect_.release();
    effect::EffectResourceManager::destroyInstance();
    EffectManager::destroyInstance();
    EffectEmitterSystem::setSelectionMask(mask_);
    DrawTest::TearDown();
    Loader::destroy();
    Loader::setPathResolver(resolver_);
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void effectFrame() {
    EffectManager* effects = EffectManager::getInstance();
    effects->update(1.0f / 30.0f);
    effects->registerDraw();
    manager_->waitForRenderIdle();
    effects->postUpdate();
    manager_->swapFrame();
    manager_->update(1.0f / 30.0f);
    manager_->submitFrame();
    manager_->waitForSubmit();
    manager_->Render();
  }
  // Bright pixels of a captured frame.
  static int brightPixels(const platform::window::Picture& picture) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
      if (picture.rgba[i] > 200 && picture.rgba[i + 1] > 200 && picture.rgba[i + 2] > 200) ++n;
    }
    return n;
  }

  d3d::ExecutionScope execution_{2};
  EffectHandle effect_;
  std::uint64_t mask_ = 0;
  Loader::PathResolver resolver_ = nullptr;
};

TEST_F(EffectImageTest, APlayedSpriteShowsInTheCapturedFrames) {
  ASSERT_NE(effect_.data(), nullptr);
  platform::window::Window* window = graphics_->getWindow();
  ASSERT_NE(window, nullptr);
  TempDirectory dir;
  window->setCapture(dir.path(), 1);
  EffectManager* effects = EffectManager::getInstance();
  ASSERT_NE(effects->playEffect(&effect_, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 1, 0, 0, -1), 0u);
  for (int i = 0; i < 3; ++i) effectFrame();
  platform::window::Picture shown;
  ASSERT_TRUE(platform::window::readPng(dir.join("frame_000003.png"), &shown));
  EXPECT_GT(brightPixels(shown), 200);
  effects->stop(this, 1, false);
  for (int i = 0; i < 3; ++i) effectFrame();
  platform::window::Picture gone;
  ASSERT_TRUE(platform::window::readPng(dir.join("frame_000006.png"), &gone));
  EXPECT_EQ(brightPixels(gone), 0);
  window->setCapture("", 1);
}

}  // namespace
}  // namespace ovn::test

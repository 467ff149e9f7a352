// A DrawHelper frame drawn by the device stand-in's rasteriser: lines,
// rectangles, textured quads and a window frame, read back through a
// capture request and through the window's PNG capture, each compared with
// its stored image (tests/support/expected_image.h says how to regenerate
// them).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "platform/window/png.h"
#include "platform/window/window.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/expected_image.h"
#include "tests/support/temp_directory.h"

namespace ovn::test {
namespace {

// The draw helper loads its system textures as the game does, from files
// (here the white one the window frame reads its colour from).
class DrawImageTest : public DrawTest {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    DdsFile white = makeDds2D(4, 4, 1, d3d::kFormatR8G8B8A8Unorm);
    std::fill(white.pixels.begin(), white.pixels.end(), 0xFF);
    const std::vector<std::uint8_t> bytes = white.bytes();
    platform::file::addMemoryFile(Texture::kWhiteTexturePath, bytes.data(), bytes.size());
    DrawTest::SetUp();
  }
  void TearDown() override {
    DrawTest::TearDown();
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  d3d::ExecutionScope execution_{2};
};

TEST_F(DrawImageTest, LinesRectsTexturesAndAWindowFrame) {
  setDepthMode(false);
  platform::window::Window* window = graphics_->getWindow();
  ASSERT_NE(window, nullptr);
  TempDirectory dir;
  window->setCapture(dir.path(), 1);

  // An 8 x 8 checker of two colours with a translucent corner.
  std::vector<std::uint8_t> pixels(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    const bool dark = ((i % 8) / 2 + (i / 8) / 2) % 2 == 0;
    const std::uint8_t texel[4] = {static_cast<std::uint8_t>(dark ? 40 : 230), static_cast<std::uint8_t>(dark ? 90 : 200),
                                   static_cast<std::uint8_t>(dark ? 200 : 60), static_cast<std::uint8_t>(i < 8 ? 128 : 255)};
    std::memcpy(&pixels[i * 4], texel, 4);
  }
  Texture checker;
  ASSERT_TRUE(checker.createWithData(8, 8, d3d::kFormatR8G8B8A8Unorm, pixels.data()));

  // 2D coordinates span 1920 x 1080 over the 64 x 36 target: 30 a pixel.
  constexpr float k = 30.0f;
  const Draw2DOptions options;
  const float key = 0.0f;
  const float rx = 2 * k, ry = 2 * k, rw = 20 * k, rh = 10 * k;
  const std::uint32_t red = 0xFF3030E0u;
  helper_->drawRect(&rx, &ry, &key, &rw, &rh, &red, options, nullptr);
  const float x0 = 1 * k, y0 = 30 * k, x1 = 62 * k, y1 = 18 * k;
  const std::uint32_t yellow = 0xFF20E0F0u;
  helper_->drawLine(&x0, &y0, &x1, &y1, &key, &yellow, options, nullptr);
  helper_->drawTexture(26 * k, 3 * k, key, 16 * k, 16 * k, 0xFFFFFFFFu, &checker, options, nullptr);
  helper_->drawTextureRotate(50 * k, 10 * k, key, 12 * k, 12 * k, 0.5f, 0xC0FFFFFFu, &checker, options, nullptr);
  helper_->drawWindow(4 * k, 14 * k, key, 30 * k, 20 * k, 0xFFFFFFFFu, 1 * k, 1 * k, k / 2, k / 2, &checker, &checker, 0,
                      options, nullptr);

  ResolveTexture captured;
  ASSERT_TRUE(captured.create(64, 36, "ImageCapture", 0));
  ASSERT_TRUE(manager_->requestCapture(&captured, 2));
  frame();

  const platform::window::Picture viaCapture = pictureOfTexture(captured.getSurface().resource_);
  ASSERT_EQ(viaCapture.width, 64u);
  EXPECT_TRUE(matchesExpectedImage("draw_helper_capture", viaCapture));
  // The window frame shows: its left edge (pixels 5 to 8 across, inside the
  // margin, below the top corner) has the mask's light squares.
  int lit = 0;
  for (std::uint32_t y = 20; y < 30; ++y) {
    for (std::uint32_t x = 5; x < 9; ++x) lit += viaCapture.rgba[(y * 64 + x) * 4] > 150 ? 1 : 0;
  }
  EXPECT_GT(lit, 8);
  platform::window::Picture viaPng;
  ASSERT_TRUE(platform::window::readPng(dir.join("frame_000001.png"), &viaPng));
  EXPECT_TRUE(matchesExpectedImage("draw_helper_frame", viaPng));
  EXPECT_GT(d3d::rasterStats(device_).pixels, 0u);
  window->setCapture("", 1);
}

}  // namespace
}  // namespace ovn::test

// The cube map's and the minimap's own arithmetic without a device: face
// size and field of view for a render size, the stored colour, the faces
// the panorama samples and the 64-bit buffer sizes; the minimap's scale
// line, its pen, and its probes over open ground and against a wall, and
// its export.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "tests/support/temp_directory.h"
#include "tools/debug/capture/cubemap_creator.h"
#include "tools/debug/capture/minimap_creator.h"

namespace ovn {
namespace {

constexpr float kPi = 3.14159265358979323846f;

TEST(CubemapCreatorTest, FacesFollowTheRenderSizeAndTheColourIsScaledAndClamped) {
  EXPECT_EQ(CubemapCreator::faceSizeFor(1600, 900), 900u);
  EXPECT_EQ(CubemapCreator::faceSizeFor(900, 1600), 900u);
  EXPECT_FLOAT_EQ(CubemapCreator::faceFov(1600, 900), kPi / 2.0f);
  EXPECT_FLOAT_EQ(CubemapCreator::faceFov(900, 1600), (kPi / 2.0f) * 1600.0f / 900.0f);
  const float in[4] = {15.0f, 3.0f, 0.5f, 0.25f};
  float out[4] = {};
  CubemapCreator::storePixel(in, out, 2.0f, 20.0f);
  EXPECT_EQ(out[0], 20.0f);
  EXPECT_EQ(out[1], 6.0f);
  EXPECT_EQ(out[2], 1.0f);
  EXPECT_EQ(out[3], 1.0f);
  // The panorama's top row looks up (face 2), its bottom row down (face 3).
  const float up[3] = {0.01f, 0.999f, 0.02f}, down[3] = {0.01f, -0.999f, 0.02f}, east[3] = {1.0f, 0.1f, 0.2f};
  float u = 0.0f, v = 0.0f;
  EXPECT_EQ(CubemapCreator::panoramaFace(up, u, v), 2u);
  EXPECT_EQ(CubemapCreator::panoramaFace(down, u, v), 3u);
  EXPECT_EQ(CubemapCreator::panoramaFace(east, u, v), 0u);
  EXPECT_FLOAT_EQ(u, 0.6f);
  EXPECT_FLOAT_EQ(v, 0.45f);
  // 1600 x 900: the cube file 128 + 900 x 900 x 96 bytes. 7680 x 4320: the
  // faces take 1.79 GB and the panorama 2.39 GB, past 31 bits.
  EXPECT_EQ(CubemapCreator::faceBufferBytes(900), 900ull * 900ull * 96ull);
  EXPECT_EQ(CubemapCreator::faceBufferBytes(4320), 1791590400ull);
  EXPECT_EQ(CubemapCreator::panoramaBytes(4320), 2388787200ull);
}

TEST(CubemapCreatorTest, WithoutARenderSizeACaptureIsRefusedWithANotice) {
  ErrorMessage::create();
  CubemapCreator cube;
  EXPECT_FALSE(cube.startCapture(math::Vector4{}, "env_", 1.0f, 20.0f));
  EXPECT_EQ(cube.state(), 0);
  ASSERT_EQ(ErrorMessage::instance_->count(), 1u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(0)->text, "error cubemap creating: no render size");
  ErrorMessage::destroy();
}

class MinimapTest : public ::testing::Test {
protected:
  static bool painted(const MinimapCreator& map, int x, int y) {
    return map.pixels()[(static_cast<std::size_t>(y) * MinimapCreator::kSize + x) * 4 + 3] == 0x88;
  }
  static int paintedInRow(const MinimapCreator& map, int y) {
    int count = 0;
    for (int x = 0; x < MinimapCreator::kSize; ++x) count += painted(map, x, y) ? 1 : 0;
    return count;
  }
};

TEST_F(MinimapTest, TheScaleLineOfTheDefaults) {
  MinimapCreator map;
  EXPECT_FLOAT_EQ(map.metersPerPixel(), 0.48828125f);
  EXPECT_EQ(map.scaleText(), "meter by pixel::0.48828 originX::0.50000 originY::0.50000");
  map.stageCenterX = 100.0f;
  EXPECT_FLOAT_EQ(map.originX(), 1024.0f - 204.8f);
}

TEST_F(MinimapTest, OpenGroundPaintsADiscOfFiftyMetresAndAWallStopsTheProbes) {
  MinimapCreator open;
  ASSERT_TRUE(open.createBuffer());
  open.setProbe([](const math::Vector4&, const math::Vector4&, math::Vector4&) { return false; });
  open.paintProbes(math::Vector4{0.0f, 0.5f, 0.0f, 1.0f});
  // 50 m is 102.4 pixels: the points of the probes along x reach 1125 and
  // 922 (each probe's last point is 49.8 m out).
  EXPECT_TRUE(painted(open, 1024, 1024));
  EXPECT_TRUE(painted(open, 1125, 1024));
  EXPECT_FALSE(painted(open, 1127, 1024));
  EXPECT_TRUE(painted(open, 923, 1024));
  EXPECT_FALSE(painted(open, 920, 1024));
  EXPECT_TRUE(painted(open, 1024, 1125));
  EXPECT_TRUE(painted(open, 1024, 923));
  EXPECT_FALSE(painted(open, 1100, 1100));  // outside the disc
  for (int slot = 0; slot < MinimapCreator::kRing; ++slot) EXPECT_TRUE(open.isDirty(slot));

  // A wall along x = 10: the probes that meet it stop there.
  MinimapCreator walled;
  ASSERT_TRUE(walled.createBuffer());
  walled.setProbe([](const math::Vector4& from, const math::Vector4& to, math::Vector4& hit) {
    if (to.x <= 10.0f) return false;
    const float t = (10.0f - from.x) / (to.x - from.x);
    hit = math::Vector4{10.0f, from.y, from.z + (to.z - from.z) * t, 0.0f};
    return true;
  });
  walled.paintProbes(math::Vector4{0.0f, 0.5f, 0.0f, 1.0f});
  EXPECT_TRUE(painted(walled, 1044, 1024));   // 9.96 m
  EXPECT_FALSE(painted(walled, 1046, 1024));  // past the wall
  EXPECT_TRUE(painted(walled, 923, 1024));    // the other way is open
  EXPECT_LT(paintedInRow(walled, 1024), paintedInRow(open, 1024));
}

TEST_F(MinimapTest, ThePenPaintsItsSquareInsideTheImageOnly) {
  MinimapCreator map;
  ASSERT_TRUE(map.createBuffer());
  map.penSize = 3;
  map.paintSquare(10, 10);
  for (int x = 8; x <= 12; ++x) EXPECT_EQ(painted(map, x, 10), x >= 9 && x <= 11) << x;
  EXPECT_TRUE(painted(map, 9, 9));
  EXPECT_FALSE(painted(map, 10, 12));
  map.paintSquare(-1, -1);
  map.paintSquare(2048, 2048);
  EXPECT_TRUE(painted(map, 0, 0));
  EXPECT_FALSE(painted(map, 1, 0));
  EXPECT_TRUE(painted(map, 2047, 2047));
}

TEST_F(MinimapTest, ExportWritesTheImageWhileRunningOnly) {
  test::TempDirectory folder;
  Loader::create();
  const std::string root = folder.path() + "/";
  ASSERT_TRUE(Loader::getInstance()->setRoot(root.c_str()));
  MinimapCreator map;
  // Not running: the request waits.
  map.exportImage = true;
  map.paintStep();
  EXPECT_TRUE(map.exportImage);
  std::string bytes;
  EXPECT_FALSE(folder.readFile("work/temp/minimap.tga", bytes));
  ASSERT_TRUE(map.createBuffer());
  map.execute = true;
  map.paintSquare(5, 0);
  map.paintStep();
  EXPECT_FALSE(map.exportImage);
  ASSERT_TRUE(folder.readFile("work/temp/minimap.tga", bytes));
  ASSERT_EQ(bytes.size(), 18u + 2048u * 2048u * 4u + 26u);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[18 + 5 * 4]), 0x88);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[18 + 4 * 4]), 0x00);
  // Execute off: stopping, and after five frames idle with nothing held.
  map.execute = false;
  map.paintStep();
  EXPECT_EQ(map.state(), 2);
  for (int i = 0; i < 5; ++i) map.paintStep();
  EXPECT_EQ(map.state(), 0);
  EXPECT_EQ(map.pixels(), nullptr);
  Loader::destroy();
}

}  // namespace
}  // namespace ovn

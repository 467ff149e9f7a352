/*
 * Tests the one CharaLight instance, which lights a point from spherical harmonic probes stored in
 * binary images. The fixture builds volume specs, a writer turns them into bytes, and
 * registerImage checks those bytes, converts foreign byte order in place and returns a handle, or
 * 0 on refusal. evaluate then blends the probes of the volumes around a point. Registration keeps
 * the caller's pointer, so an image buffer must stay alive and unmoved while it is in use. The
 * instance is shared, so it is initialized before and after a test.
 */
#include "engine/render/light/chara_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/sh_light_image_writer.h"

namespace ovn {
namespace {

namespace m = math;
using test::SHProbeBlockSpec;
using test::SHVolumeSpec;

// Leaves the one instance as the program found it.
class CharaLightTest : public ::testing::Test {
protected:
  // Images and the power set by one test would otherwise carry over into the next.
  void SetUp() override {
    lights_ = CharaLight::instance_;
    ASSERT_NE(lights_, nullptr);
    lights_->initialize();
  }
  void TearDown() override {
    lights_->initialize();
    CharaLight::lineDrawer = nullptr;
  }

  // A cube reaching extent to both sides of its centre, which is shifted along x only. The volume
  // and its block get the same centre, because each stores its own.
  static SHVolumeSpec singleProbe(float centreX, float extent, std::vector<float> probe) {
    SHVolumeSpec volume;
    for (float& e : volume.extents) e = extent;
    volume.centre[0] = centreX;
    SHProbeBlockSpec block;
    block.probes = std::move(probe);
    block.centre[0] = centreX;
    volume.blocks.push_back(block);
    return volume;
  }

  // A kind 1 or 2 grid whose probe i has red i.
  static SHVolumeSpec indexedGrid(std::int16_t kind, std::int32_t n, float extent) {
    // n cells need n + 1 probes along an axis, so shProbeCount gives 25 for kind 1 with n = 4 and
    // 125 for kind 2. Since red grows evenly with the index, a blended red tells which probes were
    // mixed and in what shares.
    SHVolumeSpec volume;
    for (float& e : volume.extents) e = extent;
    SHProbeBlockSpec block;
    block.kind = kind;
    for (float& e : block.extents) e = extent;
    for (std::int32_t& c : block.cells) c = n;
    for (std::uint64_t i = 0; i < test::shProbeCount(block); ++i) {
      const std::vector<float> probe = test::shConstantProbe(static_cast<float>(i), 0.0f, 0.0f);
      block.probes.insert(block.probes.end(), probe.begin(), probe.end());
    }
    volume.blocks.push_back(block);
    return volume;
  }

  // Takes a reference because the image's own bytes are registered and may be rewritten. A copy
  // would leave a dangling pointer behind.
  std::uint32_t add(std::vector<std::uint8_t>& image) { return lights_->registerImage(image.data(), image.size()); }

  CharaLight* lights_ = nullptr;
};

TEST_F(CharaLightTest, InvalidImagesAreRefusedWholeAndLeftUntouched) {
  // Written in foreign byte order, so that a conversion begun before the checks were finished
  // would show up as changed bytes.
  const std::vector<std::uint8_t> good = test::writeSHLightImage({indexedGrid(1, 2, 1.0f)}, true);
  struct Case {
    const char* what;
    std::size_t offset;  // 4-byte word patched (native order of the bytes), or SIZE_MAX for truncation
    std::uint32_t value;
  };
  // With a single volume, its record starts at byte 16 and its block 0xA0 bytes later, at 176. The
  // word at 12 holds the volume's offset, and the one at volume + 0x90 the block's.
  const std::size_t volume = 16;
  const std::size_t block = volume + 0xA0;
  const Case cases[] = {
      {"truncated", SIZE_MAX, 0},
      {"volume offset past the end", 12, 0x00FFFFFFu},
      {"volume offset wrapping", 12, 0xFFFFFFF0u},
      {"block offset past the end", volume + 0x90, 0x00100000u},
      {"negative cell count", block + 0x30, 0xFFFFFFFFu},
      {"cell count past the probes", block + 0x38, 0x40000000u},
      {"block overlapping its volume", volume + 0x90, 0u},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = good;
    std::size_t size = image.size();
    if (c.offset == SIZE_MAX) {
      // Only the size passed in shrinks. The vector stays whole, so the comparison below still
      // covers all the bytes.
      size -= 16;  // past the end padding, into the last probe
    } else {
      std::memcpy(image.data() + c.offset, &c.value, 4);
    }
    // Copied after the patch, so the comparison sees only what registration did.
    const std::vector<std::uint8_t> before = image;
    EXPECT_EQ(lights_->registerImage(image.data(), size), 0u) << c.what;
    EXPECT_EQ(image, before) << c.what << ": nothing converted";
  }
  EXPECT_EQ(lights_->registerImage(nullptr, 100), 0u);
  EXPECT_EQ(lights_->getImageCount(), 0);
  // The unpatched image is accepted, which ties the refusals above to the patches.
  std::vector<std::uint8_t> image = good;
  EXPECT_NE(add(image), 0u);
}

TEST_F(CharaLightTest, RegistrationStopsAtSixteenAndReRegistrationKeepsOneEntry) {
  // The contents are identical but the buffers are separate, so entries are told apart by address.
  std::vector<std::vector<std::uint8_t>> images(17, test::writeSHLightImage({singleProbe(0, 1, {})}));
  const std::uint32_t first = add(images[0]);
  EXPECT_NE(first, 0u);
  // The same address takes over its old entry under a new handle, and the earlier handle stops
  // resolving.
  const std::uint32_t again = add(images[0]);
  EXPECT_EQ(again, first + 1);
  EXPECT_EQ(lights_->getImageCount(), 1);
  EXPECT_EQ(lights_->findImageByHandle(first), nullptr);
  EXPECT_EQ(lights_->findImage(0), images[0].data());
  for (int i = 1; i < 16; ++i) EXPECT_NE(add(images[i]), 0u);
  EXPECT_EQ(add(images[16]), 0u);
  EXPECT_EQ(lights_->getImageCount(), 16);
  // Handle 0, the refusal value, matches no entry. Only two of these three calls remove something:
  // 16 - 2 = 14.
  lights_->unregisterHandle(again);
  lights_->unregisterHandle(0);
  lights_->unregisterImage(images[1].data());
  EXPECT_EQ(lights_->getImageCount(), 14);
}

TEST_F(CharaLightTest, EvaluationBlendsCoveringVolumesByTheirMarginWeights) {
  SHCoefficients sh;
  // No image: the default white ambient, and false.
  EXPECT_FALSE(lights_->evaluate(sh, m::Vector4{}, 0.5f));
  // The same default reads as colour 1.0 through getAmbientColor, so 3.5449076 in the constant
  // term stands for full white.
  EXPECT_NEAR(sh.c[0].x, 3.5449076f, 1e-5f);
  EXPECT_NEAR(lights_->getAmbientColor(m::Vector4{}).x, 1.0f, 1e-5f);

  std::vector<std::uint8_t> image = test::writeSHLightImage(
      {singleProbe(0.0f, 2.0f, test::shConstantProbe(1, 0, 0)), singleProbe(4.0f, 2.0f, test::shConstantProbe(0, 0, 1))});
  ASSERT_NE(add(image), 0u);
  struct Case {
    float x;
    bool found;
    float red, blue;
  };
  // At x = 2.25 the first volume's x factor is min(0.25, 4.75, 1) = 0.25,
  // the second's min(4.25, 0.75, 1) = 0.75.
  const Case cases[] = {{2.25f, true, 0.25f, 0.75f}, {0.0f, true, 1.0f, 0.0f}, {-2.5f, false, 3.5449076f, 0.0f},
                        {6.25f, true, 0.0f, 1.0f}, {9.0f, false, 3.5449076f, 0.0f}};
  // Weights are divided by their sum. At x = 6.25 only the second volume covers the point, with a
  // factor of 0.25, yet blue is a full 1.0. At -2.5 the first volume's factor is just 0, which
  // counts as not covered.
  for (const Case& c : cases) {
    EXPECT_EQ(lights_->evaluate(sh, m::Vector4{c.x, 0.0f, 0.0f, 1.0f}, 0.5f), c.found) << c.x;
    EXPECT_NEAR(sh.c[0].x, c.red, 1e-5f) << c.x;
    if (c.found) {
      EXPECT_NEAR(sh.c[0].z, c.blue, 1e-5f) << c.x;
    }
  }
  // Power scales the result: red 1 at the origin becomes 2.
  lights_->setPower(2.0f);
  lights_->evaluate(sh, m::Vector4{}, 0.5f);
  EXPECT_NEAR(sh.c[0].x, 2.0f, 1e-5f);
}

TEST_F(CharaLightTest, GridsBlendTheProbesAroundThePoint) {
  struct Case {
    std::int16_t kind;
    m::Vector4 point;
    float red;
  };
  // 4 cells over -2..2: probe (ix, iz) has index iz * 5 + ix; in 3D
  // iy * 25 + iz * 5 + ix.
  const Case cases[] = {{1, {0.0f, 0.0f, 0.0f, 1.0f}, 12.0f},
                        {1, {0.5f, 0.0f, 0.0f, 1.0f}, 12.5f},
                        {1, {0.5f, 0.0f, 0.5f, 1.0f}, 15.0f},
                        {1, {-2.0f, 0.0f, -2.0f, 1.0f}, 0.0f},
                        {2, {0.0f, 0.0f, 0.0f, 1.0f}, 62.0f},
                        {2, {0.0f, 0.5f, 0.0f, 1.0f}, 74.5f}};
  // With cells 1 wide, the origin lies on probe (2, 2), 2 * 5 + 2 = 12. Half a cell in x adds 0.5
  // and half a cell in z adds 2.5, giving 15. In 3D half a cell in y adds 12.5 to 62.
  for (const Case& c : cases) {
    // Volumes left from the previous round would blend into this one, and their buffer is already
    // gone.
    lights_->unregisterAll();
    std::vector<std::uint8_t> image = test::writeSHLightImage({indexedGrid(c.kind, 4, 2.0f)});
    ASSERT_NE(add(image), 0u);
    SHCoefficients sh;
    EXPECT_TRUE(lights_->evaluate(sh, c.point, 0.5f));
    EXPECT_NEAR(sh.c[0].x, c.red, 1e-4f) << c.kind << " " << c.point.x << " " << c.point.y << " " << c.point.z;
  }
}

TEST_F(CharaLightTest, AGridWithZeroHalfExtentIsASingleProbe) {
  SHVolumeSpec volume = indexedGrid(1, 2, 1.0f);
  // Without width in x and z there is no cell size to divide by, so the block holds just one
  // probe. The volume keeps its own extents and still covers the point.
  volume.blocks[0].extents[0] = volume.blocks[0].extents[2] = 0.0f;
  volume.blocks[0].probes = test::shConstantProbe(0.5f, 0.25f, 0.125f);
  std::vector<std::uint8_t> image = test::writeSHLightImage({volume});
  ASSERT_NE(add(image), 0u);
  SHCoefficients sh;
  EXPECT_TRUE(lights_->evaluate(sh, m::Vector4{0.3f, 0.0f, -0.2f, 1.0f}, 0.5f));
  EXPECT_FLOAT_EQ(sh.c[0].x, 0.5f);
  EXPECT_FLOAT_EQ(sh.c[0].z, 0.125f);
}

TEST_F(CharaLightTest, GridAxesWithoutNumbersInTheirPlacementTakeTheFirstRow) {
  SHVolumeSpec volume = indexedGrid(2, 2, 1.0f);
  // Only the block's placement is spoiled. The volume stays finite, so the point still counts as
  // covered and the lookup reaches the grid.
  volume.blocks[0].extents[0] = std::numeric_limits<float>::infinity();
  volume.blocks[0].centre[2] = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::uint8_t> image = test::writeSHLightImage({volume});
  ASSERT_NE(add(image), 0u);
  SHCoefficients sh;
  EXPECT_TRUE(lights_->evaluate(sh, m::Vector4{0.2f, 0.1f, 0.3f, 1.0f}, 0.5f));
  // x and z give no number: row 0 on both; y = 0.1 blends rows 1 and 2
  // (probes 9 and 18) by 0.9 and 0.1.
  EXPECT_NEAR(sh.c[0].x, 9.9f, 1e-4f);
}

TEST_F(CharaLightTest, ForeignByteOrderIsConvertedOnceAndLightsAlike) {
  const std::vector<SHVolumeSpec> volumes = {indexedGrid(2, 3, 2.0f), singleProbe(3.0f, 1.0f, test::shConstantProbe(2, 3, 4))};
  std::vector<std::uint8_t> native = test::writeSHLightImage(volumes);
  std::vector<std::uint8_t> foreign = test::writeSHLightImage(volumes, true);
  ASSERT_NE(add(foreign), 0u);
  // Comparing whole buffers shows that the conversion works in place and reaches all the fields. A
  // second swap would undo the first and break the last comparison.
  EXPECT_EQ(foreign, native);
  EXPECT_NE(add(foreign), 0u);  // again: already native, left alone
  EXPECT_EQ(foreign, native);
}

TEST_F(CharaLightTest, QueriesOverTheRegisteredVolumes) {
  std::vector<std::uint8_t> a = test::writeSHLightImage(
      {singleProbe(0.0f, 1.0f, test::shConstantProbe(1, 1, 1)), singleProbe(10.0f, 1.0f, test::shConstantProbe(3, 3, 3))});
  const std::uint32_t handle = add(a);
  ASSERT_NE(handle, 0u);
  m::Vector4 out;
  lights_->clampToVolumes(out, m::Vector4{0.5f, 0.5f, 0.0f, 1.0f});
  EXPECT_EQ(out.x, 0.5f);
  EXPECT_EQ(out.w, 1.0f);  // inside: the point as given
  // Clamping gives (1, 1, 0) in the first box and (9, 1, 0) in the second. The squared distances
  // are 40 and 8, so the second wins, and w = 0 marks a moved point.
  lights_->clampToVolumes(out, m::Vector4{7.0f, 3.0f, 0.0f, 1.0f});
  EXPECT_EQ(out.x, 9.0f);
  EXPECT_EQ(out.y, 1.0f);
  EXPECT_EQ(out.w, 0.0f);
  // The mean of the two probes, (1 + 3) / 2.
  EXPECT_NEAR(lights_->getAverageLuminance(), 2.0f, 1e-5f);

  m::Vector4 constants[7];
  float luminance = 0.0f;
  EXPECT_FALSE(lights_->evaluateConstants(nullptr, &luminance, m::Vector4{}, 0.5f, 1.0f));
  // The last argument scales the light: a probe of 1 times 2 gives luminance 2.
  EXPECT_TRUE(lights_->evaluateConstants(constants, &luminance, m::Vector4{0, 0, 0, 1}, 0.5f, 2.0f));
  EXPECT_NEAR(luminance, 2.0f, 1e-4f);
  // With the margin of 0.5 the volumes end at x = 1.5 and start again at 8.5, so x = 5 falls in
  // the gap.
  EXPECT_FALSE(lights_->evaluateConstants(constants, nullptr, m::Vector4{5, 0, 0, 1}, 0.5f, 1.0f));

  // Moved by (10, 0, 0): the first volume now covers x = 10.5.
  lights_->setImageTransform(handle, m::translationMatrix(m::Vector4{0.0f, 0.0f, 10.0f, 0.0f}));
  SHCoefficients sh;
  EXPECT_TRUE(lights_->evaluate(sh, m::Vector4{0.0f, 0.0f, 10.5f, 1.0f}, 0.5f));
  EXPECT_FALSE(lights_->evaluate(sh, m::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.5f));

  std::vector<std::uint8_t> b = test::writeSHLightImage({singleProbe(0.0f, 1.0f, {})});
  add(b);
  // The first image still holds probes of 1 and 3, so this is not a mean over all registered
  // images.
  EXPECT_EQ(lights_->getAverageLuminance(), 0.0f);
  EXPECT_EQ(lights_->getPreviewSampleCount(3), 1024);
  EXPECT_EQ(lights_->getPreviewSampleCount(4), 0);
}

struct Line {
  m::Vector4 p0, p1;
  std::uint32_t color;
};
// The line drawer captures nothing, so it collects its lines at namespace scope. The test empties
// the list itself.
std::vector<Line> drawnLines;

TEST_F(CharaLightTest, DebugDrawOutlinesVolumesAndTheirFlatGrids) {
  drawnLines.clear();
  CharaLight::lineDrawer = [](const m::Vector4& p0, const m::Vector4& p1, float, std::uint32_t color) {
    drawnLines.push_back({p0, p1, color});
  };
  std::vector<std::uint8_t> image = test::writeSHLightImage({indexedGrid(1, 3, 2.0f), singleProbe(5, 1, {})});
  add(image);
  // -1 draws all the volumes, while an index past the end, such as 99 below, draws nothing.
  lights_->debugDraw(-1);
  int white = 0, grid = 0;
  for (const Line& line : drawnLines) {
    if (line.color == 0xFFFFFFFFu) ++white;
    if (line.color == 0x8888FFFFu) ++grid;
  }
  // Twelve box edges for each of the two volumes. The colour separates outlines from grid lines.
  EXPECT_EQ(white, 24);
  EXPECT_EQ(grid, 8);  // 4 + 4 lines over a 3 x 3-cell grid
  drawnLines.clear();
  lights_->debugDraw(99);
  EXPECT_TRUE(drawnLines.empty());
}

}  // namespace
}  // namespace ovn

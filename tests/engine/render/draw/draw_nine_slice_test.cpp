#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

class DrawNineSliceTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    ASSERT_TRUE(image_.create(64, 32, d3d::kFormatB8G8R8A8Unorm, 1));
  }
  void TearDown() override {
    image_.release();
    DrawTest::TearDown();
  }
  // A panel of width 100 and height 50 centred on (100, 100).
  static NineSliceDesc panel(const Texture* texture, float border, std::uint32_t refWidth) {
    NineSliceDesc d;
    d.centerX = 100.0f;
    d.centerY = 100.0f;
    d.key = 1.0f;
    d.width = 100.0f;
    d.height = 50.0f;
    d.texture = texture;
    d.borderLeft = d.borderRight = d.borderTop = d.borderBottom = border;
    d.refWidth = refWidth;
    d.refHeight = refWidth / 2;
    return d;
  }

  Texture image_;
};

// Columns in layout units and texture columns: borders of the reference
// image with a texture, of the texture itself for a reference size of 0 (in
// both builders), and of the panel without a texture.
TEST_F(DrawNineSliceTest, ColumnsAndTextureColumnsFollowTheBorders) {
  struct Case {
    const char* what;
    bool textured;
    bool masked;
    float border;
    std::uint32_t refWidth;
    float x1, x2, u1, u2;
  };
  const Case cases[] = {
      {"no texture", false, false, 10.0f, 128, 60.0f, 140.0f, 0.1f, 0.9f},
      {"no borders", true, false, 0.0f, 128, 50.0f, 150.0f, 0.0f, 1.0f},
      {"reference image", true, false, 16.0f, 128, 66.0f, 134.0f, 0.125f, 0.875f},
      {"reference 0", true, false, 16.0f, 0, 66.0f, 134.0f, 0.25f, 0.75f},
      {"reference 0, masked", true, true, 16.0f, 0, 66.0f, 134.0f, 0.25f, 0.75f},
      {"reference = texture", true, true, 16.0f, 64, 66.0f, 134.0f, 0.25f, 0.75f},
  };
  for (const Case& c : cases) {
    nextLists();
    const NineSliceDesc d = panel(c.textured ? &image_ : nullptr, c.border, c.refWidth);
    if (c.masked) {
      helper_->drawTextureMaskNineSlice(d, Draw2DOptions{}, nullptr, nullptr);
    } else {
      helper_->drawTextureNineSlice(d, Draw2DOptions{}, nullptr);
    }
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawTexCommon>();
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    ASSERT_EQ(drawn[0]->vertexCount_, 16u) << c.what;
    ASSERT_EQ(drawn[0]->indexCount_, 54u) << c.what;
    float x[4], u[4], v1;
    if (c.masked) {
      const auto* v = static_cast<const MaskVertex*>(drawn[0]->vertices_);
      for (int i = 0; i < 4; ++i) x[i] = v[4 + i].x, u[i] = v[4 + i].u;
      v1 = v[4].v;
      EXPECT_EQ(v[5].maskU, v[5].u) << c.what;
      EXPECT_EQ(v[5].maskV, v[5].v) << c.what;
    } else {
      const auto* v = static_cast<const ColorTexVertex*>(drawn[0]->vertices_);
      for (int i = 0; i < 4; ++i) x[i] = v[4 + i].x, u[i] = v[4 + i].u;
      v1 = v[4].v;
    }
    EXPECT_FLOAT_EQ(x[0], 50.0f) << c.what;
    EXPECT_FLOAT_EQ(x[1], c.x1) << c.what;
    EXPECT_FLOAT_EQ(x[2], c.x2) << c.what;
    EXPECT_FLOAT_EQ(x[3], 150.0f) << c.what;
    EXPECT_FLOAT_EQ(u[0], 0.0f) << c.what;
    EXPECT_FLOAT_EQ(u[1], c.u1) << c.what;
    EXPECT_FLOAT_EQ(u[2], c.u2) << c.what;
    EXPECT_FLOAT_EQ(u[3], 1.0f) << c.what;
    // Row 1 starts one border below the top, in layout units and in the
    // texture (32 pixels high; the reference is half the width's).
    if (c.textured && c.border > 0.0f) {
      const float refHeight = c.refWidth ? static_cast<float>(c.refWidth / 2) : 32.0f;
      EXPECT_FLOAT_EQ(v1, c.border / refHeight) << c.what;
    }
  }
}

// Two equal panels make one command of 32 vertices and 108 indices, the
// second's indices 16 on; a full default batch opens another command.
TEST_F(DrawNineSliceTest, EqualPanelsShareACommandWhileTheArraysHaveRoom) {
  const NineSliceDesc d = panel(&image_, 8.0f, 64);
  helper_->drawTextureNineSlice(d, Draw2DOptions{}, nullptr);
  helper_->drawTextureNineSlice(d, Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  auto drawn = commands<DrawHelper::ComDrawTexture>();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->vertexCount_, 32u);
  EXPECT_EQ(drawn[0]->indexCount_, 108u);
  const std::uint16_t firstCell[6] = {0, 1, 4, 1, 5, 4};
  const std::uint16_t lastCell[6] = {10, 11, 14, 11, 15, 14};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(drawn[0]->indices_[i], firstCell[i]) << i;
    EXPECT_EQ(drawn[0]->indices_[48 + i], lastCell[i]) << i;
    EXPECT_EQ(drawn[0]->indices_[54 + i], firstCell[i] + 16) << i;
  }
  // 384 default indices hold seven panels (378); the eighth starts anew.
  nextLists();
  for (int i = 0; i < 8; ++i) helper_->drawTextureNineSlice(d, Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  drawn = commands<DrawHelper::ComDrawTexture>();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->indexCount_ + drawn[1]->indexCount_, 8u * 54u);
}

// A projected quad whose texture rectangle is the drawn quad itself maps its
// mask pattern onto the texture rectangle; turning only the rectangle turns
// the image inside the fixed mask.
TEST_F(DrawNineSliceTest, ProjectedQuadsMapTheirCornersIntoTheTextureRectangle) {
  struct Case {
    float pivot;  // offset of both pivots from the centre, x and y
    float angle;
    float tangle;
    float u[4], v[4];
  };
  const float quarter = 1.5707964f;
  const Case cases[] = {
      {3.0f, 0.5f, 0.5f, {0.75f, 0.25f, 0.75f, 0.25f}, {0.5f, 0.5f, 0.0f, 0.0f}},
      {0.0f, 0.0f, quarter, {0.75f, 0.75f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    nextLists();
    helper_->drawTextureMaskProjected(50, 50, 1.0f, 20, 20, c.pivot, c.pivot, c.tangle, 0.25f, 0.0f, 0.75f, 0.5f, 50,
                                      50, 20, 20, c.pivot, c.pivot, c.angle, 0, 0, 1, 1, 0xFFFFFFFFu, &image_, nullptr,
                                      0, Draw2DOptions{}, nullptr);
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawTextureMask>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->shaderId_, DrawHelper::kShaderTextureMask);
    const auto* v = static_cast<const MaskVertex*>(drawn[0]->vertices_);
    const float maskU[4] = {1, 0, 1, 0};
    const float maskV[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].u, c.u[i], 1e-5f) << c.tangle << " vertex " << i;
      EXPECT_NEAR(v[i].v, c.v[i], 1e-5f) << c.tangle << " vertex " << i;
      EXPECT_EQ(v[i].maskU, maskU[i]) << i;
      EXPECT_EQ(v[i].maskV, maskV[i]) << i;
    }
  }
}

// A quad cut by a mask placed apart: the drawn quad keeps its texture
// rectangle and each corner takes the mask coordinates of where it lies in
// the mask's rectangle; a mask twice the size shows its middle half. The
// flags' low byte selects the opaque mask shader as blend kind 7 does.
TEST_F(DrawNineSliceTest, AMaskWithItsOwnPlacementProjectsTheQuadsCornersIntoIt) {
  struct Case {
    float maskAngle;
    std::uint16_t flags;
    std::uint32_t shader;
    float mu[4], mv[4];
  };
  const float quarter = 1.5707964f;
  const Case cases[] = {
      {0.0f, 0x0100, DrawHelper::kShaderTextureMask, {0.75f, 0.25f, 0.75f, 0.25f}, {0.75f, 0.75f, 0.25f, 0.25f}},
      {quarter, 0x0001, DrawHelper::kShaderTextureMaskOpaque, {0.75f, 0.75f, 0.25f, 0.25f},
       {0.25f, 0.75f, 0.25f, 0.75f}},
  };
  for (const Case& c : cases) {
    nextLists();
    helper_->drawTextureWithMask(50, 50, 1.0f, 20, 20, 0, 0, 0, 0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFFu, 50, 50, 40, 40, 0,
                                 0, c.maskAngle, 0, 0, 1, 1, &image_, nullptr, 0, c.flags);
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawTextureMask>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->shaderId_, c.shader);
    const auto* v = static_cast<const MaskVertex*>(drawn[0]->vertices_);
    const float x[4] = {60, 40, 60, 40};
    const float u[4] = {0.5f, 0.0f, 0.5f, 0.0f};
    const float tv[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, x[i]) << i;
      EXPECT_EQ(v[i].u, u[i]) << i;
      EXPECT_EQ(v[i].v, tv[i]) << i;
      EXPECT_NEAR(v[i].maskU, c.mu[i], 1e-5f) << c.maskAngle << " vertex " << i;
      EXPECT_NEAR(v[i].maskV, c.mv[i], 1e-5f) << c.maskAngle << " vertex " << i;
    }
  }
}

// Sizes of 0 (a panel without texture, a texture rectangle) never divide
// by zero into the coordinates.
TEST_F(DrawNineSliceTest, SizesOfZeroKeepTheCoordinatesFinite) {
  NineSliceDesc flat = panel(nullptr, 4.0f, 0);
  flat.width = 0.0f;
  helper_->drawTextureNineSlice(flat, Draw2DOptions{}, nullptr);
  helper_->drawTextureMaskProjected(50, 50, 1.0f, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f, 50, 50, 20, 20, 0, 0, 0, 0, 0,
                                    1, 1, 0xFFFFFFFFu, &image_, nullptr, 0, Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawTexCommon>();
  ASSERT_EQ(drawn.size(), 2u);
  for (const DrawHelper::ComDrawTexCommon* command : drawn) {
    const bool masked = command->vertexCount_ == 4;
    for (std::uint32_t i = 0; i < command->vertexCount_; ++i) {
      const float* v = masked ? &static_cast<const MaskVertex*>(command->vertices_)[i].u
                              : &static_cast<const ColorTexVertex*>(command->vertices_)[i].u;
      EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1])) << i;
      if (masked) {
        EXPECT_EQ(v[0], 0.25f);
        EXPECT_EQ(v[1], 0.5f);
      }
    }
  }
}

// The monochrome projection is a command of its own, a strip, that never
// uses depth whatever the options ask.
TEST_F(DrawNineSliceTest, TheMonochromeProjectionNeverUsesDepth) {
  Draw2DOptions depth;
  depth.depthMode = 1;
  helper_->drawTextureMaskMonoProjected(50, 50, 1.0f, 20, 20, 0, 0, 0, 0, 0, 1, 1, 50, 50, 20, 20, 0, 0, 0, 0, 0, 1, 1,
                                        0xFFFFFFFFu, &image_, &image_, DrawHelper::kBlendOff, depth, nullptr);
  const auto drawn = commands<DrawHelper::ComDrawTextureMaskMono>();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->shaderId_, DrawHelper::kShaderMaskMono);
  EXPECT_EQ(drawn[0]->depthTest_, 0u);
  EXPECT_EQ(drawn[0]->depthWrite_, 0u);
  EXPECT_EQ(drawn[0]->depthOption_, 1u);
  EXPECT_EQ(drawn[0]->indexCount_, 4u);
  EXPECT_EQ(drawn[0]->indices_[1], 2u);
}

}  // namespace
}  // namespace ovn

#include "engine/render/draw/draw_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_render_detail.h"
#include "platform/d3d11/inspect.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace m = math;

class DrawCommandsTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
};

// Two texture objects of one file with the same address modes count as one
// texture; a different address mode, or a texture not loaded from a file,
// does not.
TEST_F(DrawCommandsTest, TexturesMatchByFileAndAddressModes) {
  ErrorMessage::create();
  Loader::create();
  const std::vector<std::uint8_t> file = test::makeDds2D(8, 8, 1, 87).bytes();
  platform::file::addMemoryFile("a.dds", file.data(), file.size());
  Texture first, second, made;
  first.loadSync("a.dds");
  second.loadSync("a.dds");
  ASSERT_TRUE(first.isReady());
  ASSERT_TRUE(made.createRenderTarget(8, 8, d3d::kFormatB8G8R8A8Unorm));
  EXPECT_TRUE(sameTexture(&first, &second));
  EXPECT_FALSE(sameTexture(&made, &first));
  EXPECT_TRUE(sameTexture(&made, &made));
  second.setAddressMode(d3d::kAddressClamp, d3d::kAddressWrap, false);
  EXPECT_FALSE(sameTexture(&first, &second));
  first.release();
  second.release();
  made.release();
  Loader::destroy();
  ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
}

// Layer sub-threads binding the same textures whose samplers their owner
// marked stale: each sampler is rebuilt once, and no thread binds one that
// another is replacing.
TEST_F(DrawCommandsTest, ThreadsBindingStaleTexturesRebuildEachSamplerOnce) {
  constexpr int kTextures = 32;
  constexpr int kThreads = 3;
  std::vector<Texture> textures(kTextures);
  for (Texture& texture : textures) {
    ASSERT_TRUE(texture.create(4, 4, 87, 1));
    texture.setAddressMode(d3d::kAddressMirror, d3d::kAddressClamp, false);  // a sampler of its own
  }
  ShaderProgram* program = draw_detail::programOf(0);
  ASSERT_NE(program, nullptr);
  std::vector<std::unique_ptr<RenderContext>> contexts;
  for (int t = 0; t < kThreads; ++t) {
    d3d::DeviceContext* deferred = nullptr;
    ASSERT_EQ(device_->createDeferredContext(0, &deferred), d3d::kOk);
    contexts.push_back(std::make_unique<RenderContext>(deferred, nullptr));
    deferred->release();  // the render context holds its own reference
  }
  const std::uint32_t before = d3d::creationCounts(device_).samplerStates;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&textures, &contexts, program, t] {
      for (Texture& texture : textures) draw_detail::bindTexture(*contexts[t], program, 0, &texture);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(d3d::creationCounts(device_).samplerStates, before + kTextures);
  for (const Texture& texture : textures) {
    EXPECT_EQ(texture.samplerDirty_.load(), 0u);
    d3d::SamplerDesc desc;
    texture.getSamplerDesc(&desc);
    EXPECT_EQ(desc.addressU, static_cast<std::uint32_t>(d3d::kAddressMirror));
  }
}

TEST_F(DrawCommandsTest, ColourMatrixCommandsMergeOnTheUsedPartOfTheFilter) {
  DrawHelper::ComDrawTextureCmatCflt a, b;
  a.setTexture(nullptr);
  b.setTexture(nullptr);
  a.colorFilter_[3] = 1.0f;
  EXPECT_TRUE(a.canMerge(b));
  a.colorFilter_[2] = 0.5f;
  EXPECT_FALSE(a.canMerge(b));
  a.colorFilter_[2] = 0.0f;
  a.colorMatrix_.row[1].y = 0.9f;
  EXPECT_FALSE(a.canMerge(b));
  // An identity stays exact; anything else goes through the YCbCr round trip.
  const m::Matrix4 identity = m::matrixIdentity();
  EXPECT_FALSE(m::matrixNotEqual(convertColorMatrix(identity), identity));
  m::Matrix4 tint = identity;
  tint.row[0].x = 0.5f;
  const m::Matrix4 stored = convertColorMatrix(tint);
  EXPECT_TRUE(m::matrixNotEqual(stored, tint));
  EXPECT_NEAR(stored.row[0].x, 0.5f, 5e-4f);
  EXPECT_NEAR(stored.row[1].y, 1.0f, 5e-4f);
}

TEST_F(DrawCommandsTest, AFullScreenCropOfAFourByThreeImageKeepsItsMiddleRows) {
  helper_->drawFullScreenCrop(0xFFFFFFFFu, nullptr, 0.0f, layers_->getLayer(LayerManager::k2DObject),
                              DrawHelper::kShaderFullScreen, Draw2DOptions{}, nullptr);
  const RenderCommand* entry = lastEntry(LayerManager::k2DObject);
  ASSERT_NE(entry, nullptr);
  const auto* command = static_cast<const DrawHelper::ComDrawTexture*>(entry->item);
  const auto* v = static_cast<const ColorTexVertex*>(command->vertices_);
  EXPECT_NEAR(v[0].v, 0.125f, 1e-6f);
  EXPECT_NEAR(v[3].v, 0.875f, 1e-6f);
  EXPECT_EQ(v[3].x, static_cast<float>(graphics_->width2D_) + 2.0f * graphics_->letterboxX_ - graphics_->letterboxX_);
  EXPECT_EQ(command->indexCount_, 6u);
}

// Rendered through a frame: the monochrome quad's blend kind mapping, and a
// clip scope that leaves the scissor state as it found it.
TEST_F(DrawCommandsTest, MonochromeBlendAndClipScopeAsDrawn) {
  struct Case {
    std::uint32_t blendKind;
    bool blending;
    std::uint32_t destination;
  };
  const Case cases[] = {{3, true, d3d::kBlendInvSrcAlpha}, {1, true, d3d::kBlendOne}, {7, false, 0}};
  for (const Case& c : cases) {
    helper_->drawTextureMono(0, 0, 1.0f, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, c.blendKind, Draw2DOptions{});
    d3d::clearDrawLog(immediate_);
    frame();
    std::vector<d3d::DrawRecord> mono;
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      if (draw.topology == d3d::kTopologyTriangleStrip) mono.push_back(draw);
    }
    ASSERT_EQ(mono.size(), 1u) << c.blendKind;
    EXPECT_EQ(mono[0].blend.renderTarget[0].blendEnable, c.blending) << c.blendKind;
    if (c.blending) {
      EXPECT_EQ(mono[0].blend.renderTarget[0].destBlend, c.destination) << c.blendKind;
    }
  }

  const ClipRect clip{1, 0, 0, 960, 540};  // the top-left quarter of the layout
  helper_->drawTexture(0, 0, 2.0f, 8, 8, 0xFFFFFFFFu, nullptr, Draw2DOptions{}, &clip);
  helper_->drawTexture(0, 0, 1.0f, 8, 8, 0xFFFFFFFFu, nullptr, Draw2DOptions{}, nullptr);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> drawn = d3d::drawsInMarker(immediate_, u"ComDrawTexture::Render");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(drawn[0].rasterizer.scissorEnable);
  ASSERT_EQ(drawn[0].scissors.size(), 1u);
  EXPECT_EQ(drawn[0].scissors[0].right, 32);
  EXPECT_EQ(drawn[0].scissors[0].bottom, 18);
  EXPECT_FALSE(drawn[1].rasterizer.scissorEnable);
}

// A window of eight pieces: corners limited to half the inner size, edges
// overlapping the corners by 0.1 % of the corner size at each end.
TEST_F(DrawCommandsTest, WindowCornersShrinkToHalfTheWindowAndEdgesOverlapThem) {
  Texture corner, edge;
  ASSERT_TRUE(corner.create(16, 16, d3d::kFormatB8G8R8A8Unorm, 1));
  struct Case {
    float width;
    float scale;
    float cornerWidth;
  };
  const Case cases[] = {{20.0f, 1.0f, 10.0f}, {100.0f, 1.0f, 16.0f}, {100.0f, 2.0f, 32.0f}, {-20.0f, 1.0f, -10.0f}};
  for (const Case& c : cases) {
    helper_->drawWindow(0.0f, 0.0f, 1.0f, c.width, 100.0f, 0xFFFFFFFFu, 0.0f, 0.0f, c.scale, c.scale, &corner, &edge,
                        0, Draw2DOptions{}, nullptr);
    const RenderCommand* entry = lastEntry(LayerManager::k2DObject);
    ASSERT_NE(entry, nullptr);
    const auto* window = static_cast<const DrawHelper::ComDrawWindow*>(entry->item);
    for (int piece = 0; piece < DrawHelper::ComDrawWindow::kPieces; ++piece) {
      ASSERT_NE(window->pieceVertices_[piece], nullptr);
    }
    const WindowVertex* topLeft = window->pieceVertices_[0];
    EXPECT_NEAR(topLeft[1].x - topLeft[0].x, c.cornerWidth, 1e-4f) << c.width << " x" << c.scale;
    // The image's (0, 0) lies at the outer corner of every corner piece.
    EXPECT_EQ(topLeft[0].u1, 0.0f);
    EXPECT_EQ(window->pieceVertices_[2][3].u1, 0.0f);
    // The top edge spans the middle plus 0.1 % of the corner at each end.
    const WindowVertex* top = window->pieceVertices_[4];
    const float middle = c.width - 2.0f * c.cornerWidth;
    EXPECT_NEAR(top[0].x - top[1].x, middle + 0.002f * c.cornerWidth, 1e-3f) << c.width;
    EXPECT_EQ(window->edgeTexture_, &helper_->whiteTexture_);  // not ready: the white texture
  }
  corner.release();
}

// The three-plane command: depth only with program 28, merging plane by
// plane, and drawn with the planes in slots 0 to 2, blended as alpha.
TEST_F(DrawCommandsTest, ThreePlaneCommandsBindEachPlane) {
  Texture planes[3];
  for (Texture& plane : planes) ASSERT_TRUE(plane.create(8, 8, d3d::kFormatB8G8R8A8Unorm, 1));
  DrawHelper::ComDrawTextureYUV a, b;
  a.setTextures(DrawHelper::ComDrawTextureYUV::kShaderDepth, &planes[0], &planes[1], &planes[2]);
  EXPECT_EQ(a.depthTest_, 1u);
  EXPECT_EQ(a.depthWrite_, 1u);
  b.setTextures(DrawHelper::ComDrawTextureYUV::kShaderYCbCr3, &planes[0], &planes[1], nullptr);
  EXPECT_EQ(b.depthTest_, 0u);
  EXPECT_EQ(b.textures_[2], &helper_->whiteTexture_);
  a.depthTest_ = a.depthWrite_ = 0;
  EXPECT_FALSE(a.canMerge(b));  // the third plane differs
  b.textures_[2] = &planes[2];
  EXPECT_TRUE(a.canMerge(b));

  auto* command = helper_->commandMemory_.allocCommand<DrawHelper::ComDrawTextureYUV>();
  ASSERT_NE(command, nullptr);
  command->shaderId_ = DrawHelper::ComDrawTextureYUV::kShaderYCbCr3;
  command->setTextures(command->shaderId_, &planes[0], &planes[1], &planes[2]);
  command->vertices_ = helper_->commandMemory_.allocVertices24(4);
  command->indices_ = helper_->commandMemory_.allocIndices(6);
  ASSERT_NE(command->indices_, nullptr);
  const std::uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
  for (std::uint32_t i = 0; i < 4; ++i) command->vertices_[i] = ColorTexVertex{};
  for (std::uint32_t i = 0; i < 6; ++i) command->indices_[i] = indices[i];
  command->vertexCount_ = 4;
  command->indexCount_ = 6;
  command->blendKind_ = 1;  // not used: the planes always blend as alpha
  queue(command, LayerManager::k2DObject);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> drawn = d3d::drawsInMarker(immediate_, u"ComDrawTextureYUV::Render");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].count, 6u);
  ASSERT_EQ(drawn[0].ps.resources.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[0].ps.resources[i].first, i);
    EXPECT_EQ(drawn[0].ps.resources[i].second.id, d3d::objectId(planes[i].getSurface().shaderResourceView_));
  }
  EXPECT_EQ(drawn[0].blend.renderTarget[0].destBlend, d3d::kBlendInvSrcAlpha);
  for (Texture& plane : planes) plane.release();
}

}  // namespace
}  // namespace ovn

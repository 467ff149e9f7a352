// Draws that replace every texel of their one target are kept and run when
// the target is first read or changed in part, or dropped when it is first
// replaced whole: every reader sees the bytes drawing at once would give,
// with the sources as they were at the draw. A clear that a target waits for
// is written by the tiles of the first draw into it in part, with the bytes
// of a clear written whole first.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

constexpr std::uint32_t kKeptSize = 80;  // a tile and a part of the next

class RasterKeptTest : public RasterTest {
protected:
  void SetUp() override {
    RasterTest::SetUp();
    KernelTraits traits;
    traits.neverDiscards = true;
    registerShaderKernelTraits(kTexturePsKernel, traits);
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipLinear;
    ASSERT_EQ(device_->createSamplerState(sd, &linear_), kOk);
    own(linear_);
    // Blending source x 1 + target x 0 writes what no blend writes, but the
    // draw reads its target: drawn at once, the reference for kept draws.
    BlendDesc bd;
    bd.renderTarget[0] = RenderTargetBlendDesc{true, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOne, kBlendZero,
                                               kBlendOpAdd, 0xF};
    ASSERT_EQ(device_->createBlendState(bd, &oneZero_), kOk);
    own(oneZero_);
  }
  void TearDown() override {
    registerShaderKernelTraits(kTexturePsKernel, KernelTraits{});
    RasterTest::TearDown();
  }

  // A kKeptSize x kKeptSize RGBA8 target and source of many colours (seed picks them).
  Texture2D* texture(std::uint32_t seed, bool owned = true) {
    std::vector<std::uint8_t> texels(kKeptSize * kKeptSize * 4);
    for (std::uint32_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>((i * 37u + seed * 101u) >> 2);
    const SubresourceData init{texels.data(), kKeptSize * 4, 0};
    Texture2D* t = makeTexture(kKeptSize, kKeptSize, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget,
                               kUsageDefault, 0, &init);
    return owned ? own(t) : t;
  }
  RenderTargetView* targetOf(Texture2D* t) {
    RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(t, nullptr, &rtv), kOk);
    return own(rtv);
  }

  // source, shifted by a fraction of a texel and filtered, over the whole
  // of target: kept, or (atOnce) drawn through the one-zero blend.
  // The views go with the draw: a source released after it is gone.
  void pass(Texture2D* target, Texture2D* source, bool atOnce) {
    RenderTargetView* rtv = nullptr;
    ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &rtv), kOk);
    ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device_->createShaderResourceView(source, nullptr, &srv), kOk);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    Viewport vp;
    vp.width = vp.height = kKeptSize;
    context_->rsSetViewports(1, &vp);
    width_ = height_ = kKeptSize;
    context_->omSetBlendState(atOnce ? oneZero_ : nullptr, nullptr, 0xFFFFFFFFu);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &linear_);
    std::vector<RasterVertex> q = quad(0, 0, kKeptSize, kKeptSize);
    for (RasterVertex& v : q) {
      v.u += 0.3f / kKeptSize;
      v.v -= 0.6f / kKeptSize;
    }
    const std::uint64_t kept = rasterStats(device_).kept;
    drawVertices(q, kTopologyTriangleList, texturePs_);
    EXPECT_EQ(rasterStats(device_).kept - kept, atOnce ? 0u : 1u);
    ShaderResourceView* none = nullptr;
    context_->psSetShaderResources(0, 1, &none);
    context_->omSetRenderTargets(0, nullptr, nullptr);
    srv->release();
    rtv->release();
  }

  // A red quad over the left half of target, drawn at once.
  void leftHalf(Texture2D* target) {
    RenderTargetView* rtv = targetOf(target);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    drawVertices(quad(0, 0, kKeptSize / 2, kKeptSize, red), kTopologyTriangleList, colorPs_);
    context_->omSetRenderTargets(0, nullptr, nullptr);
  }

  std::vector<std::uint8_t> bytesOf(Texture2D* t) { return readSubresource(t, 0); }

  // Texel (x, y) of t made white.
  void whiteTexel(Texture2D* t, std::uint32_t x, std::uint32_t y) {
    const Box box{x, y, 0, x + 1, y + 1, 1};
    const std::uint8_t white[4] = {255, 255, 255, 255};
    context_->updateSubresource(t, 0, &box, white, 4, 0);
  }

  // A source seed of its own for each case of a table: no case's work is
  // then work an earlier case ran (whose bytes it would take, not run).
  template <class Case, std::size_t N>
  static std::uint32_t seedOf(const Case& c, const Case (&cases)[N]) {
    return 11 + 16 * static_cast<std::uint32_t>(&c - cases);
  }

  // What a whole draw of source over a target reads, beside the source.
  struct WholeDraw {
    float shift = 0.3f;       // of the uv, in texels
    float grow = 0.0f;        // pixels the viewport reaches past each side of the target
    Buffer* constants = nullptr;  // bound at b0 of the pixel stage
    Buffer* vertices = nullptr;   // else a buffer of the quad's own
    std::uint32_t first = 0;      // the first vertex of vertices drawn
  };
  // The six vertices of WholeDraw d's quad.
  std::vector<RasterVertex> wholeQuad(const WholeDraw& d) {
    width_ = height_ = kKeptSize;
    std::vector<RasterVertex> q = quad(0, 0, kKeptSize, kKeptSize);
    for (RasterVertex& v : q) {
      v.u += d.shift / kKeptSize;
      v.v -= 0.6f / kKeptSize;
    }
    return q;
  }
  // Draws d over the whole of target (atOnce: through the one-zero blend,
  // which runs it at once); returns how the rasteriser took it.
  enum class Taken { Run, Kept, Unchanged, Reused };
  Taken drawWhole(Texture2D* target, Texture2D* source, const WholeDraw& d, bool atOnce = false) {
    RenderTargetView* rtv = targetOf(target);
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(source, nullptr, &srv), kOk);
    own(srv);
    context_->omSetRenderTargets(1, &rtv, nullptr);
    Viewport vp;
    vp.topLeftX = vp.topLeftY = -d.grow;
    vp.width = vp.height = kKeptSize + 2.0f * d.grow;
    context_->rsSetViewports(1, &vp);
    context_->omSetBlendState(atOnce ? oneZero_ : nullptr, nullptr, 0xFFFFFFFFu);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &linear_);
    context_->psSetConstantBuffers(0, 1, &d.constants);
    const RasterStats before = rasterStats(device_);
    if (d.vertices != nullptr) {
      const std::uint32_t stride = sizeof(RasterVertex);
      const std::uint32_t offset = 0;
      context_->iaSetVertexBuffers(0, 1, &d.vertices, &stride, &offset);
      context_->iaSetInputLayout(layout_);
      context_->iaSetPrimitiveTopology(kTopologyTriangleList);
      context_->vsSetShader(vs_);
      context_->psSetShader(texturePs_);
      context_->rsSetState(noCull_);
      context_->draw(6, d.first);
    } else {
      drawVertices(wholeQuad(d), kTopologyTriangleList, texturePs_);
    }
    const RasterStats after = rasterStats(device_);
    EXPECT_EQ(after.draws - before.draws, 1u);
    ShaderResourceView* none = nullptr;
    context_->psSetShaderResources(0, 1, &none);
    Buffer* noBuffer = nullptr;
    context_->psSetConstantBuffers(0, 1, &noBuffer);
    context_->omSetRenderTargets(0, nullptr, nullptr);
    if (after.unchanged != before.unchanged) return Taken::Unchanged;
    if (after.reused != before.reused) return Taken::Reused;
    return after.kept != before.kept ? Taken::Kept : Taken::Run;
  }

  SamplerState* linear_ = nullptr;
  BlendState* oneZero_ = nullptr;
};

// Each kind of reader runs the kept draw first and sees its bytes; a partial
// draw lands on them. Occlusion queries count the draw's samples at once.
TEST_F(RasterKeptTest, AKeptDrawRunsForEachKindOfReader) {
  enum class Reader { Read, Hash, CopySource, Sampled, PartialDraw, Query };
  const struct {
    const char* name;
    Reader reader;
  } cases[] = {{"read back", Reader::Read},        {"hashed", Reader::Hash},
               {"copy source", Reader::CopySource}, {"sampled by a draw", Reader::Sampled},
               {"drawn over in part", Reader::PartialDraw}, {"counted by a query", Reader::Query}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* source = texture(seedOf(c, cases));
    Texture2D* kept = texture(2);
    Texture2D* reference = texture(2);
    pass(reference, source, true);
    Query* query = nullptr;
    if (c.reader == Reader::Query) {
      QueryDesc qd;
      qd.query = kQueryOcclusion;
      ASSERT_EQ(device_->createQuery(qd, &query), kOk);
      own(query);
      context_->begin(query);
    }
    pass(kept, source, false);
    switch (c.reader) {
      case Reader::Read:
      case Reader::Query:
        break;
      case Reader::Hash:
        EXPECT_EQ(contentHash(kept), contentHash(reference));
        break;
      case Reader::CopySource: {
        Texture2D* copy = texture(3);
        context_->copyResource(copy, kept);
        Texture2D* referenceCopy = texture(3);
        context_->copyResource(referenceCopy, reference);
        EXPECT_TRUE(bytesOf(copy) == bytesOf(referenceCopy));
        break;
      }
      case Reader::Sampled: {
        Texture2D* next = texture(4);
        Texture2D* referenceNext = texture(4);
        pass(next, kept, true);
        pass(referenceNext, reference, true);
        EXPECT_TRUE(bytesOf(next) == bytesOf(referenceNext));
        break;
      }
      case Reader::PartialDraw:
        leftHalf(kept);
        leftHalf(reference);
        break;
    }
    if (query != nullptr) {
      context_->end(query);
      std::uint64_t samples = 0;
      EXPECT_EQ(context_->getData(query, &samples, sizeof samples, 0), kOk);
      EXPECT_EQ(samples, std::uint64_t{kKeptSize} * kKeptSize);
    }
    EXPECT_TRUE(bytesOf(kept) == bytesOf(reference));
  }
  EXPECT_EQ(rasterStats(device_).dropped, 0u);
}

// A target replaced whole before anyone reads it drops its kept draw: the
// replacement's bytes, never the draw's.
TEST_F(RasterKeptTest, AKeptDrawIsDroppedWhenItsTargetIsReplacedWholeFirst) {
  enum class Replace { Clear, WholeDraw, CopyDestination };
  const struct {
    const char* name;
    Replace replace;
  } cases[] = {{"cleared", Replace::Clear}, {"drawn over whole", Replace::WholeDraw},
               {"copied over", Replace::CopyDestination}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* source = texture(seedOf(c, cases));
    Texture2D* other = texture(5);
    Texture2D* kept = texture(2);
    Texture2D* reference = texture(2);
    const std::uint64_t dropped = rasterStats(device_).dropped;
    pass(kept, source, false);
    switch (c.replace) {
      case Replace::Clear: {
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        context_->clearRenderTargetView(targetOf(kept), grey);
        context_->clearRenderTargetView(targetOf(reference), grey);
        break;
      }
      case Replace::WholeDraw:
        pass(kept, other, false);
        pass(reference, other, true);
        break;
      case Replace::CopyDestination:
        context_->copyResource(kept, other);
        context_->copyResource(reference, other);
        break;
    }
    EXPECT_EQ(rasterStats(device_).dropped - dropped, 1u);
    EXPECT_TRUE(bytesOf(kept) == bytesOf(reference));
  }
}

// Whatever happens to a source after the draw (a texel changed, a clear, a
// partial draw, its last reference given back), the kept draw reads it as
// it was.
TEST_F(RasterKeptTest, AKeptDrawReadsItsSourceAsItWasAtTheDraw) {
  enum class Change { Texel, Clear, ClearRead, PartialDraw, Released };
  const struct {
    const char* name;
    Change change;
  } cases[] = {{"a texel updated", Change::Texel},          {"cleared and drawn over", Change::Clear},
               {"cleared and read", Change::ClearRead},     {"drawn over in part", Change::PartialDraw},
               {"released", Change::Released}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* source = texture(seedOf(c, cases), false);
    Texture2D* kept = texture(2);
    Texture2D* reference = texture(2);
    pass(reference, source, true);
    pass(kept, source, false);
    switch (c.change) {
      case Change::Texel:
        whiteTexel(source, 0, 0);
        break;
      case Change::Clear:
      case Change::ClearRead: {
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        context_->clearRenderTargetView(targetOf(source), grey);
        // The clear written by the next partial writer, or by a reader.
        if (c.change == Change::Clear) {
          leftHalf(source);
        } else {
          EXPECT_EQ(bytesOf(source)[1], 128);
        }
        break;
      }
      case Change::PartialDraw:
        leftHalf(source);
        break;
      case Change::Released:
        break;
    }
    source->release();
    EXPECT_TRUE(bytesOf(kept) == bytesOf(reference));
  }
}

// Kept draws that read kept draws run in order when the last is read, the
// earlier ones included whose targets were replaced meanwhile; a long
// ping-pong nobody reads gives, once read, what drawing at once gives.
TEST_F(RasterKeptTest, ChainedKeptDrawsRunInOrder) {
  Texture2D* source = texture(1);
  Texture2D* first = texture(2);
  Texture2D* second = texture(3);
  Texture2D* referenceFirst = texture(2);
  Texture2D* referenceSecond = texture(3);
  pass(first, source, false);
  pass(second, first, false);
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  context_->clearRenderTargetView(targetOf(first), grey);
  pass(referenceFirst, source, true);
  pass(referenceSecond, referenceFirst, true);
  context_->clearRenderTargetView(targetOf(referenceFirst), grey);
  EXPECT_TRUE(bytesOf(second) == bytesOf(referenceSecond));
  EXPECT_TRUE(bytesOf(first) == bytesOf(referenceFirst));
  EXPECT_EQ(rasterStats(device_).dropped, 0u);

  Texture2D* ping[2] = {texture(4), texture(5)};
  Texture2D* referencePing[2] = {texture(4), texture(5)};
  pass(ping[0], source, false);
  pass(referencePing[0], source, true);
  for (std::uint32_t i = 1; i < 40; ++i) {
    pass(ping[i % 2], ping[(i + 1) % 2], false);
    pass(referencePing[i % 2], referencePing[(i + 1) % 2], true);
  }
  EXPECT_TRUE(bytesOf(ping[1]) == bytesOf(referencePing[1]));
  EXPECT_TRUE(bytesOf(ping[0]) == bytesOf(referencePing[0]));
  EXPECT_EQ(rasterStats(device_).dropped, 0u);
}

// The first draw into part of a target waiting for its clear (colour and
// depth) writes the clear tile by tile: the bytes are those of the clear
// written whole before the draw, over the target's tiles outside the
// viewport too, over bytes a kept draw still reads, and for a draw that
// touches no tile.
TEST_F(RasterKeptTest, TilesWriteTheClearTheirTargetWaitsFor) {
  enum class Case { Viewport, Depth, SharedBytes, NoTile };
  const struct {
    const char* name;
    Case c;
  } cases[] = {{"a viewport over part of the target", Case::Viewport},
               {"a depth target", Case::Depth},
               {"bytes a kept draw reads", Case::SharedBytes},
               {"a draw that touches no tile", Case::NoTile}};
  const float grey[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> colour[2];
    std::vector<std::uint8_t> depthBytes[2];
    std::vector<std::uint8_t> keptBytes[2];
    for (int wholeFirst = 0; wholeFirst < 2; ++wholeFirst) {
      Texture2D* target = texture(2);
      Texture2D* depth = nullptr;
      DepthStencilView* dsv = nullptr;
      if (c.c == Case::Depth) {
        dsv = own(makeDepthTarget(kKeptSize, kKeptSize, &depth));
        own(depth);
        context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 0.75f, 0x5A);
      }
      Texture2D* kept = texture(3);
      if (c.c == Case::SharedBytes) pass(kept, target, false);
      context_->clearRenderTargetView(targetOf(target), grey);
      if (wholeFirst == 1) {
        bytesOf(target);
        if (depth != nullptr) bytesOf(depth);
      }
      RenderTargetView* rtv = targetOf(target);
      context_->omSetRenderTargets(1, &rtv, dsv);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      Viewport vp;
      if (c.c == Case::Viewport) {
        vp.topLeftX = 10.0f;
        vp.topLeftY = 5.0f;
      }
      vp.width = vp.height = c.c == Case::Viewport ? 40.0f : kKeptSize;
      vp.minDepth = 0.0f;
      vp.maxDepth = 1.0f;
      context_->rsSetViewports(1, &vp);
      width_ = height_ = kKeptSize;
      std::vector<RasterVertex> q = quad(10, 10, 70, 60, red, 0.5f);
      if (c.c == Case::NoTile) q = {at(10, 10, 0.5f, red), at(10, 10, 0.5f, red), at(10, 10, 0.5f, red)};
      drawVertices(q, kTopologyTriangleList, colorPs_);
      context_->omSetRenderTargets(0, nullptr, nullptr);
      colour[wholeFirst] = bytesOf(target);
      if (depth != nullptr) depthBytes[wholeFirst] = bytesOf(depth);
      keptBytes[wholeFirst] = bytesOf(kept);
    }
    EXPECT_TRUE(colour[0] == colour[1]);
    EXPECT_TRUE(depthBytes[0] == depthBytes[1]);
    EXPECT_TRUE(keptBytes[0] == keptBytes[1]);
    // The clear shows outside the quad and the quad inside it.
    EXPECT_EQ(colour[0][0], 64);
    EXPECT_EQ(colour[0][(20 * kKeptSize + 20) * 4], c.c == Case::NoTile ? 64 : 255);
  }
}

// The clear a draw's tiles write holds the bytes of the clear written whole,
// for every texel size and for tile rows of any length and start: texels
// of 1 and 2 bytes, rows shorter than 32 bytes (a last tile a few texels
// wide), rows that start and end off 32-byte lines (a pitch not a
// multiple of 32), and targets large enough for the tiles the draw leaves
// to be written past the caches, their rows off 64-byte lines.
TEST_F(RasterKeptTest, TilesWriteAClearOfAnyTexelSizeAsAWholeClear) {
  const struct {
    std::uint32_t format;
    std::uint32_t width;
    std::uint32_t height = 70;
  } cases[] = {{kFormatR8G8B8A8Unorm, 70},        {kFormatR8G8B8A8Unorm, 77},     {kFormatR16G16B16A16Float, 67},
               {kFormatR16G16B16A16Float, 131},   {kFormatR32G32B32A32Float, 66}, {kFormatR32G32B32A32Float, 75},
               {kFormatR16G16Float, 73},          {kFormatR16Float, 90},          {kFormatR8Unorm, 150},
               {kFormatR8G8B8A8Unorm, 2050, 1030}, {kFormatR16G16B16A16Float, 1027, 1030},
               {kFormatR32G32B32A32Float, 725, 730}};
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.width << " x " << c.height);
    const std::uint32_t kHeight = c.height;
    std::vector<std::uint8_t> bytes[2];
    for (int wholeFirst = 0; wholeFirst < 2; ++wholeFirst) {
      Texture2D* target = own(makeTexture(c.width, kHeight, c.format, kBindRenderTarget | kBindShaderResource));
      RenderTargetView* rtv = targetOf(target);
      context_->clearRenderTargetView(rtv, colour);
      if (wholeFirst == 1) bytesOf(target);
      context_->omSetRenderTargets(1, &rtv, nullptr);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      Viewport vp;
      vp.width = static_cast<float>(c.width);
      vp.height = static_cast<float>(kHeight);
      vp.maxDepth = 1.0f;
      context_->rsSetViewports(1, &vp);
      width_ = c.width;
      height_ = kHeight;
      drawVertices(quad(5, 5, 12, 9, red), kTopologyTriangleList, colorPs_);
      context_->omSetRenderTargets(0, nullptr, nullptr);
      bytes[wholeFirst] = bytesOf(target);
    }
    ASSERT_FALSE(bytes[0].empty());
    EXPECT_TRUE(bytes[0] == bytes[1]);
  }
}

// A frame drawn again over sources of the same contents runs nothing: each
// whole draw (a chain of them, one over a source cleared again, a whole
// copy) finds its target already holding what it makes, and every target
// keeps its bytes.
TEST_F(RasterKeptTest, AFrameDrawnAgainOverTheSameContentsRunsNothing) {
  Texture2D* source = texture(1);
  Texture2D* first = texture(2);
  Texture2D* second = texture(3);
  Texture2D* copy = texture(4);
  Texture2D* flat = texture(5);
  Texture2D* third = texture(6);
  const WholeDraw d;
  const float grey[4] = {0.5f, 0.25f, 0.75f, 1.0f};
  std::vector<std::uint8_t> bytes[2][3];
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(drawWhole(first, source, d), frame == 0 ? Taken::Kept : Taken::Unchanged);
    EXPECT_EQ(drawWhole(second, first, d), frame == 0 ? Taken::Kept : Taken::Unchanged);
    // A source cleared to the same colour each frame.
    context_->clearRenderTargetView(targetOf(flat), grey);
    EXPECT_EQ(drawWhole(third, flat, d), frame == 0 ? Taken::Kept : Taken::Unchanged);
    context_->copyResource(copy, second);
    bytes[frame][0] = bytesOf(second);
    bytes[frame][1] = bytesOf(copy);
    bytes[frame][2] = bytesOf(third);
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bytes[0][i] == bytes[1][i]);
  EXPECT_EQ(bytes[1][2][0], 128);
  Texture2D* reference = texture(2);
  Texture2D* referenceSecond = texture(3);
  drawWhole(reference, source, d, true);
  drawWhole(referenceSecond, reference, d, true);
  EXPECT_TRUE(bytesOf(second) == bytesOf(referenceSecond));
  EXPECT_TRUE(bytesOf(copy) == bytesOf(referenceSecond));
  EXPECT_EQ(rasterStats(device_).dropped, 0u);
}

// A whole draw runs again when anything it reads changed since its target
// was made: a constant, a texel of its source, its viewport, its vertices
// (in a large buffer: only the part it reads counts). Its bytes are then
// those of the changed draw done at once.
TEST_F(RasterKeptTest, AWholeDrawRunsAgainWhenWhatItReadsChanged) {
  enum class Change { Nothing, Constant, SourceTexel, Viewport, Vertices, LargeBufferOutside, LargeBufferInside };
  const struct {
    const char* name;
    Change change;
    bool runs;
  } cases[] = {{"nothing", Change::Nothing, false},
               {"a constant", Change::Constant, true},
               {"a texel of the source", Change::SourceTexel, true},
               {"the viewport", Change::Viewport, true},
               {"the vertices", Change::Vertices, true},
               {"a large vertex buffer outside the vertices drawn", Change::LargeBufferOutside, false},
               {"a large vertex buffer inside the vertices drawn", Change::LargeBufferInside, true}};
  // More than the bytes signed by their hash: 7000 vertices of 40 bytes.
  constexpr std::uint32_t kLargeVertices = 7000;
  constexpr std::uint32_t kFirst = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* source = texture(seedOf(c, cases));
    Texture2D* target = texture(2);
    WholeDraw d;
    const float zeros[4] = {};
    d.constants = own(makeBuffer(16, kUsageDefault, kBindConstantBuffer, 0, zeros));
    const bool large = c.change == Change::LargeBufferOutside || c.change == Change::LargeBufferInside;
    if (large) {
      std::vector<RasterVertex> all(kLargeVertices, RasterVertex{});
      const std::vector<RasterVertex> q = wholeQuad(d);
      std::copy(q.begin(), q.end(), all.begin() + kFirst);
      d.vertices = own(makeBuffer(static_cast<std::uint32_t>(all.size() * sizeof(RasterVertex)), kUsageDefault,
                                  kBindVertexBuffer, 0, all.data()));
      d.first = kFirst;
    }
    EXPECT_EQ(drawWhole(target, source, d), Taken::Kept);
    bytesOf(target);
    switch (c.change) {
      case Change::Nothing:
        break;
      case Change::Constant: {
        const float one[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        context_->updateSubresource(d.constants, 0, nullptr, one, 0, 0);
        break;
      }
      case Change::SourceTexel:
        whiteTexel(source, 10, 10);
        break;
      case Change::Viewport:
        d.grow = 8.0f;
        break;
      case Change::Vertices:
        d.shift = 0.7f;
        break;
      case Change::LargeBufferOutside:
      case Change::LargeBufferInside: {
        const std::uint32_t vertex = c.change == Change::LargeBufferInside ? kFirst + 2 : kFirst - 100;
        const float u = 0.25f;
        const Box box{vertex * 40 + 32, 0, 0, vertex * 40 + 36, 1, 1};
        context_->updateSubresource(d.vertices, 0, &box, &u, 0, 0);
        break;
      }
    }
    EXPECT_EQ(drawWhole(target, source, d), c.runs ? Taken::Kept : Taken::Unchanged);
    Texture2D* reference = texture(2);
    drawWhole(reference, source, d, true);
    EXPECT_TRUE(bytesOf(target) == bytesOf(reference));
  }
}

// Work that each frame repeats over a target it then changes in part (a
// menu's picture under its moving parts) runs twice and is then taken from
// the bytes it made: whatever became of the target, of its bytes or of their
// other holders since, the target holds what the work drawn at once gives.
TEST_F(RasterKeptTest, WorkAFrameRepeatsTakesTheBytesItMadeBefore) {
  enum class Change {
    PartialDraw,
    Texel,
    ClearAndPartialDraw,
    CopyOver,
    OtherWork,
    Released,
    ReadByKeptDraw,
    CopiedFrom
  };
  const struct {
    const char* name;
    Change change;
  } cases[] = {{"drawn over in part", Change::PartialDraw},
               {"a texel updated", Change::Texel},
               {"cleared and drawn over in part", Change::ClearAndPartialDraw},
               {"copied over", Change::CopyOver},
               {"other work drawn whole and read", Change::OtherWork},
               {"released, another target of its shape", Change::Released},
               {"read by a kept draw, then drawn over in part", Change::ReadByKeptDraw},
               {"copied from, then drawn over in part", Change::CopiedFrom}};
  const WholeDraw d;
  const float grey[4] = {0.5f, 0.25f, 0.75f, 1.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* source = texture(seedOf(c, cases));
    Texture2D* other = texture(5);
    Texture2D* reference = texture(2);
    drawWhole(reference, source, d, true);
    const std::vector<std::uint8_t> made = bytesOf(reference);
    Texture2D* target = texture(2, false);
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(drawWhole(target, source, d), frame < 2 ? Taken::Kept : Taken::Reused);
      EXPECT_TRUE(bytesOf(target) == made);
      if (frame < 2) leftHalf(target);
    }
    // The target holds the bytes taken.
    Texture2D* nextReference = texture(4);
    Texture2D* next = texture(4);
    switch (c.change) {
      case Change::PartialDraw:
        leftHalf(target);
        break;
      case Change::Texel:
        whiteTexel(target, 0, 0);
        break;
      case Change::ClearAndPartialDraw:
        context_->clearRenderTargetView(targetOf(target), grey);
        leftHalf(target);
        break;
      case Change::CopyOver:
        context_->copyResource(target, other);
        break;
      case Change::OtherWork:
        EXPECT_EQ(drawWhole(target, other, d), Taken::Kept);
        bytesOf(target);
        break;
      case Change::Released:
        target->release();
        target = texture(3, false);
        break;
      case Change::ReadByKeptDraw:
        pass(next, target, false);
        pass(nextReference, reference, true);
        leftHalf(target);
        EXPECT_TRUE(bytesOf(next) == bytesOf(nextReference));
        break;
      case Change::CopiedFrom:
        context_->copyResource(next, target);
        leftHalf(target);
        EXPECT_TRUE(bytesOf(next) == made);
        break;
    }
    EXPECT_EQ(drawWhole(target, source, d), Taken::Reused);
    EXPECT_TRUE(bytesOf(target) == made);
    EXPECT_EQ(contentHash(target), contentHash(reference));
    // Nothing changed since: the target holds what the work makes.
    EXPECT_EQ(drawWhole(target, source, d), Taken::Unchanged);
    target->release();
  }
}

// Work whose result differs every frame (a constant that moves) is kept and
// run each time, its bytes never held.
TEST_F(RasterKeptTest, WorkThatChangesEachFrameRunsEachTime) {
  Texture2D* source = texture(1);
  Texture2D* target = texture(2);
  Texture2D* reference = texture(2);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    WholeDraw d;
    d.shift = 0.1f * static_cast<float>(frame + 1);
    EXPECT_EQ(drawWhole(target, source, d), Taken::Kept);
    drawWhole(reference, source, d, true);
    EXPECT_TRUE(bytesOf(target) == bytesOf(reference));
    leftHalf(target);
  }
  EXPECT_EQ(rasterStats(device_).reused, 0u);
}

// A draw over part of its one target, repeated over the same contents (a
// clear each frame), runs twice and then takes the bytes it made, its query
// counting the samples it counted then; a draw over a small part of the
// target, or one with a depth target, runs each time.
TEST_F(RasterKeptTest, ADrawInPartRepeatedOverTheSameContentsTakesTheBytesItMadeBefore) {
  const struct {
    const char* name;
    std::uint32_t right;  // the quad covers [0, right) x [0, kKeptSize)
    bool depth;
    bool reused;
  } cases[] = {{"half the target", kKeptSize / 2, false, true},
               {"a small part", 10, false, false},
               {"with a depth target", kKeptSize / 2, true, false}};
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* target = texture(2);
    DepthStencilView* dsv = nullptr;
    if (c.depth) {
      Texture2D* depth = nullptr;
      dsv = own(makeDepthTarget(kKeptSize, kKeptSize, &depth));
      own(depth);
    }
    QueryDesc qd;
    qd.query = kQueryOcclusion;
    Query* query = nullptr;
    ASSERT_EQ(device_->createQuery(qd, &query), kOk);
    own(query);
    std::vector<std::uint8_t> first;
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(frame);
      context_->clearRenderTargetView(targetOf(target), grey);
      if (dsv != nullptr) context_->clearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
      RenderTargetView* rtv = targetOf(target);
      context_->omSetRenderTargets(1, &rtv, dsv);
      context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
      Viewport vp;
      vp.width = vp.height = kKeptSize;
      vp.minDepth = 0.0f;
      vp.maxDepth = 1.0f;
      context_->rsSetViewports(1, &vp);
      width_ = height_ = kKeptSize;
      const std::uint64_t reused = rasterStats(device_).reused;
      context_->begin(query);
      drawVertices(quad(0, 0, c.right, kKeptSize, red), kTopologyTriangleList, colorPs_);
      context_->end(query);
      context_->omSetRenderTargets(0, nullptr, nullptr);
      EXPECT_EQ(rasterStats(device_).reused - reused, c.reused && frame >= 2 ? 1u : 0u);
      std::uint64_t samples = 0;
      EXPECT_EQ(context_->getData(query, &samples, sizeof samples, 0), kOk);
      EXPECT_EQ(samples, std::uint64_t{c.right} * kKeptSize);
      const std::vector<std::uint8_t> bytes = bytesOf(target);
      if (frame == 0) first = bytes;
      EXPECT_TRUE(bytes == first);
      EXPECT_EQ(bytes[0], 255);
      EXPECT_EQ(bytes[(kKeptSize - 1) * 4], 128);
    }
  }
}

// A frame that repeats more work than the device keeps the bytes of keeps
// those of part of it, frame after frame, instead of each piece pushing out
// the next; every target holds what its work drawn at once gives.
TEST_F(RasterKeptTest, AFrameRepeatingMoreWorkThanIsKeptTakesPartOfIt) {
  constexpr std::uint32_t kWorks = 12;
  const WholeDraw d;
  Texture2D* sources[kWorks];
  Texture2D* targets[kWorks];
  std::vector<std::uint8_t> made[kWorks];
  for (std::uint32_t i = 0; i < kWorks; ++i) {
    sources[i] = texture(200 + i);
    targets[i] = texture(2);
    Texture2D* reference = texture(2);
    drawWhole(reference, sources[i], d, true);
    made[i] = bytesOf(reference);
  }
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    const std::uint64_t reused = rasterStats(device_).reused;
    for (std::uint32_t i = 0; i < kWorks; ++i) {
      drawWhole(targets[i], sources[i], d);
      EXPECT_TRUE(bytesOf(targets[i]) == made[i]);
      leftHalf(targets[i]);
    }
    const std::uint64_t taken = rasterStats(device_).reused - reused;
    if (frame < 2) {
      EXPECT_EQ(taken, 0u);
    } else {
      EXPECT_GT(taken, 0u);
    }
  }
}

}  // namespace
}  // namespace d3d11_test

// Draw execution: reference scenes compared with images computed here from
// the geometry (coverage, fill rule, depth, blend equation, sampling).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_impl.h"
#include "platform/window/png.h"
#include "platform/window/window.h"
#include "tests/support/temp_directory.h"
#include "tests/platform/d3d11/raster_fixture.h"

namespace d3d11_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Whether point (px, py) is inside the convex polygon (given clockwise on
// the screen, y down), and its distance to the nearest edge.
bool insidePolygon(const std::vector<std::pair<double, double>>& poly, double px, double py, double* margin) {
  bool inside = true;
  double nearest = 1e30;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto [ax, ay] = poly[i];
    const auto [bx, by] = poly[(i + 1) % poly.size()];
    const double len = std::hypot(bx - ax, by - ay);
    const double d = ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / len;
    nearest = std::min(nearest, std::fabs(d));
    if (d < 0) inside = false;
  }
  *margin = nearest;
  return inside;
}

// Positions the rasteriser sees: snapped to 1/256 of a pixel.
double snap(double v) { return std::nearbyint(v * 256.0) / 256.0; }

TEST_F(RasterTest, QuadsCoverThePixelsWhoseCentresTheyContain) {
  bindTarget(48, 40);
  // Axis-aligned: left and top edges take centres on them, right and bottom
  // do not; fractional corners.
  drawVertices(quad(2.5, 3.25, 20.5, 15.75));
  std::vector<std::uint8_t> p = pixels();
  for (std::uint32_t y = 0; y < height_; ++y) {
    for (std::uint32_t x = 0; x < width_; ++x) {
      const double cx = x + 0.5;
      const double cy = y + 0.5;
      const bool covered = cx >= 2.5 && cx < 20.5 && cy >= 3.25 && cy < 15.75;
      ASSERT_EQ(p[(y * width_ + x) * 4], covered ? 255 : 0) << x << "," << y;
    }
  }
  // Rotated by 0.4 radians about (24.3, 19.7).
  bindTarget(48, 40);
  std::vector<std::pair<double, double>> corners;
  for (int k = 0; k < 4; ++k) {
    const double a = 0.4 + k * kPi / 2;
    corners.emplace_back(snap(24.3 + 14.0 * std::cos(a)), snap(19.7 + 14.0 * std::sin(a)));
  }
  drawVertices({at(corners[0].first, corners[0].second), at(corners[1].first, corners[1].second),
                at(corners[2].first, corners[2].second), at(corners[0].first, corners[0].second),
                at(corners[2].first, corners[2].second), at(corners[3].first, corners[3].second)});
  p = pixels();
  std::uint32_t checked = 0;
  for (std::uint32_t y = 0; y < height_; ++y) {
    for (std::uint32_t x = 0; x < width_; ++x) {
      double margin = 0;
      const bool inside = insidePolygon(corners, x + 0.5, y + 0.5, &margin);
      if (margin < 1e-6) continue;
      ++checked;
      ASSERT_EQ(p[(y * width_ + x) * 4], inside ? 255 : 0) << x << "," << y;
    }
  }
  EXPECT_GT(checked, 1900u);
}

TEST_F(RasterTest, FanOfAHundredTrianglesDrawsEveryPixelOnce) {
  // The centre sits on pixel corners and rim points fall on pixel centres,
  // the cases a fill rule gets wrong. On targets of several tiles the
  // slivers' bounds meet tiles that the slivers miss or only graze at a
  // corner, and cross tiles with one edge.
  struct Fan {
    std::uint32_t width, height;
    double cx, cy, radius;
  };
  const Fan fans[] = {{64, 64, 32.0, 32.0, 29.5}, {256, 256, 128.0, 128.0, 120.0}, {200, 136, 70.0, 64.0, 62.5}};
  for (const Fan& f : fans) {
    SCOPED_TRACE(f.width);
    bindTarget(f.width, f.height);
    BlendDesc bd;
    bd.renderTarget[0].blendEnable = true;
    bd.renderTarget[0].srcBlend = kBlendOne;
    bd.renderTarget[0].destBlend = kBlendOne;
    BlendState* add = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &add), kOk);
    own(add);
    context_->omSetBlendState(add, nullptr, 0xFFFFFFFFu);
    const float one[4] = {1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f};
    std::vector<std::pair<double, double>> rim;
    for (int k = 0; k < 100; ++k) {
      const double a = 2 * kPi * k / 100;
      rim.emplace_back(snap(f.cx + f.radius * std::cos(a)), snap(f.cy + f.radius * std::sin(a)));
    }
    std::vector<RasterVertex> fan;
    for (int k = 0; k < 100; ++k) {
      const auto& a = rim[k];
      const auto& b = rim[(k + 1) % 100];
      fan.push_back(at(f.cx, f.cy, 0.5f, one));
      fan.push_back(at(a.first, a.second, 0.5f, one));
      fan.push_back(at(b.first, b.second, 0.5f, one));
    }
    drawVertices(fan);
    const std::vector<std::uint8_t> p = pixels();
    for (std::uint32_t y = 0; y < height_; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        const std::uint8_t v = p[(y * width_ + x) * 4];
        ASSERT_LE(v, 1) << "drawn twice at " << x << "," << y;
        double margin = 0;
        const bool inside = insidePolygon(rim, x + 0.5, y + 0.5, &margin);
        if (margin < 1e-6) continue;
        ASSERT_EQ(v, inside ? 1 : 0) << x << "," << y;
      }
    }
  }
}

TEST_F(RasterTest, DepthTestKeepsTheNearerOfInterpenetratingQuads) {
  for (const std::uint32_t format : {kFormatD32Float, kFormatD24UnormS8Uint, kFormatD16Unorm}) {
    SCOPED_TRACE(format);
    const std::uint32_t typeless = format == kFormatD32Float ? kFormatR32Typeless
                                   : format == kFormatD16Unorm ? kFormatR16Typeless
                                                               : kFormatR24G8Typeless;
    Texture2D* depth = own(makeTexture(40, 24, typeless, kBindDepthStencil));
    DepthStencilViewDesc dd;
    dd.format = format;
    dd.viewDimension = kDsvDimensionTexture2D;
    DepthStencilView* dsv = nullptr;
    ASSERT_EQ(device_->createDepthStencilView(depth, &dd, &dsv), kOk);
    own(dsv);
    bindTarget(40, 24, kFormatR8G8B8A8Unorm, dsv);
    context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0);
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    // Red goes from z 0.2 at the left to 0.8 at the right, green the other way.
    std::vector<RasterVertex> a = quad(0, 0, 40, 24, red);
    std::vector<RasterVertex> b = quad(0, 0, 40, 24, green);
    for (RasterVertex& v : a) v.z = v.x < 0 ? 0.2f : 0.8f;
    for (RasterVertex& v : b) v.z = v.x < 0 ? 0.8f : 0.2f;
    drawVertices(a);
    drawVertices(b);
    const std::vector<std::uint8_t> p = pixels();
    for (std::uint32_t y = 0; y < height_; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        const double t = (x + 0.5) / 40.0;
        const double za = 0.2 + 0.6 * t;
        const double zb = 0.8 - 0.6 * t;
        if (std::fabs(za - zb) < 1e-3) continue;
        const std::uint8_t* px = &p[(y * width_ + x) * 4];
        ASSERT_EQ(px[0], za < zb ? 255 : 0) << x << "," << y;
        ASSERT_EQ(px[1], za < zb ? 0 : 255) << x << "," << y;
      }
    }
  }
}

TEST_F(RasterTest, TheSlicesOfAClearedArrayHoldTheClearWhereNoDrawWroteThem) {
  // A whole clear of three slices of more than a tile, then draws into
  // slice 1 (twice, the second behind the first in part) and slice 2; slice
  // 0 is drawn into by nobody. Each slice reads back as its own draws over
  // the clear, on one thread or four.
  constexpr std::uint32_t kW = 80, kH = 70;
  for (const std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    ExecutionScope execution(threads);
    Texture2DDesc td;
    td.width = kW;
    td.height = kH;
    td.arraySize = 3;
    td.format = kFormatR32Typeless;
    td.bindFlags = kBindDepthStencil;
    Texture2D* depth = nullptr;
    ASSERT_EQ(device_->createTexture2D(td, nullptr, &depth), kOk);
    own(depth);
    const auto view = [&](std::uint32_t first, std::uint32_t count) {
      DepthStencilViewDesc dd;
      dd.format = kFormatD32Float;
      dd.viewDimension = kDsvDimensionTexture2DArray;
      dd.firstArraySlice = first;
      dd.arraySize = count;
      DepthStencilView* dsv = nullptr;
      EXPECT_EQ(device_->createDepthStencilView(depth, &dd, &dsv), kOk);
      return own(dsv);
    };
    context_->clearDepthStencilView(view(0, 3), kClearDepth, 1.0f, 0);
    struct Quad {
      std::uint32_t slice;
      double x0, y0, x1, y1;
      float z;
    };
    const Quad quads[] = {{1, 10, 5, 50, 40, 0.25f}, {1, 30, 20, 75, 65, 0.5f}, {2, 30, 20, 75, 65, 0.75f}};
    for (const Quad& q : quads) {
      bindTarget(kW, kH, kFormatR8G8B8A8Unorm, view(q.slice, 1));
      drawVertices(quad(q.x0, q.y0, q.x1, q.y1, nullptr, q.z));
    }
    for (std::uint32_t slice = 0; slice < 3; ++slice) {
      const std::vector<std::uint8_t> bytes = readSubresource(depth, slice);
      std::uint32_t pitch = 0;
      subresourcePitches(depth, slice, &pitch, nullptr);
      ASSERT_GE(bytes.size(), std::size_t{pitch} * kH);
      for (std::uint32_t y = 0; y < kH; ++y) {
        for (std::uint32_t x = 0; x < kW; ++x) {
          float expected = 1.0f;
          for (const Quad& q : quads) {
            const bool inside = x + 0.5 > q.x0 && x + 0.5 < q.x1 && y + 0.5 > q.y0 && y + 0.5 < q.y1;
            if (q.slice == slice && inside) expected = std::min(expected, q.z);
          }
          float got = 0.0f;
          std::memcpy(&got, &bytes[std::size_t{y} * pitch + x * 4u], 4);
          ASSERT_EQ(got, expected) << "slice " << slice << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(RasterTest, StencilMarksAndMasksAndShaderDepthIsTested) {
  Texture2D* depthTexture = nullptr;
  DepthStencilView* dsv = own(makeDepthTarget(32, 32, &depthTexture));
  own(depthTexture);
  bindTarget(32, 32, kFormatR8G8B8A8Unorm, dsv);
  context_->clearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0);
  DepthStencilDesc mark;
  mark.depthEnable = false;
  mark.stencilEnable = true;
  mark.frontFace.stencilPassOp = kStencilOpReplace;
  mark.backFace = mark.frontFace;
  DepthStencilDesc masked = mark;
  masked.frontFace.stencilFunc = kComparisonEqual;
  masked.frontFace.stencilPassOp = kStencilOpIncr;
  masked.backFace = masked.frontFace;
  DepthStencilState* markState = nullptr;
  DepthStencilState* maskedState = nullptr;
  ASSERT_EQ(device_->createDepthStencilState(mark, &markState), kOk);
  ASSERT_EQ(device_->createDepthStencilState(masked, &maskedState), kOk);
  own(markState);
  own(maskedState);
  const float blue[4] = {0, 0, 1, 1};
  context_->omSetDepthStencilState(markState, 5);
  drawVertices(quad(4, 4, 12, 12));
  context_->omSetDepthStencilState(maskedState, 5);
  drawVertices(quad(0, 0, 32, 32, blue));
  // Shader depth: 0.25 passes where the depth is 1, then 0.5 fails there.
  context_->omSetDepthStencilState(nullptr, 0);
  const float quarter[4] = {0.25f, 0, 0, 1};
  const float half[4] = {0.5f, 0, 0, 1};
  drawVertices(quad(20, 20, 28, 28, quarter), kTopologyTriangleList, depthPs_);
  drawVertices(quad(20, 20, 28, 28, half), kTopologyTriangleList, depthPs_);
  const std::vector<std::uint8_t> p = pixels();
  const std::vector<std::uint8_t> ds = readSubresource(depthTexture, 0);
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      const bool marked = x >= 4 && x < 12 && y >= 4 && y < 12;
      const bool shaded = x >= 20 && x < 28 && y >= 20 && y < 28;
      ASSERT_EQ(p[(y * 32 + x) * 4 + 2], marked ? 255 : 0) << x << "," << y;
      ASSERT_EQ(ds[(y * 32 + x) * 4 + 3], marked ? 6 : 0) << x << "," << y;
      std::uint32_t d = 0;
      std::memcpy(&d, &ds[(y * 32 + x) * 4], 4);
      ASSERT_NEAR((d & 0xFFFFFFu) / 16777215.0, shaded ? 0.25 : 1.0, 1e-6) << x << "," << y;
    }
  }
}

struct BlendCase {
  std::uint32_t src, dest, op, srcAlpha, destAlpha, opAlpha;
};

double factorOf(std::uint32_t f, int ch, const double* s, const double* d, const double* k) {
  switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 1;
    case kBlendSrcColor: return s[ch];
    case kBlendInvSrcColor: return 1 - s[ch];
    case kBlendSrcAlpha: return s[3];
    case kBlendInvSrcAlpha: return 1 - s[3];
    case kBlendDestAlpha: return d[3];
    case kBlendInvDestAlpha: return 1 - d[3];
    case kBlendDestColor: return d[ch];
    case kBlendInvDestColor: return 1 - d[ch];
    case kBlendSrcAlphaSat: return ch == 3 ? 1 : std::min(s[3], 1 - d[3]);
    case kBlendBlendFactor: return k[ch];
    case kBlendInvBlendFactor: return 1 - k[ch];
    default: return 0;
  }
}

TEST_F(RasterTest, BlendModesFollowTheBlendEquation) {
  const BlendCase cases[] = {
      {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd},
      {kBlendOne, kBlendOne, kBlendOpAdd, kBlendOne, kBlendOne, kBlendOpAdd},
      {kBlendDestColor, kBlendZero, kBlendOpAdd, kBlendDestAlpha, kBlendZero, kBlendOpAdd},
      {kBlendOne, kBlendOne, kBlendOpSubtract, kBlendOne, kBlendOne, kBlendOpRevSubtract},
      {kBlendOne, kBlendOne, kBlendOpMin, kBlendOne, kBlendOne, kBlendOpMax},
      {kBlendBlendFactor, kBlendInvBlendFactor, kBlendOpAdd, kBlendSrcAlphaSat, kBlendInvDestAlpha, kBlendOpAdd},
      {kBlendInvSrcColor, kBlendInvDestColor, kBlendOpRevSubtract, kBlendInvSrcAlpha, kBlendDestAlpha, kBlendOpAdd},
  };
  const float srcColor[4] = {0.8f, 0.3f, 0.55f, 0.6f};
  const float destColor[4] = {0.2f, 0.7f, 0.4f, 0.35f};
  const float factor[4] = {0.25f, 0.5f, 0.75f, 0.1f};
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.src * 100 + c.dest);
    bindTarget(8, 8, kFormatR8G8B8A8Unorm, nullptr, destColor);
    BlendDesc bd;
    bd.independentBlendEnable = true;
    bd.renderTarget[0] = RenderTargetBlendDesc{true, c.src, c.dest, c.op, c.srcAlpha, c.destAlpha, c.opAlpha, 0xF};
    BlendState* state = nullptr;
    ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
    own(state);
    context_->omSetBlendState(state, factor, 0xFFFFFFFFu);
    drawVertices(quad(0, 0, 8, 8, srcColor));
    // The clear itself is stored in 8 bits.
    double d[4];
    double s[4];
    double k[4];
    for (int i = 0; i < 4; ++i) {
      d[i] = std::nearbyint(destColor[i] * 255.0) / 255.0;
      s[i] = srcColor[i];
      k[i] = factor[i];
    }
    const std::vector<std::uint8_t> p = pixels();
    for (int ch = 0; ch < 4; ++ch) {
      const bool alpha = ch == 3;
      const double fs = factorOf(alpha ? c.srcAlpha : c.src, ch, s, d, k);
      const double fd = factorOf(alpha ? c.destAlpha : c.dest, ch, s, d, k);
      double r = 0;
      switch (alpha ? c.opAlpha : c.op) {
        case kBlendOpAdd: r = s[ch] * fs + d[ch] * fd; break;
        case kBlendOpSubtract: r = s[ch] * fs - d[ch] * fd; break;
        case kBlendOpRevSubtract: r = d[ch] * fd - s[ch] * fs; break;
        case kBlendOpMin: r = std::min(s[ch], d[ch]); break;
        default: r = std::max(s[ch], d[ch]); break;
      }
      const double expected = std::clamp(r, 0.0, 1.0) * 255.0;
      for (std::size_t i = 0; i < 64; ++i) ASSERT_NEAR(p[i * 4 + ch], expected, 1.0) << "channel " << ch;
    }
  }
}

// 8-bit targets written whole, without blending or with a common blend,
// and 16-bit float RGBA ones with a common blend, take writers made for
// their state; a write mask leaving out alpha sends the same pixels through
// the general path. Colour channels must agree to the bit, over gradients
// of sources and destinations.
TEST_F(RasterTest, CommonBlendsWriteWhatTheGeneralPathWrites) {
  const BlendCase cases[] = {
      {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd},
      {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendZero, kBlendOne, kBlendOpAdd},
      {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd},
      {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd},
      {kBlendSrcAlpha, kBlendOne, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd},
      {kBlendSrcAlpha, kBlendOne, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd},
  };
  const float low[4] = {0.0f, 0.9f, 0.3f, 0.0f};
  const float high[4] = {1.2f, -0.1f, 0.7f, 1.0f};  // outside [0, 1] too
  const auto gradient = [&](const float* a, const float* b) {
    std::vector<RasterVertex> q = quad(0, 0, 24, 24, a);
    for (int k : {1, 3, 4}) std::copy(b, b + 4, &q[k].r);
    return q;
  };
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm, kFormatR16G16B16A16Float}) {
    const std::size_t texel = format == kFormatR16G16B16A16Float ? 8 : 4;
    for (int c = -1; c < static_cast<int>(std::size(cases)); ++c) {
      SCOPED_TRACE(format * 100 + c);
      std::vector<std::uint8_t> written[2];
      for (const std::uint8_t mask : {std::uint8_t{0xF}, std::uint8_t{0x7}}) {
        bindTarget(24, 24, format);
        drawVertices(gradient(low, high));
        BlendDesc bd;
        if (c >= 0) {
          const BlendCase& b = cases[c];
          bd.renderTarget[0] = RenderTargetBlendDesc{true, b.src, b.dest, b.op, b.srcAlpha, b.destAlpha, b.opAlpha, mask};
        } else {
          bd.renderTarget[0].renderTargetWriteMask = mask;
        }
        BlendState* state = nullptr;
        ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
        own(state);
        context_->omSetBlendState(state, nullptr, 0xFFFFFFFFu);
        drawVertices(gradient(high, low));
        context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
        written[mask == 0x7] = pixels();
      }
      for (std::size_t i = 0; i < written[0].size(); ++i) {
        if (i % texel < texel * 3 / 4) {
          ASSERT_EQ(written[0][i], written[1][i]) << "byte " << i;
        }
      }
    }
  }
}

TEST_F(RasterTest, WriteMasksAndIndependentBlendPerTarget) {
  RenderTargetView* first = bindTarget(8, 8);
  Texture2D* firstTexture = target_;
  Texture2D* second = own(makeTexture(8, 8, kFormatB8G8R8A8Unorm, kBindRenderTarget));
  RenderTargetView* secondView = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(second, nullptr, &secondView), kOk);
  own(secondView);
  const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  context_->clearRenderTargetView(secondView, grey);
  RenderTargetView* both[2] = {first, secondView};
  context_->omSetRenderTargets(2, both, nullptr);
  BlendDesc bd;
  bd.independentBlendEnable = true;
  bd.renderTarget[0].renderTargetWriteMask = 0x5;  // red and blue
  bd.renderTarget[1].blendEnable = true;
  bd.renderTarget[1].srcBlend = kBlendOne;
  bd.renderTarget[1].destBlend = kBlendOne;
  BlendState* state = nullptr;
  ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
  own(state);
  context_->omSetBlendState(state, nullptr, 0xFFFFFFFFu);
  const float color[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  drawVertices(quad(0, 0, 8, 8, color));
  const std::vector<std::uint8_t> a = pixels(firstTexture);
  EXPECT_NEAR(a[0], 51, 1);
  EXPECT_EQ(a[1], 0);
  EXPECT_NEAR(a[2], 153, 1);
  EXPECT_EQ(a[3], 0);
  // Target 1 (BGRA) adds the complement (0.8, 0.6, 0.4, 0.8) to 0.5.
  const std::vector<std::uint8_t> b = pixels(second);
  EXPECT_EQ(b[2], 255);
  EXPECT_EQ(b[1], 255);
  EXPECT_NEAR(b[0], 128 + 0.4 * 255, 1.0);
}

// ---- Textures ----

struct TexCase {
  std::uint32_t filter;
  std::uint32_t address;
};

// The reference filter of an 8 x 8 RGBA texture, written from the rules.
double referenceSample(const std::vector<std::uint8_t>& tex, int size, double u, double v, int ch, const TexCase& c,
                       const float border[4]) {
  const auto wrap = [&](long i) -> long {
    if (i >= 0 && i < size) return i;
    switch (c.address) {
      case kAddressWrap: return ((i % size) + size) % size;
      case kAddressMirror: {
        long m = ((i % (2 * size)) + 2 * size) % (2 * size);
        return m < size ? m : 2 * size - 1 - m;
      }
      case kAddressBorder: return -1;
      default: return std::clamp<long>(i, 0, size - 1);
    }
  };
  const auto texel = [&](long x, long y) -> double {
    const long wx = wrap(x);
    const long wy = wrap(y);
    if (wx < 0 || wy < 0) return border[ch];
    return tex[(wy * size + wx) * 4 + ch] / 255.0;
  };
  if (c.filter == kFilterMinMagMipPoint) return texel(static_cast<long>(std::floor(u * size)), static_cast<long>(std::floor(v * size)));
  const double x = u * size - 0.5;
  const double y = v * size - 0.5;
  const long x0 = static_cast<long>(std::floor(x));
  const long y0 = static_cast<long>(std::floor(y));
  const double fx = x - x0;
  const double fy = y - y0;
  return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
         (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

// The same texels stored as RGBA and as BGRA (whose texels are read
// directly, two side by side together when filtering inside the texture).
TEST_F(RasterTest, TexturedQuadSamplesWithEachFilterAndAddressMode) {
  constexpr int kSize = 8;
  std::vector<std::uint8_t> tex(kSize * kSize * 4);
  for (int i = 0; i < kSize * kSize; ++i) {
    tex[i * 4 + 0] = static_cast<std::uint8_t>((i * 37) % 256);
    tex[i * 4 + 1] = static_cast<std::uint8_t>((i * 91 + 17) % 256);
    tex[i * 4 + 2] = static_cast<std::uint8_t>((i % kSize) * 32);
    tex[i * 4 + 3] = static_cast<std::uint8_t>(255 - i);
  }
  std::vector<std::uint8_t> swapped = tex;
  for (std::size_t i = 0; i < swapped.size(); i += 4) std::swap(swapped[i], swapped[i + 2]);
  const float border[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const TexCase cases[] = {
      {kFilterMinMagMipPoint, kAddressWrap},   {kFilterMinMagMipPoint, kAddressClamp},
      {kFilterMinMagMipPoint, kAddressMirror}, {kFilterMinMagMipPoint, kAddressBorder},
      {kFilterMinMagMipLinear, kAddressWrap},  {kFilterMinMagMipLinear, kAddressClamp},
      {kFilterMinMagMipLinear, kAddressMirror}, {kFilterMinMagMipLinear, kAddressBorder},
  };
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm}) {
    Texture2DDesc td;
    td.width = td.height = kSize;
    td.format = format;
    td.bindFlags = kBindShaderResource;
    SubresourceData init{format == kFormatR8G8B8A8Unorm ? tex.data() : swapped.data(), kSize * 4, 0};
    Texture2D* texture = nullptr;
    ASSERT_EQ(device_->createTexture2D(td, &init, &texture), kOk);
    own(texture);
    ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
    own(srv);
    for (const TexCase& c : cases) {
      SCOPED_TRACE(format * 100 + c.filter * 10 + c.address);
      bindTarget(40, 40);
      SamplerDesc sd;
      sd.filter = c.filter;
      sd.addressU = sd.addressV = sd.addressW = c.address;
      std::copy(border, border + 4, sd.borderColor);
      SamplerState* sampler = nullptr;
      ASSERT_EQ(device_->createSamplerState(sd, &sampler), kOk);
      own(sampler);
      context_->psSetShaderResources(0, 1, &srv);
      context_->psSetSamplers(0, 1, &sampler);
      // uv from -0.5 to 1.5 over 40 pixels: 20 pixels per texture repeat
      // (magnified 2.5 times).
      std::vector<RasterVertex> q = quad(0, 0, 40, 40);
      for (RasterVertex& v : q) {
        v.u = v.u * 2.0f - 0.5f;
        v.v = v.v * 2.0f - 0.5f;
      }
      drawVertices(q, kTopologyTriangleList, texturePs_);
      const std::vector<std::uint8_t> p = pixels();
      for (std::uint32_t y = 0; y < 40; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) {
          const double u = (x + 0.5) / 40.0 * 2.0 - 0.5;
          const double v = (y + 0.5) / 40.0 * 2.0 - 0.5;
          // Point sampling right at a texel edge may round either way.
          if (c.filter == kFilterMinMagMipPoint && (std::fabs(u * kSize - std::nearbyint(u * kSize)) < 1e-4 ||
                                                    std::fabs(v * kSize - std::nearbyint(v * kSize)) < 1e-4)) {
            continue;
          }
          for (int ch = 0; ch < 4; ++ch) {
            const double expected = referenceSample(tex, kSize, u, v, ch, c, border) * 255.0;
            ASSERT_NEAR(p[(y * 40 + x) * 4 + ch], expected, 1.0) << x << "," << y << " channel " << ch;
          }
        }
      }
    }
  }
}

// A half-precision float as the rules define it.
float halfValue(std::uint16_t h) {
  const int exponent = (h >> 10) & 31;
  const int mantissa = h & 1023;
  const float sign = (h & 0x8000) != 0 ? -1.0f : 1.0f;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  if (exponent == 31) return mantissa == 0 ? sign * std::numeric_limits<float>::infinity() : std::nanf("");
  return sign * std::ldexp(static_cast<float>(1024 + mantissa), exponent - 25);
}

// Every half value read from a 16-bit float texture (texels of two side by
// side are read together when filtering), against the same values stored
// as 32-bit floats.
TEST_F(RasterTest, HalfFloatTexturesReadAsTheirValues) {
  constexpr int kSize = 256;
  std::vector<std::uint16_t> halves(kSize * kSize * 4);
  std::vector<float> floats(halves.size());
  for (int i = 0; i < kSize * kSize; ++i) {
    const std::uint16_t texel[4] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i * 7919), 0x3C00, 0x3555};
    for (int ch = 0; ch < 4; ++ch) {
      halves[i * 4 + ch] = texel[ch];
      floats[i * 4 + ch] = halfValue(texel[ch]);
    }
  }
  ShaderResourceView* half = textureView(kSize, kSize, kFormatR16G16B16A16Float, halves.data(), kSize * 8);
  ShaderResourceView* full = textureView(kSize, kSize, kFormatR32G32B32A32Float, floats.data(), kSize * 16);
  const auto same = [](float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  const std::vector<float> point = sampleToFloats(half, kSize, kFilterMinMagMipPoint);
  for (std::size_t i = 0; i < point.size(); ++i) ASSERT_TRUE(same(point[i], floats[i])) << "value " << i;
  const std::vector<float> fromHalves = sampleToFloats(half, kSize, kFilterMinMagMipLinear, -0.2f, 1.1f);
  const std::vector<float> fromFloats = sampleToFloats(full, kSize, kFilterMinMagMipLinear, -0.2f, 1.1f);
  for (std::size_t i = 0; i < fromHalves.size(); ++i) ASSERT_TRUE(same(fromHalves[i], fromFloats[i])) << "value " << i;
}

// Single-channel half floats: every value read as itself (red; green and
// blue 0, alpha 1), filtered as the same values stored as 32-bit floats,
// and written back as the format's codec encodes it.
TEST_F(RasterTest, SingleHalfFloatTexturesReadAndWriteAsTheCodecDoes) {
  constexpr int kSize = 256;
  std::vector<std::uint16_t> halves(kSize * kSize);
  std::vector<float> floats(halves.size());
  for (int i = 0; i < kSize * kSize; ++i) {
    halves[i] = static_cast<std::uint16_t>(i);
    floats[i] = halfValue(halves[i]);
  }
  ShaderResourceView* half = textureView(kSize, kSize, kFormatR16Float, halves.data(), kSize * 2);
  ShaderResourceView* full = textureView(kSize, kSize, kFormatR32Float, floats.data(), kSize * 4);
  const auto same = [](float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
  };
  const std::vector<float> point = sampleToFloats(half, kSize, kFilterMinMagMipPoint);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    ASSERT_TRUE(same(point[i * 4], floats[i])) << "value " << i;
    ASSERT_EQ(point[i * 4 + 1], 0.0f);
    ASSERT_EQ(point[i * 4 + 2], 0.0f);
    ASSERT_EQ(point[i * 4 + 3], 1.0f);
  }
  const std::vector<float> fromHalves = sampleToFloats(half, kSize, kFilterMinMagMipLinear, -0.2f, 1.1f);
  const std::vector<float> fromFloats = sampleToFloats(full, kSize, kFilterMinMagMipLinear, -0.2f, 1.1f);
  for (std::size_t i = 0; i < fromHalves.size(); ++i) ASSERT_TRUE(same(fromHalves[i], fromFloats[i])) << "value " << i;

  // Written: the 32-bit values, and values between two halves (rounded).
  std::vector<float> written(floats);
  for (std::size_t i = 0; i < written.size(); i += 3) written[i] = std::nextafter(written[i], 1e9f) * 1.0003f;
  ShaderResourceView* source = textureView(kSize, kSize, kFormatR32Float, written.data(), kSize * 4);
  drawSampled(source, kSize, kFormatR16Float, kFilterMinMagMipPoint);
  const std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
  std::uint32_t pitch = 0;
  subresourcePitches(target_, 0, &pitch, nullptr);
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const float rgba[4] = {written[i], 0.0f, 0.0f, 1.0f};
    codec::TexelPattern expected;
    ASSERT_TRUE(codec::encodeColor(kFormatR16Float, rgba, nullptr, &expected));
    const std::size_t at = (i / kSize) * pitch + (i % kSize) * 2;
    ASSERT_EQ(std::memcmp(&bytes[at], expected.value, 2), 0) << "value " << i << " " << written[i];
  }
}

// A blended 16-bit float RGBA target stores the blend's floats as the codec
// encodes them: every half and values between two halves, blended One over
// Zero onto black (the source plus 0).
TEST_F(RasterTest, BlendedHalfFloatTargetsWriteAsTheCodecDoes) {
  constexpr int kSize = 256;
  std::vector<float> written(kSize * kSize);
  for (int i = 0; i < kSize * kSize; ++i) {
    written[i] = halfValue(static_cast<std::uint16_t>(i));
    if (i % 3 == 0) written[i] = std::nextafter(written[i], 1e9f) * 1.0003f;
  }
  ShaderResourceView* source = textureView(kSize, kSize, kFormatR32Float, written.data(), kSize * 4);
  BlendDesc bd;
  bd.renderTarget[0] = RenderTargetBlendDesc{true, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd, 0xF};
  BlendState* state = nullptr;
  ASSERT_EQ(device_->createBlendState(bd, &state), kOk);
  own(state);
  context_->omSetBlendState(state, nullptr, 0xFFFFFFFFu);
  drawSampled(source, kSize, kFormatR16G16B16A16Float, kFilterMinMagMipPoint);
  context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  const std::vector<std::uint8_t> bytes = readSubresource(target_, 0);
  std::uint32_t pitch = 0;
  subresourcePitches(target_, 0, &pitch, nullptr);
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const float rgba[4] = {written[i] + 0.0f, 0.0f, 0.0f, 1.0f};
    codec::TexelPattern expected;
    ASSERT_TRUE(codec::encodeColor(kFormatR16G16B16A16Float, rgba, nullptr, &expected));
    const std::size_t at = (i / kSize) * pitch + (i % kSize) * 8;
    ASSERT_EQ(std::memcmp(&bytes[at], expected.value, 8), 0) << "value " << i << " " << written[i];
  }
}

// BC4 and BC5 SNORM blocks read as signed values: endpoints -127..127 (-128
// reads as -127) over 127, eight steps when the first endpoint is the
// greater, else six with -1 and 1 as indices 6 and 7.
// Every code of 8-bit BGRX and RG textures (the movie frames' formats) and
// the depth of 24-bit depth views reads as the codec decodes it.
TEST_F(RasterTest, BgrxAndRgTexturesReadAsTheCodecDecodesThem) {
  for (const std::uint32_t format : {kFormatB8G8R8X8Unorm, kFormatR8G8Unorm, kFormatR24UnormX8Typeless}) {
    SCOPED_TRACE(format);
    const std::uint32_t bytes = format == kFormatR8G8Unorm ? 2 : 4;
    std::vector<std::uint8_t> texels(16 * 16 * bytes);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 7 + i / 64);
    ShaderResourceView* srv = textureView(16, 16, format, texels.data(), 16 * bytes);
    const std::vector<float> got = sampleToFloats(srv, 16, kFilterMinMagMipPoint);
    ASSERT_EQ(got.size(), 16u * 16u * 4u);
    for (std::size_t i = 0; i < 16 * 16; ++i) {
      float expected[4];
      ASSERT_TRUE(codec::decodeColor(format, &texels[i * bytes], expected));
      for (int c = 0; c < 4; ++c) ASSERT_EQ(got[i * 4 + c], expected[c]) << i << " channel " << c;
    }
  }
}

TEST_F(RasterTest, VertexColoursOfEveryMeshFormatReadAsTheCodecDecodesThem) {
  // Each pixel of a 64 x 1 float target is a quad of one vertex colour,
  // given in the format by a second vertex buffer. The bytes run over every
  // code of a byte and finite halves of every kind (zeros, subnormals,
  // normals, the largest, both signs): an infinity would not survive the
  // interpolation.
  constexpr std::uint32_t kQuads = 64;
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatR8G8B8A8Uint, kFormatR8G8B8A8Snorm,
                                     kFormatR16G16B16A16Float, kFormatR16G16Float}) {
    SCOPED_TRACE(format);
    const std::uint32_t bytes = format == kFormatR16G16B16A16Float ? 8 : 4;
    const InputElementDesc layout[] = {
        {"POSITION", 0, kFormatR32G32B32A32Float, 0, 0, kInputPerVertexData, 0},
        {"COLOR", 0, format, 1, 0, kInputPerVertexData, 0},
        {"TEXCOORD", 0, kFormatR32G32Float, 0, 32, kInputPerVertexData, 0},
    };
    InputLayout* input = nullptr;
    ASSERT_EQ(device_->createInputLayout(layout, 3, kPassVsBlob.data(), kPassVsBlob.size(), &input), kOk);
    own(input);
    bindTarget(kQuads, 1, kFormatR32G32B32A32Float);
    std::vector<RasterVertex> vertices;
    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> codes(kQuads * bytes);
    const std::uint16_t halves[] = {0x0000, 0x8000, 0x0001, 0x83FF, 0x0400, 0x3C00, 0xBC00, 0x7BFF, 0xFBFF,
                                    0x3555, 0x1234};
    for (std::uint32_t q = 0; q < kQuads; ++q) {
      std::uint8_t* code = &codes[q * bytes];
      for (std::uint32_t b = 0; b < bytes; ++b) code[b] = static_cast<std::uint8_t>(q * 4 + b * 61);
      if (bytes == 8 || format == kFormatR16G16Float) {
        for (std::uint32_t h = 0; h < bytes / 2; ++h) {
          const std::uint16_t half = halves[(q + h * 5) % std::size(halves)];
          code[2 * h] = static_cast<std::uint8_t>(half);
          code[2 * h + 1] = static_cast<std::uint8_t>(half >> 8);
        }
      }
      for (const RasterVertex& v : quad(q, 0, q + 1, 1)) {
        vertices.push_back(v);
        colours.insert(colours.end(), code, code + bytes);
      }
    }
    Buffer* positions = own(makeBuffer(static_cast<std::uint32_t>(vertices.size() * sizeof(RasterVertex)), kUsageDefault,
                                       kBindVertexBuffer, 0, vertices.data()));
    Buffer* colourBuffer =
        own(makeBuffer(static_cast<std::uint32_t>(colours.size()), kUsageDefault, kBindVertexBuffer, 0, colours.data()));
    Buffer* buffers[2] = {positions, colourBuffer};
    const std::uint32_t strides[2] = {sizeof(RasterVertex), bytes};
    const std::uint32_t offsets[2] = {0, 0};
    context_->iaSetVertexBuffers(0, 2, buffers, strides, offsets);
    context_->iaSetInputLayout(input);
    context_->iaSetPrimitiveTopology(kTopologyTriangleList);
    context_->vsSetShader(vs_);
    context_->psSetShader(colorPs_);
    context_->rsSetState(noCull_);
    context_->draw(static_cast<std::uint32_t>(vertices.size()), 0);
    const std::vector<std::uint8_t> got = readSubresource(target_, 0);
    ASSERT_EQ(got.size(), kQuads * 16u);
    for (std::uint32_t q = 0; q < kQuads; ++q) {
      float expected[4];
      ASSERT_TRUE(codec::decodeColor(format, &codes[q * bytes], expected));
      float pixel[4];
      std::memcpy(pixel, &got[q * 16], 16);
      for (int c = 0; c < 4; ++c) {
        // (Equal values: the interpolation makes a negative zero a zero.)
        EXPECT_EQ(pixel[c], expected[c]) << "quad " << q << " channel " << c;
      }
    }
  }
}

TEST_F(RasterTest, SignedBlockTexturesReadAsTheirValues) {
  // A single-channel block of two endpoints and 16 three-bit indices.
  const auto block = [](std::uint8_t e0, std::uint8_t e1, std::initializer_list<std::uint32_t> indices) {
    std::vector<std::uint8_t> b = {e0, e1, 0, 0, 0, 0, 0, 0};
    std::uint64_t bits = 0;
    std::uint32_t i = 0;
    for (std::uint32_t index : indices) bits |= std::uint64_t{index} << (3 * i++);
    for (int k = 0; k < 6; ++k) b[2 + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    return b;
  };
  // Eight steps from 1 to -1; six steps from -1 (0x80) to 64/127.
  const std::vector<std::uint8_t> eight = block(0x7F, 0x81, {0, 1, 2, 7});
  const std::vector<std::uint8_t> six = block(0x80, 0x40, {6, 7, 2, 0});
  const float e = 64.0f / 127.0f;
  const float eightValues[4] = {1.0f, -1.0f, 5.0f / 7.0f, -5.0f / 7.0f};
  const float sixValues[4] = {-1.0f, 1.0f, (-4.0f + e) / 5.0f, -1.0f};
  std::vector<std::uint8_t> bc5 = eight;
  bc5.insert(bc5.end(), six.begin(), six.end());
  struct Case {
    std::uint32_t format;
    std::vector<std::uint8_t> bytes;
    const float* red;
    const float* green;  // null: 0
  };
  const Case cases[] = {
      {kFormatBc4Snorm, eight, eightValues, nullptr},
      {kFormatBc4Snorm, six, sixValues, nullptr},
      {kFormatBc5Snorm, bc5, eightValues, sixValues},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ShaderResourceView* srv =
        textureView(4, 4, c.format, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    const std::vector<float> texels = sampleToFloats(srv, 4, kFilterMinMagMipPoint);
    for (int x = 0; x < 4; ++x) {
      const float* texel = &texels[x * 4];
      EXPECT_NEAR(texel[0], c.red[x], 1e-6f) << "texel " << x;
      EXPECT_NEAR(texel[1], c.green ? c.green[x] : 0.0f, 1e-6f) << "texel " << x;
      EXPECT_EQ(texel[2], 0.0f) << "texel " << x;
      EXPECT_EQ(texel[3], 1.0f) << "texel " << x;
    }
  }
  for (const RasterNotice& n : rasterNotices(device_)) EXPECT_NE(n.kind, NoticeKind::UnreadableTexture) << n.message;
}

// 16 x 16 with three levels in three colours (red, green, blue), sampled
// through the nearest level and texel.
constexpr std::uint8_t kLevelColors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

class RasterLevelTest : public RasterTest {
protected:
  // Binds the texture and its sampler to slot 0 of the pixel stage.
  void bindLevelColors() {
    Texture2DDesc td;
    td.width = td.height = 16;
    td.mipLevels = 3;
    td.format = kFormatR8G8B8A8Unorm;
    td.bindFlags = kBindShaderResource;
    std::vector<std::vector<std::uint8_t>> levels;
    SubresourceData init[3];
    for (int m = 0; m < 3; ++m) {
      const int size = 16 >> m;
      levels.emplace_back(static_cast<std::size_t>(size) * size * 4);
      for (int i = 0; i < size * size; ++i) std::copy(kLevelColors[m], kLevelColors[m] + 4, levels[m].data() + i * 4);
      init[m] = SubresourceData{levels[m].data(), static_cast<std::uint32_t>(size * 4), 0};
    }
    Texture2D* texture = nullptr;
    ASSERT_EQ(device_->createTexture2D(td, init, &texture), kOk);
    own(texture);
    ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
    own(srv);
    SamplerDesc sd;
    sd.filter = kFilterMinMagMipPoint;
    SamplerState* sampler = nullptr;
    ASSERT_EQ(device_->createSamplerState(sd, &sampler), kOk);
    own(sampler);
    context_->psSetShaderResources(0, 1, &srv);
    context_->psSetSamplers(0, 1, &sampler);
  }
};

TEST_F(RasterLevelTest, MipLevelFollowsTheQuadsDerivatives) {
  // The quad maps the texture onto 16, 8 and 4 pixels.
  for (int m = 0; m < 3; ++m) {
    bindTarget(32, 32);
    bindLevelColors();
    const double size = 16 >> m;
    drawVertices(quad(0, 0, size, size), kTopologyTriangleList, texturePs_);
    const std::vector<std::uint8_t> p = pixels();
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(p[ch], kLevelColors[m][ch]) << "level " << m;
  }
}

constexpr std::uint32_t kDependentPsKernel = 0x9111;
constexpr rd::ShaderDecl kDependentPs =
    rd::graphicsShader(rd::kStagePixel, kDependentPsKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
constexpr auto kDependentPsBlob = rd::compileShaderBlob<kDependentPs>();
std::atomic<std::uint32_t> dependentRuns{0};

// Samples at uv, then at uv halved where the first sample is green (the
// second level): a coordinate made from a sample.
bool dependentPs(KernelIo& io) {
  ++dependentRuns;
  const KernelFloat4 uv = io.inputs[2];
  const KernelFloat4 first = io.textures->sample(0, uv.x, uv.y, 0.0f);
  const float scale = first.y > 0.5f ? 0.5f : 1.0f;
  io.outputs[0] = io.textures->sample(0, uv.x * scale, uv.y * scale, 0.0f);
  return true;
}

std::atomic<std::uint32_t> dependentSpanPixels{0};

// dependentPs over a span: each pixel as it computes it.
void dependentSpan(KernelSpanIo& io) {
  dependentSpanPixels += io.count;
  float u[kKernelSpanPixels];
  float v[kKernelSpanPixels];
  KernelFloat4 first[kKernelSpanPixels];
  for (std::uint32_t i = 0; i < io.count; ++i) {
    u[i] = io.inputs[2][i].x;
    v[i] = io.inputs[2][i].y;
  }
  io.textures->sampleSpan(0, u, v, io.count, first);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const float scale = first[i].y > 0.5f ? 0.5f : 1.0f;
    u[i] *= scale;
    v[i] *= scale;
  }
  io.textures->sampleSpan(0, u, v, io.count, io.outputs[0]);
}

TEST_F(RasterLevelTest, AQuadsLanesRunOnceInStepAndTakeTheLevelOfTheirOwnCoordinates) {
  registerShaderKernel(kDependentPsKernel, &dependentPs);
  PixelShader* ps = nullptr;
  ASSERT_EQ(device_->createPixelShader(kDependentPsBlob.data(), kDependentPsBlob.size(), &ps), kOk);
  own(ps);
  struct Case {
    double x0, y0, x1, y1;     // the drawn pixels
    std::uint32_t runs;        // four a quad each triangle touches, helper lanes included
    std::uint8_t expected[4];  // of every drawn pixel
  };
  // Over 8 pixels the first sample takes the second level (green), so the
  // second one's coordinates change half as fast: the first level (red).
  // Over 16 pixels both take the first level, over 4 both the third.
  const Case cases[] = {
      // (The quads on the diagonal run for both triangles.)
      {0, 0, 8, 8, (16 + 4) * 4, {255, 0, 0, 255}},
      {0, 0, 16, 16, (64 + 8) * 4, {255, 0, 0, 255}},
      {0, 0, 4, 4, (4 + 2) * 4, {0, 0, 255, 255}},
      // Odd edges: the quads along them run their uncovered lanes as helpers.
      {1, 1, 9, 9, (25 + 3) * 4, {255, 0, 0, 255}},
  };
  // The pixel kernel's lanes in step, then the span kernel over each
  // quad's four lanes.
  for (const bool spans : {false, true}) {
    registerShaderSpanKernel(kDependentPsKernel, spans ? &dependentSpan : nullptr);
    for (const Case& c : cases) {
      bindTarget(32, 32);
      bindLevelColors();
      dependentRuns = 0;
      dependentSpanPixels = 0;
      drawVertices(quad(c.x0, c.y0, c.x1, c.y1), kTopologyTriangleList, ps);
      const std::vector<std::uint8_t> p = pixels();
      EXPECT_EQ((spans ? dependentSpanPixels : dependentRuns).load(), c.runs) << c.x1 - c.x0;
      EXPECT_EQ((spans ? dependentRuns : dependentSpanPixels).load(), 0u) << c.x1 - c.x0;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const bool drawn = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          const std::uint8_t* px = &p[(static_cast<std::size_t>(y) * 32 + x) * 4];
          for (int ch = 0; ch < 4; ++ch) {
            ASSERT_EQ(px[ch], drawn ? c.expected[ch] : 0)
                << spans << " " << c.x1 - c.x0 << " at " << x << ", " << y << " channel " << ch;
          }
        }
      }
    }
  }
  registerShaderSpanKernel(kDependentPsKernel, nullptr);
  registerShaderKernel(kDependentPsKernel, nullptr);
}

TEST_F(RasterTest, GeneratedMipsAverageTheLevelAbove) {
  Texture2DDesc td;
  td.width = td.height = 4;
  td.mipLevels = 3;
  td.format = kFormatR8G8B8A8Unorm;
  td.bindFlags = kBindShaderResource | kBindRenderTarget;
  td.miscFlags = kMiscGenerateMips;
  Texture2D* texture = nullptr;
  ASSERT_EQ(device_->createTexture2D(td, nullptr, &texture), kOk);
  own(texture);
  // A checker of 0 and 200 with alpha 255: every 2 x 2 block holds two of each.
  std::vector<std::uint8_t> level0(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t v = ((i % 4) + (i / 4)) % 2 == 0 ? 0 : 200;
    level0[i * 4] = level0[i * 4 + 1] = level0[i * 4 + 2] = v;
    level0[i * 4 + 3] = 255;
  }
  context_->updateSubresource(texture, 0, nullptr, level0.data(), 16, 0);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->createShaderResourceView(texture, nullptr, &srv), kOk);
  own(srv);
  context_->generateMips(srv);
  for (std::uint32_t mip : {1u, 2u}) {
    const std::vector<std::uint8_t> bytes = readSubresource(texture, mip);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 100) << mip;
    EXPECT_EQ(bytes[3], 255) << mip;
  }
}

TEST_F(RasterTest, PerspectiveInterpolationAndNearPlaneClipping) {
  bindTarget(32, 32);
  // A quad whose right side is four times as far (w 4): the colour at a
  // pixel is the perspective-correct blend of the ends.
  const float black[4] = {0, 0, 0, 1};
  const float white[4] = {1, 1, 1, 1};
  RasterVertex v[4] = {at(0, 0, 0.5f, black), at(32, 0, 0.5f, white), at(0, 32, 0.5f, black), at(32, 32, 0.5f, white)};
  for (RasterVertex* p : {&v[1], &v[3]}) {
    p->x *= 4;
    p->y *= 4;
    p->z *= 4;
    p->w = 4;
  }
  drawVertices({v[0], v[1], v[2], v[1], v[3], v[2]});
  std::vector<std::uint8_t> p = pixels();
  for (std::uint32_t x = 0; x < 32; ++x) {
    const double s = (x + 0.5) / 32.0;  // screen fraction; t/w interpolates linearly
    const double t = (s / 4.0) / ((1 - s) + s / 4.0);
    ASSERT_NEAR(p[(16 * 32 + x) * 4], t * 255.0, 1.0) << x;
  }
  // A triangle with a vertex behind the eye: clipped at z = 0 (a third of
  // the way down at x 0 and 32), the visible part drawn.
  bindTarget(32, 32);
  const RasterVertex behind{0.0f, -3.0f, -2.0f, -1.0f, 1, 1, 1, 1, 0, 0};
  drawVertices({at(0, 0, 0.5f), at(32, 0, 0.5f), behind});
  p = pixels();
  EXPECT_EQ(p[(1 * 32 + 16) * 4], 255);
  EXPECT_EQ(p[(9 * 32 + 16) * 4], 255);
  EXPECT_EQ(p[(12 * 32 + 16) * 4], 0);
}

TEST_F(RasterTest, LinesAndStripsDrawTheirPixels) {
  bindTarget(32, 32);
  drawVertices({at(2, 4.5), at(30, 4.5), at(6.5, 8), at(6.5, 30)}, kTopologyLineList);
  std::vector<std::uint8_t> p = pixels();
  for (std::uint32_t x = 0; x < 32; ++x) EXPECT_EQ(p[(4 * 32 + x) * 4], x >= 2 && x < 30 ? 255 : 0) << x;
  for (std::uint32_t y = 0; y < 32; ++y) EXPECT_EQ(p[(y * 32 + 6) * 4], (y >= 8 && y < 30) || y == 4 ? 255 : 0) << y;
  // A strip of two triangles covers the quad once.
  bindTarget(16, 16);
  drawVertices({at(0, 0), at(16, 0), at(0, 16), at(16, 16)}, kTopologyTriangleStrip);
  p = pixels();
  for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(p[i * 4], 255) << i;
}

// Draws of translucent vertex-coloured triangles into a 200 x 150 target
// (4 x 3 tiles) cleared to one colour, on a device of `threads` threads:
// each list of draws is drawn after the one before.
struct BlendedScene {
  std::vector<std::uint8_t> bytes;
  // The pool's shared runs that each draw added.
  std::vector<std::uint64_t> sharedRuns;
};
BlendedScene renderBlended(std::uint32_t threads, const std::vector<std::vector<RasterVertex>>& draws) {
  ExecutionScope scope(threads);
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  EXPECT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &context), kOk);
  EXPECT_EQ(rasterStats(device).draws, 0u);
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  device->createVertexShader(kPassVsBlob.data(), kPassVsBlob.size(), &vs);
  device->createPixelShader(kColorPsDeclBlob.data(), kColorPsDeclBlob.size(), &ps);
  device->createInputLayout(kRasterLayout, 3, kPassVsBlob.data(), kPassVsBlob.size(), &layout);
  Texture2DDesc td;
  td.width = 200;
  td.height = 150;
  td.format = kFormatR8G8B8A8Unorm;
  td.bindFlags = kBindRenderTarget;
  Texture2D* target = nullptr;
  device->createTexture2D(td, nullptr, &target);
  RenderTargetView* rtv = nullptr;
  device->createRenderTargetView(target, nullptr, &rtv);
  BlendDesc bd;
  bd.renderTarget[0].blendEnable = true;
  bd.renderTarget[0].srcBlend = kBlendSrcAlpha;
  bd.renderTarget[0].destBlend = kBlendInvSrcAlpha;
  BlendState* blend = nullptr;
  device->createBlendState(bd, &blend);
  const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  context->clearRenderTargetView(rtv, clear);
  context->omSetRenderTargets(1, &rtv, nullptr);
  context->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
  Viewport vp;
  vp.width = 200;
  vp.height = 150;
  context->rsSetViewports(1, &vp);
  context->iaSetInputLayout(layout);
  context->iaSetPrimitiveTopology(kTopologyTriangleList);
  context->vsSetShader(vs);
  context->psSetShader(ps);
  BlendedScene scene;
  std::vector<Buffer*> buffers;
  for (const std::vector<RasterVertex>& v : draws) {
    BufferDesc bufferDesc;
    bufferDesc.byteWidth = static_cast<std::uint32_t>(v.size() * sizeof(RasterVertex));
    bufferDesc.bindFlags = kBindVertexBuffer;
    SubresourceData init{v.data(), 0, 0};
    Buffer* vb = nullptr;
    device->createBuffer(bufferDesc, &init, &vb);
    buffers.push_back(vb);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
    const std::uint64_t before = rasterStats(device).sharedRuns;
    context->draw(static_cast<std::uint32_t>(v.size()), 0);
    scene.sharedRuns.push_back(rasterStats(device).sharedRuns - before);
  }
  scene.bytes = readSubresource(target, 0);
  EXPECT_EQ(rasterStats(device).draws, draws.size());
  context->clearState();
  for (Buffer* vb : buffers) vb->release();
  for (Unknown* o : std::initializer_list<Unknown*>{blend, rtv, target, layout, ps, vs}) o->release();
  context->release();
  device->release();
  return scene;
}

// Pseudo-random numbers in [0, 1) from a seed.
struct Lcg {
  std::uint32_t seed;
  float next() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  }
};

// The same scene drawn by a device of `threads` threads: overlapping
// translucent triangles across many tiles in one draw.
std::vector<std::uint8_t> renderScene(std::uint32_t threads) {
  std::vector<RasterVertex> v;
  Lcg random{12345};
  // Enough small triangles that set-up runs in chunks across the threads.
  for (int i = 0; i < 5000; ++i) {
    const float r = random.next();
    const float g = random.next();
    const float b = random.next();
    const float x = random.next() * 2.2f - 1.1f;
    const float y = random.next() * 2.2f - 1.1f;
    for (int k = 0; k < 3; ++k) {
      v.push_back(RasterVertex{x + random.next() * 0.2f - 0.1f, y + random.next() * 0.2f - 0.1f, 0.5f, 1, r, g, b,
                               0.4f, 0, 0});
    }
  }
  return renderBlended(threads, {v}).bytes;
}

// A run takes each of its tasks once, whatever its size; one of n tasks
// runs on the caller and workers 1 to n - 1 at most, so that a small run
// leaves the other workers asleep (or looking for the next run).
TEST(RasterPoolTest, RunsTakeEachTaskOnceOnAsManyThreadsAsTheyHaveTasks) {
  platform::d3d11::impl::RasterPool pool(4);
  ASSERT_EQ(pool.size(), 4u);
  for (int round = 0; round < 200; ++round) {
    for (const std::uint32_t count : {2u, 3u, 4u, 5u, 40u}) {
      std::vector<std::atomic<std::uint32_t>> taken(count);
      std::atomic<std::uint32_t> highest{0};
      pool.run(count, [&](std::uint32_t task, std::uint32_t thread) {
        taken[task].fetch_add(1);
        std::uint32_t seen = highest.load();
        while (thread > seen && !highest.compare_exchange_weak(seen, thread)) {
        }
      });
      for (std::uint32_t t = 0; t < count; ++t) ASSERT_EQ(taken[t].load(), 1u) << "task " << t << " of " << count;
      ASSERT_LT(highest.load(), std::min(count, 4u)) << count << " tasks";
    }
  }
}

// A run ends once its tasks are done, not once every worker it woke has
// come: back-to-back runs of two tasks, each with its own job and its own
// tasks' memory, leave a worker that wakes late nothing of an earlier run
// to take (the sanitizer builds see any such late use).
TEST(RasterPoolTest, AWorkerThatWakesLateTakesNothingOfALaterRun) {
  platform::d3d11::impl::RasterPool pool(4);
  for (std::uint32_t run = 0; run < 20000; ++run) {
    const std::uint32_t count = 2 + run % 3;
    std::vector<std::atomic<std::uint32_t>> taken(count);
    pool.run(count, [&, run](std::uint32_t task, std::uint32_t) {
      ASSERT_LT(task, count) << "run " << run;
      taken[task].fetch_add(1);
    });
    for (std::uint32_t t = 0; t < count; ++t) ASSERT_EQ(taken[t].load(), 1u) << "run " << run << ", task " << t;
  }
}

// A thread that steals takes from the back of another's share, its owner
// from the front: in each share's task order every task its owner took
// comes before any another thread took, so a row of tiles is split between
// two threads at one point at most, whenever the owner comes.
TEST(RasterPoolTest, StolenTasksAreTakenFromTheBackOfTheirShare) {
  platform::d3d11::impl::RasterPool pool(4);
  for (int round = 0; round < 300; ++round) {
    for (const std::uint32_t count : {8u, 40u, 375u}) {
      std::vector<std::atomic<std::uint32_t>> takenBy(count);
      for (auto& t : takenBy) t.store(0xFFFFFFFFu);
      pool.run(
          count, [&](std::uint32_t task, std::uint32_t thread) { takenBy[task].store(thread); },
          [](std::uint32_t task) { return task % 4; });
      for (std::uint32_t share = 0; share < 4; ++share) {
        bool stolen = false;
        for (std::uint32_t task = share; task < count; task += 4) {
          const std::uint32_t thread = takenBy[task].load();
          ASSERT_LT(thread, 4u) << "task " << task << " of " << count;
          if (thread != share) {
            stolen = true;
          } else {
            ASSERT_FALSE(stolen) << "round " << round << ": share " << share << " of " << count
                                 << " tasks: its owner took task " << task << " after another thread took one before it";
          }
        }
      }
    }
  }
}

// A run by place takes each task once too, however its places fall: all
// on one thread, spread, far past the pool's size, or on threads a small
// run does not ask (their tasks go to those it does).
TEST(RasterPoolTest, RunsByPlaceTakeEachTaskOnceWhereverItsPlacesFall) {
  platform::d3d11::impl::RasterPool pool(4);
  const std::vector<std::pair<const char*, std::function<std::uint32_t(std::uint32_t)>>> places = {
      {"one place", [](std::uint32_t) { return 0u; }},
      {"each its own", [](std::uint32_t task) { return task; }},
      {"rows of 5", [](std::uint32_t task) { return task / 5; }},
      {"huge", [](std::uint32_t task) { return 0xFFFFFFFFu - task; }},
      {"the last thread", [](std::uint32_t) { return 3u; }},
  };
  for (int round = 0; round < 100; ++round) {
    for (const auto& [name, place] : places) {
      for (const std::uint32_t count : {2u, 3u, 5u, 40u, 375u}) {
        std::vector<std::atomic<std::uint32_t>> taken(count);
        std::atomic<std::uint32_t> highest{0};
        pool.run(
            count,
            [&](std::uint32_t task, std::uint32_t thread) {
              taken[task].fetch_add(1);
              std::uint32_t seen = highest.load();
              while (thread > seen && !highest.compare_exchange_weak(seen, thread)) {
              }
            },
            place);
        for (std::uint32_t t = 0; t < count; ++t) {
          ASSERT_EQ(taken[t].load(), 1u) << name << ": task " << t << " of " << count;
        }
        ASSERT_LT(highest.load(), std::min(count, 4u)) << name << ", " << count << " tasks";
      }
    }
  }
}

// A limit caps the threads of later runs, the caller among them, in both
// kinds of run (a run by place gives a thread past the limit's places to
// one within it); lifting it gives the pool back whole.
TEST(RasterPoolTest, ALimitCapsTheThreadsOfLaterRuns) {
  platform::d3d11::impl::RasterPool pool(4);
  const auto highestThread = [&](std::uint32_t count, bool byPlace) {
    std::vector<std::atomic<std::uint32_t>> taken(count);
    std::atomic<std::uint32_t> highest{0};
    const auto job = [&](std::uint32_t task, std::uint32_t thread) {
      taken[task].fetch_add(1);
      std::uint32_t seen = highest.load();
      while (thread > seen && !highest.compare_exchange_weak(seen, thread)) {
      }
    };
    if (byPlace) {
      pool.run(count, job, [](std::uint32_t task) { return task % 4; });
    } else {
      pool.run(count, job);
    }
    for (std::uint32_t t = 0; t < count; ++t) EXPECT_EQ(taken[t].load(), 1u) << "task " << t << " of " << count;
    return highest.load();
  };
  for (const bool byPlace : {false, true}) {
    for (const std::uint32_t limit : {1u, 2u, 3u}) {
      pool.limitThreads(limit);
      for (int round = 0; round < 100; ++round) {
        ASSERT_LT(highestThread(375, byPlace), limit) << "limit " << limit << (byPlace ? ", by place" : "");
      }
    }
    pool.limitThreads(0);
    std::uint32_t highest = 0;
    // Whether a worker comes in time is the scheduler's: over many runs of
    // many tasks one does.
    for (int round = 0; round < 200 && highest == 0; ++round) highest = std::max(highest, highestThread(375, byPlace));
    EXPECT_GT(highest, 0u) << (byPlace ? "by place" : "by share");
  }
}

// Paced presents: the limit comes down a thread after a run of calm frames,
// all threads come back on the first tight one, and an unpaced present
// lifts the limit.
TEST(PacedThreadsTest, TheLimitFollowsTheShareOfEachRefreshLeftAsleep) {
  using platform::d3d11::impl::PacedThreads;
  constexpr std::int64_t kPeriod = 16'666'667;
  const auto asleep = [](double share) { return static_cast<std::int64_t>(share * kPeriod); };
  PacedThreads paced(4);
  const auto calmRun = [&](double share) {
    std::uint32_t limit = 99;
    for (std::uint32_t f = 0; f < PacedThreads::kCalmFrames; ++f) limit = paced.afterPresent(asleep(share), kPeriod);
    return limit;
  };
  EXPECT_EQ(calmRun(0.9), 3u);
  EXPECT_EQ(calmRun(0.9), 2u);
  EXPECT_EQ(calmRun(0.9), 1u);
  EXPECT_EQ(calmRun(0.9), 1u) << "never below the caller alone";
  // Between the two shares the limit holds, and the calm count starts over.
  EXPECT_EQ(calmRun(0.3), 1u);
  EXPECT_EQ(paced.afterPresent(asleep(0.1), kPeriod), 0u) << "a tight frame gets every thread back";
  for (std::uint32_t f = 0; f + 1 < PacedThreads::kCalmFrames; ++f) paced.afterPresent(asleep(0.9), kPeriod);
  EXPECT_EQ(paced.afterPresent(asleep(0.3), kPeriod), 0u) << "one frame short of a calm run";
  EXPECT_EQ(calmRun(0.9), 3u);
  EXPECT_EQ(paced.afterPresent(-1, 0), 0u) << "an unpaced present lifts the limit";
  EXPECT_EQ(calmRun(0.9), 3u) << "and the descent starts again from the whole pool";
  PacedThreads alone(1);
  EXPECT_EQ(alone.afterPresent(asleep(0.9), kPeriod), 0u);
}

TEST_F(RasterTest, PixelsDoNotDependOnTheThreadCount) {
  const std::vector<std::uint8_t> one = renderScene(1);
  const std::vector<std::uint8_t> four = renderScene(4);
  ASSERT_FALSE(one.empty());
  EXPECT_TRUE(one == four);
}

// Draws of a few pixels run on the drawing thread alone, the pool's threads
// left asleep; between them, draws large enough to share. They blend over
// each other across tile corners in both kinds of run (the first small
// draw also writes the target's clear): every tile keeps the draws' order,
// so four threads make the bytes of one.
TEST_F(RasterTest, SmallDrawsRunOnTheCallerInDrawOrderWithSharedOnes) {
  const auto pixelQuad = [](float x0, float y0, float x1, float y1, float r, float g, float b) {
    const auto at = [&](float x, float y) {
      return RasterVertex{x / 100.0f - 1.0f, 1.0f - y / 75.0f, 0.5f, 1, r, g, b, 0.45f, 0, 0};
    };
    return std::vector<RasterVertex>{at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y0), at(x1, y1), at(x0, y1)};
  };
  Lcg random{777};
  std::vector<std::vector<RasterVertex>> draws;
  std::vector<bool> small;
  const auto corners = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // Around an inner tile corner, over up to four tiles.
      const float cx = 64.0f * (1 + static_cast<int>(random.next() * 3)) + random.next() * 16.0f - 8.0f;
      const float cy = 64.0f * (1 + static_cast<int>(random.next() * 2)) + random.next() * 16.0f - 8.0f;
      const float half = 2.0f + random.next() * 10.0f;
      draws.push_back(pixelQuad(cx - half, cy - half, cx + half, cy + half, random.next(), random.next(), random.next()));
      small.push_back(true);
    }
  };
  corners(30);
  draws.push_back(pixelQuad(-20, -20, 220, 170, 0.9f, 0.1f, 0.4f));
  small.push_back(false);
  corners(30);
  draws.push_back(pixelQuad(10.5f, 5.25f, 190, 140.5f, 0.2f, 0.8f, 0.3f));
  small.push_back(false);
  corners(30);
  const BlendedScene one = renderBlended(1, draws);
  const BlendedScene four = renderBlended(4, draws);
  ASSERT_FALSE(one.bytes.empty());
  EXPECT_TRUE(one.bytes == four.bytes);
  ASSERT_EQ(four.sharedRuns.size(), draws.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(one.sharedRuns[i], 0u) << "draw " << i;
    if (small[i]) {
      EXPECT_EQ(four.sharedRuns[i], 0u) << "small draw " << i;
    } else {
      EXPECT_GE(four.sharedRuns[i], 1u) << "large draw " << i;
    }
  }
}

// ---- Bad input ----

TEST_F(RasterTest, RangesPastBuffersViewportsPastTargetsAndMissingKernelsAreNoticed) {
  bindTarget(16, 16);
  // Vertex range past the buffer: cut, nothing read outside.
  std::vector<RasterVertex> q = quad(0, 0, 16, 16);
  Buffer* vb = own(makeBuffer(static_cast<std::uint32_t>(q.size() * sizeof(RasterVertex)), kUsageDefault,
                              kBindVertexBuffer, 0, q.data()));
  const std::uint32_t stride = sizeof(RasterVertex);
  const std::uint32_t offset = 0;
  context_->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
  context_->iaSetInputLayout(layout_);
  context_->iaSetPrimitiveTopology(kTopologyTriangleList);
  context_->vsSetShader(vs_);
  context_->psSetShader(colorPs_);
  context_->rsSetState(noCull_);
  context_->draw(4000000000u, 2);
  // Index range past the index buffer and indices past the vertices.
  const std::uint16_t indices[6] = {0, 1, 2, 3, 60000, 5};
  Buffer* ib = own(makeBuffer(sizeof indices, kUsageDefault, kBindIndexBuffer, 0, indices));
  context_->iaSetIndexBuffer(ib, kFormatR16Uint, 0);
  context_->drawIndexed(1000, 3, 0);
  context_->drawIndexed(6, 0, -70000);
  // A viewport larger than the target.
  Viewport vp;
  vp.topLeftX = -8;
  vp.width = 64;
  vp.height = 64;
  context_->rsSetViewports(1, &vp);
  context_->draw(6, 0);
  // A viewport past the runtime's bounds, and positions that are not
  // numbers: nothing drawn.
  Viewport wild = vp;
  wild.topLeftX = std::numeric_limits<float>::quiet_NaN();
  context_->rsSetViewports(1, &wild);
  context_->draw(6, 0);
  context_->rsSetViewports(1, &vp);
  std::vector<RasterVertex> bad = quad(0, 0, 16, 16);
  bad[0].x = std::numeric_limits<float>::infinity();
  bad[4].w = std::numeric_limits<float>::quiet_NaN();
  drawVertices(bad);
  drawVertices({bad[0], bad[1]}, kTopologyLineList);
  context_->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
  context_->iaSetPrimitiveTopology(kTopologyTriangleList);
  // A pixel shader without a kernel: nothing drawn, one notice however
  // often it draws.
  PixelShader* none = nullptr;
  ASSERT_EQ(device_->createPixelShader(kNoKernelPsBlob.data(), kNoKernelPsBlob.size(), &none), kOk);
  own(none);
  context_->psSetShader(none);
  context_->draw(6, 0);
  context_->draw(6, 0);
  // A texture the rasteriser cannot read (BC7) samples 0.
  Texture2D* bc7 = own(makeTexture(8, 8, kFormatBc7Unorm, kBindShaderResource));
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->createShaderResourceView(bc7, nullptr, &srv), kOk);
  own(srv);
  context_->psSetShader(texturePs_);
  context_->psSetShaderResources(0, 1, &srv);
  context_->draw(6, 0);
  std::vector<NoticeKind> kinds;
  for (const RasterNotice& n : rasterNotices(device_)) kinds.push_back(n.kind);
  const auto count = [&](NoticeKind k) { return std::count(kinds.begin(), kinds.end(), k); };
  EXPECT_EQ(count(NoticeKind::VertexOutsideBuffer), 2);
  EXPECT_EQ(count(NoticeKind::IndexOutsideBuffer), 1);
  EXPECT_EQ(count(NoticeKind::ViewportOutsideTarget), 2);
  EXPECT_EQ(count(NoticeKind::ShaderWithoutKernel), 1);
  EXPECT_EQ(count(NoticeKind::UnreadableTexture), 1);
  // The textured draw read (0, 0, 0, 0) over the whole viewport's part of
  // the target.
  const std::vector<std::uint8_t> p = pixels();
  EXPECT_EQ(p[0], 0);
  EXPECT_GE(rasterStats(device_).skipped, 2u);
}

TEST_F(RasterTest, DeferredDrawsRunWhenTheirListExecutes) {
  bindTarget(16, 16);
  DeviceContext* deferred = nullptr;
  ASSERT_EQ(device_->createDeferredContext(0, &deferred), kOk);
  std::vector<RasterVertex> q = quad(0, 0, 8, 8);
  Buffer* vb = own(makeBuffer(static_cast<std::uint32_t>(q.size() * sizeof(RasterVertex)), kUsageDefault,
                              kBindVertexBuffer, 0, q.data()));
  const std::uint32_t stride = sizeof(RasterVertex);
  const std::uint32_t offset = 0;
  RenderTargetView* rtv = nullptr;
  context_->omGetRenderTargets(1, &rtv, nullptr);
  own(rtv);
  deferred->omSetRenderTargets(1, &rtv, nullptr);
  Viewport vp;
  vp.width = vp.height = 16;
  deferred->rsSetViewports(1, &vp);
  deferred->iaSetVertexBuffers(0, 1, &vb, &stride, &offset);
  deferred->iaSetInputLayout(layout_);
  deferred->iaSetPrimitiveTopology(kTopologyTriangleList);
  deferred->vsSetShader(vs_);
  deferred->psSetShader(colorPs_);
  deferred->rsSetState(noCull_);
  deferred->draw(6, 0);
  CommandList* list = nullptr;
  ASSERT_EQ(deferred->finishCommandList(false, &list), kOk);
  EXPECT_EQ(pixels()[0], 0);
  context_->executeCommandList(list, true);
  const std::vector<std::uint8_t> p = pixels();
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[(15 * 16 + 15) * 4], 0);
  list->release();
  deferred->release();
}

TEST(PresentedFrames, TheBackBufferBecomesTheWindowsFrameAndItsDrawsRun) {
  RecordingScope recording(RecordLevel::Off);
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &context), kOk);
  EXPECT_FALSE(executionEnabled(device));
  platform::window::Window window(0, 0, 6, 4, platform::window::kStylePopup);
  window.setCapture("", 1);
  window.keepFrames(true);
  Adapter* adapter = nullptr;
  Factory1* factory = nullptr;
  DxgiDevice* dxgi = nullptr;
  ASSERT_EQ(device->queryInterface(&dxgi), kOk);
  ASSERT_EQ(dxgi->getAdapter(&adapter), kOk);
  ASSERT_EQ(adapter->getParent(&factory), kOk);
  SwapChainDesc desc;
  desc.bufferDesc.format = kFormatB8G8R8A8Unorm;
  desc.bufferUsage = kUsageRenderTargetOutput;
  desc.bufferCount = 1;
  desc.outputWindow = &window;
  SwapChain* chain = nullptr;
  ASSERT_EQ(factory->createSwapChain(device, desc, &chain), kOk);
  // A window that wants its frames has them drawn.
  EXPECT_TRUE(executionEnabled(device));
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device->createRenderTargetView(back, nullptr, &rtv), kOk);
  const float orange[4] = {1.0f, 0.5f, 0.0f, 0.2f};
  context->clearRenderTargetView(rtv, orange);
  ASSERT_EQ(chain->present(0, 0), kOk);
  platform::window::Picture frame;
  ASSERT_TRUE(window.visibleFrame(&frame));
  ASSERT_EQ(frame.width, 6u);
  ASSERT_EQ(frame.height, 4u);
  // RGBA, opaque, from the BGRA back buffer.
  EXPECT_EQ(frame.rgba[0], 255);
  EXPECT_EQ(frame.rgba[1], 128);
  EXPECT_EQ(frame.rgba[2], 0);
  EXPECT_EQ(frame.rgba[3], 255);
  // Texels of their own, four at a time and the rest one by one.
  std::uint8_t bgra[6 * 4 * 4];
  for (std::size_t i = 0; i < sizeof bgra; ++i) bgra[i] = static_cast<std::uint8_t>(i * 5 + 1);
  context->updateSubresource(back, 0, nullptr, bgra, 6 * 4, 0);
  ASSERT_EQ(chain->present(0, 0), kOk);
  ASSERT_TRUE(window.visibleFrame(&frame));
  for (std::size_t p = 0; p < 24; ++p) {
    const std::uint8_t expected[4] = {bgra[p * 4 + 2], bgra[p * 4 + 1], bgra[p * 4], 255};
    for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(frame.rgba[p * 4 + c], expected[c]) << p << " " << c;
  }
  // A test-only present shows nothing.
  ASSERT_EQ(chain->present(0, kPresentTest), kOk);
  EXPECT_EQ(window.shownFrames(), 2u);
  for (Unknown* o : std::initializer_list<Unknown*>{rtv, back, chain, factory, adapter, dxgi}) o->release();
  context->release();
  device->release();
}

// A picture of over a megabyte is converted in bands of rows on four
// threads, into the buffer of the picture two presents back: every pixel of
// each present is its own, a one-colour clear's too.
TEST(PresentedFrames, LargePicturesOnFourThreadsShowEveryPixelOfTheirOwnPresent) {
  RecordingScope recording(RecordLevel::Off);
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &context), kOk);
  setExecution(device, true, 4);
  // 420 rows: six bands of 64 and a short one.
  constexpr std::uint32_t kWidth = 640, kHeight = 420;
  platform::window::Window window(0, 0, kWidth, kHeight, platform::window::kStylePopup);
  window.setCapture("", 1);
  window.keepFrames(true);
  Adapter* adapter = nullptr;
  Factory1* factory = nullptr;
  DxgiDevice* dxgi = nullptr;
  ASSERT_EQ(device->queryInterface(&dxgi), kOk);
  ASSERT_EQ(dxgi->getAdapter(&adapter), kOk);
  ASSERT_EQ(adapter->getParent(&factory), kOk);
  SwapChainDesc desc;
  desc.bufferDesc.format = kFormatB8G8R8A8Unorm;
  desc.bufferUsage = kUsageRenderTargetOutput;
  desc.bufferCount = 1;
  desc.outputWindow = &window;
  SwapChain* chain = nullptr;
  ASSERT_EQ(factory->createSwapChain(device, desc, &chain), kOk);
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device->createRenderTargetView(back, nullptr, &rtv), kOk);
  std::vector<std::uint8_t> bgra(std::size_t{kWidth} * kHeight * 4);
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (std::size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<std::uint8_t>(i * (5 + 2 * round) + i / 4093 + round);
    context->updateSubresource(back, 0, nullptr, bgra.data(), kWidth * 4, 0);
    ASSERT_EQ(chain->present(0, 0), kOk);
    platform::window::Picture frame;
    ASSERT_TRUE(window.visibleFrame(&frame));
    ASSERT_EQ(frame.rgba.size(), bgra.size());
    for (std::size_t p = 0; p < bgra.size() / 4; ++p) {
      const std::uint8_t expected[4] = {bgra[p * 4 + 2], bgra[p * 4 + 1], bgra[p * 4], 255};
      for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(frame.rgba[p * 4 + c], expected[c]) << round << " " << p << " " << c;
    }
  }
  const float orange[4] = {1.0f, 0.5f, 0.0f, 0.2f};
  context->clearRenderTargetView(rtv, orange);
  ASSERT_EQ(chain->present(0, 0), kOk);
  platform::window::Picture frame;
  ASSERT_TRUE(window.visibleFrame(&frame));
  ASSERT_EQ(frame.rgba.size(), bgra.size());
  for (std::size_t p = 0; p < bgra.size() / 4; ++p) {
    const std::uint8_t expected[4] = {255, 128, 0, 255};
    for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(frame.rgba[p * 4 + c], expected[c]) << p << " " << c;
  }
  for (Unknown* o : std::initializer_list<Unknown*>{rtv, back, chain, factory, adapter, dxgi}) o->release();
  context->release();
  device->release();
}

// A window that wants chosen frames only: the device draws the frames on the
// list and no other, while draws into a kept target run in every frame.
TEST_F(RasterTest, AWindowOfChosenFramesHasOnlyThoseDrawnAndKeptTargetsAlways) {
  ovn::test::TempDirectory dir;
  platform::window::Window window(0, 0, 8, 8, platform::window::kStylePopup);
  window.setCaptureFrames(dir.path(), {2});
  Adapter* adapter = nullptr;
  Factory1* factory = nullptr;
  DxgiDevice* dxgi = nullptr;
  ASSERT_EQ(device_->queryInterface(&dxgi), kOk);
  own(dxgi);
  ASSERT_EQ(dxgi->getAdapter(&adapter), kOk);
  own(adapter);
  ASSERT_EQ(adapter->getParent(&factory), kOk);
  own(factory);
  SwapChainDesc desc;
  desc.bufferDesc.format = kFormatR8G8B8A8Unorm;
  desc.bufferUsage = kUsageRenderTargetOutput;
  desc.bufferCount = 1;
  desc.outputWindow = &window;
  SwapChain* chain = nullptr;
  ASSERT_EQ(factory->createSwapChain(device_, desc, &chain), kOk);
  own(chain);
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  own(back);
  RenderTargetView* backView = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(back, nullptr, &backView), kOk);
  own(backView);
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Draws a white quad over the back buffer.
  const auto drawFrame = [&] {
    context_->clearRenderTargetView(backView, black);
    context_->omSetRenderTargets(1, &backView, nullptr);
    drawVertices(quad(0, 0, 8, 8));
  };
  width_ = height_ = 8;
  Viewport vp;
  vp.width = vp.height = 8.0f;
  context_->rsSetViewports(1, &vp);

  // Frame 1 is not chosen: nothing is drawn, but into the kept target.
  EXPECT_FALSE(executionEnabled(device_));
  drawFrame();
  bindTarget(8, 8);
  Texture2D* atlas = target_;
  setKeptTarget(atlas, true);
  drawVertices(quad(0, 0, 4, 8));
  bindTarget(8, 8);
  drawVertices(quad(0, 0, 8, 8));
  EXPECT_EQ(pixels()[0], 0);
  EXPECT_EQ(pixels(atlas)[0], 255);
  EXPECT_EQ(pixels(atlas)[7 * 4], 0);
  EXPECT_EQ(rasterStats(device_).draws, 1u);
  ASSERT_EQ(chain->present(0, 0), kOk);
  EXPECT_EQ(window.shownFrames(), 1u);
  EXPECT_FALSE(window.visibleFrame(nullptr));

  // Frame 2 is: drawn, shown and written; frame 3 is not drawn again.
  EXPECT_TRUE(executionEnabled(device_));
  drawFrame();
  ASSERT_EQ(chain->present(0, 0), kOk);
  EXPECT_FALSE(executionEnabled(device_));
  platform::window::Picture file;
  ASSERT_TRUE(platform::window::readPng(dir.join("frame_000002.png"), &file));
  EXPECT_EQ(file.rgba[0], 255);
  drawFrame();
  ASSERT_EQ(chain->present(0, 0), kOk);
  EXPECT_EQ(window.shownFrames(), 3u);
  EXPECT_EQ(rasterStats(device_).draws, 2u);
  EXPECT_FALSE(platform::window::readPng(dir.join("frame_000003.png"), &file));
  EXPECT_FALSE(platform::window::readPng(dir.join("frame_000001.png"), &file));

  // A frame whose picture is kept is drawn whole up to its present, and not
  // written; the next one is not drawn.
  drawFrameWhole(device_);
  EXPECT_TRUE(executionEnabled(device_));
  drawFrame();
  EXPECT_EQ(rasterStats(device_).draws, 3u);
  ASSERT_EQ(chain->present(0, 0), kOk);
  EXPECT_FALSE(executionEnabled(device_));
  EXPECT_FALSE(platform::window::readPng(dir.join("frame_000004.png"), &file));
}

// Without a window of chosen frames, a kept frame changes nothing: a device
// that draws no frames keeps no pictures.
TEST_F(RasterTest, AKeptFrameIsDrawnOnlyForAWindowOfChosenFrames) {
  setExecution(device_, false);
  drawFrameWhole(device_);
  EXPECT_FALSE(executionEnabled(device_));
  bindTarget(4, 4);
  drawVertices(quad(0, 0, 4, 4));
  EXPECT_EQ(pixels()[0], 0);
  EXPECT_EQ(rasterStats(device_).draws, 0u);
}

}  // namespace
}  // namespace d3d11_test

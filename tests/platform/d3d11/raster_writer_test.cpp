// The colour writers made for a target's state: the quad writer (the lanes
// of a 2 x 2 quad in one call) and the span writer (a row) give the bytes of
// the pixel writer called lane after lane, for every target and blend that
// has them, over texels and colours of every kind of value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/d3d11/raster_draw.h"

namespace d3d11_test {
namespace {

namespace rd = platform::d3d11;
namespace impl = platform::d3d11::impl;
using rd::KernelFloat4;

// Two NaN halves count as the same (which NaN a blend over NaNs keeps
// follows the compiler's order of operations, not a colour).
bool sameWrittenTexels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, bool half) {
  if (!half) return a == b;
  const auto isNan = [](std::uint16_t h) { return (h & 0x7C00u) == 0x7C00u && (h & 0x03FFu) != 0; };
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
    const auto ha = static_cast<std::uint16_t>(a[i] | a[i + 1] << 8);
    const auto hb = static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
    if (ha != hb && !(isNan(ha) && isNan(hb))) return false;
  }
  return true;
}

struct WriterTarget {
  std::uint32_t format;
  impl::TexelKind kind;
  std::uint32_t bytes;
};

TEST(RasterWriters, QuadSpanAndFillWritersWriteTheBytesOfThePixelWriter) {
  const WriterTarget targets[] = {{rd::kFormatR8G8B8A8Unorm, impl::TexelKind::Rgba8, 4},
                            {rd::kFormatB8G8R8A8Unorm, impl::TexelKind::Bgra8, 4},
                            {rd::kFormatR16G16B16A16Float, impl::TexelKind::Other, 8}};
  struct Blend {
    bool on;
    std::uint32_t src, dest, srcAlpha, destAlpha;
  };
  const Blend blends[] = {{false, 0, 0, 0, 0},
                          {true, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendOne, rd::kBlendZero},
                          {true, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendZero, rd::kBlendOne},
                          {true, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendOne, rd::kBlendInvSrcAlpha},
                          {true, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha},
                          {true, rd::kBlendSrcAlpha, rd::kBlendOne, rd::kBlendOne, rd::kBlendZero},
                          {true, rd::kBlendSrcAlpha, rd::kBlendOne, rd::kBlendOne, rd::kBlendInvSrcAlpha},
                          {true, rd::kBlendSrcAlpha, rd::kBlendOne, rd::kBlendZero, rd::kBlendOne}};
  // Colours below 0, above 1, between codes, NaN and infinite; texels of
  // every byte (for halves: NaNs, infinities, subnormals).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f, 1.0f, 0.5f, -0.25f, 1.75f, 0.00196f, 0.998f, nan, inf, -inf, 0.3f, 0.7f, 70000.0f};
  constexpr std::uint32_t kW = 14;  // a row of an even and of an odd count, and quads across it
  constexpr std::uint32_t kH = 6;
  std::vector<KernelFloat4> colours(kW * kH);
  std::uint32_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (KernelFloat4& c : colours) {
    c = KernelFloat4{values[next() % 13], values[next() % 13], values[next() % 13], values[next() % 13]};
  }
  std::uint32_t quadWriters = 0;
  std::uint32_t spanWriters = 0;
  std::uint32_t fillWriters = 0;
  for (const WriterTarget& target : targets) {
    std::vector<std::uint8_t> under(kW * kH * target.bytes);
    for (std::uint8_t& b : under) b = static_cast<std::uint8_t>(next());
    for (const Blend& blend : blends) {
      SCOPED_TRACE(testing::Message() << "format " << target.format << " blend " << blend.on << " " << blend.src << " "
                                      << blend.dest << " " << blend.srcAlpha << " " << blend.destAlpha);
      impl::DrawJob job;
      impl::ColorTarget t;
      t.format = target.format;
      t.kind = target.kind;
      t.texelBytes = target.bytes;
      t.normalized = target.kind != impl::TexelKind::Other;
      t.blend = rd::RenderTargetBlendDesc{blend.on,         blend.src,         blend.dest,        rd::kBlendOpAdd,
                                          blend.srcAlpha,   blend.destAlpha,   rd::kBlendOpAdd,   0xF};
      t.write = impl::colorWriteFor(t);
      const impl::ColorQuadWrite quad = impl::colorQuadWriteFor(t);
      const impl::ColorSpanWrite span = impl::colorSpanWriteFor(t);
      const std::uint32_t pitch = kW * target.bytes;
      std::vector<std::uint8_t> byPixel = under;
      for (std::uint32_t i = 0; i < kW * kH; ++i) {
        t.write(job, t, byPixel.data() + i * target.bytes, colours[i], colours[i]);
      }
      if (quad != nullptr) {
        ++quadWriters;
        std::vector<std::uint8_t> byQuad = under;
        for (std::uint32_t y = 0; y < kH; y += 2) {
          for (std::uint32_t x = 0; x < kW; x += 2) {
            const KernelFloat4* src[4] = {&colours[y * kW + x], &colours[y * kW + x + 1], &colours[(y + 1) * kW + x],
                                          &colours[(y + 1) * kW + x + 1]};
            quad(job, byQuad.data() + y * pitch + x * target.bytes, pitch, src, 15u);
          }
        }
        EXPECT_TRUE(sameWrittenTexels(byQuad, byPixel, target.bytes == 8)) << "quads";
        // Quads of some lanes: the others' texels stay.
        for (std::uint32_t lanes = 1; lanes < 15; ++lanes) {
          std::vector<std::uint8_t> someLanes = under;
          std::vector<std::uint8_t> laneByLane = under;
          for (std::uint32_t y = 0; y < kH; y += 2) {
            for (std::uint32_t x = 0; x < kW; x += 2) {
              const KernelFloat4* src[4] = {&colours[y * kW + x], &colours[y * kW + x + 1],
                                            &colours[(y + 1) * kW + x], &colours[(y + 1) * kW + x + 1]};
              quad(job, someLanes.data() + y * pitch + x * target.bytes, pitch, src, lanes);
              for (std::uint32_t l = 0; l < 4; ++l) {
                if ((lanes & (1u << l)) == 0) continue;
                std::uint8_t* p = laneByLane.data() + (y + l / 2) * pitch + (x + l % 2) * target.bytes;
                t.write(job, t, p, *src[l], *src[l]);
              }
            }
          }
          EXPECT_TRUE(sameWrittenTexels(someLanes, laneByLane, target.bytes == 8)) << "lanes " << lanes;
        }
      }
      if (span != nullptr) {
        ++spanWriters;
        std::vector<std::uint8_t> bySpan = under;
        for (std::uint32_t y = 0; y < kH; ++y) {
          // Rows of kW and of kW - 1 pixels.
          const std::uint32_t count = y % 2 == 0 ? kW : kW - 1;
          span(job, bySpan.data() + y * pitch, &colours[y * kW], count);
        }
        for (std::uint32_t y = 1; y < kH; y += 2) {
          t.write(job, t, bySpan.data() + y * pitch + (kW - 1) * target.bytes, colours[y * kW + kW - 1],
                  colours[y * kW + kW - 1]);
        }
        EXPECT_TRUE(sameWrittenTexels(bySpan, byPixel, target.bytes == 8)) << "spans";
      }
      const impl::ColorFillWrite fill = impl::colorFillWriteFor(t);
      if (fill != nullptr) {
        ++fillWriters;
        // Each row of one colour (its first's), of kW and of kW - 1 pixels.
        std::vector<std::uint8_t> byFill = under;
        std::vector<std::uint8_t> onePixelByPixel = under;
        for (std::uint32_t y = 0; y < kH; ++y) {
          const std::uint32_t count = y % 2 == 0 ? kW : kW - 1;
          const KernelFloat4& c = colours[y * kW];
          fill(job, byFill.data() + y * pitch, c, count);
          for (std::uint32_t x = 0; x < count; ++x) t.write(job, t, onePixelByPixel.data() + y * pitch + x * target.bytes, c, c);
        }
        EXPECT_TRUE(byFill == onePixelByPixel) << "fills";
      }
    }
  }
  // The 8-bit targets have quad, span and one-colour writers for every
  // state here.
  EXPECT_GE(quadWriters, 14u);
  EXPECT_GE(spanWriters, 14u);
  EXPECT_GE(fillWriters, 16u);
}

// One- and two-channel 8-bit targets read and write their channels as the
// four-channel target does the same channels: over texels of every code,
// replaced and blended (additively and "over", neither reading the target's
// alpha, which such targets read as 1), each channel written takes the
// four-channel target's byte and nothing past the texel changes.
TEST(RasterWriters, NarrowEightBitTargetsWriteTheCodesOfTheFourChannelTarget) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, 1.0f, 0.5f, -0.25f, 1.75f, 0.00196f, 0.998f, nan, 0.3f, 0.7f, 254.5f / 255.0f};
  constexpr std::uint32_t kCount = 256;
  struct Blend {
    bool on;
    std::uint32_t src, dest;
  };
  const Blend blends[] = {{false, rd::kBlendOne, rd::kBlendZero},
                          {true, rd::kBlendSrcAlpha, rd::kBlendOne},
                          {true, rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha}};
  for (const std::uint32_t format : {rd::kFormatR8G8Unorm, rd::kFormatR8Unorm}) {
    const std::uint32_t channels = format == rd::kFormatR8G8Unorm ? 2 : 1;
    for (const Blend& blend : blends) {
      SCOPED_TRACE(testing::Message() << "format " << format << " blend " << blend.on << " " << blend.src << " "
                                      << blend.dest);
      const auto target = [&](std::uint32_t f, impl::TexelKind kind, std::uint32_t bytes) {
        impl::ColorTarget t;
        t.format = f;
        t.kind = kind;
        t.texelBytes = bytes;
        t.normalized = true;
        t.blend = rd::RenderTargetBlendDesc{blend.on,      blend.src,      blend.dest,      rd::kBlendOpAdd,
                                            rd::kBlendOne, rd::kBlendZero, rd::kBlendOpAdd, 0xF};
        t.write = impl::colorWriteFor(t);
        return t;
      };
      const impl::ColorTarget narrow = target(format, impl::TexelKind::Other, channels);
      const impl::ColorTarget wide = target(rd::kFormatR8G8B8A8Unorm, impl::TexelKind::Rgba8, 4);
      impl::DrawJob job;
      // One texel more than written: the byte after the last stays.
      std::vector<std::uint8_t> narrowTexels(kCount * channels + 1, 0xA5);
      std::vector<std::uint8_t> wideTexels(kCount * 4);
      for (std::uint32_t i = 0; i < kCount; ++i) {
        const std::uint8_t texel[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0, 255};
        std::memcpy(&narrowTexels[i * channels], texel, channels);
        std::memcpy(&wideTexels[i * 4], texel, 4);
      }
      for (std::uint32_t i = 0; i < kCount; ++i) {
        const KernelFloat4 c{values[i % 11], values[(i / 11) % 11], values[(i / 3) % 11], values[(i / 7) % 11]};
        narrow.write(job, narrow, narrowTexels.data() + i * channels, c, c);
        wide.write(job, wide, wideTexels.data() + i * 4, c, c);
      }
      for (std::uint32_t i = 0; i < kCount; ++i) {
        for (std::uint32_t k = 0; k < channels; ++k) {
          ASSERT_EQ(narrowTexels[i * channels + k], wideTexels[i * 4 + k]) << "texel " << i << " channel " << k;
        }
      }
      EXPECT_EQ(narrowTexels.back(), 0xA5);
    }
  }
}

// An 8-bit target's code of a colour channel v: 0 unless above 0 (NaN
// too), 255 from 1 up, else v * 255 + 0.5 rounded down, in floats; the
// pixel and span writers of a replacing and of a blending state (under a
// source of alpha 1, which replaces) write it, about every edge of the rule.
TEST(RasterWriters, EightBitCodesFollowTheRuleAtItsEdges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float below = std::nextafter(1.0f, 0.0f);
  const float above = std::nextafter(1.0f, 2.0f);
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float values[] = {0.0f,  -0.0f, tiny,     -tiny,   -1.0f / 510.0f, std::nextafter(-1.0f / 510.0f, 0.0f),
                          -0.5f, below, 1.0f,     above,   1.0f / 510.0f,  std::nextafter(1.0f / 510.0f, 0.0f),
                          0.5f,  nan,   -nan,     inf,     -inf,           std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(), 254.5f / 255.0f, 0.25f, 3.0e9f};
  const auto code = [](float v) -> std::uint8_t {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v * 255.0f + 0.5f));
  };
  constexpr std::uint32_t kCount = sizeof values / sizeof values[0];
  std::vector<KernelFloat4> colours(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    colours[i] = KernelFloat4{values[i], values[(i + 5) % kCount], values[(i + 11) % kCount], 1.0f};
  }
  for (const bool blend : {false, true}) {
    for (const impl::TexelKind kind : {impl::TexelKind::Rgba8, impl::TexelKind::Bgra8}) {
      SCOPED_TRACE(testing::Message() << "blend " << blend << " bgra " << (kind == impl::TexelKind::Bgra8));
      impl::DrawJob job;
      impl::ColorTarget t;
      t.format = kind == impl::TexelKind::Rgba8 ? rd::kFormatR8G8B8A8Unorm : rd::kFormatB8G8R8A8Unorm;
      t.kind = kind;
      t.texelBytes = 4;
      t.normalized = true;
      t.blend = rd::RenderTargetBlendDesc{blend,          rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendOpAdd,
                                          rd::kBlendOne,  rd::kBlendZero,     rd::kBlendOpAdd,       0xF};
      t.write = impl::colorWriteFor(t);
      const impl::ColorSpanWrite span = impl::colorSpanWriteFor(t);
      ASSERT_NE(span, nullptr);
      std::vector<std::uint8_t> byPixel(kCount * 4, 0x5A);
      std::vector<std::uint8_t> bySpan(kCount * 4, 0x5A);
      for (std::uint32_t i = 0; i < kCount; ++i) t.write(job, t, byPixel.data() + i * 4, colours[i], colours[i]);
      span(job, bySpan.data(), colours.data(), kCount);
      const std::uint32_t red = kind == impl::TexelKind::Rgba8 ? 0 : 2;
      for (std::uint32_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << values[i]);
        const std::uint8_t want[4] = {code(colours[i].x), code(colours[i].y), code(colours[i].z), 255};
        for (const std::vector<std::uint8_t>* written : {&byPixel, &bySpan}) {
          EXPECT_EQ((*written)[i * 4 + red], want[0]);
          EXPECT_EQ((*written)[i * 4 + 1], want[1]);
          EXPECT_EQ((*written)[i * 4 + 2 - red], want[2]);
          EXPECT_EQ((*written)[i * 4 + 3], want[3]);
        }
      }
    }
  }
}

// Over 8-bit texels of every code in every channel, sources whose alpha is
// 0, -0, below 0 or NaN (their colours of every kind) leave the texels of
// "over" blends as they were, through the span writer as through the
// pixel writer; rows of them with sources above 0 between them give the
// pixel writer's bytes too.
TEST(RasterWriters, EightBitTexelsUnderSourcesOfNoAlphaKeepTheirCodes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float alphas[] = {0.0f, -0.0f, -0.5f, nan, -inf};
  const float colours[] = {0.0f, 1.0f, 0.5f, -0.25f, 1.75f, nan, inf, -inf, 0.3f};
  const std::uint32_t over[][2] = {{rd::kBlendZero, rd::kBlendOne},
                                   {rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha},
                                   {rd::kBlendOne, rd::kBlendInvSrcAlpha}};
  constexpr std::uint32_t kCount = 256;
  std::vector<std::uint8_t> under(kCount * 4);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    const std::uint8_t texel[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 5)};
    std::memcpy(&under[i * 4], texel, 4);
  }
  for (const impl::TexelKind kind : {impl::TexelKind::Rgba8, impl::TexelKind::Bgra8}) {
    for (const auto& alpha : over) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " alpha blend " << alpha[0] << " " << alpha[1]);
      impl::DrawJob job;
      impl::ColorTarget t;
      t.format = kind == impl::TexelKind::Rgba8 ? rd::kFormatR8G8B8A8Unorm : rd::kFormatB8G8R8A8Unorm;
      t.kind = kind;
      t.texelBytes = 4;
      t.normalized = true;
      t.blend = rd::RenderTargetBlendDesc{true,     rd::kBlendSrcAlpha, rd::kBlendInvSrcAlpha, rd::kBlendOpAdd,
                                          alpha[0], alpha[1],           rd::kBlendOpAdd,       0xF};
      t.write = impl::colorWriteFor(t);
      const impl::ColorSpanWrite span = impl::colorSpanWriteFor(t);
      ASSERT_NE(span, nullptr);
      for (int mixed = 0; mixed < 2; ++mixed) {
        std::vector<KernelFloat4> sources(kCount);
        for (std::uint32_t i = 0; i < kCount; ++i) {
          // Mixed rows: a source above 0 every fifth pixel.
          const float a = mixed != 0 && i % 5 == 3 ? 0.4f : alphas[i % 5];
          sources[i] = KernelFloat4{colours[i % 9], colours[(i / 9) % 9], colours[(i / 3) % 9], a};
        }
        std::vector<std::uint8_t> byPixel = under;
        for (std::uint32_t i = 0; i < kCount; ++i) t.write(job, t, byPixel.data() + i * 4, sources[i], sources[i]);
        std::vector<std::uint8_t> bySpan = under;
        // Spans of 64 pixels and one of 61, the last 3 pixels by the pixel writer.
        for (std::uint32_t i = 0; i < kCount; i += 64) {
          span(job, bySpan.data() + i * 4, &sources[i], i + 64 < kCount ? 64u : 61u);
        }
        for (std::uint32_t i = kCount - 3; i < kCount; ++i) t.write(job, t, bySpan.data() + i * 4, sources[i], sources[i]);
        EXPECT_TRUE(bySpan == byPixel) << "mixed " << mixed;
        if (mixed == 0) {
          EXPECT_TRUE(byPixel == under);
        }
      }
    }
  }
}

// What a drawn tile came out as: the texels but those of the bounds of
// the ones differing from a corner's, exactly, for texels of every size
// and rows of every length against the ones found texel by texel.
TEST(RasterWriters, TilesFindTheBoundsOfTheTexelsOtherThanACornersExactly) {
  for (const std::uint32_t bytes : {2u, 4u, 8u, 12u, 16u}) {
    // Rows shorter and longer than the 32-byte and 16-byte steps, and
    // those with a part past the last whole step.
    for (const std::int32_t width : {1, 3, 5, 8, 13, 64}) {
      const std::int32_t height = 7;
      // Odd texels: none, one at each corner, one inside, a pair apart, a
      // whole row differing, every texel but one.
      const std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> cases = {
          {},
          {{0, 0}},
          {{width - 1, height - 1}},
          {{width - 1, 0}},
          {{width / 2, height / 2}},
          {{width / 3, 1}, {width - 1, 5}},
          {{0, 3}, {width - 1, 3}},
      };
      for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes, " << width << " wide, case " << c);
        const std::uint32_t pitch = static_cast<std::uint32_t>(width) * bytes + 8;
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(pitch) * height + 16, 0x5A);
        for (std::int32_t y = 0; y < height; ++y) {
          for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(width) * bytes; ++b) texels[y * pitch + b] = 0x11 + b % bytes;
        }
        // An odd texel differs in its last byte only.
        for (const auto& [x, y] : cases[c]) texels[y * pitch + x * bytes + bytes - 1] ^= 0x80;
        impl::ColorTarget t;
        t.base = texels.data();
        t.rowPitch = pitch;
        t.texelBytes = bytes;
        const impl::PixelRect r{0, 0, width, height};
        // What a texel-by-texel search finds from the first corner, else
        // from the last.
        const auto bounds = [&](std::int32_t cx, std::int32_t cy) {
          impl::PixelRect b{width, height, 0, 0};
          for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
              if (std::memcmp(&texels[y * pitch + x * bytes], &texels[cy * pitch + cx * bytes], bytes) == 0) continue;
              b = impl::PixelRect{std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
            }
          }
          return b.empty() ? impl::PixelRect{} : b;
        };
        const auto whole = [&](const impl::PixelRect& b) { return b.x0 == 0 && b.y0 == 0 && b.x1 == width && b.y1 == height; };
        impl::PixelRect want = bounds(0, 0);
        std::int32_t cornerX = 0;
        std::int32_t cornerY = 0;
        if (whole(want)) {
          want = bounds(width - 1, height - 1);
          cornerX = width - 1;
          cornerY = height - 1;
        }
        rd::codec::TexelPattern pattern;
        impl::PixelRect other;
        const bool one = impl::oneTexelIn(t, r, &pattern, &other);
        ASSERT_EQ(one, !whole(want));
        // Told a rectangle outside which the texels are known alike (the odd
        // ones' bounds, those a texel wider each way, a band of rows from
        // the first, none where there are none): the same answer.
        impl::PixelRect odd{width, height, 0, 0};
        for (const auto& [x, y] : cases[c]) {
          odd = impl::PixelRect{std::min(odd.x0, x), std::min(odd.y0, y), std::max(odd.x1, x + 1), std::max(odd.y1, y + 1)};
        }
        const std::vector<impl::PixelRect> changes =
            cases[c].empty()
                ? std::vector<impl::PixelRect>{impl::PixelRect{}, impl::PixelRect{0, 1, 1, 2}, r}
                : std::vector<impl::PixelRect>{odd, impl::PixelRect{odd.x0 - 1, odd.y0 - 1, odd.x1 + 1, odd.y1 + 1},
                                               impl::PixelRect{0, 0, width, odd.y1}};
        for (const impl::PixelRect& changed : changes) {
          rd::codec::TexelPattern told;
          impl::PixelRect toldOther;
          ASSERT_EQ(impl::oneTexelIn(t, r, &told, &toldOther, &changed), one);
          if (!one) continue;
          EXPECT_EQ(std::memcmp(told.value, pattern.value, bytes), 0);
          EXPECT_EQ(toldOther.empty(), other.empty());
          if (!other.empty()) {
            EXPECT_EQ(toldOther.x0, other.x0);
            EXPECT_EQ(toldOther.y0, other.y0);
            EXPECT_EQ(toldOther.x1, other.x1);
            EXPECT_EQ(toldOther.y1, other.y1);
          }
        }
        if (!one) continue;
        EXPECT_EQ(std::memcmp(pattern.value, &texels[cornerY * pitch + cornerX * bytes], bytes), 0);
        EXPECT_EQ(other.empty(), want.empty());
        if (!want.empty()) {
          EXPECT_EQ(other.x0, want.x0);
          EXPECT_EQ(other.y0, want.y0);
          EXPECT_EQ(other.x1, want.x1);
          EXPECT_EQ(other.y1, want.y1);
        }
      }
    }
  }
}

}  // namespace
}  // namespace d3d11_test

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// Glyph quads as the font system builds them: glyph g at x = 10 g, its z
// set to something the call must replace.
std::vector<ColorTexVertex> glyphs(std::uint32_t count) {
  std::vector<ColorTexVertex> out;
  for (std::uint32_t g = 0; g < count; ++g) {
    const float x = 10.0f * static_cast<float>(g);
    out.push_back({x, 0, 5.0f, 0xFFFFFFFFu, 0, 0});
    out.push_back({x + 8, 0, 5.0f, 0xFFFFFFFFu, 1, 0});
    out.push_back({x, 8, 5.0f, 0xFFFFFFFFu, 0, 1});
    out.push_back({x + 8, 8, 5.0f, 0xFFFFFFFFu, 1, 1});
  }
  return out;
}

class DrawFontTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(page_[i].create(8, 8, d3d::kFormatB8G8R8A8Unorm, 1));
    pages_[0] = &page_[0];
    pages_[1] = &page_[1];
  }
  void TearDown() override {
    for (Texture& t : page_) t.release();
    DrawTest::TearDown();
  }
  // n glyphs on page 0 of font index at key.
  void text(std::uint32_t n, std::uint8_t font = 1, float key = 2.0f, bool additive = false,
            const ClipRect* clip = nullptr, const Draw2DOptions& options = {}) {
    const std::vector<ColorTexVertex> v = glyphs(n);
    const std::vector<std::uint8_t> onPage(n, 0);
    helper_->drawFont(v.data(), n, font, pages_, onPage.data(), key, additive, kFontShader, options, clip);
  }

  static constexpr std::uint32_t kFontShader = 5;
  Texture page_[2];
  const Texture* pages_[DrawHelper::kFontPageCount] = {};
};

// Two strings of one font share a command; the second's indices start at
// four times the first's glyph count, and every z becomes the call's depth.
TEST_F(DrawFontTest, StringsOfOneFontAndStateShareACommand) {
  text(3);
  text(2);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawFont>();
  ASSERT_EQ(drawn.size(), 1u);
  const DrawHelper::ComDrawFont& font = *drawn[0];
  EXPECT_EQ(font.glyphCount_, 5u);
  EXPECT_EQ(font.shaderId_, kFontShader);
  const std::uint16_t second[6] = {12, 14, 13, 13, 14, 15};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(font.indices_[18 + i], second[i]) << i;
  const auto* v = static_cast<const ColorTexVertex*>(font.vertices_);
  EXPECT_EQ(v[12].x, 0.0f);  // the second string's first glyph
  EXPECT_EQ(v[19].z, 0.0f);
  EXPECT_EQ(font.pages_[0], &page_[0]);
  EXPECT_EQ(font.pages_[2], &helper_->whiteTexture_);  // missing pages draw white

  const ClipRect clip{1, 0, 0, 100, 100};
  struct Case {
    const char* what;
    std::uint8_t font;
    float key;
    bool additive;
    const ClipRect* clip;
    std::size_t commands;
  };
  const Case cases[] = {{"same", 1, 2.0f, false, nullptr, 1},
                        {"another font", 2, 2.0f, false, nullptr, 2},
                        {"another key", 1, 3.0f, false, nullptr, 2},
                        {"additive", 1, 2.0f, true, nullptr, 2},
                        {"clipped", 1, 2.0f, false, &clip, 2}};
  for (const Case& c : cases) {
    nextLists();
    text(1);
    text(1, c.font, c.key, c.additive, c.clip);
    helper_->flush(-1);
    EXPECT_EQ(entries().size(), c.commands) << c.what;
  }
}

// A new command has room for at least 256 glyphs, or exactly the string;
// a string beyond what 16-bit indices reach is not drawn.
TEST_F(DrawFontTest, NewCommandsHoldTheLongerOfTheStringAndTheDefault) {
  struct Case {
    std::uint32_t glyphs;
    std::uint32_t vertexCapacity;  // 0: nothing drawn
  };
  const Case cases[] = {{10, 1024}, {300, 1200}, {16384, 65536}, {16385, 0}, {0, 0}};
  for (const Case& c : cases) {
    nextLists();
    text(c.glyphs);
    const DrawHelper::BatchSlot& slot = helper_->batchSlots_[0];
    if (c.vertexCapacity == 0) {
      EXPECT_EQ(slot.command, nullptr) << c.glyphs;
      continue;
    }
    ASSERT_NE(slot.command, nullptr) << c.glyphs;
    EXPECT_EQ(slot.vertexCapacity, c.vertexCapacity) << c.glyphs;
    EXPECT_EQ(slot.indexCapacity, c.vertexCapacity / 4 * 6) << c.glyphs;
    EXPECT_EQ(slot.byteCapacity, c.vertexCapacity / 4) << c.glyphs;
    helper_->flush(-1);
  }
  // The 300-glyph batch is full: one more glyph opens another command.
  nextLists();
  text(300);
  text(1);
  helper_->flush(-1);
  EXPECT_EQ(entries().size(), 2u);
}

// With the depth option both calls use program 26 and write depth; the
// depth is one value for the whole call.
TEST_F(DrawFontTest, TheDepthOptionSelectsTheAlphaTestedProgramAndWritesDepth) {
  setDepthMode(true);
  Draw2DOptions depth;
  depth.depthMode = 1;
  helper_->swap();
  text(2, 1, 3.0f, false, nullptr, depth);
  std::vector<DFGlyphVertex> df(4);
  const std::uint8_t onPage[1] = {0};
  helper_->drawFontDF(df.data(), 1, pages_, onPage, 3.0f, false, depth, nullptr);
  helper_->drawFontDF(df.data(), 1, pages_, onPage, 4.0f, false, Draw2DOptions{}, nullptr);
  helper_->flushFrame();
  const auto list = entries();
  ASSERT_EQ(list.size(), 3u);
  int withDepth = 0;
  for (const RenderCommand* e : list) {
    const auto* command = static_cast<const DrawHelper::ComDrawFontCommon*>(e->item);
    if (command->depthTest_) {
      ++withDepth;
      EXPECT_EQ(command->shaderId_, DrawHelper::kShaderFontDepth);
      EXPECT_EQ(command->depthWrite_, 1u);
    } else {
      EXPECT_EQ(command->shaderId_, DrawHelper::kShaderFontDF);
    }
  }
  EXPECT_EQ(withDepth, 2);
  for (const RenderCommand* e : list) {
    const auto* font = dynamic_cast<const DrawHelper::ComDrawFont*>(e->item);
    if (!font || font->fontIndex_ != 1) continue;
    const auto* v = static_cast<const ColorTexVertex*>(font->vertices_);
    EXPECT_FLOAT_EQ(v[0].z, -3.0f);  // the frame's first depth at key 3
    EXPECT_EQ(v[7].z, v[0].z);
  }
}

// Program 26 reads 24-byte glyph vertices: distance-field glyphs with the
// depth option are stored in that layout (position, fill colour, page
// coordinate) and drawn at that stride; without it they keep theirs.
TEST_F(DrawFontTest, DistanceFieldGlyphsWithTheDepthOptionDrawInTheLayoutOfTheirProgram) {
  setDepthMode(true);
  Draw2DOptions depth;
  depth.depthMode = 1;
  const std::vector<DFGlyphVertex> df = {{0, 0, 5, 0xFF0000FFu, 0xFF00FF00u, 0.25f, 0.5f, 0.3f},
                                         {8, 0, 5, 0xFF0000FFu, 0xFF00FF00u, 0.75f, 0.5f, 0.3f},
                                         {0, 8, 5, 0xFF0000FFu, 0xFF00FF00u, 0.25f, 1.0f, 0.3f},
                                         {8, 8, 5, 0xFF0000FFu, 0xFF00FF00u, 0.75f, 1.0f, 0.3f}};
  const std::uint8_t onPage[1] = {0};
  struct Case {
    bool depthOption;
    std::uint32_t stride;
  };
  for (const Case c : {Case{true, 24}, Case{false, 32}}) {
    SCOPED_TRACE(c.depthOption);
    helper_->drawFontDF(df.data(), 1, pages_, onPage, 3.0f, false, c.depthOption ? depth : Draw2DOptions{}, nullptr);
    helper_->flushFrame();  // a depth-tested batch stays parked until then
    const RenderCommand* entry = lastEntry();
    ASSERT_NE(entry, nullptr);
    if (c.depthOption) {
      const auto* font = dynamic_cast<const DrawHelper::ComDrawFont*>(entry->item);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->shaderId_, DrawHelper::kShaderFontDepth);
      EXPECT_EQ(font->fontIndex_, DrawHelper::kDistanceFieldFontIndex);
      const auto* v = static_cast<const ColorTexVertex*>(font->vertices_);
      EXPECT_EQ(v[1].x, 8.0f);
      EXPECT_EQ(v[1].color, 0xFF0000FFu);
      EXPECT_EQ(v[1].u, 0.75f);
      EXPECT_EQ(v[3].v, 1.0f);
    }
    d3d::clearDrawLog(immediate_);
    frame();
    const char16_t* marker = c.depthOption ? u"ComDrawFont::Render" : u"ComDrawFontWithDFHemming::Render";
    std::vector<d3d::DrawRecord> drawn = d3d::drawsInMarker(immediate_, marker);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertexBuffers[0].second.stride, c.stride);
    EXPECT_EQ(drawn[0].count, 6u);
  }
}

// Pages made at run time (no file) match only themselves.
TEST_F(DrawFontTest, PagesNotLoadedFromAFileMatchOnlyThemselves) {
  text(1);
  pages_[0] = &page_[1];
  text(1);
  pages_[0] = &page_[0];
  text(1);
  helper_->flush(-1);
  EXPECT_EQ(entries().size(), 3u);
}

// Drawn through a frame: one upload, one draw per run of glyphs on one page;
// a page past the eighth draws white.
TEST_F(DrawFontTest, GlyphsDrawInRunsOfOnePage) {
  const std::vector<ColorTexVertex> v = glyphs(5);
  const std::uint8_t onPages[5] = {0, 0, 1, 0, 9};
  helper_->drawFont(v.data(), 5, 1, pages_, onPages, 2.0f, false, kFontShader, Draw2DOptions{}, nullptr);
  std::vector<DFGlyphVertex> df(8);
  const std::uint8_t dfPages[2] = {1, 1};
  helper_->drawFontDF(df.data(), 2, pages_, dfPages, 1.0f, false, Draw2DOptions{}, nullptr);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> drawn = d3d::drawsInMarker(immediate_, u"ComDrawFont::Render");
  ASSERT_EQ(drawn.size(), 4u);
  const std::uint32_t starts[4] = {0, 12, 18, 24};
  const std::uint32_t counts[4] = {12, 6, 6, 6};
  const Texture* bound[4] = {&page_[0], &page_[1], &page_[0], &helper_->whiteTexture_};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn[i].start, starts[i]) << i;
    EXPECT_EQ(drawn[i].count, counts[i]) << i;
    // The test's white texture has no image: nothing is bound for it.
    const d3d::ShaderResourceView* view = bound[i]->getSurface().shaderResourceView_;
    ASSERT_EQ(drawn[i].ps.resources.size(), view ? 1u : 0u) << i;
    if (view) {
      EXPECT_EQ(drawn[i].ps.resources[0].second.id, d3d::objectId(view)) << i;
    }
    // One upload: every run reads the same bytes.
    EXPECT_EQ(drawn[i].vertexBuffers[0].second.offset, drawn[0].vertexBuffers[0].second.offset) << i;
  }
  const std::vector<d3d::DrawRecord> df2 = d3d::drawsInMarker(immediate_, u"ComDrawFontWithDFHemming::Render");
  ASSERT_EQ(df2.size(), 1u);
  EXPECT_EQ(df2[0].count, 12u);
  EXPECT_EQ(df2[0].vertexBuffers[0].second.stride, 32u);
}

// Glyphs written in place record what drawFont records of the written
// count, however many were reserved: fewer than reserved still join an open
// batch, none opens nothing, and a new command's room is the written count's.
TEST_F(DrawFontTest, GlyphsWrittenInPlaceRecordWhatTheWrittenCountWould) {
  struct Writer {
    std::uint32_t count;
  };
  auto write = [](void* context, ColorTexVertex* vertices, std::uint8_t* onPage, float z) -> std::uint32_t {
    const std::uint32_t n = static_cast<Writer*>(context)->count;
    const std::vector<ColorTexVertex> v = glyphs(n);
    for (std::uint32_t i = 0; i < 4 * n; ++i) vertices[i] = {v[i].x, v[i].y, z, v[i].color, v[i].u, v[i].v};
    for (std::uint32_t g = 0; g < n; ++g) onPage[g] = 1;
    return n;
  };
  auto inPlace = [&](std::uint32_t reserved, std::uint32_t written) {
    Writer writer{written};
    helper_->drawFontWith(reserved, write, &writer, 1, pages_, 2.0f, false, kFontShader, Draw2DOptions{}, nullptr);
  };
  text(200);      // room for 256
  inPlace(100, 50);
  inPlace(10, 0);
  helper_->flush(-1);
  inPlace(300, 20);  // a new command with room for 256
  text(237);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawFont>();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0]->glyphCount_, 250u);
  EXPECT_EQ(drawn[0]->indices_[6 * 200], 800u);
  EXPECT_EQ(drawn[0]->indices_[6 * 249 + 5], 999u);
  EXPECT_EQ(drawn[0]->glyphPages_[249], 1u);
  EXPECT_EQ(static_cast<const ColorTexVertex*>(drawn[0]->vertices_)[4 * 249 + 1].x, 498.0f);  // the written glyph 49
  EXPECT_EQ(drawn[1]->glyphCount_, 20u);
  EXPECT_EQ(drawn[2]->glyphCount_, 237u);
}

}  // namespace
}  // namespace ovn

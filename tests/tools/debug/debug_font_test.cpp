#include "tools/debug/debug_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/unicode_helper.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/pixel_font_writer.h"

namespace ovn {
namespace {

class DebugFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    DebugFont::createInstance(nullptr);
    font_ = DebugFont::getInstance();
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DebugFont::destroyInstance(); }
  // Frames of dt seconds until the notices are gone; the time they took.
  float runUntilEmpty(float dt, float limit) {
    float t = 0.0f;
    while (font_->notices().count() > 0 && t < limit) {
      font_->updateNotices(dt);
      t += dt;
    }
    return t;
  }
  DebugFont* font_ = nullptr;
};

TEST_F(DebugFontTest, ANoticeFadesInStaysItsTimeAndFadesOut) {
  DebugFont::createInstance(nullptr);  // one instance
  EXPECT_EQ(DebugFont::getInstance(), font_);
  font_->addNotice(2.0f, std::string(300, 'n').c_str(), 0xFF00FFFFu);
  ASSERT_EQ(font_->notices().count(), 1u);
  const DebugFont::Notice& notice = font_->notices()[0];
  EXPECT_EQ(std::string(notice.text).size(), 255u);
  EXPECT_EQ(notice.y, 300.0f);
  EXPECT_EQ(notice.width, 1920.0f);  // no font to measure with
  font_->updateNotices(0.25f);
  EXPECT_FLOAT_EQ(font_->notices()[0].alpha, 0.5f);
  // 2 s shown, then a third of a second fading out.
  const float lived = 0.25f + runUntilEmpty(1.0f / 60.0f, 10.0f);
  EXPECT_NEAR(lived, 2.0f + 1.0f / 3.0f, 0.05f);
  EXPECT_EQ(font_->notices().count(), 0u);
}

TEST_F(DebugFontTest, ANewerNoticePushesTheOlderDown72PixelsIn072Seconds) {
  font_->addNotice(5.0f, "first", 0xFFFFFFFFu);
  font_->addNotice(5.0f, "second", 0xFFFFFFFFu);
  ASSERT_EQ(font_->notices().count(), 2u);
  EXPECT_EQ(font_->notices()[0].rowsToMove, 1);
  for (int i = 0; i < 73; ++i) font_->updateNotices(0.01f);
  const float moved = font_->notices()[0].y;
  EXPECT_GE(moved, 372.0f);
  EXPECT_LE(moved, 373.01f);  // one row of 72, within a frame's slide
  EXPECT_EQ(font_->notices()[0].rowsToMove, 0);
  for (int i = 0; i < 30; ++i) font_->updateNotices(0.01f);
  EXPECT_EQ(font_->notices()[0].y, moved);  // it stops there
  EXPECT_EQ(font_->notices()[1].y, 300.0f);
  EXPECT_FALSE(DebugFont::isEnabled());
}

// The sample tree's font 0 (24-texel cells, 2-texel pixels), its sheet
// loaded as font 0's page.
class DebugFontText : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    UnicodeHelper::create();
    Font::create();
    FontPack* pack = Font::getInstance()->findOrCreateFont(0, false);
    ASSERT_TRUE(pack->textures[0].create(16 * 24, 8 * 24, platform::d3d11::kFormatB8G8R8A8Unorm, 1));
    const std::vector<std::uint8_t> bytes = test::writeGly(test::pixelGlyphFont(24, 2));
    ASSERT_TRUE(Font::getInstance()->loadGlyphFile(0, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                   &pack->textures[0]));
  }
  void TearDown() override {
    DebugFont::showText(false);
    Font::destroy();
    UnicodeHelper::destroy();
    DrawTest::TearDown();
  }
};

// The debug listings cost nothing until the program shows them; then each
// line is font 0's glyphs, every character half the size wide, as the debug
// menu lays out its right-aligned values.
TEST_F(DebugFontText, PrintDrawsFontZeroOnlyWhileShownEachCharacterHalfItsSize) {
  DebugFont::print(20.0f, 240.0f, -10900.0f, 32.0f, 32.0f, "VRAM:", 0xFFFFFFFFu);
  EXPECT_TRUE(test::drawnGlyphs(0).empty());

  DebugFont::showText(true);
  EXPECT_TRUE(DebugFont::isTextShown());
  DebugFont::print(20.0f, 240.0f, -10900.0f, 32.0f, 32.0f, "DrawSystemInfo", 0xFFFFFFFFu);
  DebugFont::print(20.0f, 272.0f, -10900.0f, 32.0f, 32.0f, nullptr, 0xFFFFFFFFu);
  const std::vector<test::DrawnGlyph> glyphs = test::drawnGlyphs(0);
  ASSERT_EQ(test::textOf(glyphs), u"DrawSystemInfo");
  for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_NEAR(glyphs[i].x - glyphs[i - 1].x, 16.0f, 0.5f) << i;
  EXPECT_EQ(glyphs[0].argb, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(Font::getInstance()->measureText(32.0f, u"DrawSystemInfo", true, 0, 0.0f), 14 * 16.0f);
}

// Font 0's sheet: every printable character a glyph of its own (no box, no
// copy of another), its ink inside its record's rectangle and clear beyond
// it, so that neither a missing shape nor a neighbour's ink is drawn.
TEST(PixelFont, EveryGlyphIsDistinctAndInsideItsRecord) {
  constexpr std::uint16_t kCell = 24;
  const test::GlyFile file = test::pixelGlyphFont(kCell, 2);
  const test::DdsFile sheet = test::pixelGlyphSheet(kCell, 2);
  ASSERT_EQ(file.records.size(), 95u);
  ASSERT_EQ(sheet.pixels.size(), std::size_t{sheet.width} * sheet.height * 4);
  std::vector<bool> claimed(std::size_t{sheet.width} * sheet.height, false);
  std::set<std::vector<bool>> shapes;
  for (const test::GlyFileRecord& record : file.records) {
    const char code = static_cast<char>(record.words[0]);
    const std::uint16_t x = record.words[1], y = record.words[2], width = record.words[4], height = record.words[5];
    // Bearing, ink and right bearing add up to half a cell.
    EXPECT_EQ(record.words[6] + record.words[7] + record.words[8], kCell / 2) << code;
    std::vector<bool> shape;
    for (std::uint32_t ty = y; ty < y + height; ++ty) {
      for (std::uint32_t tx = x; tx < x + width; ++tx) {
        claimed[std::size_t{ty} * sheet.width + tx] = true;
        shape.push_back(sheet.pixels[4 * (std::size_t{ty} * sheet.width + tx) + 3] != 0);
      }
    }
    const auto inked = static_cast<std::size_t>(std::count(shape.begin(), shape.end(), true));
    if (code == ' ') {
      EXPECT_EQ(inked, 0u);
      continue;
    }
    EXPECT_GT(inked, 0u) << code;
    EXPECT_LT(inked, shape.size() / 2) << code;  // a shape, not a filled box
    EXPECT_TRUE(shapes.insert(shape).second) << code << " looks like another glyph";
  }
  for (std::size_t t = 0; t < claimed.size(); ++t) {
    if (!claimed[t]) {
      ASSERT_EQ(sheet.pixels[4 * t + 3], 0) << "ink outside every glyph at texel " << t;
    }
  }
}

}  // namespace
}  // namespace ovn

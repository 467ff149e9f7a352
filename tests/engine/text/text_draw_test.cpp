// Text drawing and measuring through a bitmap font of ten-pixel glyphs: the
// effect passes and their positions, the pass limit of 1024 quads, dash
// runs merged into one glyph, widths with spacing, and the per-character
// animation's fade-in and exempt characters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/unicode_helper.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/profiler_canvas.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/text_animation.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/draw_error_log.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::GlyFile;
using test::glyRecord;

class TextDraw : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    Font::create();
    font_ = Font::getInstance();
    FontPack* pack = font_->findOrCreateFont(0, false);
    ASSERT_TRUE(pack->textures[0].create(128, 64, d3d::kFormatB8G8R8A8Unorm, 1));
    // emSize = cellSize = 10: metrics in tenths of the size.
    GlyFile file;
    file.emSize = 10;
    file.nominalSize = 10;
    file.cellSize = 10;
    file.records = {glyRecord(u'!', 0, 0, 4, 10, 3, 4, 3),  glyRecord(u'-', 10, 0, 8, 10, 1, 8, 1),
                    glyRecord(u'A', 20, 0, 8, 10, 1, 8, 1), glyRecord(u'B', 30, 0, 6, 10, 2, 6, 2),
                    glyRecord(u'W', 40, 0, 10, 10, 0, 10, 0), glyRecord(u'i', 50, 0, 2, 10, 4, 2, 4),
                    glyRecord(0x2015, 60, 0, 10, 10, 0, 10, 0)};
    const std::vector<std::uint8_t> bytes = test::writeGly(file);
    ASSERT_TRUE(font_->loadGlyphFile(0, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &pack->textures[0]));
  }
  void TearDown() override {
    Font::destroy();
    DrawTest::TearDown();
  }
  // The glyph quads of the one font command queued, in order.
  std::vector<const ColorTexVertex*> quads() {
    helper_->flush(-1);
    std::vector<const ColorTexVertex*> out;
    for (const DrawHelper::ComDrawFont* command : commands<DrawHelper::ComDrawFont>()) {
      const auto* v = static_cast<const ColorTexVertex*>(command->vertices_);
      for (std::uint32_t g = 0; g < command->glyphCount_; ++g) out.push_back(v + g * 4);
    }
    return out;
  }
  static constexpr std::uint32_t kNoRounding = 0x80;
  Font* font_ = nullptr;
};

// A character without a glyph draws as a gap (no fallback glyph in this
// font) and is a draw error naming the font and the character, once;
// newlines are no characters to draw.
TEST_F(TextDraw, ACharacterWithoutAGlyphIsADrawError) {
  test::DrawErrorLog log;
  font_->findFont(0)->name.assignCStr("sample");
  for (int frame = 0; frame < 2; ++frame) Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"A\u00E9\nB", 0xFFFFFFFFu);
  EXPECT_EQ(test::textOf(test::drawnGlyphs(0)), u"ABAB");
  const std::vector<std::string> expected = {"DrawError: font sample (0) has no glyph U+00E9"};
  EXPECT_EQ(log.lines(), expected);
}

// What reaches the font commands: nothing without a font or a text; UTF-8
// text through the Unicode helper; the debug form in font 0 over its
// one-pixel shadow; nothing once the manager is gone.
TEST_F(TextDraw, RunsReachTheFontCommandsOnlyWithAFontAndAText) {
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, nullptr, 0xFFFFFFFFu);
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"", 0xFFFFFFFFu);
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"AB", 0xFFFFFFFFu, 0, 5);  // no font 5
  Font::drawText(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, "AB", 0xFFFFFFFFu);          // no Unicode helper
  EXPECT_TRUE(quads().empty());

  UnicodeHelper::create();
  Font::drawText(1.0f, 2.0f, 1.0f, 20.0f, 20.0f, "A\xC3\xA9" "B", 0xFF00FF00u, kNoRounding);
  EXPECT_EQ(test::textOf(test::drawnGlyphs(0)), u"AB");  // U+00E9 has no glyph: skipped
  nextLists();
  Font::drawText(5.0f, 6.0f, 20.0f, 20.0f, "BA", 0xFFFFFF00u, 0xFF000000u);
  const std::vector<test::DrawnGlyph> debug = test::drawnGlyphs(0);
  ASSERT_EQ(test::textOf(debug), u"BABA");  // the shadow, then the text
  EXPECT_EQ(debug[0].argb, 0xFF000000u);
  EXPECT_EQ(debug[2].argb, 0xFFFFFF00u);
  EXPECT_FLOAT_EQ(debug[0].x - debug[2].x, 1.0f);
  EXPECT_FLOAT_EQ(debug[0].y - debug[2].y, 1.0f);
  nextLists();
  UnicodeHelper::destroy();
  Font::destroy();
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"AB", 0xFFFFFFFFu);
  EXPECT_TRUE(quads().empty());
}

TEST_F(TextDraw, OutlinePassesComeBeforeTheTextAtTheirOffsets) {
  Font::drawTextW(100.0f, 50.0f, 1.0f, 20.0f, 20.0f, u"A", 0xFFFFFFFFu, kNoRounding, 0, 0.0f, 2, 2.0f, 3.0f,
                  0xFF000000u);
  const std::vector<const ColorTexVertex*> q = quads();
  ASSERT_EQ(q.size(), 5u);
  const float expected[5][2] = {{102, 50}, {100, 53}, {98, 50}, {100, 47}, {100, 50}};
  const float left = q[4][0].x - 100.0f;  // the glyph's own offset in its box
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(q[i][0].x - left, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(q[i][0].y, expected[i][1]) << i;
  }
  EXPECT_EQ(q[0][0].color, 0xFF000000u);  // the effect colour (no red in the low byte)
  EXPECT_EQ(q[4][0].color, 0xFFFFFFFFu);
}

TEST_F(TextDraw, PassesDrawOnlyWhatTheirColoursAndLimitAllow) {
  struct Case {
    const char* name;
    std::u16string text;
    std::uint32_t color;
    std::int32_t kind;
    std::uint32_t effectColor;
    std::size_t quads;
  };
  const Case cases[] = {
      {"alpha 0 draws only the effect", u"AB", 0x00FFFFFFu, 1, 0xFF000000u, 2},
      {"effect alpha 0 draws only the text", u"AB", 0xFFFFFFFFu, 3, 0x00000000u, 2},
      {"eight-way outline", u"AB", 0xFFFFFFFFu, 3, 0xFF000000u, 18},
      {"300 characters of kind 4: the text only", std::u16string(300, u'A'), 0xFFFFFFFFu, 4, 0xFF000000u, 300},
      {"four U+2015 make one glyph", u"\u2015\u2015\u2015\u2015", 0xFFFFFFFFu, 0, 0, 1},
      {"a missing character is skipped", u"AzB", 0xFFFFFFFFu, 0, 0, 2},
  };
  for (const Case& c : cases) {
    Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, c.text.c_str(), c.color, kNoRounding, 0, 0.0f, c.kind, 1.0f,
                    1.0f, c.effectColor);
    EXPECT_EQ(quads().size(), c.quads) << c.name;
    nextLists();
  }
}

TEST_F(TextDraw, DashRunIsOneGlyphOfTheirInkAndMeasuringAddsSpacing) {
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"\u2015\u2015\u2015\u2015", 0xFFFFFFFFu, kNoRounding | 1);
  const std::vector<const ColorTexVertex*> q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0][1].x - q[0][0].x, 4 * 20.0f);  // four times the ink width
  const float a = font_->getCharSize(20.0f, u'A', true, 0);
  const float b = font_->getCharSize(20.0f, u'B', true, 0);
  EXPECT_FLOAT_EQ(a, 20.0f);  // (1 + 8 + 1) / 10 of the size
  EXPECT_FLOAT_EQ(font_->measureText(20.0f, u"AB", true, 0, 2.0f), a + b + 4.0f);
  font_->addNoSpacingChar(u'A');
  EXPECT_FLOAT_EQ(font_->measureText(20.0f, u"AB", true, 0, 2.0f), a + b + 2.0f);
  // Without metrics: half the size up to U+00FF, the size above.
  EXPECT_FLOAT_EQ(font_->measureText(20.0f, u"A\u3042", false, 0, 0.0f), 30.0f);
  EXPECT_FLOAT_EQ(getCharSize(20.0f, u'A', true, 0), a);
}

// A run drawn after another one sharing its font draws as it does after a
// run that shares nothing with it, whatever the two differ in.
TEST_F(TextDraw, RunsAfterOthersDrawAsOnTheirOwn) {
  // The corners and texture coordinates of text's outline and fill passes.
  auto draw = [&](const char16_t* text, float size, float height, std::uint32_t flags) {
    Font::drawTextW(3.25f, 4.5f, 1.0f, size, height, text, 0xFFFFFFFFu, kNoRounding | flags, 0, 1.5f, 3, 2.0f, 2.0f,
                    0xFF000000u);
    std::vector<float> out;
    for (const ColorTexVertex* v : quads())
      for (int k = 0; k < 4; ++k) out.insert(out.end(), {v[k].x, v[k].y, v[k].u, v[k].v});
    nextLists();
    return out;
  };
  draw(u"ABWi!", 20.0f, 20.0f, 0);
  font_->swap();  // the glyphs are in the read map from here
  struct Run {
    const char16_t* text;
    float size, height;
    std::uint32_t flags;
  };
  const Run cases[][2] = {
      {{u"AB", 20.0f, 20.0f, 0}, {u"BWA", 20.0f, 20.0f, 0}},  // the same arguments, other glyphs
      {{u"AB", 20.0f, 20.0f, 0}, {u"AB", 30.0f, 20.0f, 0}},
      {{u"AB", 20.0f, 20.0f, 0}, {u"AB", 20.0f, 26.0f, 0}},
      {{u"AB", 20.0f, 20.0f, 0}, {u"AB", 20.0f, 20.0f, 1}},  // proportional
      {{u"Wi", 20.0f, 20.0f, 1}, {u"iW", 20.0f, 20.0f, 0}},
      {{u"A\u00E9", 20.0f, 20.0f, 0}, {u"A!", 20.0f, 20.0f, 0}},  // after a glyph looked up on the spot
  };
  for (const auto& [before, run] : cases) {
    draw(u"\u00E9", 11.0f, 11.0f, 0);  // no glyph: shares nothing
    const std::vector<float> alone = draw(run.text, run.size, run.height, run.flags);
    ASSERT_FALSE(alone.empty());
    draw(u"\u00E9", 11.0f, 11.0f, 0);
    draw(before.text, before.size, before.height, before.flags);
    EXPECT_EQ(draw(run.text, run.size, run.height, run.flags), alone)
        << std::u16string(before.text).size() << " then " << std::u16string(run.text).size();
  }
  // A character that stops taking the spacing.
  draw(u"AB", 20.0f, 20.0f, 0);
  font_->addNoSpacingChar(u'A');
  const std::vector<float> after = draw(u"AB", 20.0f, 20.0f, 0);
  draw(u"\u00E9", 11.0f, 11.0f, 0);
  EXPECT_EQ(after, draw(u"AB", 20.0f, 20.0f, 0));
}

TEST_F(TextDraw, FadeInShowsCharactersByTheirRandomValue) {
  TextAnimation animation;
  animation.fadeIn = true;
  animation.elapsed = 0.25f;
  const std::u16string text(200, u'W');
  // Seeds until one gives a character with r mod 100 = 0 and one with 5 or
  // more (most do).
  for (animation.seed = 1; animation.seed < 50; ++animation.seed) {
    const TextAnimationRandom random(animation.seed);
    std::int32_t zero = -1, late = -1;
    for (std::uint32_t i = 0; i < text.size(); ++i) {
      if (random.at(i) % 100 == 0 && zero < 0) zero = static_cast<std::int32_t>(i);
      if (random.at(i) % 100 >= 5 && late < 0) late = static_cast<std::int32_t>(i);
    }
    if (zero < 0 || late < 0) continue;
    Font::drawTextW(0.0f, 0.0f, 1.0f, 10.0f, 10.0f, text.c_str(), 0xFFFFFFFFu, kNoRounding, 0, 0.0f, 0, 0, 0, 0, 0.0f,
                    &animation);
    const std::vector<const ColorTexVertex*> q = quads();
    ASSERT_EQ(q.size(), text.size());
    EXPECT_NEAR(static_cast<double>(q[zero][0].color >> 24), 127.5, 0.6);  // 0.5 of 255
    EXPECT_EQ(q[late][0].color >> 24, 0u);
    return;
  }
  FAIL() << "no seed gave both kinds of character";
}

TEST_F(TextDraw, ExemptCharactersNeverPulse) {
  TextAnimation animation;
  animation.pulse = 5.0f;
  animation.scaleJitter = 1.0f;
  animation.seed = 7;
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"i!A", 0xFFFFFFFFu, kNoRounding);
  const std::vector<const ColorTexVertex*> plain = quads();
  nextLists();
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"i!A", 0xFFFFFFFFu, kNoRounding, 0, 0.0f, 0, 0, 0, 0, 0.0f,
                  &animation);
  const std::vector<const ColorTexVertex*> animated = quads();
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_EQ(animated.size(), 3u);
  for (int g = 0; g < 2; ++g) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(animated[g][k].x, plain[g][k].x) << g;
      EXPECT_FLOAT_EQ(animated[g][k].y, plain[g][k].y) << g;
    }
  }
  EXPECT_NE(animated[2][0].x, plain[2][0].x);  // "A" pulses
}

TEST_F(TextDraw, RoundedVerticesAreTheCeilingOfTheUnroundedOnes) {
  // Negative halves round to -0, values past 2^23 are whole already.
  const float positions[][2] = {{-10.75f, -20.5f}, {-1.5f, 0.25f}, {3.0f, -0.0f}, {8388607.5f, -8388609.0f},
                                {1.0e9f, -3.0e9f}, {-19.99f, 7.01f}};
  for (const auto& at : positions) {
    Font::drawTextW(at[0], at[1], 1.0f, 20.0f, 20.0f, u"AB", 0xFFFFFFFFu, kNoRounding);
    const std::vector<const ColorTexVertex*> exact = quads();
    nextLists();
    Font::drawTextW(at[0], at[1], 1.0f, 20.0f, 20.0f, u"AB", 0xFFFFFFFFu, 0);
    const std::vector<const ColorTexVertex*> rounded = quads();
    nextLists();
    ASSERT_EQ(exact.size(), 2u);
    ASSERT_EQ(rounded.size(), 2u);
    for (int g = 0; g < 2; ++g) {
      for (int k = 0; k < 4; ++k) {
        const float x = std::ceil(exact[g][k].x), y = std::ceil(exact[g][k].y);
        EXPECT_EQ(rounded[g][k].x, x) << at[0];
        EXPECT_EQ(rounded[g][k].y, y) << at[1];
        EXPECT_EQ(std::signbit(rounded[g][k].x), std::signbit(x)) << at[0];
        EXPECT_EQ(std::signbit(rounded[g][k].y), std::signbit(y)) << at[1];
      }
    }
  }
}

TEST_F(TextDraw, CodeTableTextIsConvertedAndScaledByTheWidthRateTwice) {
  const char text[] = "A\x81\x5C";  // "A" and U+2015 in code page 932
  const float halves[1] = {0.5f};
  const TextAlphaList alpha{halves, 1, 0};
  ASSERT_EQ(UnicodeHelper::instance_, nullptr);
  Font::drawTextCodeTable(0.0f, 0.0f, 1.0f, 10.0f, 20.0f, text, 0xFFFFFFFFu, kNoRounding);
  EXPECT_TRUE(quads().empty());  // no conversion without the helper

  UnicodeHelper::create();
  font_->setWidthRate(2.0f);
  Font::drawTextW(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, u"A\u2015", 0xFFFFFFFFu, kNoRounding);
  const std::vector<const ColorTexVertex*> wide = quads();
  nextLists();
  Font::drawTextCodeTable(0.0f, 0.0f, 1.0f, 10.0f, 20.0f, text, 0xFFFFFFFFu, kNoRounding, 0, 0.0f, 0, 0.0f, 0.0f, 0,
                          0.0f, nullptr, nullptr, &alpha);
  const std::vector<const ColorTexVertex*> coded = quads();
  ASSERT_EQ(wide.size(), 2u);
  ASSERT_EQ(coded.size(), 2u);
  for (int g = 0; g < 2; ++g) {
    EXPECT_FLOAT_EQ(coded[g][0].x, wide[g][0].x) << g;
    EXPECT_FLOAT_EQ(coded[g][3].x, wide[g][3].x) << g;
  }
  EXPECT_EQ(coded[0][0].color, 0x80FFFFFFu);  // the first character's alpha halved
  EXPECT_EQ(coded[1][0].color, 0xFFFFFFFFu);
  UnicodeHelper::destroy();
}

TEST_F(TextDraw, Utf8TextPassesItsPerCharacterAlphaOn) {
  const float halves[2] = {1.0f, 0.5f};
  const TextAlphaList alpha{halves, 2, 0};
  UnicodeHelper::create();
  Font::drawText(0.0f, 0.0f, 1.0f, 20.0f, 20.0f, "AB", 0xFFFFFFFFu, kNoRounding, 0, 0.0f, 0, 0.0f, 0.0f, 0,
                 0.0f, nullptr, nullptr, &alpha);
  const std::vector<const ColorTexVertex*> drawn = quads();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0][0].color, 0xFFFFFFFFu);
  EXPECT_EQ(drawn[1][0].color, 0x80FFFFFFu);  // the second character's alpha halved
  UnicodeHelper::destroy();
}

// The profiler overlay's canvas draws its text through the font manager:
// font 0, outlined four ways in the outline colour, while the manager
// exists (and the UTF-8 text converts).
TEST_F(TextDraw, ProfilerCanvasTextDrawsThroughTheFontWhileItExists) {
  DrawHelperCanvas canvas(*helper_);
  UnicodeHelper::create();
  canvas.drawText(10.0f, 20.0f, "AB", 20.0f, 20.0f, 0xFFFFFFFFu, 0xFF000000u);
  const std::vector<const ColorTexVertex*> outlined = quads();
  ASSERT_EQ(outlined.size(), 10u);  // 4 outline positions x 2, then the text
  EXPECT_EQ(outlined[0][0].color, 0xFF000000u);
  EXPECT_EQ(outlined[9][0].color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(outlined[0][0].x - outlined[8][0].x, 1.0f);  // (x + 1, y) first
  nextLists();
  canvas.drawText(10.0f, 20.0f, "AB", 20.0f, 20.0f, 0xFFFFFFFFu, 0x00000000u);
  EXPECT_EQ(quads().size(), 2u);
  nextLists();
  Font::destroy();
  canvas.drawText(10.0f, 20.0f, "AB", 20.0f, 20.0f, 0xFFFFFFFFu, 0xFF000000u);
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(getCanvasTextHooks(), nullptr);
  UnicodeHelper::destroy();
}

}  // namespace
}  // namespace ovn

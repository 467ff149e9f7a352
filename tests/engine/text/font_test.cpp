// The font manager's text queue: what reaches it is counted and kept for
// the frame until the swap, until glyphs draw; UTF-8 runs through the
// Unicode helper; measuring at the advances of a font without glyphs.

#include "engine/text/font.h"

#include <gtest/gtest.h>

#include "engine/core/unicode_helper.h"

namespace ovn {
namespace {

TEST(FontTest, WideTextIsQueuedOnlyWithTheManagerAndAText) {
  Font::drawTextW(10.0f, 20.0f, 0.0f, 24.0f, 24.0f, u"A", 0xFFFFFFFFu);  // no manager: nothing
  Font::create();
  Font* font = Font::getInstance();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->wideTextCount(), 0u);
  Font::drawTextW(10.0f, 20.0f, 0.0f, 24.0f, 24.0f, u"AB", 0xFFFFFFFFu, 1, 7, 2.0f, 3, 2.0f, 2.0f, 0xFF000000u);
  Font::drawTextW(10.0f, 20.0f, 0.0f, 24.0f, 24.0f, u"", 0xFFFFFFFFu);
  Font::drawTextW(10.0f, 20.0f, 0.0f, 24.0f, 24.0f, nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(font->wideTextCount(), 1u);
  Font::destroy();
  EXPECT_EQ(Font::getInstance(), nullptr);
}

TEST(FontTest, TheFramesRunsAreKeptAsGivenUntilTheSwap) {
  Font::create();
  Font* font = Font::getInstance();
  ASSERT_NE(font, nullptr);
  // UTF-8 text needs the Unicode helper.
  Font::drawText(1.0f, 2.0f, -1.0f, 24.0f, 20.0f, "x", 0xFF00FF00u, 0, 7, 0.0f, 2, 2.0f, 2.0f, 0x80000000u);
  EXPECT_TRUE(font->queuedTexts().empty());
  UnicodeHelper::create();
  Font::drawText(1.0f, 2.0f, -1.0f, 24.0f, 20.0f, "a\xC3\xA9", 0xFF00FF00u, 0, 7, 0.5f, 2, 2.0f, 3.0f, 0x80000000u);
  Font::drawTextW(5.0f, 6.0f, 0.0f, 10.0f, 10.0f, u"w", 0xFFFFFFFFu);
  const std::vector<Font::QueuedText> queued = font->queuedTexts();
  ASSERT_EQ(queued.size(), 2u);
  const Font::QueuedText& q = queued[0];
  EXPECT_EQ(q.text, u"a\u00E9");
  EXPECT_EQ(q.x, 1.0f);
  EXPECT_EQ(q.y, 2.0f);
  EXPECT_EQ(q.depth, -1.0f);
  EXPECT_EQ(q.size, 24.0f);
  EXPECT_EQ(q.height, 20.0f);
  EXPECT_EQ(q.color, 0xFF00FF00u);
  EXPECT_EQ(q.fontId, 7);
  EXPECT_EQ(q.spacing, 0.5f);
  EXPECT_EQ(q.effectKind, 2);
  EXPECT_EQ(q.dy, 3.0f);
  EXPECT_EQ(q.effectColor, 0x80000000u);
  EXPECT_EQ(queued[1].text, u"w");
  font->swap();
  EXPECT_TRUE(font->queuedTexts().empty());

  // A frame keeps at most kQueueCapacity runs; all are counted.
  const std::uint32_t before = font->wideTextCount();
  for (std::uint32_t i = 0; i < Font::kQueueCapacity + 3; ++i) Font::drawTextW(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, u"z", 1u);
  EXPECT_EQ(font->queuedTexts().size(), Font::kQueueCapacity);
  EXPECT_EQ(font->wideTextCount() - before, Font::kQueueCapacity + 3);
  font->swap();
  UnicodeHelper::destroy();
  Font::destroy();
}

TEST(FontTest, WithoutGlyphsCharactersAdvanceByHalfOrWholeSizeWithSpacing) {
  Font::create();
  const Font* font = Font::getInstance();
  ASSERT_NE(font, nullptr);
  struct Case {
    const char16_t* text;
    float spacing;
    float width;
  };
  const Case cases[] = {{u"AB", 2.0f, 24.0f}, {u"\u00FF\u0100", 0.0f, 30.0f}, {u"", 5.0f, 0.0f}, {nullptr, 1.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(font->measureText(20.0f, c.text, true, 0, c.spacing), c.width);
  Font::destroy();
}

}  // namespace
}  // namespace ovn

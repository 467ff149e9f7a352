// The font manager's text queue: what reaches it counts, until glyphs draw.

#include "engine/text/font.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ovn

// Measuring at the advances of a font without glyphs.

#include "engine/text/font.h"

#include <gtest/gtest.h>


namespace ovn {
namespace {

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

// Line breaking: where Latin and wide text may break, quotes and hyphens,
// the table of characters that may not begin or end a line, and the blanks
// a new line skips.
#include "engine/text/d2a_line_break.h"

#include <gtest/gtest.h>

#include <string>

namespace ovn {
namespace {

// Positions of text (from 1) where a break is allowed.
std::u16string allowed(const std::u16string& text, bool breakBeforeBlank) {
  std::u16string marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    marks.push_back(canBreakBefore(text.c_str() + i, text.c_str(), breakBeforeBlank) ? u'^' : u'.');
  }
  return marks;
}

TEST(D2aLineBreak, WhereLinesMayBreak) {
  struct Case {
    std::u16string text;
    bool breakBeforeBlank;
    std::u16string marks;
  };
  const Case cases[] = {
      {u"hello world", true, u".....^....."},
      {u"hello world", false, u"......^...."},
      {u"well-known", true, u".....^...."},
      {u"well-known", false, u".....^...."},
      // No break before the ideographic full stop or the prolonged sound
      // mark after a kanji, nor before the ditto mark; after the full stop
      // a kanji may begin a line; after an opening bracket none may.
      {u"\u4E00\u3002\u4E00", true, u"..^"},
      {u"\u4E00\u30FC\u4E00", true, u"..^"},
      {u"\u4E00\u3003", true, u".."},
      {u"\u300C\u4E00\u4E00", true, u"..^"},
      // An opening quote stays with its word, and so does a closing one.
      {u" \"word\" ", true, u".......^"},
      // A blank before a closing bracket is no place to break.
      {u"\u4E00 \uFF09", true, u"..."},
      {u"", true, u""},
  };
  for (const Case& c : cases) {
    std::u16string expected = c.marks.substr(0, c.text.size());
    EXPECT_EQ(allowed(c.text, c.breakBeforeBlank), expected) << std::string(c.text.begin(), c.text.end());
  }
  EXPECT_FALSE(canBreakBefore(nullptr, nullptr, true));
}

TEST(D2aLineBreak, CharacterClassesAndTheTable) {
  EXPECT_EQ(lineBreakTableSize, 137u);
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  for (std::uint32_t i = 0; i < lineBreakTableSize; ++i) {
    if (i > 0) {
      EXPECT_LT(lineBreakTable[i - 1].code, lineBreakTable[i].code);
    }
    begin += lineBreakTable[i].cannotBegin;
    end += lineBreakTable[i].cannotEnd;
    EXPECT_EQ(findLineBreakEntry(lineBreakTable[i].code), &lineBreakTable[i]);
  }
  EXPECT_EQ(begin, 105u);
  EXPECT_EQ(end, 36u);
  EXPECT_EQ(findLineBreakEntry(u'"'), nullptr);
  EXPECT_TRUE(cannotBeginLine(0xFFE0) && cannotEndLine(0xFFE0));
  EXPECT_FALSE(cannotBeginLine(u'a'));
  EXPECT_TRUE(isWideChar(0xFFDC));
  EXPECT_FALSE(isWideChar(0xFFDD));
  EXPECT_TRUE(isWideChar(0xD7AF));
  EXPECT_FALSE(isWideChar(0xD7B0));
  EXPECT_TRUE(isBreakBlank(0x3000));
  EXPECT_FALSE(isBreakBlank(u'\n'));
  for (char16_t c : {u'.', u'\u3001', u'\u3002'}) EXPECT_TRUE(isHangingPunctuation(c));
  EXPECT_FALSE(isHangingPunctuation(u','));
}

TEST(D2aLineBreak, ANewLineSkipsBlanksAndOneLineFeed) {
  const std::u16string text = u"  \n\nx";
  EXPECT_EQ(skipLineStartBlanks(text.c_str()), text.c_str() + 3);
  const std::u16string plain = u"\t\u3000x";
  EXPECT_EQ(skipLineStartBlanks(plain.c_str()), plain.c_str() + 2);
  EXPECT_EQ(skipLineStartBlanks(nullptr), nullptr);
}

}  // namespace
}  // namespace ovn

// Message text layout over a font without glyphs: at size 20 a Latin
// character advances 10 and a wide one 20.

#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

class LayoutTestTag : public TextTagBase {
public:
  LayoutTestTag() : TextTagBase(u"t") {}
};

struct LaidRun {
  std::u16string text;
  std::int32_t line;
  std::uint32_t tags;
  bool operator==(const LaidRun&) const = default;
};

void PrintTo(const LaidRun& p, std::ostream* os) {
  *os << '"' << std::string(p.text.begin(), p.text.end()) << "\"@" << p.line << " tags " << p.tags;
}

class TextLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    Font::create();
    TextTagHelper* helper = TextTagHelper::createInstance();
    TextTagHelper::addTag(makeTextTag<LayoutTestTag>("test"));
    ASSERT_NE(helper, nullptr);
    message_.textScale[0] = 20.0f;
    message_.textScale[1] = 16.0f;
  }
  void TearDown() override {
    TextTagHelper::destroyInstance();
    Font::destroy();
  }
  std::vector<LaidRun> layout(const char16_t* text, float boxWidth) {
    layoutText(nullptr, runs_, SimpleStringWide(text), message_, TextBox{boxWidth, -1.0f});
    std::vector<LaidRun> out;
    for (const TextRun& run : runs_) out.push_back({run.text.c_str(), run.line, run.tagCount});
    return out;
  }
  D2aMessage message_{nullptr, 1, false};
  TextRunList runs_;
};

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndAtTheBoxEdge) {
  struct Case {
    const char16_t* text;
    float box;
    std::vector<LaidRun> runs;
  };
  const Case cases[] = {
      {u"A\n\nB", -1.0f, {{u"A", 0, 0}, {u"B", 2, 0}}},
      {u"A\\nB\r", -1.0f, {{u"A", 0, 0}, {u"B", 1, 0}}},
      // A box of 20 or less never breaks.
      {u"abcdefghij", 20.0f, {{u"abcdefghij", 0, 0}}},
      // Latin words break in front of the blank, which the next line skips.
      {u"ab cd", 35.0f, {{u"ab", 0, 0}, {u"cd", 1, 0}}},
      // A word longer than the box breaks before the last character that fitted.
      {u"abcd", 35.0f, {{u"ab", 0, 0}, {u"cd", 1, 0}}},
      // A closing tag with nothing open ends the layout there.
      {u"A</t>B", -1.0f, {{u"A", 0, 0}}},
      // An unclosed tag runs to the end of the text.
      {u"A<t>B\nC", -1.0f, {{u"A", 0, 0}, {u"B", 0, 1}, {u"C", 1, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout(c.text, c.box), c.runs) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  // At size 60 a wide character (60) is wider than a box of 45: the line
  // advances once for it and the layout stops there.
  message_.textScale[0] = 60.0f;
  EXPECT_EQ(layout(u"a\u4E00b", 45.0f), (std::vector<LaidRun>{{u"a", 0, 0}}));
}

TEST_F(TextLayoutTest, TagsSplitRunsAndNineDeepTheInnermostIsText) {
  EXPECT_EQ(layout(u"a<t>b</t>c", -1.0f), (std::vector<LaidRun>{{u"a", 0, 0}, {u"b", 0, 1}, {u"c", 0, 0}}));
  std::u16string deep;
  for (int i = 0; i < 9; ++i) deep += u"<t>";
  deep += u"x";
  const std::vector<LaidRun> pieces = layout(deep.c_str(), -1.0f);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.back(), (LaidRun{u"<t>x", 0, 8}));
  // The runs' text keeps 127 characters.
  const std::u16string longText(300, u'a');
  EXPECT_EQ(layout(longText.c_str(), -1.0f).front().text.size(), 127u);
}

TEST_F(TextLayoutTest, MeasuringSumsLinesAndDropsTheTrailingSpacing) {
  message_.linespace = 4.0f;
  message_.character_gap = 1.0f;
  layout(u"AB\n\nC", -1.0f);
  float width = 0.0f;
  float height = 0.0f;
  measureLayout(nullptr, runs_, message_, width, height);
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_FLOAT_EQ(runs_[0].width, 22.0f);
  EXPECT_FLOAT_EQ(runs_[0].lineWidth, 22.0f);
  EXPECT_FLOAT_EQ(runs_[1].lineHeight, 16.0f);
  EXPECT_FLOAT_EQ(width, 21.0f);
  EXPECT_FLOAT_EQ(height, (16.0f + 4.0f) * 3.0f - 4.0f);
  runs_.clear();
  measureLayout(nullptr, runs_, message_, width, height);
  EXPECT_EQ(width, 0.0f);
  EXPECT_EQ(height, 0.0f);
}

TEST_F(TextLayoutTest, AnUnchangedTextReusesItsConversionUntilTheRegistryChanges) {
  layout(u"ab", -1.0f);
  EXPECT_EQ(message_.cacheHit, 0);
  layout(u"ab", -1.0f);
  EXPECT_EQ(message_.cacheHit, 1);
  EXPECT_EQ(message_.cachedGeneration, TextTagHelper::instance()->generation());
  TextTagHelper::destroyInstance();
  // Without a registry a new text lays out into nothing.
  EXPECT_TRUE(layout(u"cd", -1.0f).empty());
}

}  // namespace
}  // namespace ovn

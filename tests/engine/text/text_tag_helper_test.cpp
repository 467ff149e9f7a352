// The tag registry: conversion through the registered tags (the pass limit,
// case-sensitive names), scanning and the canonical length, replacement by
// name, serials and spans, and the reveal access.

#include "engine/text/text_tag_helper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/text_tags.h"

namespace ovn {
namespace {

std::u16string tagStr(const SimpleStringWide& s) { return std::u16string(s.c_str(), s.length()); }

// Appends one character on every pass: the text never settles.
class GrowingTag : public TextTagBase {
public:
  // The name never occurs in the converted text: the registry calls convertText on a registered
  // tag whether or not its name is present.
  GrowingTag() : TextTagBase(u"grow") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override {
    // Copies only when the two are different objects; in place, the text is already there and just
    // grows.
    if (&out != &in) out = in;
    out.appendCStr(u"+");
  }
};

// Each test gets a registry of its own, so tags added in one are not seen in another. The helper
// pointer is valid only until TearDown destroys the instance.
class TextTagHelperTest : public ::testing::Test {
protected:
  void SetUp() override { helper_ = TextTagHelper::createInstance(); }
  void TearDown() override { TextTagHelper::destroyInstance(); }
  TextTagHelper* helper_ = nullptr;
};

TEST_F(TextTagHelperTest, ConversionRewritesByCaseSensitiveNameAndStopsAfterNinePasses) {
  ASSERT_TRUE(TextTagHelper::addTag(makeTextTag<TextTagBr>("test")));
  SimpleStringWide out;
  helper_->convertText(out, SimpleStringWide(u"a<br>b<BR>c"));
  EXPECT_EQ(tagStr(out), u"a\nb<BR>c");

  ASSERT_TRUE(TextTagHelper::addTag(makeTextTag<GrowingTag>("test")));
  helper_->convertText(out, SimpleStringWide(u"x"));
  // One plus sign is added per pass, so the nine signs count the passes directly.
  EXPECT_EQ(tagStr(out), u"x+++++++++");
  EXPECT_FALSE(TextTagHelper::addTag(nullptr));
}

TEST_F(TextTagHelperTest, ScanSkipsTheCanonicalTextAndStandaloneTagsScanAsKindThree) {
  // Registers four tags that the tests below rely on: center, ruby, mestag and fade.
  helper_->registerSystemSupportTag();
  TextTagHelper::addTag(makeTextTag<TextTagIcon>("test"));
  struct Case {
    const char16_t* text;
    std::int32_t kind;
    std::int32_t length;  // tagLength of the instance
  };
  const Case cases[] = {
      {u"<center/x>rest", kTagOpen, 8},  // "<center>" only: "x>" stays text
      {u"</center>", kTagClose, 9},
      {u"<icon/coin>", kTagStandalone, 11},  // the icon's text carries its name
      {u"</icon>", kTagStandalone, 7},
      {u"<centre>", kTagNone, 0},
      {u"<center", kTagNone, 0},
      {u"<center/a,b", kTagNone, 0},
      {u"<centerx>", kTagNone, 0},  // the first tag of the name is the only one tried
      {u"plain", kTagNone, 0},
  };
  for (const Case& c : cases) {
    TagInstance instance;
    const std::int32_t kind = helper_->parseTagAt(c.text, instance);
    // The label reads four units from the pointer, so a text added to the table needs at least
    // four.
    EXPECT_EQ(kind, c.kind) << std::string(c.text, c.text + 4);
    // The instance's tag is used only after a match; for kTagNone there is no tag to ask for a
    // length.
    if (kind != kTagNone) {
      EXPECT_EQ(instance.tag->tagLength(instance.data, kind), c.length);
    }
  }
  TextTagBase* tag = nullptr;
  TagArguments arguments;
  std::int32_t scanned = 0;
  EXPECT_EQ(helper_->scanTag(u"<ruby/a,,b>", &tag, &arguments, &scanned), kTagOpen);
  ASSERT_EQ(arguments.count(), 3u);
  EXPECT_EQ(tagStr(arguments[0]), u"a");
  // An empty argument between two commas is kept, so "b" stays at index 2 instead of moving to 1.
  EXPECT_EQ(arguments[1].length(), 0u);
  EXPECT_EQ(tagStr(arguments[2]), u"b");
  // This is the length as written, all 11 units of "<ruby/a,,b>", unlike tagLength, which measures
  // the canonical text.
  EXPECT_EQ(scanned, 11);
}

TEST_F(TextTagHelperTest, AddingANameReplacesItsTagAndRemovalKeepsTheOrder) {
  helper_->registerSystemSupportTag();
  helper_->setRevealSpeed(300.0f);
  auto* first = dynamic_cast<TextTagFadeAnimation*>(helper_->findTag(u"fade"));
  ASSERT_NE(first, nullptr);
  // The speed is capped: 300 is stored as 256.
  EXPECT_EQ(first->speed(), 256.0f);
  const std::uint32_t generation = helper_->generation();
  // The typewriter tag goes by the name "fade" too, so it takes the place of the fade tag and the
  // count stays at four. The earlier pointer is not used after this.
  TextTagHelper::addTag(makeTextTag<TextTagTypewriter>("test"));
  EXPECT_EQ(helper_->tagCount(), 4u);
  auto* second = dynamic_cast<TextTagTypewriter*>(helper_->findTag(u"fade"));
  ASSERT_NE(second, nullptr);
  helper_->setRevealSpeed(-5.0f);
  // Negative speeds are stored as -1, and the value reaches the replacement, so the registry does
  // not hold on to the tag it replaced.
  EXPECT_EQ(second->speed(), -1.0f);
  EXPECT_EQ(helper_->getRevealCount(), 0);
  // The generation grows when the set of tags changes, so a value remembered earlier no longer
  // matches.
  EXPECT_GT(helper_->generation(), generation);

  EXPECT_TRUE(TextTagHelper::removeTag(u"center"));
  EXPECT_FALSE(TextTagHelper::removeTag(u"center"));
  TextTagHelper::addTag(makeTextTag<TextTagDot>("test"));
  const char16_t* order[] = {u"ruby", u"mestag", u"fade", u"dot"};
  // Has to be fatal, because the loop below dereferences the tag at each of the four indices.
  ASSERT_EQ(helper_->tagCount(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(helper_->tagAt(i)->name().equals(order[i]));
  EXPECT_FALSE(helper_->isLoading());
}

TEST_F(TextTagHelperTest, InstancesInARowGetConsecutiveSerialsAndSpansGroupBySerial) {
  helper_->registerSystemSupportTag();
  TextRun runs[3];
  for (TextRun& run : runs) run.tagCount = 1;
  ASSERT_EQ(helper_->parseTagAt(u"<mestag>", runs[0].tags[0]), kTagOpen);
  // Copying the instance copies its serial, which makes runs 0 and 1 two parts of one tag; parsing
  // the same text again for run 2 starts a new one.
  runs[1].tags[0] = runs[0].tags[0];
  ASSERT_EQ(helper_->parseTagAt(u"<mestag>", runs[2].tags[0]), kTagOpen);
  // The cast back to 16 bits keeps the comparison right when the serial wraps from 65535 to 0.
  EXPECT_EQ(static_cast<std::uint16_t>(runs[0].tags[0].serial + 1), runs[2].tags[0].serial);
  runs[0].text.assignCStr(u"ab");
  runs[1].text.assignCStr(u"cde");
  runs[2].text.assignCStr(u"f");
  // The run lengths are 2, 3 and 1. Runs 0 and 1 share a serial, so they cover 0 to 2 and 2 to 5
  // of a total of 5; run 2 starts again at 0 with a total of 1.
  TextTagHelper::computeSpans(runs, 3);
  EXPECT_EQ(runs[1].tags[0].spanStart, 2);
  EXPECT_EQ(runs[1].tags[0].spanEnd, 5);
  EXPECT_EQ(runs[0].tags[0].spanTotal, 5);
  EXPECT_EQ(runs[2].tags[0].spanStart, 0);  // the next instance is its own group
  EXPECT_EQ(runs[2].tags[0].spanTotal, 1);
}

}  // namespace
}  // namespace ovn

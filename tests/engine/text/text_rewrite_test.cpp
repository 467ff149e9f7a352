// The rewriting tags: every rewrite of a game tag in one table, with the
// cases that must stay unchanged beside those that change, and the player's
// name, which is outside input.

#include <gtest/gtest.h>

#include <string>

#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace ovn {
namespace {

// Takes the stored length instead of stopping at a terminator, so a wrong length shows up as a
// difference in the comparison.
std::u16string rewritten(const SimpleStringWide& s) { return std::u16string(s.c_str(), s.length()); }

// The count must not be negative: the cast to an unsigned size would turn -1 into an enormous
// length.
std::u16string squareRun(int n) { return std::u16string(static_cast<std::size_t>(n), u'\u25A0'); }

TEST(TextRewrite, EachTagRewritesItsFormsAndLeavesOtherTextsUnchanged) {
  const TextTagBr br;
  const TextTagComma comma;
  const TextTagHeart heart;
  const TextTagHCenter hCenter;
  const TextTagCenter center;
  const TextTagVCenter vCenter;
  const TextTagDot dot;
  const TextTagColor color;
  const TextTagD2aMessageTag mestag;
  const TextTagBerserk berserk;
  const TextTagWaitReturn waitReturn;
  const TextTagPicture picture;
  // The pointers refer to the tag objects declared above, which live until the test ends; the
  // table owns nothing.
  struct Case {
    const TextTagBase* tag;
    std::u16string in;
    std::u16string out;
  };
  // For the berserk rows, a run of n squares gives n - 1 units ending in U+F047: 3 squares give
  // two, 5 give four, 20 give nineteen. Two squares are too few and stay, while 21 are dropped
  // altogether. The message-tag rows show that the two halves are rewritten separately: with one
  // or three digits the opening stays but "</>" still becomes "</mestag>", and without any "</>" a
  // well-formed opening stays too.
  const Case cases[] = {
      {&br, u"a<br>b</br>", u"a\nb"},
      {&br, u"a</br>b", u"a</br>b"},  // no opening tag: closings stay
      {&comma, u"1<comma>000", u"1,000"},
      {&heart, u"<heart>x</heart>", u"\u2665x"},
      {&hCenter, u"<h_center>t</h_center>", u"<center>t</center>"},
      {&center, u"<$center>t</$center>", u"<center>t</center>"},
      {&center, u"<$center>t", u"<$center>t"},  // the alias needs its closing form
      {&vCenter, u"<$v_center>t</$v_center>", u"<v_center>t</v_center>"},
      {&dot, u"<dot>ab</dot>", u"<ruby/\u30FB>a</ruby><ruby/\u30FB>b</ruby>"},
      {&dot, u"x<dot>ab", u"x<dot>ab"},
      // A stray close before the open: the close after the open is used.
      {&dot, u"</dot>x<dot>a</dot>", u"</dot>x<ruby/\u30FB>a</ruby>"},
      {&color, u"<color/RED>w</color>", u"<mestag/62>w</mestag>"},
      {&color, u"<color/BLACK>a</color><color/WHITE>b</color>", u"<mestag/66>a</mestag><mestag/60>b</mestag>"},
      {&color, u"<color/PINK>w</color>", u"<mestag/0>w</mestag>"},
      {&color, u"<color/RED>w", u"<color/RED>w"},
      {&color, u"w</color>", u"w</color>"},
      {&color, u"w</color><color/RED", u"w</mestag><color/RED"},  // no ">": the rewrite stops
      {&mestag, u"<$61>w</>", u"<mestag/61>w</mestag>"},
      {&mestag, u"<$07>w</>", u"<mestag/7>w</mestag>"},
      {&mestag, u"<$6>w</>", u"<$6>w</mestag>"},
      {&mestag, u"<$611>w</>", u"<$611>w</mestag>"},
      {&mestag, u"<$61>w", u"<$61>w"},
      {&berserk, u"a" + squareRun(2) + u"b", u"a" + squareRun(2) + u"b"},
      {&berserk, squareRun(3), u"\uF040\uF047"},
      {&berserk, u"<" + squareRun(5) + u">", u"<\uF041\uF046\uF043\uF047>"},
      {&berserk, squareRun(20) + u"|" + squareRun(4),
       u"\uF040\uF045\uF041\uF046\uF043\uF045\uF045\uF044\uF043\uF043\uF044\uF046\uF045\uF041\uF045\uF046\uF043"
       u"\uF041\uF047|\uF041\uF043\uF047"},
      {&berserk, u"a" + squareRun(21) + u"b", u"ab"},
      {&waitReturn, u"a<wait_return>b</wait_return>", u"a<wait_return>b"},
      {&picture, u"<picture/CIRCLE>x", u"\uE008<symbol/CIRCLE>x"},
      {&picture, u"<picture/NOPE", u"\uE008<symbol/NOPE"},
  };
  for (const Case& c : cases) {
    SimpleStringWide out;
    c.tag->convertText(out, SimpleStringWide(c.in.c_str()));
    // The label narrows each unit to a char, so a square or symbol prints as some other byte; it
    // only helps to find the failing row.
    EXPECT_EQ(rewritten(out), c.out) << std::string(c.in.begin(), c.in.end());
    // In place gives the same.
    SimpleStringWide inPlace(c.in.c_str());
    // Input and output are one object here, so a tag that emptied its output before reading its
    // input would fail this check although it passed the one above.
    c.tag->convertText(inPlace, inPlace);
    EXPECT_EQ(rewritten(inPlace), c.out);
  }
}

class TextRewriteName : public ::testing::Test {
protected:
  // Runs even when an assertion ended the test early, so neither the installed query nor the
  // registry reaches the next test.
  void TearDown() override {
    installTextTagGameQueries(TextTagGameQueries{});
    TextTagHelper::destroyInstance();
  }
  // Static so that the query lambda can read them without a capture. They outlive the fixture
  // object, so a test has to set them itself before relying on them.
  static std::u16string given_;
  static std::u16string family_;
  static bool havePlayer_;
};
std::u16string TextRewriteName::given_;
std::u16string TextRewriteName::family_;
bool TextRewriteName::havePlayer_ = false;

TEST_F(TextRewriteName, NamesAreWrappedAndAPlayersTagNeverFormsATag) {
  const TextTagName name;
  SimpleStringWide out;
  // Without a game task both tags vanish.
  name.convertText(out, SimpleStringWide(u"[<name/family>|<name/given>]"));
  // Only the tags go; the brackets and the bar around them prove that the neighbouring text is
  // kept.
  EXPECT_EQ(rewritten(out), u"[|]");

  TextTagGameQueries queries;
  queries.playerNames = [](SimpleStringWide& given, SimpleStringWide& family) {
    given.assignCStr(given_.c_str());
    family.assignCStr(family_.c_str());
    return havePlayer_;
  };
  // Installed before the names are set, which works because the lambda reads the static members
  // each time it is called.
  installTextTagGameQueries(queries);
  havePlayer_ = true;
  given_ = u"Ann";
  // A family name made entirely of tags is the hard case: one is the name tag itself, which could
  // expand without end, the other a line break.
  family_ = u"<name/family><br>";
  name.convertText(out, SimpleStringWide(u"<name/given> <name/family>!"));
  // Each "<" inside the name becomes the full-width U+FF1C while ">" stays, and without an opening
  // bracket nothing in the name can be read as a tag.
  EXPECT_EQ(rewritten(out), u"<olfont>Ann</olfont> <olfont>\uFF1Cname/family>\uFF1Cbr></olfont>!");

  // Through the registry's passes the name is not searched again.
  TextTagHelper* helper = TextTagHelper::createInstance();
  TextTagHelper::addTag(makeTextTag<TextTagName>("test"));
  // The line-break tag is registered as well, so a "<br>" left intact in the name would turn into
  // a newline here.
  TextTagHelper::addTag(makeTextTag<TextTagBr>("test"));
  helper->convertText(out, SimpleStringWide(u"<name/family>"));
  EXPECT_EQ(rewritten(out), u"<olfont>\uFF1Cname/family>\uFF1Cbr></olfont>");
}

}  // namespace
}  // namespace ovn

// Script text nodes: text and element nodes, arguments, positions that skip
// newlines, closing tags, plain text and markup, and deep trees walked and
// freed without recursion.

#include "engine/text/script_node.h"

#include <gtest/gtest.h>

#include <string>

namespace ovn {
namespace {

std::u16string nodeStr(const SimpleStringWide& s) { return std::u16string(s.c_str(), s.length()); }

TEST(ScriptDocument, EmptyElementsStandBetweenTextNodes) {
  ScriptDocument doc;
  doc.parse(u"ab<wait_return>cd");
  ASSERT_EQ(doc.children.count(), 3u);
  EXPECT_EQ(doc.children[0]->kind, ScriptNode::kText);
  EXPECT_EQ(nodeStr(doc.children[0]->getPlainText()), u"ab");
  EXPECT_EQ(nodeStr(doc.children[1]->name), u"wait_return");
  EXPECT_EQ(doc.children[1]->position, 2);
  EXPECT_EQ(static_cast<ScriptContainer*>(doc.children[1])->children.count(), 0u);
  EXPECT_EQ(nodeStr(doc.children[2]->getPlainText()), u"cd");
}

TEST(ScriptDocument, ElementsHoldTheirContentAndArguments) {
  ScriptDocument doc;
  doc.parse(u"<mestag/61>a</mestag>b");
  ASSERT_EQ(doc.children.count(), 2u);
  auto* mestag = static_cast<ScriptContainer*>(doc.children[0]);
  EXPECT_EQ(nodeStr(mestag->getAttribute(0)), u"61");
  ASSERT_EQ(mestag->children.count(), 1u);
  EXPECT_EQ(nodeStr(mestag->children[0]->getPlainText()), u"a");
  EXPECT_EQ(nodeStr(doc.children[1]->getPlainText()), u"b");
  EXPECT_EQ(nodeStr(doc.getPlainText()), u"ab");
  SimpleStringWide markup;
  doc.appendMarkup(markup);
  EXPECT_EQ(nodeStr(markup), u"<mestag/61>a</mestag>b");

  ScriptDocument args;
  args.parse(u"<s/x|y||z|>");
  auto* s = static_cast<ScriptContainer*>(args.children[0]);
  ASSERT_EQ(s->attributes.count(), 3u);
  EXPECT_EQ(nodeStr(s->attributes[2]), u"z");

  ScriptDocument nested;
  nested.parse(u"<a/<b>c>t");  // a nested tag is argument text
  EXPECT_EQ(nodeStr(static_cast<ScriptContainer*>(nested.children[0])->getAttribute(0)), u"<b>c");
}

TEST(ScriptDocument, PositionsSkipNewlinesAndStrayClosingTagsAreIgnored) {
  ScriptDocument doc;
  doc.parse(u"a\n<skip></x>b<tag0>c</tag0>d");
  ASSERT_GE(doc.children.count(), 2u);
  EXPECT_EQ(nodeStr(doc.children[1]->name), u"skip");
  EXPECT_EQ(doc.children[1]->position, 1);
  EXPECT_EQ(nodeStr(doc.getPlainText()), u"a\nbcd");
  EXPECT_EQ(doc.collectByName(u"tag0").count(), 1u);
  EXPECT_EQ(doc.collectByName(u"_text").count(), 4u);
}

TEST(ScriptDocument, TenThousandUnclosedElementsAreWalkedAndFreed) {
  std::u16string text;
  for (int i = 0; i < 10000; ++i) text += u"<a>";
  text += u"x<a";
  ScriptDocument doc;
  doc.parse(text.c_str());
  EXPECT_EQ(nodeStr(doc.getPlainText()), u"x");
  EXPECT_EQ(doc.collectByName(u"a").count(), 10001u);
  SimpleStringWide markup;
  doc.appendMarkup(markup);
  EXPECT_EQ(markup.length(), 10000u * 7 + 1 + 7);
}

// A long argument list and a long element name closed by name: each is
// read once, not once per unit.
TEST(ScriptDocument, LongArgumentsAndNamesAreReadWhole) {
  constexpr std::size_t kLong = 100000;
  const std::u16string name(kLong, u'n');
  const std::u16string text =
      u"<wait_return/" + std::u16string(kLong, u'x') + u"|y><" + name + u">t</" + name + u">z";
  ScriptDocument doc;
  doc.parse(text.c_str());
  ASSERT_EQ(doc.children.count(), 3u);
  auto* empty = static_cast<ScriptContainer*>(doc.children[0]);
  ASSERT_EQ(empty->attributes.count(), 2u);
  EXPECT_EQ(empty->attributes[0].length(), kLong);
  EXPECT_EQ(nodeStr(empty->attributes[1]), u"y");
  // The long element closed by its name: z follows it at the top.
  EXPECT_EQ(nodeStr(doc.children[1]->name), name);
  EXPECT_EQ(nodeStr(doc.children[2]->getPlainText()), u"z");
}

}  // namespace
}  // namespace ovn

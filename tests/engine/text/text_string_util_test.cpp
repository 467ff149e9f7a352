// Wide-text helpers: replacement once and repeated (the search restarting at
// the beginning), wrapping in tags, trimming, and the text database's span
// removal.

#include "engine/text/text_string_util.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"

namespace ovn {
namespace {

std::u16string str(const SimpleStringWide& s) { return {s.c_str(), static_cast<std::size_t>(s.length())}; }

TEST(TextStringUtil, ReplaceOnceAndAll) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    const char16_t* replacement;
    const char16_t* once;
    const char16_t* all;
  };
  const Case cases[] = {
      {u"a[n]b[n]", u"[n]", u"7", u"a7b[n]", u"a7b7"},
      {u"abc", u"x", u"y", u"abc", u"abc"},
      {u"", u"x", u"y", u"", u""},
      // "aab" -> "ab" forms a new "ab" at an earlier position: replaced too.
      {u"aaab", u"ab", u"b", u"aab", u"b"},
      {u"xAx", u"A", nullptr, u"xx", u"xx"},
      {u"abc", u"", u"y", u"abc", u"abc"},
  };
  for (const Case& c : cases) {
    const SimpleStringWide text(c.text);
    SimpleStringWide out(u"old");
    replaceTextOnce(text, c.pattern, c.replacement, out);
    EXPECT_EQ(str(out), c.once);
    out.assignCStr(u"old");
    replaceTextAll(text, c.pattern, c.replacement, out);
    EXPECT_EQ(str(out), c.all);
  }
  // A replacement that contains its pattern ends at the bound, not never.
  SimpleStringWide grow(u"a");
  replaceTextAll(grow, u"a", u"aa", grow);
  EXPECT_GT(grow.length(), 1u << 14);
  EXPECT_LE(grow.length(), (1u << 15) + 2);
}

// What replaceTextAll promises, written plainly: replace the first
// occurrence, search the whole result again from its start.
std::u16string replaceAllFromTheStart(std::u16string text, const std::u16string& pattern, const std::u16string& with) {
  const std::size_t limit = text.size() + (1u << 15);
  for (int budget = 1 << 15; budget > 0 && text.size() <= limit; --budget) {
    const std::size_t at = text.find(pattern);
    if (at == std::u16string::npos) break;
    text.replace(at, pattern.size(), with);
  }
  return text;
}

TEST(TextStringUtil, ReplaceAllMakesWhatSearchingFromTheStartMakes) {
  // Two-letter texts, patterns and replacements form new occurrences with
  // the units before and after a replacement in every way.
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) % below;
  };
  const auto word = [&](std::uint32_t most) {
    std::u16string w;
    for (std::uint32_t i = 0, n = next(most + 1); i < n; ++i) w.push_back(next(2) ? u'a' : u'b');
    return w;
  };
  for (int round = 0; round < 4000; ++round) {
    std::u16string text = word(24);
    // A third letter in every other text: runs that hold no occurrence.
    if (round % 2 != 0) {
      for (char16_t& unit : text) unit = next(4) == 0 ? u'c' : unit;
    }
    std::u16string pattern = word(3);
    if (pattern.empty()) pattern = u"a";
    const std::u16string with = word(3);
    if (with.find(pattern) != std::u16string::npos) continue;  // the bound's case, above
    const std::u16string expected = replaceAllFromTheStart(text, pattern, with);
    SimpleStringWide out(text.c_str());
    replaceTextAll(out, pattern.c_str(), with.empty() ? nullptr : with.c_str(), out);
    ASSERT_EQ(str(out), expected) << round;
  }
  // A long text of many occurrences: one pass, not its length times theirs.
  std::u16string many(1u << 16, u'x');
  SimpleStringWide big(many.c_str());
  replaceTextAll(big, u"x", u"yz", big);
  EXPECT_EQ(big.length(), (1u << 16) + (1u << 15));
}

TEST(TextStringUtil, WrapTextTags) {
  const SimpleStringWide text(u"Hello Ann!");
  SimpleStringWide out(u"kept");
  wrapTextTags(text, out, u"Bob", u"<b>", u"</b>");
  EXPECT_EQ(str(out), u"kept");
  wrapTextTags(text, out, u"Ann", u"<b>", u"</b>");
  EXPECT_EQ(str(out), u"Hello <b>Ann</b>!");
  wrapTextTags(text, out, nullptr, nullptr, u"]");
  EXPECT_EQ(str(out), u"Hello Ann!]");
  SimpleStringWide name(u"Ann");
  wrapOutlineFontTag(name, name);
  EXPECT_EQ(str(name), u"<olfont>Ann</olfont>");
}

TEST(TextStringUtil, TrimKeepsTheMiddle) {
  struct Case {
    const char16_t* text;
    const char16_t* character;
    const char16_t* trimmed;
  };
  const Case cases[] = {
      {u"ab  ", u" ", u"ab"},
      {u"  a b  ", u" x", u"a b"},
      {u"--", u"-", u""},
      {u"abc", u" ", u"abc"},
      {u"abc", u"", u"abc"},
  };
  for (const Case& c : cases) {
    SimpleStringWide text(c.text);
    trimChar(text, c.character, text);
    EXPECT_EQ(str(text), c.trimmed);
  }
}

TEST(TextStringUtil, RemoveSpansAndContains) {
  SimpleStringWide tags(u"ab<c=1>de");
  TextDatabaseSystem::removeTags(tags);
  EXPECT_EQ(str(tags), u"abde");
  SimpleStringWide braces(u"{x}a{yy}b{open");
  TextDatabaseSystem::removeBraces(braces);
  EXPECT_EQ(str(braces), u"ab{open");
  SimpleStringWide text(u"abc");
  EXPECT_TRUE(TextDatabaseSystem::containsAndClear(text, u"bc"));
  EXPECT_TRUE(text.empty());
  text.assignCStr(u"abc");
  EXPECT_FALSE(TextDatabaseSystem::containsAndClear(text, u"x"));
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace ovn

#include "engine/core/wide_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/simple_string_wide.h"

namespace ovn {
namespace {

std::string narrowAscii(const char16_t* text) {
  std::string result;
  for (; *text; ++text) result.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return result;
}

// ------------------------------------------------------------ invalid input

TEST(WideString, NullArgumentsGiveSafeResults) {
  char16_t buffer[8] = {u'x', 0};
  EXPECT_EQ(swprintfWrapper(nullptr, 8, u"%d", 1), -1);
  EXPECT_EQ(swprintfWrapper(buffer, 0, u"%d", 1), -1);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(swprintfWrapper(buffer, 8, nullptr), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(wcslenWrapper(nullptr), 0u);
  EXPECT_EQ(wcschrWrapper(nullptr, u'a'), nullptr);
  EXPECT_EQ(wcsstrWrapper(u"abc", nullptr), nullptr);
  EXPECT_EQ(wcscmpWrapper(nullptr, u""), 0);
  EXPECT_EQ(wcscpySWrapper(nullptr, 8, u"a"), kWideInvalid);
  EXPECT_EQ(wcscpySWrapper(buffer, 0, u"a"), kWideInvalid);
  buffer[0] = u'x';
  EXPECT_EQ(wcscpySWrapper(buffer, 8, nullptr), kWideInvalid);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(wideIntToString(5, nullptr, 10), nullptr);
}

TEST(WideString, FormatterRefusesATextThatDoesNotFit) {
  char16_t buffer[8];
  for (char16_t& unit : buffer) unit = 0xBEEF;
  EXPECT_EQ(swprintfWrapper(buffer, 5, u"%d", 123456), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[5], 0xBEEF);
  EXPECT_EQ(swprintfWrapper(buffer, 5, u"%d", 1234), 4);
  EXPECT_EQ(std::u16string(buffer), u"1234");
  EXPECT_EQ(swprintfWrapper(buffer, 1, u"x"), -1);
  EXPECT_EQ(buffer[0], 0);
  // A field of a huge width is bounded by the buffer too.
  EXPECT_EQ(swprintfWrapper(buffer, 8, u"%99999d", 1), -1);
  EXPECT_EQ(buffer[0], 0);
  // A pair that would end at the last unit is not split: nothing is kept.
  EXPECT_EQ(swprintfWrapper(buffer, 4, u"ab%ls", u"\xD83D\xDE00"), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(swprintfWrapper(buffer, 5, u"ab%ls", u"\xD83D\xDE00"), 4);
  EXPECT_EQ(std::u16string(buffer), u"ab\xD83D\xDE00");
}

// ------------------------------------------------------------ stated values

TEST(WideString, IntegerToStringTable) {
  struct Case {
    std::int32_t value;
    std::int32_t radix;
    std::u16string expected;
  } cases[] = {
      {-255, 16, u"-ff"}, {0, 10, u"0"}, {1, 1, u""}, {1, 17, u""}, {255, 2, u"11111111"},
      {INT32_MAX, 16, u"7fffffff"}, {INT32_MIN, 10, u"-2147483648"}, {INT32_MIN, 2, u"-1" + std::u16string(31, u'0')},
      {-7, 8, u"-7"}, {123456, 10, u"123456"},
  };
  for (const Case& c : cases) {
    char16_t buffer[40];
    buffer[0] = u'#';
    EXPECT_EQ(wideIntToString(c.value, buffer, c.radix), buffer);
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.value << " radix " << c.radix;
  }
}

TEST(WideString, FormatterConversions) {
  char16_t buffer[64];
  auto check = [&](int result, const std::u16string& expected) {
    EXPECT_EQ(result, static_cast<int>(expected.size())) << narrowAscii(expected.c_str());
    EXPECT_EQ(std::u16string(buffer), expected) << narrowAscii(expected.c_str());
  };
  check(swprintfWrapper(buffer, 64, u"%d", -5), u"-5");
  check(swprintfWrapper(buffer, 64, u"%02d:%02d", 3, 7), u"03:07");
  check(swprintfWrapper(buffer, 64, u"%.2f", 1.5), u"1.50");
  check(swprintfWrapper(buffer, 64, u"<$12>%d</>", 40), u"<$12>40</>");
  check(swprintfWrapper(buffer, 64, u"<$14>%ls</>", u"\x540D\x524D"), u"<$14>\x540D\x524D</>");
  check(swprintfWrapper(buffer, 64, u"%s|%hs", u"wide", "narrow"), u"wide|narrow");
  check(swprintfWrapper(buffer, 64, u"[%5s|%-5s]", u"ab", u"cd"), u"[   ab|cd   ]");
  check(swprintfWrapper(buffer, 64, u"%.*ls", 2, u"abcd"), u"ab");
  check(swprintfWrapper(buffer, 64, u"%*d|%-*d|", 4, 7, 3, 8), u"   7|8  |");
  check(swprintfWrapper(buffer, 64, u"%u %x %X %o", 4000000000u, 255u, 255u, 8u), u"4000000000 ff FF 10");
  check(swprintfWrapper(buffer, 64, u"%lld %zu %hhd", -9000000000LL, std::size_t{7}, 300), u"-9000000000 7 44");
  check(swprintfWrapper(buffer, 64, u"%c%c%%", u'\x3042', 'z'), u"\x3042z%");
  check(swprintfWrapper(buffer, 64, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
  check(swprintfWrapper(buffer, 64, u"%y|%"), u"%y|%");
}

TEST(WideString, CompareOrdersUnitsAsUnsigned) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  } cases[] = {
      {u"\x00E9", u"z", 1}, {u"z", u"\x00E9", -1}, {u"abc", u"abc", 0}, {u"ab", u"abc", -1},
      {u"abc", u"ab", 1},   {u"", u"", 0},         {u"\xFFFF", u"\x0001", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(wcscmpWrapper(c.a, c.b), c.expected) << narrowAscii(c.a);
  EXPECT_EQ(wcsncmpWrapper(u"abcX", u"abcY", 3), 0);
  EXPECT_LT(wcsncmpWrapper(u"abcX", u"abcY", 4), 0);
}

TEST(WideString, BoundedCopiesTable) {
  enum Kind { kCopyS, kTrunc, kTruncN, kCopyNS };
  struct Case {
    Kind kind;
    std::uint64_t size;
    const char16_t* src;
    std::uint64_t n;
    int expectedResult;
    std::u16string expectedText;
  } cases[] = {
      {kCopyS, 4, u"abc", 0, kWideOk, u"abc"},
      {kCopyS, 3, u"abc", 0, kWideRange, u""},
      {kTrunc, 3, u"abc", 0, kWideTruncated, u"ab"},
      {kTrunc, 4, u"abc", 0, kWideOk, u"abc"},
      {kTruncN, 8, u"abcdef", 3, kWideOk, u"abc"},
      {kTruncN, 3, u"abcdef", 4, kWideTruncated, u"ab"},
      {kTruncN, 8, u"ab", 5, kWideOk, u"ab"},
      {kCopyNS, 8, u"abcdef", 3, kWideOk, u"abc"},
      {kCopyNS, 3, u"abcdef", 3, kWideRange, u""},
  };
  for (const Case& c : cases) {
    char16_t buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    int result = 0;
    switch (c.kind) {
      case kCopyS:
        result = wcscpySWrapper(buffer, c.size, c.src);
        break;
      case kTrunc:
        result = wcsncpyTruncWrapper(buffer, c.size, c.src);
        break;
      case kTruncN:
        result = wcsncpyTruncWrapper(buffer, c.size, c.src, c.n);
        break;
      case kCopyNS:
        result = wcsncpySWrapper(buffer, c.size, c.src, c.n);
        break;
    }
    EXPECT_EQ(result, c.expectedResult) << c.kind << " " << narrowAscii(c.src);
    EXPECT_EQ(std::u16string(buffer), c.expectedText) << c.kind << " " << narrowAscii(c.src);
    for (std::uint64_t i = c.size; i < 8; ++i) EXPECT_EQ(buffer[i], u'#') << "wrote past size";
  }

  char16_t padded[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  wcsncpyWrapper(padded, u"ab", 5);
  EXPECT_EQ(std::u16string(padded, 6), std::u16string(u"ab\0\0\0#", 6));
  char16_t unterminated[4] = {u'#', u'#', u'#', u'#'};
  wcsncpyWrapper(unterminated, u"wxyz", 3);
  EXPECT_EQ(std::u16string(unterminated, 4), u"wxy#");  // no terminator when src is as long as n
}

TEST(WideString, LocaleNarrowAndWidenKeepBytes) {
  char narrow[8];
  EXPECT_EQ(wcstombsWrapper(narrow, u"a\x00E9z", 8), 3u);
  EXPECT_STREQ(narrow, "a\xE9z");
  EXPECT_EQ(wcstombsWrapper(nullptr, u"a\x00E9z", 0), 3u);
  EXPECT_EQ(wcstombsWrapper(narrow, u"a\x3042", 8), ~std::uint64_t{0});
  char16_t wide[8];
  EXPECT_EQ(mbstowcsWrapper(wide, "a\xE9z", 8), 3u);
  EXPECT_EQ(std::u16string(wide), u"a\x00E9z");
  EXPECT_EQ(mbstowcsWrapper(nullptr, "abcd", 0), 4u);
}

// ------------------------------------------------------------ scenarios

TEST(WideString, SearchAppendAndSplit) {
  const char16_t* text = u"path/to/file.bin";
  EXPECT_EQ(wcschrWrapper(text, u'/'), text + 4);
  EXPECT_EQ(wcschrWrapper(text, u'#'), nullptr);
  EXPECT_EQ(wcschrWrapper(text, 0), text + 16);
  EXPECT_EQ(wcsstrWrapper(text, u"file"), text + 8);
  EXPECT_EQ(wcsstrWrapper(text, u"files"), nullptr);
  EXPECT_EQ(wcsstrWrapper(text, u""), text);
  EXPECT_EQ(wcslenWrapper(text), 16u);

  char16_t buffer[32];
  wcscpyWrapper(buffer, u"ab");
  wcscatWrapper(buffer, u"cd");
  wcsncatWrapper(buffer, u"efgh", 2);
  EXPECT_EQ(std::u16string(buffer), u"abcdef");

  char16_t list[] = u",alpha,,beta;gamma;";
  char16_t* context = nullptr;
  char16_t* token = nullptr;
  std::u16string found[4];
  int count = 0;
  for (char16_t* t = wcstokWrapper(list, u",;", &context, &token); t;
       t = wcstokWrapper(nullptr, u",;", &context, &token)) {
    EXPECT_EQ(t, token);
    found[count++] = t;
  }
  EXPECT_EQ(token, nullptr);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(found[0], u"alpha");
  EXPECT_EQ(found[1], u"beta");
  EXPECT_EQ(found[2], u"gamma");
}

TEST(WideString, SimpleStringWideOwnsItsText) {
  SimpleStringWide text(u"hello");
  EXPECT_EQ(text.length(), 5u);
  text.append(text.c_str() + 1, 2);  // a part of its own text
  EXPECT_TRUE(text.equals(u"helloel"));
  SimpleStringWide copy = text;
  copy.assign(nullptr, 0);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy.c_str()[0], 0);
  EXPECT_EQ(text.find(u"lo", 0, 2), 3u);
  EXPECT_EQ(text.find(u"zz", 0, 2), SimpleStringWide::npos);
  EXPECT_TRUE(text.substr(5, SimpleStringWide::npos).equals(u"el"));
  // One unit of its own text, into the room the last append left.
  ASSERT_GT(text.capacity(), text.length());
  text.append(text.c_str() + 6, 1);
  EXPECT_TRUE(text.equals(u"helloell"));
  EXPECT_EQ(text.c_str()[8], 0);
}

TEST(WideString, SimpleStringWideGrowsByDoublingAndKeepsItsLength) {
  // 10,000 appends of one unit reallocate about log2(10,000) times, each
  // buffer twice the last; the kept length matches the text throughout.
  SimpleStringWide text;
  std::uint32_t reallocations = 0;
  const char16_t* buffer = nullptr;
  for (std::uint32_t i = 0; i < 10000; ++i) {
    const char16_t unit = static_cast<char16_t>(u'a' + i % 26);
    text.append(&unit, 1);
    if (text.c_str() != buffer) ++reallocations;
    buffer = text.c_str();
    ASSERT_EQ(text.length(), i + 1);
    ASSERT_GE(text.capacity(), text.length());
  }
  EXPECT_LE(reallocations, 15u);
  EXPECT_EQ(text.c_str()[10000], 0);
  EXPECT_EQ(text.c_str()[9999], u'a' + 9999 % 26);

  // Its own text appended across a reallocation, and assigned into itself.
  SimpleStringWide own(u"abc");
  own.append(own.c_str(), own.length());
  own.append(own.c_str() + 1, 4);
  EXPECT_TRUE(own.equals(u"abcabcbcab"));
  own.assign(own.c_str() + 6, 3);
  EXPECT_TRUE(own.equals(u"bca"));
  EXPECT_EQ(own.length(), 3u);
  own.assignCStr(u"");
  EXPECT_TRUE(own.empty());
  EXPECT_EQ(own.capacity(), 0u);
  EXPECT_EQ(own.length(), 0u);
}

}  // namespace
}  // namespace ovn

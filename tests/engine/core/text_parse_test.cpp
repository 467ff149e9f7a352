#include "engine/core/text_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace ovn {
namespace {

// ASCII text as UTF-16 code units, for running one table through both forms.
std::u16string wide(const char* text) {
  std::u16string out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

TEST(TextParse, TextThatCannotStartANumberGivesZero) {
  EXPECT_EQ(parseInt(nullptr), 0);
  EXPECT_EQ(parseIntWide(nullptr), 0);
  EXPECT_EQ(parseInt64(nullptr), 0);
  EXPECT_EQ(parseInt64Wide(nullptr), 0);
  EXPECT_EQ(parseFloat(nullptr), 0.0f);
  EXPECT_EQ(parseFloatWide(nullptr), 0.0f);
  EXPECT_EQ(parseHex(nullptr, false), 0);
  EXPECT_EQ(parseHex(nullptr, true), 0);
  for (const char* text : {"", "+5", "\t5", "-", "x1", "--5", "- 5", "   "}) {
    EXPECT_EQ(parseInt(text), 0) << text;
    EXPECT_EQ(parseIntWide(wide(text).c_str()), 0) << text;
    EXPECT_EQ(parseInt64(text), 0) << text;
    EXPECT_EQ(parseInt64Wide(wide(text).c_str()), 0) << text;
    EXPECT_EQ(parseFloat(text), 0.0f) << text;
    EXPECT_EQ(parseFloatWide(wide(text).c_str()), 0.0f) << text;
  }
}

TEST(TextParse, WideFormReadsOnlyAsciiDigits) {
  // U+FF15 (fullwidth 5) and U+0135 (low byte '5') are not digits.
  EXPECT_EQ(parseIntWide(u"\uFF15"), 0);
  EXPECT_EQ(parseIntWide(u"1\u0135"), 1);
  EXPECT_EQ(parseInt64Wide(u"7\u0135"), 7);
  EXPECT_EQ(parseFloatWide(u"2.\u01355"), 2.0f);
  // A code unit whose low byte is a space is not skipped.
  EXPECT_EQ(parseIntWide(u"\u01205"), 0);
}

TEST(TextParse, IntegerValues) {
  struct Case {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"   -42x", -42},
      {"12.7", 12},
      {".5", 0},
      {"007", 7},
      {"  8 9", 8},
      {"4294967297", 1},
      {"2147483647", 2147483647},
      {"2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseInt(c.text), c.expected) << c.text;
    EXPECT_EQ(parseIntWide(wide(c.text).c_str()), c.expected) << c.text;
  }
}

TEST(TextParse, Integer64Values) {
  struct Case {
    const char* text;
    std::int64_t expected;
  } cases[] = {
      {"   -42x", -42},
      {"4294967297", 4294967297LL},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"18446744073709551617", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseInt64(c.text), c.expected) << c.text;
    EXPECT_EQ(parseInt64Wide(wide(c.text).c_str()), c.expected) << c.text;
  }
}

TEST(TextParse, HexValues) {
  struct Case {
    const char* text;
    bool skipPrefix;
    std::int32_t expected;
  } cases[] = {
      {"0x1f", true, 31},
      {"1G", false, 16},
      {"ff", false, 255},
      {"AbC", false, 0xABC},
      {"FFFFFFFF", false, -1},
      {"123456789", false, 0x23456789},  // the high digit is shifted out
      {" 1", false, 1},                  // no blank skipping: a blank is a zero digit
      {"1 ", false, 16},
      {"-1", false, 1},
      {"0x", true, 0},
      {"x", true, 0},  // a prefix cut short must not read past the terminator
      {"", true, 0},
      {"12", true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseHex(c.text, c.skipPrefix), c.expected) << c.text << " skip " << c.skipPrefix;
  }
}

TEST(TextParse, FloatValues) {
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {".5", 0.5f},
      {"1.2.3", 1.23f},
      {"2e5", 2.0f},
      {"  -3.25x", -3.25f},
      {"-.5", -0.5f},
      {".", 0.0f},
      {"123456789", 123456789.0f},
      {"16777217", 16777216.0f},  // rounded to float only at the end
      // Fraction digits are weighted by powers of the float nearest 0.1, so
      // 0.01 reads one step above 0.01f.
      {"0.01", std::nextafter(0.01f, 1.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseFloat(c.text), c.expected) << c.text;
    EXPECT_EQ(parseFloatWide(wide(c.text).c_str()), c.expected) << c.text;
    EXPECT_EQ(textToFloat(c.text), c.expected) << c.text;
    EXPECT_EQ(textToFloatWide(wide(c.text).c_str()), c.expected) << c.text;
  }
}

TEST(TextParse, NegativeZeroReadsAsPositiveZero) {
  for (const char* text : {"-0", "-0.000", "-.", "-"}) {
    EXPECT_FALSE(std::signbit(parseFloat(text))) << text;
    EXPECT_FALSE(std::signbit(parseFloatWide(wide(text).c_str()))) << text;
  }
}

TEST(TextParse, OutOfRangeFloatTextSaturates) {
  // 40 integer digits exceed the float range; the fraction underflows.
  std::string big(40, '9');
  EXPECT_TRUE(std::isinf(parseFloat(big.c_str())));
  std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(parseFloat(tiny.c_str()), 0.0f);
  EXPECT_FALSE(std::signbit(parseFloat(("-" + tiny).c_str())));
}

}  // namespace
}  // namespace ovn

/*
 * Runs one shared UnicodeHelper over texts in code page 932, UTF-8 and UTF-16 and compares both
 * the output and the returned count. The suite creates the helper once and the tests reach it
 * through the fixture, so a test must not destroy it. A successful count includes the terminator:
 * "a" gives 2 and an empty result gives 1, which leaves 0 for unusable arguments. The tests go
 * from bad input and tight buffers to stated characters, then the code table, and end with the
 * string forms. Where bounds matter, buffers carry guard values or trailing letters, so a step too
 * far changes a compared result.
 */
#include "engine/core/unicode_helper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"

namespace ovn {
namespace {

class UnicodeHelperTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { UnicodeHelper::create(); }
  static void TearDownTestSuite() { UnicodeHelper::destroy(); }
  // A fatal failure in SetUp makes gtest skip the test body, so helper() is not reached with a
  // null instance.
  void SetUp() override { ASSERT_NE(UnicodeHelper::instance_, nullptr); }

  const UnicodeHelper& helper() const { return *UnicodeHelper::instance_; }
};

// Source texts with bytes after their terminator: a conversion that walks
// past the terminator shows them in its output (and ASan sees the read when
// the buffer is exactly sized).
std::vector<char> bytesWithTail(const std::string& text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back(0);
  // A decoder that trusts the lead byte of E3 81 and takes three bytes would swallow the
  // terminator and go on at the first Z. The second terminator below stops such a run inside the
  // buffer.
  for (char c : std::string("ZZZZZZ")) bytes.push_back(c);
  bytes.push_back(0);
  return bytes;
}

// No text compared against this guard contains the unit, so a slot that still holds it was not
// written.
constexpr char16_t kSentinel = 0xBEEF;

// ------------------------------------------------------------ invalid input

TEST_F(UnicodeHelperTest, NullTextsAndZeroCapacityWriteNothing) {
  char16_t wide[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
  char narrow[4] = {'#', '#', '#', '#'};
  // Each of the four conversions gets the same three bad calls: null destination, null source,
  // zero capacity. The result must be 0 and not 1, because 1 means that a terminator was written.
  EXPECT_EQ(helper().multiByteToWide(nullptr, "a", 4), 0u);
  EXPECT_EQ(helper().multiByteToWide(wide, nullptr, 4), 0u);
  EXPECT_EQ(helper().multiByteToWide(wide, "a", 0), 0u);
  EXPECT_EQ(helper().utf8ToWide(nullptr, "a", 4), 0u);
  EXPECT_EQ(helper().utf8ToWide(wide, nullptr, 4), 0u);
  EXPECT_EQ(helper().utf8ToWide(wide, "a", 0), 0u);
  EXPECT_EQ(helper().wideToMultiByte(nullptr, u"a", 4), 0u);
  EXPECT_EQ(helper().wideToMultiByte(narrow, nullptr, 4), 0u);
  EXPECT_EQ(helper().wideToMultiByte(narrow, u"a", 0), 0u);
  EXPECT_EQ(helper().wideToUtf8(nullptr, u"a", 4), 0u);
  EXPECT_EQ(helper().wideToUtf8(narrow, nullptr, 4), 0u);
  EXPECT_EQ(helper().wideToUtf8(narrow, u"a", 0), 0u);
  // With a capacity of zero there is no room even for a terminator, so the first slot must keep
  // its guard as well.
  for (char16_t unit : wide) EXPECT_EQ(unit, kSentinel);
  for (char byte : narrow) EXPECT_EQ(byte, '#');

  // The strings start out filled to show that a null source clears the destination instead of
  // leaving the old text in it.
  std::u16string wideText = u"old";
  std::string narrowText = "old";
  EXPECT_EQ(helper().utf8ToWideStd(wideText, nullptr), 0u);
  EXPECT_EQ(helper().wideToUtf8Std(narrowText, nullptr), 0u);
  EXPECT_TRUE(wideText.empty());
  EXPECT_TRUE(narrowText.empty());
}

// The terminator wins over the length that a lead byte announces. The broken character is dropped
// without a substitute, so every row yields "a" and a count of 2.
TEST_F(UnicodeHelperTest, SequenceCutOffByTerminatorEndsTheText) {
  struct Case {
    const char* name;
    std::string text;
    bool cp932;
  } cases[] = {
      {"code page 932 lead byte", "a\x82", true},
      {"two-byte UTF-8 lead", "a\xC3", false},
      {"three-byte UTF-8, one byte missing", "a\xE3\x81", false},
      {"four-byte UTF-8, one byte missing", "a\xF0\x9F\x98", false},
      {"five-byte form cut off", "a\xF8\x80\x80", false},
      {"six-byte form cut off", "a\xFC\x80\x80\x80\x80", false},
  };
  for (const Case& c : cases) {
    std::vector<char> source = bytesWithTail(c.text);
    char16_t out[32];
    std::uint64_t written = c.cp932 ? helper().multiByteToWide(out, source.data(), 32)
                                    : helper().utf8ToWide(out, source.data(), 32);
    EXPECT_EQ(written, 2u) << c.name;
    EXPECT_EQ(std::u16string(out), u"a") << c.name;
  }

  // A surrogate right before the terminator has no partner.
  const char16_t wide[] = {u'a', 0xD83D, 0, u'Z', u'Z', 0};
  char out[32];
  // The unit after D83D is 0. Taking it as the second half of a pair would step over the end and
  // bring the Z units into the output.
  EXPECT_EQ(helper().wideToUtf8(out, wide, sizeof(out)), 2u);
  EXPECT_STREQ(out, "a");
}

// The capacity includes the terminator, and a character is written whole or not at all. For the
// first wide row, capacity 3 less 'a' and the terminator leaves one unit; the pair needs two, so
// the result is "a" with a count of 2. Half a pair would be malformed text.
TEST_F(UnicodeHelperTest, CharacterThatDoesNotFitIsLeftOut) {
  // Each destination has one guard slot after the capacity handed over.
  struct WideCase {
    const char* name;
    std::string utf8;
    std::uint64_t capacity;
    std::u16string expected;
  } wideCases[] = {
      {"pair with one unit of room", "a\xF0\x9F\x98\x80", 3, u"a"},
      {"pair with two units of room", "a\xF0\x9F\x98\x80", 4, u"a\xD83D\xDE00"},
  };
  for (const WideCase& c : wideCases) {
    // The extra slot lies at index capacity, just past what the helper is told it may use, so an
    // off-by-one write is caught without leaving the vector.
    std::vector<char16_t> out(c.capacity + 1, kSentinel);
    std::uint64_t written = helper().utf8ToWide(out.data(), c.utf8.c_str(), c.capacity);
    EXPECT_EQ(written, c.expected.size() + 1) << c.name;
    EXPECT_EQ(std::u16string(out.data()), c.expected) << c.name;
    EXPECT_EQ(out[c.capacity], kSentinel) << c.name;
  }

  // The same rule in bytes. Capacity 4 less the terminator leaves three bytes for an emoji of
  // four, so the text comes out empty with a count of 1. Capacity 5 is an exact fit. In the last
  // row 'a', two bytes and the terminator fill all 4.
  struct NarrowCase {
    const char* name;
    std::u16string wide;
    bool toUtf8;
    std::uint64_t capacity;
    std::string expected;
  } narrowCases[] = {
      {"UTF-8 pair with 3 bytes of room", u"\xD83D\xDE00", true, 4, ""},
      {"UTF-8 pair with 4 bytes of room", u"\xD83D\xDE00", true, 5, "\xF0\x9F\x98\x80"},
      {"UTF-8 three bytes with 2 of room", u"a\x3042", true, 3, "a"},
      {"UTF-8 two bytes with 1 of room", u"a\x00E9", true, 2, "a"},
      {"code page 932 with 1 byte of room", u"a\x3042", false, 2, "a"},
      {"code page 932 with 2 bytes of room", u"a\x3042", false, 4, "a\x82\xA0"},
  };
  for (const NarrowCase& c : narrowCases) {
    std::vector<char> out(c.capacity + 1, '#');
    std::uint64_t written = c.toUtf8 ? helper().wideToUtf8(out.data(), c.wide.c_str(), c.capacity)
                                     : helper().wideToMultiByte(out.data(), c.wide.c_str(), c.capacity);
    EXPECT_EQ(written, c.expected.size() + 1) << c.name;
    EXPECT_EQ(std::string(out.data()), c.expected) << c.name;
    EXPECT_EQ(out[c.capacity], '#') << c.name;
  }
}

// ------------------------------------------------------------ stated values

TEST_F(UnicodeHelperTest, StatedConversions) {
  // The trail byte of 81 40 is also the ASCII code of '@', so a lead byte has to consume its
  // successor before that is looked at as a letter. The code 85 40 has no character but still
  // yields one unit, of value 0.
  struct ToWide {
    std::string bytes;
    bool cp932;
    std::u16string wide;
  } toWide[] = {
      {"\x82\xA0", true, u"\x3042"},
      {"\x81\x40", true, u"\x3000"},
      {"abc", true, u"abc"},
      {"\x85\x40", true, std::u16string(1, 0)},  // a code without a character
      {"\xE3\x81\x82", false, u"\x3042"},
      {"\xF0\x9F\x98\x80", false, u"\xD83D\xDE00"},
      {"\xC3\xA9", false, u"\x00E9"},
      {"a\x80\xFE\xFFz", false, u"az"},  // stray bytes skipped
      {"a\xF8\x88\x80\x80\x80z", false, u"az"},  // five-byte form skipped
  };
  for (const ToWide& c : toWide) {
    char16_t out[16];
    std::uint64_t written = c.cp932 ? helper().multiByteToWide(out, c.bytes.c_str(), 16)
                                    : helper().utf8ToWide(out, c.bytes.c_str(), 16);
    EXPECT_EQ(written, c.wide.size() + 1) << c.bytes;
    // The string is built from the count, not up to the terminator: for 85 40 the output is 0, 0
    // with a count of 2, and a terminator-based string would look empty.
    EXPECT_EQ(std::u16string(out, written - 1), c.wide) << c.bytes;
  }

  // A unit without a code becomes two zero bytes, not one and not a question mark, so u"\x00E9"
  // returns 3. The same unit has a regular two-byte form in UTF-8.
  struct ToNarrow {
    std::u16string wide;
    bool cp932;
    std::string bytes;
  } toNarrow[] = {
      {u"\x3042", true, "\x82\xA0"},
      {u"\x2252", true, "\x87\x90"},  // shared by 0x81E0 and 0x8790: the higher wins
      {u"abc", true, "abc"},
      {u"\x00E9", true, std::string(2, '\0')},  // a unit without a code
      {u"\xD83D\xDE00", false, "\xF0\x9F\x98\x80"},
      {u"\x3042", false, "\xE3\x81\x82"},
      {u"\x00E9", false, "\xC3\xA9"},
  };
  for (const ToNarrow& c : toNarrow) {
    char out[16];
    std::uint64_t written = c.cp932 ? helper().wideToMultiByte(out, c.wide.c_str(), 16)
                                    : helper().wideToUtf8(out, c.wide.c_str(), 16);
    EXPECT_EQ(written, c.bytes.size() + 1);
    // The length comes from the count here too, since the two zero bytes would otherwise end the
    // string at once.
    EXPECT_EQ(std::string(out, written - 1), c.bytes);
  }

  char16_t out[8];
  // The count tells what was written, not what the whole text would need: 'h', 'e' and the
  // terminator make 3, while all of "hello" would take 6.
  EXPECT_EQ(helper().utf8ToWide(out, "hello", 3), 3u);
  EXPECT_EQ(std::u16string(out), u"he");
}

// Walks the helper's own pair list, so a changed entry shows up in both directions. Bytes to units
// must work for every code; units to bytes can return just one code per unit, and that is the
// highest.
TEST_F(UnicodeHelperTest, EveryCodeOfTheListConvertsBothWays) {
  ASSERT_EQ(detail::kCp932PairCount, 7724u);
  std::map<char16_t, std::uint16_t> highestCode;
  std::map<char16_t, int> codesOfUnit;
  for (std::uint32_t i = 0; i < detail::kCp932PairCount; ++i) {
    const detail::Cp932Pair& pair = detail::kCp932Pairs[i];
    if (i > 0) {
      // Strict order also rules out duplicate codes, and the map below depends on it.
      ASSERT_LT(detail::kCp932Pairs[i - 1].code, pair.code) << "sorted by code";
    }
    // Codes arrive in ascending order, so overwriting leaves the highest code of each unit, such
    // as 0x8790 over 0x81E0 for 0x2252.
    highestCode[pair.unit] = pair.code;
    ++codesOfUnit[pair.unit];

    // The lead byte is the high half of the code: 0x82A0 becomes 82 A0.
    const char bytes[3] = {static_cast<char>(pair.code >> 8), static_cast<char>(pair.code & 0xFF), 0};
    // Exactly one unit and its terminator, so this loop also checks the tightest capacity that
    // works.
    char16_t wide[2];
    ASSERT_EQ(helper().multiByteToWide(wide, bytes, 2), 2u);
    ASSERT_EQ(wide[0], pair.unit) << std::hex << pair.code;
  }
  int shared = 0;
  // Counts units that have more than one code, not the surplus codes; a unit with three codes adds
  // 1.
  for (const auto& entry : codesOfUnit) shared += entry.second > 1 ? 1 : 0;
  EXPECT_EQ(shared, 396);
  for (const auto& [unit, code] : highestCode) {
    const char16_t wide[2] = {unit, 0};
    char bytes[3];
    ASSERT_EQ(helper().wideToMultiByte(bytes, wide, 3), 3u);
    // Plain char may be signed. Without the casts a byte such as A0 would extend to FFFFFFA0 and
    // overwrite the lead byte in the OR.
    std::uint16_t back = static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[0]) << 8) |
                                                    static_cast<std::uint8_t>(bytes[1]));
    ASSERT_EQ(back, code) << std::hex << static_cast<unsigned>(unit);
  }
}

// Texts written elsewhere: half-width katakana are single bytes, the JIS
// forms of a few characters take the codes 932 has for them, and a lone
// surrogate is dropped without the unit after it.
TEST_F(UnicodeHelperTest, HalfWidthKanaJisFormsAndLoneSurrogates) {
  // Each kana stands directly before the lead byte 82. If it were taken for a lead byte itself, it
  // would swallow 82 and garble the rest. The mapping is linear: B1 is 0x10 after A1, which gives
  // 0xFF61 + 0x10 = 0xFF71.
  for (unsigned byte = 0xA1; byte <= 0xDF; ++byte) {
    const std::string bytes = std::string("a") + static_cast<char>(byte) + "\x82\xA0z";
    const std::u16string wide = std::u16string(u"a") + static_cast<char16_t>(0xFF61 + (byte - 0xA1)) + u"\x3042z";
    char16_t toWide[16];
    EXPECT_EQ(helper().multiByteToWide(toWide, bytes.c_str(), 16), wide.size() + 1) << std::hex << byte;
    EXPECT_EQ(std::u16string(toWide), wide) << std::hex << byte;
    char toNarrow[16];
    EXPECT_EQ(helper().wideToMultiByte(toNarrow, wide.c_str(), 16), bytes.size() + 1) << std::hex << byte;
    EXPECT_EQ(std::string(toNarrow), bytes) << std::hex << byte;
  }
  // A kana takes one byte of room.
  char room[3] = {'#', '#', '#'};
  // An exact fit: 'a', B1 and the terminator. Reserving two bytes for every non-ASCII unit would
  // leave the kana out.
  EXPECT_EQ(helper().wideToMultiByte(room, u"a\xFF71", 3), 3u);
  EXPECT_STREQ(room, "a\xB1");

  // The first three forms do not come back as the same unit: 0x301C is written as 81 60, which
  // reads as 0xFF5E. The bytes are stable all the same, because 0xFF5E is written as 81 60 again.
  struct Form {
    char16_t unit;
    std::string code;
    char16_t readBack;  // the unit of the code in the list
  } forms[] = {
      {0x301C, "\x81\x60", 0xFF5E},  // wave dash
      {0x2014, "\x81\x5C", 0x2015},  // em dash
      {0x2212, "\x81\x7C", 0xFF0D},  // minus
      {0xFF65, "\xA5", 0xFF65},       // half-width middle dot
  };
  for (const Form& f : forms) {
    const std::u16string wide = std::u16string(u"x") + f.unit + u"z";
    char narrow[16];
    helper().wideToMultiByte(narrow, wide.c_str(), 16);
    EXPECT_EQ(std::string(narrow), "x" + f.code + "z") << std::hex << static_cast<unsigned>(f.unit);
    char16_t back[16];
    helper().multiByteToWide(back, narrow, 16);
    EXPECT_EQ(std::u16string(back), std::u16string(u"x") + f.readBack + u"z") << std::hex << static_cast<unsigned>(f.unit);
    char again[16];
    helper().wideToMultiByte(again, back, 16);
    // The second trip must reproduce the bytes even where the unit has changed.
    EXPECT_STREQ(again, narrow) << std::hex << static_cast<unsigned>(f.unit);
  }

  // Dropping a lone half must consume one unit. In D83D D83D DE00 a skip of two would break the
  // valid pair that follows. 0xFF71 lies above the low surrogates (DC00 to DFFF), so the partner
  // check needs an upper bound as well as a lower one.
  struct Lone {
    const char* name;
    std::u16string wide;
    std::string utf8;
  } lones[] = {
      {"high before a letter", {u'a', 0xD83D, u'b'}, "ab"},
      {"low alone", {u'a', 0xDE00, u'b'}, "ab"},
      {"high before a pair", {u'a', 0xD83D, 0xD83D, 0xDE00, u'b'}, "a\xF0\x9F\x98\x80" "b"},
      {"high before a kana", {0xD800, 0xFF71}, "\xEF\xBD\xB1"},
  };
  for (const Lone& c : lones) {
    char out[16];
    EXPECT_EQ(helper().wideToUtf8(out, c.wide.c_str(), 16), c.utf8.size() + 1) << c.name;
    EXPECT_EQ(std::string(out), c.utf8) << c.name;
  }
}

// ------------------------------------------------------------ scenarios

TEST_F(UnicodeHelperTest, StringFormsConvertWholeTexts) {
  // Fifteen bytes become eleven units: the kana shrinks from three bytes to one unit, the emoji
  // from four bytes to two. The counts are therefore 12 and 16.
  const std::string utf8 = "Stage \xE3\x81\x82 \xF0\x9F\x98\x80!";
  const std::u16string wide = u"Stage \x3042 \xD83D\xDE00!";

  std::u16string wideOut;
  EXPECT_EQ(helper().utf8ToWideStd(wideOut, utf8.c_str()), wide.size() + 1);
  EXPECT_EQ(wideOut, wide);

  SimpleStringWide simpleWide;
  EXPECT_EQ(helper().convertStrBuff(simpleWide, utf8.c_str()), wide.size() + 1);
  EXPECT_EQ(std::u16string(simpleWide.c_str()), wide);
  // The object still holds the previous text, so this shows that an empty source replaces it.
  helper().convertStrBuff(simpleWide, "");
  EXPECT_TRUE(simpleWide.empty());

  std::string narrowOut;
  EXPECT_EQ(helper().wideToUtf8Std(narrowOut, wide.c_str()), utf8.size() + 1);
  EXPECT_EQ(narrowOut, utf8);

  SimpleString simple;
  helper().wideToUtf8Simple(simple, wide.c_str());
  EXPECT_STREQ(simple.c_str(), utf8.c_str());

  std::string cp932;
  helper().wideToMultiByteStd(cp932, u"\u3042\u3044abc");
  EXPECT_EQ(cp932, "\x82\xA0\x82\xA2" "abc");
  std::u16string back;
  helper().multiByteToWideStd(back, cp932.c_str());
  EXPECT_EQ(back, u"\u3042\u3044abc");
}

// The code page string forms cut long text without an error: 3000 letters give 2047 units, and the
// count of 2048 adds the terminator.
TEST_F(UnicodeHelperTest, CodePageStringFormsHoldAtMost2047Units) {
  const std::string longText(3000, 'x');
  std::u16string wide;
  EXPECT_EQ(helper().multiByteToWideStd(wide, longText.c_str()), 2048u);
  EXPECT_EQ(wide, std::u16string(2047, u'x'));

  const std::u16string longWide(1500, u'\x3042');  // two bytes each
  std::string narrow;
  helper().wideToMultiByteStd(narrow, longWide.c_str());
  // 2047 bytes hold 1023 characters of two bytes, which is 2046; the odd byte stays unused.
  EXPECT_EQ(narrow.size(), 2046u);  // a whole character never splits
}

}  // namespace
}  // namespace ovn

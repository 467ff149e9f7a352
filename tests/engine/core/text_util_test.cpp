/*
 * Checks the text helpers that write into caller-supplied buffers, along with case folding,
 * comparison and formatting. The capacity passed to a writer counts the terminator, and nothing at
 * or beyond it may change. To prove this, the tables run each writer on a guarded buffer, then
 * check both the text and the bytes after the capacity. The last test formats from several threads
 * at once to show that calls do not share a buffer.
 */
#include "engine/core/text_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace ovn {
namespace {

// A destination with guard bytes: capacity bytes may be written, the rest of
// the array must keep its fill.
struct Guarded {
  // Must stay larger than the capacities tested, or there are no guard bytes left to check. The
  // longest text here, 32 binary digits, takes 33 bytes with its terminator.
  char bytes[48];
  // untouchedFrom looks for '#', so a buffer made with another fill would be reported as
  // overwritten.
  explicit Guarded(char fill = '#') { std::memset(bytes, fill, sizeof(bytes)); }
  // An index at or past the end of the array leaves nothing to compare and returns true.
  bool untouchedFrom(std::size_t index) const {
    for (std::size_t i = index; i < sizeof(bytes); ++i) {
      if (bytes[i] != '#') return false;
    }
    return true;
  }
};

TEST(TextUtil, WritersHonourNullAndZeroCapacity) {
  Guarded out;
  // With capacity 0 there is no room even for a terminator, so the buffer must stay entirely as
  // filled.
  intToText(5, out.bytes, 0, 10);
  toUpperCopy(out.bytes, 0, "abc");
  toLowerCopy(out.bytes, 0, "abc");
  copyTruncated(out.bytes, 0, "abc");
  copyBounded(out.bytes, 0, "abc", 2);
  EXPECT_TRUE(out.untouchedFrom(0));

  // The return value is the destination pointer itself, so a null destination comes back as null.
  EXPECT_EQ(intToText(5, nullptr, 10, 10), nullptr);
  toUpperCopy(nullptr, 10, "abc");
  copyTruncated(nullptr, 10, "abc");
  copyBounded(nullptr, 10, "abc", 2);

  // A null source acts as empty text: one terminator is written and the next byte keeps its fill.
  copyTruncated(out.bytes, 10, nullptr);
  EXPECT_STREQ(out.bytes, "");
  EXPECT_TRUE(out.untouchedFrom(1));

  EXPECT_EQ(toUpperInPlace(nullptr), nullptr);
  EXPECT_EQ(toLowerInPlace(nullptr), nullptr);
  EXPECT_EQ(formatText(nullptr), "");
}

TEST(TextUtil, IntToText) {
  struct Case {
    std::int32_t value;
    int radix;
    std::uint64_t capacity;
    const char* expected;
  } cases[] = {
      {0, 10, 8, "0"},
      {-42, 10, 8, "-42"},
      {-2147483647 - 1, 10, 12, "-2147483648"},
      {255, 16, 8, "ff"},
      {-1, 16, 9, "ffffffff"},  // other radices show the bits unsigned
      {-1, 2, kIntTextCapacity, "11111111111111111111111111111111"},
      {35, 36, 8, "z"},
      {5, 1, 8, ""},
      {5, 37, 8, ""},
      {12345, 10, 6, "12345"},
      {12345, 10, 5, ""},  // does not fit: empty, never cut
      {-7, 10, 2, ""},
  };
  // A number needs its digits, any minus sign and a terminator: 12345 fits in 6 bytes but not in
  // 5, and -7 needs 3. A radix outside 2 to 36 also leaves empty text.
  for (const Case& c : cases) {
    Guarded out;
    EXPECT_EQ(intToText(c.value, out.bytes, c.capacity, c.radix), out.bytes);
    EXPECT_STREQ(out.bytes, c.expected) << c.value << " radix " << c.radix;
    // Holds for the failing cases too: a number that does not fit must not spill over before it is
    // given up.
    EXPECT_TRUE(out.untouchedFrom(c.capacity)) << c.value << " radix " << c.radix;
  }
}

TEST(TextUtil, CaseConversionTouchesOnlyAsciiLetters) {
  // The bytes above 0x7F would be letters in some single-byte code pages. They must pass through
  // unchanged, so the result cannot depend on the locale.
  char upper[] = "abc_Z9\xe9\xff";
  EXPECT_EQ(toUpperInPlace(upper), upper);
  EXPECT_STREQ(upper, "ABC_Z9\xe9\xff");
  char lower[] = "ABC_z9\xc9";
  EXPECT_EQ(toLowerInPlace(lower), lower);
  EXPECT_STREQ(lower, "abc_z9\xc9");
}

TEST(TextUtil, CaseCopiesAreTerminatedAndBounded) {
  struct Case {
    const char* source;
    std::uint64_t capacity;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"Path/File_01.Bin", 32, "PATH/FILE_01.BIN", "path/file_01.bin"},
      {"abcDEF", 7, "ABCDEF", "abcdef"},
      {"abcDEF", 4, "ABC", "abc"},
      {"abc", 1, "", ""},
  };
  for (const Case& c : cases) {
    Guarded up;
    toUpperCopy(up.bytes, c.capacity, c.source);
    EXPECT_STREQ(up.bytes, c.upper) << c.source;
    // For "abcDEF" with capacity 4, three letters and the terminator fill bytes 0 to 3, so
    // checking starts at byte 4.
    EXPECT_TRUE(up.untouchedFrom(c.capacity)) << c.source;
    Guarded down;
    toLowerCopy(down.bytes, c.capacity, c.source);
    EXPECT_STREQ(down.bytes, c.lower) << c.source;
    EXPECT_TRUE(down.untouchedFrom(c.capacity)) << c.source;
  }
}

TEST(TextUtil, CompareNoCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"Stage01", "sTAGE01", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"b", "A", 1},
      {"_", "A", -1},  // letters fold to lower case, which sorts after '_'
      {"\xe9", "\xc9", 1},  // not folded
      {"\x80", "a", 1},     // bytes compare unsigned
      {"", "", 0},
      {nullptr, "a", -1},
      {"", nullptr, 1},
      {nullptr, nullptr, 0},
  };
  // Only the sign of the comparison is relied on, so results are reduced to -1, 0 or 1. Null sorts
  // before empty text, and two nulls are equal.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    // Streaming a null character pointer is undefined, so the message substitutes a word for it.
    EXPECT_EQ(sign(compareNoCase(c.a, c.b)), c.sign) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
  }
}

TEST(TextUtil, CopyTruncated) {
  struct Case {
    const char* source;
    std::uint64_t capacity;
    const char* expected;
  } cases[] = {
      {"abc", 8, "abc"},
      {"abcdefg", 8, "abcdefg"},
      {"abcdefgh", 8, "abcdefg"},
      {"abcdefghijk", 8, "abcdefg"},
      {"abc", 1, ""},
      {"", 8, ""},
  };
  // Capacity 8 leaves room for seven characters: "abcdefg" fits whole, while "abcdefgh" loses its
  // last letter.
  for (const Case& c : cases) {
    Guarded out;
    copyTruncated(out.bytes, c.capacity, c.source);
    EXPECT_STREQ(out.bytes, c.expected) << c.source << " cap " << c.capacity;
    EXPECT_TRUE(out.untouchedFrom(c.capacity)) << c.source << " cap " << c.capacity;
  }
}

TEST(TextUtil, CopyBounded) {
  struct Case {
    const char* source;
    std::uint64_t capacity;
    std::uint64_t count;
    const char* expected;
  } cases[] = {
      {"abcdef", 8, 3, "abc"},
      {"abcdef", 8, 10, "abcdef"},
      {"abcdef", 4, 10, "abc"},
      {"abcdef", 4, 2, "ab"},
      {"abcdef", 8, 0, ""},
      {"ab", 8, 5, "ab"},
  };
  // The length copied is the smallest of the count, the source length and capacity - 1. For
  // "abcdef" with capacity 4 and count 10 that is 3, giving "abc".
  for (const Case& c : cases) {
    Guarded out;
    copyBounded(out.bytes, c.capacity, c.source, c.count);
    EXPECT_STREQ(out.bytes, c.expected) << c.source << " cap " << c.capacity << " count " << c.count;
    EXPECT_TRUE(out.untouchedFrom(c.capacity));
  }
}

TEST(TextUtil, FormatTextCutsAt255Characters) {
  EXPECT_EQ(formatText("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
  std::string longText(300, 'q');
  // 300 characters go in and 255 come out; the excess is dropped without an error.
  EXPECT_EQ(formatText("%s", longText.c_str()), std::string(255, 'q'));
  EXPECT_EQ(formatText("%s", ""), "");
}

TEST(TextUtil, FormatTextIsSafeAcrossThreads) {
  // Each thread formats its own text many times; a shared buffer would mix
  // them (and shows as a race under TSan).
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed. The vector is sized before the
  // threads start and must not grow while they run.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while earlier threads are still running.
    threads.emplace_back([t, &mismatches] {
      std::string expected = "thread " + std::to_string(t) + " " + std::string(100, static_cast<char>('a' + t));
      for (int i = 0; i < 2000; ++i) {
        // The pointer skips to the last 100 letters, and the format rebuilds the prefix before
        // them. The whole text is 109 characters, well below the 255 cut.
        if (formatText("thread %d %s", t, expected.c_str() + expected.size() - 100) != expected) ++mismatches[t];
      }
    });
  }
  // Joining comes before the counts are read, so the threads' writes are complete and visible.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace ovn

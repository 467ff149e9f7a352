/*
 * Checks the lookup from a text to a character number. An id is the crc32String value of a code
 * such as ch012, and a fixed table pairs 29 ids with their numbers. One test proves that pairing
 * entry by entry, and the others pick the n-th code of a text, counted from 0, with -1 for a miss.
 */
#include "engine/core/character_code.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"

namespace ovn {
namespace {

// A part has to match a code whole: ch1 lacks the zero padding and ch0012 has a digit too many. A
// negative n is a miss even when the text holds a code.
TEST(CharacterCode, UnrecognisedNamesGiveMinusOne) {
  struct Case {
    const char* text;
    int n;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"ch001", 0},         // no underscore after the code
      {"m01_ch001", 0},     // the last part is never looked up
      {"CH001_m01", 0},     // case-sensitive
      {"ch018_m01", 0},     // 18 to 20 have no entry
      {"ch1_m01", 0},
      {"__ch0012_", 0},
      {"ch001_m01_00", 1},  // only one code
      {"ch001_m01_00", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characterNumberInName(c.text, c.n), -1) << (c.text ? c.text : "null") << " n " << c.n;
  }
  EXPECT_EQ(characterNumberOfId(0), -1);
  EXPECT_EQ(characterNumberOfId(crc32String("ch000")), -1);
}

TEST(CharacterCode, TableHoldsTheCodesInOrder) {
  // An entry's index is not its number: after 17 the list jumps to 21 and after 30 to 301, so
  // index 17 holds 21 and index 27 holds 301.
  const int numbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14, 15,
                         16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};
  const CharacterCodeTable& table = characterCodeTable();
  // Fatal on a mismatch, because the loop below reads 29 entries.
  ASSERT_EQ(table.count, 29);
  EXPECT_EQ(characterCodeCount(), 29);
  for (int i = 0; i < 29; ++i) {
    char code[16];
    std::snprintf(code, sizeof(code), "ch%03d", numbers[i]);
    EXPECT_EQ(table.entries[i].number, numbers[i]);
    EXPECT_EQ(table.entries[i].id, crc32String(code)) << code;
    EXPECT_EQ(characterNumberOfId(crc32String(code)), numbers[i]) << code;
  }
}

// Parts that are no code do not use up an index. In "ev_ch021__ch030_" both "ev" and the empty
// part are passed over, so n 1 gives 30. A repeated code counts each time.
TEST(CharacterCode, NumberInName) {
  struct Case {
    const char* text;
    int n;
    int expected;
  } cases[] = {
      {"ch012_m01_00", 0, 12},
      {"ch001_ch302_x", 0, 1},
      {"ch001_ch302_x", 1, 302},
      {"ev_ch021__ch030_", 0, 21},
      {"ev_ch021__ch030_", 1, 30},
      {"_ch017_", 0, 17},
      {"ch017_ch017_", 1, 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characterNumberInName(c.text, c.n), c.expected) << c.text << " n " << c.n;
  }
}

// "f" is shorter than the suffix, so the length has to be checked before looking two characters
// back.
TEST(CharacterCode, EndsWithUnderscoreF) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"", false}, {"f", false}, {"_", false}, {"_f", true}, {"ch001_f", true},
      {"ch001_F", false}, {"ch001f", false}, {"_fx", false},
  };
  for (const Case& c : cases) {
    SimpleString text(c.text);
    EXPECT_EQ(endsWithUnderscoreF(text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace ovn

#include "engine/core/load/base32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace ovn {
namespace {

TEST(Base32, ShortDestinationsAreRefusedUntouched) {
  char text[16];
  std::memset(text, '#', sizeof(text));
  const std::uint32_t words[2] = {1, 2};
  EXPECT_EQ(base32Encode(words, 2, text, 13), 0);
  EXPECT_EQ(base32Encode(words, 1, nullptr, 7), 0);
  EXPECT_EQ(base32Encode(words, 1, text, -1), 0);
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(base32EncodeBytes(bytes, 4, text, 6), -1);  // 4 x 7 / 4 = 7
  EXPECT_EQ(base32EncodeBytes(bytes, 8, text, 13), -1);
  for (char c : text) EXPECT_EQ(c, '#');

  std::uint8_t out[8];
  std::memset(out, 0xAB, sizeof(out));
  EXPECT_EQ(base32DecodeBytes("1234567", 7, out, 3), -1);  // 7 x 4 / 7 = 4
  EXPECT_EQ(base32Decode("1234567", 7, nullptr, 1), 0);
  EXPECT_EQ(base32Decode("1234567", 7, reinterpret_cast<std::uint32_t*>(out), 0), 0);
  for (std::uint8_t b : out) EXPECT_EQ(b, 0xAB);
}

TEST(Base32, StatedWords) {
  struct Case {
    std::uint32_t word;
    const char* text;
  } cases[] = {
      {0u, "0000000"},
      {31u, "v000000"},
      {32u, "0100000"},
      {0xFFFFFFFFu, "vvvvvv3"},
      {0x40000000u, "0000001"},
      {1023u, "vv00000"},
  };
  for (const Case& c : cases) {
    char text[8];
    EXPECT_EQ(base32Encode(&c.word, 1, text, 8), 7) << c.word;
    EXPECT_STREQ(text, c.text);
    std::uint32_t decoded = 12345;
    EXPECT_EQ(base32Decode(c.text, 7, &decoded, 1), 7);
    EXPECT_EQ(decoded, c.word);
  }
}

TEST(Base32, EncodeZeroFillsTheRestOfTheDestination) {
  char text[12];
  std::memset(text, '#', sizeof(text));
  const std::uint32_t word = 5;
  EXPECT_EQ(base32Encode(&word, 1, text, 10), 7);
  EXPECT_EQ(std::string(text, 7), "5000000");
  EXPECT_EQ(text[7], 0);
  EXPECT_EQ(text[9], 0);
  EXPECT_EQ(text[10], '#');
}

TEST(Base32, DecodeStopsAtForeignCharactersAndFullWords) {
  struct Case {
    const char* text;
    int charCount;
    int words;
    int consumed;
    std::uint32_t first;
    std::uint32_t second;
  } cases[] = {
      {"1V00000", 7, 2, 1, 1u, 0u},              // upper case ends the text
      {"10000002", 8, 2, 8, 1u, 2u},             // a partial second word
      {"1000000200000030", 16, 2, 14, 1u, 2u},   // stops when the words are full
      {"vvvvvv3", 3, 2, 3, 0x7FFFu, 0u},         // charCount bounds the read
      {"0000000", -5, 2, 0, 0u, 0u},
  };
  for (const Case& c : cases) {
    std::uint32_t words[3] = {99u, 99u, 99u};
    EXPECT_EQ(base32Decode(c.text, c.charCount, words, c.words), c.consumed) << c.text;
    EXPECT_EQ(words[0], c.first) << c.text;
    EXPECT_EQ(words[1], c.second) << c.text;
    EXPECT_EQ(words[2], 99u) << c.text;
  }
}

TEST(Base32, BytesRoundTripWithoutTouchingBeyondTheirEnds) {
  // A 6-byte value: the second word has only two bytes to read and write.
  const std::uint8_t bytes[6] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA};
  char text[16];
  EXPECT_EQ(base32EncodeBytes(bytes, 6, text, 16), 14);
  std::uint32_t asWords[2] = {0x76543210u, 0xBA98u};
  char expected[16];
  EXPECT_EQ(base32Encode(asWords, 2, expected, 16), 14);
  EXPECT_EQ(std::memcmp(text, expected, 16), 0);

  std::uint8_t out[8];
  std::memset(out, 0xEE, sizeof(out));
  // Seven bytes from twelve characters: the second word is written only as
  // far as the destination goes.
  EXPECT_EQ(base32DecodeBytes(text, 12, out, 7), 12);
  EXPECT_EQ(std::memcmp(out, bytes, 6), 0);
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[7], 0xEE);
}

TEST(Base32, Lengths) {
  struct Case {
    int count;
    int encoded;
    int decoded;
  } cases[] = {{0, 0, 0}, {4, 7, 3}, {8, 14, 5}, {7, 13, 4}, {14, 25, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(base32EncodedLength(c.count), c.encoded) << c.count;
    EXPECT_EQ(base32DecodedLength(c.count), c.decoded) << c.count;
  }
}

}  // namespace
}  // namespace ovn

/*
 * Holds the string, bitwise, compile-time and buffer forms of the name checksum to fixed values,
 * then compares the run-time forms on random input. The running form, crc32Update, starts from
 * kNameIdStart and hands back a raw state, which the caller complements once after the last piece.
 * NamedId and FixedName keep a text beside its checksum, and they differ in what null text does to
 * the stored name. The final test is built only under the address sanitizer.
 */
#include "engine/core/name_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <memory>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The two conditions are nested because a preprocessor
// without __has_feature cannot parse the call, even behind &&.
#define NAME_ID_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ instead. Defining the macro twice with the same body is
// allowed, so a compiler that meets both conditions still builds.
#define NAME_ID_TEST_ASAN 1
#endif

namespace ovn {
namespace {

TEST(NameId, NullAndEmptyInputs) {
  // Null and empty input differ. Null gives all ones, whatever the length, while empty text gives
  // 0, the complement of an untouched start state of 0xFFFFFFFF.
  EXPECT_EQ(crc32String(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(crc32StringBitwise(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(crc32Buffer(nullptr, 5), 0xFFFFFFFFu);
  EXPECT_EQ(crc32Buffer(nullptr, 0), 0xFFFFFFFFu);
  EXPECT_EQ(crc32String(""), 0u);
  EXPECT_EQ(crc32StringBitwise(""), 0u);
  EXPECT_EQ(crc32Buffer("abc", 0), 0u);
}

TEST(NameId, KnownValues) {
  // Reference values of CRC-32/BZIP2, computed independently of this code.
  struct Case {
    // The multi-byte text is written as two literals because a hex escape takes in every hex digit
    // after it: the c of ch would become part of \x82.
    const char* text;
    std::uint32_t expected;
  } cases[] = {
      {"123456789", 0xFC891918u},
      {"abc", 0x648CBB73u},
      {"ch001", 0x62D92529u},
      {"\x80\xff", 0xCC3303AEu},          // bytes taken as unsigned
      {"\xe3\x81\x82" "ch", 0x670C7B0Bu},  // multi-byte text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crc32String(c.text), c.expected) << c.text;
    EXPECT_EQ(crc32StringBitwise(c.text), c.expected) << c.text;
    EXPECT_EQ(crc32Constant(c.text), c.expected) << c.text;
    EXPECT_EQ(crc32Buffer(c.text, std::strlen(c.text)), c.expected) << c.text;
  }
  EXPECT_NE(crc32String("ABC"), crc32String("abc"));
  // The compile-time form is a constant expression.
  static_assert(crc32Constant("123456789") == 0xFC891918u && crc32Constant("") == 0u &&
                crc32Constant(nullptr) == 0xFFFFFFFFu);
}

TEST(NameId, BitwiseFormMatchesTableOnRandomNames) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> length(0, 80);
  // Zero is left out because it would end the string forms early while crc32Buffer went on to
  // name.size().
  std::uniform_int_distribution<int> byte(1, 255);
  for (int i = 0; i < 20000; ++i) {
    std::string name(static_cast<std::size_t>(length(random)), 'x');
    for (char& c : name) c = static_cast<char>(byte(random));
    std::uint32_t table = crc32String(name.c_str());
    ASSERT_EQ(crc32StringBitwise(name.c_str()), table) << "name " << i;
    ASSERT_EQ(crc32Buffer(name.data(), name.size()), table) << "name " << i;
    // The running form, fed in two pieces split anywhere.
    const std::size_t split = name.empty() ? 0 : static_cast<std::size_t>(random()) % name.size();
    const std::uint32_t state = crc32Update(kNameIdStart, name.data(), split);
    // The first call's state is passed on as it is. Complementing it between the pieces would
    // break the chain, so only the final state is inverted.
    ASSERT_EQ(~crc32Update(state, name.data() + split, name.size() - split), table) << "name " << i;
  }
}

// Long buffers take the carry-less multiply form where the processor has
// one: it gives the bitwise result at every length around its block sizes
// and its threshold, from every alignment, whole and in running pieces.
TEST(NameId, LongBuffersMatchTheBitwiseForm) {
  // The reference works one bit at a time, highest bit first, and returns the raw state, so it
  // compares directly with crc32Update and needs a complement to match crc32Buffer.
  const auto bitwise = [](std::uint32_t h, const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= static_cast<std::uint32_t>(p[i]) << 24;
      // The top bit is tested before the shift drops it, and the polynomial is mixed in for it:
      // 0x80000000 becomes 0x04C11DB7, while 0x00000001 just becomes 2.
      for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ 0x04C11DB7u : h << 1;
    }
    return h;
  };
  std::mt19937 random(777);
  // The 16 spare bytes let the longest length, 70000, still fit when it starts at offset 15.
  std::vector<unsigned char> bytes(70000 + 16);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random() % 3 == 0 ? 0 : random());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 1200; ++n) lengths.push_back(n);
  for (std::size_t n : {4095u, 4096u, 4097u, 65535u, 65536u, 70000u}) lengths.push_back(n);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    const unsigned char* p = bytes.data() + offset;
    for (const std::size_t n : lengths) {
      const std::uint32_t expected = ~bitwise(kNameIdStart, p, n);
      ASSERT_EQ(crc32Buffer(p, n), expected) << "length " << n << " offset " << offset;
      // Offset 0 tries a split at every length, the other offsets only at multiples of 7, which
      // limits the slow bitwise passes.
      if (offset != 0 && n % 7 != 0) continue;
      const std::size_t split = n == 0 ? 0 : static_cast<std::size_t>(random()) % n;
      const std::uint32_t state = crc32Update(kNameIdStart, p, split);
      // Checking the state at the split tells an error in the first piece from one in carrying on.
      ASSERT_EQ(state, bitwise(kNameIdStart, p, split)) << "length " << split;
      ASSERT_EQ(~crc32Update(state, p + split, n - split), expected) << "length " << n << " split " << split;
    }
  }
}

TEST(NameId, BufferCoversEmbeddedZeros) {
  // The array has no terminator and a zero in the middle, so the length alone decides how much is
  // read.
  const char data[] = {'a', 0, 'b'};
  EXPECT_NE(crc32Buffer(data, 3), crc32String("a"));
  EXPECT_EQ(crc32Buffer(data, 1), crc32String("a"));
}

TEST(NamedId, SetAssignsNameAndId) {
  NamedId named;
  EXPECT_EQ(named.id(), 0u);
  named.set("abc");
  EXPECT_STREQ(named.c_str(), "abc");
  EXPECT_EQ(named.id(), 0x648CBB73u);
  EXPECT_TRUE(named == 0x648CBB73u);
  EXPECT_FALSE(named == 0u);

  named.set("");
  EXPECT_TRUE(named.name().empty());
  EXPECT_EQ(named.id(), 0u);
}

TEST(NamedId, NullTextClearsOnlyTheId) {
  NamedId named;
  named.set("abc");
  // Name and id no longer agree after this: the text stays abc while the id is 0. That 0 is also
  // not crc32String(nullptr), which is 0xFFFFFFFF.
  named.set(nullptr);
  EXPECT_EQ(named.id(), 0u);
  EXPECT_STREQ(named.c_str(), "abc");
}

TEST(NamedId, CopyIsDeep) {
  NamedId original;
  original.set("stage_01");
  NamedId copy(original);
  NamedId assigned;
  // The target already holds a text, so the assignment has to replace it rather than fill an empty
  // object.
  assigned.set("other");
  assigned = original;
  for (const NamedId* named : {&copy, &assigned}) {
    EXPECT_STREQ(named->c_str(), "stage_01");
    // Different addresses show that each object has its own characters, so changing the original
    // below cannot reach the copies.
    EXPECT_NE(named->c_str(), original.c_str());
    EXPECT_EQ(named->id(), original.id());
  }
  original.set("changed");
  EXPECT_STREQ(copy.c_str(), "stage_01");
}

TEST(FixedName, NullTextGivesEmptyName) {
  FixedName field;
  field.set("old");
  field.set(nullptr);
  EXPECT_STREQ(field.text, "");
  EXPECT_EQ(field.id, 0u);
}

TEST(FixedName, KeepsAtMostThirtyOneCharacters) {
  const std::string s31(31, 'n');
  const std::string s32(32, 'n');
  // 35 + 5 = 40 characters; the cut at 31 falls inside the run of m, so nothing of the tail is
  // kept.
  const std::string s40 = std::string(35, 'm') + "tail!";
  struct Case {
    std::string text;
    std::string kept;
  } cases[] = {
      {"", ""},
      {"ch001", "ch001"},
      {s31, s31},
      {s32, s31},
      {s40, std::string(31, 'm')},
  };
  for (const Case& c : cases) {
    FixedName field;
    // The fill makes sure that the zeros found below were written by set() and not left over from
    // construction.
    std::memset(field.text, 'X', sizeof(field.text));
    field.set(c.text.c_str());
    EXPECT_EQ(std::string(field.text), c.kept) << c.text;
    // The id belongs to the kept text, not the given one. Names that agree in their first 31
    // characters therefore share an id, as s31 and s32 do.
    EXPECT_EQ(field.id, crc32String(c.kept.c_str())) << c.text;
    // Starting at the kept length covers the terminator and all the bytes behind it.
    for (std::size_t i = c.kept.size(); i < sizeof(field.text); ++i) EXPECT_EQ(field.text[i], 0) << c.text;
  }
}

#if defined(NAME_ID_TEST_ASAN)
// The checksum's loop checks its range once rather than each read: a
// length past the caller's block is still an overflow report.
TEST(NameIdDeathTest, ABufferReadPastItsBlockIsReported) {
  // The block is exactly 24 bytes, so index 24 is the first byte the sanitizer guards.
  auto block = std::make_unique<unsigned char[]>(24);
  std::memset(block.get(), 7, 24);
  EXPECT_NE(crc32Buffer(block.get(), 24), 0u);
  EXPECT_DEATH((void)crc32Buffer(block.get(), 25), "heap-buffer-overflow");
  // 4 + 21 = 25, so this too reads one byte past the end, from a shifted start.
  EXPECT_DEATH((void)crc32Update(0u, block.get() + 4, 21), "heap-buffer-overflow");
}
#endif

}  // namespace
}  // namespace ovn

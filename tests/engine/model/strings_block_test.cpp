/*
 * Builds string tables from chunks and checks their size, their lookups and their behaviour on
 * incomplete input. The caller first asks computeSize for the bytes needed, supplies a region of
 * that size, and build then places the object and copies of its strings there, advancing the
 * region's cursor. Lookups by index give a primary string, a secondary string and a hash.
 */
#include "engine/model/strings_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/model/chunk_stream.h"
#include "engine/model/resource_name_hash.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn {
namespace {

using test::ExactBuffer;
using test::stringsChunk;

// A strings block built in a 16-byte-aligned block of exactly computeSize
// bytes; the region must end exactly at the block's end.
struct BuiltBlock {
  explicit BuiltBlock(const std::vector<std::uint8_t>& chunk) : source(chunk) {
    size = StringsBlock::computeSize(source.data());
    // aligned_alloc wants a size that is a multiple of the alignment, which computeSize provides
    // by rounding up to 16.
    memory = static_cast<std::uint8_t*>(std::aligned_alloc(16, size));
    BuildRegion region{memory, memory + size};
    block = StringsBlock::build(region, source.data());
    // How far build moved the cursor. Comparing it with size shows whether computeSize and build
    // agree.
    used = static_cast<std::uint64_t>(region.cursor - memory);
  }
  // The block lives inside this memory, so freeing it is all the cleanup there is, and block must
  // not be used afterwards.
  ~BuiltBlock() { std::free(memory); }

  ExactBuffer source;
  std::uint64_t size = 0;
  std::uint64_t used = 0;
  std::uint8_t* memory = nullptr;
  StringsBlock* block = nullptr;
};

TEST(StringsBlock, BlockWithoutListsOrHeadHasEmptyEntries) {
  test::ChunkWriter noHead;
  noHead.open("STRB").close();
  BuiltBlock empty(noHead.bytes());
  ASSERT_NE(empty.block, nullptr);
  EXPECT_EQ(empty.block->count(), 0u);
  EXPECT_EQ(empty.size, 32u);  // the object alone, rounded up

  // Three entries of 24 bytes after a 24-byte object make 96, already a multiple of 16.
  BuiltBlock counted(stringsChunk(3, nullptr, nullptr));
  ASSERT_NE(counted.block, nullptr);
  EXPECT_EQ(counted.block->count(), 3u);
  EXPECT_EQ(counted.used, counted.size);
  // Runs one past the count, so index 3 checks the out-of-range answer along with the three empty
  // entries.
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(counted.block->get(i), nullptr) << i;
    EXPECT_EQ(counted.block->secondary(i), nullptr) << i;
    EXPECT_EQ(counted.block->hash(i), 0u) << i;
  }
}

TEST(StringsBlock, RegionTooSmallBuildsNothing) {
  const std::vector<std::string> list = {"abc"};
  ExactBuffer chunk(stringsChunk(1, &list, nullptr));
  std::vector<std::uint8_t> memory(64 + 16);
  // Moves up to the next multiple of 16. An address with remainder 4 moves by 12; one with
  // remainder 0 would move by 16, which the outer modulo turns into 0.
  std::uint8_t* aligned = memory.data() + (16 - reinterpret_cast<std::uintptr_t>(memory.data()) % 16) % 16;
  // One byte less than the 32 that even an empty block takes. The cursor must stay put on failure,
  // so the region remains usable.
  BuildRegion region{aligned, aligned + 31};
  EXPECT_EQ(StringsBlock::build(region, chunk.data()), nullptr);
  EXPECT_EQ(region.cursor, aligned);
}

TEST(StringsBlock, SizeOfTheExampleChunk) {
  // count 2; a 10-byte list; two slots holding a 3- and a 16-character name.
  const std::vector<std::string> list = {"abc", "defgh"};
  // With terminators these take 4 and 17 bytes. The list above takes 4 + 6 = 10.
  const std::vector<std::string> slots = {"xyz", "sixteen_chars_ok"};
  BuiltBlock built(stringsChunk(2, &list, &slots));
  EXPECT_EQ(built.size, 112u);  // 24 + 48 + 10 + 4 + 17 = 103, rounded up
  EXPECT_EQ(built.used, built.size);
  EXPECT_STREQ(built.block->get(0), "abc");
  EXPECT_STREQ(built.block->secondary(1), "sixteen_chars_ok");  // 16 characters and a terminator
  EXPECT_EQ(built.block->hash(1), resourceNameHash("sixteen_chars_ok"));
}

TEST(StringsBlock, FirstListGivesPrimaryStringsAndTheSecondDecidesTheHash) {
  const std::vector<std::string> list = {"one", "two", "three"};
  const std::vector<std::string> slots = {"uno", "dos", "tres"};
  // Both orders are tried because position in the chunk decides the role, not the kind of list.
  // With the plain list first, get(0) is "one" and hash(0) is that of "uno".
  for (bool slotsFirst : {true, false}) {
    BuiltBlock built(stringsChunk(3, &list, &slots, slotsFirst));
    ASSERT_NE(built.block, nullptr);
    const std::vector<std::string>& first = slotsFirst ? slots : list;
    const std::vector<std::string>& second = slotsFirst ? list : slots;
    for (std::uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(built.block->get(i), first[i]) << slotsFirst << i;
      EXPECT_EQ(built.block->secondary(i), second[i]) << slotsFirst << i;
      EXPECT_EQ(built.block->hash(i), resourceNameHash(second[i].c_str())) << slotsFirst << i;
    }
  }
}

TEST(StringsBlock, ListsShorterThanTheCountLeaveLaterIndicesEmpty) {
  // Two strings, then bytes no zero ends: copied, but no third string.
  test::ChunkWriter w;
  w.open("STRB").words({3}).open("STRL").raw({'a', 0, 'b', 'c', 0, 'd', 'e'}).close().close();
  BuiltBlock built(w.bytes());
  ASSERT_NE(built.block, nullptr);
  EXPECT_EQ(built.used, built.size);
  EXPECT_EQ(built.size, 112u);  // 24 + 72 + 7 = 103, rounded up
  EXPECT_STREQ(built.block->get(0), "a");
  EXPECT_STREQ(built.block->get(1), "bc");
  // The unterminated tail is not offered as a string, since a reader would run past its end.
  EXPECT_EQ(built.block->get(2), nullptr);
  EXPECT_EQ(built.block->hash(2), 0u);
  // Three bytes past "bc" skips its two letters and the terminator. The length is given explicitly
  // because no zero ends these bytes.
  EXPECT_EQ(std::string(built.block->get(1) + 3, 2), "de");
}

}  // namespace
}  // namespace ovn

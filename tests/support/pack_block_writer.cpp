/*
 * Builds the container in one buffer: a zeroed header and table first, then each present block,
 * whose offset and size words are filled in as it is appended.
 */
#include "tests/support/pack_block_writer.h"

#include <algorithm>
#include <cstring>

namespace ovn::test {
namespace {

// Writes little-endian, into bytes that must already exist.
void packBlockWriterPutWord(std::vector<std::uint8_t>& out, std::uint64_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> writePackBlocks(const std::vector<PackBlock>& blocks, const char* magic) {
  const auto count = static_cast<std::uint32_t>(blocks.size());
  std::vector<std::uint8_t> out(12 + 8 * std::uint64_t{count}, 0);
  std::memcpy(out.data(), magic, std::min<std::size_t>(std::strlen(magic), 4));
  packBlockWriterPutWord(out, 4, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // An absent block keeps zero in both words; an empty one still gets an offset.
    if (!blocks[i]) continue;
    // With two blocks the table ends at 28, so the first starts at 32; if it has 5 bytes, the
    // second starts at 48.
    out.resize((out.size() + 15) / 16 * 16, 0);
    packBlockWriterPutWord(out, packOffsetWord(i), static_cast<std::uint32_t>(out.size()));
    packBlockWriterPutWord(out, packSizeWord(count, i), static_cast<std::uint32_t>(blocks[i]->size()));
    out.insert(out.end(), blocks[i]->begin(), blocks[i]->end());
  }
  return out;
}

}  // namespace ovn::test

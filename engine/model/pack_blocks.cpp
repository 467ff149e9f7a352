/*
 * Checks a pack's block table once, then hands out blocks as pointers into the caller's bytes.
 * Block rereads the table on each call, relying on readPackBlocks, so those bytes must stay alive
 * and unchanged.
 */
#include "engine/model/pack_blocks.h"

#include "engine/core/byte_order.h"

namespace ovn {
namespace {

constexpr std::uint64_t kHeaderBytes = 12;

std::int32_t offsetOf(const std::uint8_t* file, std::uint32_t i) {
  return static_cast<std::int32_t>(loadLittleEndian32(file + kHeaderBytes + 4 * std::uint64_t{i}));
}

std::uint32_t sizeOf(const std::uint8_t* file, std::int32_t count, std::uint32_t i) {
  // Sizes follow all the offsets: with count 3, size 0 is at 12 + 12 = 24.
  return loadLittleEndian32(file + kHeaderBytes + 4 * std::uint64_t(count) + 4 * std::uint64_t{i});
}

}  // namespace

PackBlocks::Block PackBlocks::block(std::uint32_t i) const {
  if (!file || count <= 0 || i >= static_cast<std::uint32_t>(count)) return {};
  const std::int32_t offset = offsetOf(file, i);
  if (offset == 0) return {};
  return {file + offset, sizeOf(file, count, i)};
}

bool readPackBlocks(const std::uint8_t* file, std::uint64_t size, PackBlocks* out) {
  if (!out) return false;
  *out = PackBlocks{};
  if (!file || size < kHeaderBytes) return false;
  const auto count = static_cast<std::int32_t>(loadLittleEndian32(file + 4));
  if (count < 0 || kHeaderBytes + 8 * std::uint64_t(count) > size) return false;
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(count); ++i) {
    const std::int32_t offset = offsetOf(file, i);
    if (offset == 0) continue;
    // Summed in 64 bits, so it cannot wrap; a block may end exactly at size.
    if (offset < 0 || std::uint64_t(offset) + sizeOf(file, count, i) > size) return false;
  }
  // Set only after the whole table passes, so a refusal leaves out empty.
  out->count = count;
  out->file = file;
  out->fileSize = size;
  return true;
}

}  // namespace ovn

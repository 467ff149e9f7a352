#pragma once
// The block table that model packs (".mdl") and compiled shader packs
// (".csp") share. Little-endian: a magic word, an i32 block count N, a
// reserved word, N i32 offsets from the start of the file (0 = the block is
// absent), then N u32 sizes.
//
// readPackBlocks checks the table against the file before anything uses
// it: the table must fit, N may not be negative, and every present block
// must have a non-negative offset and lie inside the file. A block past
// the file or a negative offset refuses the whole file.

#include <cstdint>

namespace ovn {

struct PackBlocks {
  struct Block {
    const std::uint8_t* data = nullptr;  // null: absent
    std::uint32_t size = 0;
  };
  std::int32_t count = 0;  // N

  // Block i, absent (null) when i is at or past N or its offset is 0.
  Block block(std::uint32_t i) const;

  const std::uint8_t* file = nullptr;
  std::uint64_t fileSize = 0;
};

// The header's first three bytes of a model pack.
inline constexpr char kModelPackMagic[3] = {'K', 'P', 'K'};

// Reads and checks the table of size bytes at file into out; false (out
// empty) when it does not fit or is damaged as above.
bool readPackBlocks(const std::uint8_t* file, std::uint64_t size, PackBlocks* out);

}  // namespace ovn

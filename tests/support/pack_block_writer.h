#pragma once
// Builds block containers as model packs (".mdl") and compiled shader packs
// (".csp") store them: a magic word, the block count, a reserved word, the
// offsets (0 for an absent block) and the sizes, then the blocks, each at
// a 16-byte boundary of the file.

#include <cstdint>
#include <optional>
#include <vector>

namespace ovn::test {

// One block; nullopt is an absent block (offset 0).
using PackBlock = std::optional<std::vector<std::uint8_t>>;

// The container of blocks with the four magic bytes given ("KPK" and a zero
// byte by default).
std::vector<std::uint8_t> writePackBlocks(const std::vector<PackBlock>& blocks, const char* magic = "KPK");

// Offsets of the table's words in a written container, for damaging it.
inline constexpr std::uint64_t kPackCountOffset = 4;
inline constexpr std::uint64_t packOffsetWord(std::uint32_t block) { return 12 + 4 * std::uint64_t{block}; }
inline std::uint64_t packSizeWord(std::uint32_t count, std::uint32_t block) {
  return 12 + 4 * std::uint64_t{count} + 4 * std::uint64_t{block};
}

}  // namespace ovn::test

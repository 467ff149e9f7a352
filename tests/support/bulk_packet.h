#pragma once
// Payloads of the bulk transfer's system packets for tests and fuzz seeds.
// Header-only.
//
// bulkPayload(): the 16-byte bulk header (transfer id, total size, block
// size, block index, block count, then the count of the bytes that follow,
// little-endian) and those bytes.

#include <cstdint>
#include <vector>

namespace ovn::test {

inline std::vector<std::uint8_t> bulkPayload(std::uint32_t id, std::int32_t total, std::uint16_t blockSize,
                                             std::uint16_t index, std::uint16_t count,
                                             const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> p(16, 0);
  const auto put = [&p](std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) p[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0, id, 4);
  put(4, static_cast<std::uint32_t>(total), 4);
  put(8, blockSize, 2);
  put(10, index, 2);
  put(12, count, 2);
  put(14, static_cast<std::uint32_t>(bytes.size()), 2);
  p.insert(p.end(), bytes.begin(), bytes.end());
  return p;
}

}  // namespace ovn::test

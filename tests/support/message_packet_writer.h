#pragma once
// Builds the 160-byte payload of a forwarded message packet (event packet
// type 49) field by field, little-endian, for tests and fuzz seeds.
//
// Each list writes at most 5 entries into its slots; its count byte is the
// list's size (255 at most) unless a count is forced, which lets a fixture
// claim more (or fewer) entries than it carries.

#include <array>
#include <cstdint>
#include <vector>

namespace ovn::test {

struct MessagePacketFields {
  std::int32_t category = 0;
  std::int32_t code = 0;
  std::int32_t tag = 0;
  std::vector<std::int32_t> intsB = {};  // slots at 20, count at 12
  std::vector<std::int32_t> intsA = {};  // slots at 40, count at 13
  std::vector<float> floats = {};        // slots at 60, count at 14
  std::vector<std::array<float, 3>> vectors = {};  // slots at 80, count at 15
  std::vector<std::int32_t> bools = {};  // slots at 140 as written, count at 16
  // Forced count bytes in the order intsB, intsA, floats, vectors, bools;
  // -1 writes the list's size.
  std::array<std::int32_t, 5> forcedCounts = {-1, -1, -1, -1, -1};
};

inline constexpr std::size_t kMessagePacketBytes = 160;

std::vector<std::uint8_t> writeMessagePacket(const MessagePacketFields& fields);

}  // namespace ovn::test

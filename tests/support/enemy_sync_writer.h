#pragma once
// What an online enemy sends its mirrors, written field by field
// (little-endian) for tests and fuzz seeds: the motion event (event packet
// 47, 12 bytes) and the status record (40 bytes; bytes 0 to 3 the sync
// step's header, the status word at byte 4). The enemy's animation record
// is the first layer entry of the motion record (actor_sync_writer.h).

#include <cstdint>
#include <vector>

namespace ovn::test {

// Hundredths as they travel (16-bit).
struct EnemyMotionEventFields {
  std::uint8_t netIndex = 16;
  std::uint8_t selector = 255;
  std::uint8_t layerFlag = 0;
  std::uint8_t keep = 0;  // the continue flag
  std::uint16_t motion = 0;
  std::int16_t blendTime = 0;
  std::int16_t frame = 0;
  std::int16_t speed = 100;
};
std::vector<std::uint8_t> writeEnemyMotionEvent(const EnemyMotionEventFields& fields);
// False for a buffer of another size than 12.
bool readEnemyMotionEvent(const std::vector<std::uint8_t>& bytes, EnemyMotionEventFields& out);

// Bit 0 regenerating, bit 1 healing, bit 1 + k status modifier k (1 to 11).
std::vector<std::uint8_t> writeEnemyStatusRecord(std::uint32_t word, std::uint32_t header = 0);

}  // namespace ovn::test

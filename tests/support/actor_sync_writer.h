#pragma once
// The sync records of model actors and the motion packet (event type 30),
// written and read field by field (little-endian) for tests and fuzz seeds:
// the transform record (44 bytes), the motion record (78 bytes) and the
// motion packet (16 bytes). The readers take the bytes a sender wrote and
// answer false for a buffer of another size.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct SyncPartState {
  std::int8_t id = -1;  // -1: no part (255 on the wire)
  std::uint8_t valueB = 0;
  std::uint8_t valueA = 0;
};

struct SyncTransformFields {
  float position[3] = {};
  float rotation[3] = {};
  std::uint8_t snap = 0;
  std::uint8_t skip = 0;
  SyncPartState parts[3];
};
std::vector<std::uint8_t> writeSyncTransformRecord(const SyncTransformFields& fields);
bool readSyncTransformRecord(const std::vector<std::uint8_t>& bytes, SyncTransformFields& out);

struct SyncMotionLayer {
  std::uint16_t motion = 0xFFF;  // 12 bits; 0xFFF: none
  bool loop = false;
  std::uint32_t frameBits = 0;  // 19 bits of the online layer's fixed-point frame
  float speed = 1.0f;
  float weight = 1.0f;
};

// Layers 0, 1, 3, 4, 5 and 6, in this order.
struct SyncMotionFields {
  SyncMotionLayer layers[6];
  std::uint8_t layerMode = 0;
  std::uint8_t skip = 0;
};
std::vector<std::uint8_t> writeSyncMotionRecord(const SyncMotionFields& fields);
bool readSyncMotionRecord(const std::vector<std::uint8_t>& bytes, SyncMotionFields& out);

// Hundredths as they travel (16-bit).
struct MotionPacketFields {
  std::uint8_t netIndex = 0;
  std::uint8_t layerMode = 0;  // 4 bits
  bool loop = false;
  bool sameMotion = false;
  std::uint8_t layer = 0;
  std::uint16_t motion = 0;
  std::int16_t blendTime = 0;
  std::int16_t frame = 0;
  std::int16_t speed = 100;
  std::int16_t weight = 100;
};
std::vector<std::uint8_t> writeMotionPacket(const MotionPacketFields& fields);
bool readMotionPacket(const std::vector<std::uint8_t>& bytes, MotionPacketFields& out);

}  // namespace ovn::test

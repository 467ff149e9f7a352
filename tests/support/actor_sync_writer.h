#pragma once
// The sync records of model actors and the motion packet (event type 30),
// written and read field by field (little-endian) for tests and fuzz seeds:
// the transform record (44 bytes), the motion record (78 bytes) and the
// motion packet (16 bytes), and a hero's sync status record (40 bytes).
// The readers take the bytes a sender wrote and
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

// A hero's sync status record (40 bytes; bytes 0 to 3 the sync step's
// header). flagBits is word 24's bits 0 to 18 (the counts above them are
// defeatsDealt); the drawn-part mask travels in two pieces, bits 0-23 in word
// 16 and bits 24-31 in bits 9-16 of word 28.
struct HeroSyncFields {
  std::uint32_t header = 0;
  float hp = 1.0f;
  float maxHp = 1.0f;
  std::int32_t syncWord = 0;
  std::uint32_t partMask = 0xFFFFFFFFu;
  std::uint8_t chainKind = 0;   // 3 bits
  std::uint8_t chainLevel = 0;  // 7 bits
  std::uint8_t auraLevel = 0;   // 2 bits
  std::uint16_t chainHits = 0;
  std::uint32_t flagBits = 0;
  std::uint8_t defeatsDealt = 0;
  std::uint8_t defeatsTaken = 0;
  bool skip = false;
  std::uint32_t subArea = 0;
  std::int32_t area = -1;
};
std::vector<std::uint8_t> writeHeroSyncRecord(const HeroSyncFields& fields);
bool readHeroSyncRecord(const std::vector<std::uint8_t>& bytes, HeroSyncFields& out);

}  // namespace ovn::test

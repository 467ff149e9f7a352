/*
 * Pairs writers with readers for three sync records and the motion packet. Writers append fields
 * through a ByteWriter, and readers fetch them back from fixed byte offsets, so a change to a
 * layout has to be made in both halves and in the size constant. Each reader checks the size
 * before it stores anything, so a refused buffer leaves `out` as it was. Fields narrower than
 * their type are masked when packed, and a round trip returns only the bits that fit.
 */
#include "tests/support/actor_sync_writer.h"

#include <cstring>

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// 4 header bytes, 24 for six floats, 4 for the flags with their padding, and 12 for three parts.
constexpr std::size_t kTransformSize = 44;
// 4 header bytes, six layers of 12 bytes and 2 closing bytes.
constexpr std::size_t kMotionSize = 78;
constexpr std::size_t kPacketSize = 16;
constexpr std::size_t kHeroSyncSize = 40;

std::uint16_t load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not fit
// a signed int. Reading by bytes also works at unaligned addresses and in either host byte order.
std::uint32_t load32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
float loadFloat(const std::uint8_t* p) {
  const std::uint32_t bits = load32(p);
  float value;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::vector<std::uint8_t> writeSyncTransformRecord(const SyncTransformFields& f) {
  ByteWriter w;
  w.fill(4);
  for (float v : f.position) w.f32(v);
  for (float v : f.rotation) w.f32(v);
  w.u8(f.snap).u8(f.skip).fill(2);
  for (const SyncPartState& part : f.parts) {
    // valueB travels before valueA, and an id of -1 goes out as 255, which the reader's signed
    // cast turns back into -1.
    w.u8(static_cast<std::uint8_t>(part.id)).u8(part.valueB).u8(part.valueA).u8(0);
  }
  return w.bytes();
}

bool readSyncTransformRecord(const std::vector<std::uint8_t>& bytes, SyncTransformFields& out) {
  if (bytes.size() != kTransformSize) return false;
  const std::uint8_t* p = bytes.data();
  for (int i = 0; i < 3; ++i) {
    out.position[i] = loadFloat(p + 4 + 4 * i);
    out.rotation[i] = loadFloat(p + 16 + 4 * i);
  }
  out.snap = p[28];
  out.skip = p[29];
  for (int i = 0; i < 3; ++i) {
    out.parts[i].id = static_cast<std::int8_t>(p[32 + 4 * i]);
    out.parts[i].valueB = p[33 + 4 * i];
    out.parts[i].valueA = p[34 + 4 * i];
  }
  return true;
}

std::vector<std::uint8_t> writeSyncMotionRecord(const SyncMotionFields& f) {
  ByteWriter w;
  w.fill(4);
  for (const SyncMotionLayer& layer : f.layers) {
    // Motion takes bits 0 to 11, loop bit 12 and the frame bits 13 to 31. Motion 5, looping, with
    // frameBits 2 gives 5 + 4096 + 16384 = 0x5005. Frame bits above the 19th are shifted out.
    w.u32((layer.motion & 0xFFFu) | (layer.loop ? 1u << 12 : 0u) | layer.frameBits << 13);
    w.f32(layer.speed).f32(layer.weight);
  }
  w.u8(f.layerMode).u8(f.skip);
  return w.bytes();
}

bool readSyncMotionRecord(const std::vector<std::uint8_t>& bytes, SyncMotionFields& out) {
  if (bytes.size() != kMotionSize) return false;
  const std::uint8_t* p = bytes.data() + 4;
  for (SyncMotionLayer& layer : out.layers) {
    const std::uint32_t packed = load32(p);
    layer.motion = static_cast<std::uint16_t>(packed & 0xFFFu);
    layer.loop = (packed >> 12 & 1u) != 0;
    layer.frameBits = packed >> 13;
    layer.speed = loadFloat(p + 4);
    layer.weight = loadFloat(p + 8);
    p += 12;
  }
  // The layers end at 4 + 6 * 12 = 76.
  out.layerMode = bytes[76];
  out.skip = bytes[77];
  return true;
}

std::vector<std::uint8_t> writeMotionPacket(const MotionPacketFields& f) {
  ByteWriter w;
  w.u8(f.netIndex);
  // The low four bits hold the layer mode, with the two flags above them: mode 3 with both set
  // gives 0x33.
  w.u8(static_cast<std::uint8_t>((f.layerMode & 0xF) | (f.loop ? 0x10 : 0) | (f.sameMotion ? 0x20 : 0)));
  // The zero byte puts the motion id at byte 4.
  w.u8(f.layer).u8(0).u16(f.motion);
  // The list order fixes the offsets 6, 8, 10 and 12 that readMotionPacket uses.
  for (std::int16_t v : {f.blendTime, f.frame, f.speed, f.weight}) w.u16(static_cast<std::uint16_t>(v));
  w.fill(2);
  return w.bytes();
}

bool readMotionPacket(const std::vector<std::uint8_t>& bytes, MotionPacketFields& out) {
  if (bytes.size() != kPacketSize) return false;
  const std::uint8_t* p = bytes.data();
  out.netIndex = p[0];
  out.layerMode = p[1] & 0xF;
  out.loop = (p[1] & 0x10) != 0;
  out.sameMotion = (p[1] & 0x20) != 0;
  out.layer = p[2];
  out.motion = load16(p + 4);
  out.blendTime = static_cast<std::int16_t>(load16(p + 6));
  out.frame = static_cast<std::int16_t>(load16(p + 8));
  out.speed = static_cast<std::int16_t>(load16(p + 10));
  out.weight = static_cast<std::int16_t>(load16(p + 12));
  return true;
}

std::vector<std::uint8_t> writeHeroSyncRecord(const HeroSyncFields& f) {
  ByteWriter w;
  w.u32(f.header).f32(f.hp).f32(f.maxHp).u32(static_cast<std::uint32_t>(f.syncWord));
  w.u32((f.partMask & 0xFFFFFFu) | static_cast<std::uint32_t>(f.chainKind & 0x7u) << 24);
  // Level in bits 0 to 6, aura in 7 and 8, hits from 9. Level 5, aura 2 and 3 hits give 5 + 256 +
  // 1536 = 0x705.
  w.u32((f.chainLevel & 0x7Fu) | static_cast<std::uint32_t>(f.auraLevel & 0x3u) << 7 |
        static_cast<std::uint32_t>(f.chainHits) << 9);
  w.u32((f.flagBits & 0x7FFFFu) | static_cast<std::uint32_t>(f.defeatsDealt) << 19);
  // Bit 8 is the skip flag, between the defeat count and the mask's top byte.
  w.u32(f.defeatsTaken | (f.skip ? 0x100u : 0u) | (f.partMask >> 24) << 9);
  w.u32(f.subArea).u32(static_cast<std::uint32_t>(f.area));
  return w.bytes();
}

bool readHeroSyncRecord(const std::vector<std::uint8_t>& bytes, HeroSyncFields& out) {
  if (bytes.size() != kHeroSyncSize) return false;
  const std::uint8_t* p = bytes.data();
  out.header = load32(p);
  out.hp = loadFloat(p + 4);
  out.maxHp = loadFloat(p + 8);
  out.syncWord = static_cast<std::int32_t>(load32(p + 12));
  const std::uint32_t parts = load32(p + 16);
  const std::uint32_t chain = load32(p + 20);
  const std::uint32_t flags = load32(p + 24);
  const std::uint32_t counts = load32(p + 28);
  // Joins the mask's two pieces; the 0xFF keeps bits above 16 of the counts word out of it.
  out.partMask = (parts & 0xFFFFFFu) | ((counts >> 9) & 0xFFu) << 24;
  out.chainKind = static_cast<std::uint8_t>((parts >> 24) & 0x7u);
  out.chainLevel = static_cast<std::uint8_t>(chain & 0x7Fu);
  out.auraLevel = static_cast<std::uint8_t>((chain >> 7) & 0x3u);
  out.chainHits = static_cast<std::uint16_t>(chain >> 9);
  out.flagBits = flags & 0x7FFFFu;
  // The narrowing cast keeps bits 19 to 26, the eight the writer filled.
  out.defeatsDealt = static_cast<std::uint8_t>(flags >> 19);
  // The cast drops the skip flag and mask bits stored above the count.
  out.defeatsTaken = static_cast<std::uint8_t>(counts);
  out.skip = (counts & 0x100u) != 0;
  out.subArea = load32(p + 32);
  out.area = static_cast<std::int32_t>(load32(p + 36));
  return true;
}

}  // namespace ovn::test

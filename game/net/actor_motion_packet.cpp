/*
 * Packs actor motion state into fixed-size little-endian byte buffers and reads it back, in two
 * layouts: a motion packet whose times, frame, speed and weight travel as hundredths, and a parts
 * record whose 16-bit values travel unscaled. Each writer and its reader share the same byte
 * offsets, so a change to one must be made in the other. A separate pair converts a single frame
 * number to and from a fixed-point bit field.
 */
#include "game/net/actor_motion_packet.h"

#include "engine/core/byte_order.h"
#include "engine/core/value_packing.h"

namespace vask {
namespace {

constexpr ovn::math::FixedPointFormat kNetFrameFormat{12, 6};
constexpr std::uint8_t kLayerModeMask = 0x0F;
constexpr std::uint8_t kLoop = 0x10;
constexpr std::uint8_t kSameMotion = 0x20;

void storeCenti(std::uint8_t* at, float value) {
  ovn::storeLittleEndian16(at, static_cast<std::uint16_t>(ovn::math::packCenti(value)));
}

// The cast to a signed 16-bit value must come before the division, or negatives would read as
// large positives: bytes CE FF give 0xFFCE, which is -50 and so -0.5.
float loadCenti(const std::uint8_t* at) {
  return static_cast<float>(static_cast<std::int16_t>(ovn::loadLittleEndian16(at))) / 100.0f;
}

}  // namespace

void writeActorMotionPacket(std::uint8_t out[kActorMotionPacketSize], const ActorMotionPacket& packet) {
  // Byte 3 is not assigned below, so this clearing is what keeps it from carrying stale memory.
  for (std::uint32_t i = 0; i < kActorMotionPacketSize; ++i) out[i] = 0;
  out[0] = packet.netIndex;
  // The mode keeps only its low four bits, so a larger value cannot spill into the flags; mode 2
  // with both flags set gives 0x32.
  out[1] = static_cast<std::uint8_t>((packet.layerMode & kLayerModeMask) | (packet.loop ? kLoop : 0) |
                                     (packet.sameMotion ? kSameMotion : 0));
  out[2] = packet.layer;
  ovn::storeLittleEndian16(out + 4, packet.motion);
  storeCenti(out + 6, packet.blendTime);
  storeCenti(out + 8, packet.frame);
  storeCenti(out + 10, packet.speed);
  storeCenti(out + 12, packet.weight);
}

bool readActorMotionPacket(const void* data, std::size_t length, ActorMotionPacket& out) {
  if (!data || length != kActorMotionPacketSize) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  // Decoding goes into a local, so a rejected buffer leaves the caller's packet untouched.
  ActorMotionPacket packet;
  packet.netIndex = in[0];
  packet.layerMode = in[1] & kLayerModeMask;
  packet.loop = (in[1] & kLoop) != 0;
  packet.sameMotion = (in[1] & kSameMotion) != 0;
  packet.layer = in[2];
  packet.motion = ovn::loadLittleEndian16(in + 4);
  packet.blendTime = loadCenti(in + 6);
  packet.frame = loadCenti(in + 8);
  packet.speed = loadCenti(in + 10);
  packet.weight = loadCenti(in + 12);
  out = packet;
  return true;
}

void writePartsMotionRecord(std::uint8_t out[kPartsMotionRecordSize], const PartsMotionRecord& record) {
  out[0] = record.netIndex;
  out[1] = record.partId;
  out[2] = record.layerFlag;
  out[3] = record.keep;
  ovn::storeLittleEndian16(out + 4, record.motion);
  // These three are sent as they stand, without the hundredths scaling of the motion packet.
  ovn::storeLittleEndian16(out + 6, static_cast<std::uint16_t>(record.blendTime));
  ovn::storeLittleEndian16(out + 8, static_cast<std::uint16_t>(record.frame));
  ovn::storeLittleEndian16(out + 10, static_cast<std::uint16_t>(record.speed));
}

bool readPartsMotionRecord(const void* data, std::size_t length, PartsMotionRecord& out) {
  if (!data || length != kPartsMotionRecordSize) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  PartsMotionRecord record;
  record.netIndex = in[0];
  record.partId = in[1];
  record.layerFlag = in[2];
  record.keep = in[3];
  record.motion = ovn::loadLittleEndian16(in + 4);
  record.blendTime = static_cast<std::int16_t>(ovn::loadLittleEndian16(in + 6));
  record.frame = static_cast<std::int16_t>(ovn::loadLittleEndian16(in + 8));
  record.speed = static_cast<std::int16_t>(ovn::loadLittleEndian16(in + 10));
  out = record;
  return true;
}

std::uint32_t encodeNetFrame(float frame) { return ovn::math::packFixedPoint(kNetFrameFormat, frame); }

float decodeNetFrame(std::uint32_t bits) {
  // Bits above the field's width are dropped first, so a caller may pass a word with other data
  // there.
  return ovn::math::unpackFixedPoint(kNetFrameFormat, bits & ((1u << kNetFrameBits) - 1u));
}

}  // namespace vask

/*
 * Converts actor events to fixed-size little-endian byte layouts, and effect-play and sound
 * packets back again. The writers fill a buffer the caller provides at the full packet size; the
 * two readers accept only the exact length and change their outputs only on success. The stop,
 * speed, status and shot layouts are decoded by hand in actor_packet_receivers.cpp, so an offset
 * changed here must change there too. Several fractions travel as signed 16-bit hundredths to save
 * space.
 */
#include "game/actor/actor_packets.h"

#include <cmath>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/value_packing.h"

namespace vask {

namespace {

// Restores the sign lost in the unsigned load: 0xFFFF becomes -1.
std::int16_t loadInt16(const std::uint8_t* p) { return static_cast<std::int16_t>(ovn::loadLittleEndian16(p)); }
// Keeps the low eight bits, so indices 0 to 255 survive the trip.
std::uint8_t netIndexByte(std::int32_t netIndex) { return static_cast<std::uint8_t>(netIndex); }

}  // namespace

// The fields fill all 48 bytes without gaps: four single bytes, two 32-bit values, six floats, the
// key and four 16-bit values. No padding needs clearing.
void writeEffectPlayPacket(std::uint8_t out[kEffectPlayPacketSize], std::int32_t netIndex,
                           const EffectRequest& request) {
  out[0] = netIndexByte(netIndex);
  // Part and attach are cut to eight bits and come back as 0 to 255.
  out[1] = static_cast<std::uint8_t>(request.part);
  out[2] = static_cast<std::uint8_t>(request.attach);
  out[3] = request.requestFlags;
  ovn::storeLittleEndian32(out + 4, request.effect);
  ovn::storeLittleEndian32(out + 8, request.joint);
  ovn::storeLittleEndianFloat(out + 12, request.direction.x);
  ovn::storeLittleEndianFloat(out + 16, request.direction.y);
  ovn::storeLittleEndianFloat(out + 20, request.direction.z);
  ovn::storeLittleEndianFloat(out + 24, request.offset.x);
  ovn::storeLittleEndianFloat(out + 28, request.offset.y);
  ovn::storeLittleEndianFloat(out + 32, request.offset.z);
  ovn::storeLittleEndian32(out + 36, request.key);
  // Two decimals survive: 1.25 travels as 125 and returns as 1.25, while finer digits are lost.
  // The same holds for advance and speed.
  ovn::storeLittleEndian16(out + 40, static_cast<std::uint16_t>(ovn::math::packCenti(request.value)));
  ovn::storeLittleEndian16(out + 42, static_cast<std::uint16_t>(ovn::math::packCenti(request.advance)));
  ovn::storeLittleEndian16(out + 44, static_cast<std::uint16_t>(ovn::math::packCenti(request.speed)));
  // Only the low 16 bits of the user bits are sent.
  ovn::storeLittleEndian16(out + 46, static_cast<std::uint16_t>(request.userBits));
}

bool readEffectPlayPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex,
                          EffectRequest& out) {
  if (!data || length != kEffectPlayPacketSize) return false;
  // Filled locally and copied out at the end, so no half-read request reaches the caller.
  EffectRequest request;
  netIndex = data[0];
  request.part = data[1];
  request.attach = data[2];
  request.requestFlags = data[3];
  request.effect = ovn::loadLittleEndian32(data + 4);
  request.joint = ovn::loadLittleEndian32(data + 8);
  request.direction = ovn::math::Vector4{ovn::loadLittleEndianFloat(data + 12), ovn::loadLittleEndianFloat(data + 16), ovn::loadLittleEndianFloat(data + 20), 0.0f};
  request.offset = ovn::math::Vector4{ovn::loadLittleEndianFloat(data + 24), ovn::loadLittleEndianFloat(data + 28), ovn::loadLittleEndianFloat(data + 32), 0.0f};
  request.key = ovn::loadLittleEndian32(data + 36);
  request.value = static_cast<float>(loadInt16(data + 40)) / 100.0f;
  request.advance = static_cast<float>(loadInt16(data + 42)) / 100.0f;
  request.speed = static_cast<float>(loadInt16(data + 44)) / 100.0f;
  request.userBits = ovn::loadLittleEndian16(data + 46);
  // Not read from the packet: the flag is set on this side, so every request that was received
  // carries the replay mark.
  request.effectFlags = EffectRequest::kEffectReplayed;
  out = request;
  return true;
}

void writeEffectStopPacket(std::uint8_t out[kEffectStopPacketSize], std::int32_t netIndex, std::int32_t id,
                           bool stopFlag) {
  out[0] = netIndexByte(netIndex);
  out[1] = stopFlag ? 1 : 0;
  // The unused bytes are zeroed so that no leftover buffer content is sent.
  out[2] = 0;
  out[3] = 0;
  // The cast keeps the bit pattern; the receiver casts back, so -1 travels as 0xFFFFFFFF and
  // arrives as -1.
  ovn::storeLittleEndian32(out + 4, static_cast<std::uint32_t>(id));
}

void writeEffectSpeedPacket(std::uint8_t out[kEffectSpeedPacketSize], std::int32_t netIndex, std::int32_t key,
                            float speed) {
  out[0] = netIndexByte(netIndex);
  out[1] = 0;
  // The speed sits at offset 2 in hundredths, where receiveEffectSpeed picks it up: 0.5 is sent as
  // 50.
  ovn::storeLittleEndian16(out + 2, static_cast<std::uint16_t>(ovn::math::packCenti(speed)));
  ovn::storeLittleEndian32(out + 4, static_cast<std::uint32_t>(key));
}

void writeStatusSyncPacket(std::uint8_t out[kStatusSyncPacketSize], std::int32_t netIndex, bool defeated, float hp,
                           float maxHp, float value) {
  out[0] = netIndexByte(netIndex);
  out[1] = defeated ? 1 : 0;
  out[2] = 0;
  out[3] = 0;
  ovn::storeLittleEndianFloat(out + 4, hp);
  ovn::storeLittleEndianFloat(out + 8, maxHp);
  // receiveStatusSync reads this as the loss to subtract from its own hit points; it does not read
  // the defeated byte.
  ovn::storeLittleEndianFloat(out + 12, value);
}

void writeShotLaunchPacket(std::uint8_t out[kShotLaunchPacketSize], const ShotLaunchPacket& shot) {
  // Bytes 2 to 3 and 36 to 39 are not written below, so clearing the buffer first gives them a
  // defined value.
  std::memset(out, 0, kShotLaunchPacketSize);
  ovn::storeLittleEndian16(out, static_cast<std::uint16_t>(shot.part));
  ovn::storeLittleEndian32(out + 4, shot.joint);
  ovn::storeLittleEndian32(out + 8, static_cast<std::uint32_t>(shot.kind));
  ovn::storeLittleEndian32(out + 12, static_cast<std::uint32_t>(shot.flags));
  ovn::storeLittleEndian32(out + 16, static_cast<std::uint32_t>(shot.valueC));
  ovn::storeLittleEndian32(out + 20, static_cast<std::uint32_t>(shot.shotValue1));
  ovn::storeLittleEndian16(out + 24, static_cast<std::uint16_t>(ovn::math::packCenti(shot.shotValue3)));
  ovn::storeLittleEndian16(out + 26, static_cast<std::uint16_t>(ovn::math::packCenti(shot.shotValue4)));
  // The numbering of the shot values does not follow the byte order: value 7 lies at 28, before
  // value 5 at 30. receiveShotLaunch relies on these offsets.
  ovn::storeLittleEndian16(out + 28, static_cast<std::uint16_t>(shot.shotValue7));
  ovn::storeLittleEndian16(out + 30, static_cast<std::uint16_t>(ovn::math::packCenti(shot.shotValue5)));
  out[32] = static_cast<std::uint8_t>(shot.valueD);
  out[33] = static_cast<std::uint8_t>(shot.shotValue2);
  out[34] = static_cast<std::uint8_t>(shot.shotValue6);
  out[35] = shot.netIndex;
  // Position and angles go as full floats, since hundredths in 16 bits would end at about 327
  // units.
  ovn::storeLittleEndianFloat(out + 40, shot.position.x);
  ovn::storeLittleEndianFloat(out + 44, shot.position.y);
  ovn::storeLittleEndianFloat(out + 48, shot.position.z);
  ovn::storeLittleEndianFloat(out + 52, shot.angles.x);
  ovn::storeLittleEndianFloat(out + 56, shot.angles.y);
  ovn::storeLittleEndianFloat(out + 60, shot.angles.z);
}

void writeActorSoundPacket(std::uint8_t out[kActorSoundPacketSize], const ActorSoundPacket& sound) {
  out[0] = sound.netIndex;
  // The absence of a position is sent as a flag bit, because zero coordinates are also a valid
  // place.
  out[1] = static_cast<std::uint8_t>(sound.flags | (sound.hasPosition ? 0 : kSoundPacketNoPosition));
  ovn::storeLittleEndian16(out + 2, static_cast<std::uint16_t>(sound.cueSheet));
  ovn::storeLittleEndian32(out + 4, sound.cue);
  // Without a position zeros are sent, so whatever the caller left in the field does not go out.
  const ovn::math::Vector4 position = sound.hasPosition ? sound.position : ovn::math::Vector4{};
  ovn::storeLittleEndianFloat(out + 8, position.x);
  ovn::storeLittleEndianFloat(out + 12, position.y);
  ovn::storeLittleEndianFloat(out + 16, position.z);
}

bool readActorSoundPacket(const std::uint8_t* data, std::size_t length, ActorSoundPacket& out) {
  if (!data || length != kActorSoundPacketSize) return false;
  ActorSoundPacket sound;
  sound.netIndex = data[0];
  sound.flags = data[1];
  sound.cueSheet = loadInt16(data + 2);
  sound.cue = ovn::loadLittleEndian32(data + 4);
  // The inverse of the writer's flag. The bit itself also stays in sound.flags.
  sound.hasPosition = (sound.flags & kSoundPacketNoPosition) == 0;
  // Decoded in either case; callers must look at hasPosition before they use it.
  sound.position = ovn::math::Vector4{ovn::loadLittleEndianFloat(data + 8), ovn::loadLittleEndianFloat(data + 12), ovn::loadLittleEndianFloat(data + 16), 0.0f};
  out = sound;
  return true;
}

}  // namespace vask

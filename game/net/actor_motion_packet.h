#pragma once
// Event packet type 30 "ActorMotion" (16 bytes): one motion layer of an
// actor's model, sent to every member when the layer changed this frame, so
// that the actor's mirrors play the same motion. Fields, little-endian:
//   0 u8 network index (the packet builder's);
//   1 u8 bits 0-3 layer mode, bit 4 loop, bit 5 same motion (only speed
//     and weight change);
//   2 u8 layer; 3 zero;
//   4 u16 motion id; 6 i16 blend time x 100; 8 i16 frame x 100;
//   10 i16 speed x 100; 12 i16 layer weight x 100; 14 2 zero bytes.
// The hundredths are clamped to 16 bits, so a frame past 327 arrives as
// 327.67 rather than wrapped to a negative one.
//
// Frames of sync records travel in the online layer's fixed-point form
// (encodeNetFrame): 12 whole bits, 6 fraction bits and a sign bit, 19 bits
// that fit above the 13 bits of a record's motion id and flag.
//
// Event packet type 47 "ActorMotionEx" (12 bytes): the layer-0 motion of
// one part of an actor, sent when it changed this frame. Fields,
// little-endian: 0 u8 network index; 1 u8 part id; 2 u8 layer flag (the
// layer's loop); 3 u8 keep (only the speed changes when the motion plays
// already); 4 u16 parts-motion index; 6 i16 blend time x 100; 8 i16 start
// frame x 100; 10 i16 speed x 100, clamped to 16 bits like type 30. A
// network enemy (index 16 on) sends the same record for layer 0 of its own
// model, with 255 in place of the part id and keep as its continue flag.
//
// Threads: no state; any thread.

#include <cstddef>
#include <cstdint>

namespace vask {

inline constexpr std::int32_t kEventTypeActorMotion = 30;
inline constexpr std::uint32_t kActorMotionPacketSize = 16;
// The bits of a fixed-point frame.
inline constexpr std::uint32_t kNetFrameBits = 19;

struct ActorMotionPacket {
  std::uint8_t netIndex = 0;
  std::uint8_t layerMode = 0;  // 0 to 15
  bool loop = false;
  bool sameMotion = false;
  std::uint8_t layer = 0;
  std::uint16_t motion = 0;
  float blendTime = 0.0f;
  float frame = 0.0f;
  float speed = 0.0f;
  float weight = 0.0f;
};

void writeActorMotionPacket(std::uint8_t out[kActorMotionPacketSize], const ActorMotionPacket& packet);
// False, out untouched, unless length is 16.
bool readActorMotionPacket(const void* data, std::size_t length, ActorMotionPacket& out);

// A frame in kNetFrameBits bits; 0 for a frame of 4096 or more, or not a
// number.
inline constexpr std::int32_t kEventTypeActorMotionEx = 47;
inline constexpr std::uint32_t kPartsMotionRecordSize = 12;

struct PartsMotionRecord {
  std::uint8_t netIndex = 0;
  std::uint8_t partId = 0;
  std::uint8_t layerFlag = 0;
  std::uint8_t keep = 0;
  std::uint16_t motion = 0;
  std::int16_t blendTime = 0;  // x 100
  std::int16_t frame = 0;      // x 100
  std::int16_t speed = 0;      // x 100
};

void writePartsMotionRecord(std::uint8_t out[kPartsMotionRecordSize], const PartsMotionRecord& record);
// False, out untouched, unless length is 12.
bool readPartsMotionRecord(const void* data, std::size_t length, PartsMotionRecord& out);

std::uint32_t encodeNetFrame(float frame);
// The frame of the low kNetFrameBits bits of bits (higher bits ignored).
float decodeNetFrame(std::uint32_t bits);

}  // namespace vask

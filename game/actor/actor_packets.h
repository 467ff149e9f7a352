#pragma once
// The packets actors send to the other players of an online session, and
// their readers. All fields are little-endian and written one by one.
//
// One-time type 2, effect played (48 bytes):
//   0 u8 net index; 1 u8 part; 2 u8 attach; 3 u8 request flags;
//   4 u32 effect id; 8 u32 joint id; 12 3 x f32 direction;
//   24 3 x f32 offset; 36 u32 key; 40 i16 value x 100;
//   42 i16 advance x 100; 44 i16 speed x 100; 46 u16 user bits (low 16).
// One-time type 3, effect stopped (8 bytes):
//   0 u8 net index; 1 u8 stop flag; 2 2 zero bytes; 4 u32 effect id (key).
// One-time type 6, actor sound (20 bytes):
//   0 u8 net index; 1 u8 sound flags (bit 0: no position);
//   2 u16 cue-sheet argument; 4 u32 cue; 8 3 x f32 position (0 without).
// Event type 23, status sync (16 bytes):
//   0 u8 net index; 1 u8 defeated; 2 2 zero bytes; 4 f32 hit points;
//   8 f32 maximum hit points; 12 f32 value.
// Event type 24, shot launched (64 bytes), with the shot values 1 to 7
// of ShotLaunchPacket:
//   0 i16 part; 4 i32 joint name id; 8 i32 shot kind; 12 i32 flags;
//   16 i32 value C; 20 i32 shot value 1; 24 i16 shot value 3 x 100;
//   26 i16 shot value 4 x 100; 28 i16 shot value 7; 30 i16 shot value 5
//   x 100; 32 u8 value D; 33 u8 shot value 2; 34 u8 shot value 6; 35 u8
//   net index; 36 4 zero bytes; 40 3 x f32 position; 52 3 x f32 angles.
// Event type 26, a part stood free by a motion command (12 bytes):
//   0 i32 net index of the member's player (0 to 7); 4 i32 the part's
//   weapon key; 8 i32 the hero adjustment record's position id.
// Event type 39, held actors cleared (4 zero bytes).
//
// Threads: no state; any thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/effect_request.h"

namespace vask {

inline constexpr std::uint32_t kEffectPlayPacketSize = 48;
inline constexpr std::uint32_t kActorSoundPacketSize = 20;
inline constexpr std::uint32_t kEffectStopPacketSize = 8;
inline constexpr std::uint32_t kEffectSpeedPacketSize = 8;
inline constexpr std::uint32_t kClearHeldPacketSize = 4;
inline constexpr std::uint32_t kStatusSyncPacketSize = 16;
inline constexpr std::uint32_t kShotLaunchPacketSize = 64;
inline constexpr std::uint32_t kPartPlacementPacketSize = 12;
// Event packet types.
inline constexpr std::int32_t kEventTypeStatusSync = 23;
inline constexpr std::int32_t kEventTypeShotLaunch = 24;
inline constexpr std::int32_t kEventTypePartPlacement = 26;
inline constexpr std::int32_t kEventTypeClearHeld = 39;

// Writes the type 2 payload of a play of request by the actor of netIndex.
void writeEffectPlayPacket(std::uint8_t out[kEffectPlayPacketSize], std::int32_t netIndex,
                           const EffectRequest& request);
// Reads a type 2 payload into the request it replays (effect flags
// EffectRequest::kEffectReplayed, values from the hundredths). False, out
// untouched, unless length is 48.
bool readEffectPlayPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex,
                          EffectRequest& out);

void writeEffectStopPacket(std::uint8_t out[kEffectStopPacketSize], std::int32_t netIndex, std::int32_t id,
                           bool stopFlag);
// Type 4, an effect's speed: the net index byte, a zero byte, the speed in
// hundredths (16 bits), the effect key (32 bits).
void writeEffectSpeedPacket(std::uint8_t out[kEffectSpeedPacketSize], std::int32_t netIndex, std::int32_t key,
                            float speed);
void writeStatusSyncPacket(std::uint8_t out[kStatusSyncPacketSize], std::int32_t netIndex, bool defeated, float hp,
                           float maxHp, float value);

// A shot launched at a joint, as the other players replay it: the launch's
// arguments and the actor's seven attack values (getValue148 .. getValue160
// order: i32, u8, f32, f32, f32, i32, i32).
struct ShotLaunchPacket {
  std::uint8_t netIndex = 0;
  std::int32_t kind = 0;
  std::uint32_t joint = 0;
  std::int32_t part = -1;
  std::int32_t flags = 0;
  std::int32_t valueC = 0;
  std::int32_t valueD = 0;
  ovn::math::Vector4 position;
  ovn::math::Vector4 angles;
  std::int32_t shotValue1 = 0;
  std::int32_t shotValue2 = 0;
  float shotValue3 = 0.0f;
  float shotValue4 = 0.0f;
  float shotValue5 = 0.0f;
  std::int32_t shotValue6 = 0;
  std::int32_t shotValue7 = 0;
};
void writeShotLaunchPacket(std::uint8_t out[kShotLaunchPacketSize], const ShotLaunchPacket& shot);

struct ActorSoundPacket {
  std::uint8_t netIndex = 0;
  std::uint8_t flags = 0;
  std::int16_t cueSheet = 0;  // -1 and -2 select the actor's own cue sheets
  std::uint32_t cue = 0;
  bool hasPosition = false;
  ovn::math::Vector4 position;
};
// Sound flag bit 0 in the packet: the sound has no position.
inline constexpr std::uint8_t kSoundPacketNoPosition = 0x1;

void writeActorSoundPacket(std::uint8_t out[kActorSoundPacketSize], const ActorSoundPacket& sound);
// False, out untouched, unless length is 20.
bool readActorSoundPacket(const std::uint8_t* data, std::size_t length, ActorSoundPacket& out);

}  // namespace vask

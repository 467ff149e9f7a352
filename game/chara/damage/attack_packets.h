#pragma once
// The event packets of attacks and hits, and their readers. All fields are
// little-endian and written one by one; c16 is a float as a signed 16-bit
// count of hundredths (clamped; NaN gives 0). Readers refuse any other
// length (the payload is outside input).
//
// Type 27 "AttackCollision" (88 bytes), an attack start:
//   0 u8 net index; 1 u8 slot; 2 u16 model slot (i16); 4 i32 source id;
//   8 u32 node id; 12 3 x f32 offset; 24 c16 radius; 26 c16 flat ratio;
//   28 u32 reaction id; 32 u32 airborne reaction id; 36 c16 tilt range;
//   38 c16 speed percent; 40 u16 hit side (i8); 42 c16 hit-stop seconds;
//   44 i32 hit-effect parameter; 48 i32 hit name id; 52 c16 value A;
//   54 c16 value C; 56 c16 value B; 58 zero; 60 i32 record id; 64 u16 alignment id (i16); 66 u8 value D; 67 u8 record value;
//   68 i32 hit group; 72 u32 hit serial; 76 i32 attacker id; 80 u32 attack
//   flags; 84 u8 attribute; 85 u8 camp (bits 0-1) and hit mask (bits 2-4).
// Type 28 "StopCollision" (4 bytes): 0 u8 net index; 1 u8 slot; 2 zero.
// Type 21 "Attack" (124 bytes), a hit on a target driven by a peer:
//   0 u8 target net index; 1 u8 attacker net index; 2 u8 zero; 3 u8 hit
//   side (i8); 4 u32 struck shape name id; 8 3 x f32 owner rotation; 20 i32
//   record id; 24 3 x f32 hit point; 36 3 x f32 hit normal; 48 3 x f32
//   attack position; 60 u32 attack flags; 64 c16 radius; 66 c16 value A;
//   68 c16 value C; 70 c16 value B; 72 u8 record value; 73 u8 value D; 74
//   u8 zero; 76 i32 hit-effect parameter; 80 u32 reaction id; 84 u32
//   airborne reaction id; 88 i32 hit name id; 92 i32 attacker id (a shot's
//   serial number for a shot's hit); 96 u32
//   hit serial; 100 c16 hit-stop seconds; 102 u16 alignment id (i16); 104
//   u16 attribute (i16); 108 c16 tilt range; 110 c16 speed percent; 112 3 x
//   f32 target position.
// Type 22 "HitForward" (64 bytes), a hit on a hero as the member driving the
// hero answered it, to every member:
//   0 u8 hero net index; 1 u8 attacker net index (255 none); 2 u8 hit side
//   (i8); 3 u8 attack kind; 4 u32 attack flags; 8 u32 reaction id (the
//   airborne one when the hero was in the air); 12 i32 attack id; 16 3 x
//   f32 hit point; 28 f32 damage; 32 c16 guard damage; 34 c16 value C; 36
//   c16 hit-stop seconds; 38 u8 value D; 39 zero; 40 i32 hit name id; 44
//   i32 hit-effect parameter; 48 u32 hit serial; 52 i32 attacker id; 56 u16
//   result flags; 58 zero; 60 f32 result hit-stop seconds.
//
// Threads: no state; any thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct AttackRequest;
struct HitInfo;
struct HitResult;

inline constexpr std::uint32_t kAttackStartPacketSize = 88;
inline constexpr std::uint32_t kAttackEndPacketSize = 4;
inline constexpr std::uint32_t kAttackHitPacketSize = 124;
inline constexpr std::uint32_t kHitForwardPacketSize = 64;
inline constexpr std::int32_t kEventTypeHitForward = 22;
inline constexpr std::uint8_t kNoNetIndex = 255;
inline constexpr std::int32_t kEventTypeAttackHit = 21;
inline constexpr std::int32_t kEventTypeAttackStart = 27;
inline constexpr std::int32_t kEventTypeAttackEnd = 28;

void writeAttackStartPacket(std::uint8_t out[kAttackStartPacketSize], std::int32_t netIndex,
                            const AttackRequest& request);
// False, out untouched, unless length is 88.
bool readAttackStartPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex, AttackRequest& out);
void writeAttackEndPacket(std::uint8_t out[kAttackEndPacketSize], std::int32_t netIndex, std::int32_t slot);
// False unless length is 4.
bool readAttackEndPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& netIndex, std::int32_t& slot);
// The actor pointers of hit are not written; the net indices stand for
// them.
void writeAttackHitPacket(std::uint8_t out[kAttackHitPacketSize], std::int32_t targetNetIndex,
                          std::int32_t attackerNetIndex, const HitInfo& hit, const ovn::math::Vector4& targetPosition);
// Fills out's values (not its actors); false, out untouched, unless length
// is 124.
bool readAttackHitPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& targetNetIndex,
                         std::uint8_t& attackerNetIndex, HitInfo& out);

// The hit's reaction is reactionId (the caller picks the ground or the air
// one); its actors stand as net indices.
void writeHitForwardPacket(std::uint8_t out[kHitForwardPacketSize], std::int32_t heroNetIndex,
                           std::int32_t attackerNetIndex, const HitInfo& hit, std::uint32_t reactionId,
                           const HitResult& result);
// Fills out's values (its reactionId and altReactionId both take the
// packet's reaction; not its actors) and result; false, both untouched,
// unless length is 64, the hit point and the floats are finite and the
// result hit stop is at most 327.67 s (what a c16 holds).
bool readHitForwardPacket(const std::uint8_t* data, std::size_t length, std::uint8_t& heroNetIndex,
                          std::uint8_t& attackerNetIndex, HitInfo& out, HitResult& result);

// Installs (or, with false, removes) the receivers of types 21, 27 and 28.
void installAttackPacketReceivers(bool on);

}  // namespace vask

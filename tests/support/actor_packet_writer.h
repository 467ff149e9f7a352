#pragma once
// The payloads actors send each other online, written field by field
// (little-endian) for tests and fuzz seeds: one-time packet 2, effect
// played (48 bytes), one-time packet 6, actor sound (20 bytes), event
// packet 22, a hit on a hero forwarded to the other members (64 bytes),
// event packet 32, the heroes a stage blows off or respawns (4 bytes), and
// the hero's weapon-part packets: 25 the hand shots (8 bytes), 37 the iron
// maiden's start, 41 to 43 the guardian's, 44 the mirrors' (4 bytes each).

#include <cstdint>
#include <vector>

namespace ovn::test {

struct EffectPlayPacketFields {
  std::uint8_t netIndex = 0;
  std::uint8_t part = 0;
  std::uint8_t attach = 0;
  std::uint8_t requestFlags = 0;
  std::uint32_t effect = 0;
  std::uint32_t joint = 0;
  float direction[3] = {};
  float offset[3] = {};
  std::uint32_t key = 0;
  std::int16_t value = 100;  // hundredths
  std::int16_t advance = 0;
  std::int16_t speed = 100;
  std::uint16_t userBits = 0;
};
std::vector<std::uint8_t> writeEffectPlayPacket(const EffectPlayPacketFields& fields);

struct ActorSoundPacketFields {
  std::uint8_t netIndex = 0;
  std::uint8_t flags = 0;  // bit 0: no position
  std::int16_t cueSheet = -1;
  std::uint32_t cue = 0;
  float position[3] = {};
};
std::vector<std::uint8_t> writeActorSoundPacket(const ActorSoundPacketFields& fields);

struct HitForwardPacketFields {
  std::uint8_t heroNetIndex = 0;
  std::uint8_t attackerNetIndex = 255;  // none
  std::int8_t hitSide = 0;
  std::uint8_t attackKind = 0;
  std::uint32_t attackFlags = 0;
  std::uint32_t reactionId = 0;
  std::int32_t attackId = 0;
  float hitPoint[3] = {};
  float damage = 0.0f;
  std::int16_t guardDamage = 0;  // hundredths
  std::int16_t valueC = 0;
  std::int16_t hitStop = 0;
  std::uint8_t valueD = 0;
  std::int32_t hitNameId = 0;
  std::int32_t hitEffect = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
  std::uint16_t resultFlags = 0;
  float resultHitStop = 0.0f;
};
std::vector<std::uint8_t> writeHitForwardPacket(const HitForwardPacketFields& fields);

// Bits 0 to 15 the members, bit 16 the kind (0 blow-off, 1 respawn).
std::vector<std::uint8_t> writeHeroRespawnPacket(std::uint16_t members, bool respawn);

// Event packet 25: the left and right hand shots' ids.
std::vector<std::uint8_t> writeHandShotPacket(std::uint32_t left, std::uint32_t right);
// Event packet 37: the special position's id.
std::vector<std::uint8_t> writeIronMaidenPacket(std::uint32_t positionId);
// Event packet 44: the mirrors' owner net index, kind (1 to 4) and level.
std::vector<std::uint8_t> writeMirrorPacket(std::uint8_t netIndex, std::uint8_t kind, std::int16_t level);
// Event packets 41 to 43: one 32-bit value.
std::vector<std::uint8_t> writeGuardianPacket(std::int32_t value);
// Event packet 33: the owner's member, three zero bytes, four i16 counts.
std::vector<std::uint8_t> writeHitCountersPacket(std::uint8_t member, const std::int16_t (&counts)[4]);
// Event packet 34: one word; members are 0 to 7 or 15, count 0 to 127.
struct DefeatPacketWord {
  std::uint32_t defeatedMember = 15;
  std::uint32_t defeatedPlayer = 0;
  std::uint32_t defeatedTeam = 0;
  std::uint32_t defeaterPlayer = 0;
  std::uint32_t defeaterTeam = 0;
  std::uint32_t count = 0;
  std::uint32_t defeaterMember = 15;
};
std::vector<std::uint8_t> writeDefeatPacket(const DefeatPacketWord& fields);
// Event packet 29: u32 dress slot, i32 charm-skill id.
std::vector<std::uint8_t> writeCharmSkillPacket(std::uint32_t slot, std::int32_t charmSkillId);
// Event packet 31 (16 bytes): u8 member, u8 leave flag, two zero bytes,
// the position as three f32.
std::vector<std::uint8_t> writeAreaJumpPacket(std::uint8_t member, std::uint8_t leave, float x, float y, float z);

}  // namespace ovn::test

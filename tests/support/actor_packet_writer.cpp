/*
 * Turns field structs or plain arguments into packet bytes by appending to a ByteWriter in wire
 * order. The order and width of the calls are the format itself, so moving one shifts what follows
 * it. Signed values are cast to the unsigned type of the same width, which keeps their bits: -1 in
 * 16 bits goes out as 0xFFFF.
 */
#include "tests/support/actor_packet_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeEffectPlayPacket(const EffectPlayPacketFields& fields) {
  // The sizes add up to 48: 4 single bytes, 8 for two words, 24 for six floats, 4 for the key and
  // 8 for four 16-bit values.
  ByteWriter w;
  w.u8(fields.netIndex).u8(fields.part).u8(fields.attach).u8(fields.requestFlags);
  w.u32(fields.effect).u32(fields.joint);
  for (float v : fields.direction) w.f32(v);
  for (float v : fields.offset) w.f32(v);
  w.u32(fields.key);
  w.u16(static_cast<std::uint16_t>(fields.value)).u16(static_cast<std::uint16_t>(fields.advance));
  w.u16(static_cast<std::uint16_t>(fields.speed)).u16(fields.userBits);
  return w.bytes();
}

std::vector<std::uint8_t> writeActorSoundPacket(const ActorSoundPacketFields& fields) {
  ByteWriter w;
  w.u8(fields.netIndex).u8(fields.flags).u16(static_cast<std::uint16_t>(fields.cueSheet)).u32(fields.cue);
  // Written even when flag bit 0 says there is no position, so the packet keeps its 20 bytes.
  for (float v : fields.position) w.f32(v);
  return w.bytes();
}

std::vector<std::uint8_t> writeHitForwardPacket(const HitForwardPacketFields& f) {
  ByteWriter w;
  w.u8(f.heroNetIndex).u8(f.attackerNetIndex).u8(static_cast<std::uint8_t>(f.hitSide)).u8(f.attackKind);
  w.u32(f.attackFlags).u32(f.reactionId).u32(static_cast<std::uint32_t>(f.attackId));
  for (float v : f.hitPoint) w.f32(v);
  w.f32(f.damage);
  w.u16(static_cast<std::uint16_t>(f.guardDamage)).u16(static_cast<std::uint16_t>(f.valueC));
  // The zero byte fills up the word, so hitNameId starts at byte 40.
  w.u16(static_cast<std::uint16_t>(f.hitStop)).u8(f.valueD).u8(0);
  w.u32(static_cast<std::uint32_t>(f.hitNameId)).u32(static_cast<std::uint32_t>(f.hitEffect));
  w.u32(f.hitSerial).u32(static_cast<std::uint32_t>(f.attackerId));
  // The zero half-word puts resultHitStop at byte 60, which ends the packet at 64.
  w.u16(f.resultFlags).u16(0).f32(f.resultHitStop);
  return w.bytes();
}

std::vector<std::uint8_t> writeHeroRespawnPacket(std::uint16_t members, bool respawn) {
  ByteWriter w;
  // Members 0x0005 with respawn set give 0x00010005.
  w.u32(members | (respawn ? 0x10000u : 0u));
  return w.bytes();
}

std::vector<std::uint8_t> writeHandShotPacket(std::uint32_t left, std::uint32_t right) {
  ByteWriter w;
  w.u32(left);
  w.u32(right);
  return w.bytes();
}

std::vector<std::uint8_t> writeIronMaidenPacket(std::uint32_t positionId) {
  ByteWriter w;
  w.u32(positionId);
  return w.bytes();
}

std::vector<std::uint8_t> writeMirrorPacket(std::uint8_t netIndex, std::uint8_t kind, std::int16_t level) {
  ByteWriter w;
  w.u8(netIndex);
  w.u8(kind);
  w.u16(static_cast<std::uint16_t>(level));
  return w.bytes();
}

std::vector<std::uint8_t> writeGuardianPacket(std::int32_t value) {
  ByteWriter w;
  w.u32(static_cast<std::uint32_t>(value));
  return w.bytes();
}

std::vector<std::uint8_t> writeHitCountersPacket(std::uint8_t member, const std::int16_t (&counts)[4]) {
  ByteWriter w;
  w.u8(member);
  // Three zero bytes follow the member, so the counts start at byte 4 and the packet has 12 bytes.
  w.u8(0);
  w.u16(0);
  for (std::int16_t count : counts) w.u16(static_cast<std::uint16_t>(count));
  return w.bytes();
}

std::vector<std::uint8_t> writeCharmSkillPacket(std::uint32_t slot, std::int32_t charmSkillId) {
  ByteWriter w;
  w.u32(slot);
  w.u32(static_cast<std::uint32_t>(charmSkillId));
  return w.bytes();
}

std::vector<std::uint8_t> writeAreaJumpPacket(std::uint8_t member, std::uint8_t leave, float x, float y, float z) {
  ByteWriter w;
  w.u8(member).u8(leave).fill(2).f32(x).f32(y).f32(z);
  return w.bytes();
}

std::vector<std::uint8_t> writeDefeatPacket(const DefeatPacketWord& f) {
  ByteWriter w;
  // Fields are not masked, so each must fit its width: 4 bits for members and players, 2 for
  // teams, 7 for the count. Bits 23 to 27 stay zero. The default values give 0xF000000F.
  w.u32(f.defeatedMember | f.defeatedPlayer << 4 | f.defeatedTeam << 8 | f.defeaterPlayer << 10 |
        f.defeaterTeam << 14 | f.count << 16 | f.defeaterMember << 28);
  return w.bytes();
}

}  // namespace ovn::test

/*
 * Converts a MemberRecord to and from the "Member" packet and empties a record in place. Packing
 * and unpacking walk the same byte offsets, so a field that moves, grows or is added has to change
 * in the constants and in both functions. Numbers go through put32 and get32, which fix the byte
 * order whatever the machine's own is; text and byte blocks are copied as they are. Nothing is
 * kept between calls, and the caller owns the records and the payload buffer.
 */
#include "game/net/member_record.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace vask {

namespace {

// Offsets of the "Member" payload.
constexpr std::size_t kWireHero = 0;
constexpr std::size_t kWireVersion = 4;
constexpr std::size_t kWireCostume = 8;
constexpr std::size_t kWireAnswer = 12;
constexpr std::size_t kWireExperience = 16;
constexpr std::size_t kWireBits = 20;
// The id takes bytes 24 to 64; 65 to 67 are padding before the battle data.
constexpr std::size_t kWireOnlineId = 24;
constexpr std::size_t kWireBattleData = 68;
constexpr std::size_t kWireDressId = 360;
constexpr std::size_t kWirePackedDress = 364;
constexpr std::size_t kWireSkillIds = 368;
// Levels are single bytes, 400 to 407, behind eight ids of four bytes each.
constexpr std::size_t kWireSkillLevels = 400;
constexpr std::size_t kWireActiveSkills = 408;
constexpr std::size_t kWireTitles = 424;

void put32(std::uint8_t* out, std::size_t at, std::int32_t value) {
  ovn::storeLittleEndian32(out + at, static_cast<std::uint32_t>(value));
}

std::int32_t get32(const std::uint8_t* in, std::size_t at) {
  return static_cast<std::int32_t>(ovn::loadLittleEndian32(in + at));
}

}  // namespace

void packMemberPacket(const MemberRecord& record, bool answer, std::uint8_t* out) {
  // Clearing first gives the padding a fixed value instead of whatever the buffer held.
  std::memset(out, 0, kMemberPacketSize);
  put32(out, kWireHero, record.heroIndex);
  put32(out, kWireVersion, record.version);
  put32(out, kWireCostume, record.onlineCostume);
  put32(out, kWireAnswer, answer ? 1 : 0);
  put32(out, kWireExperience, record.experience);
  // The bits are mapped one by one because the record numbers its flags differently: flags 0xD
  // (ready, member, dress) become 0x7. Copying the word whole would send kFlagReadyPending, 0x2,
  // as the wire's member bit.
  std::uint32_t bits = 0;
  if (record.flags & MemberRecord::kFlagReady) bits |= 0x1;
  if (record.flags & MemberRecord::kFlagMember) bits |= 0x2;
  if (record.flags & MemberRecord::kFlagDress) bits |= 0x4;
  ovn::storeLittleEndian32(out + kWireBits, bits);
  std::memcpy(out + kWireOnlineId, record.onlineId, MemberRecord::kOnlineIdSize);
  std::memcpy(out + kWireBattleData, record.battleData, MemberRecord::kBattleDataSize);
  put32(out, kWireDressId, record.dressId);
  std::memcpy(out + kWirePackedDress, record.packedDress, sizeof record.packedDress);
  for (std::int32_t i = 0; i < MemberRecord::kInstallSkills; ++i) {
    put32(out, kWireSkillIds + 4 * static_cast<std::size_t>(i), record.installSkillIds[i]);
    out[kWireSkillLevels + static_cast<std::size_t>(i)] = record.installSkillLevels[i];
  }
  for (std::int32_t i = 0; i < MemberRecord::kActiveSkills; ++i) {
    put32(out, kWireActiveSkills + 4 * static_cast<std::size_t>(i), record.activeSkillIds[i]);
  }
  put32(out, kWireTitles, record.titleIds[0]);
  put32(out, kWireTitles + 4, record.titleIds[1]);
}

bool unpackMemberPacket(const std::uint8_t* payload, std::uint32_t length, MemberRecord& out, bool& answer) {
  // A longer payload is accepted and its extra bytes are ignored.
  if (!payload || length < kMemberPacketSize) return false;
  // The fresh record starts with flags 0, so a ready-pending bit that out held is gone after a
  // successful call.
  MemberRecord record;
  record.localByte = out.localByte;
  record.heroIndex = get32(payload, kWireHero);
  record.version = get32(payload, kWireVersion);
  record.onlineCostume = get32(payload, kWireCostume);
  answer = get32(payload, kWireAnswer) != 0;
  record.experience = get32(payload, kWireExperience);
  const std::uint32_t bits = ovn::loadLittleEndian32(payload + kWireBits);
  if (bits & 0x1) record.flags |= MemberRecord::kFlagReady;
  if (bits & 0x2) record.flags |= MemberRecord::kFlagMember;
  if (bits & 0x4) record.flags |= MemberRecord::kFlagDress;
  std::memcpy(record.onlineId, payload + kWireOnlineId, MemberRecord::kOnlineIdSize);
  // The sender may have filled all 41 bytes; the forced terminator cuts such an id to 40.
  record.onlineId[MemberRecord::kOnlineIdSize - 1] = '\0';
  std::memcpy(record.battleData, payload + kWireBattleData, MemberRecord::kBattleDataSize);
  record.dressId = get32(payload, kWireDressId);
  std::memcpy(record.packedDress, payload + kWirePackedDress, sizeof record.packedDress);
  for (std::int32_t i = 0; i < MemberRecord::kInstallSkills; ++i) {
    record.installSkillIds[i] = get32(payload, kWireSkillIds + 4 * static_cast<std::size_t>(i));
    record.installSkillLevels[i] = payload[kWireSkillLevels + static_cast<std::size_t>(i)];
  }
  for (std::int32_t i = 0; i < MemberRecord::kActiveSkills; ++i) {
    record.activeSkillIds[i] = get32(payload, kWireActiveSkills + 4 * static_cast<std::size_t>(i));
  }
  record.titleIds[0] = get32(payload, kWireTitles);
  record.titleIds[1] = get32(payload, kWireTitles + 4);
  out = record;
  return true;
}

void emptyMemberRecord(MemberRecord& r) {
  // Version -1 makes isFilled false, which is how readers tell that the battle data and titles
  // left behind no longer count.
  r.heroIndex = r.version = -1;
  r.onlineCostume = r.experience = 0;
  r.flags = 0;
  std::memset(r.onlineId, 0, sizeof r.onlineId);
  r.dressId = 0;
  std::memset(r.packedDress, 0, sizeof r.packedDress);
  std::memset(r.installSkillIds, 0, sizeof r.installSkillIds);
  std::memset(r.installSkillLevels, 0, sizeof r.installSkillLevels);
  std::memset(r.activeSkillIds, 0, sizeof r.activeSkillIds);
  r.localByte = 0;
}

}  // namespace vask

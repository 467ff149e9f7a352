#pragma once
// vask::MemberRecord: what one member brings into a room (its hero, its
// ready state and its loadout), one per member slot and one for the local
// player (NetMatching). Members exchange it as event packet 10 "Member",
// whose layout differs from the record's own (the answer flag sits inside
// it and the local byte stays home): packMemberPacket and
// unpackMemberPacket convert.
//
// Threads: the main task thread.

#include <cstddef>
#include <cstdint>

namespace vask {

struct MemberRecord {
  static constexpr std::int32_t kVersion = 38558;
  static constexpr std::uint32_t kFlagReady = 0x1;
  static constexpr std::uint32_t kFlagReadyPending = 0x2;
  static constexpr std::uint32_t kFlagMember = 0x4;
  static constexpr std::uint32_t kFlagDress = 0x8;
  static constexpr std::size_t kOnlineIdSize = 41;
  static constexpr std::size_t kBattleDataSize = 292;
  static constexpr std::int32_t kInstallSkills = 8;
  static constexpr std::int32_t kActiveSkills = 4;

  std::int32_t heroIndex = -1;  // index of the hero order table (NetTask::heroKindAt), -1 none
  std::int32_t version = -1;    // kVersion once made or arrived; a record of 0 or more is filled
  std::int32_t onlineCostume = 0;
  std::int32_t experience = 0;
  std::uint32_t flags = 0;
  char onlineId[kOnlineIdSize] = {};  // UTF-8; an arrived one ends within the field
  std::uint8_t battleData[kBattleDataSize] = {};
  std::int32_t dressId = 0;
  std::uint8_t packedDress[4] = {};
  std::int32_t installSkillIds[kInstallSkills] = {};
  std::uint8_t installSkillLevels[kInstallSkills] = {};
  std::int32_t titleIds[2] = {};
  std::int32_t activeSkillIds[kActiveSkills] = {};
  std::uint8_t localByte = 0;  // this machine's own mark; never travels

  bool isFilled() const { return version >= 0; }
  bool isReady() const { return (flags & kFlagReady) != 0; }
  bool isPending() const { return (flags & kFlagReadyPending) != 0; }
};

static_assert(sizeof(MemberRecord) == 432);
static_assert(offsetof(MemberRecord, onlineId) == 20);
static_assert(offsetof(MemberRecord, dressId) == 356);
static_assert(offsetof(MemberRecord, localByte) == 428);

// Empties record as a member table reset does: hero index and version -1,
// online costume, experience and flags 0, the online id, dress, install and
// active skills and the local byte cleared; battle data and title ids stay.
void emptyMemberRecord(MemberRecord& record);

// The "Member" packet's size.
inline constexpr std::uint32_t kMemberPacketSize = 432;

// Writes record as a "Member" payload (kMemberPacketSize bytes, little-
// endian) with the answer flag; the ready-pending bit and the local byte do
// not travel.
void packMemberPacket(const MemberRecord& record, bool answer, std::uint8_t* out);
// Rebuilds a record from a "Member" payload of at least kMemberPacketSize
// bytes, leaving out's local byte as it is; false (out unchanged) for a
// shorter one. The online id is cut so that it ends within its field.
bool unpackMemberPacket(const std::uint8_t* payload, std::uint32_t length, MemberRecord& out, bool& answer);

}  // namespace vask

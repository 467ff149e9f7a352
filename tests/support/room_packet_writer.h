#pragma once
// Builds the payloads of the room event packets field by field, little-
// endian, for tests and fuzz seeds: "Room" (type 6, 60 bytes), "RoomCount"
// (8, 8 bytes), "RoomForceStart" (9, 12 bytes), "Member" (10, 432 bytes)
// and "Team" (11, 40 bytes); and the room attribute block (624 bytes) that
// a listed room's lobby attributes decode to.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

std::vector<std::uint8_t> writeRoomPacket(const std::array<std::int32_t, 6>& values,
                                          const std::array<std::int32_t, 8>& heroes, bool takeIds);
std::vector<std::uint8_t> writeRoomCountPacket(std::int32_t value, float seconds);
std::vector<std::uint8_t> writeForceStartPacket(std::int32_t selection, std::int32_t value, std::uint32_t bits);

struct MemberPacketFields {
  std::int32_t heroIndex = -1;
  std::int32_t version = 38558;
  std::int32_t costume = 0;
  bool answer = false;
  std::int32_t experience = 0;
  std::uint32_t bits = 0;     // bit 0 ready, 1 member flag, 2 dress flag
  std::string onlineId = "";  // written as is, at most 41 bytes (no NUL added at 41)
  std::int32_t dressId = 0;
  std::array<std::int32_t, 8> skillIds = {};
  std::array<std::uint8_t, 8> skillLevels = {};
  std::array<std::int32_t, 4> activeSkills = {};
  std::array<std::int32_t, 2> titles = {};
};
std::vector<std::uint8_t> writeMemberPacket(const MemberPacketFields& fields);

// count is written as given; pairs {member, side} fill the slots that fit.
std::vector<std::uint8_t> writeTeamPacket(std::int32_t count, bool flag,
                                          const std::vector<std::pair<std::int16_t, std::int16_t>>& pairs);

// A scripted peer's packets for the room flow's fuzz target: each a
// selector byte (type index 0 "Room", 1 "Member", 2 "Team", 3 "RoomCount",
// 4 "RoomForceStart", + 5 * the sending member), a 16-bit length and the
// payload.
struct RoomPeerPacket {
  std::uint8_t selector = 0;
  std::vector<std::uint8_t> payload;
};
std::vector<std::uint8_t> writeRoomPeerScript(const std::vector<RoomPeerPacket>& packets);

// The room attribute block, little-endian: room number (u16), friends-only
// flag (u16), eight hero bytes (255 none), four zero bytes, eight members
// {account id u64, online id of 64 bytes written as is (no NUL added at
// 64)}, the comment in 16 UTF-16 units (no NUL added at 16).
struct RoomAttributeFields {
  std::uint16_t roomNumber = 0;
  std::uint16_t friendsOnly = 0;
  std::array<std::uint8_t, 8> heroes = {255, 255, 255, 255, 255, 255, 255, 255};
  std::array<std::uint64_t, 8> accounts = {};
  std::array<std::string, 8> onlineIds = {};
  std::u16string comment;
};
std::vector<std::uint8_t> writeRoomAttributeBlock(const RoomAttributeFields& fields);
// A store account id that the room list takes as a member: an individual
// account of the public universe, instance 1, with that account number.
constexpr std::uint64_t roomMemberAccount(std::uint32_t number) { return 0x0110000100000000ull | number; }

// The member tools' fuzz input: a role and rule byte (bit 0 this machine
// hosts, bits 1 and 2 the hero duplication rule), eight records of three
// bytes {flags, hero index, bit 0 present / bit 1 filled}, the host's
// slot-order packet (40 bytes, cut or padded with zeros) and operations of
// two bytes {what, value}.
struct MemberToolsRecord {
  std::uint8_t flags = 0;
  std::int8_t heroIndex = -1;
  std::uint8_t presence = 0;
};
struct MemberToolsOp {
  std::uint8_t what = 0;
  std::int8_t value = 0;
};
std::vector<std::uint8_t> writeMemberToolsScript(bool host, std::int32_t rule,
                                                 const std::array<MemberToolsRecord, 8>& records,
                                                 const std::vector<std::uint8_t>& team,
                                                 const std::vector<MemberToolsOp>& ops);

}  // namespace ovn::test

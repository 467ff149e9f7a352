#pragma once
// The peer data an online room screen shows, in the byte form of the room
// widgets' fuzz target (little-endian): the local member index (u8), the
// eight member records of the lobby's member table (slot i32, flag i32,
// the 64 name bytes as received, hero kind i32, two title ids i32, ready
// u8, friend u8; 86 bytes each), then room-list records until the end
// (room number i32, lock u8, comment length u8 in UTF-16 units, the
// units).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct RoomPeerMember {
  std::int32_t slot = -1;
  std::int32_t flag = -1;  // negative: empty
  // Up to 64 bytes, written as they are and padded with zeros; a name of
  // 64 bytes has no terminator.
  std::string name;
  std::int32_t heroKindId = 0;
  std::int32_t titleIds[2] = {};
  std::uint8_t ready = 0;
  std::uint8_t isFriend = 0;
};

struct RoomListRecord {
  std::int32_t number = -1;
  bool lock = false;
  std::u16string comment;  // at most 255 units are written
};

inline constexpr std::size_t kRoomPeerMemberBytes = 86;

// Members beyond eight are dropped, missing ones written empty.
std::vector<std::uint8_t> writeRoomPeerData(std::uint8_t localMember, const std::vector<RoomPeerMember>& members,
                                            const std::vector<RoomListRecord>& rooms);

}  // namespace ovn::test

/*
 * Writes the local member's byte, exactly eight member records (defaults stand in for missing
 * ones, extras are ignored), then the rooms without a count, so they run to the end of the data.
 */
#include "tests/support/room_peer_data_writer.h"

#include <algorithm>

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeRoomPeerData(std::uint8_t localMember, const std::vector<RoomPeerMember>& members,
                                            const std::vector<RoomListRecord>& rooms) {
  ByteWriter out;
  out.u8(localMember);
  for (std::size_t i = 0; i < 8; ++i) {
    const RoomPeerMember m = i < members.size() ? members[i] : RoomPeerMember{};
    const std::size_t length = std::min<std::size_t>(m.name.size(), 64);
    // Text and fill together take 64, which keeps the later fields at fixed places.
    out.i32(m.slot).i32(m.flag).text(m.name.substr(0, length)).fill(64 - length);
    out.i32(m.heroKindId).i32(m.titleIds[0]).i32(m.titleIds[1]).u8(m.ready).u8(m.isFriend);
  }
  for (const RoomListRecord& room : rooms) {
    // Capped because the count is one byte: 300 units are written as 255.
    const std::size_t units = std::min<std::size_t>(room.comment.size(), 255);
    out.i32(room.number).u8(room.lock ? 1 : 0).u8(static_cast<std::uint8_t>(units));
    for (std::size_t u = 0; u < units; ++u) out.u16(room.comment[u]);
  }
  return out.bytes();
}

}  // namespace ovn::test

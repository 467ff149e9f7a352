/*
 * Serialises the host's messages field by field in wire order. lanMemberRecord gives the member
 * block that both lanHello and an accepted lanJoinReply embed, so a change to its size shifts
 * both.
 */
#include "tests/support/lan_message_writer.h"

#include <algorithm>
#include <cstring>

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

void name(ByteWriter& w, const std::string& text, bool terminate) {
  // A terminated name is cut to 127 bytes, so the last stays zero; otherwise 'x' fills what the
  // text leaves and no zero ends it.
  std::vector<std::uint8_t> field(128, terminate ? 0 : 'x');
  std::memcpy(field.data(), text.data(), std::min<std::size_t>(text.size(), terminate ? 127 : 128));
  for (std::uint8_t b : field) w.u8(b);
}

void pad(ByteWriter& w, std::size_t count, std::uint8_t value = 0) {
  for (std::size_t i = 0; i < count; ++i) w.u8(value);
}

}  // namespace

std::vector<std::uint8_t> lanMemberRecord(const LanMember& member) {
  ByteWriter w;
  // The address is already in network order: its bytes go as they lie.
  std::uint8_t address[4];
  std::memcpy(address, &member.address, 4);
  for (std::uint8_t b : address) w.u8(b);
  w.i32(-1);  // address2 unset
  w.i32(member.memberIndex);
  name(w, member.name, member.terminateNames);
  w.u64(0);  // user id
  name(w, member.userName, member.terminateNames);
  pad(w, 4);
  w.u64(0);  // platform id
  return w.bytes();
}

std::vector<std::uint8_t> lanHello(const LanRoom& room) {
  ByteWriter w;
  w.text("OVNM");
  w.u8(room.maxMembers).u8(room.memberCount).u8(room.reservedSlots).u8(0);
  w.u32(room.modeValue);
  // Brings the room part to 672 bytes: 8 before this, 348 here, 28 up to the host record and 288
  // in it.
  pad(w, 348);  // attributes, binary, extended binary
  w.f32(room.lifetime);
  pad(w, 4);
  w.i32(-1);
  w.u32(room.formerHost);
  pad(w, 12);
  for (std::uint8_t b : lanMemberRecord(room.host)) w.u8(b);
  return w.bytes();
}

std::vector<std::uint8_t> lanJoinReply(const LanMember& member, bool refused) {
  ByteWriter w;
  w.text(refused ? "CNNG" : "CNOK");
  pad(w, 4);
  if (refused) {
    // As long as a member record, so both replies are 296 bytes.
    pad(w, 288);
  } else {
    for (std::uint8_t b : lanMemberRecord(member)) w.u8(b);
  }
  return w.bytes();
}

}  // namespace ovn::test

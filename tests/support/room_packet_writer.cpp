/*
 * Serialises room packets, the attribute block and two fuzz scripts into byte vectors, low byte
 * first whatever the machine's own byte order. The fixed-size payloads start as zeroed buffers of
 * their full length and take their fields at absolute offsets, so gaps and unfilled tails read as
 * zero. The two scripts grow by appending instead, so there the order of the writes is the format.
 */
#include "tests/support/room_packet_writer.h"

#include <cstring>

namespace ovn::test {

namespace {

// Overwrites four bytes that must already exist in out; it never grows the vector. 0x01020304 is
// stored as 04 03 02 01.
void roomPacketWriterPut32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) out[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
}

void roomPacketWriterPut16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::vector<std::uint8_t> writeRoomPacket(const std::array<std::int32_t, 6>& values,
                                          const std::array<std::int32_t, 8>& heroes, bool takeIds) {
  std::vector<std::uint8_t> out(60, 0);
  for (std::size_t i = 0; i < 6; ++i) roomPacketWriterPut32(out, 4 * i, static_cast<std::uint32_t>(values[i]));
  // The heroes fill bytes 24 to 55, right up to the flag at 56; a hero of -1 becomes four bytes of
  // 255.
  for (std::size_t i = 0; i < 8; ++i) roomPacketWriterPut32(out, 24 + 4 * i, static_cast<std::uint32_t>(heroes[i]));
  roomPacketWriterPut32(out, 56, takeIds ? 1 : 0);
  return out;
}

std::vector<std::uint8_t> writeRoomCountPacket(std::int32_t value, float seconds) {
  std::vector<std::uint8_t> out(8, 0);
  roomPacketWriterPut32(out, 0, static_cast<std::uint32_t>(value));
  std::uint32_t bits = 0;
  // Copies the float's bit pattern rather than converting its value: 1.5 gives 0x3FC00000, stored
  // as 00 00 C0 3F.
  std::memcpy(&bits, &seconds, 4);
  roomPacketWriterPut32(out, 4, bits);
  return out;
}

std::vector<std::uint8_t> writeForceStartPacket(std::int32_t selection, std::int32_t value, std::uint32_t bits) {
  std::vector<std::uint8_t> out(12, 0);
  roomPacketWriterPut32(out, 0, static_cast<std::uint32_t>(selection));
  roomPacketWriterPut32(out, 4, static_cast<std::uint32_t>(value));
  roomPacketWriterPut32(out, 8, bits);
  return out;
}

std::vector<std::uint8_t> writeMemberPacket(const MemberPacketFields& f) {
  std::vector<std::uint8_t> out(432, 0);
  roomPacketWriterPut32(out, 0, static_cast<std::uint32_t>(f.heroIndex));
  roomPacketWriterPut32(out, 4, static_cast<std::uint32_t>(f.version));
  roomPacketWriterPut32(out, 8, static_cast<std::uint32_t>(f.costume));
  roomPacketWriterPut32(out, 12, f.answer ? 1 : 0);
  roomPacketWriterPut32(out, 16, static_cast<std::uint32_t>(f.experience));
  roomPacketWriterPut32(out, 20, f.bits);
  // The cap ends the id at byte 64 at the latest; the buffer's zeros follow it up to dressId at
  // 360.
  std::memcpy(out.data() + 24, f.onlineId.data(), f.onlineId.size() < 41 ? f.onlineId.size() : 41);
  roomPacketWriterPut32(out, 360, static_cast<std::uint32_t>(f.dressId));
  for (std::size_t i = 0; i < 8; ++i) {
    roomPacketWriterPut32(out, 368 + 4 * i, static_cast<std::uint32_t>(f.skillIds[i]));
    // Levels are single bytes in a run of their own, 400 to 407, behind the 32 bytes of ids.
    out[400 + i] = f.skillLevels[i];
  }
  for (std::size_t i = 0; i < 4; ++i)
    roomPacketWriterPut32(out, 408 + 4 * i, static_cast<std::uint32_t>(f.activeSkills[i]));
  roomPacketWriterPut32(out, 424, static_cast<std::uint32_t>(f.titles[0]));
  roomPacketWriterPut32(out, 428, static_cast<std::uint32_t>(f.titles[1]));
  return out;
}

std::vector<std::uint8_t> writeTeamPacket(std::int32_t count, bool flag,
                                          const std::vector<std::pair<std::int16_t, std::int16_t>>& pairs) {
  std::vector<std::uint8_t> out(40, 0);
  roomPacketWriterPut32(out, 0, static_cast<std::uint32_t>(count));
  out[4] = flag ? 1 : 0;
  // The bound admits i up to 7 (8 + 28 + 2 = 38 of 40 bytes): eight pairs fit, later ones are
  // dropped, and the last two bytes stay zero. count is not adjusted to the pairs written.
  for (std::size_t i = 0; i < pairs.size() && 8 + 4 * i + 2 <= out.size(); ++i) {
    roomPacketWriterPut16(out, 6 + 4 * i, static_cast<std::uint16_t>(pairs[i].first));
    roomPacketWriterPut16(out, 8 + 4 * i, static_cast<std::uint16_t>(pairs[i].second));
  }
  return out;
}

std::vector<std::uint8_t> writeRoomPeerScript(const std::vector<RoomPeerPacket>& packets) {
  std::vector<std::uint8_t> out;
  for (const RoomPeerPacket& p : packets) {
    // Taken before the resize, so it marks this packet's three-byte header; the payload then goes
    // in right behind it.
    const std::size_t at = out.size();
    out.resize(at + 3);
    out[at] = p.selector;
    roomPacketWriterPut16(out, at + 1, static_cast<std::uint16_t>(p.payload.size()));
    out.insert(out.end(), p.payload.begin(), p.payload.end());
  }
  return out;
}

std::vector<std::uint8_t> writeRoomAttributeBlock(const RoomAttributeFields& fields) {
  std::vector<std::uint8_t> out(624, 0);
  auto put = [&out](std::size_t at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0, fields.roomNumber, 2);
  put(2, fields.friendsOnly, 2);
  for (std::size_t k = 0; k < 8; ++k) out[4 + k] = fields.heroes[k];
  for (std::size_t k = 0; k < 8; ++k) {
    // A member takes 72 bytes, 8 of account and 64 of id, so the eighth ends at 592, where the
    // comment starts.
    const std::size_t at = 16 + 72 * k;
    put(at, fields.accounts[k], 8);
    const std::string& id = fields.onlineIds[k];
    std::memcpy(out.data() + at + 8, id.data(), id.size() < 64 ? id.size() : 64);
  }
  for (std::size_t u = 0; u < fields.comment.size() && u < 16; ++u) put(592 + 2 * u, fields.comment[u], 2);
  return out;
}

std::vector<std::uint8_t> writeMemberToolsScript(bool host, std::int32_t rule,
                                                 const std::array<MemberToolsRecord, 8>& records,
                                                 const std::vector<std::uint8_t>& team,
                                                 const std::vector<MemberToolsOp>& ops) {
  std::vector<std::uint8_t> out;
  // The shift binds tighter than the or: a host with rule 2 gives 1 | 4 = 5. The mask keeps rule
  // out of the bits above.
  out.push_back(static_cast<std::uint8_t>((host ? 1 : 0) | (rule & 3) << 1));
  for (const MemberToolsRecord& r : records) {
    out.push_back(r.flags);
    out.push_back(static_cast<std::uint8_t>(r.heroIndex));
    out.push_back(r.presence);
  }
  // Always 40 bytes, whatever team's size, so the operations start at byte 65 (1 + 8 * 3 + 40).
  // They carry no count and run to the end.
  for (std::size_t i = 0; i < 40; ++i) out.push_back(i < team.size() ? team[i] : 0);
  for (const MemberToolsOp& op : ops) {
    out.push_back(op.what);
    out.push_back(static_cast<std::uint8_t>(op.value));
  }
  return out;
}

}  // namespace ovn::test

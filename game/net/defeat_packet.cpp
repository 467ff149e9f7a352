/*
 * Packs one hero's defeat into a 32-bit word and takes such a word apart again. The shifts of
 * packer and unpacker mirror each other, so a change to a field's place or width has to be made in
 * both.
 */
#include "game/net/defeat_packet.h"

#include <algorithm>
#include <cstring>

namespace vask {
namespace {

// Bits 23 to 27 are carried over from the caller's word, which therefore has to hold a defined
// value before packing.
constexpr std::uint32_t kKeptBits = 0x1Fu << 23;

std::uint32_t member(std::int32_t index) {
  return index >= 0 && index < 8 ? static_cast<std::uint32_t>(index) : static_cast<std::uint32_t>(kNoMember);
}

// The mask keeps a value out of its neighbours' bits: a player of -1 becomes 15 and a team of 5
// becomes 1.
std::uint32_t field(std::int32_t value, std::uint32_t mask) { return static_cast<std::uint32_t>(value) & mask; }

}  // namespace

void packDefeatPacket(std::uint32_t& word, std::int32_t defeatedMember, std::int32_t defeatedTeam,
                      std::int32_t defeatedPlayer, std::int32_t defeaterMember, std::int32_t defeaterPlayer,
                      std::int32_t defeaterTeam, std::int32_t count) {
  const auto counted = static_cast<std::uint32_t>(std::clamp(count, 0, 127));
  // Member 2, player 3 and team 1 of the defeated hero give 0x132 in the low ten bits.
  word = (word & kKeptBits) | member(defeatedMember) | field(defeatedPlayer, 0xF) << 4 | field(defeatedTeam, 0x3) << 8 |
         field(defeaterPlayer, 0xF) << 10 | field(defeaterTeam, 0x3) << 14 | counted << 16 |
         member(defeaterMember) << 28;
}

bool unpackDefeatPacket(const void* payload, std::uint32_t length, DefeatPacketFields& out) {
  if (!payload || length != kDefeatPacketSize) return false;
  std::uint32_t word = 0;
  std::memcpy(&word, payload, sizeof word);
  out.defeatedMember = static_cast<std::int32_t>(word & 0xF);
  out.defeatedPlayer = static_cast<std::int32_t>(word >> 4 & 0xF);
  out.defeatedTeam = static_cast<std::int32_t>(word >> 8 & 0x3);
  out.defeaterPlayer = static_cast<std::int32_t>(word >> 10 & 0xF);
  out.defeaterTeam = static_cast<std::int32_t>(word >> 14 & 0x3);
  out.count = static_cast<std::int32_t>(word >> 16 & 0x7F);
  out.defeaterMember = static_cast<std::int32_t>(word >> 28 & 0xF);
  return true;
}

}  // namespace vask

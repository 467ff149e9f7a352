#pragma once
// Event packet 34: a hero's defeat, reported by the machine that drives the
// defeated hero to every other member. One 32-bit word, least significant
// bit first:
//   0-3   member index of the defeated hero (15: none)
//   4-7   its battle-scene player index
//   8-9   its team
//   10-13 battle-scene player index of the defeating hero
//   14-15 its team
//   16-22 times the defeated hero was defeated by another hero
//   23-27 kept from the word given to the packer (0 from the hero)
//   28-31 member index of the defeating hero (15: none)

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kEventTypeDefeat = 34;
inline constexpr std::uint32_t kDefeatPacketSize = 4;
inline constexpr std::int32_t kNoMember = 15;

struct DefeatPacketFields {
  std::int32_t defeatedMember = kNoMember;
  std::int32_t defeatedTeam = 0;
  std::int32_t defeatedPlayer = 0;
  std::int32_t defeaterMember = kNoMember;
  std::int32_t defeaterPlayer = 0;
  std::int32_t defeaterTeam = 0;
  std::int32_t count = 0;
};

// Each value is cut to its field's width (a member outside 0 to 7 becomes
// 15, a count above 127 is 127); bits 23 to 27 of word stay.
void packDefeatPacket(std::uint32_t& word, std::int32_t defeatedMember, std::int32_t defeatedTeam,
                      std::int32_t defeatedPlayer, std::int32_t defeaterMember, std::int32_t defeaterPlayer,
                      std::int32_t defeaterTeam, std::int32_t count);
// False unless exactly 4 bytes.
bool unpackDefeatPacket(const void* payload, std::uint32_t length, DefeatPacketFields& out);

}  // namespace vask

#pragma once
// The game's description of a Steam room, kept as text attributes of its
// lobby (keys "room_bin_..."): the room number, whether only friends may
// join, the members (hero index, account id, online id) and a comment. The
// host writes them from its RoomAttributes block; searching machines decode
// each listed lobby's attributes into a block and fill the room list's
// RoomEntry records from it (NetMatching).
//
// A value is the base-32 text (engine/core/load/base32.h) of whole 32-bit
// words of the block: "room_bin_room_no" and "room_bin_room_limit" one word
// each (the number and the flag, zero-extended), "room_bin_member_charaid_%03d"
// the four bytes from the slot's hero index byte (the reader keeps the low
// byte), "room_bin_member_accountid_%03d" two words, "room_bin_member_onlineid_%03d"
// sixteen and "room_bin_comment" eight. Decoding stops at the first character
// outside the alphabet; a missing attribute decodes to zeros.
//
// Threads: none of their own; the callers' (the main task thread).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vask {

// One room's attributes (624 bytes).
struct RoomAttributes {
  static constexpr std::int32_t kMembers = 8;
  static constexpr std::int32_t kOnlineIdSize = 64;
  static constexpr std::int32_t kCommentUnits = 16;
  static constexpr std::uint8_t kNoHero = 255;
  struct Member {
    std::uint64_t accountId = 0;  // the member's platform id
    char onlineId[kOnlineIdSize] = {};
  };
  std::uint16_t roomNumber = 0;
  std::uint16_t friendsOnly = 0;
  std::uint8_t heroIndex[kMembers] = {};
  std::uint8_t zero[4] = {};
  Member members[kMembers];
  char16_t comment[kCommentUnits] = {};  // zero-padded, no terminator when full
};
static_assert(sizeof(RoomAttributes) == 624);

// The attributes' (key, base-32 text) pairs in the order the host sets them:
// room number, limit, the three member keys of slots 0 to 7, comment.
std::vector<std::pair<std::string, std::string>> encodeRoomAttributes(const RoomAttributes& block);

// Fills block from the texts lookup gives for each key (null or "" when the
// lobby has none), as decodeRoomAttributes reads a listed lobby.
using AttributeLookup = std::string (*)(void* context, const char* key);
void decodeRoomAttributes(AttributeLookup lookup, void* context, RoomAttributes& block);
// The first word a text decodes to (0 for none).
std::int32_t decodeAttributeWord(const std::string& text);

// A store id that names a user, a clan or a game server of a real universe.
bool isValidSteamId(std::uint64_t id);

// One row of the room list (NetMatching keeps twenty and the current room).
struct RoomEntry {
  static constexpr std::int32_t kNameUnits = 16;
  struct Member {
    std::uint8_t isFriend = 0;
    std::int32_t heroIndex = -1;
    char onlineId[RoomAttributes::kOnlineIdSize] = {};  // ends within its field
  };
  char16_t name[kNameUnits + 1] = {};
  std::int32_t roomNumber = -1;
  std::int32_t memberCount = 0;
  std::int32_t maxMembers = 0;
  std::uint8_t friendsOnly = 0;
  std::uint8_t password = 0;
  Member members[RoomAttributes::kMembers];
  std::int32_t roomListIndex = -1;
};

// The member rows of entry from block: a slot whose account id is a valid
// store id gets its hero index, its online id (ending within the field) and
// whether isFriend names the account; other slots stay empty.
void fillRoomEntryMembers(const RoomAttributes& block, bool (*isFriend)(std::uint64_t), RoomEntry& entry);

// Copies text into a field of size bytes, ending within it on a whole UTF-8
// character (zero-padded).
void copyTextWithin(char* out, std::size_t size, const char* text);

// UTF-8 text into units UTF-16 units (whole characters only, zero-padded),
// as the room texts are kept; the units written.
std::int32_t utf8ToUnits(const char* text, char16_t* out, std::int32_t units);

}  // namespace vask

/*
 * Converts a RoomAttributes block to and from lobby text, then turns a decoded block into
 * room-list rows. encodeRoomAttributes and decodeRoomAttributes must agree on keys and word
 * counts, because encodeWords and decodeWords copy raw memory and the text carries no layout.
 * Decoded values come from another machine, so account ids are checked and online ids bounded
 * before a row takes them.
 */
#include "game/net/room_attributes.h"

#include <cstdio>
#include <cstring>

#include "engine/core/load/base32.h"
#include "engine/core/unicode_helper.h"

namespace vask {
namespace {

// The comment's byte offset: 4 for number and limit, 8 hero indices, 4 zero bytes and 8 members of
// 72 make 592.
constexpr std::int32_t kCommentOffset = 592;

std::string key(const char* format, std::int32_t slot) {
  char text[48];
  std::snprintf(text, sizeof text, format, slot);
  return text;
}

std::string encodeWords(const void* bytes, std::int32_t words) {
  std::uint32_t buffer[16] = {};
  std::memcpy(buffer, bytes, static_cast<std::size_t>(words) * 4);
  // Seven characters of 5 bits hold 35, enough for one 32-bit word, so 16 words need 112 plus the
  // terminator; words must not exceed 16.
  char text[16 * 7 + 1] = {};
  ovn::base32Encode(buffer, words, text, static_cast<int>(sizeof text));
  return std::string(text, static_cast<std::size_t>(words) * 7);
}

// Decodes text into words words (zeros where it ends) and stores them at
// bytes, so a field never takes more than its words.
void decodeWords(const std::string& text, void* bytes, std::int32_t words) {
  std::uint32_t buffer[16] = {};
  ovn::base32Decode(text.data(), static_cast<int>(text.size()), buffer, words);
  std::memcpy(bytes, buffer, static_cast<std::size_t>(words) * 4);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> encodeRoomAttributes(const RoomAttributes& block) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
  std::vector<std::pair<std::string, std::string>> out;
  const std::uint32_t number = block.roomNumber;
  const std::uint32_t limit = block.friendsOnly;
  out.emplace_back("room_bin_room_no", encodeWords(&number, 1));
  out.emplace_back("room_bin_room_limit", encodeWords(&limit, 1));
  for (std::int32_t i = 0; i < RoomAttributes::kMembers; ++i) {
    // Four bytes are read from slot i on, so a value also carries its neighbours; for slot 7 these
    // are offsets 11 to 14, where the zero field keeps the read out of members.
    out.emplace_back(key("room_bin_member_charaid_%03d", i), encodeWords(bytes + 4 + i, 1));
    out.emplace_back(key("room_bin_member_accountid_%03d", i), encodeWords(&block.members[i].accountId, 2));
    out.emplace_back(key("room_bin_member_onlineid_%03d", i), encodeWords(block.members[i].onlineId, 16));
  }
  out.emplace_back("room_bin_comment", encodeWords(bytes + kCommentOffset, 8));
  return out;
}

std::int32_t decodeAttributeWord(const std::string& text) {
  std::uint32_t word = 0;
  decodeWords(text, &word, 1);
  return static_cast<std::int32_t>(word);
}

void decodeRoomAttributes(AttributeLookup lookup, void* context, RoomAttributes& block) {
  block = RoomAttributes();
  if (!lookup) return;
  auto text = [&](const std::string& name) { return lookup(context, name.c_str()); };
  block.roomNumber = static_cast<std::uint16_t>(decodeAttributeWord(text("room_bin_room_no")));
  block.friendsOnly = static_cast<std::uint16_t>(decodeAttributeWord(text("room_bin_room_limit")));
  for (std::int32_t i = 0; i < RoomAttributes::kMembers; ++i) {
    // The mask drops the neighbouring bytes that were encoded with the index.
    block.heroIndex[i] =
        static_cast<std::uint8_t>(decodeAttributeWord(text(key("room_bin_member_charaid_%03d", i))) & 0xFF);
    decodeWords(text(key("room_bin_member_accountid_%03d", i)), &block.members[i].accountId, 2);
    decodeWords(text(key("room_bin_member_onlineid_%03d", i)), block.members[i].onlineId, 16);
  }
  decodeWords(text("room_bin_comment"), block.comment, 8);
}

bool isValidSteamId(std::uint64_t id) {
  // Splits the id into account (low 32 bits), instance (20), type (4) and universe (8). Account 5,
  // instance 1, type 1, universe 1 passes; with account 0 it fails.
  const std::uint32_t account = static_cast<std::uint32_t>(id);
  const std::uint32_t instance = static_cast<std::uint32_t>(id >> 32) & 0xFFFFF;
  const std::uint32_t type = static_cast<std::uint32_t>(id >> 52) & 0xF;
  const std::uint32_t universe = static_cast<std::uint32_t>(id >> 56);
  if (type < 1 || type > 10 || universe < 1 || universe > 4) return false;
  if (type == 1) return account != 0 && instance <= 4;
  if (type == 7) return account != 0 && instance == 0;
  if (type == 3) return account != 0;
  return true;
}

void fillRoomEntryMembers(const RoomAttributes& block, bool (*isFriend)(std::uint64_t), RoomEntry& entry) {
  for (std::int32_t k = 0; k < RoomAttributes::kMembers; ++k) {
    RoomEntry::Member& row = entry.members[k];
    // Cleared before the check, so a skipped slot keeps nothing of the room the row showed
    // earlier.
    row = RoomEntry::Member();
    const RoomAttributes::Member& member = block.members[k];
    if (!isValidSteamId(member.accountId)) continue;
    // A peer's online id fills its 64 bytes as it likes.
    char id[RoomAttributes::kOnlineIdSize + 1] = {};
    std::memcpy(id, member.onlineId, RoomAttributes::kOnlineIdSize);
    // The extra zero byte ends a full 64-byte id; the row then keeps at most 63.
    copyTextWithin(row.onlineId, sizeof row.onlineId, id);
    row.heroIndex = block.heroIndex[k];
    row.isFriend = isFriend && isFriend(member.accountId) ? 1 : 0;
  }
}

void copyTextWithin(char* out, std::size_t size, const char* text) {
  if (!out || size == 0) return;
  std::memset(out, 0, size);
  if (!text) return;
  std::size_t n = strnlen(text, size);
  // A text that fills the field loses a byte for the terminator, then backs off to the start of a
  // character: "abcé" in 5 bytes moves n from 4 to 3 and stores "abc".
  if (n >= size) {
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text, n);
}

std::int32_t utf8ToUnits(const char* text, char16_t* out, std::int32_t units) {
  if (!out || units <= 0) return 0;
  std::memset(out, 0, static_cast<std::size_t>(units) * sizeof(char16_t));
  const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_;
  if (!text || !unicode) return 0;
  // One unit more for the converter's terminator, which stays outside out.
  char16_t buffer[257] = {};
  // At most 256 units are converted per call: units 16 gives capacity 17, units 300 gives 257.
  const std::int32_t capacity = units < 256 ? units + 1 : 257;
  unicode->utf8ToWide(buffer, text, static_cast<std::uint64_t>(capacity));
  std::int32_t n = 0;
  while (n < units && n < capacity - 1 && buffer[n]) ++n;
  std::memcpy(out, buffer, static_cast<std::size_t>(n) * sizeof(char16_t));
  return n;
}

}  // namespace vask

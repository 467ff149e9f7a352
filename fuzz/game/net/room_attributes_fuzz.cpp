// A listed lobby's room attributes and a leaderboard download as peers
// shape them. The input is a list of records: one byte picks the attribute
// key (modulo 27), one byte the text's length, then the text; the decoded
// block fills a room-list entry's members. The last 4 bytes of the input,
// when at least 20 are left over after the records, are the download's
// count (any value) over entries built from the leftover bytes.
//
// Whatever the bytes: the block decodes whole, a member row is filled only
// for a valid store id, its online id ends within its field, its hero index
// is -1 or a byte, the comment converts within its units, and the ranking
// reads no more than 100 records, each name ending within its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/unicode_helper.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/net/net_matching.h"
#include "game/net/room_attributes.h"

namespace {

using ovn::fuzz::require;

std::string keyAt(std::int32_t index) {
  static const char* const kFixed[] = {"room_bin_room_no", "room_bin_room_limit", "room_bin_comment"};
  if (index < 3) return kFixed[index];
  static const char* const kMember[] = {"room_bin_member_charaid_%03d", "room_bin_member_accountid_%03d",
                                        "room_bin_member_onlineid_%03d"};
  char text[48];
  std::snprintf(text, sizeof text, kMember[(index - 3) % 3], (index - 3) / 3);
  return text;
}

std::string lookup(void* context, const char* key) {
  const auto* map = static_cast<const std::map<std::string, std::string>*>(context);
  auto it = map->find(key);
  return it == map->end() ? "" : it->second;
}

bool oddIsFriend(std::uint64_t id) { return (id & 1) != 0; }

std::string longName(void* context, std::uint64_t id) {
  return std::string(static_cast<std::size_t>(id % 300), static_cast<char>(reinterpret_cast<std::uintptr_t>(context) & 0x7F) | 'A');
}

bool endsWithin(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool unicode = [] {
    ovn::UnicodeHelper::create();
    return true;
  }();
  (void)unicode;
  ovn::fuzz::ByteReader in(data, size);
  std::map<std::string, std::string> lobby;
  while (in.has(2)) {
    const std::int32_t key = in.byte() % 27;
    const std::size_t length = in.byte();
    if (!in.has(length)) break;
    std::string text(length, '\0');
    for (char& c : text) c = static_cast<char>(in.byte());
    lobby[keyAt(key)] = text;
  }
  vask::RoomAttributes block;
  vask::decodeRoomAttributes(lookup, &lobby, block);
  vask::RoomEntry entry;
  vask::fillRoomEntryMembers(block, oddIsFriend, entry);
  for (const vask::RoomEntry::Member& row : entry.members) {
    require(row.heroIndex >= -1 && row.heroIndex <= 255);
    require(row.isFriend <= 1);
    require(endsWithin(row.onlineId, sizeof row.onlineId));
  }
  for (std::int32_t k = 0; k < vask::RoomAttributes::kMembers; ++k) {
    if (!vask::isValidSteamId(block.members[k].accountId)) require(entry.members[k].heroIndex == -1);
  }
  char comment[sizeof block.comment + 1] = {};
  std::memcpy(comment, block.comment, sizeof block.comment);
  char16_t units[vask::RoomEntry::kNameUnits + 1] = {};
  require(vask::utf8ToUnits(comment, units, vask::RoomEntry::kNameUnits) <= vask::RoomEntry::kNameUnits);
  require(units[vask::RoomEntry::kNameUnits] == 0);

  // The download: entries from the whole input, a count from its end.
  if (size >= 20) {
    static ovn::ScoreEntry entries[vask::NetMatching::kRankingEntries];
    static ovn::ScoreDetails details[vask::NetMatching::kRankingEntries];
    for (std::size_t i = 0; i < vask::NetMatching::kRankingEntries; ++i) {
      entries[i].steamId = data[i % size] * 7ull + i;
      entries[i].globalRank = static_cast<std::int32_t>(data[(i + 1) % size]);
      details[i].values[1] = static_cast<std::int32_t>(data[(i + 2) % size]) - 128;
    }
    std::int32_t count = 0;
    std::memcpy(&count, data + size - 4, 4);
    static vask::NetMatching::RankingResult results[vask::NetMatching::kRankingEntries];
    const std::int32_t n = vask::NetMatching::fillRankingResults(
        entries, details, count, vask::NetMatching::kRankingEntries, longName,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(data[0])), results);
    require(n >= 0 && n <= vask::NetMatching::kRankingEntries);
    for (std::int32_t i = 0; i < vask::NetMatching::kRankingEntries; ++i) {
      require(endsWithin(results[i].name, sizeof results[i].name));
      if (i >= n) require(results[i].rank == 0 && results[i].name[0] == 0);
    }
  }
  return 0;
}

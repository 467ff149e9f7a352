#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "game/net/room_attributes.h"

namespace {

// Records of (key index, length, text) as the target reads them: key 0 the
// room number, 1 the limit, 2 the comment, 3 + 3k + n member k's hero (n 0),
// account (1) and online id (2).
std::vector<std::uint8_t> records(const vask::RoomAttributes& block) {
  std::vector<std::uint8_t> out;
  std::int32_t index = 0;
  for (const auto& [key, text] : vask::encodeRoomAttributes(block)) {
    std::int32_t at = 0;
    if (key == "room_bin_room_no") at = 0;
    else if (key == "room_bin_room_limit") at = 1;
    else if (key == "room_bin_comment") at = 2;
    else at = 3 + index++;
    out.push_back(static_cast<std::uint8_t>(at));
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(room_attributes) {
  vask::RoomAttributes full;
  full.roomNumber = 1234;
  full.friendsOnly = 1;
  for (std::int32_t k = 0; k < vask::RoomAttributes::kMembers; ++k) {
    full.heroIndex[k] = static_cast<std::uint8_t>(k == 3 ? 255 : k + 1);
    full.members[k].accountId = 0x0110000100000000ull + 10 + static_cast<std::uint64_t>(k);
    std::string id(64, static_cast<char>('a' + k));  // fills the field: no terminator
    std::copy(id.begin(), id.end(), full.members[k].onlineId);
  }
  for (std::int32_t i = 0; i < vask::RoomAttributes::kCommentUnits; ++i) full.comment[i] = u'c';
  std::vector<std::uint8_t> withCount = records(full);
  const std::uint8_t hundredAndOne[] = {101, 0, 0, 0};
  withCount.insert(withCount.end(), hundredAndOne, hundredAndOne + 4);
  vask::RoomAttributes bad;
  bad.members[0].accountId = 0x0510000100000001ull;  // universe 5
  std::vector<std::uint8_t> negative = records(bad);
  const std::uint8_t minusOne[] = {0xFF, 0xFF, 0xFF, 0xFF};
  negative.insert(negative.end(), minusOne, minusOne + 4);
  return {records(full), withCount, negative, {0, 3, 'i', '6', '!'}};
}

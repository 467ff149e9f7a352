// NetMatching's room attributes, room list and battle ranking.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/online/matching.h"
#include "engine/online/matching_steam.h"
#include "engine/online/user_service_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "platform/store/user.h"

namespace vask {
namespace {

constexpr const char* kRankingBoard = "Vyre Kaverne Vask Battle Ranking";
constexpr const char* kRankingTestBoard = "Vyre Kaverne Vask Battle Ranking Test";

// Passes both pointers through the untyped context of decodeRoomAttributes to readAttribute. It
// owns neither, and callers build it on their stack, so it must not outlive the call.
struct LobbyContext {
  const ovn::MatchingSteam* steam;
  const ovn::RoomInfo* room;
};

// Every attribute fits 112 characters; a longer value decodes its start.
std::string readAttribute(void* context, const char* key) {
  const auto* c = static_cast<const LobbyContext*>(context);
  char text[128] = {};
  c->steam->readLobbyData(c->room, text, static_cast<std::int32_t>(sizeof text), key);
  return text;
}

bool chatRestricted() {
  NetTask* net = NetTask::getInstance();
  return net && net->isChatRestricted();
}

}  // namespace

// ---- Room attributes ----

void NetMatching::writeOwnRoomAttributes() {
  // Starting from a fresh block also drops the member entries, which stay blank until
  // writeMemberAttributes fills them in. When chat is restricted the comment keeps its default.
  ownAttributes_ = RoomAttributes();
  for (std::uint8_t& hero : ownAttributes_.heroIndex) hero = RoomAttributes::kNoHero;
  ownAttributes_.friendsOnly = friendsOnly_ ? 1 : 0;
  if (!chatRestricted()) utf8ToUnits(roomComment_, ownAttributes_.comment, RoomAttributes::kCommentUnits);
  ownAttributes_.roomNumber = static_cast<std::uint16_t>(roomNumber_);
  writeRoomAttributes(ownAttributes_);
}

// Rebuilds only the player slots and the room number inside ownAttributes_, so the comment and
// friends-only mark set by writeOwnRoomAttributes are sent again unchanged. The change flag is
// cleared before the host check, so a machine that is not the host drops the pending change.
void NetMatching::writeMemberAttributes() {
  memberAttributesChanged_ = false;
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!isHostMachine() || !session) return;
  ownAttributes_.roomNumber = static_cast<std::uint16_t>(roomNumber_);
  for (std::int32_t i = 0; i < kPlayerSlots; ++i) {
    RoomAttributes::Member& member = ownAttributes_.members[i];
    // Both resets come before the presence check, so a slot whose player has left is sent as empty
    // rather than with the old account.
    member = RoomAttributes::Member();
    ownAttributes_.heroIndex[i] = RoomAttributes::kNoHero;
    const ovn::MemberSlot* slot = session->getMember(i);
    if (!slot || !session->isMemberPresent(i) || !memberRecords_[i].isFilled()) continue;
    ownAttributes_.heroIndex[i] = static_cast<std::uint8_t>(memberRecords_[i].heroIndex & 0xFF);
    member.accountId = slot->info.platformId;
    // The record's online id is 41 bytes: the attribute's other 23 stay zero
    // rather than carry the battle data that follows it in the record.
    copyTextWithin(member.onlineId, MemberRecord::kOnlineIdSize, memberRecords_[i].onlineId);
  }
  writeRoomAttributes(ownAttributes_);
}

// Sends a whole block as one set: clear first, so pairs added for an earlier block are not mixed
// in, and apply last, after the pairs have been added.
void NetMatching::writeRoomAttributes(const RoomAttributes& block) {
  ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
  if (!steam) return;
  steam->clearLobbyData();
  for (const auto& [key, text] : encodeRoomAttributes(block)) steam->addLobbyData(key.c_str(), text.c_str());
  steam->applyLobbyData();
}

void NetMatching::readRoomAttributes(const ovn::RoomInfo* room, RoomAttributes& block) const {
  const ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
  if (!steam || !room) {
    block = RoomAttributes();
    return;
  }
  LobbyContext context{steam, room};
  decodeRoomAttributes(readAttribute, &context, block);
}

// A missing Steam instance, room or key also gives 0, so the caller cannot tell that from an
// attribute that decodes to 0.
std::int32_t NetMatching::readRoomAttributeWord(const ovn::RoomInfo* room, const char* key) const {
  const ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
  if (!steam || !room || !key) return 0;
  LobbyContext context{steam, room};
  return decodeAttributeWord(readAttribute(&context, key));
}

std::int32_t NetMatching::getRoomCount() const {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session ? session->getRoomCount() : 0;
}

// Two cursors do the work: j fills entries from the front, while c walks the session's rooms and
// never goes back. Skipped rooms therefore leave no gaps: with rooms 0, 1 and 2, where 1 is
// friends-only and its host is no friend, entries 0 and 1 get roomListIndex 0 and 2. Rooms that
// find no free entry are left out, and unused entries stay at their defaults.
void NetMatching::refreshRoomList() {
  ovn::Matching* session = ovn::Matching::getInstance();
  const ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
  const std::int32_t n = getRoomCount();
  std::int32_t c = 0;
  for (std::int32_t j = 0; j < kRoomEntries; ++j) {
    RoomEntry& entry = roomEntries_[j];
    entry = RoomEntry();
    if (j >= n || !session) continue;
    RoomAttributes block;
    ovn::RoomInfo* room = nullptr;
    // Stops with c on the accepted room, because break skips the increment; the ++c at the end of
    // the outer body then moves past it.
    for (; c < n; ++c) {
      room = session->getRoom(c);
      if (!room) continue;
      readRoomAttributes(room, block);
      if (block.friendsOnly == 0 || platform::store::HasFriend(room->hostMember.userId.userId)) break;
    }
    // The test on c is needed besides the null test: when the scan runs out, room can still point
    // to the last friends-only room that was turned down.
    if (c >= n || !room) continue;
    if (steam) {
      if (mode_ == 1) {
        // One byte more than the field, zero-filled, so the text is terminated even when the name
        // uses the whole field.
        char host[sizeof room->hostMember.name + 1] = {};
        std::memcpy(host, room->hostMember.name, sizeof room->hostMember.name);
        utf8ToUnits(host, entry.name, RoomEntry::kNameUnits);
      } else if (!chatRestricted()) {
        std::memcpy(entry.name, block.comment, sizeof block.comment);
      }
      entry.roomNumber = block.roomNumber;
      entry.friendsOnly = block.friendsOnly != 0 ? 1 : 0;
      fillRoomEntryMembers(block, platform::store::HasFriend, entry);
      // Position in the session's list, not in roomEntries_; hidden rooms make the two differ.
      entry.roomListIndex = c;
    } else {
      // A room on the local network carries no attributes: it is named by
      // its host's name and listed by its member count, and its attributes
      // read as zeros (room number 0), as the entry of an empty list's is -1.
      char host[sizeof room->hostMember.name + 1] = {};
      std::memcpy(host, room->hostMember.name, sizeof room->hostMember.name);
      utf8ToUnits(host, entry.name, RoomEntry::kNameUnits);
      entry.roomNumber = 0;
      entry.roomListIndex = c;
    }
    if (block.friendsOnly == 0) entry.password = room->passwordFlag != 0 ? 1 : 0;
    entry.memberCount = room->memberCount;
    entry.maxMembers = room->maxMembers;
    ++c;
  }
}

// ---- Battle ranking ----

const char* NetMatching::getRankingBoardName() const { return testBuild_ ? kRankingTestBoard : kRankingBoard; }

// Returns -1 for a negative score, before details is touched, 0 when there is no board or it turns
// the upload down, and 1 when it accepts.
std::int32_t NetMatching::uploadRankingScore(std::int32_t score, ovn::ScoreDetails& details) {
  if (score < 0) return -1;
  details = ovn::ScoreDetails();
  // The slot order is shared with fillRankingResults and readOwnRankingEntry, which read slot 1 as
  // hero kind and slots 2 and 3 as titles; change all three together.
  details.values[0] = 1;
  details.values[1] = NetTask::heroKindAt(ownRecord_.heroIndex);
  details.values[2] = ownRecord_.titleIds[0];
  details.values[3] = ownRecord_.titleIds[1];
  details.byteCount = kRankingDetailBytes;
  ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  return board && board->uploadScore(getRankingBoardName(), score, &details) ? 1 : 0;
}

std::int32_t NetMatching::findRankingBoard() {
  ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  return board && board->findLeaderboard(getRankingBoardName()) ? 1 : -1;
}

// Run this before requestRankingDownload and readRankingEntries: the first passes rankingMaximum_
// as a bound of its range, the second caps what it copies with it.
std::int32_t NetMatching::prepareRankingDownload() {
  rankingMaximum_ = kRankingEntries;
  return findRankingBoard();
}

// Uses the same entry and detail arrays as requestRankingDownload, so read one request's results
// before issuing the other.
std::int32_t NetMatching::requestOwnRankingEntry() {
  ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  ovn::UserServiceManager* users = ovn::UserServiceManager::getInstance();
  ovn::UserService* user = users ? users->userService(-1) : nullptr;
  if (!board || !user) return -1;
  ovn::UserInfo info;
  user->getUserInfo(info);
  const std::uint64_t id = info.userId;
  return board->downloadForUsers(getRankingBoardName(), &id, 1, rankingEntries_, rankingDetails_) ? 1 : -1;
}

std::int32_t NetMatching::requestRankingDownload() {
  ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  return board && board->downloadRange(getRankingBoardName(), 0, rankingMaximum_, rankingEntries_, rankingDetails_,
                                       &rankingTotal_)
             ? 1
             : -1;
}

bool NetMatching::isRankingBusy() const {
  const ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  return board && (board->isBusy() || board->isFindPending());
}

std::int32_t NetMatching::fillRankingResults(const ovn::ScoreEntry* entries, const ovn::ScoreDetails* details,
                                             std::int32_t downloaded, std::int32_t maximum, NameOf nameOf,
                                             void* context, RankingResult* out) {
  // Only what the last download stored: entries past it are an earlier
  // download's.
  const std::int32_t n = std::clamp(std::min(downloaded, maximum), 0, kRankingEntries);
  // Every slot is reset, not just the first n, so out must hold kRankingEntries results. As for n,
  // 7 downloaded with a maximum of 5 gives at most 5, and a negative count gives 0.
  for (std::int32_t i = 0; i < kRankingEntries; ++i) out[i] = RankingResult();
  for (std::int32_t i = 0; i < n; ++i) {
    RankingResult& result = out[i];
    result.detail0 = details[i].values[0];
    result.rank = entries[i].globalRank;
    result.score = entries[i].score;
    if (nameOf) copyTextWithin(result.name, sizeof result.name, nameOf(context, entries[i].steamId).c_str());
    result.heroKind = details[i].values[1];
    result.firstTitle = details[i].values[2];
    result.secondTitle = details[i].values[3];
  }
  return n;
}

std::int32_t NetMatching::readRankingEntries() {
  const ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  // Captures nothing, so the unary plus below can turn it into a plain function pointer, which the
  // choice against nullptr needs. The board travels as context instead.
  auto nameOf = [](void* context, std::uint64_t id) {
    std::string name;
    static_cast<const ovn::ScoreRankingSteam*>(context)->getFriendName(name, &id);
    return name;
  };
  rankingResultCount_ = fillRankingResults(rankingEntries_, rankingDetails_, board ? board->downloadedCount() : 0,
                                           rankingMaximum_, board ? +nameOf : nullptr,
                                           const_cast<ovn::ScoreRankingSteam*>(board), rankingResults_);
  return 1;
}

// Fills the result from the local record first, with rank 0 and score -1, then replaces it if the
// downloaded entries include this user. It returns 1 in both cases, so the return value does not
// tell whether an entry was found.
std::int32_t NetMatching::readOwnRankingEntry() {
  RankingResult& own = ownRankingResult_;
  own = RankingResult();
  own.detail0 = 1;
  own.rank = 0;
  own.score = -1;
  ovn::UserInfo info;
  ovn::UserServiceManager* users = ovn::UserServiceManager::getInstance();
  if (ovn::UserService* user = users ? users->userService(-1) : nullptr) user->getUserInfo(info);
  info.name[sizeof info.name - 1] = '\0';
  copyTextWithin(own.name, sizeof own.name, info.name[0] ? info.name : "No Name");
  own.heroKind = NetTask::heroKindAt(ownRecord_.heroIndex);
  own.firstTitle = ownRecord_.titleIds[0];
  own.secondTitle = ownRecord_.titleIds[1];
  const ovn::ScoreRankingSteam* board = ovn::ScoreRankingSteam::getInstance();
  const std::int32_t n = std::clamp(board ? board->downloadedCount() : 0, 0, kRankingEntries);
  for (std::int32_t i = 0; i < n; ++i) {
    // A user id of 0 matches nothing, so an entry with a zero id is not taken for the player's
    // own.
    if (info.userId == 0 || rankingEntries_[i].steamId != info.userId) continue;
    own.rank = rankingEntries_[i].globalRank;
    own.score = rankingEntries_[i].score;
    std::string name;
    // board is not null here, since without one n is 0 and the loop never runs. If the lookup
    // fails, the earlier name stays.
    if (board->getFriendName(name, &rankingEntries_[i].steamId)) copyTextWithin(own.name, sizeof own.name, name.c_str());
    own.detail0 = rankingDetails_[i].values[0];
    own.heroKind = rankingDetails_[i].values[1];
    own.firstTitle = rankingDetails_[i].values[2];
    own.secondTitle = rankingDetails_[i].values[3];
    break;
  }
  return 1;
}

}  // namespace vask

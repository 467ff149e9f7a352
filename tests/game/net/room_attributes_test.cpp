// The Steam room's attributes, the room list built from the lobbies of a
// search, and the battle ranking over the store's hub.
#include "game/net/room_attributes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/load/base32.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/matching_steam.h"
#include "engine/online/score_ranking_steam.h"
#include "engine/online/user_service_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "platform/store/store.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/temp_directory.h"

namespace vask {
namespace {

namespace store = platform::store;
// Checks room attributes at three levels: the base32 text coding alone, a host session publishing
// its room to a lobby, and a client turning found lobbies into its room list; the ranking tests
// then read and upload scores. RoomHubTest runs a real hub on a server thread and connects this
// process's store to it, while helper clients play the other hosts. Replies arrive only while
// callbacks are pumped, so each request is followed by a wait through runUntil or settle. The
// store and the managers are process-wide, and TearDown undoes all of it for the next test.
constexpr std::uint64_t kOwn = 76561198000000701ull;
// Given to the session under test and written into each helper's lobby, so both sides carry the
// same build.
constexpr std::int32_t kBuild = 38558;

// A missing key gives a marker instead of an empty text, so it cannot pass for an attribute that
// is present but empty.
std::string textOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return "<none>";
}

// The lookup callback for decodeRoomAttributes. The context must point to a map of exactly this
// type, since the cast is unchecked; a missing key reads the same as an empty value.
std::string lookupMap(void* context, const char* key) {
  const auto* map = static_cast<const std::map<std::string, std::string>*>(context);
  auto it = map->find(key);
  return it == map->end() ? "" : it->second;
}

// Keeps the Unicode helper in existence for a scope. RoomHubTest holds one as its first member, so
// it is created before the other members and destroyed after them.
class UnicodeScope {
public:
  UnicodeScope() { ovn::UnicodeHelper::create(); }
  ~UnicodeScope() { ovn::UnicodeHelper::destroy(); }
};

// Seven digits of five bits hold a 32-bit word. 1234 is 18 + 6 * 32 + 1 * 1024, and with the
// digits 0-9 then a-v, 18 is written i, which gives "i61" and four zeros.
TEST(RoomAttributes, TheNumberAndLimitAreSevenBase32CharactersLeastSignificantFirst) {
  RoomAttributes block;
  block.roomNumber = 1234;
  block.friendsOnly = 1;
  const auto pairs = encodeRoomAttributes(block);
  // Number and limit, three attributes for each of eight members, and the comment.
  ASSERT_EQ(pairs.size(), 2u + 3u * 8u + 1u);
  EXPECT_EQ(pairs.front().first, "room_bin_room_no");
  EXPECT_EQ(textOf(pairs, "room_bin_room_no"), "i610000");
  EXPECT_EQ(textOf(pairs, "room_bin_room_limit"), "1000000");
  // Longer fields are coded word by word, seven characters each: 14 for the 8 bytes of an account
  // id, 112 for 64 bytes of online id, 56 for the 32 bytes of a 16-unit comment.
  EXPECT_EQ(textOf(pairs, "room_bin_member_accountid_007").size(), 14u);
  EXPECT_EQ(textOf(pairs, "room_bin_member_onlineid_003").size(), 112u);
  EXPECT_EQ(pairs.back().first, "room_bin_comment");
  EXPECT_EQ(pairs.back().second.size(), 56u);
}

TEST(RoomAttributes, DecodingRoundTripsAndStopsAtABadCharacter) {
  RoomAttributes block;
  block.roomNumber = 77;
  // Slots without a hero hold 255, not 0, because 0 is a hero index like any other; only slot 2
  // gets a hero here.
  for (std::uint8_t& hero : block.heroIndex) hero = RoomAttributes::kNoHero;
  block.heroIndex[2] = 13;
  block.members[7].accountId = 0x0110000100001234ull;
  std::snprintf(block.members[7].onlineId, sizeof block.members[7].onlineId, "%s", "seventh");
  block.comment[0] = u'R';
  std::map<std::string, std::string> lobby;
  for (const auto& [k, v] : encodeRoomAttributes(block)) lobby[k] = v;
  RoomAttributes back;
  decodeRoomAttributes(lookupMap, &lobby, back);
  // Compares whole blocks byte for byte, so the unused tails of the text fields have to come back
  // unchanged too.
  EXPECT_EQ(std::memcmp(&back, &block, sizeof block), 0);
  EXPECT_EQ(back.heroIndex[0], 255);  // an empty slot's hero

  // A number whose text breaks off after its second digit keeps those two;
  // a missing attribute is zero.
  lobby["room_bin_room_no"] = "i6!0000";
  lobby.erase("room_bin_room_limit");
  lobby["room_bin_room_limit"] = "";
  decodeRoomAttributes(lookupMap, &lobby, back);
  // i is 18 and the 6 counts 32 times, so the result is 210; the zeros after the bad character are
  // not looked at.
  EXPECT_EQ(back.roomNumber, 18 + (6 << 5));
  EXPECT_EQ(back.friendsOnly, 0);
  EXPECT_EQ(decodeAttributeWord("zzz"), 0);
}

// From the top, an id holds 8 bits of universe, 4 bits of type, 20 bits of instance and 32 bits of
// account. In 0x0110000100000001 these are 1, 1, 1 and 1. Most rejected cases differ from an
// accepted one in a single part, which pins the limit for that part.
TEST(RoomAttributes, SteamIdsNameAUserAClanOrAServerOfARealUniverse) {
  struct Case {
    std::uint64_t id;
    bool valid;
  };
  const Case cases[] = {
      {0x0110000100000001ull, true},   // individual, universe 1, instance 1
      {0x0110000400000001ull, true},   // instance 4
      {0x0110000500000001ull, false},  // instance 5
      {0x0110000100000000ull, false},  // account 0
      {0x0170000000000009ull, true},   // clan
      {0x0170000100000009ull, false},  // clan with an instance
      {0x0130000700000001ull, true},   // game server
      {0x01B0000000000001ull, false},  // type 11
      {0x0510000100000001ull, false},  // universe 5
      {0x0010000100000001ull, false},  // universe 0
      {0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidSteamId(c.id), c.valid) << std::hex << c.id;
}

TEST(RoomAttributes, ConvertedTextsKeepWholeCharactersWithinTheirUnits) {
  UnicodeScope unicode;
  char16_t units[16];
  // All 16 units are used for text and no terminator is written, so a reader must go by the count
  // or the array's size.
  EXPECT_EQ(utf8ToUnits("abcdefghijklmnopqrst", units, 16), 16);
  EXPECT_EQ(units[15], u'p');
  // A pair that would cross the end is left out.
  EXPECT_EQ(utf8ToUnits("abcdefghijklmno\xF0\x9F\x98\x80", units, 16), 15);
  // Fifteen letters leave one unit, but the four-byte character needs two. The count stays at 15
  // and the spare unit is zeroed, replacing the p from the first call.
  EXPECT_EQ(units[15], 0);
}

// ---- Over the hub: a Steam session, its lobby and the lobbies of others ----

class RoomHubTest : public ::testing::Test {
protected:
  // The order matters. The hub listens and the boards are filled before its thread starts, so
  // nothing else touches the hub meanwhile. The socket path and the user are set before
  // store::start, and the managers come after the store.
  void SetUp() override {
    path_ = dir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    boards();
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    store::setUser(kOwn, "Own");
    ASSERT_TRUE(store::start());
    ovn::UserServiceManager::createInstance();
    net_ = NetTask::create(&root_);
  }
  // The managers and tasks go while the store still runs, and the helpers leave while the hub
  // still serves. Stopping the hub lets serve return so that the join can finish; a thread still
  // joinable at destruction would end the process.
  void TearDown() override {
    NetMatching::destroyInstance();
    ovn::MatchingSteam::destroyInstance();
    ovn::ScoreRankingSteam::destroyInstance();
    ovn::UserServiceManager::destroyInstance();
    root_.destroyChildren();
    helpers_.clear();
    store::stop();
    store::disconnectHub();
    store::setFriends({});
    ::unsetenv(store::kHubSocketVariable);
    store::resetUser();
    hub_.stop();
    server_.join();
  }
  // Called from SetUp before the server thread starts, so an override may add board entries
  // without locking.
  virtual void boards() {}

  // Pumps store callbacks and the session until done holds, for at most 20 seconds of real time.
  // The condition is tested first, so one that already holds returns true without a pump. The
  // session may be null, and each pass advances it by a sixtieth of a second however long the pass
  // really took.
  template <class Done>
  bool runUntil(ovn::MatchingSteam* session, Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      store::runCallbacks();
      if (session) session->update(1.0f / 60.0f);
      std::this_thread::yield();
    }
    return true;
  }
  // The build is set before start, so the session has it from its first step. Returns null if no
  // instance could be made; callers assert on that.
  ovn::MatchingSteam* startSession(bool host) {
    ovn::MatchingSteam* s = ovn::MatchingSteam::createInstance(1);
    if (!s) return nullptr;
    s->buildVersion_ = kBuild;
    s->start(host);
    return s;
  }
  // Plays another machine's host: connects as user, makes a lobby for up to four members and
  // publishes data plus the keys added below. Returns the lobby id, or 0 if the connection or the
  // creation failed.
  std::uint64_t helperLobby(std::uint64_t user, std::vector<std::pair<std::string, std::string>> data) {
    auto client = std::make_unique<store::HubClient>();
    if (!client->connect(user, "host" + std::to_string(user % 100), path_)) return 0;
    client->createLobby(2, 4);
    std::uint64_t lobby = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lobby == 0 && std::chrono::steady_clock::now() < limit) {
      client->poll(10);
      store::HubMessage m;
      // One poll can bring several events, so the queue is drained each time; the lobby id is
      // taken only from a creation event that reports 1.
      while (client->nextEvent(&m)) {
        if (m.kind == store::HubKind::kLobbyCreated && m.a == 1) lobby = m.lobby;
      }
    }
    const std::uint32_t build = kBuild;
    char key[8] = {};
    ovn::base32Encode(&build, 1, key, 7);
    data.push_back({"filter_key_7", std::to_string(0x80001)});
    data.push_back({"lobby_build_version_key", std::string(key, 7)});
    // Low word first, the order in which the 14 characters of an account id are read back.
    const std::uint32_t idWords[2] = {static_cast<std::uint32_t>(user), static_cast<std::uint32_t>(user >> 32)};
    char id[15] = {};
    ovn::base32Encode(idWords, 2, id, 14);
    data.push_back({"host_steam_key", std::string(id, 14)});
    for (const auto& [k, v] : data) client->setLobbyData(lobby, k, v);
    // Holding the client here keeps it alive after this function returns, until TearDown clears
    // the list.
    helpers_.push_back(std::move(client));
    return lobby;
  }

  UnicodeScope unicode_;
  ovn::test::TempDirectory dir_;
  std::string path_;
  store::Hub hub_;
  std::thread server_;
  std::vector<std::unique_ptr<store::HubClient>> helpers_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  // Owned by root_, whose destroyChildren deletes it.
  NetTask* net_ = nullptr;
};

TEST_F(RoomHubTest, TheHostPublishesItsRoomAndOnlyTheOnlineIdOfAMemberRecord) {
  ovn::MatchingSteam* s = startSession(true);
  ASSERT_NE(s, nullptr);
  // createRoom is called only once the host flow has come to rest in state 3; state 7 below marks
  // the finished room.
  ASSERT_TRUE(runUntil(s, [&] { return s->getState() == ovn::Matching::kStateHostFlow && s->getHostState() == 3; }));
  NetMatching* match = NetMatching::createInstance();
  match->setRoomNumber(1234);
  match->setFriendsOnly(true);
  match->setRoomSettings("", "a comment of twenty!", 0);
  // Fills the attribute block before the room exists, so that creating it has something to
  // publish.
  match->writeOwnRoomAttributes();
  s->createRoom(4, nullptr, 0, "");
  ASSERT_TRUE(runUntil(s, [&] { return s->isInRoom() && s->getHostState() == 7; }));
  const std::uint64_t lobby = s->getOwnRoomInfo()->roomId;
  EXPECT_EQ(store::GetLobbyData(lobby, "room_bin_room_no"), "i610000");
  EXPECT_EQ(store::GetLobbyData(lobby, "room_bin_room_limit"), "1000000");
  const std::string comment = store::GetLobbyData(lobby, "room_bin_comment");
  char16_t units[16] = {};
  ovn::base32DecodeBytes(comment.c_str(), static_cast<int>(comment.size()), units, sizeof units);
  // The 20-character comment is cut to the 16 units of its field, which it fills without a
  // terminator.
  EXPECT_EQ(std::u16string(units, 16), u"a comment of twe");

  // Member 0's record: an online id of 41 bytes, battle data behind it.
  MemberRecord record;
  record.version = MemberRecord::kVersion;
  record.heroIndex = 4;
  // Leaves the online id without a terminator, so copying it as a plain string would run on into
  // the battle data, whose 0xAB bytes would show up below.
  std::memset(record.onlineId, 'x', sizeof record.onlineId);
  std::memset(record.battleData, 0xAB, sizeof record.battleData);
  match->storeRecord(0, record);
  match->writeMemberAttributes();
  // Writing the attributes also clears the mark that they need writing.
  EXPECT_FALSE(match->memberAttributesChanged());
  const std::string online = store::GetLobbyData(lobby, "room_bin_member_onlineid_000");
  std::uint8_t bytes[64];
  // Filled with a value that is neither x nor 0, so the zeros checked below must come from the
  // attribute itself.
  std::memset(bytes, 0xEE, sizeof bytes);
  ovn::base32DecodeBytes(online.c_str(), static_cast<int>(online.size()), bytes, sizeof bytes);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 'x') << i;
  for (std::size_t i = 40; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;  // terminated, no battle data
  // Four bytes from the slot's hero byte, of which a reader keeps the low one.
  EXPECT_EQ(store::GetLobbyData(lobby, "room_bin_member_charaid_000"), "4ovvvv3");
  // In "4ovvvv3" the first two digits give 4 + 24 * 32 = 0x304, whose low byte is hero 4. All
  // higher bits are ones, from the 255 of the empty slots 1 to 3. Slot 1 read alone gives 255 for
  // the same reason.
  EXPECT_EQ(decodeAttributeWord(store::GetLobbyData(lobby, "room_bin_member_charaid_001")) & 0xFF, 255);
  // Decoding a single word from the 14 characters yields only the low half of the id, compared
  // here as a signed number.
  EXPECT_EQ(decodeAttributeWord(store::GetLobbyData(lobby, "room_bin_member_accountid_000")),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(kOwn)));
}

TEST_F(RoomHubTest, AFriendsOnlyRoomOfAStrangerIsLeftOutOfTheList) {
  const std::uint64_t friendHost = kOwn + 50;
  store::setFriends({friendHost, kOwn + 90});
  // Codes a number as the host would, so number(9) is "9000000".
  auto number = [](std::uint32_t n) {
    char text[8] = {};
    ovn::base32Encode(&n, 1, text, 7);
    return std::string(text, 7);
  };
  // Rooms 1 to 5; room 2 is friends-only with a host who is no friend,
  // room 4 friends-only with a friend and holds a friend as member 1.
  const std::uint32_t member[2] = {static_cast<std::uint32_t>(kOwn + 90), static_cast<std::uint32_t>((kOwn + 90) >> 32)};
  char memberText[15] = {};
  ovn::base32Encode(member, 2, memberText, 14);
  ASSERT_NE(helperLobby(kOwn + 11, {{"room_bin_room_no", number(1)}}), 0u);
  ASSERT_NE(helperLobby(kOwn + 12, {{"room_bin_room_no", number(2)}, {"room_bin_room_limit", number(1)}}), 0u);
  ASSERT_NE(helperLobby(kOwn + 13, {{"room_bin_room_no", number(3)}, {"password", "1234"}}), 0u);
  ASSERT_NE(helperLobby(friendHost, {{"room_bin_room_no", number(4)},
                                     {"room_bin_room_limit", number(1)},
                                     {"room_bin_member_accountid_001", std::string(memberText, 14)},
                                     {"room_bin_member_charaid_001", number(9)},
                                     {"room_bin_member_charaid_002", number(8)}}),
            0u);
  ASSERT_NE(helperLobby(kOwn + 15, {{"room_bin_room_no", number(5)}}), 0u);

  ovn::MatchingSteam* s = startSession(false);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(runUntil(s, [&] { return s->getClientState() == 3; }));
  s->searchRooms();
  // State 3 also holds before the search starts, so the count is what shows that results are in.
  // It includes room 2, which only refreshRoomList leaves out.
  ASSERT_TRUE(runUntil(s, [&] { return s->getClientState() == 3 && s->getRoomCount() == 5; }));
  NetMatching* match = NetMatching::createInstance();
  match->setMode(NetTask::kModeSteam);
  match->refreshRoomList();
  // The list closes up over the missing room 2 and keeps the search order; an entry past the end
  // has number -1.
  const std::int32_t expected[] = {1, 3, 4, 5, -1};
  for (std::int32_t j = 0; j < 5; ++j) EXPECT_EQ(match->getRoomEntry(j).roomNumber, expected[j]) << j;
  EXPECT_EQ(match->getRoomEntry(4).roomListIndex, -1);
  // The index still refers to the search results, not to this list: room 3 is entry 1 here but
  // result 2 there.
  EXPECT_EQ(match->getRoomEntry(1).roomListIndex, 2);
  EXPECT_EQ(match->getRoomEntry(1).password, 1);
  const RoomEntry& friends = match->getRoomEntry(2);
  EXPECT_EQ(friends.friendsOnly, 1);
  EXPECT_EQ(friends.password, 0);
  EXPECT_EQ(friends.members[1].heroIndex, 9);
  EXPECT_EQ(friends.members[1].isFriend, 1);
  EXPECT_EQ(friends.members[2].heroIndex, -1);  // set, but no valid account id
  // Only the helper itself is in the lobby, so the count is 1 although an attribute describes a
  // member 1.
  EXPECT_EQ(friends.memberCount, 1);
  EXPECT_EQ(friends.maxMembers, 4);
  EXPECT_EQ(match->getRoomEntry(-1).roomNumber, -1);  // the current room's entry
}

class RankingTest : public RoomHubTest {
protected:
  // Names and sizes tell the boards apart: T rows on a board of 40, below the list's limit of 100,
  // and B rows on one of 5000, well above it. The four details after the score are read back with
  // the hero kind second and the two titles third and fourth.
  void boards() override {
    for (std::int32_t i = 0; i < 40; ++i) {
      hub_.addBoardEntry("Vyre Kaverne Vask Battle Ranking Test", kOwn + 1000 + static_cast<std::uint64_t>(i),
                         "T" + std::to_string(i), 4000 - i, {1, 7, 100 + i, 200 + i});
    }
    for (std::int32_t i = 0; i < 5000; ++i) {
      hub_.addBoardEntry("Vyre Kaverne Vask Battle Ranking", kOwn + 10000 + static_cast<std::uint64_t>(i),
                         "B" + std::to_string(i), 90000 - i, {1, 3, 5, 6});
    }
  }
  // Waits for the request in progress; true only says that it ended, so callers check the results
  // themselves.
  bool settle(NetMatching* match) {
    return ovn::test::eventually([&] {
      store::runCallbacks();
      return !match->isRankingBusy();
    });
  }
  // Finds the board and downloads the top list and then the own entry.
  bool download(NetMatching* match) {
    // The chain stops at the first step that fails, and no request is made before the previous one
    // has settled, since the download needs the board that the first step finds.
    return match->prepareRankingDownload() == 1 && settle(match) && match->requestRankingDownload() == 1 &&
           settle(match) && match->readRankingEntries() == 1;
  }
};

TEST_F(RankingTest, ATestBuildReadsTheTestBoardAndTheListTakesAtMostAHundred) {
  ovn::ScoreRankingSteam::createInstance();
  NetMatching* match = NetMatching::createInstance();
  match->setTestBuild(true);
  EXPECT_STREQ(match->getRankingBoardName(), "Vyre Kaverne Vask Battle Ranking Test");
  ASSERT_TRUE(download(match));
  EXPECT_EQ(match->rankingTotal(), 40);
  ASSERT_EQ(match->rankingResultCount(), 40);
  const NetMatching::RankingResult* first = match->getRankingResult(0);
  EXPECT_EQ(first->rank, 1);
  EXPECT_EQ(first->score, 4000);
  EXPECT_STREQ(first->name, "T0");
  EXPECT_EQ(first->heroKind, 7);
  EXPECT_EQ(match->getRankingResult(39)->secondTitle, 239);
  // Index 100 is one past the longest possible list and gives null, not an entry.
  EXPECT_EQ(match->getRankingResult(100), nullptr);

  // Switching the build changes the board name, so the board has to be found again; download
  // starts with that step.
  match->setTestBuild(false);
  ASSERT_TRUE(download(match));
  EXPECT_EQ(match->rankingTotal(), 5000);
  EXPECT_EQ(match->rankingResultCount(), 100);
  EXPECT_EQ(match->getRankingResult(99)->rank, 100);
  EXPECT_STREQ(match->getRankingResult(40)->name, "B40");  // not the test board's
}

TEST_F(RankingTest, WithoutAnEntryTheOwnRecordKeepsRankZeroAndTheOwnNameThenAnUploadPlacesIt) {
  ovn::ScoreRankingSteam::createInstance();
  NetMatching* match = NetMatching::createInstance();
  match->setTestBuild(true);
  // With no entry on the board, the hero kind of the own result comes from this record, and the
  // upload takes hero and titles from it.
  match->ownRecord().heroIndex = 2;
  match->ownRecord().titleIds[0] = 11;
  match->ownRecord().titleIds[1] = 12;
  ASSERT_EQ(match->prepareRankingDownload(), 1);
  ASSERT_TRUE(settle(match));
  ASSERT_EQ(match->requestOwnRankingEntry(), 1);
  ASSERT_TRUE(settle(match));
  match->readOwnRankingEntry();
  // Rank 0 and score -1 stand for no entry, as real ranks start at 1. The name is the store
  // user's, set in SetUp.
  EXPECT_EQ(match->ownRankingResult().rank, 0);
  EXPECT_EQ(match->ownRankingResult().score, -1);
  EXPECT_STREQ(match->ownRankingResult().name, "Own");
  EXPECT_EQ(match->ownRankingResult().heroKind, NetTask::heroKindAt(2));

  ovn::ScoreDetails details;
  // A negative score is refused with -1 at once, so there is nothing to settle before the next
  // upload.
  EXPECT_EQ(match->uploadRankingScore(-1, details), -1);
  ASSERT_EQ(match->uploadRankingScore(3999, details), 1);
  // 21 values of 4 bytes each. Only the first four carry data, laid out like the details of the
  // rows in boards, and the rest are zero.
  EXPECT_EQ(details.byteCount, 84);
  EXPECT_EQ(details.values[0], 1);
  EXPECT_EQ(details.values[1], NetTask::heroKindAt(2));
  EXPECT_EQ(details.values[2], 11);
  EXPECT_EQ(details.values[3], 12);
  for (std::int32_t i = 4; i < 21; ++i) EXPECT_EQ(details.values[i], 0) << i;
  ASSERT_TRUE(settle(match));
  ASSERT_EQ(match->requestOwnRankingEntry(), 1);
  ASSERT_TRUE(settle(match));
  match->readOwnRankingEntry();
  // T0 has 4000 and T1 already has 3999; on a tie the earlier entry stays ahead, so the own one
  // comes third.
  EXPECT_EQ(match->ownRankingResult().rank, 3);  // after the earlier 3999
  EXPECT_EQ(match->ownRankingResult().score, 3999);
  EXPECT_EQ(match->ownRankingResult().firstTitle, 11);

  // After the own entry's download the list reads that one entry, not the
  // rows an earlier download left.
  ASSERT_TRUE(download(match));
  ASSERT_EQ(match->requestOwnRankingEntry(), 1);
  ASSERT_TRUE(settle(match));
  match->readRankingEntries();
  EXPECT_EQ(match->rankingResultCount(), 1);
}

}  // namespace
}  // namespace vask

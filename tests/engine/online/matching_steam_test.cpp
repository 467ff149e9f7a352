#include "engine/online/matching_steam.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/load/base32.h"
#include "engine/online/packet_manager.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace {

namespace store = platform::store;
using ovn::Matching;
using ovn::test::say;
using ovn::MatchingSteam;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kBuild = 38558;
constexpr std::uint64_t kHostUser = 76561198000000101ull;
constexpr std::uint64_t kGuestUser = 76561198000000102ull;
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kRoleVariable = "OVN_MATCHING_STEAM_ROLE";

std::string buildKey(std::int32_t version) {
  const std::uint32_t word = static_cast<std::uint32_t>(version);
  char text[8] = {};
  ovn::base32Encode(&word, 1, text, 8);
  return std::string(text, 7);
}

// Steps the session one frame at a time (the engine's frame time), with the
// store's pump, until done holds; false after ten seconds of real time.
template <class Done>
bool runUntil(MatchingSteam* session, Done done, const std::function<void()>& beside = {}) {
  const auto limit = Clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (Clock::now() > limit) return false;
    store::runCallbacks();
    session->update(kFrame);
    if (beside) beside();
    std::this_thread::yield();
  }
  return true;
}

MatchingSteam* startSession(bool host) {
  MatchingSteam* session = MatchingSteam::createInstance(1);
  if (!session) return nullptr;
  session->buildVersion_ = kBuild;
  session->start(host);
  return session;
}

struct ChatCounter : store::LobbyListener {
  int count = 0;
  void onLobbyChatMsg(const store::LobbyChatMsg&) override { ++count; }
};

struct ListWaiter : store::LobbyListener {
  store::SteamAPICall answered = store::kInvalidAPICall;
  void onLobbyMatchList(const store::LobbyMatchList& r) override { answered = r.call; }
  bool done(store::SteamAPICall call) const { return call != store::kInvalidAPICall && answered == call; }
};

// ---- The guest: the second process, run by the host test below ----

TEST(MatchingSteamGuest, Runs) {
  if (std::getenv(kRoleVariable) == nullptr) GTEST_SKIP() << "the guest of MatchingSteamTwoProcess";
  MatchingSteam* s = startSession(false);
  GUEST_CHECK(s != nullptr);
  GUEST_CHECK(runUntil(s, [&] { return s->getState() == Matching::kStateClientFlow && s->getClientState() == 3; }));

  // The search: attribute 0 filters, attribute 1 (0) does not, key 7 always.
  s->setAttribute(0, 3);
  s->searchRooms();
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 7; }));
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }));
  // The host's room, 55 more of this build, one of another build, one of
  // another mode, one with attribute 0 at 4: fifty listed, none of the last three.
  GUEST_CHECK(s->getRoomCount() == MatchingSteam::kMaxListedRooms);
  const ovn::RoomInfo* room = nullptr;
  for (std::int32_t i = 0; i < s->getRoomCount(); ++i) {
    const ovn::RoomInfo* r = s->getRoom(i);
    std::string name = store::GetLobbyData(r->roomId, "lobby_name");
    GUEST_CHECK(name != "other build" && name != "other mode" && name != "attribute 4");
    if (name == "Hosting") room = r;
  }
  GUEST_CHECK(room != nullptr);
  GUEST_CHECK(room->passwordFlag == 255);
  GUEST_CHECK(room->hostMember.userId.userId == kHostUser);
  GUEST_CHECK(std::strcmp(room->hostMember.name, "Hosting") == 0);
  const std::uint64_t lobby = room->roomId;
  std::printf("lobby %llu\n", static_cast<unsigned long long>(lobby));
  std::fflush(stdout);
  GUEST_CHECK(store::GetLobbyData(lobby, "host_steam_key").size() == 14);
  GUEST_CHECK(store::GetLobbyData(lobby, "lobby_build_version_key") == buildKey(kBuild));
  GUEST_CHECK(store::GetLobbyData(lobby, "filter_key_0") == "3");
  GUEST_CHECK(store::GetLobbyData(lobby, "filter_key_1") == "5");
  GUEST_CHECK(store::GetLobbyData(lobby, "filter_key_6") == "0");
  GUEST_CHECK(store::GetLobbyData(lobby, "filter_key_7") == std::to_string(0x80001));
  GUEST_CHECK(store::GetLobbyData(lobby, "room_kind") == "quick");
  char value[8] = "unset";
  GUEST_CHECK(s->readFilterValue(room, value, sizeof(value), 1) && std::strcmp(value, "5") == 0);
  GUEST_CHECK(!s->readFilterValue(room, value, sizeof(value), 7));

  // A wrong password: 0x1000 and no join.
  ovn::RoomInfo target = *room;
  s->joinRoom(&target, nullptr, 0, 0, "wrong");
  GUEST_CHECK(runUntil(s, [&] { return (s->errorFlags() & Matching::kErrorPassword) != 0; }));
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }));
  GUEST_CHECK(!s->isInRoom());
  say("password refused");
  // The host counts its lobby's members before this guest goes on.
  const char* go = std::getenv("OVN_GO_FILE");
  GUEST_CHECK(go != nullptr);
  GUEST_CHECK(runUntil(s, [&] { return ::access(go, F_OK) == 0; }));

  // A lobby of another build (known from the host by its id) is not joined.
  const char* other = std::getenv("OVN_OTHER_BUILD_LOBBY");
  GUEST_CHECK(other != nullptr);
  ovn::RoomInfo otherRoom;
  otherRoom.roomId = std::strtoull(other, nullptr, 10);
  otherRoom.maxMembers = 4;
  s->clearError(0xFFFFFFFFu);
  s->joinRoom(&otherRoom, nullptr, 0, 0, nullptr);
  GUEST_CHECK(runUntil(s, [&] { return (s->errorFlags() & Matching::kErrorBuildVersion) != 0; }));
  GUEST_CHECK(!s->isInRoom());
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }));
  say("other build refused");

  // The right password joins; the host's record arrives as slot 0.
  s->clearError(0xFFFFFFFFu);
  s->joinRoom(&target, nullptr, 0, 0, "secret");
  GUEST_CHECK(runUntil(s, [&] { return s->isInRoom() && s->getClientState() == 15; }));
  GUEST_CHECK(s->isMemberPresent(0));
  GUEST_CHECK(s->getMember(0)->info.platformId == kHostUser);
  // The host's welcome packet names this machine's index through the packet
  // layer; here the test names it (the host gives the guest slot 1).
  s->setOwnIndex(1);
  say("joined");

  // "kick 1" sent by another guest (the host's helper) changes nothing; the
  // session heard it first (its listener comes before this one).
  ChatCounter chats;
  store::addLobbyListener(&chats);
  GUEST_CHECK(runUntil(s, [&] { return chats.count > 0; }));
  GUEST_CHECK((s->errorFlags() & Matching::kErrorKicked) == 0);
  GUEST_CHECK(s->isInRoom());
  say("kick ignored");

  // The host's kick of this machine's index ends the stay.
  GUEST_CHECK(runUntil(s, [&] { return (s->errorFlags() & Matching::kErrorKicked) != 0; }));
  say("kicked");
  store::removeLobbyListener(&chats);
  MatchingSteam::destroyInstance();
  store::disconnectHub();
  std::_Exit(0);
}

// Event packets received: type and sender.
std::vector<std::pair<std::uint16_t, std::int32_t>> events;
bool onEvent(std::uint16_t type, std::int32_t sender, const void*, std::uint32_t) {
  events.emplace_back(type, sender);
  return true;
}
bool heard(std::uint16_t type, std::int32_t sender) {
  for (const auto& e : events) {
    if (e.first == type && e.second == sender) return true;
  }
  return false;
}

// The guest of the packet layer test: joins the lobby the host names, learns
// its index from the welcome and trades event packets with the host.
TEST(MatchingSteamPacketGuest, Runs) {
  if (std::getenv("OVN_PACKET_GUEST") == nullptr) GTEST_SKIP() << "the guest of MatchingSteamTwoProcess.PacketLayer";
  MatchingSteam* s = startSession(false);
  GUEST_CHECK(s != nullptr);
  ovn::PacketManager* packets = ovn::PacketManager::createInstance(1024, false);
  GUEST_CHECK(packets != nullptr);
  packets->setEventHandler(&onEvent);
  const auto step = [&] { packets->update(kFrame); };
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }, step));
  s->searchRooms();
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 7; }, step));
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }, step));
  ovn::RoomInfo room;
  for (std::int32_t i = 0; i < s->getRoomCount(); ++i) {
    if (s->getRoom(i)->hostMember.userId.userId == kHostUser) room = *s->getRoom(i);
  }
  GUEST_CHECK(room.roomId != 0);
  std::printf("lobby %llu\n", static_cast<unsigned long long>(room.roomId));
  std::fflush(stdout);
  s->joinRoom(&room, nullptr, 0, 0, nullptr);
  GUEST_CHECK(runUntil(s, [&] { return s->getOwnIndex() == 1 && s->isMemberRegistered(); }, step));
  GUEST_CHECK(s->isMemberPresent(0) && s->isMemberPresent(1));
  GUEST_CHECK(packets->isMemberActive(0));
  const std::uint8_t hello[2] = {'h', 'i'};
  ovn::sendEventPacket(hello, 0, 5, sizeof hello, 1.0f);
  GUEST_CHECK(runUntil(s, [&] { return heard(6, 0); }, step));
  say("events traded");
  // The host's member packets: a third member arrives and goes.
  GUEST_CHECK(runUntil(s, [&] { return s->isMemberPresent(2); }, step));
  say("member 2 joined");
  GUEST_CHECK(runUntil(s, [&] { return !s->isMemberPresent(2); }, step));
  say("member 2 left");
  GUEST_CHECK(runUntil(s, [&] { return !s->isInRoom() || (s->errorFlags() & Matching::kErrorKicked) != 0; }, step));
  ovn::PacketManager::destroyInstance();
  MatchingSteam::destroyInstance();
  store::disconnectHub();
  std::_Exit(0);
}

// ---- The host: this process, with the hub on a thread ----

class MatchingSteamTwoProcess : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
    path_ = dir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    store::setUser(kHostUser, "Hosting");
  }
  void TearDown() override {
    if (std::getenv(kRoleVariable) != nullptr) return;
    events.clear();
    MatchingSteam::destroyInstance();
    helpers_.clear();
    store::disconnectHub();
    ::unsetenv(store::kHubSocketVariable);
    store::resetUser();
    hub_.stop();
    server_.join();
  }

  // A lobby of another user of this process, with its data.
  std::uint64_t helperLobby(std::uint64_t user, std::vector<std::pair<std::string, std::string>> data) {
    auto client = std::make_unique<store::HubClient>();
    if (!client->connect(user, "helper", path_)) return 0;
    client->createLobby(2, 4);
    std::uint64_t lobby = 0;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (lobby == 0 && Clock::now() < limit) {
      client->poll(10);
      store::HubMessage m;
      while (client->nextEvent(&m)) {
        if (m.kind == store::HubKind::kLobbyCreated && m.a == 1) lobby = m.lobby;
      }
    }
    for (const auto& [k, v] : data) client->setLobbyData(lobby, k, v);
    helpers_.push_back(std::move(client));
    return lobby;
  }

  ovn::test::TempDirectory dir_;
  std::string path_;
  store::Hub hub_;
  std::thread server_;
  std::vector<std::unique_ptr<store::HubClient>> helpers_;
};

TEST_F(MatchingSteamTwoProcess, SearchPasswordBuildVersionAndKick) {
  MatchingSteam* s = startSession(true);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(runUntil(s, [&] { return s->getState() == Matching::kStateHostFlow && s->getHostState() == 3; }));
  s->setAttribute(0, 3);
  s->setAttribute(1, 5);
  s->addLobbyData("room_kind", "quick");
  s->createRoom(4, nullptr, 0, "secret");
  ASSERT_TRUE(runUntil(s, [&] { return s->isInRoom() && s->getHostState() == 7; }));

  // Rooms of other users: 55 of this build, and three the search must skip.
  const std::uint64_t mode = 0x80001;
  for (std::uint64_t i = 0; i < 55; ++i) {
    ASSERT_NE(helperLobby(kHostUser + 1000 + i, {{"filter_key_0", "3"}, {"filter_key_7", std::to_string(mode)},
                                                 {"lobby_build_version_key", buildKey(kBuild)}}),
              0u);
  }
  const std::uint64_t otherBuild =
      helperLobby(kHostUser + 2000, {{"lobby_name", "other build"}, {"filter_key_0", "3"},
                                     {"filter_key_7", std::to_string(mode)},
                                     {"lobby_build_version_key", buildKey(kBuild + 1)}});
  ASSERT_NE(otherBuild, 0u);
  ASSERT_NE(helperLobby(kHostUser + 2001, {{"lobby_name", "other mode"}, {"filter_key_0", "3"},
                                           {"filter_key_7", std::to_string(mode + 1)},
                                           {"lobby_build_version_key", buildKey(kBuild)}}),
            0u);
  ASSERT_NE(helperLobby(kHostUser + 2002, {{"lobby_name", "attribute 4"}, {"filter_key_0", "4"},
                                           {"filter_key_7", std::to_string(mode)},
                                           {"lobby_build_version_key", buildKey(kBuild)}}),
            0u);

  ovn::test::ChildProcess guest(
      "/proc/self/exe", {"--gtest_filter=MatchingSteamGuest.Runs"}, dir_.path(),
      {std::string(kRoleVariable) + "=1", std::string(store::kHubSocketVariable) + "=" + path_,
       "OVN_STORE_USER_ID=" + std::to_string(kGuestUser), "OVN_STORE_PERSONA=Guest",
       "OVN_OTHER_BUILD_LOBBY=" + std::to_string(otherBuild), "OVN_GO_FILE=" + dir_.join("go")});
  ASSERT_TRUE(guest.started());
  // A line of the guest, read now or before (one read may bring several).
  auto seen = [&](const char* line) {
    return runUntil(s, [&] {
      for (const auto& l : guest.output()) {
        if (l.text.find(line) != std::string::npos) return true;
      }
      return guest.waitForOutput(line, std::chrono::milliseconds(1));
    });
  };

  ASSERT_TRUE(seen("password refused"));
  std::uint64_t lobby = 0;
  for (const auto& line : guest.output()) {
    if (line.text.rfind("lobby ", 0) == 0) lobby = std::strtoull(line.text.c_str() + 6, nullptr, 10);
  }
  ASSERT_NE(lobby, 0u);
  // A round trip on this process's link: whatever the guest sent before is
  // handled by then, and no member entered.
  ListWaiter waiter;
  store::addLobbyListener(&waiter);
  const store::SteamAPICall call = store::RequestLobbyList();
  ASSERT_TRUE(runUntil(s, [&] { return waiter.done(call); }));
  store::removeLobbyListener(&waiter);
  EXPECT_EQ(store::GetNumLobbyMembers(lobby), 1);
  EXPECT_FALSE(s->isMemberPresent(1));
  ASSERT_TRUE(dir_.writeFile("go", "go"));

  ASSERT_TRUE(seen("other build refused"));
  ASSERT_TRUE(seen("joined"));
  // The guest left the other build's lobby again (before it joined this one,
  // so the hub has sent that lobby's owner everything by now).
  helpers_[55]->poll(0);
  EXPECT_EQ(helpers_[55]->lobbyMemberCount(otherBuild), 1);
  ASSERT_TRUE(runUntil(s, [&] { return s->isMemberPresent(1); }));
  EXPECT_EQ(s->getMember(1)->info.platformId, kGuestUser);
  EXPECT_STREQ(s->getMember(1)->info.name, "Guest");

  // Another member (a helper of this process, not the host) sends "kick 1".
  store::HubClient helper;
  ASSERT_TRUE(helper.connect(kHostUser + 3000, "helper", path_));
  helper.joinLobby(lobby);
  ASSERT_TRUE(runUntil(s, [&] { return s->isMemberPresent(2); }, [&] { helper.poll(0); }));
  char kick[MatchingSteam::kKickMessageSize] = "kick 1";
  ASSERT_TRUE(helper.sendLobbyChat(lobby, kick, sizeof(kick)));
  ASSERT_TRUE(seen("kick ignored"));

  // The host's kick reaches the guest.
  int code = -1;
  s->kickMember(1);
  EXPECT_TRUE(runUntil(s, [&] { return !s->isMemberPresent(1); }));
  ASSERT_TRUE(seen("kicked"));
  ASSERT_TRUE(guest.waitForExit(std::chrono::seconds(10), &code));
  EXPECT_EQ(code, 0);
}

TEST_F(MatchingSteamTwoProcess, PacketLayerWelcomesTheGuestAndCarriesMemberAndEventPackets) {
  MatchingSteam* s = startSession(true);
  ASSERT_NE(s, nullptr);
  ovn::PacketManager* packets = ovn::PacketManager::createInstance(1024, false);
  ASSERT_NE(packets, nullptr);
  packets->setEventHandler(&onEvent);
  const auto step = [&] { packets->update(kFrame); };
  ASSERT_TRUE(runUntil(s, [&] { return s->getHostState() == 3; }, step));
  s->createRoom(4, nullptr, 0, nullptr);
  ASSERT_TRUE(runUntil(s, [&] { return s->isInRoom() && s->getHostState() == 7; }, step));
  ovn::test::ChildProcess guest(
      "/proc/self/exe", {"--gtest_filter=MatchingSteamPacketGuest.Runs"}, dir_.path(),
      {std::string(kRoleVariable) + "=1", std::string(store::kHubSocketVariable) + "=" + path_,
       "OVN_STORE_USER_ID=" + std::to_string(kGuestUser), "OVN_STORE_PERSONA=Guest",
       "OVN_PACKET_GUEST=1"});
  ASSERT_TRUE(guest.started());
  auto seen = [&](const char* line, const std::function<void()>& beside) {
    return runUntil(s, [&] {
      for (const auto& l : guest.output()) {
        if (l.text.find(line) != std::string::npos) return true;
      }
      return guest.waitForOutput(line, std::chrono::milliseconds(1));
    }, beside);
  };
  // The welcome went out first on the guest's channel, the guest's event
  // comes back in order, and this side answers.
  ASSERT_TRUE(runUntil(s, [&] { return heard(5, 1); }, step));
  EXPECT_EQ(packets->lastDelivered(1, ovn::PacketManager::kReliable), 0x8001);
  const std::uint8_t answer[1] = {1};
  ovn::sendEventPacket(answer, 1, 6, sizeof answer, 1.0f);
  ASSERT_TRUE(seen("events traded", step));

  std::uint64_t lobby = 0;
  for (const auto& line : guest.output()) {
    if (line.text.rfind("lobby ", 0) == 0) lobby = std::strtoull(line.text.c_str() + 6, nullptr, 10);
  }
  ASSERT_NE(lobby, 0u);
  // A member without the packet layer (a helper of this process) comes and goes.
  store::HubClient helper;
  ASSERT_TRUE(helper.connect(kHostUser + 3000, "helper", path_));
  helper.joinLobby(lobby);
  const auto stepBoth = [&] {
    packets->update(kFrame);
    helper.poll(0);
  };
  ASSERT_TRUE(runUntil(s, [&] { return s->isMemberPresent(2); }, stepBoth));
  ASSERT_TRUE(seen("member 2 joined", stepBoth));
  helper.leaveLobby(lobby);
  ASSERT_TRUE(runUntil(s, [&] { return !s->isMemberPresent(2); }, stepBoth));
  ASSERT_TRUE(seen("member 2 left", stepBoth));

  s->kickMember(1);
  int code = -1;
  EXPECT_TRUE(runUntil(s, [&] { return !s->isMemberPresent(1); }, step));
  ASSERT_TRUE(guest.waitForExit(std::chrono::seconds(10), &code));
  EXPECT_EQ(code, 0);
  ovn::PacketManager::destroyInstance();
}

// The room's host leaves a guest and the room may not pass to it (no owner
// grant): the guest's client flow reads the lost host's bit and closes the
// session, which a signed-in guest leaves for its idle state out of the
// room, the bit kept for the room pages to show.
TEST_F(MatchingSteamTwoProcess, AGuestWhoseHostLeavesClosesItsSession) {
  const std::uint64_t lobby = helperLobby(kHostUser + 4000, {{"lobby_build_version_key", buildKey(kBuild)}});
  ASSERT_NE(lobby, 0u);
  store::HubClient& owner = *helpers_.back();
  MatchingSteam* s = startSession(false);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(runUntil(s, [&] { return s->getState() == Matching::kStateClientFlow && s->getClientState() == 3; }));
  s->Matching::setJoinable(true, false);
  ovn::RoomInfo room;
  room.roomId = lobby;
  room.maxMembers = 4;
  s->joinRoom(&room, nullptr, 0, 0, nullptr);
  const auto pump = [&] { owner.poll(0); };
  ASSERT_TRUE(runUntil(s, [&] { return s->isInRoom() && s->getClientState() == 15; }, pump));
  // The host's welcome names this machine's index and its member packets
  // register its own entry; here the test does both.
  s->setOwnIndex(1);
  s->storeMember(1, s->getOwnMember());
  ASSERT_TRUE(s->isMemberRegistered());
  ASSERT_TRUE(s->isMemberPresent(s->getHostIndex()));
  owner.leaveLobby(lobby);
  ASSERT_TRUE(runUntil(s, [&] { return (s->errorFlags() & Matching::kErrorHostLeft) != 0; }, pump));
  ASSERT_TRUE(runUntil(s, [&] { return s->getState() == Matching::kStateIdle; }, pump));
  EXPECT_FALSE(s->isInRoom());
  EXPECT_FALSE(s->isHost());
  EXPECT_NE(s->errorFlags() & Matching::kErrorHostLeft, 0u);
}

}  // namespace

#include "platform/store/matchmaking.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/temp_directory.h"

namespace {

namespace store = platform::store;

constexpr std::uint64_t kOwn = 76561198000000011ull;
constexpr std::uint64_t kPeer = 76561198000000012ull;

struct Recorder : store::LobbyListener {
  std::vector<store::LobbyCreated> created;
  std::vector<store::LobbyChatUpdate> updates;
  std::vector<store::LobbyChatMsg> chats;
  std::vector<store::LobbyDataUpdate> data;
  std::vector<store::P2PSessionRequest> requests;
  std::vector<store::GameLobbyJoinRequested> invites;
  void onLobbyCreated(const store::LobbyCreated& r) override { created.push_back(r); }
  void onLobbyChatUpdate(const store::LobbyChatUpdate& r) override { updates.push_back(r); }
  void onLobbyChatMsg(const store::LobbyChatMsg& r) override { chats.push_back(r); }
  void onLobbyDataUpdate(const store::LobbyDataUpdate& r) override { data.push_back(r); }
  void onP2PSessionRequest(const store::P2PSessionRequest& r) override { requests.push_back(r); }
  void onGameLobbyJoinRequested(const store::GameLobbyJoinRequested& r) override {
    invites.push_back(r);
  }
};

// The hub serves on a thread of its own; this process's store user and a
// second user (a plain hub client on the test's thread) meet on it.
class MatchmakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    store::setUser(kOwn, "Own");
    store::addLobbyListener(&recorder_);
  }
  void TearDown() override {
    store::removeLobbyListener(&recorder_);
    store::disconnectHub();
    peer_.disconnect();
    ::unsetenv(store::kHubSocketVariable);
    store::resetUser();
    hub_.stop();
    server_.join();
  }
  template <class Done>
  bool until(Done done) {
    return ovn::test::eventually([&] {
      store::runCallbacks();
      peer_.poll(1);
      return done();
    });
  }
  bool peerEvent(store::HubKind kind, store::HubMessage* out) {
    return ovn::test::eventually([&] {
      peer_.poll(1);
      store::HubMessage m;
      while (peer_.nextEvent(&m)) {
        if (m.kind == kind) {
          *out = m;
          return true;
        }
      }
      return false;
    });
  }

  ovn::test::TempDirectory dir_;
  std::string path_;
  store::Hub hub_;
  std::thread server_;
  store::HubClient peer_;
  Recorder recorder_;
};

TEST_F(MatchmakingTest, LobbyChatAndHeldDatagramsThroughTheCallbackPump) {
  ASSERT_TRUE(store::isHubRunning());
  EXPECT_TRUE(store::isLoggedOn());
  store::SteamAPICall call = store::CreateLobby(store::kLobbyTypePublic, 8);
  ASSERT_NE(call, store::kInvalidAPICall);
  ASSERT_TRUE(until([&] { return !recorder_.created.empty(); }));
  EXPECT_EQ(recorder_.created[0].call, call);
  ASSERT_EQ(recorder_.created[0].result, store::kResultOK);
  std::uint64_t lobby = recorder_.created[0].lobby;
  EXPECT_TRUE(store::SetLobbyData(lobby, "lobby_name", "Own"));
  EXPECT_FALSE(store::SetLobbyData(lobby, "", "x"));
  EXPECT_EQ(store::GetLobbyData(lobby, "lobby_name"), "Own");
  EXPECT_EQ(store::GetLobbyData(lobby, nullptr), "");
  EXPECT_EQ(store::GetLobbyOwner(lobby), kOwn);

  ASSERT_TRUE(peer_.connect(kPeer, "Peer", path_));
  peer_.joinLobby(lobby);
  store::HubMessage enter;
  ASSERT_TRUE(peerEvent(store::HubKind::kLobbyEnter, &enter));
  ASSERT_EQ(enter.a, 1);
  EXPECT_EQ(peer_.lobbyData(lobby, "lobby_name"), "Own");
  ASSERT_TRUE(until([&] { return !recorder_.updates.empty(); }));
  EXPECT_EQ(recorder_.updates[0].userChanged, kPeer);
  EXPECT_EQ(recorder_.updates[0].change, store::kChatMemberEntered);
  EXPECT_EQ(store::GetFriendPersonaName(kPeer), "Peer");
  EXPECT_EQ(store::GetFriendPersonaName(kOwn), "Own");
  EXPECT_EQ(store::GetNumLobbyMembers(lobby), 2);
  EXPECT_FALSE(recorder_.data.empty());  // the member list changed

  // The peer's chat entry, read back whole by its id.
  std::vector<std::uint8_t> text(4096, 0);
  std::memcpy(text.data(), "kick 3", 6);
  ASSERT_TRUE(peer_.sendLobbyChat(lobby, text.data(), text.size()));
  ASSERT_TRUE(until([&] { return !recorder_.chats.empty(); }));
  std::vector<std::uint8_t> read(4097, 0xFF);
  std::uint64_t sender = 0;
  std::int32_t type = 0;
  EXPECT_EQ(store::GetLobbyChatEntry(lobby, recorder_.chats[0].chatId, &sender, read.data(), 4097,
                                     &type),
            4096);
  EXPECT_EQ(sender, kPeer);
  EXPECT_EQ(type, store::kChatEntryTypeChatMsg);
  EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 4096), text);
  EXPECT_EQ(store::GetLobbyChatEntry(lobby, 999, &sender, read.data(), 4097, &type), 0);

  // A datagram from a user without a session waits for the acceptance.
  const std::uint8_t datagram[] = {7, 8, 9};
  ASSERT_TRUE(peer_.sendP2P(kOwn, datagram, sizeof(datagram), 0));
  ASSERT_TRUE(until([&] { return !recorder_.requests.empty(); }));
  EXPECT_EQ(recorder_.requests[0].remote, kPeer);
  std::uint32_t size = 0;
  EXPECT_FALSE(store::IsP2PPacketAvailable(&size, 0));
  ASSERT_TRUE(store::AcceptP2PSessionWithUser(kPeer));
  ASSERT_TRUE(store::IsP2PPacketAvailable(&size, 0));
  EXPECT_EQ(size, 3u);
  std::uint8_t buffer[8] = {};
  std::uint64_t remote = 0;
  ASSERT_TRUE(store::ReadP2PPacket(buffer, sizeof(buffer), &size, &remote, 0));
  EXPECT_EQ(remote, kPeer);
  EXPECT_EQ(buffer[2], 9);

  // Sending opens the session the other way too.
  ASSERT_TRUE(store::SendP2PPacket(kPeer, datagram, sizeof(datagram), 0, 0));
  std::size_t peerSize = 0;
  ASSERT_TRUE(ovn::test::eventually([&] {
    peer_.poll(1);
    return peer_.p2pAvailable(&peerSize, 0);
  }));
  EXPECT_EQ(peerSize, 3u);

  store::postGameLobbyJoinRequested(lobby, kPeer);
  ASSERT_TRUE(until([&] { return !recorder_.invites.empty(); }));
  EXPECT_EQ(recorder_.invites[0].lobby, lobby);

  // The peer's process goes without leaving: the owner hears that it left,
  // and the lobby no longer lists it.
  peer_.disconnect();
  ASSERT_TRUE(until([&] { return recorder_.updates.size() >= 2; }));
  EXPECT_EQ(recorder_.updates[1].change, store::kChatMemberLeft);
  EXPECT_EQ(recorder_.updates[1].userChanged, kPeer);
  EXPECT_EQ(store::GetNumLobbyMembers(lobby), 1);
}

// A peer's datagrams on a channel this process never reads fill the queues;
// the queues drop that channel's oldest, and the datagrams of the channel
// that is read keep coming.
TEST_F(MatchmakingTest, DatagramsOnAnUnreadChannelDoNotCrowdOutTheReadOne) {
  ASSERT_TRUE(store::isHubRunning());
  ASSERT_TRUE(peer_.connect(kPeer, "Peer", path_));
  ASSERT_TRUE(store::SendP2PPacket(kPeer, "s", 1, 0, 0));  // the session
  const std::uint64_t droppedBefore = store::p2pPacketsDropped();
  constexpr int kJunk = 5000;
  constexpr int kBatch = 500;
  std::uint8_t buffer[16] = {};
  std::uint32_t size = 0;
  std::uint64_t remote = 0;
  for (int batch = 0; batch < kJunk / kBatch; ++batch) {
    for (int i = batch * kBatch; i < (batch + 1) * kBatch; ++i) {
      const std::uint8_t junk[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
      ASSERT_TRUE(peer_.sendP2P(kOwn, junk, sizeof junk, 3));
    }
    const std::uint8_t mark = static_cast<std::uint8_t>(batch);
    ASSERT_TRUE(peer_.sendP2P(kOwn, &mark, 1, 0));
    ASSERT_TRUE(ovn::test::eventually([&] { return store::ReadP2PPacket(buffer, sizeof buffer, &size, &remote, 0); }))
        << "the read channel's datagram after " << (batch + 1) * kBatch << " unread ones";
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(buffer[0], mark);
    EXPECT_EQ(remote, kPeer);
  }
  // The unread channel lost its oldest datagrams (a few more than the
  // queues' room: each mark came in while they were full), and kept the
  // others.
  const std::uint64_t dropped = store::p2pPacketsDropped() - droppedBefore;
  EXPECT_GE(dropped, static_cast<std::uint64_t>(kJunk) - store::HubClient::kMaxQueued);
  EXPECT_LE(dropped, static_cast<std::uint64_t>(kJunk) - store::HubClient::kMaxQueued + 2);
  ASSERT_TRUE(store::ReadP2PPacket(buffer, sizeof buffer, &size, &remote, 3));
  EXPECT_EQ(buffer[0] | buffer[1] << 8, static_cast<int>(dropped));
}

// A flood of datagrams to a process that does not read meanwhile costs it
// datagrams only: the lobby's news after the flood still comes.
TEST_F(MatchmakingTest, AFloodOfDatagramsDoesNotCostTheLobbyNews) {
  store::SteamAPICall call = store::CreateLobby(store::kLobbyTypePublic, 4);
  ASSERT_NE(call, store::kInvalidAPICall);
  ASSERT_TRUE(until([&] { return !recorder_.created.empty(); }));
  const std::uint64_t lobby = recorder_.created[0].lobby;
  ASSERT_TRUE(peer_.connect(kPeer, "Peer", path_));
  peer_.joinLobby(lobby);
  ASSERT_TRUE(until([&] { return !recorder_.updates.empty(); }));
  ASSERT_TRUE(store::SendP2PPacket(kPeer, "s", 1, 0, 0));
  // More datagrams than the hub queues for a process, each large enough
  // that the socket's buffer holds only a few hundred of them.
  const std::vector<std::uint8_t> big(store::kHubMaxData, 0xAB);
  for (std::size_t i = 0; i < store::Hub::kMaxQueuedMessages + 1000; ++i) {
    ASSERT_TRUE(peer_.sendP2P(kOwn, big.data(), big.size(), 0));
  }
  peer_.leaveLobby(lobby);
  ASSERT_TRUE(until([&] {
    std::uint32_t size = 0;
    while (store::IsP2PPacketAvailable(&size, 0)) store::ReadP2PPacket(nullptr, 0, &size, nullptr, 0);
    return recorder_.updates.size() >= 2;
  }));
  EXPECT_EQ(recorder_.updates[1].userChanged, kPeer);
  EXPECT_EQ(recorder_.updates[1].change, store::kChatMemberLeft);
}

TEST(MatchmakingWithoutHub, CallsDoNothing) {
  ::setenv(store::kHubSocketVariable, "/nonexistent/hub.sock", 1);
  store::disconnectHub();
  EXPECT_FALSE(store::isHubRunning());
  EXPECT_FALSE(store::isLoggedOn());
  EXPECT_EQ(store::CreateLobby(store::kLobbyTypePublic, 4), store::kInvalidAPICall);
  EXPECT_EQ(store::RequestLobbyList(), store::kInvalidAPICall);
  EXPECT_EQ(store::GetLobbyByIndex(0), 0u);
  std::uint32_t size = 0;
  EXPECT_FALSE(store::IsP2PPacketAvailable(&size, 0));
  EXPECT_FALSE(store::SendP2PPacket(kPeer, "x", 1, 0, 0));
  ::unsetenv(store::kHubSocketVariable);
}

}  // namespace

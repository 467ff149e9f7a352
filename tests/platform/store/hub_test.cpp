/*
 * Tests the lobby hub over a real Unix socket, from what clients see down to the bytes of a
 * message. The fixture runs the hub and its clients on one thread, so nothing moves unless a test
 * pumps them, and a blocking call on a socket would stall the hub as well. Client calls send
 * requests; their results come back as events, which waitFor takes from one client's queue. Raw
 * sockets stand in for peers that send malformed or misplaced messages, and the last tests use the
 * message reader and writer and Hub::listen without the fixture.
 */
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/hub_message.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace {

using platform::store::Hub;
using platform::store::HubClient;
using platform::store::HubKind;
using platform::store::HubMessage;

constexpr std::uint64_t kHost = 76561198000000001ull;
constexpr std::uint64_t kGuest = 76561198000000002ull;
constexpr std::uint64_t kThird = 76561198000000003ull;

// The hub and its clients on the test's thread: each step serves what the
// hub has and reads what the clients have, until the awaited event comes
// or five seconds of real time pass.
class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
  }

  void pump(std::vector<HubClient*> clients) {
    hub_.serveOnce(5);
    for (HubClient* c : clients) c->poll(0);
  }

  // The next event of kind for client (others before it are skipped).
  bool waitFor(HubClient& client, HubKind kind, HubMessage* out,
               std::vector<HubClient*> others = {}) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    others.push_back(&client);
    while (std::chrono::steady_clock::now() < limit) {
      pump(others);
      HubMessage m;
      // Only this client's queue is drained. Events for the others stay queued for a later waitFor
      // on them, but the events skipped here are gone, so the order of waits in a test matters.
      while (client.nextEvent(&m)) {
        if (m.kind == kind) {
          *out = std::move(m);
          return true;
        }
      }
    }
    return false;
  }

  // Serves until every client has seen its hello handled (a list call
  // answers only after the hello before it).
  void settle(std::vector<HubClient*> clients) {
    for (HubClient* c : clients) {
      // The reply also shows that the hub has handled what this client sent earlier on the same
      // connection, such as lobby data.
      c->requestLobbyList();
      HubMessage m;
      ASSERT_TRUE(waitFor(*c, HubKind::kLobbyList, &m, clients));
    }
  }

  // Returns the new lobby's id, or 0 if the creation was refused or timed out. The data is sent
  // after the creation and not waited for, so the hub may not have it yet on return.
  std::uint64_t createLobby(HubClient& host, int limit,
                            std::vector<std::pair<std::string, std::string>> data) {
    host.createLobby(2, limit);
    HubMessage created;
    if (!waitFor(host, HubKind::kLobbyCreated, &created) || created.a != 1) return 0;
    for (const auto& [k, v] : data) host.setLobbyData(created.lobby, k, v);
    return created.lobby;
  }

  ovn::test::TempDirectory dir_;
  std::string path_;
  Hub hub_;
};

TEST_F(HubTest, LobbyWithDataMembersChatAndDatagrams) {
  HubClient host;
  HubClient guest;
  ASSERT_TRUE(host.connect(kHost, "Host", path_));
  ASSERT_TRUE(guest.connect(kGuest, "Guest", path_));
  std::uint64_t lobby = createLobby(host, 4, {{"lobby_name", "Host"}, {"filter_key_7", "524289"}});
  ASSERT_NE(lobby, 0u);
  EXPECT_EQ(host.lobbyData(lobby, "lobby_name"), "Host");  // at once, before the hub answers

  guest.addListFilter("filter_key_7", 524289, 0);
  guest.requestLobbyList();
  HubMessage list;
  ASSERT_TRUE(waitFor(guest, HubKind::kLobbyList, &list, {&host}));
  ASSERT_EQ(list.ids, std::vector<std::uint64_t>{lobby});
  EXPECT_EQ(guest.listedLobby(0), lobby);
  // The guest has not joined, so the data, limit and owner it reads here reached it without
  // membership. A key that was never set reads as an empty string.
  EXPECT_EQ(guest.lobbyData(lobby, "lobby_name"), "Host");
  EXPECT_EQ(guest.lobbyData(lobby, "password"), "");
  EXPECT_EQ(guest.lobbyMemberLimit(lobby), 4);
  EXPECT_EQ(guest.lobbyOwner(lobby), kHost);

  guest.joinLobby(lobby);
  HubMessage enter;
  ASSERT_TRUE(waitFor(guest, HubKind::kLobbyEnter, &enter, {&host}));
  EXPECT_EQ(enter.a, 1);
  EXPECT_EQ(guest.lobbyMemberCount(lobby), 2);
  EXPECT_EQ(guest.lobbyMemberByIndex(lobby, 1), kGuest);
  // Index 2 is past the last of two members and gives 0.
  EXPECT_EQ(guest.lobbyMemberByIndex(lobby, 2), 0u);
  HubMessage entered;
  ASSERT_TRUE(waitFor(host, HubKind::kChatUpdate, &entered, {&guest}));
  EXPECT_EQ(entered.user, kGuest);
  EXPECT_EQ(entered.a, 1);

  // A whole 4,096-byte chat message reaches every member, the sender too.
  std::vector<std::uint8_t> kick(4096, 0);
  // The text is followed by zeros, and the whole 4,096 bytes are compared on arrival, so a chat
  // cut at its first zero would fail.
  std::memcpy(kick.data(), "kick 1", 6);
  ASSERT_TRUE(host.sendLobbyChat(lobby, kick.data(), kick.size()));
  // One byte over the limit is refused by the call itself.
  EXPECT_FALSE(host.sendLobbyChat(lobby, std::vector<std::uint8_t>(4097).data(), 4097));
  HubMessage chat;
  ASSERT_TRUE(waitFor(guest, HubKind::kChatMessage, &chat, {&host}));
  EXPECT_EQ(chat.user, kHost);
  EXPECT_EQ(chat.a, 1);
  EXPECT_EQ(chat.data, kick);
  ASSERT_TRUE(waitFor(host, HubKind::kChatMessage, &chat, {&guest}));

  // Datagrams keep their channel, order and sender.
  const std::uint8_t first[] = {1, 2, 3};
  const std::uint8_t second[] = {4, 5};
  ASSERT_TRUE(guest.sendP2P(kHost, first, sizeof(first), 0));
  ASSERT_TRUE(guest.sendP2P(kHost, second, sizeof(second), 1));
  std::size_t size = 0;
  // Waits for the datagram sent second. Order is kept across channels, so once it is here the
  // first one on channel 0 must be here too.
  for (int i = 0; i < 200 && !host.p2pAvailable(&size, 1); ++i) pump({&host, &guest});
  ASSERT_TRUE(host.p2pAvailable(&size, 0));
  EXPECT_EQ(size, 3u);
  std::uint8_t buffer[2] = {};
  std::uint64_t from = 0;
  ASSERT_TRUE(host.readP2P(buffer, sizeof(buffer), &size, &from, 0));  // cut to the buffer
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(from, kGuest);
  // The third byte of the cut datagram is dropped with it, not kept for another read; size gave
  // the 2 bytes copied, not the 3 sent.
  EXPECT_FALSE(host.p2pAvailable(&size, 0));
  ASSERT_TRUE(host.readP2P(buffer, sizeof(buffer), &size, &from, 1));
  EXPECT_EQ(buffer[0], 4);

  // The owner leaves: the guest owns the lobby and is told.
  host.leaveLobby(lobby);
  HubMessage left;
  ASSERT_TRUE(waitFor(guest, HubKind::kChatUpdate, &left, {&host}));
  EXPECT_EQ(left.user, kHost);
  EXPECT_EQ(left.a, 2);
  EXPECT_EQ(guest.lobbyOwner(lobby), kGuest);
  EXPECT_EQ(guest.lobbyMemberCount(lobby), 1);
  EXPECT_TRUE(guest.setLobbyData(lobby, "join_enable", "1"));
  EXPECT_FALSE(host.setLobbyData(lobby, "join_enable", "0"));  // no longer a member
}

TEST_F(HubTest, ListsByNumericalFilters) {
  HubClient host;
  HubClient other;
  HubClient guest;
  ASSERT_TRUE(host.connect(kHost, "Host", path_));
  ASSERT_TRUE(other.connect(kThird, "Other", path_));
  ASSERT_TRUE(guest.connect(kGuest, "Guest", path_));
  std::uint64_t five = createLobby(host, 8, {{"filter_key_0", "5"}, {"name", "x"}});
  std::uint64_t nine = createLobby(other, 8, {{"filter_key_0", "9"}});
  std::uint64_t closed = createLobby(other, 8, {{"filter_key_0", "5"}});
  ASSERT_NE(closed, 0u);
  // Its value 5 matches several filters below, yet no case lists it, because a lobby that is not
  // joinable stays out of lists.
  other.setLobbyJoinable(closed, false);
  // The guest asks over a connection of its own, which sets no order against the other clients'
  // messages. Settling first makes sure that the hub has the lobbies' data and the closed state.
  settle({&host, &other, &guest});

  struct Case {
    const char* key;
    std::int32_t value;
    std::int32_t comparison;
    std::vector<std::uint64_t> listed;
  };
  // Comparison codes as the cases show them: 0 equal, 3 not equal, -1 less, -2 less or equal, 1
  // greater, 2 greater or equal. With lobbies at 5 and 9, value 9 under -2 lists both and under -1
  // only the first. A missing key or the text "x" does not count as 0, and an unknown code matches
  // nothing.
  const std::vector<Case> cases = {
      {"filter_key_0", 5, 0, {five}},       {"filter_key_0", 5, 3, {nine}},
      {"filter_key_0", 9, -1, {five}},      {"filter_key_0", 9, -2, {five, nine}},
      {"filter_key_0", 5, 1, {nine}},       {"filter_key_0", 9, 2, {nine}},
      {"filter_key_1", 0, 0, {}},           {"name", 0, 0, {}},  // absent, not a number
      {"filter_key_0", 5, 7, {}},                                // unknown comparison
  };
  for (const Case& c : cases) {
    // A filter holds for the next request only. If the first case's "equal to 5" stayed on, the
    // second case's "not equal to 5" would list nothing.
    guest.addListFilter(c.key, c.value, c.comparison);
    guest.requestLobbyList();
    HubMessage list;
    ASSERT_TRUE(waitFor(guest, HubKind::kLobbyList, &list, {&host, &other}));
    EXPECT_EQ(list.ids, c.listed) << c.key << " " << c.value << " " << c.comparison;
  }
}

TEST_F(HubTest, JoinRefusals) {
  HubClient host;
  HubClient guest;
  HubClient third;
  ASSERT_TRUE(host.connect(kHost, "Host", path_));
  ASSERT_TRUE(guest.connect(kGuest, "Guest", path_));
  ASSERT_TRUE(third.connect(kThird, "Third", path_));
  // The owner counts towards the limit of 2, so the guest takes the last place and the third user
  // finds the lobby full.
  std::uint64_t lobby = createLobby(host, 2, {});
  ASSERT_NE(lobby, 0u);
  std::vector<HubClient*> all = {&host, &guest, &third};
  HubMessage enter;
  guest.joinLobby(lobby + 100);
  ASSERT_TRUE(waitFor(guest, HubKind::kLobbyEnter, &enter, all));
  EXPECT_EQ(enter.a, 2);  // no such lobby
  host.setLobbyJoinable(lobby, false);
  guest.joinLobby(lobby);
  ASSERT_TRUE(waitFor(guest, HubKind::kLobbyEnter, &enter, all));
  EXPECT_EQ(enter.a, 3);  // not joinable
  host.setLobbyJoinable(lobby, true);
  guest.joinLobby(lobby);
  ASSERT_TRUE(waitFor(guest, HubKind::kLobbyEnter, &enter, all));
  EXPECT_EQ(enter.a, 1);
  third.joinLobby(lobby);
  ASSERT_TRUE(waitFor(third, HubKind::kLobbyEnter, &enter, all));
  EXPECT_EQ(enter.a, 4);  // full

  // Out-of-range creations are refused; nothing is made.
  host.createLobby(2, 0);
  ASSERT_TRUE(waitFor(host, HubKind::kLobbyCreated, &enter, all));
  EXPECT_NE(enter.a, 1);
  host.createLobby(9, 4);
  ASSERT_TRUE(waitFor(host, HubKind::kLobbyCreated, &enter, all));
  EXPECT_NE(enter.a, 1);

  // A member that goes away without leaving is reported as having left.
  guest.disconnect();
  HubMessage update;
  // The host's update about the guest's entry was skipped while it waited for the two
  // kLobbyCreated replies, so the next one is the departure. Without those waits this would return
  // the entry, with a equal to 1.
  ASSERT_TRUE(waitFor(host, HubKind::kChatUpdate, &update, {&third}));
  EXPECT_EQ(update.user, kGuest);
  EXPECT_EQ(update.a, 2);
  EXPECT_EQ(host.lobbyMemberCount(lobby), 1);
}

// A raw peer of the hub's socket.
int rawPeer(const std::string& path) {
  // SOCK_SEQPACKET keeps message boundaries, so one send arrives at the hub as one message. The
  // caller owns the returned descriptor; -1 means that no connection was made.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its closing zero must fit in sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST_F(HubTest, PeersThatBreakTheRulesAreDropped) {
  HubClient host;
  ASSERT_TRUE(host.connect(kHost, "Host", path_));
  // The hub must know kHost as connected before a raw peer claims the same user below; otherwise
  // that hello would be a valid one.
  settle({&host});
  HubMessage hello;
  hello.kind = HubKind::kHello;
  hello.user = kGuest;
  std::vector<std::uint8_t> helloBytes;
  ASSERT_TRUE(platform::store::writeHubMessage(hello, &helloBytes));
  HubMessage created;
  created.kind = HubKind::kLobbyCreated;  // a kind only the hub sends
  std::vector<std::uint8_t> createdBytes;
  ASSERT_TRUE(platform::store::writeHubMessage(created, &createdBytes));
  HubMessage again = hello;
  again.user = kHost;  // a user already connected
  std::vector<std::uint8_t> againBytes;
  ASSERT_TRUE(platform::store::writeHubMessage(again, &againBytes));

  const std::vector<std::vector<std::uint8_t>> breaches = {
      {1, 2, 3},                                                  // not a message
      std::vector<std::uint8_t>(helloBytes.begin(), helloBytes.end() - 1),  // cut short
      createdBytes,                                               // before any hello
      againBytes,
  };
  for (const auto& bytes : breaches) {
    // A new connection for each breach, since the hub closes the one before.
    int fd = rawPeer(path_);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    char b = 0;
    bool closed = false;
    for (int i = 0; i < 500 && !closed; ++i) {
      hub_.serveOnce(5);
      // recv gives 0 only once the hub has closed its end; while the connection is open and silent
      // it gives -1. MSG_DONTWAIT is needed because the hub runs on this thread and could not
      // close anything during a blocking read.
      closed = ::recv(fd, &b, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_TRUE(closed) << bytes.size();
    ::close(fd);
  }
  // The hub still serves the well-behaved client.
  settle({&host});
  EXPECT_EQ(hub_.connectionCount(), 1u);
}

TEST(HubMessageReader, TakesWhatTheWriterWritesAndRefusesTheRest) {
  HubMessage m;
  m.kind = HubKind::kLobbySnapshot;
  m.call = 7;
  m.lobby = platform::store::hubLobbyId(3);
  m.user2 = kHost;
  // A negative number and, below, an empty pair value are legal and must survive the round trip.
  m.a = -4;
  m.b = 1;
  m.ids = {kHost, kGuest};
  m.pairs = {{"lobby_name", "Host"}, {"password", ""}};
  m.filters = {{"filter_key_7", 524289, 0}};
  m.data = {9, 8};
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::store::writeHubMessage(m, &bytes));
  HubMessage back;
  ASSERT_TRUE(platform::store::readHubMessage(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.kind, m.kind);
  EXPECT_EQ(back.lobby, m.lobby);
  EXPECT_EQ(back.a, -4);
  EXPECT_EQ(back.ids, m.ids);
  EXPECT_EQ(back.pairs, m.pairs);
  ASSERT_EQ(back.filters.size(), 1u);
  EXPECT_EQ(back.filters[0].value, 524289);
  EXPECT_EQ(back.data, m.data);

  // Every proper prefix, the empty one included, must be refused, as must one extra byte after the
  // end.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(platform::store::readHubMessage(bytes.data(), n, &back)) << n;
  }
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(platform::store::readHubMessage(longer.data(), longer.size(), &back));
  std::vector<std::uint8_t> unknown = bytes;
  unknown[0] = 50;
  EXPECT_FALSE(platform::store::readHubMessage(unknown.data(), unknown.size(), &back));
  // An id count over the limit, with the bytes to back it, is refused too.
  HubMessage many;
  many.kind = HubKind::kLobbyList;
  many.ids.assign(platform::store::kHubMaxIds, 1);
  std::vector<std::uint8_t> manyBytes;
  ASSERT_TRUE(platform::store::writeHubMessage(many, &manyBytes));
  // The id count takes two bytes at offset 46, low byte first.
  std::size_t countAt = 40 + 6;
  manyBytes[countAt] = static_cast<std::uint8_t>((platform::store::kHubMaxIds + 1) & 0xFF);
  manyBytes[countAt + 1] = static_cast<std::uint8_t>((platform::store::kHubMaxIds + 1) >> 8);
  // Adds one more 8-byte id after 40 + 8 + 8 * 256 = 2,096 bytes, so that the length agrees with
  // the raised count and only the limit can refuse the message.
  manyBytes.insert(manyBytes.begin() + 40 + 8 + 8 * 256, 8, 1);
  EXPECT_FALSE(platform::store::readHubMessage(manyBytes.data(), manyBytes.size(), &back));
  // The writer keeps the same limit: it took exactly kHubMaxIds above and refuses one more.
  many.ids.push_back(1);
  EXPECT_FALSE(platform::store::writeHubMessage(many, &manyBytes));
}

TEST(HubListen, RefusesALiveHubsPathAndReplacesAStaleOne) {
  ovn::test::TempDirectory dir;
  std::string path = dir.join("hub.sock");
  {
    Hub first;
    ASSERT_TRUE(first.listen(path));
    Hub second;
    EXPECT_FALSE(second.listen(path));  // a hub answers there
  }
  // A socket file without a hub (one killed before it could remove it).
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // bind fails if the path exists, so this also checks that the first hub removed its socket file
  // when its scope ended. Closing the descriptor leaves the new file behind with nobody listening.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  Hub third;
  EXPECT_TRUE(third.listen(path));
  EXPECT_TRUE(dir.writeFile("plain", "x"));
  Hub fourth;
  EXPECT_FALSE(fourth.listen(dir.join("plain")));  // not a socket: left alone
  // On Linux sun_path holds 108 bytes, so a path of 120 characters cannot be bound.
  EXPECT_FALSE(fourth.listen(std::string(120, 'a')));
}

}  // namespace

#include "engine/online/matching_adhoc.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/matching_internet.h"
#include "engine/online/packet_manager.h"
#include "engine/online/user_service_manager.h"
#include "tests/support/child_process.h"
#include "tests/support/lan_message_writer.h"
#include "tests/support/packet_datagram.h"
#include "tests/support/temp_directory.h"

namespace matching_adhoc_test {

using ovn::Matching;
using ovn::test::say;
using ovn::MatchingAdhoc;
using ovn::MatchingInternet;
using ovn::PacketManager;
using ovn::RoomInfo;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 0.05f;

std::uint32_t loopback(std::uint8_t last) { return htonl(0x7F000000u | last); }

bool portFree(int type, std::uint16_t port) {
  const int fd = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  if (fd >= 0) ::close(fd);
  return free;
}

// A port base whose hello, join and game ports are free now, below the
// kernel's ephemeral range (32768 up): a port the kernel hands another test's
// connection at random must not land on the room's join port meanwhile.
std::uint16_t freePortBase() {
  static std::uint32_t next = 20000 + static_cast<std::uint32_t>(::getpid()) * 37 % 12000;
  for (int attempt = 0; attempt < 200; ++attempt) {
    next = 20000 + (next - 20000 + 16) % 12000;
    const auto base = static_cast<std::uint16_t>(next);
    bool free = portFree(SOCK_STREAM, static_cast<std::uint16_t>(base + 1));
    for (int p = 0; free && p <= 10; ++p) free = portFree(SOCK_DGRAM, static_cast<std::uint16_t>(base + p));
    if (free) return base;
  }
  return static_cast<std::uint16_t>(next);
}

sockaddr_in ipv4(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

bool readable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) > 0;
}

// A UDP socket of another machine: bound to 127.0.0.<last> (and a port, to
// listen on one).
class Udp {
public:
  explicit Udp(std::uint8_t last, std::uint16_t port = 0) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = ipv4(loopback(last), port);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
  }
  ~Udp() { ::close(fd_); }
  bool bound() const { return bound_; }
  int fd() const { return fd_; }
  void send(std::uint16_t port, const std::vector<std::uint8_t>& bytes) const {
    const sockaddr_in a = ipv4(loopback(1), port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof(a));
  }
  // The next datagram, empty when none is pending.
  std::vector<std::uint8_t> take() const {
    std::vector<std::uint8_t> bytes(2048);
    const ssize_t n = ::recv(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }
  void drain() const {
    while (!take().empty()) {
    }
  }

private:
  int fd_ = -1;
  bool bound_ = false;
};

// The join connection as a machine that asks for a slot sees it: connects
// and reads the whole reply (or until the host closes).
std::vector<std::uint8_t> askToJoin(std::uint16_t joinPort, const std::function<void()>& step) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = ipv4(loopback(1), joinPort);
  std::vector<std::uint8_t> reply;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
    ::close(fd);
    return reply;
  }
  const auto limit = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < limit) {
    step();
    if (!readable(fd, 1)) continue;
    std::uint8_t bytes[512];
    const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
    if (n <= 0) break;
    reply.insert(reply.end(), bytes, bytes + n);
  }
  ::close(fd);
  return reply;
}

// The listed room whose host is at address, or null.
const RoomInfo* listedRoom(MatchingAdhoc* s, std::uint32_t address) {
  for (std::int32_t i = 0; i < s->getRoomCount(); ++i) {
    if (s->getRoom(i)->hostMember.address == address) return s->getRoom(i);
  }
  return nullptr;
}

ovn::LanConfig loopbackConfig(std::uint16_t base) {
  ovn::LanConfig config;
  config.helloAddress = loopback(1);
  config.portBase = base;
  config.ownAddress = loopback(1);
  config.ownAddressSet = true;
  return config;
}

// Steps the session with the engine's frame time until done holds; false
// after limit updates.
template <class Done>
bool step(MatchingAdhoc* s, Done done, int limit = 400, float dt = kFrame) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    s->update(dt);
  }
  return done();
}

// ---- The host, with the test as the other machines ----

class AdhocHost : public ::testing::Test {
protected:
  void TearDown() override {
    MatchingAdhoc::destroyInstance();
    ovn::UserServiceManager::destroyInstance();
  }
};

TEST_F(AdhocHost, AdvertisesItsRoomAndAnswersJoinsUntilFull) {
  const std::uint16_t base = freePortBase();
  Udp hellos(1, base);
  ASSERT_TRUE(hellos.bound());
  ovn::UserServiceManager::createInstance();
  MatchingAdhoc* s = MatchingAdhoc::createInstance(1);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(PacketManager::createInstance(1024, false), nullptr);
  s->setConfig(loopbackConfig(base));
  s->start(true);
  ASSERT_TRUE(step(s, [&] { return s->getHostState() == 3; }));
  s->createRoom(2, "host", 4);
  ASSERT_TRUE(step(s, [&] { return s->getHostState() == 7 && s->isInRoom(); }));

  // The hello: 676 bytes, the host's room of 2 slots with 1 member.
  const auto hello = hellos.take();
  ASSERT_EQ(hello.size(), 676u);
  ovn::lan_message::Hello read;
  ASSERT_TRUE(ovn::lan_message::readHello(hello.data(), hello.size(), &read));
  EXPECT_EQ(read.maxMembers, 2);
  EXPECT_EQ(read.memberCount, 1);
  EXPECT_EQ(read.modeValue, 0x80001u);
  EXPECT_EQ(read.hostIndex, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(read.room + 384 + 12), ovn::UserServiceSteam::kDummyName);
  EXPECT_TRUE(s->isAdvertising());
  EXPECT_TRUE(s->isMemberRegistered());

  // A join: "CNOK" and the record of slot 1 as the host sees the joiner.
  const auto reply = askToJoin(static_cast<std::uint16_t>(base + 1), [&] { s->update(kFrame); });
  ASSERT_EQ(reply.size(), 296u);
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 4), "CNOK");
  ovn::MemberInfo member;
  std::memcpy(&member, reply.data() + 8, sizeof member);
  EXPECT_EQ(member.memberIndex, 1);
  EXPECT_EQ(member.address, loopback(1));
  EXPECT_STREQ(member.name, "no name");
  EXPECT_STREQ(member.userId.name, "no name");
  ASSERT_TRUE(s->isMemberPresent(1));
  EXPECT_EQ(s->getMember(1)->info.address, loopback(1));
  EXPECT_TRUE(s->takeMemberJoined());
  // The packet layer heard of the joiner: its channel is open.
  EXPECT_TRUE(PacketManager::getInstance()->isMemberActive(1));

  // Full: no more hellos, and the next join is refused with "CNNG".
  s->update(kFrame);
  EXPECT_FALSE(s->isAdvertising());
  hellos.drain();
  for (int i = 0; i < 60; ++i) s->update(kFrame);  // three seconds
  EXPECT_TRUE(hellos.take().empty());
  const auto refused = askToJoin(static_cast<std::uint16_t>(base + 1), [&] { s->update(kFrame); });
  ASSERT_EQ(refused.size(), 296u);
  EXPECT_EQ(std::string(refused.begin(), refused.begin() + 4), "CNNG");
  EXPECT_TRUE(std::all_of(refused.begin() + 8, refused.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(s->getMember(1)->info.address, loopback(1));

  // One leaves: the room is advertised again within a second.
  s->kickMember(1);
  s->update(kFrame);
  EXPECT_FALSE(s->isMemberPresent(1));
  float waited = 0.0f;
  while (hellos.take().empty() && waited < 2.0f) {
    s->update(kFrame);
    waited += kFrame;
  }
  EXPECT_LE(waited, 1.0f + kFrame);
  MatchingAdhoc::destroyInstance();
  EXPECT_EQ(Matching::getInstance(), nullptr);
  EXPECT_EQ(PacketManager::getInstance(), nullptr);
}

// ---- The client, with the test as the hosts ----

class AdhocClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    base_ = freePortBase();
    s_ = MatchingAdhoc::createInstance(1);
    ASSERT_NE(s_, nullptr);
    s_->setConfig(loopbackConfig(base_));
    s_->start(false);
    ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3; }));
  }
  void TearDown() override { MatchingAdhoc::destroyInstance(); }

  // A hello from 127.0.0.<from>, taken at the next update.
  void hello(std::uint8_t from, const ovn::test::LanRoom& room) {
    Udp host(from);
    host.send(base_, ovn::test::lanHello(room));
    s_->update(kFrame);
  }
  const RoomInfo* listed(std::uint32_t address) { return listedRoom(s_, address); }

  std::uint16_t base_ = 0;
  MatchingAdhoc* s_ = nullptr;
};

TEST_F(AdhocClientTest, ListsRoomsOfItsModeForThreeSecondsAfterTheirLastHello) {
  ovn::test::LanRoom other;
  other.modeValue = 0x80002;
  hello(3, other);
  Udp(3).send(base_, {'O', 'V', 'N', 'M', 8, 1});
  s_->update(kFrame);
  EXPECT_EQ(s_->getRoomCount(), 0);

  ovn::test::LanRoom room;
  room.maxMembers = 4;
  room.memberCount = 1;
  hello(2, room);
  ASSERT_EQ(s_->getRoomCount(), 1);
  const RoomInfo* r = listed(loopback(2));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->maxMembers, 4);
  EXPECT_STREQ(r->hostMember.name, "Host");

  // Heard again: only the lifetime and the member count change.
  room.memberCount = 3;
  room.maxMembers = 6;
  room.host.name = "Renamed";
  hello(2, room);
  ASSERT_EQ(s_->getRoomCount(), 1);
  r = listed(loopback(2));
  EXPECT_EQ(r->memberCount, 3);
  EXPECT_EQ(r->maxMembers, 4);
  EXPECT_STREQ(r->hostMember.name, "Host");
  EXPECT_FLOAT_EQ(MatchingAdhoc::roomLifetime(*r), 3.0f - kFrame);

  // Gone once 3 s passed since the update that took the last hello.
  float waited = kFrame;
  while (s_->getRoomCount() > 0 && waited < 5.0f) {
    s_->update(kFrame);
    waited += kFrame;
  }
  EXPECT_GT(waited, 3.0f);
  EXPECT_LE(waited, 3.0f + kFrame + 1e-3f);
}

// A host played by the test: a hello from 127.0.0.1 and a join listener.
class FakeHost {
public:
  explicit FakeHost(std::uint16_t base) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = ipv4(loopback(1), static_cast<std::uint16_t>(base + 1));
    listening_ = ::bind(listen_, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0 && ::listen(listen_, 5) == 0;
  }
  ~FakeHost() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listen_);
  }
  bool listening() const { return listening_; }
  bool accept(const std::function<void()>& step) {
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < limit) {
      step();
      if (readable(listen_, 1)) {
        peer_ = ::accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
      }
    }
    return false;
  }
  void send(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    ::send(peer_, bytes.data() + from, to - from, MSG_NOSIGNAL);
  }
  void hangUp() {
    ::close(peer_);
    peer_ = -1;
  }

private:
  int listen_ = -1;
  int peer_ = -1;
  bool listening_ = false;
};

TEST_F(AdhocClientTest, JoinsWithTheRepliesOfAHost) {
  const ovn::test::LanMember assigned{loopback(1), 3, "no name", "no name", true};
  const auto accept = ovn::test::lanJoinReply(assigned);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> reply;
    std::size_t first;    // bytes of the first piece
    bool rest;            // the rest follows at the next update
    bool hangUp;          // then the host closes the connection
    std::uint32_t error;  // errorFlags_ after the join
  } cases[] = {
      {"CNOK in two pieces", accept, 150, true, false, 0},
      {"CNNG", ovn::test::lanJoinReply(assigned, true), 296, false, true, Matching::kErrorNotAllowed},
      {"another tag", {'C', 'N', 'X', 'X', 0, 0, 0, 0}, 8, false, false, Matching::kErrorTimeout},
      {"closed after part of CNOK", accept, 100, false, true, Matching::kErrorTimeout},
      {"no reply for 30 s", {}, 0, false, false, Matching::kErrorTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host(base_);
    ASSERT_TRUE(host.listening());
    ovn::test::LanRoom room;
    room.maxMembers = 4;
    ASSERT_TRUE(step(s_, [&] {
      if (s_->getRoomCount() == 0) hello(1, room);
      return s_->getRoomCount() == 1;
    }));
    RoomInfo target = *s_->getRoom(0);
    s_->joinRoom(&target, "guest", 5, 0);
    ASSERT_TRUE(host.accept([&] { s_->update(kFrame); }));
    EXPECT_EQ(s_->getClientState(), 13);
    if (c.first > 0) {
      host.send(c.reply, 0, c.first);
      s_->update(kFrame);
      if (c.rest) host.send(c.reply, c.first, c.reply.size());
    }
    if (c.hangUp) host.hangUp();
    if (c.reply.empty()) {
      // The 30 s cover the whole wait, counted in engine time.
      float waited = 0.0f;
      while (s_->getClientState() == 13 && waited < 40.0f) {
        s_->update(0.1f);
        waited += 0.1f;
      }
      EXPECT_GT(waited, 29.9f);
      EXPECT_LT(waited, 30.3f);
    }
    if (c.error == 0) {
      ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 15; }));
      EXPECT_TRUE(s_->isInRoom());
      EXPECT_EQ(s_->getOwnIndex(), 3);
      EXPECT_EQ(s_->getMaxMembers(), 4);
      ASSERT_TRUE(s_->isMemberPresent(0));
      EXPECT_EQ(s_->getMember(0)->info.address, loopback(1));
      EXPECT_TRUE(s_->isMemberPresent(3));
      EXPECT_STREQ(s_->getOwnMember()->name, "no name");
      EXPECT_TRUE(s_->isMemberRegistered());
      ASSERT_NE(s_->getMember(3)->option, nullptr);
      EXPECT_EQ(std::memcmp(s_->getMember(3)->option, "guest", 5), 0);
      s_->leaveRoom();
    } else {
      ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3; }));
      EXPECT_EQ(s_->errorFlags(), c.error);
      EXPECT_FALSE(s_->isInRoom());
    }
    // Searching again: a room is heard of once more.
    ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3 && !s_->isInRoom(); }));
    EXPECT_EQ(s_->getRoomCount(), 0);
    hello(1, room);
    EXPECT_EQ(s_->getRoomCount(), 1);
    s_->searchRooms();
    EXPECT_EQ(s_->getRoomCount(), 0);
    s_->clearError(0xFFFFFFFFu);
  }
}

TEST_F(AdhocClientTest, AFailedConnectIsReportedAndSearchingGoesOn) {
  ovn::test::LanRoom room;
  hello(1, room);
  ASSERT_EQ(s_->getRoomCount(), 1);
  RoomInfo target = *s_->getRoom(0);
  s_->joinRoom(&target, nullptr, 0, 0);  // nobody listens on the join port
  ASSERT_TRUE(step(s_, [&] { return s_->errorFlags() != 0; }));
  EXPECT_EQ(s_->errorFlags(), Matching::kErrorNoRoom);
  ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3; }));
  EXPECT_FALSE(s_->isInRoom());
}

TEST_F(AdhocClientTest, KeepsTheHostsAddressAndQueuesWhenItsRecordComesAgain) {
  FakeHost host(base_);
  ASSERT_TRUE(host.listening());
  ovn::test::LanRoom room;
  hello(1, room);
  ASSERT_EQ(s_->getRoomCount(), 1);
  RoomInfo target = *s_->getRoom(0);
  s_->joinRoom(&target, nullptr, 0, 0);
  ASSERT_TRUE(host.accept([&] { s_->update(kFrame); }));
  const auto reply = ovn::test::lanJoinReply({loopback(1), 1, "no name", "no name", true});
  host.send(reply, 0, reply.size());
  ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 15; }));
  ASSERT_TRUE(s_->getMember(0)->receiveList.append("queued", 6));

  // The host's own record, as its member packet brings it: the address its
  // host name resolved to.
  ovn::MemberInfo record = s_->getMember(0)->info;
  record.address = htonl(0x7F000101u);
  std::strcpy(record.name, "Host again");
  s_->addMember(0, &record);
  EXPECT_EQ(s_->getMember(0)->info.address, loopback(1));
  EXPECT_STREQ(s_->getMember(0)->info.name, "Host again");
  EXPECT_EQ(s_->getMember(0)->receiveList.count(), 1u);
  // Another member's record names the address the host saw it from.
  record.memberIndex = 2;
  record.address = loopback(2);
  s_->addMember(2, &record);
  record.address = loopback(3);
  s_->addMember(2, &record);
  EXPECT_EQ(s_->getMember(2)->info.address, loopback(3));
}

TEST_F(AdhocClientTest, AnnouncesItselfToTheMembersItsHostReports) {
  ASSERT_NE(PacketManager::createInstance(1024, false), nullptr);
  FakeHost host(base_);
  ASSERT_TRUE(host.listening());
  ovn::test::LanRoom room;
  hello(1, room);
  ASSERT_EQ(s_->getRoomCount(), 1);
  RoomInfo target = *s_->getRoom(0);
  s_->joinRoom(&target, "guest", 5, 0);
  ASSERT_TRUE(host.accept([&] { s_->update(kFrame); }));
  const auto reply = ovn::test::lanJoinReply({loopback(1), 1, "no name", "no name", true});
  host.send(reply, 0, reply.size());
  ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 15; }));

  // The host reports member 2 at 127.0.0.2, whose game port listens here.
  Udp member(2, static_cast<std::uint16_t>(base_ + 4));
  ASSERT_TRUE(member.bound());
  std::vector<std::uint8_t> body(8);
  const auto record = ovn::test::lanMemberRecord({loopback(2), 2, "no name", "no name", true});
  body.insert(body.end(), record.begin(), record.end());
  Udp(1).send(static_cast<std::uint16_t>(base_ + 3),
              ovn::test::Datagram::build({{0, ovn::KIND_SYSTEM, 0, PacketManager::SYS_MEMBER_INFO, body}}));
  ASSERT_TRUE(step(s_, [&] {
    PacketManager::getInstance()->update(kFrame);
    return s_->isMemberPresent(2) && readable(member.fd(), 0);
  }));
  EXPECT_EQ(s_->getMember(2)->info.address, loopback(2));
  EXPECT_TRUE(PacketManager::getInstance()->isMemberActive(2));
  // This machine's option block goes to the new member.
  bool option = false;
  for (auto bytes = member.take(); !bytes.empty(); bytes = member.take()) {
    for (const auto& r : ovn::test::Datagram::parse(bytes).records) {
      option = option || (r.type == PacketManager::SYS_MATCHING_OPTION && r.sender == 1 && r.payload.size() >= 9 &&
                          std::memcmp(r.payload.data() + 4, "guest", 5) == 0);
    }
  }
  EXPECT_TRUE(option);
}

// ---- Host hand-over ----

// A client in the room of the test's host (slot 0, "Host" at 127.0.0.1),
// given slot ownIndex, with one more member at 127.0.0.2 in slot other.
class AdhocHandOverTest : public AdhocClientTest {
protected:
  void enter(std::int32_t ownIndex, std::int32_t other) {
    FakeHost host(base_);
    ASSERT_TRUE(host.listening());
    ovn::test::LanRoom room;
    room.maxMembers = 4;
    hello(1, room);
    ASSERT_EQ(s_->getRoomCount(), 1);
    RoomInfo target = *s_->getRoom(0);
    s_->joinRoom(&target, nullptr, 0, 0);
    ASSERT_TRUE(host.accept([&] { s_->update(kFrame); }));
    const auto reply = ovn::test::lanJoinReply({loopback(1), ownIndex, "no name", "no name", true});
    host.send(reply, 0, reply.size());
    ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 15; }));
    ovn::MemberInfo member;
    member.memberIndex = other;
    member.address = loopback(2);
    s_->addMember(other, &member);
    ASSERT_EQ(s_->countMembers(), 3);
  }
  void loseHost() {
    const std::uint32_t address = loopback(1);
    s_->onDisconnected(&address, false);
    EXPECT_FALSE(s_->isMemberPresent(0));
  }
};

TEST_F(AdhocHandOverTest, TheNextMemberReformsTheRoomForThirtySeconds) {
  enter(1, 2);
  Udp hellos(1, base_);
  ASSERT_TRUE(hellos.bound());
  loseHost();
  ASSERT_TRUE(step(s_, [&] { return s_->getHostState() == 7; }));
  EXPECT_TRUE(s_->isHost());
  EXPECT_EQ(s_->getOwnIndex(), 0);
  EXPECT_TRUE(s_->isInRoom());
  ovn::lan_message::Hello read;
  auto bytes = hellos.take();
  ASSERT_TRUE(ovn::lan_message::readHello(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read.reservedSlots, 2);
  EXPECT_EQ(read.formerHost, ovn::crc32String("Host"));
  EXPECT_EQ(read.maxMembers, 4);
  // The slots stay held for 30 s; then the room is an ordinary one.
  float waited = 0.0f;
  for (;;) {
    s_->update(0.1f);
    waited += 0.1f;
    bytes = hellos.take();
    while (!bytes.empty() && ovn::lan_message::readHello(bytes.data(), bytes.size(), &read) &&
           read.reservedSlots != 0) {
      bytes = hellos.take();
    }
    if (!bytes.empty() || waited > 40.0f) break;
  }
  EXPECT_EQ(read.reservedSlots, 0);
  EXPECT_GT(waited, 29.8f);
  EXPECT_LT(waited, 30.3f);
}

TEST_F(AdhocHandOverTest, TheOthersJoinTheReformedRoomOrGiveUpAfterThirtySeconds) {
  for (bool found : {true, false}) {
    SCOPED_TRACE(found ? "found" : "not found");
    enter(2, 1);
    loseHost();
    ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3; }));
    EXPECT_TRUE(s_->isReservationOpen());
    EXPECT_EQ(s_->getRoomCount(), 0);
    ovn::test::LanRoom reformed;
    reformed.reservedSlots = 2;
    reformed.formerHost = ovn::crc32String("Another");
    hello(2, reformed);  // another room's former host: ignored
    s_->update(kFrame);
    EXPECT_EQ(s_->getClientState(), 3);
    if (found) {
      reformed.formerHost = ovn::crc32String("Host");
      hello(2, reformed);
      EXPECT_FALSE(s_->isReservationOpen());
      EXPECT_EQ(s_->getCurrentRoom()->hostMember.address, loopback(2));
      // Nobody listens at 127.0.0.2: the join is tried and fails.
      ASSERT_TRUE(step(s_, [&] { return (s_->errorFlags() & Matching::kErrorNoRoom) != 0; }));
      ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3; }));
      s_->clearError(0xFFFFFFFFu);
      continue;
    }
    float waited = 0.0f;
    while (s_->getState() == Matching::kStateClientFlow && waited < 40.0f) {
      s_->update(0.1f);
      waited += 0.1f;
    }
    EXPECT_GT(waited, 29.8f);
    EXPECT_LT(waited, 30.3f);
    EXPECT_EQ(s_->errorFlags(), Matching::kErrorTimeout);
    EXPECT_EQ(s_->update(kFrame), Matching::kUpdateClosed);
    EXPECT_FALSE(s_->isInRoom());
  }
}

TEST_F(AdhocHandOverTest, AKickedClientLeavesWithItsError) {
  enter(1, 2);
  const std::uint32_t address = loopback(1);
  s_->onDisconnected(&address, true);
  EXPECT_EQ(s_->errorFlags(), Matching::kErrorKicked);
  ASSERT_TRUE(step(s_, [&] { return s_->getClientState() == 3 && !s_->isInRoom(); }));
}

// ---- The internet variant ----

TEST(MatchingInternet, IsAnActiveSessionWithRelayEntries) {
  MatchingInternet* s = MatchingInternet::createInstance(3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Matching::getInstance(), s);
  EXPECT_EQ(MatchingInternet::getInternetInstance(), s);
  EXPECT_EQ(MatchingAdhoc::getAdhocInstance(), nullptr);
  EXPECT_EQ(s->silenceTimeout(), 10.0f);
  s->start(true);
  ASSERT_TRUE(step(s, [&] { return s->getHostState() == 3; }));
  for (std::int32_t i = 0; i < 8; ++i) {
    ovn::MemberInfo info;
    info.memberIndex = i;
    info.platformId = 0xABCD0000ull + 0x101u * static_cast<std::uint64_t>(i);
    s->storeMember(i, &info);
  }
  const std::uint16_t indices[8] = {7, 6, 5, 4, 3, 2, 1, 0};
  s->setRelayMembers(0, indices);
  s->setRelayMembers(8, indices);
  EXPECT_EQ(s->relayCount(), 0);
  EXPECT_FALSE(s->isRelayEnabled());
  s->setRelayMembers(7, indices);
  EXPECT_EQ(s->relayCount(), 7);
  EXPECT_TRUE(s->isRelayEnabled());
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(s->relayPort(i), 0x101u * static_cast<std::uint32_t>(7 - i));
  MatchingInternet::destroyInstance();
  EXPECT_EQ(Matching::getInstance(), nullptr);
  EXPECT_EQ(MatchingInternet::getInternetInstance(), nullptr);
}

// ---- Two sessions, one per process ----
//
// This test's process hosts; a guest process (this program again, run by
// the test) searches and joins. Frame times follow the steady clock, as the
// game's frames do, and the frames wait on the sessions' sockets.

constexpr const char* kRoleVariable = "OVN_MATCHING_ADHOC_ROLE";
constexpr std::uint16_t kEventType = 7;
constexpr float kShortestFrame = 0.002f;
constexpr float kLongestFrame = 0.1f;

std::uint16_t portBase() {
  const char* text = std::getenv("OVN_LAN_PORT_BASE");
  return text ? static_cast<std::uint16_t>(std::atoi(text)) : 0;
}

// Frames of the packet manager and the session until done holds: each frame
// takes the steady clock's time since the last one, at least 2 ms (as a
// game's frames are; the sessions count time in floats) and at most 0.1 s
// (below the sessions' long-frame limit). Between frames the loop waits on
// the game socket. False after 15 s.
double engineTime = 0.0;
template <class Done>
bool runUntil(MatchingAdhoc* s, Done done, const std::function<void()>& beside = {}) {
  auto last = Clock::now();
  const auto limit = last + std::chrono::seconds(15);
  while (!done()) {
    if (Clock::now() > limit) return false;
    const ovn::Socket* socket = ovn::Socket::getInstance();
    if (!socket || !socket->waitReceive(1)) std::this_thread::yield();
    const auto now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
    if (dt < kShortestFrame) continue;
    last = now;
    engineTime += dt;
    if (PacketManager* packets = PacketManager::getInstance()) packets->update(dt);
    s->update(dt);
    if (beside) beside();
  }
  return true;
}

// ---- The guest: the second process, run by the host test below ----

std::vector<std::uint8_t> received;
bool onEvent(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  if (type == kEventType && sender == 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    received.assign(bytes, bytes + length);
  }
  return true;
}

TEST(MatchingAdhocGuest, Runs) {
  if (std::getenv(kRoleVariable) == nullptr) GTEST_SKIP() << "the guest of MatchingAdhocTwoProcess";
  const std::string go = std::getenv("OVN_GO_PREFIX");
  auto goFile = [&](const char* name) { return ::access((go + name).c_str(), F_OK) == 0; };
  MatchingAdhoc* s = MatchingAdhoc::createInstance(1);
  GUEST_CHECK(s != nullptr);
  GUEST_CHECK(PacketManager::createInstance(1024, false) != nullptr);
  PacketManager::getInstance()->setEventHandler(&onEvent);
  s->start(false);
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }));
  say("searching");

  // The host's room, and the test's: one of mode 0x80002 (never listed)
  // and then one of this mode from 127.0.0.2.
  GUEST_CHECK(runUntil(s, [&] { return listedRoom(s, loopback(2)) != nullptr; }));
  // The frame that took the hello aged the room already.
  const double heard = engineTime - (3.0 - MatchingAdhoc::roomLifetime(*listedRoom(s, loopback(2))));
  GUEST_CHECK(runUntil(s, [&] { return listedRoom(s, loopback(1)) != nullptr; }));
  RoomInfo room = *listedRoom(s, loopback(1));
  GUEST_CHECK(s->getRoomCount() == 2);
  GUEST_CHECK(room.maxMembers == 2 && room.memberCount == 1 && room.modeValue == 0x80001);
  GUEST_CHECK(std::strcmp(room.hostMember.name, ovn::UserServiceSteam::kDummyName) == 0);
  // The test's room was heard once: it goes 3 s later (frames of at most 0.1 s).
  GUEST_CHECK(runUntil(s, [&] { return listedRoom(s, loopback(2)) == nullptr; }));
  GUEST_CHECK(engineTime - heard > 3.0 - 1e-3 && engineTime - heard <= 3.0 + kLongestFrame + 1e-3);
  GUEST_CHECK(listedRoom(s, loopback(1)) != nullptr);
  GUEST_CHECK(s->getRoomCount() == 1);
  say("listed");

  // The host is full now: "CNNG", 0x100, and searching again.
  GUEST_CHECK(runUntil(s, [&] { return goFile("full"); }));
  s->joinRoom(&room, "guest", 5, 0);
  GUEST_CHECK(runUntil(s, [&] { return (s->errorFlags() & Matching::kErrorNotAllowed) != 0; }));
  GUEST_CHECK(runUntil(s, [&] { return s->getClientState() == 3; }));
  GUEST_CHECK(!s->isInRoom() && s->getOwnIndex() == -1);
  say("refused");

  // A member left: the room is advertised again and the join takes slot 1.
  GUEST_CHECK(runUntil(s, [&] { return goFile("open") && listedRoom(s, loopback(1)) != nullptr; }));
  room = *listedRoom(s, loopback(1));
  s->clearError(0xFFFFFFFFu);
  s->joinRoom(&room, "guest", 5, 0);
  GUEST_CHECK(runUntil(s, [&] { return s->isInRoom() && s->getClientState() == 15; }));
  GUEST_CHECK(s->getOwnIndex() == 1);
  GUEST_CHECK(s->isMemberPresent(0) && s->getMember(0)->info.address == loopback(1));
  GUEST_CHECK(std::strcmp(s->getOwnMember()->name, "no name") == 0);
  say("joined");

  // The host's option block and event come on port base + 3; of the test's
  // datagrams before them, only the one from the host's address naming the
  // host reaches the packet layer (which drops it: it is no datagram).
  GUEST_CHECK(runUntil(s, [&] {
    const ovn::MemberSlot* host = s->getMember(0);
    return !received.empty() && host && host->hasOption && host->optionLength == 4;
  }));
  GUEST_CHECK(std::memcmp(s->getMember(0)->option, "host", 4) == 0);
  GUEST_CHECK(received.size() >= 8 && std::memcmp(received.data(), "to guest", 8) == 0);
  GUEST_CHECK(PacketManager::getInstance()->datagramsDropped() == 1);
  say("datagrams");

  s->leaveRoom();
  GUEST_CHECK(runUntil(s, [&] { return !s->isInRoom() && s->getClientState() == 3; }));
  MatchingAdhoc::destroyInstance();
  GUEST_CHECK(Matching::getInstance() == nullptr && PacketManager::getInstance() == nullptr);
  say("left");
  std::_Exit(0);
}

// ---- The host: this process ----

class MatchingAdhocTwoProcess : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
    base_ = std::to_string(freePortBase());
    // The own address is the one the host name resolves to.
    environment_ = {"OVN_LAN_HELLO_ADDRESS=127.0.0.1", "OVN_LAN_PORT_BASE=" + base_};
    for (const std::string& entry : environment_) {
      const auto eq = entry.find('=');
      ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    ovn::UserServiceManager::createInstance();
  }
  void TearDown() override {
    if (std::getenv(kRoleVariable) != nullptr) return;
    MatchingAdhoc::destroyInstance();
    ovn::UserServiceManager::destroyInstance();
    ::unsetenv("OVN_LAN_HELLO_ADDRESS");
    ::unsetenv("OVN_LAN_PORT_BASE");
  }

  ovn::test::TempDirectory dir_;
  std::string base_;
  std::vector<std::string> environment_;
};

TEST_F(MatchingAdhocTwoProcess, ListJoinRefuseAndDatagrams) {
  MatchingAdhoc* s = MatchingAdhoc::createInstance(1);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(PacketManager::createInstance(1024, false), nullptr);
  const std::uint16_t base = portBase();
  ASSERT_EQ(s->config().portBase, base);
  s->start(true);
  ASSERT_TRUE(runUntil(s, [&] { return s->getHostState() == 3; }));
  s->createRoom(2, "host", 4);
  ASSERT_TRUE(runUntil(s, [&] { return s->getHostState() == 7 && s->isInRoom(); }));

  std::vector<std::string> environment = environment_;
  environment.push_back(std::string(kRoleVariable) + "=1");
  environment.push_back("OVN_GO_PREFIX=" + dir_.join("go-"));
  ovn::test::ChildProcess guest("/proc/self/exe", {"--gtest_filter=MatchingAdhocGuest.Runs"}, dir_.path(),
                                environment);
  ASSERT_TRUE(guest.started());
  // A line of the guest, read now or before; the host's frames run meanwhile.
  auto seen = [&](const char* line) {
    return runUntil(s, [&] {
      for (const auto& l : guest.output()) {
        if (l.text.find(line) != std::string::npos) return true;
        if (l.text.find("guest failed") != std::string::npos) return true;
      }
      return guest.waitForOutput(line, std::chrono::milliseconds(1));
    }) && std::none_of(guest.output().begin(), guest.output().end(), [](const auto& l) {
      return l.text.find("guest failed") != std::string::npos;
    });
  };
  auto report = [&] {
    std::string text;
    for (const auto& l : guest.output()) text += l.text + "\n";
    return text;
  };

  ASSERT_TRUE(seen("searching")) << report();
  ovn::test::LanRoom other;
  other.modeValue = 0x80002;
  Udp(3).send(base, ovn::test::lanHello(other));
  Udp(2).send(base, ovn::test::lanHello(ovn::test::LanRoom{}));
  ASSERT_TRUE(seen("listed")) << report();

  // A machine of the test takes the last slot.
  const int taker = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in join = ipv4(loopback(1), static_cast<std::uint16_t>(base + 1));
  ASSERT_EQ(::connect(taker, reinterpret_cast<const sockaddr*>(&join), sizeof join), 0);
  ASSERT_TRUE(runUntil(s, [&] { return s->isMemberPresent(1); }));
  std::uint8_t reply[296] = {};
  ASSERT_EQ(::recv(taker, reply, sizeof reply, MSG_WAITALL), 296);
  ::close(taker);
  EXPECT_EQ(std::memcmp(reply, "CNOK", 4), 0);
  ASSERT_TRUE(runUntil(s, [&] { return !s->isAdvertising(); }));
  ASSERT_TRUE(dir_.writeFile("go-full", "go"));
  ASSERT_TRUE(seen("refused")) << report();
  EXPECT_EQ(s->countMembers(), 2);

  s->kickMember(1);
  ASSERT_TRUE(runUntil(s, [&] { return !s->isMemberPresent(1) && s->isAdvertising(); }));
  ASSERT_TRUE(dir_.writeFile("go-open", "go"));
  ASSERT_TRUE(seen("joined")) << report();
  // The guest's option block came on port base + 2.
  ASSERT_TRUE(runUntil(s, [&] {
    const ovn::MemberSlot* member = s->getMember(1);
    return member && member->hasOption && member->optionLength == 5;
  }));
  EXPECT_EQ(std::memcmp(s->getMember(1)->option, "guest", 5), 0);
  EXPECT_EQ(s->getMember(1)->info.address, loopback(1));

  // To the guest's port: byte 5 is 8; the host's index from another
  // address; the host's index from its address (a datagram of nothing).
  const std::uint16_t guestPort = static_cast<std::uint16_t>(base + 3);
  std::vector<std::uint8_t> junk(16, 0x11);
  junk[5] = 8;
  Udp(1).send(guestPort, junk);
  junk[5] = 0;
  Udp(2).send(guestPort, junk);
  Udp(1).send(guestPort, junk);
  const char event[8] = {'t', 'o', ' ', 'g', 'u', 'e', 's', 't'};
  ovn::sendEventPacket(event, 1, kEventType, sizeof event, 1.0f);
  ASSERT_TRUE(seen("datagrams")) << report();
  ASSERT_TRUE(seen("left")) << report();
  int code = -1;
  ASSERT_TRUE(guest.waitForExit(std::chrono::seconds(10), &code));
  EXPECT_EQ(code, 0) << report();
}

}  // namespace matching_adhoc_test

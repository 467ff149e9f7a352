// Two sessions on the local network, one per process, on loopback: this
// test's process hosts, a guest process (this program again, run by the test)
// searches and joins. Frame times follow the steady clock (as the game's
// frames do), and the frames wait on the sessions' sockets, not on sleeps.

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
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/user_service_manager.h"
#include "tests/support/child_process.h"
#include "tests/support/lan_message_writer.h"
#include "tests/support/temp_directory.h"

namespace matching_adhoc_lan_test {

using ovn::Matching;
using ovn::MatchingAdhoc;
using ovn::PacketManager;
using ovn::RoomInfo;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoleVariable = "OVN_MATCHING_ADHOC_ROLE";
constexpr std::uint16_t kEventType = 7;
constexpr float kLongestFrame = 0.1f;

std::uint32_t loopback(std::uint8_t last) { return htonl(0x7F000000u | last); }

sockaddr_in ipv4(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

std::uint16_t portBase() {
  const char* text = std::getenv("OVN_LAN_PORT_BASE");
  return text ? static_cast<std::uint16_t>(std::atoi(text)) : 0;
}

// Sends bytes from 127.0.0.<from> to 127.0.0.1:port.
void sendFrom(std::uint8_t from, std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in own = ipv4(loopback(from), 0);
  const sockaddr_in to = ipv4(loopback(1), port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0) {
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  ::close(fd);
}

// Frames of the packet manager and the session until done holds: each frame
// takes the steady clock's time since the last one (at most 0.1 s, below the
// sessions' long-frame limit) and waits up to 2 ms for a game datagram.
// False after 15 s.
double engineTime = 0.0;
template <class Done>
bool runUntil(MatchingAdhoc* s, Done done, const std::function<void()>& beside = {}) {
  auto last = Clock::now();
  const auto limit = last + std::chrono::seconds(15);
  while (!done()) {
    if (Clock::now() > limit) return false;
    if (ovn::Socket* socket = ovn::Socket::getInstance()) socket->waitReceive(2);
    const auto now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
    last = now;
    engineTime += dt;
    if (PacketManager* packets = PacketManager::getInstance()) packets->update(dt);
    s->update(dt);
    if (beside) beside();
  }
  return true;
}

const RoomInfo* listed(MatchingAdhoc* s, std::uint32_t address) {
  for (std::int32_t i = 0; i < s->getRoomCount(); ++i) {
    if (s->getRoom(i)->hostMember.address == address) return s->getRoom(i);
  }
  return nullptr;
}

// ---- The guest: the second process, run by the host test below ----

#define GUEST_CHECK(cond)                                            \
  do {                                                               \
    if (!(cond)) {                                                   \
      std::printf("guest failed: %s (line %d)\n", #cond, __LINE__); \
      std::fflush(stdout);                                           \
      std::_Exit(1);                                                 \
    }                                                                \
  } while (0)

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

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
  GUEST_CHECK(runUntil(s, [&] { return listed(s, loopback(2)) != nullptr; }));
  const double heard = engineTime;
  GUEST_CHECK(runUntil(s, [&] { return listed(s, loopback(1)) != nullptr; }));
  RoomInfo room = *listed(s, loopback(1));
  GUEST_CHECK(s->getRoomCount() == 2);
  GUEST_CHECK(room.maxMembers == 2 && room.memberCount == 1 && room.modeValue == 0x80001);
  GUEST_CHECK(std::strcmp(room.hostMember.name, ovn::UserServiceSteam::kDummyName) == 0);
  // The test's room was heard once: it goes 3 s later (frames of at most 0.1 s).
  GUEST_CHECK(runUntil(s, [&] { return listed(s, loopback(2)) == nullptr; }));
  GUEST_CHECK(engineTime - heard > 3.0 - kLongestFrame && engineTime - heard <= 3.0 + kLongestFrame);
  GUEST_CHECK(listed(s, loopback(1)) != nullptr);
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
  GUEST_CHECK(runUntil(s, [&] { return goFile("open") && listed(s, loopback(1)) != nullptr; }));
  room = *listed(s, loopback(1));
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
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = ipv4(htonl(INADDR_ANY), 0);
    socklen_t n = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    base_ = std::to_string(std::min<int>(ntohs(a.sin_port), 65500));
    environment_ = {"OVN_LAN_HELLO_ADDRESS=127.0.0.1", "OVN_LAN_PORT_BASE=" + base_,
                    "OVN_LAN_OWN_ADDRESS=127.0.0.1"};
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
    ::unsetenv("OVN_LAN_OWN_ADDRESS");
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
  sendFrom(3, base, ovn::test::lanHello(other));
  sendFrom(2, base, ovn::test::lanHello(ovn::test::LanRoom{}));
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
  sendFrom(1, guestPort, junk);
  junk[5] = 0;
  sendFrom(2, guestPort, junk);
  sendFrom(1, guestPort, junk);
  const char event[8] = {'t', 'o', ' ', 'g', 'u', 'e', 's', 't'};
  ovn::sendEventPacket(event, 1, kEventType, sizeof event, 1.0f);
  ASSERT_TRUE(seen("datagrams")) << report();
  ASSERT_TRUE(seen("left")) << report();
  int code = -1;
  ASSERT_TRUE(guest.waitForExit(std::chrono::seconds(10), &code));
  EXPECT_EQ(code, 0) << report();
}

}  // namespace matching_adhoc_lan_test

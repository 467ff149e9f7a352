/*
 * Checks the UDP socket and the LAN configuration, the socket part over real loopback traffic.
 * Peer sends from a chosen 127.0.0.x address to the port SetUp opened; waitReceive sees the
 * arrival, receiveAll drains it and queues what it accepts on LanSession's receive lists, and
 * take() empties those lists for comparison. The socket is a process-wide singleton, so the tests
 * that create it also destroy it. The configuration tests share the process environment instead
 * and clear their variables before and after use.
 */
#include "engine/online/socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/matching_stub.h"

namespace ovn {
namespace {

// The result is in network byte order, the form that sin_addr.s_addr and the members' addresses
// use, so it can be stored in either without conversion.
std::uint32_t loopback(std::uint8_t last) { return htonl(0x7F000000u | last); }

// A room whose members have addresses and a simulated delivery delay; what
// the socket queued is read back from the members' receive lists.
class LanSession : public test::MatchingStub {
public:
  struct Entry {
    std::int32_t index;
    float delay;
    std::vector<std::uint8_t> datagram;
  };
  LanSession(std::int32_t ownIndex, std::initializer_list<std::int32_t> present)
      : MatchingStub(ownIndex, 0, present) {
    // A quarter is exact in binary, so the delay read back can be compared with plain equality.
    delayBase_ = 0.25f;
  }
  void setAddress(std::int32_t index, std::uint32_t address) {
    if (MemberSlot* slot = memberSlot(index)) slot->info.address = address;
  }
  // Every queued entry, member by member, emptying the lists.
  std::vector<Entry> take() {
    std::vector<Entry> out;
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      MemberSlot* slot = memberSlot(i);
      // The head is fetched again on each pass because the loop removes it; a null slot is
      // skipped.
      while (slot && !slot->receiveList.empty()) {
        multiplay::List::Node* n = slot->receiveList.head();
        // A node holds a 4-byte float delay and then the datagram: a 12-byte datagram gives a
        // length of 16, of which bytes 4 to 15 are copied here.
        Entry e{i, 0.0f, std::vector<std::uint8_t>(n->data() + 4, n->data() + n->length)};
        std::memcpy(&e.delay, n->data(), 4);
        out.push_back(e);
        // Removal comes last because the delay and the bytes are copied out of the node first.
        slot->receiveList.remove(n);
      }
    }
    return out;
  }
};

// A UDP socket bound to 127.0.0.<last>, as another machine would send from.
class Peer {
public:
  explicit Peer(std::uint8_t last) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = loopback(last);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  }
  ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool bound() const { return bound_; }
  void send(std::uint16_t port, const std::vector<std::uint8_t>& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = loopback(1);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  }

private:
  int fd_ = -1;
  bool bound_ = false;
};

// A port base whose game port for member index is free now.
std::int32_t freeBase(std::int32_t index) {
  // Binding to port 0 makes the kernel choose a free port, which getsockname reads back. If it
  // picks 40000 for index 1, the result is 39999, and opening that base with index 1 arrives at
  // 40000 again.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  socklen_t n = sizeof(a);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port) - index;
}

// A datagram whose first record header names sender (byte 5).
std::vector<std::uint8_t> datagram(std::uint8_t sender, std::size_t length = 12) {
  std::vector<std::uint8_t> bytes(length);
  // The rising pattern makes a shifted or cut copy differ from the original. With a length of 5
  // there is no byte 5, so the sender is never written.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);
  if (length > 5) bytes[5] = sender;
  return bytes;
}

class SocketTest : public ::testing::Test {
protected:
  void SetUp() override {
    socket_ = Socket::createInstance();
    ASSERT_NE(socket_, nullptr);
    base_ = freeBase(kOwnIndex);
    ASSERT_TRUE(socket_->openReceive(base_, kOwnIndex));
    port_ = static_cast<std::uint16_t>(base_ + kOwnIndex);
    session_.setInRoom(true, true);
    session_.setAddress(2, loopback(1));
    session_.setAddress(4, loopback(2));
  }
  void TearDown() override { Socket::destroyInstance(); }

  // Sends one datagram from 127.0.0.<from> and drains it.
  bool deliver(std::uint8_t from, const std::vector<std::uint8_t>& bytes) {
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // Waiting before the drain keeps receiveAll from running ahead of the arrival.
    Peer peer(from);
    EXPECT_TRUE(peer.bound());
    peer.send(port_, bytes);
    EXPECT_TRUE(socket_->waitReceive(2000)) << "datagram did not arrive";
    return socket_->receiveAll(session_);
  }

  static constexpr std::int32_t kOwnIndex = 1;
  Socket* socket_ = nullptr;
  std::int32_t base_ = 0;
  std::uint16_t port_ = 0;
  LanSession session_{kOwnIndex, {0, 1, 2, 4}};
};

TEST_F(SocketTest, QueuesOnlyPresentMembersFromTheirOwnAddress) {
  struct Case {
    const char* what;
    std::uint8_t from;  // 127.0.0.<from>
    std::vector<std::uint8_t> bytes;
    std::int32_t queuedFor;  // -1: dropped
  } cases[] = {
      {"member 2 from its address", 1, datagram(2), 2},
      {"member 4 from its address", 2, datagram(4), 4},
      {"byte 5 is 8", 1, datagram(8), -1},
      {"byte 5 is negative", 1, datagram(0xFF), -1},
      {"member 3 is absent", 1, datagram(3), -1},
      {"member 2 from another address", 2, datagram(2), -1},
      {"member 0 has no address", 1, datagram(0), -1},
      {"shorter than a sender byte", 1, datagram(2, 5), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deliver(c.from, c.bytes), c.queuedFor >= 0);
    // Taking the entries in every case, dropped or not, keeps one case's leftovers out of the
    // next.
    const auto entries = session_.take();
    if (c.queuedFor < 0) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].index, c.queuedFor);
    EXPECT_EQ(entries[0].delay, 0.25f);
    EXPECT_EQ(entries[0].datagram, c.bytes);
  }
  // The loop has gone through both accepted and dropped datagrams, so a lock kept on either path
  // would show here.
  EXPECT_EQ(session_.lockDepth(), 0);
}

TEST_F(SocketTest, DropsEverythingOutsideARoomAndReportsNothingPending) {
  EXPECT_FALSE(socket_->receiveAll(session_));
  session_.setInRoom(false, false);
  EXPECT_FALSE(deliver(1, datagram(2)));
  EXPECT_TRUE(session_.take().empty());
  // The dropped datagram was drained, not left for the next update.
  session_.setInRoom(true, true);
  EXPECT_FALSE(socket_->receiveAll(session_));
}

// One receiveAll must empty the whole backlog and keep the sending order: 12 bytes, the maximum,
// then 20 bytes.
TEST_F(SocketTest, DrainsEveryPendingDatagramAndTakesTheLargestWhole) {
  Peer peer(1);
  ASSERT_TRUE(peer.bound());
  const auto large = datagram(2, Socket::kMaxDatagram);
  peer.send(port_, datagram(2));
  peer.send(port_, large);
  peer.send(port_, datagram(2, 20));
  ASSERT_TRUE(socket_->waitReceive(2000));
  // Loopback hands all three over before the last sendto returns.
  EXPECT_TRUE(socket_->receiveAll(session_));
  const auto entries = session_.take();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].datagram, large);
  EXPECT_EQ(entries[2].datagram.size(), 20u);
}

// One byte over the size accepted in the previous test, so the two together pin the limit from
// both sides.
TEST_F(SocketTest, DropsADatagramTooLongForTheBuffer) {
  // A cut datagram would reach the packet layer as a different one.
  EXPECT_FALSE(deliver(1, datagram(2, Socket::kMaxDatagram + 1)));
  EXPECT_TRUE(session_.take().empty());
}

TEST_F(SocketTest, SendsToAMembersGamePort) {
  ASSERT_TRUE(socket_->openSend());
  // This process's own send side comes from 127.0.0.1, member 2's address.
  const auto bytes = datagram(2, 16);
  // The address goes in network byte order but the port in host order, since port_ is the plain
  // sum of base and index.
  socket_->sendTo(loopback(1), port_, bytes.data(), bytes.size());
  ASSERT_TRUE(socket_->waitReceive(2000));
  EXPECT_TRUE(socket_->receiveAll(session_));
  const auto entries = session_.take();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].datagram, bytes);
  socket_->closeSend();
  socket_->sendTo(loopback(1), port_, bytes.data(), bytes.size());
  // A timeout of 0 only polls. The receive side is still open, so silence means the closed send
  // side sent nothing.
  EXPECT_FALSE(socket_->waitReceive(0));
}

TEST(SocketLifetime, OneInstanceAndOnePortPerMember) {
  Socket* first = Socket::createInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Socket::createInstance(), first);
  EXPECT_EQ(Socket::getInstance(), first);
  const std::int32_t base = freeBase(0);
  ASSERT_TRUE(first->openReceive(base, 0));
  EXPECT_TRUE(first->openReceive(base, 0));  // already open
  first->closeReceive();
  EXPECT_FALSE(first->isReceiveOpen());
  // A port in use (another process's member 0) leaves the side closed.
  int taken = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Occupies the port that index 1 would use, on all local addresses because the address field is
  // left zero.
  a.sin_port = htons(static_cast<std::uint16_t>(base + 1));
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  EXPECT_FALSE(first->openReceive(base, 1));
  EXPECT_FALSE(first->isReceiveOpen());
  ::close(taken);
  // Both sums fall outside the 16-bit port range: 65535 + 1 is 65536, and 0 - 1 is -1.
  EXPECT_FALSE(first->openReceive(65535, 1));
  EXPECT_FALSE(first->openReceive(0, -1));
  LanSession session(0, {0, 1});
  // Draining with the receive side closed reports nothing instead of failing.
  EXPECT_FALSE(first->receiveAll(session));
  Socket::destroyInstance();
  EXPECT_EQ(Socket::getInstance(), nullptr);
}

TEST(LanConfig, ParsesAddressesAndPortBases) {
  std::uint32_t address = 0;
  EXPECT_TRUE(LanConfig::parseAddress("127.0.0.2", &address));
  EXPECT_EQ(address, loopback(2));
  for (const char* bad : {"", "256.0.0.1", "1.2.3", "localhost", " 1.2.3.4"}) {
    EXPECT_FALSE(LanConfig::parseAddress(bad, &address)) << bad;
  }
  EXPECT_FALSE(LanConfig::parseAddress(nullptr, &address));

  // The upper limit leaves room for the ports derived from the base. 65526 puts the game port base
  // at 65528, and index 7 then reaches 65535, the last valid port; 65527 would end at 65536.
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t port;
  } cases[] = {{"50001", true, 50001}, {"1", true, 1},    {"65526", true, 65526}, {"65527", false, 0},
               {"0", false, 0},        {"-5", false, 0},  {"5x", false, 0},       {"", false, 0},
               {"99999999999", false, 0}};
  for (const Case& c : cases) {
    std::uint16_t port = 0;
    EXPECT_EQ(LanConfig::parsePortBase(c.text, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

// The variables belong to the whole process, so they are cleared first, to see the defaults
// whatever the shell had set, and again at the end, for later tests.
TEST(LanConfig, EnvironmentOverridesDefaultsAndBadValuesKeepThem) {
  ::unsetenv("OVN_LAN_HELLO_ADDRESS");
  ::unsetenv("OVN_LAN_PORT_BASE");
  ::unsetenv("OVN_LAN_OWN_ADDRESS");
  LanConfig config = LanConfig::fromEnvironment();
  EXPECT_EQ(config.helloAddress, 0xFFFFFFFFu);
  EXPECT_EQ(config.helloPort(), 50001);
  EXPECT_EQ(config.joinPort(), 50002);
  EXPECT_EQ(config.gamePortBase(), 50003);
  EXPECT_FALSE(config.ownAddressSet);

  ::setenv("OVN_LAN_HELLO_ADDRESS", "127.0.0.1", 1);
  ::setenv("OVN_LAN_PORT_BASE", "40001", 1);
  ::setenv("OVN_LAN_OWN_ADDRESS", "127.0.0.3", 1);
  config = LanConfig::fromEnvironment();
  EXPECT_EQ(config.helloAddress, loopback(1));
  // The game port base lies two above the configured base, after the hello and join ports: 40001
  // gives 40003.
  EXPECT_EQ(config.gamePortBase(), 40003);
  EXPECT_TRUE(config.ownAddressSet);
  EXPECT_EQ(config.ownAddress, loopback(3));

  ::setenv("OVN_LAN_HELLO_ADDRESS", "nowhere", 1);
  ::setenv("OVN_LAN_PORT_BASE", "70000", 1);
  ::setenv("OVN_LAN_OWN_ADDRESS", "", 1);
  // Each bad value falls back on its own: an unparsable address to broadcast, an out-of-range port
  // to 50001, and an empty own address to not set.
  config = LanConfig::fromEnvironment();
  EXPECT_EQ(config.helloAddress, 0xFFFFFFFFu);
  EXPECT_EQ(config.portBase, 50001);
  EXPECT_FALSE(config.ownAddressSet);
  ::unsetenv("OVN_LAN_HELLO_ADDRESS");
  ::unsetenv("OVN_LAN_PORT_BASE");
  ::unsetenv("OVN_LAN_OWN_ADDRESS");
}

}  // namespace
}  // namespace ovn

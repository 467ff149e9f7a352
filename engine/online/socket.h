#pragma once
// ovn::Socket: the UDP endpoint of the local-network session's game datagrams.
//
// One socket sends to a member's address and port; another receives on the
// own port (game port base + own member index). A received datagram is not
// handed on at once: receiveAll queues it on the receive list of the member
// it names (Matching::queueReceived, which stamps the simulated delay), and
// the session's deliverReceived hands it on when it is due.
//
// One instance exists between createInstance and destroyInstance. Addresses
// are IPv4 in network byte order (as in sockaddr_in); ports are host order.
// Threads: the local-network session's update only; queuing happens under
// the session's lock because deliverReceived walks the same lists.

#include <cstddef>
#include <cstdint>

namespace ovn {

class Matching;

// Where the local-network session's sockets talk. Each value comes from an
// environment variable so that two processes on one machine (or a test on
// loopback) can meet without a broadcast-capable network:
//   OVN_LAN_HELLO_ADDRESS  dotted IPv4 the hellos go to (255.255.255.255)
//   OVN_LAN_PORT_BASE      hello port; the join port is base + 1 and member
//                          i receives game datagrams on base + 2 + i (50001)
//   OVN_LAN_OWN_ADDRESS    dotted IPv4 the session takes as its own, in place
//                          of the address the host name resolves to (unset)
// A value that does not parse, or a port base that leaves no room for the
// eight game ports below 65536, keeps the default.
struct LanConfig {
  static constexpr std::uint16_t kDefaultPortBase = 50001;
  static constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;

  std::uint32_t helloAddress = kBroadcast;
  std::uint16_t portBase = kDefaultPortBase;
  std::uint32_t ownAddress = 0;  // 0: from the host name
  bool ownAddressSet = false;

  std::uint16_t helloPort() const { return portBase; }
  std::uint16_t joinPort() const { return static_cast<std::uint16_t>(portBase + 1); }
  // First game port (member 0): 50003 with the default base.
  std::uint16_t gamePortBase() const { return static_cast<std::uint16_t>(portBase + 2); }

  static LanConfig fromEnvironment();
  // Dotted IPv4 text to a network-order address; false for anything else.
  static bool parseAddress(const char* text, std::uint32_t* address);
  // Decimal port base 1 to 65526 (so base + 9 fits); false for anything else.
  static bool parsePortBase(const char* text, std::uint16_t* port);
};

class Socket {
public:
  static constexpr std::size_t kReceiveBufferSize = 16384;
  // A datagram is read after 4 bytes that a queue entry keeps for its delay,
  // so at most this much of it is taken; a longer one is dropped.
  static constexpr std::size_t kMaxDatagram = kReceiveBufferSize - 4;
  static constexpr std::int32_t kReceiveSocketBuffer = 32768;

  // Creates the instance and its receive buffer ("SocketRecvBuff") unless
  // one exists; the instance, null when memory is exhausted.
  static Socket* createInstance();
  // Closes both sides, frees the buffer and the instance.
  static void destroyInstance();
  static Socket* getInstance();

  virtual ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Opens the UDP send side (send buffer size 0); false and closed on failure.
  bool openSend();
  void closeSend();
  // Binds the receive side to any address, port basePort + index, non-
  // blocking with a 32,768-byte receive buffer; false and closed on failure
  // (a port outside 1 to 65535 fails). True when already open.
  bool openReceive(std::int32_t basePort, std::int32_t index);
  void closeReceive();
  bool isSendOpen() const { return sendSocket_ >= 0; }
  bool isReceiveOpen() const { return receiveSocket_ >= 0; }

  // Sends length bytes to address:port when the send side is open; the
  // result is ignored (datagrams may be lost anyway).
  void sendTo(std::uint32_t address, std::uint16_t port, const void* data, std::size_t length);

  // Drains the receive side. Each datagram that names, in byte 5 (the sender
  // of its first record header, signed), a member 0 to 7 that is present in
  // session and comes from that member's address is queued on its slot;
  // others, any datagram longer than kMaxDatagram, and any datagram while
  // session is not in a room, are dropped.
  // True when at least one datagram was queued; false when none was or on a
  // receive error other than would-block.
  bool receiveAll(Matching& session);

  // Waits up to timeoutMs for a datagram on the receive side; true when one
  // is pending. For callers that would otherwise spin between updates.
  bool waitReceive(std::int32_t timeoutMs) const;

  // The member a datagram names (byte 5, signed) when it is 0 to 7, else -1;
  // -1 for a datagram shorter than 6 bytes.
  static std::int32_t datagramSender(const std::uint8_t* data, std::size_t length);

private:
  Socket() = default;

  int sendSocket_ = -1;
  int receiveSocket_ = -1;
  std::uint8_t* receiveBuffer_ = nullptr;
};

}  // namespace ovn

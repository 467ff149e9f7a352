/*
 * Reads the session's addresses and ports from environment text, and moves UDP datagrams between
 * two descriptors and the session's member slots. A descriptor of -1 means closed; opening an open
 * side succeeds at once and closing a closed one does nothing. openSend has to come before sendTo,
 * and openReceive before receiveAll or waitReceive, which otherwise return without touching the
 * network. Received bytes land in one buffer that each pass of receiveAll reuses, and are queued
 * from there under the session's lock.
 */
#include "engine/online/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/memory.h"
#include "engine/online/matching.h"

namespace ovn {

namespace {

Socket* gInstance = nullptr;

// Takes the descriptor by reference so the member itself becomes -1; a second close then cannot
// hit a number the system has since given to another file.
void socketCloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool LanConfig::parseAddress(const char* text, std::uint32_t* address) {
  if (text == nullptr || address == nullptr) return false;
  in_addr parsed{};
  if (::inet_pton(AF_INET, text, &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

bool LanConfig::parsePortBase(const char* text, std::uint16_t* port) {
  if (text == nullptr || port == nullptr || *text == '\0') return false;
  std::uint32_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(*c - '0');
    // Checking after each digit keeps the next product at 655,359 or less, so text of any length
    // cannot overflow the 32-bit value.
    if (value > 65535) return false;
  }
  // The join port and the eight game ports follow the base.
  if (value == 0 || value + 9 > 65535) return false;
  *port = static_cast<std::uint16_t>(value);
  return true;
}

LanConfig LanConfig::fromEnvironment() {
  LanConfig config;
  std::uint32_t address = 0;
  // getenv gives null for an unset variable, which the parser refuses, so the default stays in
  // place.
  if (parseAddress(std::getenv("OVN_LAN_HELLO_ADDRESS"), &address)) config.helloAddress = address;
  std::uint16_t port = 0;
  if (parsePortBase(std::getenv("OVN_LAN_PORT_BASE"), &port)) config.portBase = port;
  if (parseAddress(std::getenv("OVN_LAN_OWN_ADDRESS"), &address)) {
    config.ownAddress = address;
    config.ownAddressSet = true;
  }
  return config;
}

Socket* Socket::createInstance() {
  if (gInstance != nullptr) return gInstance;
  // The buffer comes first, so a failed allocation at either step leaves no instance behind and
  // nothing leaked.
  auto* buffer = static_cast<std::uint8_t*>(memory::allocate(kReceiveBufferSize, "SocketRecvBuff", 0));
  if (buffer == nullptr) return nullptr;
  void* block = memory::allocate(sizeof(Socket), "Socket", 0);
  if (block == nullptr) {
    memory::release(buffer);
    return nullptr;
  }
  gInstance = new (block) Socket();
  gInstance->receiveBuffer_ = buffer;
  return gInstance;
}

void Socket::destroyInstance() {
  if (gInstance == nullptr) return;
  Socket* socket = gInstance;
  gInstance = nullptr;
  socket->~Socket();
  memory::release(socket);
}

Socket* Socket::getInstance() { return gInstance; }

Socket::~Socket() {
  closeSend();
  closeReceive();
  memory::release(receiveBuffer_);
  receiveBuffer_ = nullptr;
}

bool Socket::openSend() {
  if (sendSocket_ >= 0) return true;
  int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (fd < 0) return false;
  int size = 0;
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0) {
    ::close(fd);
    return false;
  }
  sendSocket_ = fd;
  return true;
}

void Socket::closeSend() { socketCloseFd(sendSocket_); }

bool Socket::openReceive(std::int32_t basePort, std::int32_t index) {
  if (receiveSocket_ >= 0) return true;
  // Added in 64 bits so that extreme arguments reach the range check without overflowing.
  const std::int64_t port = static_cast<std::int64_t>(basePort) + index;
  if (port < 1 || port > 65535) return false;
  int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (fd < 0) return false;
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(static_cast<std::uint16_t>(port));
  bound.sin_addr.s_addr = htonl(INADDR_ANY);
  int size = kReceiveSocketBuffer;
  // The existing flags are kept and O_NONBLOCK added; without it the loop in receiveAll would
  // block once the queue is empty. A failed read (-1) is caught before the flags are used.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof(bound)) != 0 || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0) {
    ::close(fd);
    return false;
  }
  receiveSocket_ = fd;
  return true;
}

void Socket::closeReceive() { socketCloseFd(receiveSocket_); }

void Socket::sendTo(std::uint32_t address, std::uint16_t port, const void* data, std::size_t length) {
  if (sendSocket_ < 0 || (data == nullptr && length != 0)) return;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = address;
  (void)::sendto(sendSocket_, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
}

std::int32_t Socket::datagramSender(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length < 6) return -1;
  // The signed cast turns 0xFF into -1, which the lower bound then refuses.
  const auto index = static_cast<std::int8_t>(data[5]);
  return index >= 0 && index < Matching::kMemberSlots ? index : -1;
}

bool Socket::receiveAll(Matching& session) {
  if (receiveSocket_ < 0 || receiveBuffer_ == nullptr) return false;
  bool queued = false;
  for (;;) {
    sockaddr_in source{};
    socklen_t sourceLength = sizeof(source);
    // MSG_TRUNC reports a longer datagram's whole length, so a cut one is seen and dropped.
    const ssize_t got = ::recvfrom(receiveSocket_, receiveBuffer_ + 4, kMaxDatagram, MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Would-block is the normal end of the drain. Other errors return false even when earlier
      // passes queued something.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return queued;
      return false;
    }
    if (got == 0) return queued;
    // Outside a room datagrams are still read, so old ones do not pile up. A 16,384-byte datagram
    // exceeds the 16,380 limit and is skipped.
    if (!session.isInRoom() || static_cast<std::size_t>(got) > kMaxDatagram) continue;
    const auto length = static_cast<std::size_t>(got);
    session.lock();
    const std::int32_t index = datagramSender(receiveBuffer_ + 4, length);
    MemberSlot* slot = index >= 0 ? session.getMember(index) : nullptr;
    // Byte 5 is only the datagram's own claim, so the source address must match the slot too. The
    // source port is not compared: the send side is never bound to a fixed one.
    if (slot && sourceLength >= sizeof(sockaddr_in) && source.sin_family == AF_INET &&
        source.sin_addr.s_addr == slot->info.address &&
        session.queueReceived(slot, receiveBuffer_ + 4, static_cast<std::uint32_t>(length))) {
      queued = true;
    }
    session.unlock();
  }
}

bool Socket::waitReceive(std::int32_t timeoutMs) const {
  if (receiveSocket_ < 0) return false;
  pollfd entry{receiveSocket_, POLLIN, 0};
  // poll also returns a positive count for error conditions alone, hence the POLLIN test. A
  // negative timeout waits without limit.
  return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace ovn

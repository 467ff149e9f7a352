/*
 * Runs a multiplayer session between machines on one local network. A host broadcasts its room
 * over UDP and hands out member indexes over short TCP connections; a client collects those
 * broadcasts, joins a room and gets its index back. update() drives everything under the lock: it
 * receives datagrams, lets stepMain pass control to stepHost or stepClient, then flushes the send
 * queue of each other member. Joins, leaves and lost peers meet in the member table, which
 * addMember and removeMember change. When a client loses its host outside a match, handOverHost
 * picks a successor that re-forms the room.
 */
#include "engine/online/matching_adhoc.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "engine/online/user_service_manager.h"

namespace ovn {

namespace {

// Set together with the base class instance in createInstance and cleared together in
// destroyInstance, so the two pointers must change as a pair.
MatchingAdhoc* adhocSession = nullptr;

constexpr float kMemberResend = 1.0f;
// Starts the hello timer far beyond any shorter interval, so the first step that advertises sends
// a hello at once.
constexpr float kHelloTimerAtOpen = 9999.0f;
constexpr float kTrafficPeriod = 1.0f;
// Nothing is read from a joining client on its TCP connection, so the host fills both name fields
// of the record it assigns with this text.
constexpr const char* kAssignedName = "no name";
constexpr const char* kLocalUserName = "dummy";
// Offsets of the local-network fields of a room description.
constexpr std::size_t kLifetimeOffset = lan_message::kRoomLifetime;
// The former host's id reuses the bytes of roomId, and the lifetime reuses the start of adhocData.
// Both are reached by memcpy at these offsets, so the asserts below stop the build if RoomInfo and
// the message layout drift apart.
constexpr std::size_t kFormerHostOffset = lan_message::kRoomFormerHost;

static_assert(offsetof(RoomInfo, adhocData) == kLifetimeOffset);
static_assert(offsetof(RoomInfo, roomId) == kFormerHostOffset);

// Takes the descriptor by reference and leaves -1 behind, the value that marks a closed socket
// here. Closing twice, as shutdown() followed by the destructor does, therefore has no effect the
// second time.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool setNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The address must already be in network byte order, while the port is in host order and converted
// here. That is why INADDR_ANY goes through htonl at the callers but addresses taken from a
// sockaddr do not.
sockaddr_in ipv4(std::uint32_t address, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

// Fills the whole field with zeros first, so the text is terminated even when cut to size - 1
// characters, and no old bytes travel in a packet. The size must be at least 1.
void setText(char* destination, std::size_t size, const char* text) {
  std::memset(destination, 0, size);
  std::strncpy(destination, text, size - 1);
}

void setLifetime(RoomInfo& room, float seconds) { std::memcpy(room.adhocData, &seconds, sizeof seconds); }

// The 296-byte body of the member packets: u8 0, 7 bytes, the record.
void memberPayload(std::uint8_t* body, const MemberInfo& info) {
  // Clearing the whole body first keeps stray stack bytes out of the part before the record, which
  // starts at byte 8.
  std::memset(body, 0, PacketManager::kMemberPayloadSize);
  std::memcpy(body + 8, &info, sizeof info);
}

void deactivateChannel(std::int32_t member) {
  if (PacketManager* packets = PacketManager::getInstance()) packets->deactivateMember(member);
}

}  // namespace

// ---- instance ----

MatchingAdhoc* MatchingAdhoc::createInstance(std::int32_t value) {
  // A second call returns the existing session and ignores its value argument.
  if (adhocSession) return adhocSession;
  // The block comes from the engine allocator, so the object is built in place, and
  // destroyInstance has to run the destructor and release the block itself.
  void* block = memory::allocate(sizeof(MatchingAdhoc), "MatchingAdhoc", 0);
  if (!block) return nullptr;
  adhocSession = new (block) MatchingAdhoc();
  setInstance(adhocSession);
  adhocSession->configure(value);
  return adhocSession;
}

void MatchingAdhoc::destroyInstance() {
  if (!adhocSession) return;
  MatchingAdhoc* session = adhocSession;
  // The session stays registered while it shuts down. Both instance pointers are cleared before
  // the destructor runs, so a lookup never returns a destroyed object.
  session->shutdown();
  adhocSession = nullptr;
  setInstance(nullptr);
  session->~MatchingAdhoc();
  memory::release(session);
}

MatchingAdhoc* MatchingAdhoc::getAdhocInstance() { return adhocSession; }

MatchingAdhoc::MatchingAdhoc() : config_(LanConfig::fromEnvironment()) {}

MatchingAdhoc::~MatchingAdhoc() {
  closeHelloSocket();
  closeListenSocket();
  closeJoinSocket();
  roomList_.clear();
}

void MatchingAdhoc::configure(std::int32_t value) {
  // This value goes out in the hellos of a hosted room, and readHello drops hellos that carry a
  // different one, so only sessions configured alike see each other.
  modeValue_ = kModeBase + value;
  keepAliveInterval_ = 2.0f;
  silenceTimeout_ = 10.0f;
}

void MatchingAdhoc::shutdown() {
  closeHelloSocket();
  closeListenSocket();
  closeJoinSocket();
  Socket::destroyInstance();
  if (PacketManager::getInstance()) PacketManager::destroyInstance();
  freeMemberTable();
  roomList_.clear();
}

void MatchingAdhoc::closeHelloSocket() { closeFd(helloSocket_); }
void MatchingAdhoc::closeListenSocket() { closeFd(listenSocket_); }
void MatchingAdhoc::closeJoinSocket() { closeFd(joinSocket_); }

// ---- update ----

std::int32_t MatchingAdhoc::update(float dt) {
  // addMember, removeMember and flushMember take this lock again further down, and addMember does
  // so once more through storeMember, so it must allow nested locking by one thread.
  lock();
  // Receiving comes before the state step, so a peer's departure or an error raised by a packet is
  // acted on in the same update.
  if (Socket* socket = Socket::getInstance()) socket->receiveAll(*this);
  stepMain(dt);
  if (inRoom_) {
    updateTimeouts(dt);
    deliverAllReceived(dt);
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      if (isMemberPresent(i) && !isOwnIndex(i)) flushMember(memberSlot(i));
    }
    countTraffic(dt);
    applyPendingKick();
    sessionTime_ += dt;
  }
  if (playing_) gameTime_ += dt;
  unlock();
  return updateResult_;
}

// Takes one state per call. From construction, the first update sets 2, the second sets 20, the
// third does the start work and reaches idle, and the fourth is the first that can honour
// startRequest_.
void MatchingAdhoc::stepMain(float dt) {
  switch (state_) {
    case kStateConstructed:
    case 1:
      state_ = 2;
      break;
    case 2:
      state_ = 20;
      break;
    case 20:
      if (startCallback_) startCallback_(startUser_);
      ownMember_.userId = MemberUserId{};
      setText(ownMember_.userId.name, sizeof ownMember_.userId.name, kLocalUserName);
      Socket::createInstance();
      // If the host's name cannot be read, the state stays 20 and this whole step runs again in
      // the next update.
      if (readOwnAddress()) state_ = kStateIdle;
      break;
    case kStateIdle:
      updateResult_ = kUpdateRunning;
      if (!startRequest_) break;
      startRequest_ = false;
      if (host_) {
        hostState_ = 1;
        state_ = kStateHostFlow;
      } else {
        clientState_ = 1;
        state_ = kStateClientFlow;
      }
      break;
    case kStateHostFlow:
      stepHost(dt);
      // The sub-state numbers act as results for this level: 17 returns to idle, 19 ends the
      // session, and 18 or one of the tested error bits closes the room and waits for the caller's
      // acknowledgement.
      if (hostState_ == 17) {
        hostState_ = 0;
        state_ = kStateIdle;
      } else if (hostState_ == 19) {
        closeHostedRoom();
        hostState_ = 0;
        state_ = kStateTerminated;
      } else if (hostState_ == 18 || (errorFlags_ & (kErrorContactLost | 0x10)) != 0) {
        closeHostedRoom();
        hostState_ = 0;
        state_ = kStateClosed;
      }
      break;
    case kStateClientFlow:
      stepClient(dt);
      // Same scheme as for the host: 21 is idle, 23 ends the session, 22 is closed. When
      // stepClient takes over as host it has already changed state_ and left clientState_ at 0, so
      // without an error bit none of these branches undoes the switch.
      if (clientState_ == 21) {
        clientState_ = 0;
        state_ = kStateIdle;
      } else if (clientState_ == 23) {
        leaveSession();
        clientState_ = 0;
        state_ = kStateTerminated;
      } else if (clientState_ == 22 || (errorFlags_ & (kErrorContactLost | 0x10)) != 0) {
        leaveSession();
        clientState_ = 0;
        state_ = kStateClosed;
      }
      break;
    case 29:
      updateResult_ = kUpdateLanIdle;
      break;
    case kStateClosed:
      // kUpdateClosed is reported on each update until the caller acknowledges it; only then can
      // another start request be taken.
      if (closeAcknowledged_) {
        closeAcknowledged_ = false;
        updateResult_ = kUpdateRunning;
        state_ = kStateIdle;
      } else {
        updateResult_ = kUpdateClosed;
      }
      break;
    case kStateTerminated:
      started_ = false;
      terminate();
      updateResult_ = kUpdateTerminated;
      break;
    default:
      break;
  }
}

bool MatchingAdhoc::readOwnAddress() {
  if (config_.ownAddressSet) {
    ownAddress_ = config_.ownAddress;
    return true;
  }
  char name[256] = {};
  // Passing one byte less than the buffer keeps its last zero as a terminator, even if a long name
  // is cut.
  if (::gethostname(name, sizeof name - 1) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) == 0) {
    // The last address of the host name, as the session has always taken it.
    for (const addrinfo* a = found; a; a = a->ai_next) {
      if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
        ownAddress_ = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      }
    }
    ::freeaddrinfo(found);
  }
  // A failed lookup also counts as done: ownAddress_ keeps the value it had and the start goes on.
  return true;
}

void MatchingAdhoc::readOwnName() {
  UserServiceManager* users = UserServiceManager::getInstance();
  UserService* user = users ? users->userService(-1) : nullptr;
  if (!user) return;
  UserInfo info;
  user->getUserInfo(info);
  user->copyName(info, ownMember_.name, static_cast<std::int32_t>(sizeof ownMember_.name));
}

void MatchingAdhoc::countTraffic(float dt) {
  // The rates are bits since the last mark, taken once the timer has passed one second. With 5000
  // bytes sent and a mark of 3000, sentRate_ becomes (5000 - 3000) * 8 = 16000. The timer restarts
  // from zero and drops any excess, so a window can be slightly longer than a second.
  trafficTimer_ += dt;
  if (trafficTimer_ <= kTrafficPeriod) return;
  trafficTimer_ = 0.0f;
  sentRate_ = (bytesSent_ - sentMark_) * 8;
  deliveredRate_ = (bytesDelivered_ - deliveredMark_) * 8;
  sentMark_ = bytesSent_;
  deliveredMark_ = bytesDelivered_;
}

// ---- host flow ----

void MatchingAdhoc::stepHost(float dt) {
  // The usual path is 1, 2, 3 (waiting for a create request), 4 (opening) and 7 (room open). A
  // match runs through 10, 11 and 12 back to 7, and leaving goes through 15 back to 2 with a new
  // member table.
  switch (hostState_) {
    case 0:
      hostState_ = 1;
      break;
    case 1:
      hostState_ = 2;
      break;
    // Entered from stepClient when this machine takes over a lost host's room. It raises the
    // create request itself, so state 3 goes on to open the room without the caller asking.
    case 20:
      createRequest_ = true;
      [[fallthrough]];
    case 2:
      createMemberTable();
      setOwnIndex(0);
      setHostIndex(0);
      hostState_ = 3;
      break;
    case 3:
      if (stopRequest_) {
        stopRequest_ = false;
        leaveRequest_ = false;
        playing_ = false;
        // Stopping during a take-over must also drop the create request that state 20 raised, or
        // the next start would open a room nobody asked for.
        if (reforming_) {
          inRoom_ = false;
          reforming_ = false;
          createRequest_ = false;
        }
        hostState_ = 17;
      } else if (createRequest_) {
        createRequest_ = false;
        hostState_ = 4;
      }
      break;
    case 4: {
      // Zero leaves the state at 4, so opening is tried again in the next update; a negative
      // result ends the session.
      const std::int32_t opened = openRoom();
      if (opened > 0) hostState_ = 7;
      if (opened < 0) hostState_ = 19;
      break;
    }
    case 7:
      if (!inRoom_) {
        hostState_ = 15;
      } else if (leaveRequest_) {
        leaveRequest_ = false;
        playing_ = false;
        inRoom_ = false;
        hostState_ = 15;
      } else if (isMemberMarked(ownIndex_)) {
        playing_ = true;
        hostState_ = 10;
      } else if (reservedSlots_ > 0 && reformTimer_ > 0.0f) {
        reformTimer_ -= dt;
        if (reformTimer_ <= 0.0f) {
          reformTimer_ = 0.0f;
          reservedSlots_ = 0;
          ownRoom_.reservedSlots = 0;
          sendHello();
        }
      }
      break;
    case 10:
      // update() has already added one frame to gameTime_ after state 7 set playing_, so the clock
      // is reset here, one step later.
      gameTime_ = 0.0f;
      setMatchOpened(true);
      hostState_ = 11;
      break;
    case 11:
      // The leave request is only looked at, not cleared. It stays set until state 7 runs again
      // two updates later and closes the room.
      if (!leaveRequest_ && isMemberMarked(ownIndex_)) break;
      playing_ = false;
      hostState_ = 12;
      break;
    case 12:
      hostState_ = 7;
      break;
    case 13:
    case 15:
      closeHostedRoom();
      hostState_ = 2;
      break;
    default:
      break;
  }
  // Also runs in the update that opened the room, since state 4 has just become 7 by this point.
  if (hostState_ >= 4 && hostState_ != 19) advertiseAndAccept(dt);
}

// Returns 1 with the room open, 0 for a failure that stepHost tries again, and -1 for one that
// ends the session. Sockets left from an earlier attempt are closed before new ones are made.
std::int32_t MatchingAdhoc::openRoom() {
  errorFlags_ = 0;
  closeHelloSocket();
  helloSocket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (helloSocket_ < 0) return -1;
  const int on = 1;
  // The system refuses to send to a broadcast address unless this option is set.
  if (::setsockopt(helloSocket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    closeHelloSocket();
    return -1;
  }
  closeListenSocket();
  listenSocket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listenSocket_ < 0) return 0;
  // A room opened again at once must not wait for the last room's closed
  // connections to time out.
  (void)::setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in any = ipv4(htonl(INADDR_ANY), config_.joinPort());
  if (::bind(listenSocket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    closeListenSocket();
    closeHelloSocket();
    return -1;
  }
  // acceptJoin calls accept() on every update with an open room, so a blocking socket would stall
  // the frame until somebody joined.
  if (!setNonBlocking(listenSocket_) || ::listen(listenSocket_, kListenBacklog) != 0) {
    closeListenSocket();
    return 0;
  }

  readOwnName();
  setOwnIndex(0);
  ownRoom_ = RoomInfo{};
  ownRoom_.hostMember = ownMember_;
  ownRoom_.maxMembers = static_cast<std::uint8_t>(maxMembers_);
  ownRoom_.memberCount = 0;
  ownRoom_.modeValue = static_cast<std::uint32_t>(modeValue_);
  setLifetime(ownRoom_, kRoomLifetime);
  // reforming_ must still be set here: it decides whether the hello carries the reserved places
  // and the former host's id, by which the remaining members recognise the room. It is cleared
  // only after the timer below has used it too.
  ownRoom_.reservedSlots = reforming_ ? static_cast<std::uint8_t>(reservedSlots_) : 0;
  const std::uint32_t former = reforming_ ? formerHost_ : 0;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&ownRoom_) + kFormerHostOffset, &former, sizeof former);
  ownMember_.address = ownAddress_;
  addMember(0, &ownMember_);

  inRoom_ = true;
  sessionTime_ = 0.0f;
  helloTimer_ = kHelloTimerAtOpen;
  for (std::int32_t i = 0; i <= kMemberSlots; ++i) deactivateChannel(i);
  reformTimer_ = reforming_ ? kReformTime : 0.0f;
  reforming_ = false;

  // Peers send to gamePortBase() plus the receiver's member index, so the receiving side is
  // reopened once the own index is settled.
  if (Socket* socket = Socket::getInstance()) {
    socket->closeSend();
    socket->closeReceive();
    socket->openSend();
    socket->openReceive(config_.gamePortBase(), ownIndex_);
  }
  sendHello();
  return 1;
}

void MatchingAdhoc::advertiseAndAccept(float dt) {
  if (!inRoom_) {
    advertising_ = false;
    return;
  }
  // Hellos stop while the room is full or closed to joins, and start again as soon as a place is
  // free.
  advertising_ = joinable_ && ownRoom_.memberCount < getMaxMembers();
  if (advertising_) {
    helloTimer_ += dt;
    if (helloTimer_ > kHelloInterval) {
      helloTimer_ = 0.0f;
      sendHello();
    }
  }
  // Connections are taken even when no hellos go out, so a client acting on an older hello gets a
  // refusal instead of waiting for its time limit.
  acceptJoin();
}

void MatchingAdhoc::sendHello() {
  // A hello is a four-byte tag followed by ownRoom_ as it lies in memory. The result of sending is
  // ignored, because a later hello replaces a lost one.
  if (helloSocket_ < 0) return;
  std::uint8_t hello[lan_message::kHelloSize];
  std::memcpy(hello, "OVNM", 4);
  std::memcpy(hello + 4, &ownRoom_, sizeof ownRoom_);
  const sockaddr_in target = ipv4(config_.helloAddress, config_.helloPort());
  (void)::sendto(helloSocket_, hello, sizeof hello, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

void MatchingAdhoc::acceptJoin() {
  if (listenSocket_ < 0) return;
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  // Takes at most one connection per call; others wait in the listen backlog for later updates.
  const int fd = ::accept(listenSocket_, reinterpret_cast<sockaddr*>(&peer), &peerLength);
  if (fd < 0) return;
  std::int32_t slotIndex = -1;
  // The lowest free index wins. With four places and 0, 1 and 3 taken, the newcomer gets 2. The
  // host holds index 0 from openRoom on.
  for (std::int32_t i = 0; i < maxMembers_ && i < kMemberSlots; ++i) {
    if (memberTable_ && memberTable_[i].info.memberIndex == -1) {
      slotIndex = i;
      break;
    }
  }
  std::uint8_t reply[lan_message::kJoinReplySize] = {};
  MemberInfo record;
  const bool accepted = slotIndex >= 0 && joinable_ && peer.sin_family == AF_INET;
  if (accepted) {
    record.memberIndex = slotIndex;
    // The address is the one the connection came from, not one the client states, and it stays in
    // network byte order.
    record.address = peer.sin_addr.s_addr;
    setText(record.name, sizeof record.name, kAssignedName);
    setText(record.userId.name, sizeof record.userId.name, kAssignedName);
    std::memcpy(reply, "CNOK", 4);
    std::memcpy(reply + 8, &record, sizeof record);
  } else {
    std::memcpy(reply, "CNNG", 4);
  }
  // The reply fits a fresh connection's buffer; a peer that is already gone
  // (or takes less) gets nothing, and no slot is taken for it.
  (void)setNonBlocking(fd);
  // MSG_NOSIGNAL turns a write to a closed connection into an error return, where the default
  // would raise SIGPIPE and could end the process.
  const ssize_t sent = ::send(fd, reply, sizeof reply, MSG_NOSIGNAL);
  if (accepted && sent == static_cast<ssize_t>(sizeof reply)) {
    addMember(slotIndex, &record);
    announceMember(slotIndex, &record);
    if (MemberSlot* slot = memberSlot(slotIndex)) slot->announced = true;
  }
  ::close(fd);
}

void MatchingAdhoc::closeHostedRoom() {
  // These flags are cleared before the members are removed, so removeMember does not broadcast a
  // hello for each one that goes.
  playing_ = false;
  inRoom_ = false;
  advertising_ = false;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (isMemberPresent(i)) removeMember(i, false);
  }
  // No joins are taken and no hellos go out while no room is open.
  closeListenSocket();
  closeHelloSocket();
}

// ---- client flow ----

bool MatchingAdhoc::openHelloReceiver() {
  // Hosting uses the same field for the sending socket, so whatever it still holds is closed
  // before the receiver is made.
  closeHelloSocket();
  helloSocket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (helloSocket_ < 0) return false;
  // Several clients on one machine all hear the broadcast hellos.
  const int on = 1;
  (void)::setsockopt(helloSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in any = ipv4(htonl(INADDR_ANY), config_.helloPort());
  if (::bind(helloSocket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
      !setNonBlocking(helloSocket_)) {
    closeHelloSocket();
    return false;
  }
  return true;
}

void MatchingAdhoc::stepClient(float dt) {
  // Searching is state 3, joining is 12 and 13, and the room is 15 with a match in 16 to 18.
  // States 24 and 25 are set by handOverHost after the host was lost.
  switch (clientState_) {
    case 0:
      clientState_ = 1;
      break;
    case 1:
      readOwnName();
      clientState_ = openHelloReceiver() ? 2 : 23;
      break;
    case 2:
      // An ordinary search forgets any re-forming. State 26 enters below these lines because it
      // still needs reforming_ and formerHost_ to recognise the new room.
      reforming_ = false;
      reformTimer_ = 0.0f;
      formerHost_ = 0;
      [[fallthrough]];
    case 26:
      // A join or a stay in a room closed the hello socket; searching again
      // (also for a re-formed room) needs it.
      if (helloSocket_ < 0 && !openHelloReceiver()) {
        clientState_ = 23;
        break;
      }
      setHostIndex(0);
      setOwnIndex(-1);
      reformTimer_ = reforming_ ? kReformTime : 0.0f;
      roomList_.clear();
      createMemberTable();
      clientState_ = 3;
      break;
    case 3:
      if (stopRequest_) {
        stopRequest_ = false;
        leaveRequest_ = false;
        playing_ = false;
        if (reforming_) {
          inRoom_ = false;
          reforming_ = false;
        }
        clientState_ = 21;
      } else if (reformTimer_ > 0.0f && (reformTimer_ -= dt) <= 0.0f) {
        reformTimer_ = 0.0f;
        inRoom_ = false;
        playing_ = false;
        raiseError(kErrorTimeout);
        clientState_ = 22;
      } else if (joinRequest_) {
        joinRequest_ = false;
        clientState_ = 12;
      } else {
        readHello();
        ageRooms(dt);
      }
      break;
    case 12:
      connectToHost();
      break;
    case 13:
      awaitReply(dt);
      break;
    case 15:
      if (!inRoom_) {
        clientState_ = 19;
      } else if (leaveRequest_) {
        leaveRequest_ = false;
        playing_ = false;
        inRoom_ = false;
        clientState_ = 19;
      } else if (isMemberMarked(ownIndex_)) {
        playing_ = true;
        clientState_ = 16;
      }
      break;
    case 16:
      gameTime_ = 0.0f;
      setMatchOpened(true);
      clientState_ = 17;
      break;
    case 17:
      if (!(inRoom_ && leaveRequest_) && isMemberMarked(ownIndex_)) break;
      playing_ = false;
      clientState_ = 18;
      break;
    case 18:
      clientState_ = 15;
      break;
    case 19:
      leaveSession();
      clientState_ = 2;
      break;
    case 24:
      // This machine takes over the room of the host that was lost.
      reforming_ = true;
      // Counted before the slots are cleared. With four members and the host lost, three remain,
      // so three places are reserved, this machine's own included.
      reservedSlots_ = countMembers();
      selfRegistered_ = false;
      // Slots are cleared directly instead of through removeMember, whose callbacks would report
      // every remaining member as having left.
      for (std::int32_t i = 0; i < kMemberSlots; ++i) clearMember(i);
      host_ = true;
      clientState_ = 0;
      hostState_ = 20;
      state_ = kStateHostFlow;
      break;
    case 25:
      // Another member takes over: search for its re-formed room.
      selfRegistered_ = false;
      for (std::int32_t i = 0; i < kMemberSlots; ++i) clearMember(i);
      reforming_ = true;
      clientState_ = 26;
      break;
    default:
      break;
  }
}

void MatchingAdhoc::readHello() {
  if (helloSocket_ < 0) return;
  std::uint8_t bytes[lan_message::kHelloSize];
  sockaddr_in source{};
  socklen_t sourceLength = sizeof source;
  // MSG_TRUNC gives a longer datagram's whole length, which the reader refuses.
  const ssize_t got = ::recvfrom(helloSocket_, bytes, sizeof bytes, MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&source), &sourceLength);
  // An empty queue also ends here, since the non-blocking read then returns -1. At most one hello
  // is taken per update.
  if (got <= 0 || host_ || sourceLength < sizeof source || source.sin_family != AF_INET) return;
  lan_message::Hello hello;
  if (!lan_message::readHello(bytes, static_cast<std::size_t>(got), &hello)) return;
  if (hello.modeValue != static_cast<std::uint32_t>(modeValue_)) return;
  takeHello(hello, source.sin_addr.s_addr);
}

void MatchingAdhoc::takeHello(const lan_message::Hello& hello, std::uint32_t source) {
  if (hello.reservedSlots == 0) {
    // Rooms are keyed by the sender's address, so a machine has one entry. A repeated hello renews
    // only the lifetime and the member count; the other fields stay as first heard.
    const std::int32_t listed = findRoomByAddress(source);
    if (listed >= 0) {
      RoomInfo& room = roomList_[static_cast<std::uint32_t>(listed)];
      setLifetime(room, kRoomLifetime);
      room.memberCount = static_cast<std::uint8_t>(hello.memberCount);
      return;
    }
    RoomInfo room;
    std::memcpy(&room, hello.room, sizeof room);
    // The sender's address replaces the one in the record, so the later connect goes where the
    // hello really came from.
    room.hostMember.address = source;
    setLifetime(room, kRoomLifetime);
    roomList_.push(room);
    return;
  }
  // A hello with reserved places is meant for former members only. It is followed when its id
  // equals the hash of the lost host's name kept in formerHost_, and the join then starts without
  // the caller choosing a room.
  if (!reforming_ || hello.formerHost != formerHost_) return;
  RoomInfo room;
  std::memcpy(&room, hello.room, sizeof room);
  room.hostMember.address = source;
  joinRoom(&room, nullptr, 0, 0);
  reforming_ = false;
  reformTimer_ = 0.0f;
}

void MatchingAdhoc::ageRooms(float dt) {
  for (std::uint32_t i = 0; i < roomList_.count();) {
    // Each pass takes dt off what is left. With 0.01 left and a dt of 0.016 the result is -0.006
    // and the room goes. The index stays put after an erase, so the entry that moves into its
    // place is checked too.
    const float left = roomLifetime(roomList_[i]) - dt;
    setLifetime(roomList_[i], left);
    if (left < 0.0f) {
      roomList_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void MatchingAdhoc::connectToHost() {
  errorFlags_ = 0;
  // The hello socket is not needed while joining. State 2 opens it again when the join fails or
  // the room is left.
  closeHelloSocket();
  deactivateChannel(getHostIndex());
  closeJoinSocket();
  joinSocket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (joinSocket_ < 0 || !setNonBlocking(joinSocket_)) {
    closeJoinSocket();
    clientState_ = 2;
    return;
  }
  // Non-blocking: an unreachable host must not stall the frame; awaitReply
  // sees the connect complete or fail within the reply's time limit.
  const sockaddr_in host = ipv4(currentRoom_.hostMember.address, config_.joinPort());
  connecting_ = false;
  if (::connect(joinSocket_, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect; any other error means the
    // attempt has already failed.
    if (errno != EINPROGRESS) {
      raiseError(errno == ETIMEDOUT ? kErrorTimeout : kErrorNoRoom);
      closeJoinSocket();
      clientState_ = 2;
      return;
    }
    connecting_ = true;
  }
  connectTimer_ = 0.0f;
  refused_ = false;
  reply_.reset(currentRoom_.maxMembers, currentRoom_.hostMember.memberIndex);
  clientState_ = 13;
}

void MatchingAdhoc::awaitReply(float dt) {
  if (connecting_ && joinSocket_ >= 0) {
    pollfd entry{joinSocket_, POLLOUT, 0};
    // A zero timeout makes this a pure check. The socket becomes writable when the connect has
    // either succeeded or failed, and SO_ERROR tells which.
    if (::poll(&entry, 1, 0) > 0) {
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(joinSocket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error != 0) {
        raiseError(error == ETIMEDOUT ? kErrorTimeout : kErrorNoRoom);
        closeJoinSocket();
        clientState_ = 2;
        return;
      }
      connecting_ = false;
    }
  }
  if (!connecting_ && joinSocket_ >= 0) {
    std::uint8_t bytes[kReplyReadSize];
    const ssize_t got = ::recv(joinSocket_, bytes, sizeof bytes, 0);
    // Zero means the host closed the connection before a whole reply arrived. The excluded error
    // codes only mean that nothing can be read yet, and a partial reply stays with reply_ until
    // the next update.
    bool broken = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    if (got > 0) {
      switch (reply_.feed(bytes, static_cast<std::size_t>(got))) {
        case lan_message::JoinReply::Result::kRefused:
          refused_ = true;
          inRoom_ = false;
          closeJoinSocket();
          break;
        case lan_message::JoinReply::Result::kAccepted:
          closeJoinSocket();
          std::memcpy(&ownMember_, reply_.member(), sizeof ownMember_);
          setOwnIndex(ownMember_.memberIndex);
          storeMember(ownIndex_, &ownMember_);
          maxMembers_ = currentRoom_.maxMembers;
          // One bit for each possible index: four members give (1 << 4) - 1 = 15, bits 0 to 3. The
          // shift is defined only for fewer than 32 members.
          memberMask_ = (1u << maxMembers_) - 1;
          if (Socket* socket = Socket::getInstance()) {
            socket->closeSend();
            socket->closeReceive();
            socket->openSend();
            socket->openReceive(config_.gamePortBase(), ownIndex_);
          }
          completeJoin();
          break;
        case lan_message::JoinReply::Result::kInvalid:
          broken = true;
          break;
        case lan_message::JoinReply::Result::kPending:
          break;
      }
    }
    // The connection ended or carried no reply of a host: the join failed.
    if (broken) {
      closeJoinSocket();
      raiseError(kErrorTimeout);
      clientState_ = 2;
      return;
    }
  }
  // Connect and reply share one limit, counted from connectToHost.
  connectTimer_ += dt;
  if (connectTimer_ > kReplyTimeout) {
    closeJoinSocket();
    raiseError(kErrorTimeout);
    clientState_ = 2;
  } else if (refused_) {
    refused_ = false;
    raiseError(kErrorNotAllowed);
    clientState_ = 2;
  } else if (inRoom_) {
    // Starts at 1 because channel 0, the host's, was reset in connectToHost, and completeJoin has
    // since sent option data to the host that a reset now could discard.
    for (std::int32_t i = 1; i < maxMembers_; ++i) deactivateChannel(i);
    sessionTime_ = 0.0f;
    clientState_ = 15;
  }
}

void MatchingAdhoc::completeJoin() {
  inRoom_ = true;
  MemberInfo host = currentRoom_.hostMember;
  const std::int32_t hostIndex = host.memberIndex;
  // The host index is set before the host is stored. The own member comes last, so the option data
  // that addMember sends to all members goes out with the host already in the table.
  setHostIndex(hostIndex);
  addMember(hostIndex, &host);
  announceMember(hostIndex, &host);
  addMember(ownIndex_, &ownMember_);
}

void MatchingAdhoc::leaveSession() {
  playing_ = false;
  inRoom_ = false;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (isMemberPresent(i)) removeMember(i, false);
  }
  closeJoinSocket();
}

void MatchingAdhoc::searchRooms() {
  // Clears the list only for a client outside a room; hellos heard afterwards fill it again.
  if (!host_ && !inRoom_) roomList_.clear();
}

std::int32_t MatchingAdhoc::findRoomByAddress(std::uint32_t address) const {
  for (std::uint32_t i = 0; i < roomList_.count(); ++i) {
    if (roomList_[i].hostMember.address == address) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void MatchingAdhoc::removeRoom(std::int32_t index) {
  if (index >= 0 && static_cast<std::uint32_t>(index) < roomList_.count()) {
    roomList_.eraseAt(static_cast<std::uint32_t>(index));
  }
}

float MatchingAdhoc::roomLifetime(const RoomInfo& room) {
  float seconds = 0.0f;
  std::memcpy(&seconds, room.adhocData, sizeof seconds);
  return seconds;
}

std::uint32_t MatchingAdhoc::roomFormerHost(const RoomInfo& room) {
  std::uint32_t id = 0;
  std::memcpy(&id, reinterpret_cast<const std::uint8_t*>(&room) + kFormerHostOffset, sizeof id);
  return id;
}

// ---- members ----

std::int32_t MatchingAdhoc::findMemberByAddressPort(const std::uint32_t* address, std::uint16_t port) const {
  // The port is expected in network byte order. Slot i is tied to port gamePortBase() + i, so with
  // a base of 5000 slot 2 matches 5002. This tells apart members that share one address on the
  // same machine.
  if (!address || !memberTable_) return -1;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (isMemberPresent(i) && memberTable_[i].info.address == *address &&
        port == htons(static_cast<std::uint16_t>(config_.gamePortBase() + i))) {
      return i;
    }
  }
  return -1;
}

const char* MatchingAdhoc::memberName(std::int32_t index) const {
  // The returned name points into the member table, so it must not be kept after the member is
  // removed. An absent member gives null.
  if (index == kAllMembers) return "ALL MEMBER";
  return isMemberPresent(index) ? memberTable_[index].info.name : nullptr;
}

void MatchingAdhoc::storeMember(std::int32_t index, const MemberInfo* info) {
  MemberSlot* slot = index == kAllMembers ? nullptr : memberSlot(index);
  if (!slot || !info) return;
  lock();
  const bool present = slot->info.memberIndex == index;
  // A client reaches its host at the address it joined: the host's own
  // record names the address its host name resolves to, which may be a
  // loopback alias or another interface's.
  const std::uint32_t address = present && !host_ && isHostIndex(index) ? slot->info.address : info->address;
  // The same member stored again (the host's record of a member it already
  // announced) keeps its queued datagrams, its option block and its flags.
  if (!present || slot->info.address != address) {
    // The option block has to be released before the slot is rebuilt in place, since the new slot
    // no longer knows the old pointer.
    memory::release(slot->option);
    slot->~MemberSlot();
    new (slot) MemberSlot();
  }
  std::memcpy(&slot->info, info, sizeof slot->info);
  slot->info.memberIndex = index;
  slot->info.address = address;
  unlock();
}

void MatchingAdhoc::addMember(std::int32_t index, const MemberInfo* info) {
  MemberSlot* slot = index == kAllMembers ? nullptr : memberSlot(index);
  if (!slot || !info) return;
  lock();
  // storeMember may rebuild the slot and lose its flags, so a mark set before the member's record
  // arrived is carried across.
  const bool marked = slot->marked;
  storeMember(index, info);
  slot->marked = marked;
  const std::int32_t count = countMembers();
  // All reserved places are filled, so the room becomes an ordinary one. With three reserved, the
  // host's own entry counts as one and two returning members make three. If the host is the only
  // one left, its own entry already ends the reservation.
  if (host_ && count == reservedSlots_) {
    reservedSlots_ = 0;
    ownRoom_.reservedSlots = 0;
  }
  if (index == ownIndex_) {
    selfRegistered_ = true;
    memory::release(slot->option);
    slot->option = nullptr;
    slot->optionLength = 0;
    if (optionData_ && optionLength_ > 0) {
      slot->option = static_cast<std::uint8_t*>(
          memory::allocate(static_cast<std::uint64_t>(optionLength_), "MatchingOption", 0));
      if (slot->option) {
        std::memcpy(slot->option, optionData_, static_cast<std::size_t>(optionLength_));
        slot->optionLength = optionLength_;
      }
    }
    slot->hasOption = true;
    sendOptionData(kAllMembers);
  }
  // Guards the callbacks so that storing the same member again does not report it twice. A rebuilt
  // slot starts over, so a different member at this index is reported.
  if (!slot->joinNotified) {
    slot->joinNotified = true;
    if (joinedCallback_) joinedCallback_(index, joinedUser_);
    if (appJoinedCallback_) appJoinedCallback_(index, appJoinedUser_);
    if (host_ && advertising_) sendHello();
    // A mark can reach a client before the member it belongs to; markedMask_ remembers it and it
    // is applied here.
    if (!host_ && (markedMask_ & memberMask(index)) != 0) {
      slot->marked = true;
      if (markedCallback_) markedCallback_(index, markedUser_);
    }
  }
  unlock();
}

void MatchingAdhoc::announceMember(std::int32_t index, const MemberInfo* info) {
  if (!info || index < 0 || index >= kMemberSlots) return;
  // The host tells both sides. If member 2 joins 0 and 1, its record goes to everyone but itself,
  // and then the records of 0 and 1 go to it one by one. Clients skip this and only send their
  // option data.
  if (host_ && index != ownIndex_) {
    std::uint8_t body[PacketManager::kMemberPayloadSize];
    memberPayload(body, *info);
    sendSystemPacketToMask(body, maskWithout(index), PacketManager::SYS_MEMBER_INFO, sizeof body, true,
                           kMemberResend);
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      if (i == index || !isMemberPresent(i)) continue;
      memberPayload(body, memberTable_[i].info);
      sendSystemPacket(body, index, PacketManager::SYS_MEMBER_INFO, sizeof body, true, kMemberResend);
    }
  }
  if (index != ownIndex_) {
    memberJoined_ = true;
    sendOptionData(index);
  }
}

void MatchingAdhoc::removeMember(std::int32_t index, bool /*asKick*/) {
  lock();
  MemberSlot* slot = index == kAllMembers ? nullptr : memberSlot(index);
  // An empty slot ends the call, so removing a member twice sends no second leave packet and fires
  // no second callback.
  if (!slot || slot->info.memberIndex == -1) {
    unlock();
    return;
  }
  if (host_) {
    if (slot->marked) unmarkMember(index);
    std::uint8_t body[PacketManager::kMemberPayloadSize];
    memberPayload(body, slot->info);
    sendSystemPacketToMask(body, maskWithout(index), PacketManager::SYS_MEMBER_LEAVE, sizeof body, true,
                           kMemberResend);
  }
  // The callbacks run before the slot is cleared, so they can still look up the departing member's
  // name.
  if (appLeftCallback_) appLeftCallback_(index, appLeftUser_);
  if (leftCallback_) leftCallback_(index, leftUser_);
  clearMember(index);
  countMembers();
  if (host_ && advertising_ && inRoom_) sendHello();
  unlock();
}

void MatchingAdhoc::flushMember(MemberSlot* slot) {
  if (!slot) return;
  lock();
  Socket* socket = Socket::getInstance();
  const std::int32_t index = slot->info.memberIndex;
  while (multiplay::List::Node* node = slot->sendList.head()) {
    if (socket && index >= 0 && index < kMemberSlots) {
      socket->sendTo(slot->info.address, static_cast<std::uint16_t>(config_.gamePortBase() + index), node->data(),
                     static_cast<std::size_t>(node->length));
    }
    // The node is removed whether or not it was sent. This ends the loop without a socket as well,
    // but those datagrams are then dropped.
    slot->sendList.remove(node);
  }
  unlock();
}

// ---- host hand-over ----

void MatchingAdhoc::onDisconnected(const std::uint32_t* address, bool kicked) {
  if (!address) return;
  // A host just removes the lost member. A client that was kicked leaves with an error, while any
  // other loss goes to handOverHost, which tells a lost host from a lost member.
  if (host_) {
    const std::int32_t index = findMemberByAddress(address);
    if (index >= 0) removeMember(index, kicked);
    return;
  }
  if (kicked) {
    leaveRoom();
    raiseError(kErrorKicked);
    return;
  }
  const std::int32_t index = findMemberByAddress(address);
  if (index >= 0) handOverHost(index);
}

void MatchingAdhoc::handOverHost(std::int32_t index) {
  if (!isMemberPresent(index)) return;
  const bool wasHost = isHostIndex(index);
  // Taken before removeMember, which clears the slot. Each remaining client hashes the same name
  // from its own table, so all arrive at the same id for the re-formed room.
  const std::uint32_t formerName = crc32String(memberTable_[index].info.name);
  removeMember(index, false);
  if (!wasHost) return;
  std::int32_t next = -1;
  // During a match, or with userFlag_ set, nobody takes over and the loss of the host ends in a
  // contact error, on which stepMain closes the session.
  if (!playing_ && !userFlag_) {
    for (std::int32_t step = 1; step < maxMembers_; ++step) {
      // Searches upward from the lost host and wraps around. With four places and host 2 lost, the
      // order is 3, 0, 1. Clients with equal tables pick the same successor without exchanging a
      // packet.
      const std::int32_t candidate = (index + step) % maxMembers_;
      if (isMemberPresent(candidate)) {
        next = candidate;
        break;
      }
    }
  }
  if (next < 0) {
    raiseError(kErrorContactLost);
    return;
  }
  setHostIndex(next);
  formerHost_ = formerName;
  // The successor goes to 24 and opens the room as host; the others go to 25 and listen for its
  // hello.
  clientState_ = isOwnIndex(next) ? 24 : 25;
}

}  // namespace ovn

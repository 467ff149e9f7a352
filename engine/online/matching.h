#pragma once
// ovn::Matching: the engine's online session.
//
// One object finds, creates, joins and leaves a room of up to eight members,
// keeps the table of members and moves opaque datagrams between them. The
// transports (Steam lobbies, the local network) derive from it and do their
// work in the operations they override; the base holds the state that every
// transport shares and the operations that do not depend on the transport.
// At most one session exists at a time: its creator stores it as the active
// session, which every user reads through getInstance() (null while no
// session exists).
//
// Members are numbered 0 to 7; member index 8 means every member (the
// broadcast member of the local-network session). A member slot is present
// while its member index is not -1.
//
// Requests: the request operations (start, stop, createRoom, joinRoom,
// leaveRoom, kickMember) only set request fields; the transport's update
// consumes them in its state machine.
//
// Threads: the game, the packet manager and the network task use the session
// from the task tree; transport callbacks may arrive from elsewhere. lock()
// serialises them over the member table, the send and receive lists and the
// transport (re-entrant for the same thread); deliverReceived releases it
// while the receive callback runs. The queries read plain fields and are
// called from the main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/online/user_service_manager.h"

namespace ovn {

#pragma pack(push, 4)
// The user of a member record: the 136 bytes of a UserInfo (user id, then
// its name) at 4-byte alignment, where the record places them.
struct MemberUserId {
  std::uint64_t userId = 0;
  char name[128] = {};
};

// One member (288 bytes, little-endian); also the body of the member and
// mark system packets, so the layout is fixed.
struct MemberInfo {
  std::uint32_t address = 0;         // IPv4 address on the local network, 0 on Steam
  std::uint32_t address2 = 0xFFFFFFFFu;  // second address word; -1 when unset
  std::int32_t memberIndex = -1;     // 0 to 7; -1: empty record
  char name[128] = {};               // display name, NUL-terminated
  MemberUserId userId;               // offset 140 ("dummy" names the local machine on the local network)
  std::uint8_t padding[4] = {};
  std::uint64_t platformId = 0;      // offset 280
};

// One room (672 bytes, little-endian): a search result, the hosted room or
// the joined room; the local-network hello carries it, so the layout is fixed.
struct RoomInfo {
  std::uint8_t maxMembers = 8;
  std::uint8_t memberCount = 0;
  std::uint8_t reservedSlots = 0;  // local network only
  std::uint8_t roomFlag = 0;
  std::uint32_t modeValue = 0;  // the host session's mode value (local network only)
  std::int32_t attributes[7] = {};
  std::uint8_t binary[64] = {};
  std::uint8_t extBinary[256] = {};
  std::uint8_t adhocData[8] = {};  // local-network session's own use
  std::int32_t adhocValue = -1;    // local-network session's own use
  std::uint64_t roomId = 0;        // the Steam lobby id; the local network's own use
  std::uint8_t passwordFlag = 0;   // 255: protected by a password
  std::uint8_t passwordPadding[7] = {};
  MemberInfo hostMember;  // offset 384
};
#pragma pack(pop)

static_assert(sizeof(UserInfo) == 136);
static_assert(sizeof(MemberUserId) == sizeof(UserInfo));
static_assert(sizeof(MemberInfo) == 288);
static_assert(sizeof(RoomInfo) == 672);

namespace multiplay {

// A singly chained list of data blocks, head and tail. Each node is one
// allocation ("multiplay::List") of a 16-byte header (next node, data
// length) and the data, rounded up to a multiple of 4. The list owns its
// nodes; the caller serialises access (the session lock).
class List {
public:
  struct Node {
    Node* next;
    std::uint64_t length;
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
  };
  static_assert(sizeof(Node) == 16);

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() { clear(); }

  // Appends a node with a copy of length bytes of data (data may be null:
  // the bytes are zero). Null when memory is exhausted.
  Node* append(const void* data, std::uint64_t length);
  // Appends node, made by the caller as one allocation ("multiplay::List")
  // with room for its length of data; the list owns it from then on.
  void link(Node* node);
  // Takes node out of the chain (fixing head and tail) without freeing it;
  // false when node is not in the list.
  bool detach(Node* node);
  // Takes node out of the chain and frees it.
  void remove(Node* node);
  static void freeNode(Node* node);
  void clear();

  Node* head() const { return head_; }
  Node* tail() const { return tail_; }
  bool empty() const { return head_ == nullptr; }
  std::uint32_t count() const;

private:
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

}  // namespace multiplay

// One slot of the member table: the member record and its run-time fields.
struct MemberSlot {
  MemberInfo info;
  bool marked = false;        // takes part in the current match
  bool hasOption = false;     // an option block from this member arrived
  bool announced = false;     // the member-joined step ran for this slot (Steam)
  bool joinNotified = false;  // the joined callbacks ran for this slot (Steam)
  float silence = 0.0f;       // seconds since the member was last heard
  multiplay::List sendList;   // outgoing datagrams
  multiplay::List receiveList;  // incoming: f32 delay, then the datagram
  std::uint64_t clearedWord = 0;
  std::uint8_t* option = nullptr;  // "MatchingOption"
  std::int32_t optionLength = 0;
  // Local-network session only: the member's datagram port (network order)
  // and its link state.
  std::uint16_t adhocPort = 0;
  std::int32_t adhocLink = -1;
};

class Matching {
public:
  static constexpr std::int32_t kMemberSlots = 8;
  static constexpr std::int32_t kAllMembers = 8;  // member index meaning every member

  // Main states (state_).
  static constexpr std::int32_t kStateConstructed = 0;
  static constexpr std::int32_t kStateIdle = 24;
  static constexpr std::int32_t kStateHostFlow = 25;
  static constexpr std::int32_t kStateClientFlow = 26;
  static constexpr std::int32_t kStateClosed = 30;
  static constexpr std::int32_t kStateTerminated = 31;
  // Update results (update and updateResult_).
  static constexpr std::int32_t kUpdateRunning = 0;
  static constexpr std::int32_t kUpdateLanIdle = 1;
  static constexpr std::int32_t kUpdateClosed = 3;
  static constexpr std::int32_t kUpdateTerminated = 4;

  // Bits of errorFlags_.
  static constexpr std::uint32_t kErrorCreateOrJoin = 0x1;
  static constexpr std::uint32_t kErrorTimeout = 0x2;
  static constexpr std::uint32_t kErrorContactLost = 0x4;
  static constexpr std::uint32_t kErrorNoRoom = 0x20;
  static constexpr std::uint32_t kErrorRoomFull = 0x40;
  static constexpr std::uint32_t kErrorNotAllowed = 0x100;
  static constexpr std::uint32_t kErrorKicked = 0x200;
  static constexpr std::uint32_t kErrorHostLeft = 0x400;
  static constexpr std::uint32_t kErrorPassword = 0x1000;
  static constexpr std::uint32_t kErrorBuildVersion = 0x2000;
  static constexpr std::uint32_t kErrorBlocked = 0x20000;
  // Values of errorCode_.
  static constexpr std::int32_t kCodeNotSignedIn = 0x2010;
  static constexpr std::int32_t kCodeLobbyCreation = 0x7010;

  // System packet types the session sends (through the packet manager).
  static constexpr std::uint16_t kPacketOption = 0x1110;
  static constexpr std::uint16_t kPacketKeepAlive = 0x1210;
  static constexpr std::uint16_t kPacketKeepAlivePlaying = 0x1211;
  static constexpr std::uint16_t kPacketMark = 0x4010;
  static constexpr std::uint16_t kPacketUnmark = 0x4020;
  // The payload of the mark packets: member record, marked mask, 4 zero bytes.
  static constexpr std::uint32_t kMarkPayloadSize = 296;

  // fn(memberIndex, datagram, length, user).
  using ReceiveCallback = void (*)(std::int32_t member, const void* data, std::uint32_t length, void* user);
  // fn(memberIndex, user).
  using MemberCallback = void (*)(std::int32_t member, void* user);
  using StartCallback = void (*)(void* user);

  // The active session, or null.
  static Matching* getInstance();

  // ---- Virtual operations ----
  virtual std::int32_t getState() const { return state_; }
  // Steps the session by dt seconds; an update result.
  virtual std::int32_t update(float /*dt*/) { return kUpdateLanIdle; }
  virtual void start(bool asHost);
  virtual void stop();
  virtual void restart(bool asHost);
  virtual bool isStarted() const { return started_; }
  virtual bool isOnline() const { return state_ >= 20 && state_ <= 26; }
  virtual bool isReady() const { return state_ >= 24 && state_ <= 26; }
  virtual bool isIdle() const { return state_ == kStateIdle; }
  virtual bool isTerminating() const { return state_ == 9; }
  virtual void continueTerminate() {}
  virtual bool reservedA() { return false; }
  // The room sequence's message dialog closed.
  virtual void notifyDialogClosed() {}
  virtual void setPlatformMode(std::int32_t /*value*/) {}
  virtual void notifyInputCancelled(std::int32_t /*value*/) {}
  virtual void reservedB() {}
  // memberJoined_, cleared.
  virtual bool takeMemberJoined();
  virtual bool getUserFlag() const { return userFlag_; }
  virtual void setUserFlag(bool value) { userFlag_ = value; }
  virtual bool isLeaving() const { return leaving_; }
  virtual void setLeaving(bool value) { leaving_ = value; }
  virtual bool isMatchOpened() const { return matchOpened_; }
  virtual void setMatchOpened(bool value) { matchOpened_ = value; }
  virtual bool isTerminated() const { return terminated_; }
  virtual void terminate() {}
  virtual bool setRoomComment(const char16_t* /*text*/) { return false; }
  virtual bool isReservationOpen() const { return false; }
  virtual std::int32_t getRoomCount() const { return static_cast<std::int32_t>(roomList_.count()); }
  // Entry index of the room list; null for an index outside it.
  virtual RoomInfo* getRoom(std::int32_t index);
  virtual RoomInfo* getCurrentRoom() { return &currentRoom_; }
  virtual RoomInfo* getCurrentRoomInfo() { return &currentRoom_; }
  // The room this machine hosts (empty until it has one).
  const RoomInfo* getOwnRoomInfo() const { return &ownRoom_; }
  // Host only: attribute index (0 to 6) = value; returns host_.
  virtual bool setRoomAttribute(std::int32_t index, std::int32_t value);
  virtual void setAttribute(std::int32_t index, std::int32_t value);
  // Comparison kinds: 0 or 1 equal, 2 not equal, 3 <, 4 <=, 5 >, 6 >=.
  virtual void setAttributeComparison(std::int32_t index, std::uint8_t kind);
  // Keeps min(length, 64) bytes (the rest zero).
  virtual void setRoomBinary(const void* data, std::uint32_t length);
  // Keeps min(length, 256) bytes (the rest zero).
  virtual void setRoomExtBinary(const void* data, std::uint32_t length);
  virtual bool setReservedSlots(std::int32_t count);
  virtual bool setReservation(std::int32_t count, bool flag);
  virtual void setRoomFlag(std::uint8_t value) { roomFlag_ = value; }
  // Host outside a room: requests a room of maxMembers (1 to 8; another
  // count is refused) with this machine's option block.
  virtual void createRoom(std::int32_t maxMembers, const void* option, std::int32_t optionLength);
  virtual void searchRooms() {}
  // Client: requests joining room (copied into currentRoom_). A room whose
  // maxMembers is outside 1 to 8 is refused.
  virtual void joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength, std::uint8_t value);
  virtual void leaveRoom();
  // Host in a room with no leave requested: removes member index at the end
  // of the next update.
  virtual void kickMember(std::int32_t index);
  virtual void reservedC() {}
  virtual bool isMemberRegistered() const { return selfRegistered_; }
  virtual bool isInRoom() const { return inRoom_; }
  virtual void setInRoom(bool value) { inRoom_ = value; }
  virtual std::int32_t getMaxMembers() const { return maxMembers_; }
  virtual void setJoinable(bool joinable, bool ownerGrant);
  virtual bool isJoinable() const { return joinable_; }
  virtual bool isOwnerGrant() const { return ownerGrant_; }
  virtual std::uint8_t getRoomFlagByte() const { return currentRoom_.roomFlag; }
  virtual bool isRelayMode() const { return relayMode_; }
  virtual bool hasRoomSpace(const RoomInfo* room) const { return !isRoomFull(room); }
  // room is not null and its member count reaches its maxMembers.
  virtual bool isRoomFull(const RoomInfo* room) const;
  // The slot when present, else null (also for 8 and -1).
  virtual MemberSlot* getMember(std::int32_t index);
  virtual std::uint32_t getMemberAddress2(std::int32_t index) const;
  virtual MemberInfo* getOwnMember() { return &ownMember_; }
  // First present slot whose 136-byte user record equals id; -1 if none.
  virtual std::int32_t findMemberByUserId(const UserInfo* id) const;
  virtual std::int32_t findMemberByAddressPort(const std::uint32_t* /*address*/, std::uint16_t /*port*/) const {
    return -1;
  }
  virtual std::int32_t findMemberByAddress(const std::uint32_t* address) const;
  virtual std::int32_t findMemberByPlatformId(std::uint64_t id) const;
  // index is 0 or more and below getMaxMembers(), the table exists and slot
  // index is present. False for 8 and for -1.
  virtual bool isMemberPresent(std::int32_t index) const;
  // Bit i set where isMemberPresent(i): the table and the seat count read
  // once, for callers that look at every slot each frame.
  std::uint32_t presentMembers() const;
  virtual bool isMemberMarked(std::int32_t index) const;
  virtual std::int32_t getHostIndex() const { return hostIndex_; }
  virtual void setHostIndex(std::int32_t index) { hostIndex_ = index; }
  virtual void setOwnIndex(std::int32_t index);
  // This machine's member index, -1 while unknown.
  virtual std::int32_t getOwnIndex() const { return ownIndex_; }
  virtual bool isOwnIndex(std::int32_t index) const { return index == ownIndex_; }
  virtual bool isHost() const { return host_; }
  virtual bool isClient() const { return !host_; }
  virtual bool isHostIndex(std::int32_t index) const { return index == hostIndex_; }
  virtual bool isNotHostIndex(std::int32_t index) const { return !isHostIndex(index); }
  // Two-way latency in milliseconds; -1.0 when unknown.
  virtual float getMemberLatency(std::int32_t /*index*/) const { return -1.0f; }
  virtual void reservedD() {}
  // Index -1: every member. On the host payload is ignored and the mark
  // packet goes out; on a client payload is the received 296-byte packet
  // body (null: nothing).
  virtual void markMember(std::int32_t index, const void* payload);
  virtual void unmarkMember(std::int32_t index);
  virtual bool isPlaying() const { return playing_; }
  virtual void sendToMember(std::int32_t index, const void* data, std::uint32_t length);
  virtual void sendToRecord(MemberSlot* slot, const void* data, std::uint32_t length);
  virtual void sendToMask(std::uint32_t mask, const void* data, std::uint32_t length);
  // Frees the member table and the option block; clears the active-session
  // pointer when it names this session.
  virtual ~Matching();
  virtual void closeHostedRoom() {}
  virtual void leaveSession() {}
  virtual void storeMember(std::int32_t /*index*/, const MemberInfo* /*info*/) {}
  virtual void addMember(std::int32_t /*index*/, const MemberInfo* /*info*/) {}
  virtual void announceMember(std::int32_t /*index*/, const MemberInfo* /*info*/) {}
  virtual void removeMember(std::int32_t /*index*/, bool /*asKick*/) {}
  // Empties slot index (the broadcast member for 8) and clears bit index of
  // markedMask_.
  virtual void clearMember(std::int32_t index);
  // Silence time-outs and keep-alives of a session in a room.
  virtual void updateTimeouts(float dt);
  // The keep-alive of updateTimeouts alone: every keepAliveInterval_ seconds
  // of dt (a long frame counts as 0), one to all members.
  void sendKeepAlive(float dt);
  // The transport sends everything queued on slot's send list.
  virtual void flushMember(MemberSlot* /*slot*/) {}

  Matching(const Matching&) = delete;
  Matching& operator=(const Matching&) = delete;

  // ---- Non-virtual operations ----
  void setState(std::int32_t value) { state_ = value; }
  void setHostState(std::int32_t value) { hostState_ = value; }
  void setClientState(std::int32_t value) { clientState_ = value; }
  std::int32_t getHostState() const { return hostState_; }
  // 3: the client flow waits for a request; 6 to 9: a search runs.
  std::int32_t getClientState() const { return clientState_; }
  // A room search was asked for and has not started yet.
  bool isSearchRequested() const { return searchRequest_; }
  std::int32_t getUpdateResult() const { return updateResult_; }

  // memberMask_ for index 8, else 1 << index (0 for an index outside 0 to 31).
  std::uint32_t memberMask(std::int32_t index) const;
  std::uint32_t maskWithout(std::int32_t index) const { return memberMask_ & ~memberMask(index); }
  std::uint32_t getMarkedMask() const { return markedMask_; }
  std::uint32_t markedMaskOf(std::int32_t index) const;
  std::uint32_t markedMaskWithout(std::int32_t index) const;
  MemberSlot* getMemberIfMarked(std::int32_t index);

  // Copies this machine's option block ("OptionData"); false when memory is
  // exhausted or length is negative.
  bool setOptionData(const void* data, std::int32_t length);
  void sendOptionData(std::int32_t index);
  const std::uint8_t* optionData() const { return optionData_; }
  std::int32_t optionLength() const { return optionLength_; }

  // Hands slot's received datagrams to the receive callback (see the
  // simulation fields); the caller holds the lock.
  void deliverReceived(MemberSlot* slot, float dt);
  // deliverReceived for every present member other than this machine.
  void deliverAllReceived(float dt);
  // A datagram that arrived from slot's member, queued for delivery with the
  // simulated delay. False when memory is exhausted.
  bool queueReceived(MemberSlot* slot, const void* data, std::uint32_t length);
  // Counts the present slots into ownRoom_'s member count.
  std::int32_t countMembers();

  void setReceiveCallback(ReceiveCallback fn, void* user);
  void setJoinedCallback(MemberCallback fn, void* user);
  void setLeftCallback(MemberCallback fn, void* user);
  void setAppJoinedCallback(MemberCallback fn, void* user);
  void setAppLeftCallback(MemberCallback fn, void* user);
  void setMarkedCallback(MemberCallback fn, void* user);
  void setUnmarkedCallback(MemberCallback fn, void* user);
  void setStartCallback(StartCallback fn, void* user);
  // Stores up to 31 characters of text.
  void setSessionText(const char* text);
  const char* sessionText() const { return sessionText_; }

  // Failure words: errorFlags_ bits (read and cleared by the game),
  // errorCode_, and the platform and system error words that a reader of a
  // terminated session shows (the first non-zero one).
  std::uint32_t errorFlags() const { return errorFlags_; }
  void raiseError(std::uint32_t bits);
  void clearError(std::uint32_t bits) { errorFlags_ &= ~bits; }
  std::int32_t errorCode() const { return errorCode_; }
  std::int32_t platformError() const { return platformError_; }
  std::int32_t systemError() const { return systemError_; }

  // The game saw the closed state: the transport returns to its idle state.
  void acknowledgeClose() { closeAcknowledged_ = true; }

  // A lobby invitation accepted outside the game waits to be joined (the
  // Steam session sets it).
  bool hasPendingLobbyJoin() const { return pendingLobbyJoin_; }

  // The broadcast member (member index 8) of the local-network session.
  MemberSlot* getBroadcastMember() const { return broadcastMember_; }
  bool isBroadcastEnabled() const { return broadcastEnabled_; }
  float silenceTimeout() const { return silenceTimeout_; }
  bool isTimeoutEnabled() const { return timeoutEnabled_; }
  float sessionTime() const { return sessionTime_; }
  // The host's keep-alive says whether its match runs.
  void setHostPlaying(bool playing) { hostPlaying_ = playing; }
  bool isHostPlaying() const { return hostPlaying_; }

  std::uint64_t bytesSent() const { return bytesSent_; }
  std::uint64_t bytesDelivered() const { return bytesDelivered_; }
  // Simulated loss (0 to 1) and delivery delay (base + random x jitter s).
  void setSimulation(float dropRate, float delayBase, float delayJitter);

  // The session lock: counts the nesting in lockDepth_, then takes the mutex.
  void lock();
  void unlock();
  std::int32_t lockDepth() const;

protected:
  // A fresh session: state 0, host role, own index -1, host index 0, eight
  // member slots in use, no member table.
  Matching();

  // Stores (or with null clears) the active-session pointer; the creators of
  // the transports call it.
  static void setInstance(Matching* session);

  // Allocates the eight member slots ("memberTable_"), all empty; a table
  // that exists is emptied instead. False when memory is exhausted.
  bool createMemberTable();
  void freeMemberTable();
  // Slot index 0 to 7 of the table (8: the broadcast member), present or
  // not; null without a table or for another index.
  MemberSlot* memberSlot(std::int32_t index);
  const MemberSlot* memberSlot(std::int32_t index) const;
  // End of update: a pending kick of a present member other than this
  // machine removes it; a pending kick of an empty slot is dropped.
  void applyPendingKick();

  // State and roles.
  std::int32_t state_ = kStateConstructed;
  std::int32_t hostState_ = 0;
  std::int32_t clientState_ = 0;
  std::int32_t updateResult_ = 0;
  std::int32_t modeValue_ = 0;
  std::int32_t hostIndex_ = 0;
  std::int32_t maxMembers_ = kMemberSlots;
  std::uint32_t memberMask_ = 0x3FFFFFFF;  // (1 << maxMembers_) - 1 once a room exists
  std::uint32_t markedMask_ = 0;
  std::int32_t ownIndex_ = -1;
  bool started_ = false;
  bool host_ = true;
  bool inRoom_ = false;
  bool selfRegistered_ = false;
  bool playing_ = false;
  bool hostPlaying_ = false;
  bool relayMode_ = false;
  bool joinable_ = true;
  bool ownerGrant_ = true;

  // Members and rooms.
  MemberInfo ownMember_;
  MemberSlot* memberTable_ = nullptr;
  MemberSlot* broadcastMember_ = nullptr;
  bool broadcastEnabled_ = false;
  RoomInfo ownRoom_;
  SimpleVector<RoomInfo> roomList_;
  RoomInfo currentRoom_;
  std::int32_t attributes_[7] = {};
  std::uint8_t comparisons_[7] = {1, 1, 1, 1, 1, 1, 1};
  std::uint8_t roomBinary_[64] = {};
  std::int32_t roomBinaryLength_ = 0;
  std::uint8_t roomExtBinary_[256] = {};
  std::int32_t roomExtBinaryLength_ = 0;
  std::int32_t reservedSlots_ = 0;
  bool reservationFlag_ = false;
  std::uint8_t roomFlag_ = 0;
  std::uint8_t* optionData_ = nullptr;
  std::int32_t optionLength_ = 0;

  // Requests.
  bool startRequest_ = false;
  bool stopRequest_ = false;
  bool createRequest_ = false;
  bool searchRequest_ = false;
  bool joinRequest_ = false;
  bool leaveRequest_ = false;
  std::uint8_t joinValue_ = 0;
  std::int32_t pendingKick_ = -1;
  bool matchOpened_ = false;
  bool terminated_ = false;
  bool memberJoined_ = false;
  bool closeAcknowledged_ = false;
  bool userFlag_ = false;
  bool leaving_ = false;
  bool pendingLobbyJoin_ = false;

  // Times (seconds).
  float sessionTime_ = 0.0f;
  float keepAliveInterval_ = 2.0f;
  float keepAliveTimer_ = 0.0f;
  float silenceTimeout_ = 30.0f;
  bool timeoutEnabled_ = true;

  // Failure reporting.
  std::uint32_t errorFlags_ = 0;
  std::int32_t errorCode_ = 0;
  std::int32_t platformError_ = 0;
  std::int32_t systemError_ = 0;
  std::uint32_t errorDetail_ = 0;  // zeroed with every raised bit; nothing reads it
  char sessionText_[32] = {};

  // Callbacks.
  ReceiveCallback receiveCallback_ = nullptr;
  void* receiveUser_ = nullptr;
  MemberCallback joinedCallback_ = nullptr;
  void* joinedUser_ = nullptr;
  MemberCallback leftCallback_ = nullptr;
  void* leftUser_ = nullptr;
  MemberCallback appJoinedCallback_ = nullptr;
  void* appJoinedUser_ = nullptr;
  MemberCallback appLeftCallback_ = nullptr;
  void* appLeftUser_ = nullptr;
  MemberCallback markedCallback_ = nullptr;
  void* markedUser_ = nullptr;
  MemberCallback unmarkedCallback_ = nullptr;
  void* unmarkedUser_ = nullptr;
  StartCallback startCallback_ = nullptr;
  void* startUser_ = nullptr;

  // Statistics and simulation.
  std::uint64_t bytesSent_ = 0;
  std::uint64_t bytesDelivered_ = 0;
  float dropRate_ = 0.0f;
  float delayBase_ = 0.0f;
  float delayJitter_ = 0.0f;

private:
  // Marks slot i (callback included).
  void markSlot(std::int32_t index);
  void buildMarkPayload(std::int32_t index, std::uint8_t* payload);

  thread::Mutex mutex_{"Matching"};
  std::int32_t lockDepth_ = 0;
};

}  // namespace ovn

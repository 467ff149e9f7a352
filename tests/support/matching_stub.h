#pragma once
// Online sessions for tests. Header-only.
//
// - MatchingStub: a room of eight member slots with chosen members present,
//   made the active session while it lives. For test programs that link
//   ovn_online.
// - PeerSimulator: the same room seen from this machine with the other
//   members simulated over the message bus: whether this machine hosts (the
//   bus's host flag), the messages the bus forwards to them, and messages
//   that arrive from them. For test programs that also link ovn_app.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/online/matching.h"

namespace ovn::test {

class MatchingStub : public Matching {
public:
  // This machine is member ownIndex; hostIndex hosts the room (this machine
  // is the host when the two are equal).
  MatchingStub(std::int32_t ownIndex, std::int32_t hostIndex, std::initializer_list<std::int32_t> present) {
    createMemberTable();
    memberMask_ = 0xFF;
    ownIndex_ = ownIndex;
    hostIndex_ = hostIndex;
    host_ = ownIndex == hostIndex;
    for (std::int32_t index : present) setPresent(index, true);
    setInstance(this);
  }

  void setPresent(std::int32_t index, bool present) {
    if (MemberSlot* slot = memberSlot(index)) slot->info.memberIndex = present ? index : -1;
  }
  void setMemberMask(std::uint32_t mask) { memberMask_ = mask; }
  void dropMemberTable() { freeMemberTable(); }
  // Member hostIndex hosts the room (this machine when it is its own).
  void setHostRole(std::int32_t hostIndex) {
    hostIndex_ = hostIndex;
    host_ = hostIndex == ownIndex_;
  }

  // The room flow as the transport would report it.
  // A terminated session (state 31) with its platform and system error words.
  void setTerminated(std::int32_t platformError, std::int32_t systemError) {
    state_ = kStateTerminated;
    platformError_ = platformError;
    systemError_ = systemError;
  }
  // Online and idle (state 24), or constructed.
  void setConnected(bool on) { state_ = on ? kStateIdle : kStateConstructed; }
  using Matching::setInRoom;
  // In a room; registered once this machine's record is in the table.
  void setInRoom(bool inRoom, bool registered) {
    inRoom_ = inRoom;
    selfRegistered_ = registered;
  }
  // The search result: rooms {roomId, full}.
  void setRooms(std::initializer_list<std::pair<std::uint64_t, bool>> rooms) {
    roomList_.clear();
    for (const auto& [id, full] : rooms) {
      RoomInfo room;
      room.roomId = id;
      room.memberCount = full ? room.maxMembers : 1;
      roomList_.push(room);
    }
  }
  void setPendingLobbyJoin(bool on) { pendingLobbyJoin_ = on; }
  // Error bits as a failed search or join sets them.
  void raiseError(std::uint32_t bits) { errorFlags_ |= bits; }
  // Makes this room the active session again (after another session made
  // itself the active one).
  void activate() { setInstance(this); }
  std::int32_t update(float /*dt*/) override {
    return state_ == kStateTerminated ? kUpdateTerminated : kUpdateRunning;
  }
  // The id of the last room a join was asked for (whatever the role).
  void joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength, std::uint8_t value) override {
    if (room) joinedRoom_ = room->roomId;
    Matching::joinRoom(room, option, optionLength, value);
  }
  std::uint64_t joinedRoom() const { return joinedRoom_; }
  void searchRooms() override { ++searchRequests_; }
  std::int32_t searchRequests() const { return searchRequests_; }
  // The latency the room measures to member index (milliseconds; -1, no
  // figure, until set).
  void setLatency(std::int32_t index, std::int32_t ms) {
    if (index >= 0 && index < kMemberSlots) latency_[index] = ms;
  }
  float getMemberLatency(std::int32_t index) const override {
    return index >= 0 && index < kMemberSlots ? static_cast<float>(latency_[index]) : -1.0f;
  }

private:
  std::int32_t latency_[kMemberSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::uint64_t joinedRoom_ = 0;
  std::int32_t searchRequests_ = 0;
};

// While it lives:
// - the room of MatchingStub (own index, host index, present members);
// - the bus's session host flag (setNetTaskHostFlag), set when this machine
//   hosts, so isHostOrOffline() is true on the host and false on a client;
// - the bus's event packet layer (setEventPacketHook): every message the bus
//   forwards to peers (routing 2, 3 or 4) is recorded with the member its
//   packet went to (8: every member) and the packet's type and length;
// - inject(): a message as member `sender` sent it, delivered here at the
//   next dispatch (what the packet layer posts for a received message).
// One at a time; a NetTask or an EventPacketManager must not exist beside it
// (each installs the same hooks).
class PeerSimulator : public MatchingStub {
public:
  struct Forward {
    std::int32_t member;  // 0 to 7, or 8 for every member
    std::int32_t type;
    std::uint32_t length;
    vask::message::messageData message;
  };

  PeerSimulator(std::int32_t ownIndex, std::int32_t hostIndex, std::initializer_list<std::int32_t> present)
      : MatchingStub(ownIndex, hostIndex, present), hostFlag_(ownIndex == hostIndex ? 1 : 0) {
    current() = this;
    vask::message::setNetTaskHostFlag(&hostFlag_);
    vask::message::setEventPacketHook(&kLayer);
  }
  ~PeerSimulator() override {
    vask::message::setEventPacketHook(nullptr);
    vask::message::setNetTaskHostFlag(nullptr);
    current() = nullptr;
  }

  // Hands the host role to this machine (true) or to member hostIndex.
  void setHost(bool host, std::int32_t hostIndex) {
    hostFlag_ = host ? 1 : 0;
    host_ = host;
    hostIndex_ = host ? ownIndex_ : hostIndex;
  }

  // Posts {header} with data as member sender sent it: its sender word is
  // sender, its tag the header's, routed for local delivery.
  void inject(std::int32_t sender, const vask::message::MessageHeader& header,
              vask::message::appendData data = {}) const {
    vask::message::MessageSystem* system = vask::message::MessageSystem::getInstance();
    if (!system) return;
    data.routing = vask::message::ROUTE_LOCAL;
    data.tag = header.tag;
    data.sender = sender;
    system->post(header.category, header.code, &data, 0, -1);
  }
  // inject from every present member other than this machine, in member
  // order.
  void injectFromPeers(const vask::message::MessageHeader& header, const vask::message::appendData& data = {}) const {
    for (std::int32_t member = 0; member < kMemberSlots; ++member) {
      if (isMemberPresent(member) && member != ownIndex_) inject(member, header, data);
    }
  }

  // The forwards recorded so far, in sending order.
  const std::vector<Forward>& forwards() const { return forwards_; }
  std::vector<Forward> takeForwards() { return std::exchange(forwards_, {}); }

private:
  static PeerSimulator*& current() {
    static PeerSimulator* simulator = nullptr;
    return simulator;
  }
  // The bus packs a forward, then sends it: the packer keeps the message
  // until its send names the member.
  static void pack(void* /*payload*/, std::int32_t /*category*/, std::int32_t /*code*/,
                   const vask::message::messageData* message) {
    if (current() && message) current()->packed_ = *message;
  }
  static void send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* /*payload*/) {
    if (current()) current()->forwards_.push_back({member, type, length, current()->packed_});
  }
  static constexpr vask::message::EventPacketHook kLayer{&pack, &send};

  std::uint8_t hostFlag_;
  vask::message::messageData packed_;
  std::vector<Forward> forwards_;
};

}  // namespace ovn::test

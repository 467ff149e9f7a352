#pragma once
// ovn::Matching: the engine's online session.
//
// One object finds, creates, joins and leaves a room of up to eight members,
// keeps the table of members and moves datagrams between them. The transports
// (Steam lobbies, the local network) derive from it; the base holds the state
// that every transport shares. At most one session exists at a time: its
// creator stores it as the active session, which every user reads through
// getInstance() (null while no session exists).
//
// Members are numbered 0 to 7; member index 8 means every member. A member
// slot is present while its member index is not -1.
//
// Threads: the game, the packet manager and the network task use the session
// from the task tree; transport callbacks may arrive from elsewhere. lock()
// serialises them (re-entrant for the same thread). The queries below read
// plain fields and are called from the main thread.

#include <cstdint>

#include "engine/core/thread.h"

namespace ovn {

// One slot of the member table. The member record and the run-time fields of
// a slot (marks, silence, send and receive lists, option block) belong to the
// room flows of the transports.
struct MemberSlot {
  std::int32_t memberIndex = -1;  // -1: empty
};

// A room the session lists: its id, its order value (lower first) and
// whether it is full.
struct RoomInfo {
  std::uint64_t id = 0;
  std::int32_t order = 0;
  bool full = false;
};

class Matching {
public:
  static constexpr std::int32_t kMemberSlots = 8;
  static constexpr std::int32_t kAllMembers = 8;  // member index meaning every member

  // The active session, or null.
  static Matching* getInstance();

  // Frees the member table; clears the active-session pointer when it names
  // this session.
  virtual ~Matching();
  Matching(const Matching&) = delete;
  Matching& operator=(const Matching&) = delete;

  virtual std::int32_t getMaxMembers() const { return maxMembers_; }
  // True when index is 0 or more and below getMaxMembers(), the member table
  // exists and slot index is present. False for 8 and for -1.
  virtual bool isMemberPresent(std::int32_t index) const;
  // True while member index is connected: here, while it is present; a
  // transport that tracks its links answers from them.
  virtual bool isMemberConnected(std::int32_t index) const { return isMemberPresent(index); }
  // Member index of the room's host.
  virtual std::int32_t getHostIndex() const { return hostIndex_; }
  virtual void setHostIndex(std::int32_t index) { hostIndex_ = index; }
  virtual void setOwnIndex(std::int32_t index) { ownIndex_ = index; }
  // This machine's member index, -1 while unknown.
  virtual std::int32_t getOwnIndex() const { return ownIndex_; }
  virtual bool isOwnIndex(std::int32_t index) const { return index == ownIndex_; }
  virtual bool isHost() const { return host_; }
  virtual bool isClient() const { return !host_; }
  virtual bool isHostIndex(std::int32_t index) const { return index == hostIndex_; }
  // The measured two-way latency to member index in milliseconds; -1 when
  // there is no figure, which is what every transport answers so far.
  virtual std::int32_t getLatency(std::int32_t /*index*/) const { return -1; }

  // ---- Room flow (the transports fill the state below) ----
  static constexpr std::int32_t kStatusFailed = 31;
  static constexpr std::int32_t kMaxRooms = 32;
  // Steps the session by dt; its status (kStatusFailed: the session failed).
  virtual std::int32_t update(float /*dt*/) { return status_; }
  // Error word 0 or 1 of a failed session (0 for another index).
  std::int32_t errorWord(std::int32_t index) const { return index == 0 || index == 1 ? errorWords_[index] : 0; }
  virtual bool isConnected() const { return connected_; }
  virtual bool isInRoom() const { return inRoom_; }
  virtual bool isRoomComplete() const { return roomComplete_; }
  // The transport's own step (Steam: 3 a room list arrived, 6 to 9 joining).
  virtual std::int32_t state() const { return state_; }
  // The rooms of the last search.
  std::int32_t roomCount() const { return roomCount_; }
  // Room index; an empty room for an index outside the list.
  RoomInfo roomAt(std::int32_t index) const {
    return index >= 0 && index < roomCount_ ? rooms_[index] : RoomInfo();
  }
  virtual void joinRoom(const RoomInfo& room) { joinedRoom_ = room.id; }
  // Searches for rooms again.
  virtual void requestRoomSearch() { ++searchRequests_; }
  // A lobby invitation accepted outside the game waits to be joined.
  bool hasPendingLobbyJoin() const { return pendingLobbyJoin_; }
  // The members present.
  std::int32_t memberCount() const;

  // memberMask_ for index 8, else 1 << index (0 for an index outside 0 to 31).
  std::uint32_t memberMask(std::int32_t index) const;
  std::uint32_t memberMask() const { return memberMask_; }

  // The session lock: counts the nesting in lockDepth_, then takes the mutex.
  void lock();
  void unlock();
  std::int32_t lockDepth() const;

protected:
  // The base state of a new session: host role, own index -1, host index 0,
  // eight member slots in use, no member table.
  Matching();

  // Stores (or with null clears) the active-session pointer; the creators of
  // the transports call it.
  static void setInstance(Matching* session);

  // Allocates the eight member slots ("memberTable_"), all empty; a table
  // that exists is emptied instead. False when memory is exhausted.
  bool createMemberTable();
  void freeMemberTable();
  // Slot index 0 to 7 of the table, present or not; null without a table or
  // for another index.
  MemberSlot* memberSlot(std::int32_t index);

  std::int32_t hostIndex_ = 0;
  std::int32_t ownIndex_ = -1;
  std::int32_t maxMembers_ = kMemberSlots;
  std::uint32_t memberMask_ = 0x3FFFFFFF;  // (1 << maxMembers_) - 1 once a room exists
  bool host_ = true;
  MemberSlot* memberTable_ = nullptr;
  std::int32_t status_ = 0;
  std::int32_t errorWords_[2] = {};
  bool connected_ = false;
  bool inRoom_ = false;
  bool roomComplete_ = false;
  std::int32_t state_ = 0;
  RoomInfo rooms_[kMaxRooms];
  std::int32_t roomCount_ = 0;
  std::uint64_t joinedRoom_ = 0;
  std::int32_t searchRequests_ = 0;
  bool pendingLobbyJoin_ = false;

private:
  thread::Mutex mutex_{"Matching"};
  std::int32_t lockDepth_ = 0;
};

}  // namespace ovn

#pragma once
// LobbyMemberTable: the members of a lobby as the room screens show them:
// eight records, each with the member's slot, a flag (negative for an
// empty member), the account name (UTF-8), the hero kind id, two title ids,
// a ready bit and a friend flag. Member 0 is the lobby's host; the local
// player's member index names its record, whose slot is the local slot.
//
// The names come from peers: they are cut to what a record holds at a
// whole UTF-8 character and always end.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class LobbyMemberTable {
public:
  static constexpr std::int32_t kMembers = 8;
  // Bytes of a name, the terminator included.
  static constexpr std::int32_t kNameCapacity = 64;

  struct Member {
    std::int32_t slot = -1;
    std::int32_t flag = -1;  // negative: empty
    char name[kNameCapacity] = {};
    std::int32_t heroKindId = 0;
    std::int32_t titleIds[2] = {};
    std::uint8_t ready = 0;
    std::uint8_t isFriend = 0;
  };

  // The record of member 0 to 7; null for another index.
  const Member* member(std::int32_t index) const;
  // No record, or its flag is negative.
  bool isEmpty(std::int32_t index) const;
  // Stores record as member index (ignored outside 0 to 7); name (null: "")
  // is cut to 63 bytes at a character boundary.
  void setMember(std::int32_t index, const Member& record, const char* name);
  void clearMember(std::int32_t index);
  void clear();
  // The members whose records are not empty.
  std::int32_t memberCount() const;

  // The local player's member index (-1 unknown) and its slot (-1 while
  // unknown or empty).
  void setLocalMember(std::int32_t index) { localMember_ = index >= 0 && index < kMembers ? index : -1; }
  std::int32_t localMember() const { return localMember_; }
  std::int32_t localSlot() const;

private:
  Member members_[kMembers];
  std::int32_t localMember_ = -1;
};

}  // namespace vask

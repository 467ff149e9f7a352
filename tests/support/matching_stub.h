#pragma once
// A matching session for tests: a room of eight member slots with chosen
// members present, made the active session while it lives. Header-only, for
// test programs that link ovn_online.

#include <cstdint>
#include <initializer_list>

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
    if (MemberSlot* slot = memberSlot(index)) slot->memberIndex = present ? index : -1;
  }
  void setMemberMask(std::uint32_t mask) { memberMask_ = mask; }
  void dropMemberTable() { freeMemberTable(); }
};

}  // namespace ovn::test

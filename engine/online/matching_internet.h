#pragma once
// ovn::MatchingInternet: a variant of the local-network session that keeps
// its whole behaviour, keeps no binary room attributes and holds a short
// list of relay entries (the low 16 bits of chosen members' platform ids).
// It has an instance pointer of its own besides the active session; the
// session manager never creates it.
//
// Threads: as MatchingAdhoc.

#include <cstdint>

#include "engine/online/matching_adhoc.h"

namespace ovn {

class MatchingInternet : public MatchingAdhoc {
public:
  static constexpr std::int32_t kMaxRelays = 7;

  // Makes the session (when no internet session exists) and makes it the
  // active one, configured as MatchingAdhoc::createInstance configures the
  // LAN session. Null when memory is exhausted.
  static MatchingInternet* createInstance(std::int32_t value);
  static void destroyInstance();
  static MatchingInternet* getInternetInstance();

  void setRoomBinary(const void* /*data*/, std::uint32_t /*length*/) override {}
  void setRoomExtBinary(const void* /*data*/, std::uint32_t /*length*/) override {}
  virtual void reservedE() {}
  virtual void reservedF() {}

  // For count 1 to 7: entry i = the low 16 bits of the platform id of member
  // slot indices[i] (0 for an index outside the table), relays on. Other
  // counts, or null indices, change nothing.
  void setRelayMembers(std::int32_t count, const std::uint16_t* indices);
  std::int32_t relayCount() const { return relayCount_; }
  std::uint16_t relayPort(std::int32_t i) const { return i >= 0 && i < kMaxRelays ? relayPorts_[i] : 0; }
  bool isRelayEnabled() const { return relayEnabled_; }

private:
  MatchingInternet() = default;

  std::int32_t relayCount_ = 0;
  std::uint16_t relayPorts_[kMaxRelays] = {};
  bool relayEnabled_ = false;
};

}  // namespace ovn

/*
 * Holds the single internet session: creation makes it the active session and configures it,
 * destruction shuts it down before clearing both pointers, and relay entries are filled from the
 * member table.
 */
#include "engine/online/matching_internet.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {

namespace {
MatchingInternet* internetSession = nullptr;
}  // namespace

MatchingInternet* MatchingInternet::createInstance(std::int32_t value) {
  if (internetSession) return internetSession;
  void* block = memory::allocate(sizeof(MatchingInternet), "MatchingInternet", 0);
  if (!block) return nullptr;
  internetSession = new (block) MatchingInternet();
  setInstance(internetSession);
  internetSession->configure(value);
  return internetSession;
}

void MatchingInternet::destroyInstance() {
  if (!internetSession) return;
  MatchingInternet* session = internetSession;
  session->shutdown();
  internetSession = nullptr;
  setInstance(nullptr);
  session->~MatchingInternet();
  memory::release(session);
}

MatchingInternet* MatchingInternet::getInternetInstance() { return internetSession; }

void MatchingInternet::setRelayMembers(std::int32_t count, const std::uint16_t* indices) {
  if (count < 1 || count > kMaxRelays || !indices) return;
  for (std::int32_t i = 0; i < count; ++i) {
    // An index past the table, or one without a slot, yields a zero entry that still counts
    // towards relayCount_. A platform id of 0x12345 gives the entry 0x2345.
    const MemberSlot* slot = indices[i] < kMemberSlots ? memberSlot(indices[i]) : nullptr;
    relayPorts_[i] = slot ? static_cast<std::uint16_t>(slot->info.platformId & 0xFFFF) : 0;
  }
  relayCount_ = count;
  relayEnabled_ = true;
}

}  // namespace ovn

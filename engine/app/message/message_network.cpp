/*
 * Holds two borrowed pointers that the network objects install, and reads host status through the
 * flag pointer on each call, so a changed flag byte alters routing at once.
 */
#include "engine/app/message/message_network.h"

#include "engine/app/message/message_data.h"
#include "engine/online/matching.h"

namespace vask::message {

namespace {
const EventPacketHook* installedEventPacketHook = nullptr;
const std::uint8_t* netTaskHostFlag = nullptr;
}  // namespace

void setEventPacketHook(const EventPacketHook* hook) { installedEventPacketHook = hook; }

const EventPacketHook* eventPacketHook() { return installedEventPacketHook; }

void setNetTaskHostFlag(const std::uint8_t* hostFlag) { netTaskHostFlag = hostFlag; }

// The null test must come first: it guards the dereference.
bool isHostOrOffline() { return netTaskHostFlag == nullptr || *netTaskHostFlag != 0; }

std::int32_t hostRouting() { return isHostOrOffline() ? ROUTE_LOCAL : ROUTE_HOST; }

std::int32_t getNetworkSenderId() {
  ovn::Matching* matching = ovn::Matching::getInstance();
  // Member 0 online also yields 0, so this value alone cannot tell offline from online.
  return matching ? matching->getOwnIndex() : 0;
}

}  // namespace vask::message

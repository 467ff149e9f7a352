#pragma once
// The message bus and the online session.
//
// Messages routed to peers travel as event packets of the game's network
// layer, and senders choose their routing by whether this machine hosts the
// session. Those objects (the network session task NetTask and the event
// packet layer EventPacketManager) are game code, which the engine does not
// include; each of them installs itself here while it exists:
//
// - NetTask installs the address of its host flag byte when it is created
//   and removes it when it is destroyed (setNetTaskHostFlag).
// - EventPacketManager installs its packer and its send operation when its
//   layer is created and removes them when the layer is destroyed
//   (setEventPacketHook).
//
// The matching session is engine code (ovn::Matching) and is read directly.
//
// Threads: installed, removed and read on the main task thread only.

#include <cstdint>

namespace vask::message {

struct messageData;

// Forwarded messages travel as event packets of this type and payload size.
inline constexpr std::int32_t kMessagePacketType = 49;
inline constexpr std::uint32_t kMessagePacketSize = 160;

// The event packet layer as the message system uses it.
struct EventPacketHook {
  // Fills the kMessagePacketSize-byte payload of a forwarded message.
  void (*packMessagePacket)(void* payload, std::int32_t category, std::int32_t code, const messageData* message);
  // Sends a payload as an event packet of the given type to member 0 to 7,
  // or 8 for every member.
  void (*send)(std::int32_t member, std::int32_t type, std::uint32_t length, const void* payload);
};

// hook must outlive its installation; null removes it. While no hook is
// installed the event packet layer counts as absent and nothing is forwarded.
void setEventPacketHook(const EventPacketHook* hook);
const EventPacketHook* eventPacketHook();

// hostFlag: the NetTask's host flag byte (non-zero when this machine hosts
// the session), or null while no NetTask exists.
void setNetTaskHostFlag(const std::uint8_t* hostFlag);

// True when no NetTask exists or its host flag is set.
bool isHostOrOffline();
// ROUTE_LOCAL on the host or offline, else ROUTE_HOST: a client's message
// reaches only the host, which delivers it.
std::int32_t hostRouting();
// The local member index of the active matching session, or 0 without one.
std::int32_t getNetworkSenderId();

}  // namespace vask::message

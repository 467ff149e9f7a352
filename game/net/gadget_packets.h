#pragma once
// The one-time packets the host's gadgets send the other machines of an
// online match: the capture state of a capture point (type 7) and the health
// of a magic base (type 8).
//
// The gadgets sit above the network layer, so a receiver here checks a
// packet and hands its values to an applier the game installs at start-up
// (install also takes the packet type's slot of OnetimePacketManager; null
// gives the slot back). A packet is refused unless it comes from the host
// of the running session and has exactly its length and sound values: a
// capturer of -1 to 2; finite health and maximum health, neither negative.
//
// Threads: the main task thread.

#include <cstdint>

namespace vask {

class CapturePacketReceiver {
public:
  // {i32 actor name id of the capture point, i32 capturer}.
  static constexpr std::uint32_t kLength = 8;

  using Apply = void (*)(std::uint32_t nameId, std::int32_t capturer);
  static void install(Apply apply);
  // The last capturer a packet carried (-1 before any).
  static std::int32_t lastCapturer();
  // The receiver OnetimePacketManager calls; true when the packet was
  // accepted (an accepted packet reaches the applier when one is installed).
  static bool receive(std::int32_t sender, const void* payload, std::uint32_t length);
};

class HealthPacketReceiver {
public:
  // {f32 health, f32 maximum health, u32 actor name hash of the gadget}.
  static constexpr std::uint32_t kLength = 12;

  using Apply = void (*)(float health, float maxHealth, std::uint32_t nameHash);
  static void install(Apply apply);
  static bool receive(std::int32_t sender, const void* payload, std::uint32_t length);
};

}  // namespace vask

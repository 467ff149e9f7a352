#pragma once
// vask::OnetimePacketManager: the one-time packet layer, for cosmetic and
// informative events that may be lost without harm (effects and sounds on
// actors, gauges, pop-up logs, chat, the game time).
//
// Every one-time packet is one record of kind 0x08 (sent once, not
// acknowledged, not ordered) of the packet manager; the type (0 to 13)
// travels in the record header and the payload follows it. The layer exists
// while its state block exists (created and destroyed with the session).
//
// Built so far: the layer's lifetime and sending. Receiving (the packet
// manager's one-time handler and the handlers of the 14 types) comes with
// the packet layer's receive path; until then nothing arrives here.
//
// Threads: the main task thread.

#include <cstdint>

namespace vask {

class OnetimePacketManager {
public:
  static constexpr std::int32_t kPacketTypes = 14;
  // Types the actors send.
  static constexpr std::int32_t kTypeActorEffectPlay = 2;
  static constexpr std::int32_t kTypeActorEffectStop = 3;
  static constexpr std::int32_t kTypeActorPlaySe = 6;

  // Creates the state block ("OnetimePacketManager") when none exists;
  // returns the layer, or null when memory is exhausted.
  static OnetimePacketManager* createInstance();
  static void destroyInstance();
  static OnetimePacketManager* getInstance();

  // When the layer exists: sends length bytes of data as a one-time packet
  // of the given type to member 0 to 7, or 8 for all other members. Without
  // a layer nothing is sent.
  static void send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data);
  // The same to a member bit mask; does not look at the layer.
  static void sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length, const void* data);

private:
  OnetimePacketManager() = default;
};

}  // namespace vask

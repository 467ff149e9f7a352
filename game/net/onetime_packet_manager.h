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
// Receiving: the layer installs dispatch as the packet manager's one-time
// handler while it exists. dispatch hands a record's payload to the
// receiver installed for its type (the game's managers install theirs while
// they exist: type 9 the point standings, 12 a chat symbol, 13 the match
// clock; the actor manager 2, 3, 4, 6 and 10; the floating texts 11; the
// gadget packets 7 and 8 are installed at start-up). Nothing is handed on while online play is not
// active. Types 0 (keep-alive) and 1, types from 14, senders outside
// members 0 to 7 and payloads shorter than their type's size (payloadSize)
// are consumed without reaching a receiver; the receivers check the
// sender's role and the values themselves (every payload is outside input).
//
// Threads: the main task thread.

#include <cstdint>

namespace vask {

class OnetimePacketManager {
public:
  static constexpr std::int32_t kPacketTypes = 14;
  static constexpr std::int32_t kMembers = 8;
  static constexpr std::int32_t kTypeKeepAlive = 0;
  static constexpr std::int32_t kTypeUnused = 1;
  // Types the actors send.
  static constexpr std::int32_t kTypeActorEffectPlay = 2;
  static constexpr std::int32_t kTypeActorEffectStop = 3;
  static constexpr std::int32_t kTypeActorEffectSpeed = 4;
  static constexpr std::int32_t kTypeActorMinionDeadEffect = 5;
  static constexpr std::int32_t kTypeActorPlaySe = 6;
  static constexpr std::int32_t kTypeDamageLog = 10;
  static constexpr std::int32_t kTypeInformationLog = 11;
  // Types the gadgets of the host send (gadget_packets.h).
  static constexpr std::int32_t kTypeCaptureState = 7;
  static constexpr std::int32_t kTypeBaseHealth = 8;
  static constexpr std::int32_t kTypePointStandings = 9;
  static constexpr std::int32_t kTypeSymbol = 12;
  static constexpr std::int32_t kTypeClock = 13;

  // A type's receiver: the sending member, the payload and its length.
  using Receiver = void (*)(std::int32_t sender, const void* payload, std::uint32_t length);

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

  // Installs (null removes) the receiver of type 0 to 13; other types are
  // ignored.
  static void setReceiver(std::int32_t type, Receiver receiver);
  // The type's name and payload size in bytes; "" and 0 outside 0 to 13.
  static const char* typeName(std::int32_t type);
  static std::uint32_t payloadSize(std::int32_t type);
  // Hands the payload to the type's receiver while online play is active;
  // false when nothing took it (no receiver, not online); true for what it
  // consumes itself.
  static bool dispatch(std::int32_t type, std::int32_t sender, const void* payload, std::uint32_t length);

private:
  OnetimePacketManager() = default;
};

}  // namespace vask

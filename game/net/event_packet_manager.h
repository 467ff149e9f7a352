#pragma once
// vask::EventPacketManager: the event packet layer, the game's own messages
// between the members of an online session.
//
// Every event packet is one record of kind 0x13 (reliable, ordered, event) of
// the packet manager, so packets arrive once and in the order each sender
// sent them. Fifty packet types exist, 0 to 49; the type travels in the
// record header and the payload follows it. The layer exists while its state
// block exists (created and destroyed by the session manager, together with
// the packet manager). While it exists the message bus forwards messages
// routed to peers through it (type 49, message_packet.h).
//
// It keeps the layer's lifetime, sends, dispatches type 49 and the room
// types, and takes the
// receivers that the game's tasks install for their types while they exist
// (the online battle scene: 12 "ResultWinnerDistribute", 13
// "ResultComboCorrect", 14 "ResultDistribute"; the territory manager: 20
// "TerritoryChargeSpawnSync"; the actor manager: 21 "Attack", 23 "SetHP",
// 24 "Bullet", 27 "AttackCollision", 28 "StopCollision", 30 "ActorMotion",
// 35 "StartBuf", 36 "EndBuf", 38 "IronMaidenCount"; the gatling shots: 46
// "QUZGatringVanish"; the heroes, among others: 29 a charm skill to replay, 31 a
// hero's area jump, 33 a hero's hit counts and 34 its defeat, all queued).
// The room types (1 to 11, 15 to 18) act on the match manager
// (NetMatching), only from the member that may send them: what the host
// decides (3, 4, 6, 8, 9, 11, 15, 16, 18) only from the host, what asks the
// host (2, 17) only on the host, nothing that claims this machine as its
// sender. A packet without a receiver is consumed without effect, as is a packet of
// a type above 49, one from a sender outside members 0 to 7, and one whose
// payload is shorter than its type's size (payloadSize): a receiver always
// gets at least its type's bytes. Receivers check the sender's role and the
// values themselves (every payload is outside input).
//
// Queued receivers: a type whose receiver changes actors installs it with
// setQueuedReceiver. dispatch then only copies the packet (at most
// kQueuedPayloadMax bytes; a longer one cannot be any game packet and is
// dropped) into a waiting list of at most kQueueCapacity packets, and the
// network task hands the list to the receivers on the task thread once a
// frame (deliverQueued), in arrival order. Packets that find the list full
// are dropped and counted.
//
// Threads: dispatch runs under the session's lock on the packet manager's
// receive path; installing receivers, sending and deliverQueued on the main
// task thread (asserted in debug builds: the thread that installed the
// first queued receiver).

#include <cstdint>

#include "game/net/actor_motion_packet.h"

namespace vask {

class EventPacketManager {
public:
  static constexpr std::int32_t kPacketTypes = 50;
  static constexpr std::int32_t kMembers = 8;
  static constexpr std::int32_t kTypeResultWinnerDistribute = 12;
  static constexpr std::int32_t kTypeResultComboCorrect = 13;
  static constexpr std::int32_t kTypeResultDistribute = 14;

  // A type's receiver: the sending member, the payload and its length.
  using Receiver = void (*)(std::int32_t sender, const void* payload, std::uint32_t length);
  // Installs (null removes) the receiver of type 0 to 48; type 49 and other
  // types are ignored.
  static void setReceiver(std::int32_t type, Receiver receiver);
  // Installs (null removes) a queued receiver of type 0 to 48 in place of a
  // plain one.
  static void setQueuedReceiver(std::int32_t type, Receiver receiver);
  static constexpr std::uint32_t kQueuedPayloadMax = 256;
  static constexpr std::uint32_t kQueueCapacity = 256;
  // Runs the receivers of the waiting packets (a packet whose type lost its
  // queued receiver meanwhile is dropped); the number of packets taken.
  static std::uint32_t deliverQueued();
  // Packets dropped because the waiting list was full or they were too long.
  static std::uint64_t droppedQueued();

  // Creates the state block ("EventPacketManager") when none exists, installs
  // dispatch as the packet manager's event handler (when a packet manager
  // exists) and opens message forwarding. Returns the layer, or null when
  // memory is exhausted.
  static EventPacketManager* createInstance();
  // Closes message forwarding, frees the state block and clears the pointer.
  static void destroyInstance();
  // The layer, or null when it does not exist.
  static EventPacketManager* getInstance();

  // When the layer exists: sends length bytes of data as an event packet of
  // the given type to member 0 to 7, or 8 for all other members, with a
  // resend interval of 1 second. Without a layer nothing is sent.
  static void send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data);
  // The same to a member bit mask; does not look at the layer.
  static void sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length, const void* data);

  // Fills the type 47 record of a part's layer-0 motion: the owner's
  // network index, the part id, the layer flag, the motion index and the
  // frame, speed and blend time in hundredths (clamped, never wrapped); keep
  // starts clear.
  static void buildActorMotionEx(PartsMotionRecord& out, std::int32_t ownerNetIndex, std::int32_t partId,
                                 std::int32_t motion, bool layerFlag, float frame, float speed, float blend);

  // The type's name ("Room", "Attack" ...) and its payload size in bytes;
  // "" and 0 outside 0 to 49.
  static const char* typeName(std::int32_t type);
  static std::uint32_t payloadSize(std::int32_t type);

  // The event handler: calls the handler of the type with the record's
  // payload and returns its result.
  static bool dispatch(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length);

private:
  EventPacketManager() = default;
};

}  // namespace vask

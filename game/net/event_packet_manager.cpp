/*
 * Routes event packets between the online layer and the game. An incoming packet enters dispatch,
 * which checks it against a table of types and then takes one of four paths: the message bus, a
 * room handler acting on the match manager, the waiting list, or a plain receiver. Queued packets
 * stay in the list until deliverQueued runs. Outgoing data leaves through send or sendToMask. The
 * receiver tables and the waiting list are file state, separate from the instance, whose presence
 * marks the layer as open.
 */
#include "game/net/event_packet_manager.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/app/message/message_network.h"
#include "engine/core/byte_order.h"
#include "engine/core/memory.h"
#include "engine/core/value_packing.h"
#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "game/net/message_packet.h"
#include "game/net/net_matching.h"
#include "game/net/waiting_list.h"

namespace vask {

namespace {

EventPacketManager* instance = nullptr;

// In seconds, for both ways of sending.
constexpr float kResendInterval = 1.0f;

// Plain receivers, indexed by type. dispatch calls them directly, so they run on the receive path
// and not on the task thread.
EventPacketManager::Receiver receivers[EventPacketManager::kPacketTypes] = {};

// ---- The room types: they act on the match manager ----------------------------

using RoomHandler = void (*)(NetMatching& match, std::int32_t sender, const std::uint8_t* payload,
                             std::uint32_t length);

// No length is checked here: dispatch has already refused a payload shorter than its type's size,
// and the smallest size in kTypes is 4.
std::int32_t firstWord(const std::uint8_t* payload) {
  return static_cast<std::int32_t>(ovn::loadLittleEndian32(payload));
}

void roomLoaded(NetMatching& match, std::int32_t sender, const std::uint8_t*, std::uint32_t) {
  match.markLoaded(sender);
}
void roomRequestReady(NetMatching& match, std::int32_t sender, const std::uint8_t* payload, std::uint32_t) {
  match.validateReady(sender, firstWord(payload) != 0);
}
void roomReadyAnswer(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t) {
  match.applyReadyAnswer(firstWord(payload) != 0);
}
void roomStart(NetMatching& match, std::int32_t, const std::uint8_t*, std::uint32_t) { match.setStartFlag(true); }
void roomValues(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t length) {
  match.receiveRoom(payload, length);
}
void roomRequest(NetMatching& match, std::int32_t, const std::uint8_t*, std::uint32_t) { match.answerRoomRequest(); }
void roomCountdown(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t length) {
  match.receiveCountdown(payload, length);
}
void roomStartSelection(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t length) {
  match.receiveStartSelection(payload, length);
}
void roomMember(NetMatching& match, std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  match.receiveMember(sender, payload, length);
}
void roomSlotOrder(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t length) {
  match.receiveSlotOrder(payload, length);
}
void roomForce(NetMatching& match, std::int32_t, const std::uint8_t*, std::uint32_t) { match.setForceRoomFlag(true); }
void roomLock(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t) {
  match.setLockFlag(firstWord(payload) != 0);
}
void roomJoined(NetMatching& match, std::int32_t, const std::uint8_t*, std::uint32_t) { match.answerJoined(); }
void roomJoinVerdict(NetMatching& match, std::int32_t, const std::uint8_t* payload, std::uint32_t) {
  match.setJoinVerdict(firstWord(payload));
}

// Who may send a room type: anyone in the room, only the host (what only
// the host decides: a guest could otherwise lock, count down or start the
// room), or anyone but to the host only.
enum class From : std::uint8_t { kAnyone, kHost, kToHost };

// A null room handler leaves the type to the message bus or to an installed receiver; from has an
// effect for room types alone.
struct PacketType {
  const char* name;
  std::uint32_t size;  // payload bytes on the wire
  RoomHandler room = nullptr;
  From from = From::kAnyone;
};

// A row's position is its type number on the wire, so inserting or moving a row renumbers the
// types after it. The size is a minimum: longer payloads pass with their full length, and a
// handler that cares about the exact length has to test it.
constexpr PacketType kTypes[EventPacketManager::kPacketTypes] = {
    {"Test", 4},
    {"Loaded", 4, &roomLoaded},
    {"ReqReady", 4, &roomRequestReady, From::kToHost},
    {"ResultReady", 4, &roomReadyAnswer, From::kHost},
    {"Start", 4, &roomStart, From::kHost},
    {"Keep", 4},
    {"Room", 60, &roomValues, From::kHost},
    {"ReqRoom", 4, &roomRequest},
    {"RoomCount", 8, &roomCountdown, From::kHost},
    {"RoomForceStart", 12, &roomStartSelection, From::kHost},
    {"Member", 432, &roomMember},
    {"Team", 40, &roomSlotOrder, From::kHost},
    {"ResultWinnerDistribute", 4},
    {"ResultComboCorrect", 4},
    {"ResultDistribute", 32},
    {"ForceRoom", 4, &roomForce, From::kHost},
    {"LockRoom", 4, &roomLock, From::kHost},
    {"Joined", 4, &roomJoined, From::kToHost},
    {"ResultJoined", 4, &roomJoinVerdict, From::kHost},
    {"GameContrlMarker", 4},
    {"TerritoryChargeSpawnSync", 120},
    {"Attack", 124},
    {"Damage", 64},
    {"SetHP", 16},
    {"Bullet", 64},
    {"BulletDagger", 8},
    {"WeaponPosition", 12},
    {"AttackCollision", 88},
    {"StopCollision", 4},
    {"CharmSkill", 8},
    {"ActorMotion", 16},
    {"AreaJump", 16},
    {"HeroRespawn", 4},
    {"ComboCount", 12},
    {"KilledInfo", 4},
    {"StartBuf", 100},
    {"EndBuf", 4},
    {"IronMaiden", 4},
    {"IronMaidenCount", 4},
    {"IronMaidenListClear", 4},
    {"Mimic", 8},
    {"Guardian", 4},
    {"GuardianAttack", 4},
    {"GuardianPause", 4},
    {"Ch005Mirror", 4},
    {"PartsScrew", 8},
    {"QUZGatringVanish", 4},
    {"ActorMotionEx", 12},
    {"MinionDead", 4},
    {"Message", 160},
};

// The queued receivers are read on the receive path while the task thread
// may install them.
std::atomic<EventPacketManager::Receiver> queuedReceivers[EventPacketManager::kPacketTypes] = {};

// A self-contained copy of a packet, because delivery happens after dispatch has returned.
struct WaitingPacket {
  std::uint16_t type;
  std::int32_t sender;
  std::uint32_t length;
  std::uint8_t payload[EventPacketManager::kQueuedPayloadMax];
};

using PacketList = WaitingList<WaitingPacket, EventPacketManager::kQueueCapacity>;

// The list is built on first use, and the language guarantees that this happens once even when two
// threads arrive together.
PacketList& waiting() {
  static PacketList list;
  return list;
}

void queuePacket(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  // A payload that is too long still goes through add, so that it is counted as dropped. The copy
  // in the filler relies on running for fitting lengths alone.
  waiting().add(length <= EventPacketManager::kQueuedPayloadMax, [&](WaitingPacket& packet) {
    packet.type = type;
    packet.sender = sender;
    packet.length = length;
    if (length > 0) std::memcpy(packet.payload, payload, length);
  });
}

// How the message bus forwards a message through this layer.
const message::EventPacketHook kMessageForwarding{&packMessagePacket, &EventPacketManager::send};

// Without a match manager or a session the packet has no effect. With member 0 as host, a Start
// packet from member 3 is ignored everywhere, and a Joined packet is ignored on each machine but
// member 0's.
void dispatchRoom(const PacketType& row, std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  NetMatching* match = NetMatching::getInstance();
  const ovn::Matching* session = ovn::Matching::getInstance();
  // A packet that carries this machine's own index is ignored even on the host, so the host's own
  // decisions do not come back to it through here.
  if (!match || !session || session->isOwnIndex(sender)) return;
  if (row.from == From::kHost && !session->isHostIndex(sender)) return;
  if (row.from == From::kToHost && !session->isHost()) return;
  row.room(*match, sender, payload, length);
}

}  // namespace

EventPacketManager* EventPacketManager::createInstance() {
  // A repeated call skips the set-up below, so the packet manager has to exist before the first
  // call for dispatch to be installed here.
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(EventPacketManager), "EventPacketManager", 0);
  if (!block) return nullptr;
  // Placement new on a block from the engine's allocator: destroyInstance has to run the
  // destructor and release the block by hand, in that order.
  instance = new (block) EventPacketManager();
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->setEventHandler(&dispatch);
  message::setEventPacketHook(&kMessageForwarding);
  return instance;
}

void EventPacketManager::destroyInstance() {
  if (!instance) return;
  // Forwarding closes first, so that the message bus no longer holds the hook when the block goes.
  message::setEventPacketHook(nullptr);
  // What waits belongs to the session that ends.
  waiting().clear();
  instance->~EventPacketManager();
  ovn::memory::release(instance);
  instance = nullptr;
}

EventPacketManager* EventPacketManager::getInstance() { return instance; }

// The message bus forwards through this function too, by way of kMessageForwarding.
void EventPacketManager::send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) {
  if (!instance) return;
  ovn::sendEventPacket(data, member, static_cast<std::uint16_t>(type), length, kResendInterval);
}

void EventPacketManager::sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length, const void* data) {
  ovn::sendEventPacketToMask(data, mask, static_cast<std::uint16_t>(type), length, kResendInterval);
}

const char* EventPacketManager::typeName(std::int32_t type) {
  return type >= 0 && type < kPacketTypes ? kTypes[type].name : "";
}

std::uint32_t EventPacketManager::payloadSize(std::int32_t type) {
  return type >= 0 && type < kPacketTypes ? kTypes[type].size : 0;
}

// The order of the tests sets the precedence: message bus, room handler, queued receiver, plain
// receiver. A receiver installed for a room type is therefore not called. The result is true
// except where receiveMessagePacket decides it for type 49.
bool EventPacketManager::dispatch(std::uint16_t type, std::int32_t sender, const void* payload,
                                  std::uint32_t length) {
  // Whatever a handler cannot read is consumed here, so that no packet is
  // offered again for ever: an unknown type, a sender outside the room, a
  // payload shorter than its type's layout.
  if (type >= kPacketTypes || sender < 0 || sender >= kMembers) return true;
  // Reads the table by type, so it has to follow the range check above. An Attack payload of 100
  // bytes ends here, since its row asks for 124.
  if (length < kTypes[type].size || !payload) return true;
  if (type == message::kMessagePacketType) return receiveMessagePacket(type, sender, payload, length);
  // Room types are handled at once and skip the waiting list, so a Member payload of 432 bytes is
  // not held to the list's limit of 256.
  if (kTypes[type].room) {
    dispatchRoom(kTypes[type], sender, static_cast<const std::uint8_t*>(payload), length);
    return true;
  }
  // The acquire pairs with the release store of the setters, so what the installing thread wrote
  // before installing is visible to this one.
  if (queuedReceivers[type].load(std::memory_order_acquire)) {
    queuePacket(type, sender, payload, length);
    return true;
  }
  if (receivers[type]) receivers[type](sender, payload, length);
  return true;
}

// Installing a plain receiver removes a queued one of the same type. Null empties just the plain
// slot, so a queued receiver has to be removed through setQueuedReceiver.
void EventPacketManager::setReceiver(std::int32_t type, Receiver receiver) {
  if (type < 0 || type >= kPacketTypes || type == message::kMessagePacketType) return;
  receivers[type] = receiver;
  if (receiver) queuedReceivers[type].store(nullptr, std::memory_order_release);
}

void EventPacketManager::setQueuedReceiver(std::int32_t type, Receiver receiver) {
  if (type < 0 || type >= kPacketTypes || type == message::kMessagePacketType) return;
  if (receiver) {
    // dispatch prefers the queued slot, but a plain receiver left behind would become active again
    // once the queued one is removed.
    receivers[type] = nullptr;
    waiting().markTaskThread();
  }
  queuedReceivers[type].store(receiver, std::memory_order_release);
}

std::uint32_t EventPacketManager::deliverQueued() {
  return waiting().deliver([](const WaitingPacket& packet) {
    // Looked up at delivery and not on arrival: a receiver replaced in between gets the packets
    // that were already waiting.
    if (Receiver receiver = queuedReceivers[packet.type].load(std::memory_order_acquire)) {
      receiver(packet.sender, packet.length > 0 ? packet.payload : nullptr, packet.length);
    }
  });
}

std::uint64_t EventPacketManager::droppedQueued() { return waiting().dropped(); }

void EventPacketManager::buildActorMotionEx(PartsMotionRecord& out, std::int32_t ownerNetIndex, std::int32_t partId,
                                            std::int32_t motion, bool layerFlag, float frame, float speed,
                                            float blend) {
  // Starting from a fresh record is what leaves keep at 0; a caller that wants it set does so
  // after this call.
  out = PartsMotionRecord{};
  // These casts wrap where the hundredths below clamp: an index of -1 becomes 255 and a part id of
  // 300 becomes 44.
  out.netIndex = static_cast<std::uint8_t>(ownerNetIndex);
  out.partId = static_cast<std::uint8_t>(partId);
  out.layerFlag = layerFlag ? 1 : 0;
  out.motion = static_cast<std::uint16_t>(motion);
  // A blend time of 0.25 travels as 25, and a frame of 400 is held at 32767, which reads back as
  // 327.67.
  out.blendTime = ovn::math::packCenti(blend);
  out.frame = ovn::math::packCenti(frame);
  out.speed = ovn::math::packCenti(speed);
}

}  // namespace vask

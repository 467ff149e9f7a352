/*
 * Outgoing packets pass straight to the online library with their type narrowed to 16 bits, while
 * incoming records come back through handleRecord into dispatch, which filters them and calls the
 * receiver for their type. The receiver table is static and apart from the instance, so receivers
 * can be installed before createInstance and remain after destroyInstance. The instance itself
 * holds no data here; its existence gates send and marks the time the handler is hooked up.
 */
#include "game/net/onetime_packet_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/online/packet_manager.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

OnetimePacketManager* onetimePacketManagerInstance = nullptr;
OnetimePacketManager::Receiver onetimePacketManagerReceivers[OnetimePacketManager::kPacketTypes] = {};

struct OnetimePacketManagerPacketType {
  const char* name;
  std::uint32_t size;  // payload bytes on the wire
};

// Indexed by packet type, so the order must match the kType constants: entry 10 is DamageLog with
// 8 bytes. dispatch treats the size as a minimum, and send does not compare its length with it.
constexpr OnetimePacketManagerPacketType kOnetimePacketManagerTypes[OnetimePacketManager::kPacketTypes] = {
    {"KeepAlive", 4},
    {"", 0},
    {"ActorEffectPlay", 48},
    {"ActorEffectStop", 8},
    {"ActorEffectSpeed", 8},
    {"ActorMinionDeadEffect", 4},
    {"ActorPlaySe", 20},
    {"GadgetCapturePoint", 8},
    {"GadgetMagicBaseHealth", 12},
    {"QuestPoint", 92},
    {"DamageLog", 8},
    {"InformationLog", 4},
    {"SymbolChat", 8},
    {"GameTime", 8},
};

bool handleRecord(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  return OnetimePacketManager::dispatch(type, sender, payload, length);
}

}  // namespace

OnetimePacketManager* OnetimePacketManager::createInstance() {
  if (onetimePacketManagerInstance) return onetimePacketManagerInstance;
  void* block = ovn::memory::allocate(sizeof(OnetimePacketManager), "OnetimePacketManager", 0);
  if (!block) return nullptr;
  onetimePacketManagerInstance = new (block) OnetimePacketManager();
  // Hooked only on the call that creates the instance, so the packet manager has to exist by then;
  // a later call returns at the top without hooking.
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->setOnetimeHandler(&handleRecord);
  return onetimePacketManagerInstance;
}

void OnetimePacketManager::destroyInstance() {
  if (!onetimePacketManagerInstance) return;
  // Unhooked before the block is released, so no record arrives through the handler once the layer
  // is gone.
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->setOnetimeHandler(nullptr);
  onetimePacketManagerInstance->~OnetimePacketManager();
  ovn::memory::release(onetimePacketManagerInstance);
  onetimePacketManagerInstance = nullptr;
}

OnetimePacketManager* OnetimePacketManager::getInstance() { return onetimePacketManagerInstance; }

void OnetimePacketManager::send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) {
  if (!onetimePacketManagerInstance) return;
  ovn::sendOnetimePacket(data, member, static_cast<std::uint16_t>(type), length);
}

void OnetimePacketManager::sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length,
                                      const void* data) {
  ovn::sendOnetimePacketToMask(data, mask, static_cast<std::uint16_t>(type), length);
}

void OnetimePacketManager::setReceiver(std::int32_t type, Receiver receiver) {
  if (type >= 0 && type < kPacketTypes) onetimePacketManagerReceivers[type] = receiver;
}

const char* OnetimePacketManager::typeName(std::int32_t type) {
  return type >= 0 && type < kPacketTypes ? kOnetimePacketManagerTypes[type].name : "";
}

std::uint32_t OnetimePacketManager::payloadSize(std::int32_t type) {
  return type >= 0 && type < kPacketTypes ? kOnetimePacketManagerTypes[type].size : 0;
}

bool OnetimePacketManager::dispatch(std::int32_t type, std::int32_t sender, const void* payload,
                                    std::uint32_t length) {
  // Unknown types, the keep-alive, type 1, a sender outside the room and a
  // payload shorter than its type's layout are consumed here.
  if (type < 0 || type >= kPacketTypes || type == kTypeKeepAlive || type == kTypeUnused) return true;
  // The type was range-checked above, so it can index the table. For type 9, 91 bytes are dropped
  // here, while 92 or more go on with their full length.
  if (sender < 0 || sender >= kMembers || !payload || length < kOnetimePacketManagerTypes[type].size) return true;
  // Tested after the checks above, so a malformed record returns true even when offline.
  if (!onetimePacketManagerReceivers[type] || !NetTask::isOnlineActive()) return false;
  onetimePacketManagerReceivers[type](sender, payload, length);
  return true;
}

}  // namespace vask

#include "game/net/onetime_packet_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/online/packet_manager.h"
#include "game/net/net_task.h"

namespace vask {

namespace {
OnetimePacketManager* instance = nullptr;
OnetimePacketManager::Receiver receivers[OnetimePacketManager::kPacketTypes] = {};
}  // namespace

OnetimePacketManager* OnetimePacketManager::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(OnetimePacketManager), "OnetimePacketManager", 0);
  if (!block) return nullptr;
  instance = new (block) OnetimePacketManager();
  return instance;
}

void OnetimePacketManager::destroyInstance() {
  if (!instance) return;
  instance->~OnetimePacketManager();
  ovn::memory::release(instance);
  instance = nullptr;
}

OnetimePacketManager* OnetimePacketManager::getInstance() { return instance; }

void OnetimePacketManager::send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) {
  if (!instance) return;
  ovn::sendOnetimePacket(data, member, static_cast<std::uint16_t>(type), length);
}

void OnetimePacketManager::sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length,
                                      const void* data) {
  ovn::sendOnetimePacketToMask(data, mask, static_cast<std::uint16_t>(type), length);
}

void OnetimePacketManager::setReceiver(std::int32_t type, Receiver receiver) {
  if (type >= 0 && type < kPacketTypes) receivers[type] = receiver;
}

bool OnetimePacketManager::dispatch(std::int32_t type, std::int32_t sender, const void* payload,
                                    std::uint32_t length) {
  if (type < 0 || type >= kPacketTypes || !receivers[type] || !NetTask::isOnlineActive()) return false;
  if (!payload && length != 0) return false;
  receivers[type](sender, payload, length);
  return true;
}

}  // namespace vask

#include "game/net/event_packet_manager.h"

#include <new>

#include "engine/app/message/message_network.h"
#include "engine/core/memory.h"
#include "engine/online/packet_manager.h"
#include "game/net/message_packet.h"

namespace vask {

namespace {

EventPacketManager* instance = nullptr;

constexpr float kResendInterval = 1.0f;

EventPacketManager::Receiver receivers[EventPacketManager::kPacketTypes] = {};

// How the message bus forwards a message through this layer.
const message::EventPacketHook kMessageForwarding{&packMessagePacket, &EventPacketManager::send};

}  // namespace

EventPacketManager* EventPacketManager::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(EventPacketManager), "EventPacketManager", 0);
  if (!block) return nullptr;
  instance = new (block) EventPacketManager();
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->setEventHandler(&dispatch);
  message::setEventPacketHook(&kMessageForwarding);
  return instance;
}

void EventPacketManager::destroyInstance() {
  if (!instance) return;
  message::setEventPacketHook(nullptr);
  instance->~EventPacketManager();
  ovn::memory::release(instance);
  instance = nullptr;
}

EventPacketManager* EventPacketManager::getInstance() { return instance; }

void EventPacketManager::send(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) {
  if (!instance) return;
  ovn::sendEventPacket(data, member, static_cast<std::uint16_t>(type), length, kResendInterval);
}

void EventPacketManager::sendToMask(std::uint32_t mask, std::int32_t type, std::uint32_t length, const void* data) {
  ovn::sendEventPacketToMask(data, mask, static_cast<std::uint16_t>(type), length, kResendInterval);
}

bool EventPacketManager::dispatch(std::uint16_t type, std::int32_t sender, const void* payload,
                                  std::uint32_t length) {
  if (type == message::kMessagePacketType) return receiveMessagePacket(type, sender, payload, length);
  if (type < kPacketTypes && receivers[type] && (payload || length == 0)) receivers[type](sender, payload, length);
  return true;
}

void EventPacketManager::setReceiver(std::int32_t type, Receiver receiver) {
  if (type >= 0 && type < kPacketTypes && type != message::kMessagePacketType) receivers[type] = receiver;
}

}  // namespace vask

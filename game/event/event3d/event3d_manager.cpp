#include "game/event/event3d/event3d_manager.h"

#include <cstring>

#include "engine/app/message/message_send.h"

namespace vask {
namespace {
Event3dManager* instance = nullptr;
}  // namespace

Event3dManager* Event3dManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("Event3dManager") Event3dManager(parent);
  return instance;
}

Event3dManager* Event3dManager::getInstance() { return instance; }

Event3dManager::Event3dManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "Event3dManager", kOptionTimeChannel, 0) {}

Event3dManager::~Event3dManager() {
  if (instance == this) instance = nullptr;
}

void Event3dManager::acquireLoader(const char* name, std::int32_t /*priority*/, std::int32_t /*flag*/) {
  if (!name || name[0] == '\0' || hasLoader(name)) return;
  ovn::SimpleString entry;
  entry.assignCStr(name);
  loaders_.push(entry);
}

bool Event3dManager::hasLoader(const char* name) const {
  if (!name) return false;
  for (const ovn::SimpleString& entry : loaders_) {
    if (std::strcmp(entry.c_str(), name) == 0) return true;
  }
  return false;
}

bool Event3dManager::play(const Event3dPlayParam&) {
  message::sendMessageData({kCategory, kCodeWaitMarker, 0}, message::ROUTE_LOCAL, false);
  return false;
}

void Event3dManager::setEventBgm(std::uint32_t eventNameId, std::int32_t charaKindId) {
  for (EventBgm& entry : eventBgm_) {
    if (entry.eventNameId == eventNameId) {
      entry.charaKindId = charaKindId;
      return;
    }
  }
  eventBgm_.push(EventBgm{eventNameId, charaKindId});
}

std::int32_t Event3dManager::findEventBgm(std::uint32_t eventNameId) const {
  for (const EventBgm& entry : eventBgm_) {
    if (entry.eventNameId == eventNameId) return entry.charaKindId;
  }
  return -1;
}

}  // namespace vask

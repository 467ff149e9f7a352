#include "game/event/event3d/event3d_manager.h"

#include <cstring>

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

}  // namespace vask

#include "game/event/event3d/event3d_manager.h"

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

}  // namespace vask

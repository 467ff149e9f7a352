#include "game/flow/network_menu_task.h"

namespace vask {
namespace {
NetworkMenuTask* gInstance = nullptr;
}

NetworkMenuTask* NetworkMenuTask::createInstance(ovn::TaskBase* parent) {
  if (!gInstance && parent) gInstance = new ("NetworkMenuTask") NetworkMenuTask(parent);
  return gInstance;
}

NetworkMenuTask* NetworkMenuTask::getInstance() { return gInstance; }

NetworkMenuTask::NetworkMenuTask(ovn::TaskBase* parent) : MenuTaskBase(parent, kNoPage) { setMenuRole(kRoleNetwork); }

NetworkMenuTask::~NetworkMenuTask() {
  if (gInstance == this) gInstance = nullptr;
}

}  // namespace vask

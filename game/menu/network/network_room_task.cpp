#include "game/menu/network/network_room_task.h"

namespace vask {

namespace {
NetworkRoomTask* instance = nullptr;
}  // namespace

NetworkRoomTask* NetworkRoomTask::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("NetworkRoomTask") NetworkRoomTask(parent);
  return instance;
}

NetworkRoomTask* NetworkRoomTask::getInstance() { return instance; }

NetworkRoomTask::NetworkRoomTask(ovn::TaskBase* parent) : ovn::SequenceTask(parent, "NetworkRoomTask") {}

NetworkRoomTask::~NetworkRoomTask() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask

/*
 * Creates the multiplayer room sequence under a parent task and finds it again through
 * NetworkRoom.
 */
#include "game/menu/network/network_room_task.h"

namespace vask {

NetworkRoomTask* NetworkRoomTask::createInstance(ovn::TaskBase* parent) {
  // The new pointer is not kept here; the return below reads it back through getInstance.
  if (!getInstance() && parent) new ("NetworkRoomTask") NetworkRoomTask(parent);
  return getInstance();
}

// The only NetworkRoom there is.
NetworkRoomTask* NetworkRoomTask::getInstance() { return static_cast<NetworkRoomTask*>(NetworkRoom::getInstance()); }

NetworkRoomTask::NetworkRoomTask(ovn::TaskBase* parent) : ovn::SequenceTask(parent, "NetworkRoomTask") {}

NetworkRoomTask::~NetworkRoomTask() = default;

}  // namespace vask

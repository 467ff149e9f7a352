#pragma once
// NetworkRoomTask: the multiplayer room sequence, the scene between the main
// menu and a network battle. One instance at a time; the floors below ask
// NetworkRoom (game/net/network_room.h) whether it runs.
//
// Only the instance and its lifetime as a scene the sequence controller
// runs ("MultiPlay"): the room has no states, pages, data or messages.
//
// Threads: the task tree's thread.

#include "engine/app/message/sequence_controller.h"
#include "game/net/network_room.h"

namespace vask {

class NetworkRoomTask : public ovn::SequenceTask, public NetworkRoom {
public:
  // Creates the instance under parent (tag "NetworkRoomTask") when none
  // exists and a parent is given; returns the instance (null without one).
  static NetworkRoomTask* createInstance(ovn::TaskBase* parent);
  // The instance, null while no room sequence exists.
  static NetworkRoomTask* getInstance();

  ~NetworkRoomTask() override;

private:
  explicit NetworkRoomTask(ovn::TaskBase* parent);
};

}  // namespace vask

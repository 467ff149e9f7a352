#pragma once
// What the game flow asks of the parts of the game that sit above it in the
// build: the actor framework and the cache manager (which read the scenes),
// and the scenes built in their own libraries over the scene-task base (the
// basecamp, the multiplayer room). The game's start-up installs them
// (game_start.h); without them, or with a null entry, the call does
// nothing and a unit that would create such a scene creates none.
//
// Threads: installed on the first thread before the game runs; called on
// the task tree's thread.

#include <cstdint>

namespace ovn {
class SequenceTask;
class TaskBase;
}  // namespace ovn

namespace vask {

class BasecampSequenceParam;

struct FlowServices {
  // ActorManager::releaseAll (includeLast): the scenes that leave the stages
  // release the actors.
  void (*releaseActors)(bool includeLast) = nullptr;
  // CacheManager::notifyAll: the set of a chain's battle, for the caches.
  void (*announceSet)(std::uint32_t setNameId) = nullptr;
  // BasecampTask::createInstance.
  ovn::SequenceTask* (*createBasecamp)(ovn::TaskBase* parent, const BasecampSequenceParam& param) = nullptr;
  // NetworkRoomTask::createInstance.
  ovn::SequenceTask* (*createNetworkRoom)(ovn::TaskBase* parent) = nullptr;
};

// Null removes them.
void setFlowServices(const FlowServices* services);
// The installed services; an empty set when none are installed.
const FlowServices& flowServices();

}  // namespace vask

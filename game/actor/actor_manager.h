#pragma once
// ActorManager: the one owner of every actor. A task singleton under the
// game task; it keeps a list of strong references per actor category (the
// only strong references to actors: everything else holds the actor's
// self handle, a weak one) and gives new actors their place in the task
// tree under its six containers.
//
// Built so far: the instance, the six containers with their enabled
// switches, and the cache actors (category 8, container 5) with their
// strong references and self handles. The other categories, spawning,
// lookups, messages and the per-frame work come with the rest of the actor
// framework; until then ActorBase does not register itself here.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;
class ActorCacheModel;

class ActorManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kContainerCount = 6;
  // The container of the cache actors.
  static constexpr std::int32_t kCacheContainer = 5;

  // Creates the single instance under parent (tag "ActorManager") when none
  // exists and a parent is given; returns the instance (null without one).
  static ActorManager* createInstance(ovn::TaskBase* parent);
  static ActorManager* getInstance();

  // Releases every actor it holds (cache actors included), then the tree
  // destroys the containers and what is left in them.
  ~ActorManager() override;

  // A cache actor named name (tag "AS") under the cache container, held in
  // the cache list; the caller keeps a copy of its self handle.
  ActorCacheModel* createCacheActor(const char* name);
  // Enables or disables the cache container: its active flag and enabled
  // byte together. A disabled container's actors do not run.
  void setCacheContainerEnabled(bool enabled);
  void enableContainers();
  void disableContainers();

  // Drops the manager's reference of actor: the actor is killed (the tree
  // deletes it later) and every self handle of it reads dead. An actor the
  // manager does not hold is ignored.
  void removeActor(ActorBase* actor);
  // Removes every actor, the cache actors only when includeCache is true.
  void releaseAll(bool includeCache);

  // Count of the cache list (the only category held so far).
  std::int32_t getCacheActorCount() const { return static_cast<std::int32_t>(cacheList_.size()); }
  ovn::TaskBase* container(std::int32_t index) const;

private:
  struct Entry {
    ActorBase* actor;
    ovn::SharedRef ref;
  };

  explicit ActorManager(ovn::TaskBase* parent);
  void registerActor(ActorBase* actor, std::vector<Entry>& list);
  static void setContainerEnabled(ovn::TaskBase* container, bool enabled);

  ovn::TaskBase* containers_[kContainerCount] = {};
  std::vector<Entry> cacheList_;
};

}  // namespace vask

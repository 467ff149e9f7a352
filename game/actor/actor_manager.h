#pragma once
// ActorManager: the one owner of every actor. A task singleton under the
// game task; it keeps a list of strong references per actor category (the
// only strong references to actors: everything else holds the actor's
// self handle, a weak one) and gives new actors their place in the task
// tree under its six containers.
//
// Built so far: the instance, the six containers with their enabled
// switches, the registration every actor makes from its constructor (one
// list per category, the self handle, removal from the actor's destructor),
// the serial counter, the draw and end-of-battle switches, and the cache
// actors. Spawning by the naming rules, lookups, messages and the
// per-frame work come with the rest of the actor framework.
//
// Threads: the task tree's thread; the reference counts of the handles are
// atomic.

#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;
class ActorCacheModel;

class ActorManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryCount = 9;
  static constexpr std::int32_t kContainerCount = 6;
  // The container of the cache actors.
  static constexpr std::int32_t kCacheContainer = 5;

  // Creates the single instance under parent (tag "ActorManager") when none
  // exists and a parent is given; returns the instance (null without one).
  static ActorManager* createInstance(ovn::TaskBase* parent);
  static ActorManager* getInstance();

  // The next actor serial: 1 after -1 (0 is skipped), else the previous
  // value + 1. Counts with or without a manager.
  static std::uint32_t nextSerial();

  // Releases every actor it holds (cache actors included), then the tree
  // destroys the containers and what is left in them.
  ~ActorManager() override;

  // Called by the ActorBase constructor: names the actor, makes the
  // manager's strong reference with the actor's self handle and appends it
  // to the list of the actor's category. An actor whose category is
  // outside 0 to 8 is not held (and has no self handle).
  void registerActor(ActorBase* actor, const char* name);
  // Drops the manager's reference of actor: its onHandleReleased runs (the
  // default kills the task, which the tree deletes later) and every self
  // handle of it reads dead. A null actor or one the manager does not hold
  // is ignored.
  void removeActor(ActorBase* actor);
  // Removes every actor of categories 0 to 7, and of 8 (the cache actors)
  // when includeCache is true.
  void releaseAll(bool includeCache);
  // Actors held in a category; -1 for a category outside 0 to 8.
  std::int32_t getActorCount(std::int32_t category) const;

  // A cache actor named name (tag "AS") under the cache container; the
  // caller keeps a copy of its self handle.
  ActorCacheModel* createCacheActor(const char* name);
  // Enables or disables the cache container: its active flag and enabled
  // byte together. A disabled container's actors do not run.
  void setCacheContainerEnabled(bool enabled);
  void enableContainers();
  void disableContainers();
  ovn::TaskBase* container(std::int32_t index) const;

  // While 0, no actor draws; 1 at construction.
  std::uint8_t getDrawSwitch() const { return drawSwitch_; }
  void setDrawSwitch(std::uint8_t on) { drawSwitch_ = on; }
  // On once the end of battle began: the scene's freeze no longer stops
  // actors. 0 at construction.
  std::uint8_t getEndOfBattleSwitch() const { return endOfBattleSwitch_; }
  void setEndOfBattleSwitch(std::uint8_t on) { endOfBattleSwitch_ = on; }

private:
  struct Entry {
    ActorBase* actor;
    ovn::SharedRef ref;
  };

  explicit ActorManager(ovn::TaskBase* parent);
  static void setContainerEnabled(ovn::TaskBase* container, bool enabled);

  std::vector<Entry> lists_[kCategoryCount];
  ovn::TaskBase* containers_[kContainerCount] = {};
  std::uint8_t drawSwitch_ = 1;
  std::uint8_t endOfBattleSwitch_ = 0;
};

}  // namespace vask

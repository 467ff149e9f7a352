#pragma once
// CacheController: base of the cache controllers that the cache manager
// owns, one per purpose (the player's hero, support heroes, stage actors,
// multiplayer actors, stage areas). Each is a child task of the manager;
// execute and paused execute run update, post-execute and paused
// post-execute run postUpdate, so caches advance while the game is paused.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class UserSlotData;
struct UserOptions;

class CacheController : public ovn::TaskBase {
public:
  // Kinds answered by getKind.
  enum Kind : std::int32_t {
    kKindNone = -1,
    kKindPlayer = 0,
    kKindSupport = 1,
    kKindStageActor = 2,
    kKindMulti = 3,
    kKindStageArea = 4,
    kKindHomeBase = 5,
  };

  // Task "CacheController" under parent, no options, nothing distributed.
  explicit CacheController(ovn::TaskBase* parent);

  void execute(float dt) override { update(dt); }
  void executePaused(float dt) override { update(dt); }
  void postExecute(float dt) override { postUpdate(dt); }
  void postExecutePaused(float dt) override { postUpdate(dt); }

  // The controller's operations; the base does nothing and is of no kind.
  virtual void update(float dt);
  virtual void postUpdate(float dt);
  virtual std::int32_t getKind() const { return kKindNone; }
  // The coming stage changed (the name id of its set name; 0 for none).
  virtual void onStageChanged(std::int32_t stageId);
  virtual void request();
  // Drops what is cached.
  virtual void clear();
  // True while something cached is still loading.
  virtual bool isCaching() const = 0;
  // The player's hero, and the two support heroes (hero, costume pairs).
  virtual void setHero(std::int32_t heroId, std::int32_t costume);
  virtual void setHeroes(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB, std::int32_t costumeB);
  // The save slot's user data was applied; context is unused.
  virtual void updateFromUserData(const UserOptions& options, const UserSlotData& userData);

  // True while the caches are held as they are: online play is active (the
  // network task reports it) or the multiplayer room sequence exists. The
  // stage-side controllers then change nothing; false offline, where they
  // cache.
  static bool isCachingHeld();
};

}  // namespace vask

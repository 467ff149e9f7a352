#pragma once
// PlayerActorCacheController: keeps the player's selected hero, in its
// costume, loaded in one cache actor ("PLAYER_CACHE_ACTOR").
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/resource/cache/cache_controller.h"

namespace vask {

class ActorCacheModel;

class PlayerActorCacheController : public CacheController {
public:
  // Takes its cache actor from the actor manager when it exists; without
  // one the controller holds nothing and every operation does nothing.
  explicit PlayerActorCacheController(ovn::TaskBase* parent);
  ~PlayerActorCacheController() override;

  // Takes a new cache actor from the actor manager (when it exists).
  void recreateActor();
  // The cache actor while its handle is alive and it is a cache actor; else
  // null.
  ActorCacheModel* getActor() const;

  std::int32_t getKind() const override { return kKindPlayer; }
  // The actor exists and has not reached its idle stage.
  bool isCaching() const override;
  // The actor drops its character; the remembered pair becomes (-1, 0).
  void clear() override;
  // The actor loads (hero, costume) unless there is no actor, hero is -1 or
  // the pair is the one remembered.
  void setHero(std::int32_t heroId, std::int32_t costume) override;
  // setHero with the user data's selected hero and that hero's costume.
  void updateFromUserData(const UserOptions& options, const UserSlotData& userData) override;

  std::int32_t heroId() const { return heroId_; }
  std::int32_t costume() const { return costume_; }

private:
  ovn::WeakHandle actor_;
  std::int32_t heroId_ = -1;
  std::int32_t costume_ = 0;
};

}  // namespace vask

/*
 * Holds one cache actor by weak handle and remembers the pair it was last told to load. Loading,
 * clearing and the loading query all go through getActor, so a dead or missing actor turns them
 * into no-ops.
 */
#include "game/resource/cache/player_actor_cache_controller.h"

#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_manager.h"
#include "game/save/user_slot_data.h"

namespace vask {

PlayerActorCacheController::PlayerActorCacheController(ovn::TaskBase* parent) : CacheController(parent) {
  recreateActor();
}

PlayerActorCacheController::~PlayerActorCacheController() { actor_.release(); }

void PlayerActorCacheController::recreateActor() {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  actor_.assign(manager->createCacheActor("PLAYER_CACHE_ACTOR")->getSelfHandle());
}

ActorCacheModel* PlayerActorCacheController::getActor() const {
  if (!actor_.isAlive()) return nullptr;
  auto* actor = static_cast<ActorCacheModel*>(actor_.get<ActorBase>());
  return (actor->getClassBits() & ActorCacheModel::kClassCacheActor) ? actor : nullptr;
}

bool PlayerActorCacheController::isCaching() const {
  const ActorCacheModel* actor = getActor();
  return actor && actor->isLoading();
}

void PlayerActorCacheController::clear() {
  ActorCacheModel* actor = getActor();
  if (!actor) return;
  actor->requestUnload();
  // Forgetting the pair lets a later setHero with the same hero load again instead of being taken
  // for a repeat.
  heroId_ = -1;
  costume_ = 0;
}

void PlayerActorCacheController::setHero(std::int32_t heroId, std::int32_t costume) {
  ActorCacheModel* actor = getActor();
  // With (5, 0) remembered, another (5, 0) returns here while (5, 1) loads the new costume.
  if (!actor || heroId == -1 || (heroId == heroId_ && costume == costume_)) return;
  actor->setCharaAndCostume(heroId, costume);
  heroId_ = heroId;
  costume_ = costume;
}

void PlayerActorCacheController::updateFromUserData(const UserOptions&, const UserSlotData& userData) {
  const std::int32_t heroId = userData.selectedHeroId();
  // A selected hero of -1 is turned away inside setHero, which leaves the current character in
  // place.
  setHero(heroId, userData.heroCostume(heroId));
}

}  // namespace vask

/*
 * Keeps one instance that owns five cache controllers as child tasks and fans events out to them.
 * Hero choices arrive as messages through the subscription and other events as direct calls; both
 * end in loops that send the same call to each filled slot, where a controller that does not
 * override the hook ignores it. Multiplayer calls bypass the loops and go straight to slot 3.
 */
#include "game/resource/cache/cache_manager.h"

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/actor/actor_manager.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "game/resource/cache/player_actor_cache_controller.h"

namespace vask {

namespace {
CacheManager* instance = nullptr;
}  // namespace

CacheManager* CacheManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("CacheManager") CacheManager(parent);
  return instance;
}

CacheManager* CacheManager::getInstance() { return instance; }

// The subscription is built before the controllers exist, but controllers_ is declared earlier and
// so already holds nulls, which the forwarding loops skip.
CacheManager::CacheManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "CacheManager", 0, 0),
      subscription_(std::make_unique<message::MessageSubscription>(
          kMessageCategory, [this](const message::messageData& m) { onMessage(m); })) {
  // The slot number equals the controller's getKind value, and multi() casts slot 3 without
  // asking, so the order has to stay.
  controllers_[0] = new ("PlayerActorCacheController") PlayerActorCacheController(this);
  controllers_[1] = new ("SupportActorCacheController") SupportActorCacheController(this);
  controllers_[2] = new ("StageActorCacheController") StageActorCacheController(this);
  controllers_[3] = new ("MultiActorCacheController") MultiActorCacheController(this);
  controllers_[4] = new ("StageAreaCacheController") StageAreaCacheController(this);
  if (ActorManager* actors = ActorManager::getInstance()) actors->setCacheContainerEnabled(true);
}

CacheManager::~CacheManager() {
  if (instance == this) instance = nullptr;
  // The callback captures this, so it goes before the task base tears the controllers down.
  subscription_.reset();
  // The controllers are child tasks: the task base destroys them.
}

CacheController* CacheManager::controller(std::uint64_t index) const {
  // The index is unsigned, so a caller's -1 turns into a huge value and yields null too.
  return index < kControllerCount ? controllers_[index] : nullptr;
}

MultiActorCacheController* CacheManager::multi() const {
  return static_cast<MultiActorCacheController*>(controllers_[3]);
}

bool CacheManager::isAnyCaching() const {
  for (CacheController* c : controllers_) {
    if (c && c->isCaching()) return true;
  }
  return false;
}

void CacheManager::clearAll() {
  for (CacheController* c : controllers_) {
    if (c) c->clear();
  }
}

void CacheManager::updateFromUserData(const UserOptions& options, const UserSlotData& userData) {
  for (CacheController* c : controllers_) {
    if (c) c->updateFromUserData(options, userData);
  }
}

void CacheManager::notifyAll(std::int32_t value) {
  for (CacheController* c : controllers_) {
    if (c) c->onStageChanged(value);
  }
}

void CacheManager::setHeroAll(std::int32_t heroId, std::int32_t costume) {
  for (CacheController* c : controllers_) {
    if (c) c->setHero(heroId, costume);
  }
}

void CacheManager::setHeroesAll(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB,
                                std::int32_t costumeB) {
  for (CacheController* c : controllers_) {
    if (c) c->setHeroes(heroA, costumeA, heroB, costumeB);
  }
}

void CacheManager::clearSixth() {
  if (controllers_[5]) controllers_[5]->clear();
}

void CacheManager::setMultiHero(std::int32_t playerIndex, std::int32_t heroId, std::int32_t costume) {
  // This setHero takes a player index and is not one of the base's virtual hooks, hence the typed
  // pointer.
  if (MultiActorCacheController* m = multi()) m->setHero(playerIndex, heroId, costume);
}

void CacheManager::clearMulti() {
  if (MultiActorCacheController* m = multi()) m->clear();
}

void CacheManager::setMultiValue(std::int32_t value) {
  if (MultiActorCacheController* m = multi()) m->setValue(value);
}

void CacheManager::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kMessageSetHero:
      // With intsA = [2] and intsB = [15] this is setHeroAll(15, 2): hero 15 in costume 2.
      setHeroAll(data.intsB.at(0), data.intsA.at(0));
      break;
    case kMessageSetHeroes:
      // intsA = [2, 4] and intsB = [15, 7] give (15, 2, 7, 4).
      setHeroesAll(data.intsB.at(0), data.intsA.at(0), data.intsB.at(1), data.intsA.at(1));
      break;
    default:
      break;
  }
}

}  // namespace vask

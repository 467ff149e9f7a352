#include "game/actor/actor_manager.h"

#include "game/actor/actor_cache_model.h"

namespace vask {

namespace {

ActorManager* instance = nullptr;

// A bare task whose readiness is its enabled byte (0 at creation); its
// children's draw phase is distributed.
class ActorContainer final : public ovn::TaskBase {
public:
  explicit ActorContainer(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ACTOR_CONTAINER", 0, 8) {}
  bool query() override { return enabled_ != 0; }
  std::uint8_t enabled_ = 0;
};

// The strong reference's release: the actor is killed, unless the tree is
// already destroying it (then it is only forgotten).
void releaseActor(void* object) {
  auto* actor = static_cast<ActorBase*>(object);
  if (!actor->hasFlags(ovn::TaskBase::kFlagDetached)) actor->kill();
}

}  // namespace

ActorManager* ActorManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("ActorManager") ActorManager(parent);
  return instance;
}

ActorManager* ActorManager::getInstance() { return instance; }

ActorManager::ActorManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ActorManager", 0, 0) {
  for (ovn::TaskBase*& container : containers_) container = new ("ACT_CON") ActorContainer(this);
}

ActorManager::~ActorManager() {
  if (instance == this) instance = nullptr;
  releaseAll(true);
}

ovn::TaskBase* ActorManager::container(std::int32_t index) const {
  return index >= 0 && index < kContainerCount ? containers_[index] : nullptr;
}

void ActorManager::registerActor(ActorBase* actor, std::vector<Entry>& list) {
  Entry entry{actor, {}};
  ovn::makeShared(entry.ref, actor, &releaseActor);
  entry.ref.weakHandle(actor->selfHandle_);
  list.push_back(entry);
}

ActorCacheModel* ActorManager::createCacheActor(const char* name) {
  auto* actor = new ("AS") ActorCacheModel(containers_[kCacheContainer], name ? name : "");
  registerActor(actor, cacheList_);
  return actor;
}

void ActorManager::setContainerEnabled(ovn::TaskBase* container, bool enabled) {
  static_cast<ActorContainer*>(container)->enabled_ = enabled ? 1 : 0;
  if (enabled) {
    container->setFlags(kFlagActive);
  } else {
    container->clearFlags(kFlagActive);
  }
}

void ActorManager::setCacheContainerEnabled(bool enabled) {
  setContainerEnabled(containers_[kCacheContainer], enabled);
}

void ActorManager::enableContainers() {
  for (std::int32_t i = 0; i < kCacheContainer; ++i) setContainerEnabled(containers_[i], true);
}

void ActorManager::disableContainers() {
  for (std::int32_t i = 0; i < kCacheContainer; ++i) setContainerEnabled(containers_[i], false);
}

void ActorManager::removeActor(ActorBase* actor) {
  if (!actor) return;
  for (auto it = cacheList_.begin(); it != cacheList_.end(); ++it) {
    if (it->actor == actor) {
      // Out of the list before the release, which may reach the actor.
      ovn::SharedRef ref = it->ref;
      cacheList_.erase(it);
      ref.release();
      return;
    }
  }
}

void ActorManager::releaseAll(bool includeCache) {
  if (!includeCache) return;
  while (!cacheList_.empty()) removeActor(cacheList_.front().actor);
}

}  // namespace vask

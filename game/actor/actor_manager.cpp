#include "game/actor/actor_manager.h"

#include <atomic>

#include "game/actor/actor_cache_model.h"

namespace vask {

namespace {

ActorManager* instance = nullptr;
std::atomic<std::uint32_t> serialCounter{0};
constexpr std::size_t kReservedEntries = 512;

// A bare task whose readiness is its enabled byte (0 at creation); its
// children's draw phase is distributed.
class ActorContainer final : public ovn::TaskBase {
public:
  explicit ActorContainer(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ACTOR_CONTAINER", 0, 8) {}
  bool query() override { return enabled_ != 0; }
  std::uint8_t enabled_ = 0;
};

// The strong reference's release: the actor hears it (and by default is
// killed), unless the tree is already destroying it.
void releaseActor(void* object) {
  auto* actor = static_cast<ActorBase*>(object);
  if (!actor->hasFlags(ovn::TaskBase::kFlagDetached)) actor->onHandleReleased();
}

bool validCategory(std::int32_t category) { return category >= 0 && category < ActorManager::kCategoryCount; }

}  // namespace

ActorManager* ActorManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("ActorManager") ActorManager(parent);
  return instance;
}

ActorManager* ActorManager::getInstance() { return instance; }

std::uint32_t ActorManager::nextSerial() {
  std::uint32_t previous = serialCounter.load(std::memory_order_relaxed);
  std::uint32_t next = 0;
  do {
    next = previous == 0xFFFFFFFFu ? 1u : previous + 1u;
  } while (!serialCounter.compare_exchange_weak(previous, next, std::memory_order_relaxed));
  return next;
}

ActorManager::ActorManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ActorManager", 0, 0) {
  for (std::vector<Entry>& list : lists_) list.reserve(kReservedEntries);
  for (ovn::TaskBase*& container : containers_) container = new ("ACT_CON") ActorContainer(this);
}

ActorManager::~ActorManager() {
  if (instance == this) instance = nullptr;
  releaseAll(true);
}

ovn::TaskBase* ActorManager::container(std::int32_t index) const {
  return index >= 0 && index < kContainerCount ? containers_[index] : nullptr;
}

void ActorManager::registerActor(ActorBase* actor, const char* name) {
  if (!actor) return;
  actor->setName(name ? name : "");
  const std::int32_t category = actor->getCategory();
  if (!validCategory(category)) return;
  Entry entry{actor, {}};
  ovn::makeShared(entry.ref, actor, &releaseActor);
  actor->bindSelfHandle(entry.ref);
  lists_[category].push_back(entry);
}

void ActorManager::removeActor(ActorBase* actor) {
  if (!actor || !validCategory(actor->getCategory())) return;
  std::vector<Entry>& list = lists_[actor->getCategory()];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->actor == actor) {
      // Out of the list before the release, which may reach the actor.
      ovn::SharedRef ref = it->ref;
      list.erase(it);
      ref.release();
      return;
    }
  }
}

void ActorManager::releaseAll(bool includeCache) {
  for (std::int32_t category = 0; category < kCategoryCount; ++category) {
    if (category == ActorBase::kCategoryCache && !includeCache) continue;
    while (!lists_[category].empty()) removeActor(lists_[category].front().actor);
  }
}

std::int32_t ActorManager::getActorCount(std::int32_t category) const {
  return validCategory(category) ? static_cast<std::int32_t>(lists_[category].size()) : -1;
}

ActorCacheModel* ActorManager::createCacheActor(const char* name) {
  return new ("AS") ActorCacheModel(containers_[kCacheContainer], name ? name : "");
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

}  // namespace vask

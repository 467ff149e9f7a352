#include "game/resource/cache/area_cache_controllers.h"

#include <cstdio>

#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_manager.h"

namespace vask {

ActorSlotCacheController::ActorSlotCacheController(ovn::TaskBase* parent, std::int32_t slotCount,
                                                   const char* namePattern)
    : CacheController(parent), slotCount_(slotCount < kMaxSlots ? slotCount : kMaxSlots) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), namePattern, i);
    slots_[i].actor.assign(manager->createCacheActor(name)->getSelfHandle());
  }
}

ActorSlotCacheController::~ActorSlotCacheController() = default;

ActorCacheModel* ActorSlotCacheController::slotActor(std::int32_t slot) const {
  if (slot < 0 || slot >= slotCount_ || !slots_[slot].actor.isAlive()) return nullptr;
  auto* actor = static_cast<ActorCacheModel*>(slots_[slot].actor.get<ActorBase>());
  return (actor->getClassBits() & ActorCacheModel::kClassCacheActor) ? actor : nullptr;
}

std::int32_t ActorSlotCacheController::slotCharaId(std::int32_t slot) const {
  return slot >= 0 && slot < slotCount_ ? slots_[slot].charaId : -1;
}

std::int32_t ActorSlotCacheController::slotVariant(std::int32_t slot) const {
  return slot >= 0 && slot < slotCount_ ? slots_[slot].variant : 0;
}

bool ActorSlotCacheController::isCaching() const {
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    const ActorCacheModel* actor = slotActor(i);
    if (actor && actor->isLoading()) return true;
  }
  return false;
}

void ActorSlotCacheController::assign(std::int32_t slot, std::int32_t charaId, std::int32_t variant) {
  if (slot < 0 || slot >= slotCount_) return;
  Slot& s = slots_[slot];
  if (s.charaId == charaId && s.variant == variant) return;
  if (ActorCacheModel* actor = slotActor(slot)) actor->setCharaAndCostume(charaId, variant);
  s.charaId = charaId;
  s.variant = variant;
}

void ActorSlotCacheController::release(std::int32_t slot) {
  ActorCacheModel* actor = slotActor(slot);
  if (!actor || slots_[slot].charaId == -1) return;
  actor->requestUnload();
  slots_[slot].charaId = -1;
  slots_[slot].variant = 0;
}

void ActorSlotCacheController::clear() {
  for (std::int32_t i = 0; i < slotCount_; ++i) release(i);
}

SupportActorCacheController::SupportActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 2, "SUPPORT_CACHE_ACTOR_%03d") {}

void SupportActorCacheController::setHeroes(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB,
                                            std::int32_t costumeB) {
  if (isCachingEnabled()) return;
  assign(0, heroA, costumeA);
  assign(1, heroB, costumeB);
}

StageActorCacheController::StageActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 10, "STAGE_CACHE_ACTOR_%03d") {}

MultiActorCacheController::MultiActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 8, "MULTI_CACHE_ACTOR_%03d") {}

void MultiActorCacheController::setHero(std::int32_t playerIndex, std::int32_t heroId, std::int32_t costume) {
  assign(playerIndex, heroId, costume);
}

StageAreaCacheController::StageAreaCacheController(ovn::TaskBase* parent) : CacheController(parent) {}

}  // namespace vask

#include "game/actor/actor_effect.h"

#include "engine/app/parallel_tasks.h"

namespace vask {
namespace {

ActorEffect* instance = nullptr;

void parallelUpdate(float dt) {
  if (instance) instance->collisionParallelUpdate(dt);
}

}  // namespace

ActorEffect* ActorEffect::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("ActorEffect") ActorEffect(parent);
  return instance;
}

ActorEffect* ActorEffect::getInstance() { return instance; }

ActorEffect::ActorEffect(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ActorEffect", 0, 0) {
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorEffect, &parallelUpdate);
}

ActorEffect::~ActorEffect() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorEffect, nullptr);
  instance = nullptr;
}

void ActorEffect::collisionParallelUpdate(float) {}

}  // namespace vask

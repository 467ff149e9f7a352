#include "game/sound/sound_manager.h"

#include "engine/app/parallel_tasks.h"

namespace vask {
namespace {

SoundManager* instance = nullptr;

void parallelUpdate(float dt) {
  if (instance) instance->collisionParallelUpdate(dt);
}

}  // namespace

SoundManager* SoundManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SoundManager") SoundManager(parent);
  return instance;
}

SoundManager* SoundManager::getInstance() { return instance; }

SoundManager::SoundManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SoundManager", 0, 0) {
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, &parallelUpdate);
}

SoundManager::~SoundManager() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, nullptr);
  instance = nullptr;
}

void SoundManager::collisionParallelUpdate(float) {}

}  // namespace vask

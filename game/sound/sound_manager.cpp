#include "game/sound/sound_manager.h"

#include <atomic>

#include "engine/app/parallel_tasks.h"
#include "engine/core/error_message.h"

namespace vask {
namespace {

SoundManager* instance = nullptr;
std::atomic<SoundManager::EffectSequencerCreator> sequencerCreator{nullptr};

void parallelUpdate(float dt) {
  if (instance) instance->collisionParallelUpdate(dt);
}

}  // namespace

void SoundManager::setEffectSequencerCreator(EffectSequencerCreator create) { sequencerCreator.store(create); }

SoundManager* SoundManager::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SoundManager") SoundManager(parent);
  return instance;
}

SoundManager* SoundManager::getInstance() { return instance; }

SoundManager::SoundManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SoundManager", 0, 0) {
  if (EffectSequencerCreator create = sequencerCreator.load()) create(this);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, &parallelUpdate);
}

SoundManager::~SoundManager() {
  if (instance != this) return;
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kSoundManager, nullptr);
  instance = nullptr;
}

void SoundManager::collisionParallelUpdate(float) {}

bool SoundManager::playCueByName(std::int32_t sheet, const char* name, const float*, std::uint32_t, float) {
  if (sheet < 0 || !name || !*name) return false;
  // The engine's sound manager (the audio kit's device) is not built: every
  // play ends here, as a play does when that manager is missing.
  if (!noDeviceNoticed_.exchange(true) && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[SoundManager]cue %s not played: no sound device", name);
  }
  return false;
}

}  // namespace vask

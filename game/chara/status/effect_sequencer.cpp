/*
 * Holds sound cues until the effect they belong to has run long enough, then hands them to the
 * sound manager. Effect containers push cues through queueCue, and the collision-parallel task
 * drains them through parallelUpdate; both free functions reach the single task by the file's
 * instance pointer and do nothing without it. Time comes from the effect manager's request timer,
 * found by the cue's serial, and not from a clock of the sequencer. One lock covers every access
 * to the cue list.
 */
#include "game/chara/status/effect_sequencer.h"

#include <cstdio>
#include <cstring>

#include "engine/app/parallel_tasks.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

EffectSequencer* instance = nullptr;

// Request timers count frames of 1/30 s.
constexpr float kFramesPerSecond = 30.0f;

void parallelUpdate(float dt) {
  if (instance) instance->collisionParallelUpdate(dt);
}

void queueCue(const void* owner, std::int32_t id, std::int32_t serial, float delay, std::uint32_t flags,
              const float position[4], std::int32_t cueSheet, const char* cueName) {
  if (instance) instance->addCue(owner, id, serial, delay, flags, position, cueSheet, cueName);
}

// Seconds since the effect of serial started; negative while the effect
// manager knows no started request of it.
float elapsedOf(std::int32_t serial) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return -1.0f;
  const float frames = effects->getRequestTimer(static_cast<std::uint32_t>(serial));
  return frames < 0.0f ? -1.0f : frames / kFramesPerSecond;
}

}  // namespace

EffectSequencer* EffectSequencer::create(ovn::TaskBase* parent) {
  // A second call returns the first instance and ignores its parent.
  if (!instance && parent) instance = new ("EffectSequencer") EffectSequencer(parent);
  return instance;
}

EffectSequencer* EffectSequencer::getInstance() { return instance; }

EffectSequencer::EffectSequencer(ovn::TaskBase* parent) : ovn::TaskBase(parent, "EffectSeq", 0, 0) {
  cues_.reserve(kInitialCapacity);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kEffectSequencer, &parallelUpdate);
  EffectFileContainer::setSoundQueue(&queueCue);
}

EffectSequencer::~EffectSequencer() {
  // The hooks belong to the registered instance, so another object must not remove them.
  if (instance != this) return;
  EffectFileContainer::setSoundQueue(nullptr);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kEffectSequencer, nullptr);
  instance = nullptr;
}

void EffectSequencer::addCue(const void* owner, std::int32_t instanceId, std::int32_t serial, float triggerTime,
                             std::uint32_t flags, const float position[4], std::int32_t cueSheet,
                             const char* cueName) {
  if (!cueName) return;
  EffectSoundCue cue;
  cue.owner = owner;
  cue.instanceId = instanceId;
  cue.serial = serial;
  cue.triggerTime = triggerTime;
  cue.flags = position ? flags : flags | kFlagNoPosition;
  cue.state = kStatePending;
  cue.cueSheet = cueSheet;
  std::snprintf(cue.cueName, sizeof(cue.cueName), "%s", cueName);
  if (position) std::memcpy(cue.position, position, sizeof(cue.position));
  // The cue is filled before the lock is taken; only the push needs it.
  ovn::thread::ScopedLock hold(lock_);
  cues_.push(cue);
}

void EffectSequencer::collisionParallelUpdate(float dt) {
  ovn::thread::ScopedLock hold(lock_);
  for (std::uint32_t i = 0; i < cues_.count();) {
    EffectSoundCue& cue = cues_[i];
    // A cue in a state other than pending keeps this value and is removed unplayed.
    bool done = true;
    if (cue.state == kStatePending) {
      const float elapsed = elapsedOf(cue.serial);
      // A cue due at once does not need the effect's timer. Otherwise a cue at 0.5 s plays when
      // its request timer reaches 15 frames.
      if (cue.triggerTime <= 0.0f) {
        play(cue);
      } else if (elapsed < 0.0f) {
        // Only frames in which the effect is unknown add to the wait; a cue whose effect runs can
        // wait as long as its trigger time asks.
        cue.waited += dt;
        done = cue.waited > kUnknownEffectWait;
      } else if (elapsed >= cue.triggerTime) {
        play(cue);
      } else {
        done = false;
      }
    }
    if (done) {
      // The index stays, because another cue now stands at this place.
      cues_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void EffectSequencer::play(const EffectSoundCue& cue) {
  float current[4];
  const float* position = nullptr;
  if (cue.flags & kFlagNoPosition) {
    position = nullptr;
  } else if (cue.triggerTime <= 0.0f) {
    position = cue.position;
  } else {
    ovn::EffectManager* effects = ovn::EffectManager::getInstance();
    // The caller erases the cue after this return, so a delayed sound is not retried once its
    // effect's position is lost.
    if (!effects || !effects->getRequestPosition(static_cast<std::uint32_t>(cue.serial), current)) return;
    position = current;
  }
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  // The handle of the play is not kept: the cue runs to its end on its own.
  sound->playCueByName(cue.cueSheet, cue.cueName, position, (cue.flags & kFlagRange) ? 1u : 0u, 1.0f);
}

std::uint32_t EffectSequencer::cueCount() const {
  ovn::thread::ScopedLock hold(lock_);
  return cues_.count();
}

EffectSoundCue EffectSequencer::cue(std::uint32_t index) const {
  ovn::thread::ScopedLock hold(lock_);
  return index < cues_.count() ? cues_[index] : EffectSoundCue{};
}

}  // namespace vask

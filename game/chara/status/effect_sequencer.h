#pragma once
// EffectSequencer: plays the sound cue that an effect file attaches to an
// effect when the effect reaches the cue's time. Starting an effect that has
// a sound entry queues a cue here (addCue); every frame, in the
// collision-parallel phase, each pending cue is compared with the timer of
// its effect's play request and played, at the effect's current position,
// once its time has come.
//
// A singleton task "EffectSeq" (tag "EffectSequencer"), a child of the game's
// sound manager, which makes it in its constructor; while it exists it
// installs its update in the collision-parallel task and its addCue as the
// effect containers' sound queue.
//
// A cue whose effect's request has not started within 0.1 s is dropped; a
// cue due at once goes to the sound manager.
//
// Threads: created and destroyed on the task tree's thread. Effects (and so
// addCue) are started from task code of any phase, the parallel ones
// included, while the update runs on a distribution thread: the sequencer's
// lock keeps the cue list whole.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"

namespace vask {

// One queued cue.
struct EffectSoundCue {
  const void* owner = nullptr;  // what started the effect
  std::int32_t instanceId = 0;  // the effect instance
  std::int32_t serial = 0;      // the effect manager's play-request serial
  float triggerTime = 0.0f;     // seconds after the effect's start; <= 0 plays at once
  std::uint32_t flags = 0;      // kFlagNoPosition, kFlagRange
  std::int32_t state = 0;       // kStatePending; anything else is removed
  std::int32_t cueSheet = 0;    // cue sheet slot of the sound manager
  char cueName[32] = {};
  float position[4] = {};       // given with the request
  float waited = 0.0f;          // seconds spent waiting for an unknown effect
};

class EffectSequencer final : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kFlagNoPosition = 0x2;  // play as a 2D sound
  static constexpr std::uint32_t kFlagRange = 0x800;     // the sound manager's distance culling
  static constexpr std::int32_t kStatePending = 1;
  static constexpr std::uint32_t kInitialCapacity = 128;
  // How long a cue waits for an effect the effect manager does not know.
  static constexpr float kUnknownEffectWait = 0.1f;

  // The existing instance, or null without one when parent is null;
  // otherwise the new task under parent.
  static EffectSequencer* create(ovn::TaskBase* parent);
  static EffectSequencer* getInstance();

  ~EffectSequencer() override;
  bool query() override { return true; }

  // Queues a cue (state pending, nothing waited); ignored without cueName.
  // Without a position kFlagNoPosition is added. The name keeps at most 31
  // characters.
  void addCue(const void* owner, std::int32_t instanceId, std::int32_t serial, float triggerTime, std::uint32_t flags,
              const float position[4], std::int32_t cueSheet, const char* cueName);

  // Plays the cues whose time has come and drops the ones that are done or
  // whose effect stayed unknown past kUnknownEffectWait; dt in seconds.
  void collisionParallelUpdate(float dt);

  std::uint32_t cueCount() const;
  // A copy of cue index; an empty cue outside the list.
  EffectSoundCue cue(std::uint32_t index) const;

private:
  explicit EffectSequencer(ovn::TaskBase* parent);
  // Plays cue through the sound manager; without one, or when the effect's
  // position is gone, the cue ends unplayed.
  static void play(const EffectSoundCue& cue);

  mutable ovn::thread::Mutex lock_;
  ovn::SimpleVector<EffectSoundCue> cues_;
};

}  // namespace vask

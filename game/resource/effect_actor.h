#pragma once
// EffectActor: what the effect containers' for-actor plays read of the
// acting actor (effect_file_container.h): the owner key its effect
// instances go under, and its two sound banks, the cue-sheet ids that stand
// for the effect table's banks -1 (its sound-effect bank) and -2 (its voice
// bank); -1 when it has none. The actor framework's ActorBase implements
// it: the containers sit below the actors and know them only as this.

#include <cstdint>

namespace vask {

class EffectActor {
public:
  // The pointer that keys the actor's effect instances (the actor itself).
  virtual const void* effectOwner() const = 0;
  virtual std::int32_t soundEffectBank() const = 0;
  virtual std::int32_t voiceBank() const = 0;

protected:
  EffectActor() = default;
  ~EffectActor() = default;
  EffectActor(const EffectActor&) = default;
  EffectActor& operator=(const EffectActor&) = default;
};

}  // namespace vask

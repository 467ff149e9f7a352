#pragma once
// EventSoundControl: the sound operations of the sound event actors (the
// event BGM, sound effects and voices) as the sound commands reach them
// through EventActor::soundControl. Every operation does nothing here; each
// sound kind gives those it answers.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class EventSoundControl {
public:
  virtual ~EventSoundControl() = default;

  // A BGM request that is not remembered (name, fade in, fade out, volume).
  virtual void play(const char* /*name*/, float /*a*/, float /*b*/, float /*c*/, bool /*flag*/) {}
  // Stops that BGM and forgets the event BGM.
  virtual void stop(const char* /*name*/, float /*fade*/) {}
  virtual void playCue(const char* /*name*/) {}
  virtual void stopCue(float /*fade*/) {}
  virtual void reservedSound1() {}
  virtual void changeVolume(const char* /*name*/, float /*volume*/, float /*time*/) {}
  // The event BGM, remembered (and stopped at the event's end unless kept).
  virtual void playEventBgm(const char* /*name*/, float /*volume*/, std::int32_t /*priority*/, float /*fadeIn*/,
                            float /*fadeOut*/, bool /*immediate*/, bool /*keep*/) {}
  // The stream's BGM-box layer ends.
  virtual void stopStream() {}
  // A point of the event camera's frame the cue plays at.
  virtual void setSoundPosition(const ovn::math::Vector4& /*point*/) {}
  // Non-zero plays the cue as a system sound.
  virtual void setSystemSe(std::int32_t /*value*/) {}
};

}  // namespace vask

#pragma once
// HeroVoicePlayer: the short exchange a hero's skill use starts: the human
// master's call, a follow-up master line, then the hero's own reply. The
// hero starts it, steps it every frame while active and resets it when it
// spawns.
//
// The exchange, by step: 1 plays the master's call of the character (the
// voice tables' master line of kind 0 in the master's column; without one
// it waits), 2 waits for it and plays the follow-up (rows 33 and 34 for the
// special skills, 35 and 36 for the others), 3 waits for that and 0.04 s
// more, 4 plays the hero's reply (voice kind 3). The follow-ups and the
// replies alternate between their two variants. With the sound manager's
// master-voice switch off only the reply plays.
//
// Threads: the hero's update (the task tree's thread).

#include <cstdint>

#include "engine/sound/sound_handle.h"

namespace vask {

class HeroVoicePlayer {
public:
  // Nothing without the sound manager or while an exchange runs. alternate
  // takes the master's first column (the other master's voice).
  void start(std::int32_t skillId, std::int32_t charaId, bool alternate, std::int32_t cueSheet);
  void update(float dt);
  // Back to the initial values; the handle is kept.
  void reset();
  std::int32_t step() const { return step_; }

private:
  // 0 or 1 at random, the other one when it equals last; remembered.
  static std::int32_t alternate(std::int32_t& last);

  std::int32_t voiceId_ = 0;
  std::int32_t charaId_ = -1;
  std::uint8_t variant_ = 1;
  std::int32_t step_ = 0;
  float timer_ = 0.0f;
  std::int32_t cueSheet_ = -1;
  ovn::sound::SoundHandle handle_;
  std::int32_t lastSpecialLine_ = 0;
  std::int32_t lastNormalLine_ = 0;
  std::uint8_t special_ = 0;
  std::int32_t lastReply_ = 0;
};

}  // namespace vask

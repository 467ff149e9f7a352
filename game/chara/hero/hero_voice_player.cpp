/*
 * Plays the spoken exchange around a hero's skill as a small state machine. start() records the
 * skill and picks the first step, and update() moves one step on whenever the line held in handle_
 * has ended. The reply step returns the machine to idle, which is the only state start() accepts.
 */
#include "game/chara/hero/hero_voice_player.h"

#include "engine/core/random.h"
#include "game/database/voice_data_db.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

constexpr std::int32_t kStepIdle = 0;
constexpr std::int32_t kStepCall = 1;
constexpr std::int32_t kStepFollowUp = 2;
constexpr std::int32_t kStepPause = 3;
constexpr std::int32_t kStepReply = 4;
constexpr float kReplyDelay = 0.04f;
constexpr std::int32_t kReplyVoiceKind = 3;

}  // namespace

// For a last value of 0 or 1 the result is 1 - last whichever way the draw falls: with last 0, a
// drawn 0 is flipped to 1 and a drawn 1 stays. The first line after reset() is therefore variant
// 1.
std::int32_t HeroVoicePlayer::alternate(std::int32_t& last) {
  std::int32_t d = ovn::randomRange(0, 1);
  if (d == last) d = 1 - d;
  last = d;
  return d;
}

void HeroVoicePlayer::start(std::int32_t skillId, std::int32_t charaId, bool alternate, std::int32_t cueSheet) {
  const SoundManager* sound = SoundManager::getInstance();
  if (!sound || step_ != kStepIdle) return;
  // An idle machine can still own a sounding line, so it is stopped before the new exchange waits
  // on the same handle.
  if (handle_.isActive()) handle_.stop(0.0f, false);
  voiceId_ = skillId;
  charaId_ = charaId;
  cueSheet_ = cueSheet;
  variant_ = alternate ? 0 : 1;
  timer_ = 0.0f;
  special_ = VoiceDataDB::isExchangeItemGroup(skillId) ? 1 : 0;
  step_ = sound->isMasterVoiceOn() ? kStepCall : kStepReply;
}

void HeroVoicePlayer::reset() {
  voiceId_ = 0;
  charaId_ = -1;
  variant_ = 1;
  step_ = kStepIdle;
  timer_ = 0.0f;
  cueSheet_ = -1;
  lastSpecialLine_ = 0;
  lastNormalLine_ = 0;
  special_ = 0;
  lastReply_ = 0;
}

void HeroVoicePlayer::update(float dt) {
  SoundManager* sound = SoundManager::getInstance();
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  switch (step_) {
    case kStepCall: {
      if (!voices) {
        step_ = kStepIdle;
        return;
      }
      const char* line = voices->masterClassLine(variant_, charaId_, 0);
      if (!line || !sound) return;
      handle_ = sound->playCueByName(cueSheet_, line, nullptr, 0, 1.0f);
      step_ = kStepFollowUp;
      return;
    }
    case kStepFollowUp: {
      if (handle_.isActive()) return;
      // The delay is set before the line is looked up; without a line the step stays at the reply,
      // which then plays on the next update with no wait.
      timer_ = kReplyDelay;
      step_ = kStepReply;
      const std::int32_t d = alternate(special_ ? lastSpecialLine_ : lastNormalLine_);
      const char* line = voices ? voices->masterLine(variant_, (special_ ? 33 : 35) + d) : nullptr;
      if (line && sound) {
        handle_ = sound->playCueByName(cueSheet_, line, nullptr, 0, 1.0f);
        step_ = kStepPause;
      }
      return;
    }
    case kStepPause:
      if (handle_.isActive()) return;
      // The delay runs only once the line has ended: at 0.016 s a frame, 0.04 falls to 0.024,
      // 0.008 and -0.008, so the reply comes on the third frame.
      timer_ -= dt;
      if (timer_ > 0.0f) return;
      [[fallthrough]];
    case kStepReply: {
      const std::int32_t d = alternate(lastReply_);
      if (sound) sound->playHeroVoice(kReplyVoiceKind, charaId_, d, nullptr);
      step_ = kStepIdle;
      return;
    }
    default:
      return;
  }
}

}  // namespace vask

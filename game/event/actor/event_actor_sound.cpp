/*
 * Plays an event's sounds by forwarding to the sound singletons: BGM and voices go to SoundStream,
 * sound effects to SoundManager. BGM started through playEventBgm() is remembered by name so that
 * finish() can stop it, while play() records nothing. Cue positions are relative to the event
 * camera. Without the needed singleton, a play request does nothing.
 */
#include "game/event/actor/event_actor_sound.h"

#include "engine/core/name_id.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"

namespace vask {

EventActorSoundBase::~EventActorSoundBase() { handle_.release(); }

// False until the sound manager exists and has its active flag set.
bool EventActorSoundBase::setup() {
  const SoundManager* sound = SoundManager::getInstance();
  return sound && sound->hasFlags(ovn::TaskBase::kFlagActive);
}

bool EventActorSoundBase::isValid() const { return SoundManager::getInstance() != nullptr; }

// ---- BGM ----

EventActorBgm::EventActorBgm() : EventActorSoundBase(kKind, "BGM", static_cast<std::int32_t>(ovn::crc32String("BGM"))) {}

// The kind alone decides; name id and index are ignored.
bool EventActorBgm::matches(std::int32_t kind, std::uint32_t, std::int32_t) const { return kind == kind_; }

// Stops only a remembered BGM that was not marked to be kept.
bool EventActorBgm::finish() {
  if (!keepAtEnd_ && bgmName_.length() > 0) stop(bgmName_.c_str(), -1.0f);
  return true;
}

void EventActorBgm::play(const char* name, float a, float b, float c, bool immediate) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestBgm(name, 1, 1, immediate, a, b, c, false);
}

void EventActorBgm::stop(const char* name, float fade) {
  if (name && name[0]) {
    if (SoundStream* stream = SoundStream::getInstance()) stream->requestStopByName(name, fade, false);
  }
  // Cleared after the request because finish() passes bgmName_'s own buffer as name. This happens
  // for a null or empty name too, so a later finish() stops nothing.
  keepAtEnd_ = 0;
  bgmName_.assignCStr("");
}

void EventActorBgm::stopCue(float fade) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->requestStopCurrent(fade, false);
}

void EventActorBgm::changeVolume(const char* name, float volume, float time) {
  if (!name) return;
  // The stream takes time before volume, the reverse of this method's order.
  if (SoundStream* stream = SoundStream::getInstance()) stream->fadeBgmVolume(name, time, volume);
}

void EventActorBgm::playEventBgm(const char* name, float volume, std::int32_t priority, float fadeIn,
                                 float fadeOut, bool immediate, bool keep) {
  playBgm(name, priority, kEventLayer, immediate, fadeIn, fadeOut, volume, false);
  keepAtEnd_ = keep ? 1 : 0;
  bgmName_.assignCStr(name ? name : "");
}

void EventActorBgm::stopStream() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseLayer(2);
}

// ---- Cues ----

EventActor::Vector4 EventActorCueBase::getPosition() const {
  const EventActorCamera* camera = EventActorCamera::getInstance();
  if (!camera) return Vector4{};
  // The local point goes through the camera's transform at the moment of the call.
  return positioned_ ? camera->transformPoint(localPosition_) : camera->getPosition();
}

void EventActorCueBase::setLocalPosition(const Vector4& point) {
  localPosition_ = point;
  positioned_ = 1;
}

void EventActorCueBase::stopCue(float fade) {
  if (!handle_.isEmpty()) handle_.stop(fade, false);
}

void EventActorSe::playCue(const char* name) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  const Vector4 at = getPosition();
  const float position[4] = {at.x, at.y, at.z, at.w};
  // The position is sampled once, here; without a local position the cue gets a null one, not the
  // camera's.
  handle_ = sound->playCueByName(systemSe_ ? SoundManager::kSystemSheet : SoundManager::kActionSheet, name,
                                 positioned_ ? position : nullptr, 0, 1.0f);
}

void EventActorVoice::playCue(const char* name) {
  (void)getPosition();
  if (SoundStream* stream = SoundStream::getInstance()) stream->playVoiceWithPriority(name, 0, 0.0f, 0);
}

}  // namespace vask

#pragma once
// The sound event actors: EventActorBgm (kind 7, "BGM"), EventActorSe
// (kind 8, "SE") and EventActorVoice (kind 9, "VOICE"), thin over the game's
// SoundManager and SoundStream. There is one BGM actor whatever its name;
// the event BGM it started stops when the event ends unless the script asked
// to keep it. Sound effects and voices may be placed at a point of the
// event camera's frame (setLocalPosition).
//
// Valid while the sound manager exists; ready once its task is active.
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/sound/sound_handle.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_sound_control.h"

namespace vask {

class EventActorSoundBase : public EventActor, public EventSoundControl {
public:
  EventActorSoundBase(std::int32_t kind, const char* name, std::int32_t index) : EventActor(kind, name, index) {}
  ~EventActorSoundBase() override;

  bool setup() override;
  bool isValid() const override;
  EventSoundControl* soundControl() override { return this; }

  // The sound operations (EventSoundControl): nothing here but where a
  // kind says; every kind plays its own cues.
  void playCue(const char* name) override = 0;

  const ovn::sound::SoundHandle& handle() const { return handle_; }

protected:
  ovn::sound::SoundHandle handle_;
};

class EventActorBgm final : public EventActorSoundBase {
public:
  static constexpr std::int32_t kKind = 7;
  // The layer of the event BGM.
  static constexpr std::int32_t kEventLayer = 4;
  EventActorBgm();

  // Any name and index of kind 7.
  bool matches(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const override;
  // Stops the event BGM (fade -1: the layer's own) unless it is kept.
  bool finish() override;

  // A BGM on layer 1: fade in a, fade out b, volume c; not remembered.
  void play(const char* name, float a, float b, float c, bool immediate) override;
  // Stops name (when given) and forgets the event BGM.
  void stop(const char* name, float fade) override;
  void playCue(const char*) override {}
  // The current BGM stops over fade seconds.
  void stopCue(float fade) override;
  void changeVolume(const char* name, float volume, float time) override;
  // The event BGM on layer 4 at that priority and volume, with its fades
  // (playBgm, which announces the change with 63); remembered, kept past
  // the event with keep.
  void playEventBgm(const char* name, float volume, std::int32_t priority, float fadeIn, float fadeOut,
                    bool immediate, bool keep) override;
  // Layer 2 stops when it sounds, else loses its name.
  void stopStream() override;

  const ovn::SimpleString& bgmName() const { return bgmName_; }
  bool keepAtEnd() const { return keepAtEnd_ != 0; }

private:
  ovn::SimpleString bgmName_;
  std::uint8_t keepAtEnd_ = 0;
};

class EventActorCueBase : public EventActorSoundBase {
public:
  using EventActorSoundBase::EventActorSoundBase;
  // The local point through the event camera's matrix once placed, else
  // the camera's eye; zero without the camera.
  Vector4 getPosition() const override;
  void setLocalPosition(const Vector4& point);
  void setSoundPosition(const Vector4& point) override { setLocalPosition(point); }
  // Stops the sound this actor started (not kept).
  void stopCue(float fade) override;
  bool positioned() const { return positioned_ != 0; }

protected:
  std::uint8_t positioned_ = 0;
  Vector4 localPosition_;
};

class EventActorSe final : public EventActorCueBase {
public:
  static constexpr std::int32_t kKind = 8;
  EventActorSe() : EventActorCueBase(kKind, "SE", 0) {}
  // Sheet 3 (the action sheet), or 0 when systemSe_ is set; at the
  // placed point, or 2D; volume 1.
  void playCue(const char* name) override;
  void setSystemSe(std::int32_t value) override { systemSe_ = value; }
  // Set by the SE commands before they play.
  std::int32_t systemSe_ = 0;
};

class EventActorVoice final : public EventActorCueBase {
public:
  static constexpr std::int32_t kKind = 9;
  EventActorVoice() : EventActorCueBase(kKind, "VOICE", 0) {}
  // Through the stream's voice player, priority 0, no fade; not placed.
  void playCue(const char* name) override;
};

}  // namespace vask

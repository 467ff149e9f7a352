#pragma once
// The sound family of event commands: an event script plays and stops BGM,
// sound effects and voices. A sound command never calls the sound system
// itself: it drives an event actor of the running event that owns the
// sound (event_actor_sound.h), so that the event stops, pauses and releases
// the sound with itself. The BGM commands share the event's BGM actor
// (kind 7, registered under the event's name when the command is built),
// the sound-effect commands one SE actor per cue name (kind 8), the voice
// commands one voice actor each (kind 9, "VOICE" with the command's
// position in its event, kept from its registration on, so commands an
// inlined event puts before it later do not move it to another actor).
//
// Every command waits while its actor exists and is not ready, fails its
// check with "ActorSound == NULL" when the actor cannot be found, and is
// done at its first update (none waits for its sound). Volumes in percent
// are clamped to 0 .. 100 and scaled by 0.01 (NaN counts as 0).
//
// registerSoundCommands binds the family's 12 script names in their fixed
// order:
//   "sound_playBgm" (cue, volume 0..1, fade in, fade out, immediate): the
//       event BGM at that volume, priority 1, not kept past the event.
//   "sound_stopBgm" (cue, fade), "sound_restoreBgm" (value: no effect),
//   "sound_playSe" / "sound_playSystemSe" (cue), "sound_playPosSe" (cue,
//       point in the event camera's frame), "sound_stopSe" (cue; a skip
//       before its start still stops),
//   "sound_playVoice" (cue), "sound_playPosVoice" (cue, point),
//   "sound_changeVolumeBgm" (cue, percent, time),
//   "sound_setBgmBoxEnable" (gadget group, child, enable),
//   "sound_playEventBgm" (cue, percent, priority, fade in, fade out,
//       immediate, keep past the event).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventActor;

class EventCommandSoundBase : public EventCommandBase {
public:
  explicit EventCommandSoundBase(std::int32_t kindIndex) : EventCommandBase(kCategorySound), kindIndex_(kindIndex) {}

  // The base's answer; then, with the sound actor found, whether it is
  // ready.
  bool validate() override;
  // The base's check, then "ActorSound == NULL" without the sound actor.
  bool checkAttachedActors() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  // The event actor that plays the command's sound, or null.
  virtual EventActor* getSoundActor() const = 0;
  virtual void setSoundPosition(const ovn::math::Vector4& /*position*/) {}

  std::int32_t kindIndex_;
};

class EventCommandBgmBase : public EventCommandSoundBase {
public:
  static constexpr std::int32_t kActorKind = 7;
  // Registers the event's BGM actor under the event's name.
  explicit EventCommandBgmBase(std::int32_t kindIndex);
  EventActor* getSoundActor() const override;
};

class EventCommandSeBase : public EventCommandSoundBase {
public:
  static constexpr std::int32_t kActorKind = 8;
  EventCommandSeBase(std::int32_t kindIndex, const char* cue);
  // The base's answer; then the SE actor of the cue is registered (once).
  bool validate() override;
  EventActor* getSoundActor() const override;
  // A point of the event camera's frame.
  void setSoundPosition(const ovn::math::Vector4& position) override;
  // An effect that has not started is not played when the event is skipped.
  bool onSkip() override { return true; }

  ovn::SimpleString cue_;

private:
  bool registered_ = false;
};

class EventCommandVoiceBase : public EventCommandSoundBase {
public:
  static constexpr std::int32_t kActorKind = 9;
  static constexpr const char* kActorName = "VOICE";
  EventCommandVoiceBase(std::int32_t kindIndex, const char* cue);
  // The base's answer; then this command's voice actor is registered
  // (once) under the command's position in its event.
  bool validate() override;
  EventActor* getSoundActor() const override;
  void setSoundPosition(const ovn::math::Vector4& position) override;
  bool onSkip() override { return true; }

  ovn::SimpleString cue_;
  // The index the voice actor was registered under (-1 before).
  std::int32_t actorIndex_ = -1;
};

class EventCommandBgm_Play final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 0;
  EventCommandBgm_Play(const char* cue, float volume, float fadeIn, float fadeOut, bool immediate);
  static void CreateCommand(const char* cue, float volume, float fadeIn, float fadeOut, bool immediate);
  void start() override;

  ovn::SimpleString cue_;
  float volume_ = 1.0f;
  float fadeIn_ = 0.1f;
  float fadeOut_ = 0.1f;
  bool immediate_ = true;
};

class EventCommandBgm_Stop final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 1;
  EventCommandBgm_Stop(const char* cue, float fade);
  static void CreateCommand(const char* cue, float fade);
  void start() override;

  ovn::SimpleString cue_;
  float fade_ = 0.1f;
};

class EventCommandBgm_Restore final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 2;
  explicit EventCommandBgm_Restore(float value) : EventCommandBgmBase(kKind), value_(value) {}
  static void CreateCommand(float value);

  float value_ = 0.1f;
};

class EventCommandBgm_ChangeVolume final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 9;
  // percent is clamped to 0 .. 100 and stored scaled by 0.01.
  EventCommandBgm_ChangeVolume(const char* cue, float percent, float time);
  static void CreateCommand(const char* cue, float percent, float time);
  void start() override;

  ovn::SimpleString cue_;
  float volume_ = 1.0f;
  float time_ = 1.0f;
};

// The BGM-box gadget of a group's child is switched through the event
// services; switched off, the BGM actor ends the stream's layer 2.
class EventCommandBgm_SetBgmBoxEnable final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 10;
  EventCommandBgm_SetBgmBoxEnable(const char* groupName, std::int32_t child, bool enable);
  static void CreateCommand(const char* groupName, std::int32_t child, bool enable);
  void start() override;

  ovn::SimpleString groupName_;
  std::int32_t child_ = -1;
  bool enable_ = true;
};

class EventCommandBgm_PlayEventBgm final : public EventCommandBgmBase {
public:
  static constexpr std::int32_t kKind = 11;
  EventCommandBgm_PlayEventBgm(const char* cue, float percent, std::int32_t priority, float fadeIn, float fadeOut,
                               bool immediate, bool keep);
  static void CreateCommand(const char* cue, float percent, std::int32_t priority, float fadeIn, float fadeOut,
                            bool immediate, bool keep);
  void start() override;

  ovn::SimpleString cue_;
  float percent_ = 1.0f;
  std::int32_t priority_ = 10;
  float fadeIn_ = 1.0f;
  float fadeOut_ = 1.0f;
  bool immediate_ = true;
  bool keep_ = false;
};

class EventCommandSe_Play final : public EventCommandSeBase {
public:
  static constexpr std::int32_t kKind = 3;
  EventCommandSe_Play(const char* cue, std::int32_t systemSe, bool positioned, const ovn::math::Vector4& position);
  static void CreateCommand(const char* cue);
  static void CreateSystemCommand(const char* cue);
  static void CreatePositionedCommand(const char* cue, ovn::math::Vector4 position);
  void start() override;

  std::int32_t systemSe_ = 0;
  bool positioned_ = false;
  ovn::math::Vector4 position_;
};

class EventCommandSe_StopSe final : public EventCommandSeBase {
public:
  static constexpr std::int32_t kKind = 4;
  explicit EventCommandSe_StopSe(const char* cue) : EventCommandSeBase(kKind, cue) {}
  static void CreateCommand(const char* cue);
  void start() override;
  // A skip stops the sound too, started or not.
  bool onSkip() override;
};

class EventCommandVoice_Play final : public EventCommandVoiceBase {
public:
  static constexpr std::int32_t kKind = 7;
  explicit EventCommandVoice_Play(const char* cue) : EventCommandVoiceBase(kKind, cue) {}
  static void CreateCommand(const char* cue);
  void start() override;
};

// The actor is placed when the command has validated, before it plays.
class EventCommandVoice_Play_SetPosition final : public EventCommandVoiceBase {
public:
  static constexpr std::int32_t kKind = 7;
  EventCommandVoice_Play_SetPosition(const char* cue, const ovn::math::Vector4& position)
      : EventCommandVoiceBase(kKind, cue), position_(position) {}
  static void CreateCommand(const char* cue, ovn::math::Vector4 position);
  bool validate() override;
  void start() override;

  ovn::math::Vector4 position_;
};

void registerSoundCommands();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t soundCommandCount();
const char* soundCommandName(std::int32_t position);

}  // namespace vask

/*
 * Turns the sound calls of an event script into commands on the current event task. A script name
 * in the table at the end leads to a CreateCommand function, which queues a command object; its
 * start() later sends the request to the sound control of an event actor. No command keeps a
 * pointer to its actor: it is looked up again by kind, name and index at each use, so registration
 * and lookup must use the same three values. BGM commands register their actor when built, effects
 * and voices only once validate() has passed the base checks. If the actor or its control is gone
 * by start(), the sound request is silently dropped.
 */
#include "game/event/command/event_command_sound.h"

#include <iterator>

#include "engine/core/name_id.h"
#include "game/event/command/event_command_table.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_sound_control.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// 0 .. 100 percent as 0 .. 1; NaN is 0.
float percentVolume(float percent) {
  // Negated so that NaN, which fails every comparison, leaves here together with zero and negative
  // values.
  if (!(percent > 0.0f)) return 0.0f;
  // 50 becomes 0.5, while 250 counts as 100 and becomes 1.
  return (percent < 100.0f ? percent : 100.0f) * 0.01f;
}

// Folds a missing actor and an actor without a sound control into one null, so callers test only
// the result.
EventSoundControl* controlOf(EventActor* actor) { return actor ? actor->soundControl() : nullptr; }

EventActor* findOfKind(std::int32_t kind, const char* name, std::int32_t index) {
  const EventTask* task = EventCommandBase::currentTask();
  EventActor* actor = task ? task->findActorByName(kind, name, index) : nullptr;
  // The kind is compared once more after the lookup, so callers can rely on getting an actor of
  // the kind they asked for, or null.
  return actor && actor->kind() == kind ? actor : nullptr;
}

}  // namespace

// ---- Bases ----

bool EventCommandSoundBase::validate() {
  if (!EventCommandBase::validate()) return false;
  EventActor* actor = getSoundActor();
  // A missing actor passes here instead of making the command wait; checkAttachedActors() is the
  // one that reports it. Effects and voices depend on this, because they register their actor only
  // after this function has returned true.
  return !actor || actor->setup();
}

bool EventCommandSoundBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  // A voice command cannot pass this before its validate() has registered the actor, since
  // getSoundActor() gives null until then.
  if (getSoundActor()) return true;
  reportError("ActorSound == NULL");
  return false;
}

EventCommandBgmBase::EventCommandBgmBase(std::int32_t kindIndex) : EventCommandSoundBase(kindIndex) {
  // The event name comes from the base class, so it is already usable in this constructor. Each
  // BGM command registers the same name with index -1, the very key getSoundActor() searches for.
  // Without a current task nothing is registered.
  if (EventTask* task = currentTask()) task->registerActor(kActorKind, eventName_.c_str(), -1, 0);
}

EventActor* EventCommandBgmBase::getSoundActor() const { return findOfKind(kActorKind, eventName_.c_str(), -1); }

EventCommandSeBase::EventCommandSeBase(std::int32_t kindIndex, const char* cue)
    : EventCommandSoundBase(kindIndex), cue_(cue ? cue : "") {}

bool EventCommandSeBase::validate() {
  if (!EventCommandSoundBase::validate()) return false;
  // validate() can run more than once for a command; the flag limits registration to the first
  // pass.
  if (!registered_) {
    if (EventTask* task = currentTask()) task->registerActor(kActorKind, cue_.c_str(), -1, 0);
    registered_ = true;
  }
  return true;
}

// The cue name is the key, so commands with the same cue meet at one actor. That is how a stop
// command reaches the sound an earlier play command began.
EventActor* EventCommandSeBase::getSoundActor() const { return findOfKind(kActorKind, cue_.c_str(), -1); }

void EventCommandSeBase::setSoundPosition(const Vector4& position) {
  if (EventSoundControl* sound = controlOf(getSoundActor())) sound->setSoundPosition(position);
}

EventCommandVoiceBase::EventCommandVoiceBase(std::int32_t kindIndex, const char* cue)
    : EventCommandSoundBase(kindIndex), cue_(cue ? cue : "") {}

bool EventCommandVoiceBase::validate() {
  if (!EventCommandSoundBase::validate()) return false;
  // An index of -1 doubles as "not registered yet". If there is no task, or the task does not list
  // this command, it stays -1 and the next validate() tries again.
  if (actorIndex_ < 0) {
    EventTask* task = currentTask();
    const std::int32_t index = task ? task->indexOfCommand(this) : -1;
    if (task && index >= 0) {
      task->registerActor(kActorKind, kActorName, index, 0);
      // Remembered rather than computed again: a command registered at index 2 goes on looking for
      // voice actor 2 even if its position later becomes 5.
      actorIndex_ = index;
    }
  }
  return true;
}

EventActor* EventCommandVoiceBase::getSoundActor() const {
  // Before registration there is no actor of its own to find, and -1 must not reach the lookup as
  // if it were a real index.
  return actorIndex_ < 0 ? nullptr : findOfKind(kActorKind, kActorName, actorIndex_);
}

void EventCommandVoiceBase::setSoundPosition(const Vector4& position) {
  if (EventSoundControl* sound = controlOf(getSoundActor())) sound->setSoundPosition(position);
}

// ---- BGM ----

EventCommandBgm_Play::EventCommandBgm_Play(const char* cue, float volume, float fadeIn, float fadeOut,
                                           bool immediate)
    : EventCommandBgmBase(kKind), cue_(cue ? cue : ""), volume_(volume), fadeIn_(fadeIn), fadeOut_(fadeOut),
      immediate_(immediate) {}

void EventCommandBgm_Play::CreateCommand(const char* cue, float volume, float fadeIn, float fadeOut, bool immediate) {
  pushNewCommand<EventCommandBgm_Play>("EventCommandBgm_Play", cue, volume, fadeIn, fadeOut, immediate);
}

void EventCommandBgm_Play::start() {
  EventSoundControl* bgm = controlOf(getSoundActor());
  if (!bgm) return;
  // The volume is already a fraction and goes on as given: 0.5 here matches 50 in
  // sound_playEventBgm.
  bgm->playEventBgm(cue_.c_str(), volume_, 1, fadeIn_, fadeOut_, immediate_, false);
  echoStep("event sound: BGM %s at %.2f", cue_.c_str(), static_cast<double>(volume_));
}

EventCommandBgm_Stop::EventCommandBgm_Stop(const char* cue, float fade)
    : EventCommandBgmBase(kKind), cue_(cue ? cue : ""), fade_(fade) {}

void EventCommandBgm_Stop::CreateCommand(const char* cue, float fade) {
  pushNewCommand<EventCommandBgm_Stop>("EventCommandBgm_Stop", cue, fade);
}

void EventCommandBgm_Stop::start() {
  if (EventSoundControl* bgm = controlOf(getSoundActor())) bgm->stop(cue_.c_str(), fade_);
}

void EventCommandBgm_Restore::CreateCommand(float value) {
  // The class has no start() of its own, so the value is only stored. Building the command still
  // registers the BGM actor through its base.
  pushNewCommand<EventCommandBgm_Restore>("EventCommandBgm_Restore", value);
}

EventCommandBgm_ChangeVolume::EventCommandBgm_ChangeVolume(const char* cue, float percent, float time)
    : EventCommandBgmBase(kKind), cue_(cue ? cue : ""), volume_(percentVolume(percent)), time_(time) {}

void EventCommandBgm_ChangeVolume::CreateCommand(const char* cue, float percent, float time) {
  pushNewCommand<EventCommandBgm_ChangeVolume>("EventCommandBgm_ChangeVolume", cue, percent, time);
}

void EventCommandBgm_ChangeVolume::start() {
  // The constructor has already turned the percentage into a fraction, 30 into 0.3, so it must not
  // be scaled a second time here.
  if (EventSoundControl* bgm = controlOf(getSoundActor())) bgm->changeVolume(cue_.c_str(), volume_, time_);
}

EventCommandBgm_SetBgmBoxEnable::EventCommandBgm_SetBgmBoxEnable(const char* groupName, std::int32_t child,
                                                                 bool enable)
    : EventCommandBgmBase(kKind), groupName_(groupName ? groupName : ""), child_(child), enable_(enable) {}

void EventCommandBgm_SetBgmBoxEnable::CreateCommand(const char* groupName, std::int32_t child, bool enable) {
  pushNewCommand<EventCommandBgm_SetBgmBoxEnable>("EventCommandBgm_SetBgmBoxEnable", groupName, child, enable);
}

void EventCommandBgm_SetBgmBoxEnable::start() {
  // The group is addressed by the CRC-32 of its name, so the script has to spell the name exactly
  // as the hashed one.
  const bool switched = event_services::setBgmBoxEnabled(ovn::crc32String(groupName_.c_str()), child_, enable_);
  // The stream is stopped only if a box was really switched, and switched off. A request that
  // fails leaves the music alone.
  if (!switched || enable_) return;
  if (EventSoundControl* bgm = controlOf(getSoundActor())) bgm->stopStream();
}

EventCommandBgm_PlayEventBgm::EventCommandBgm_PlayEventBgm(const char* cue, float percent, std::int32_t priority,
                                                           float fadeIn, float fadeOut, bool immediate, bool keep)
    : EventCommandBgmBase(kKind), cue_(cue ? cue : ""), percent_(percent), priority_(priority), fadeIn_(fadeIn),
      fadeOut_(fadeOut), immediate_(immediate), keep_(keep) {}

void EventCommandBgm_PlayEventBgm::CreateCommand(const char* cue, float percent, std::int32_t priority,
                                                 float fadeIn, float fadeOut, bool immediate, bool keep) {
  pushNewCommand<EventCommandBgm_PlayEventBgm>("EventCommandBgm_PlayEventBgm", cue, percent, priority, fadeIn,
                                                 fadeOut, immediate, keep);
}

void EventCommandBgm_PlayEventBgm::start() {
  EventSoundControl* bgm = controlOf(getSoundActor());
  if (!bgm) return;
  // This command keeps the raw percentage and converts it only now, unlike the volume change,
  // which converts when built: 80 is played at 0.8.
  const float volume = percentVolume(percent_);
  bgm->playEventBgm(cue_.c_str(), volume, priority_, fadeIn_, fadeOut_, immediate_, keep_);
  echoStep("event sound: BGM %s at %.2f", cue_.c_str(), static_cast<double>(volume));
}

// ---- Sound effects ----

EventCommandSe_Play::EventCommandSe_Play(const char* cue, std::int32_t systemSe, bool positioned,
                                         const Vector4& position)
    : EventCommandSeBase(kKind, cue), systemSe_(systemSe), positioned_(positioned), position_(position) {}

void EventCommandSe_Play::CreateCommand(const char* cue) {
  // The three creators share one class and differ in two arguments, the system flag and whether a
  // position counts. The zero vector given here is a filler that start() does not read.
  pushNewCommand<EventCommandSe_Play>("EventCommandSe_Play", cue, 0, false, Vector4{});
}

void EventCommandSe_Play::CreateSystemCommand(const char* cue) {
  pushNewCommand<EventCommandSe_Play>("EventCommandSe_Play", cue, 1, false, Vector4{});
}

void EventCommandSe_Play::CreatePositionedCommand(const char* cue, Vector4 position) {
  pushNewCommand<EventCommandSe_Play>("EventCommandSe_Play", cue, 0, true, position);
}

void EventCommandSe_Play::start() {
  EventSoundControl* se = controlOf(getSoundActor());
  if (!se) return;
  // Written on every play, 0 included, because the actor is shared by all commands of the cue and
  // may still carry the setting of an earlier one.
  se->setSystemSe(systemSe_);
  se->playCue(cue_.c_str());
  // An effect is placed after its cue has been started, whereas a positioned voice is placed
  // beforehand, in validate().
  if (positioned_) setSoundPosition(position_);
}

void EventCommandSe_StopSe::CreateCommand(const char* cue) {
  pushNewCommand<EventCommandSe_StopSe>("EventCommandSe_StopSe", cue);
}

void EventCommandSe_StopSe::start() {
  if (EventSoundControl* se = controlOf(getSoundActor())) se->stopCue(0.1f);
}

bool EventCommandSe_StopSe::onSkip() {
  // The inherited skip would do nothing, and a sound begun by an earlier command could then go on
  // after the skipped event.
  start();
  return true;
}

// ---- Voices ----

void EventCommandVoice_Play::CreateCommand(const char* cue) {
  pushNewCommand<EventCommandVoice_Play>("EventCommandVoice_Play", cue);
}

void EventCommandVoice_Play::start() {
  EventSoundControl* voice = controlOf(getSoundActor());
  if (!voice) return;
  voice->playCue(cue_.c_str());
  // The actor index in the trace tells apart voice commands that play the same cue.
  echoStep("event sound: voice %s (actor %d)", cue_.c_str(), static_cast<int>(actorIndex_));
}

void EventCommandVoice_Play_SetPosition::CreateCommand(const char* cue, Vector4 position) {
  pushNewCommand<EventCommandVoice_Play_SetPosition>("EventCommandVoice_Play_SetPosition", cue, position);
}

bool EventCommandVoice_Play_SetPosition::validate() {
  if (!EventCommandVoiceBase::validate()) return false;
  // This has to follow the base call, which registers the voice actor; before that the lookup
  // gives null and the position would be lost. Each later pass sets the position again.
  setSoundPosition(position_);
  return true;
}

void EventCommandVoice_Play_SetPosition::start() {
  // The position is not touched here, so the cue starts at the place validate() gave the actor.
  if (EventSoundControl* voice = controlOf(getSoundActor())) voice->playCue(cue_.c_str());
}

// ---- Registration ----

namespace {

// A row's position is what soundCommandName() takes, and it is not the command's kind:
// "sound_stopSe" stands at position 6 but has kind 4, because three rows before it build the same
// play command. Inserting a row in the middle shifts the positions of those after it.
const CommandBinding kSoundBindings[] = {
    bindCommand("sound_playBgm", &EventCommandBgm_Play::CreateCommand),
    bindCommand("sound_stopBgm", &EventCommandBgm_Stop::CreateCommand),
    bindCommand("sound_restoreBgm", &EventCommandBgm_Restore::CreateCommand),
    bindCommand("sound_playSe", &EventCommandSe_Play::CreateCommand),
    bindCommand("sound_playSystemSe", &EventCommandSe_Play::CreateSystemCommand),
    bindCommand("sound_playPosSe", &EventCommandSe_Play::CreatePositionedCommand),
    bindCommand("sound_stopSe", &EventCommandSe_StopSe::CreateCommand),
    bindCommand("sound_playVoice", &EventCommandVoice_Play::CreateCommand),
    bindCommand("sound_playPosVoice", &EventCommandVoice_Play_SetPosition::CreateCommand),
    bindCommand("sound_changeVolumeBgm", &EventCommandBgm_ChangeVolume::CreateCommand),
    bindCommand("sound_setBgmBoxEnable", &EventCommandBgm_SetBgmBoxEnable::CreateCommand),
    bindCommand("sound_playEventBgm", &EventCommandBgm_PlayEventBgm::CreateCommand),
};

}  // namespace

void registerSoundCommands() { registerBindings(kSoundBindings); }

// Taken from the table itself, so a new row is counted without a change here.
std::int32_t soundCommandCount() { return static_cast<std::int32_t>(std::size(kSoundBindings)); }

const char* soundCommandName(std::int32_t position) { return bindingName(kSoundBindings, position); }

}  // namespace vask

/*
 * Links a running event to master scenes, encounters, entry auto-start and 3D event markers.
 * Constructors reduce actor, entry and marker names to hashes, and CreateCommand pushes the
 * command and, where it needs actors, registers them with the current task. When the command runs,
 * it finds those actors again by kind and hash in the task that is current then. Registration and
 * lookup must therefore use the same kind and the same name.
 */
#include "game/event/command/event_command_system_master.h"

#include <bit>

#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_sub_task_services.h"

namespace vask {
namespace {

// Null is taken as the empty name, as in registerActor(), so both start from the same text.
std::uint32_t systemMasterNameIdOf(const char* name) { return ovn::crc32String(name ? name : ""); }

// Returns null both without a current task and when the task has no such actor; callers have to
// test the result.
EventActor* findActor(std::int32_t kind, std::uint32_t nameId) {
  const EventTask* task = EventCommandBase::currentTask();
  return task ? task->findActorByHash(kind, nameId, -1) : nullptr;
}

void registerActor(std::int32_t kind, const char* name) {
  if (EventTask* task = EventCommandBase::currentTask()) task->registerActor(kind, name ? name : "", -1, 0);
}

}  // namespace

EventCommandSystem_PlayMasterInOut::EventCommandSystem_PlayMasterInOut(const char* masterActor, const char* playerActor,
                                                                       bool in, std::int32_t variant)
    : EventCommandSystemScriptBase(kKind),
      isIn_(in ? 1 : 0),
      masterActorNameId_(systemMasterNameIdOf(masterActor)),
      playerActorNameId_(systemMasterNameIdOf(playerActor)),
      variant_(variant) {
  hold_ = true;
}

// Actors are registered only after the push succeeded, so a refused command leaves no
// registrations behind.
void EventCommandSystem_PlayMasterInOut::CreateCommand(const char* masterActor, const char* playerActor, bool in,
                                                       std::int32_t variant) {
  if (!pushSystemCommand<EventCommandSystem_PlayMasterInOut>("EventCommandSystem_PlayMasterInOut", masterActor,
                                                             playerActor, in, variant)) {
    return;
  }
  registerActor(kActorKind, masterActor);
  registerActor(kActorKind, playerActor);
}

void EventCommandSystem_PlayMasterInOut::runHook(bool skipping) {
  // Set ahead of the checks, so it holds on the early return as well; there scriptState_ is left
  // as it was.
  waitForEnd_ = true;
  const EventActor* master = findActor(kActorKind, masterActorNameId_);
  const EventActor* player = findActor(kActorKind, playerActorNameId_);
  // Taken unsigned: a negative variant is outside the table too.
  if (!master || !player || static_cast<std::uint32_t>(variant_) >= static_cast<std::uint32_t>(kVariantCount)) {
    return;
  }
  const char* script = isIn_ != 0 ? kScriptIn : kScriptOut;
  // The replacement texts are set before callEvent(), because the script is switched to there and
  // its placeholders must already have their names.
  setEventReplaceText(script, kMasterKey, master->name().c_str());
  setEventReplaceText(script, kPlayerKey, player->name().c_str());
  CommandValueList values;
  // The list is filled with ints, so each float travels as its raw bits and the reader has to cast
  // it back. Variant 1 adds 0x3F000000 for 0.5 and 0x3F99999A for 1.2; a numeric conversion would
  // cut them to 0 and 1.
  for (float value : kVariants[variant_]) values.addInt(std::bit_cast<std::int32_t>(value));
  CommandArgumentList arguments;
  arguments.add(kArgumentCategory, kArgumentKind, values);
  scriptName_.assignCStr(script);
  switchResult_ = callEvent(script, skipping, true, &arguments);
  // Set whatever callEvent() returned; the outcome itself is kept in switchResult_.
  scriptState_ = kSwitched;
}

// Once started, the script may be in play and the base class handles the skip. Before that only
// the master's visibility is set, to the state the scene would have led to; the player actor is
// not touched.
bool EventCommandSystem_PlayMasterInOut::onSkip() {
  if (started_) return EventCommandSystemScriptBase::onSkip();
  if (EventActor* master = findActor(kActorKind, masterActorNameId_)) master->setVisible(isIn_ == 0);
  return true;
}

// A null talk event becomes an empty name, which play() turns back into null for the encounter
// manager.
EventCommandSystem_StartEncounterEvent::EventCommandSystem_StartEncounterEvent(const char* actor, const char* talkEvent,
                                                                               bool playTalk)
    : EventCommandSystemBase(kKind),
      actorNameId_(systemMasterNameIdOf(actor)),
      talkEventName_(talkEvent ? talkEvent : ""),
      playTalk_(playTalk) {}

void EventCommandSystem_StartEncounterEvent::CreateCommand(const char* actor, const char* talkEvent, bool playTalk) {
  if (!pushSystemCommand<EventCommandSystem_StartEncounterEvent>("EventCommandSystem_StartEncounterEvent", actor,
                                                                 talkEvent, playTalk)) {
    return;
  }
  registerActor(kActorKind, actor);
}

// A skip before the start still starts the encounter, with the skipping flag set, so that it is
// not lost. After the start nothing is repeated.
bool EventCommandSystem_StartEncounterEvent::onSkip() {
  if (!started_) play(true);
  return true;
}

void EventCommandSystem_StartEncounterEvent::play(bool skipping) {
  EventEncounterManager* encounters = EventEncounterManager::getInstance();
  if (!encounters) return;
  const EventActor* actor = findActor(kActorKind, actorNameId_);
  if (!actor) return;
  const std::int32_t kind = actor->kind();
  // The lookup asks for kind 14, but the actor's own kind is tested as well: an actor that reports
  // 2 passes, one that reports 5 starts nothing.
  if (kind != 0 && kind != 1 && kind != 2 && kind != kActorKind) return;
  // The last argument has the opposite sense of playTalk_: a script that wants the talk, true,
  // passes false here.
  encounters->startEncounter(actor->getCharaId(), actor->getModelPattern(), actor->getNameId(),
                             talkEventName_.empty() ? nullptr : talkEventName_.c_str(), skipping, !playTalk_);
}

EventCommandSystem_SetAutoStartENEventFlag::EventCommandSystem_SetAutoStartENEventFlag(const char* target, bool enable)
    : EventCommandSystemBase(kKind), targetNameId_(systemMasterNameIdOf(target)), enable_(enable) {}

// No actor is registered, since the target names entries and is matched by its hash alone.
void EventCommandSystem_SetAutoStartENEventFlag::CreateCommand(const char* target, bool enable) {
  pushSystemCommand<EventCommandSystem_SetAutoStartENEventFlag>("EventCommandSystem_SetAutoStartENEventFlag", target,
                                                                enable);
}

void EventCommandSystem_SetAutoStartENEventFlag::start() {
  if (auto suppress = eventSubTaskService(&EventSubTaskServices::setAutoStartSuppressed)) {
    // The service takes a suppress flag, so the value is inverted: enable true sends false and
    // lifts the suppression.
    suppress(targetNameId_, !enable_);
  }
}

EventCommandSystem_WaitEvent3dMarker::EventCommandSystem_WaitEvent3dMarker(const char* event3dName,
                                                                           const char* markerName)
    : EventCommandSystemBase(kKind), event3dNameId_(0), markerNameId_(systemMasterNameIdOf(markerName)) {
  ovn::SimpleString name(event3dName ? event3dName : "");
  // "PLAYER" names the player's actor: placeholders become its own 3D event.
  resolveEventName(name, static_cast<std::int32_t>(ovn::crc32Constant("PLAYER")));
  // Hashed only after the placeholders are resolved; hashing the raw text would give the id of the
  // placeholder and not of the 3D event. An empty result gives 0.
  event3dNameId_ = name.empty() ? 0 : ovn::crc32String(name.c_str());
  hold_ = true;
}

void EventCommandSystem_WaitEvent3dMarker::CreateCommand(const char* event3dName, const char* markerName) {
  pushSystemCommand<EventCommandSystem_WaitEvent3dMarker>("EventCommandSystem_WaitEvent3dMarker", event3dName,
                                                          markerName);
}

// Completes without the marker if there is no manager, or if the 3D event neither plays nor waits,
// so an event that ended early cannot hold the script. One that is still waiting counts as alive,
// so the command may run before playback begins.
bool EventCommandSystem_WaitEvent3dMarker::update(float) {
  const Event3dManager* events = Event3dManager::getInstance();
  if (!events) return true;
  if (!events->isPlayingById(event3dNameId_) && !events->isWaitingById(event3dNameId_)) return true;
  return events->hasMarkerFired(event3dNameId_, static_cast<std::int32_t>(markerNameId_));
}

}  // namespace vask

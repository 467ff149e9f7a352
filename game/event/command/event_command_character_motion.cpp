/*
 * Turns script calls about one character into queued commands. The static create functions pass
 * their arguments to pushCommand in the order of the matching constructor, the constructor stores
 * them with null strings replaced by empty ones, and start later applies them to the actor. The
 * actor is fetched through getActor at the moment of use and no pointer to it is kept, so every
 * start here does nothing when the actor is gone. The play motion command alone also has an
 * update, a skip and a check of its own. The gaze and eye commands additionally need attached
 * actor 0 and share one rule for choosing the node to look at.
 */
#include "game/event/command/event_command_character_motion.h"

#include <cstdio>

#include "game/event/command/event_command_character_util.h"
#include "game/event/runtime/event_actor.h"
#include "game/stage/step_echo.h"

namespace vask {

using ovn::math::Vector4;
using namespace character_command;

namespace {

// The string members are built from script pointers that may be null. With this step a null and an
// empty argument end up the same, so later code tests only for empty.
const char* orEmpty(const char* text) { return text ? text : ""; }

// The node a gaze aims at: the command's own, else attachment 0's.
const char* gazeNode(const EventCommandBase& command, const ovn::SimpleString& own) {
  // The command's own node name wins, even when the attachment names one too. The returned pointer
  // belongs to the command or to the attachment, so callers use it at once and do not store it.
  if (!own.empty()) return own.c_str();
  const AttachedActor* attachment = command.getAttachedEntry(0);
  // Without an attachment, or with an unnamed one, the result is an empty string and not null.
  // With an empty command name and an attachment node "head" it is "head".
  return attachment && !attachment->nodeName.empty() ? attachment->nodeName.c_str() : "";
}

}  // namespace

// ---- playMotionCommand ----

EventCommandCharacter_PlayMotionCommand::EventCommandCharacter_PlayMotionCommand(const char* actorName,
                                                                                 const char* motionName,
                                                                                 float timeLimit)
    : EventCommandActorBase(kKind, actorName), motionName_(orEmpty(motionName)), timeLimit_(finiteOr0(timeLimit)) {
  // This is the one command here that can stay active over several frames, so it is marked as
  // background work that the event does not wait for.
  background_ = true;
}

void EventCommandCharacter_PlayMotionCommand::CreateCommand(const char* actorName, const char* motionName,
                                                            float timeLimit) {
  pushCommand<EventCommandCharacter_PlayMotionCommand>("EventCommandCharacter_PlayMotionCommand", actorName,
                                                       motionName, timeLimit);
}

// The base check runs first, and its failure ends the check without a second message from here.
// After that the actor must know the motion command, so a wrong name is reported by the check
// instead of playing nothing later. An actor that can't be found at this point gives the same
// message as an unknown motion.
bool EventCommandCharacter_PlayMotionCommand::checkAttachedActors() {
  if (!EventCommandActorBase::checkAttachedActors()) return false;
  const EventActor* actor = getActor();
  if (actor && actor->hasMotionCommand(motionName_.c_str())) return true;
  char text[kNameErrorSize];
  // snprintf cuts the text to the buffer and always terminates it, so a very long motion name
  // shortens the message but can't overrun it.
  std::snprintf(text, sizeof text, "MotionCommand [%s] is not exist", motionName_.c_str());
  reportError(text);
  return false;
}

// A missing actor is no error here: start returns quietly, and the next update finds no actor
// either and finishes the command.
void EventCommandCharacter_PlayMotionCommand::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  actor->playMotion(motionName_.c_str());
  echoStep("event character: %s plays %s", actorName_.c_str(), motionName_.c_str());
}

// Returns true when the command is done. The elapsed time comes from activeTime and not from the
// frame step, which is why the parameter has no name.
bool EventCommandCharacter_PlayMotionCommand::update(float) {
  EventActor* actor = getActor();
  // The natural end is tested before the time limit. A motion that has already ended, or was
  // replaced by another one, therefore finishes the command without the idle call below, which
  // would cut off whatever plays now.
  if (!actor || !actor->isMotionPlaying(motionName_.c_str())) return true;
  // A limit of zero or less means no limit, so the command waits for the motion itself to end. The
  // limit is passed only by a strictly greater time: with 2.0 the command still runs at 2.0 and
  // ends at the first update after it.
  if (timeLimit_ <= 0.0f || activeTime(*this) <= timeLimit_) return false;
  actor->playIdleMotion();
  return true;
}

// A skip always completes the command. Before the start the character is left alone, since this
// command has not changed it yet.
bool EventCommandCharacter_PlayMotionCommand::onSkip() {
  if (!started_) return true;
  // Once started, the character goes back to idle at once. Unlike update, this does not ask
  // whether the motion is still playing.
  if (EventActor* actor = getActor()) actor->playIdleMotion();
  return true;
}

// ---- stopMotionCommand ----

EventCommandCharacter_StopMotionCommand::EventCommandCharacter_StopMotionCommand(const char* actorName)
    : EventCommandActorBase(kKind, actorName) {}

void EventCommandCharacter_StopMotionCommand::CreateCommand(const char* actorName) {
  pushCommand<EventCommandCharacter_StopMotionCommand>("EventCommandCharacter_StopMotionCommand", actorName);
}

void EventCommandCharacter_StopMotionCommand::start() {
  // This is the same call that the play command uses at its time limit and on a skip, so all three
  // ways of ending a motion leave the character in the same state.
  if (EventActor* actor = getActor()) actor->playIdleMotion();
}

// ---- setStayMotionCommand ----

EventCommandCharacter_SetStayMotionCommand::EventCommandCharacter_SetStayMotionCommand(const char* actorName,
                                                                                       const char* motionName)
    : EventCommandActorBase(kKind, actorName), motionName_(orEmpty(motionName)) {}

void EventCommandCharacter_SetStayMotionCommand::CreateCommand(const char* actorName, const char* motionName) {
  pushCommand<EventCommandCharacter_SetStayMotionCommand>("EventCommandCharacter_SetStayMotionCommand", actorName,
                                                          motionName);
}

// With old stay motion A and new one B, a character now playing A switches to B at once. A
// character playing C keeps C, and only the motion it later returns to changes.
void EventCommandCharacter_SetStayMotionCommand::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  // The old stay name has to be read before setStayMotion replaces it. Read afterwards, it would
  // be the new name, and a character standing idle would not be recognised as such.
  const ovn::SimpleString stay(actor->stayMotionName());
  if (stay.equals(actor->currentMotionName())) actor->playMotion(motionName_.c_str());
  // The new stay motion is stored in both cases, whether or not it was also started above.
  actor->setStayMotion(motionName_.c_str());
}

// ---- changeFace ----

EventCommandCharacter_ChangeFace::EventCommandCharacter_ChangeFace(const char* actorName, std::int32_t faceIndex)
    : EventCommandActorBase(kKind, actorName), face_(faceOf(faceIndex)) {}

// Translates the script's index once, in the constructor, so face_ already holds the actor's face
// number and start needs no table.
std::int32_t EventCommandCharacter_ChangeFace::faceOf(std::int32_t faceIndex) {
  // The script's 24 face indexes: only the twelfth shows a face of its own.
  static constexpr std::int32_t kFaces[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The range is tested before the table is read, so -1 and 24 give face 0 without touching it.
  // Index 12 is the first entry of the second row and gives 1, while 11 and 13 give 0.
  return faceIndex >= 0 && faceIndex < 24 ? kFaces[faceIndex] : 0;
}

void EventCommandCharacter_ChangeFace::CreateCommand(const char* actorName, std::int32_t faceIndex) {
  pushCommand<EventCommandCharacter_ChangeFace>("EventCommandCharacter_ChangeFace", actorName, faceIndex);
}

void EventCommandCharacter_ChangeFace::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  actor->changeFace(face_);
  // The echo shows the translated face, not the script's index: a script index of 12 appears as
  // face 1.
  echoStep("event character: %s face %d", actorName_.c_str(), face_);
}

// ---- additional motions ----

EventCommandCharacter_PlayAdditionalMotion::EventCommandCharacter_PlayAdditionalMotion(const char* actorName,
                                                                                       const char* motionName,
                                                                                       std::int32_t layerSlot,
                                                                                       float weight)
    : EventCommandActorBase(kKind, actorName), motionName_(orEmpty(motionName)), layerSlot_(layerSlot),
      weight_(finiteOr0(weight)) {}

// The slot comes before the weight here and in the constructor.
void EventCommandCharacter_PlayAdditionalMotion::CreateCommand(const char* actorName, const char* motionName,
                                                               std::int32_t layerSlot, float weight) {
  pushCommand<EventCommandCharacter_PlayAdditionalMotion>("EventCommandCharacter_PlayAdditionalMotion", actorName,
                                                          motionName, layerSlot, weight);
}

void EventCommandCharacter_PlayAdditionalMotion::start() {
  // The actor takes the weight before the slot, the reverse of the script's order. Integers and
  // floats convert into each other silently, so swapping the two would still compile.
  if (EventActor* actor = getActor()) actor->playAdditionalMotion(motionName_.c_str(), weight_, layerSlot_);
}

EventCommandCharacter_StopAdditionalMotion::EventCommandCharacter_StopAdditionalMotion(const char* actorName,
                                                                                       std::int32_t layerSlot)
    : EventCommandActorBase(kKind, actorName), layerSlot_(layerSlot) {}

void EventCommandCharacter_StopAdditionalMotion::CreateCommand(const char* actorName, std::int32_t layerSlot) {
  pushCommand<EventCommandCharacter_StopAdditionalMotion>("EventCommandCharacter_StopAdditionalMotion", actorName,
                                                          layerSlot);
}

void EventCommandCharacter_StopAdditionalMotion::start() {
  // The slot goes to the actor exactly as the script gave it, including -1, and the actor decides
  // what it covers.
  if (EventActor* actor = getActor()) actor->stopAdditionalMotion(layerSlot_);
}

// ---- accepted without effect ----

void EventCommandCharacter_SetAutoBlink::CreateCommand(const char* actorName, bool) {
  // The flag has no name and is not passed on, so true and false queue identical commands. The
  // class defines no start of its own and leaves everything to its base.
  pushCommand<EventCommandCharacter_SetAutoBlink>("EventCommandCharacter_SetAutoBlink", actorName);
}

EventCommandCharacter_MotionCommandCall::EventCommandCharacter_MotionCommandCall(const char* actorName,
                                                                                 const char* motionName)
    : EventCommandActorBase(kKind, actorName), motionName_(orEmpty(motionName)) {}

void EventCommandCharacter_MotionCommandCall::CreateCommand(const char* actorName, const char* motionName) {
  pushCommand<EventCommandCharacter_MotionCommandCall>("EventCommandCharacter_MotionCommandCall", actorName,
                                                       motionName);
}

void EventCommandCharacter_MotionCommandCall::start() {
  if (EventActor* actor = getActor()) actor->callMotionCommand(motionName_.c_str());
}

// ---- motion blending ----

EventCommandCharacter_SetEnableMotionInterpolate::EventCommandCharacter_SetEnableMotionInterpolate(
    const char* actorName, bool enable)
    : EventCommandActorBase(kKind, actorName), enable_(enable) {}

void EventCommandCharacter_SetEnableMotionInterpolate::CreateCommand(const char* actorName, bool enable) {
  pushCommand<EventCommandCharacter_SetEnableMotionInterpolate>("EventCommandCharacter_SetEnableMotionInterpolate",
                                                                actorName, enable);
}

void EventCommandCharacter_SetEnableMotionInterpolate::start() {
  // The flag is passed straight through, true meaning enabled. Compare the physics command, where
  // it has to be inverted.
  if (EventActor* actor = getActor()) actor->setMotionInterpolation(enable_);
}

// ---- sight ----

EventCommandCharacter_SightControlOn::EventCommandCharacter_SightControlOn(const char* actorName, float time,
                                                                           const char* nodeName,
                                                                           const Vector4& offset,
                                                                           std::int32_t option,
                                                                           std::int32_t headMode)
    : EventCommandActorBase(kKind, actorName), time_(finiteOr0(time)), nodeName_(orEmpty(nodeName)),
      offset_(finiteVector(offset)), option_(option), headMode_(headMode) {}

// The single height becomes the second component of the offset, so a height of 1.5 is stored as
// (0, 1.5, 0, 0). Both script forms then share one constructor and one start.
void EventCommandCharacter_SightControlOn::CreateCommand(const char* actorName, float time, const char* nodeName,
                                                         float height, std::int32_t option, std::int32_t headMode) {
  pushCommand<EventCommandCharacter_SightControlOn>("EventCommandCharacter_SightControlOn", actorName, time,
                                                    nodeName, Vector4{0.0f, height, 0.0f, 0.0f}, option, headMode);
}

// This form has no node argument and passes an empty name, which makes gazeNode fall back to the
// node of attachment 0. All components of the offset come from the script.
void EventCommandCharacter_SightControlOn::CreateCommand2(const char* actorName, float time, Vector4 offset,
                                                          std::int32_t option, std::int32_t headMode) {
  pushCommand<EventCommandCharacter_SightControlOn>("EventCommandCharacter_SightControlOn", actorName, time, "",
                                                    offset, option, headMode);
}

void EventCommandCharacter_SightControlOn::start() {
  EventActor* target = getAttachedActor(0);
  EventActor* actor = getActor();
  // Both actors are needed before anything is changed. If either is missing, a gaze already in
  // progress stays as it is, even with a non-zero option.
  if (!target || !actor) return;
  // Turning the old gaze off has to come before turning the new one on. In the opposite order it
  // would end the gaze that was just requested.
  if (option_ != 0) actor->sightControlOff(time_);
  // The option is used twice: above it decides whether the old gaze is released, and here it is
  // also handed to the actor.
  actor->sightControlOn(time_, target, gazeNode(*this, nodeName_), offset_, option_);
  // The head mode is set at every start, also when it is 0. Otherwise a mode chosen by an earlier
  // gaze would stay in force for this one.
  actor->setSightJoint(headMode_);
  echoStep("event character: %s looks at %s", actorName_.c_str(), target->name().c_str());
}

EventCommandCharacter_SightControlOff::EventCommandCharacter_SightControlOff(const char* actorName, float time)
    : EventCommandActorBase(kKind, actorName), time_(finiteOr0(time)) {}

void EventCommandCharacter_SightControlOff::CreateCommand(const char* actorName, float time) {
  pushCommand<EventCommandCharacter_SightControlOff>("EventCommandCharacter_SightControlOff", actorName, time);
}

void EventCommandCharacter_SightControlOff::start() {
  // Only the request is made here. The blend over the given time is the actor's work, so the
  // command itself does not wait for it.
  if (EventActor* actor = getActor()) actor->sightControlOff(time_);
}

// ---- eye aim ----

EventCommandCharacter_EyeAimControlOn::EventCommandCharacter_EyeAimControlOn(const char* actorName, float time,
                                                                             const char* nodeName,
                                                                             const Vector4& offset,
                                                                             std::int32_t option)
    : EventCommandActorBase(kKind, actorName), time_(finiteOr0(time)), nodeName_(orEmpty(nodeName)),
      offset_(finiteVector(offset)), option_(option) {}

// The height is placed in the offset as in the sight command, but there is no head mode because
// the head takes no part.
void EventCommandCharacter_EyeAimControlOn::CreateCommand(const char* actorName, float time, const char* nodeName,
                                                          float height, std::int32_t option) {
  pushCommand<EventCommandCharacter_EyeAimControlOn>("EventCommandCharacter_EyeAimControlOn", actorName, time,
                                                     nodeName, Vector4{0.0f, height, 0.0f, 0.0f}, option);
}

// As with the second sight form, the empty node name leaves the choice to attachment 0.
void EventCommandCharacter_EyeAimControlOn::CreateCommand2(const char* actorName, float time, Vector4 offset,
                                                           std::int32_t option) {
  pushCommand<EventCommandCharacter_EyeAimControlOn>("EventCommandCharacter_EyeAimControlOn", actorName, time, "",
                                                     offset, option);
}

// Follows the sight command's start with two differences: a non-zero option does not release the
// earlier aim first but is only passed on, and no sight joint is set.
void EventCommandCharacter_EyeAimControlOn::start() {
  EventActor* target = getAttachedActor(0);
  EventActor* actor = getActor();
  if (!target || !actor) return;
  actor->eyeAimControlOn(time_, target, gazeNode(*this, nodeName_), offset_, option_);
}

EventCommandCharacter_EyeAimControlOff::EventCommandCharacter_EyeAimControlOff(const char* actorName, float time)
    : EventCommandActorBase(kKind, actorName), time_(finiteOr0(time)) {}

void EventCommandCharacter_EyeAimControlOff::CreateCommand(const char* actorName, float time) {
  pushCommand<EventCommandCharacter_EyeAimControlOff>("EventCommandCharacter_EyeAimControlOff", actorName, time);
}

void EventCommandCharacter_EyeAimControlOff::start() {
  if (EventActor* actor = getActor()) actor->eyeAimControlOff(time_);
}

// ---- weapons ----

EventCommandCharacter_SetShowWeapon::EventCommandCharacter_SetShowWeapon(const char* actorName, std::int32_t mode,
                                                                         std::int32_t weaponIndex, bool visible,
                                                                         const char* showName,
                                                                         const char* hideName)
    : EventCommandActorBase(kKind, actorName), visible_(visible), weaponIndex_(weaponIndex),
      showName_(orEmpty(showName)), hideName_(orEmpty(hideName)), mode_(mode) {}

// The mode is fixed by which create function the script reaches and is stored ahead of the index.
// The two names stay empty because this mode does not read them.
void EventCommandCharacter_SetShowWeapon::CreateCommand(const char* actorName, std::int32_t weaponIndex,
                                                        bool visible) {
  pushCommand<EventCommandCharacter_SetShowWeapon>("EventCommandCharacter_SetShowWeapon", actorName, kModeWeapon,
                                                   weaponIndex, visible, "", "");
}

// The part index is kept in the same field as a weapon index, so weaponIndex_ has a meaning only
// together with mode_.
void EventCommandCharacter_SetShowWeapon::CreateCommand2(const char* actorName, std::int32_t partIndex,
                                                         bool visible) {
  pushCommand<EventCommandCharacter_SetShowWeapon>("EventCommandCharacter_SetShowWeapon", actorName, kModePart,
                                                   partIndex, visible, "", "");
}

// Here the names carry all the information. The index is set to -1 as a filler, and the flag lands
// in visible_, which start does not read in this mode.
void EventCommandCharacter_SetShowWeapon::CreateCommandConfig(const char* actorName, bool unused,
                                                              const char* showName, const char* hideName) {
  pushCommand<EventCommandCharacter_SetShowWeapon>("EventCommandCharacter_SetShowWeapon", actorName, kModeByName,
                                                   -1, unused, showName, hideName);
}

void EventCommandCharacter_SetShowWeapon::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  // The two index modes share one actor call, whose last argument tells them apart: false for a
  // weapon, true for an attached part. Any other mode value is handled by name below.
  if (mode_ == kModeWeapon || mode_ == kModePart) {
    actor->setWeaponVisibleByIndex(weaponIndex_, visible_, mode_ == kModePart);
    return;
  }
  // Each name is optional, and an empty one skips its step, so a script can show without hiding or
  // the reverse. Showing comes first, so if both names are equal the hide request is the last one
  // made.
  if (!showName_.empty()) actor->setWeaponVisible(showName_.c_str(), true);
  if (!hideName_.empty()) actor->setWeaponVisible(hideName_.c_str(), false);
}

// ---- model ----

EventCommandCharacter_SetModelType::EventCommandCharacter_SetModelType(const char* actorName,
                                                                       std::int32_t modelType)
    : EventCommandActorBase(kKind, actorName), modelType_(modelType) {}

void EventCommandCharacter_SetModelType::CreateCommand(const char* actorName, std::int32_t modelType) {
  pushCommand<EventCommandCharacter_SetModelType>("EventCommandCharacter_SetModelType", actorName, modelType);
}

void EventCommandCharacter_SetModelType::start() {
  // The type is not checked or translated here; the actor maps it to a model slot.
  if (EventActor* actor = getActor()) actor->setModelType(modelType_);
}

EventCommandCharacter_SetPartsVisible::EventCommandCharacter_SetPartsVisible(const char* actorName,
                                                                             const char* switchName, bool visible)
    : EventCommandActorBase(kKind, actorName), visible_(visible), switchName_(orEmpty(switchName)) {}

void EventCommandCharacter_SetPartsVisible::CreateCommand(const char* actorName, const char* switchName,
                                                          bool visible) {
  pushCommand<EventCommandCharacter_SetPartsVisible>("EventCommandCharacter_SetPartsVisible", actorName, switchName,
                                                     visible);
}

void EventCommandCharacter_SetPartsVisible::start() {
  // The switch name is handed over even when it is empty, unlike the weapon names, which are
  // tested first.
  if (EventActor* actor = getActor()) actor->setPartsVisible(switchName_.c_str(), visible_);
}

EventCommandCharacter_SetTransparency::EventCommandCharacter_SetTransparency(const char* actorName, float time,
                                                                             float startOpacity, float endOpacity)
    : EventCommandActorBase(kKind, actorName), time_(finiteOr0(time)), startOpacity_(finiteOr0(startOpacity)),
      endOpacity_(finiteOr0(endOpacity)) {}

void EventCommandCharacter_SetTransparency::CreateCommand(const char* actorName, float time, float startOpacity,
                                                          float endOpacity) {
  pushCommand<EventCommandCharacter_SetTransparency>("EventCommandCharacter_SetTransparency", actorName, time,
                                                     startOpacity, endOpacity);
}

void EventCommandCharacter_SetTransparency::start() {
  // The whole fade is given to the actor in one call. The command is then finished while the fade
  // runs on, so a script that needs the end of the fade has to wait for it separately.
  if (EventActor* actor = getActor()) actor->setTransparency(time_, startOpacity_, endOpacity_);
}

EventCommandCharacter_SetAlignmentMode::EventCommandCharacter_SetAlignmentMode(const char* actorName,
                                                                               const char* first, const char* second,
                                                                               float value)
    : EventCommandActorBase(kKind, actorName), first_(orEmpty(first)), second_(orEmpty(second)), value_(value) {}

// The script's order differs from the constructor's: both texts are passed first and then the
// first number. A call with "a", 1, 2, "b", 3, 4 after the name stores "a", "b" and 1, and the
// other three numbers are dropped.
void EventCommandCharacter_SetAlignmentMode::CreateCommand(const char* actorName, const char* first, float value,
                                                           float, const char* second, float, float) {
  pushCommand<EventCommandCharacter_SetAlignmentMode>("EventCommandCharacter_SetAlignmentMode", actorName, first,
                                                      second, value);
}

// ---- body ----

EventCommandCharacter_SetPhysics::EventCommandCharacter_SetPhysics(const char* actorName, bool enable, bool reset)
    : EventCommandActorBase(kKind, actorName), enable_(enable), reset_(reset) {}

void EventCommandCharacter_SetPhysics::CreateCommand(const char* actorName, bool enable, bool reset) {
  pushCommand<EventCommandCharacter_SetPhysics>("EventCommandCharacter_SetPhysics", actorName, enable, reset);
}

void EventCommandCharacter_SetPhysics::start() {
  EventActor* actor = getActor();
  if (!actor) return;
  // Reset and enable exclude each other within one command: with reset set, the enable flag is not
  // applied. A script that wants both has to issue two commands.
  if (reset_) {
    actor->resetPhysics();
  } else {
    // The actor's call asks whether to disable, so the flag is inverted: enable true becomes
    // disablePhysics(false). Passing it unchanged would suspend the parts when the script wants
    // them running.
    actor->disablePhysics(!enable_);
  }
}

EventCommandCharacter_SetGravity::EventCommandCharacter_SetGravity(const char* actorName, bool enable)
    : EventCommandActorBase(kKind, actorName), enable_(enable) {}

void EventCommandCharacter_SetGravity::CreateCommand(const char* actorName, bool enable) {
  pushCommand<EventCommandCharacter_SetGravity>("EventCommandCharacter_SetGravity", actorName, enable);
}

void EventCommandCharacter_SetGravity::start() {
  // Gravity takes the flag as it is, without the inversion used for physics above.
  if (EventActor* actor = getActor()) actor->setGravity(enable_);
}

EventCommandCharacter_SetEnableCollision::EventCommandCharacter_SetEnableCollision(const char* actorName,
                                                                                   bool enable)
    : EventCommandActorBase(kKind, actorName), enable_(enable) {}

void EventCommandCharacter_SetEnableCollision::CreateCommand(const char* actorName, bool enable) {
  pushCommand<EventCommandCharacter_SetEnableCollision>("EventCommandCharacter_SetEnableCollision", actorName,
                                                        enable);
}

void EventCommandCharacter_SetEnableCollision::start() {
  // Collision is switched on its own. Gravity and physics keep their state, so a script that wants
  // the body fully released has to issue each command.
  if (EventActor* actor = getActor()) actor->setEnableCollision(enable_);
}

}  // namespace vask

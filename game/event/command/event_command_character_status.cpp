/*
 * Turns script calls about characters into commands on the current event task and carries them out
 * when the task runs them. A CreateCommand pushes the object, start() acts, and update(), where it
 * is overridden, returns true once the command has nothing more to wait for. Actor commands look
 * their target up through getActor() at start, unit commands carry a hashed name, and requests to
 * the managers go through the one installed service table, whose entries are tested before use.
 * Some work happens earlier than start(): adding a temporary character registers it in the
 * constructor, and one status operation marks the task at creation. The movement stop also acts on
 * release, so that a task that is being stopped does not leave the player held.
 */
#include "game/event/command/event_command_character_status.h"

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_character_services.h"
#include "game/event/command/event_command_character_util.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_task.h"
#include "game/event/service/event_skip_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {

using ovn::math::Vector4;
using namespace character_command;

namespace {

// The single table behind eventCharacterService(). It is borrowed and looked up afresh on each
// request, so a table installed or removed between two commands takes effect at the next lookup.
const EventCharacterServices* installedServices = nullptr;

// Turns a null script string into an empty one, so that the string members and crc32String() below
// get a valid pointer.
const char* characterStatusOrEmpty(const char* text) { return text ? text : ""; }

// The character id of the game's current player, -1 without one.
std::int32_t currentPlayerCharaId() {
  // The lookup goes by the hash of "PLAYER", which is computed once and kept in the static. The
  // result is -1 when no such actor is found, and callers treat that value as "no player", not as
  // an id.
  EventServices::CharacterActor player;
  static const std::uint32_t playerId = ovn::crc32String("PLAYER");
  if (!event_services::findCharacterActor(static_cast<std::int32_t>(playerId), &player)) return -1;
  return player.charaId;
}

// Sends a message without payload on the local route. The mask and code lead the header and the
// third field is -1 for the messages sent from here.
void post(std::uint32_t mask, std::int32_t code) {
  message::sendMessageData({static_cast<std::int32_t>(mask), code, -1}, message::ROUTE_LOCAL, false);
}

}  // namespace

// Only the pointer is stored, so the table has to outlive its installation; install null before
// destroying it.
void setEventCharacterServices(const EventCharacterServices* services) { installedServices = services; }
const EventCharacterServices* getEventCharacterServices() { return installedServices; }

// ---- setInvincible / changeControllerMode ----

EventCommandCharacter_SetInvincibleMode::EventCommandCharacter_SetInvincibleMode(const char* actorName, bool enable)
    : EventCommandActorBase(kKind, actorName), enable_(enable) {}

void EventCommandCharacter_SetInvincibleMode::CreateCommand(const char* actorName, bool enable) {
  pushCommand<EventCommandCharacter_SetInvincibleMode>("EventCommandCharacter_SetInvincibleMode", actorName, enable);
}

// The actor is resolved when the command starts, not when it is created, so it may appear in
// between. If there is none, the command does nothing.
void EventCommandCharacter_SetInvincibleMode::start() {
  if (EventActor* actor = getActor()) actor->setInvincible(enable_);
}

EventCommandCharacter_SetControllerMode::EventCommandCharacter_SetControllerMode(const char* actorName,
                                                                                 std::int32_t mode)
    : EventCommandActorBase(kKind, actorName), controllerMode_(mode) {}

void EventCommandCharacter_SetControllerMode::CreateCommand(const char* actorName, std::int32_t mode) {
  pushCommand<EventCommandCharacter_SetControllerMode>("EventCommandCharacter_SetControllerMode", actorName, mode);
}

void EventCommandCharacter_SetControllerMode::start() {
  if (EventActor* actor = getActor()) actor->setControllerMode(controllerMode_);
}

// ---- generalFunction ----

EventCommandCharacter_GeneralFunction::EventCommandCharacter_GeneralFunction(const char* actorName,
                                                                             std::int32_t functionNumber)
    : EventCommandActorBase(kKind, actorName), functionNumber_(functionNumber) {
  // A skip may not pass the wait for another character.
  if (functionNumber == kWaitForCharaChange) skippable_ = false;
}

void EventCommandCharacter_GeneralFunction::CreateCommand(const char* actorName, std::int32_t functionNumber) {
  pushCommand<EventCommandCharacter_GeneralFunction>("EventCommandCharacter_GeneralFunction", actorName,
                                                     functionNumber);
}

// Remembers who the player is before start() runs the function, which gives update() a value to
// compare with. Without a player the stored id keeps its earlier value, and the command still
// counts as valid; only the base check can reject it.
bool EventCommandCharacter_GeneralFunction::validate() {
  if (!EventCommandActorBase::validate()) return false;
  const std::int32_t player = currentPlayerCharaId();
  if (player != -1) playerCharaId_ = player;
  return true;
}

void EventCommandCharacter_GeneralFunction::start() {
  if (EventActor* actor = getActor()) actor->generalFunction(functionNumber_);
}

// Only kWaitForCharaChange holds the event here; other function numbers finish at once. If
// validate() stored 2, the wait lasts while the player's id is still 2 and ends when it reads 3.
// It also ends when there is no player (-1), since otherwise the event could hang on a character
// that is gone.
bool EventCommandCharacter_GeneralFunction::update(float) {
  if (functionNumber_ != kWaitForCharaChange) return true;
  const std::int32_t player = currentPlayerCharaId();
  return player == -1 || player != playerCharaId_;
}

// ---- stateBranchingScript ----

EventCommandCharacter_StateBranchingScript::EventCommandCharacter_StateBranchingScript(const char* actorName,
                                                                                       std::int32_t stateId,
                                                                                       const char* eventIfTrue,
                                                                                       const char* eventIfFalse)
    : EventCommandActorBase(kKind, actorName),
      stateId_(stateId),
      eventIfTrue_(characterStatusOrEmpty(eventIfTrue)),
      eventIfFalse_(characterStatusOrEmpty(eventIfFalse)) {}

void EventCommandCharacter_StateBranchingScript::CreateCommand(const char* actorName, std::int32_t stateId,
                                                               const char* eventIfTrue, const char* eventIfFalse) {
  pushCommand<EventCommandCharacter_StateBranchingScript>("EventCommandCharacter_StateBranchingScript", actorName,
                                                          stateId, eventIfTrue, eventIfFalse);
}

// Rejects the command before it runs if the state is outside 0 to 3 or a named event cannot be
// called. Both events are checked, because which one will be chosen is known only at start. An
// empty name is allowed and means that this outcome calls nothing.
bool EventCommandCharacter_StateBranchingScript::checkAttachedActors() {
  if (stateId_ < 0 || stateId_ > 3) {
    char text[kNameErrorSize];
    std::snprintf(text, sizeof text, "CharaStateId is Invalid(%d)", stateId_);
    reportError(text);
    return false;
  }
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (const ovn::SimpleString* name : {&eventIfTrue_, &eventIfFalse_}) {
    if (name->empty()) continue;
    ovn::SimpleString message;
    // Without an invoker the target is null, and checkCallTarget() still gets to judge it and to
    // fill in the message that is reported.
    const EventTask* target = invoker ? invoker->findTask(name->c_str()) : nullptr;
    if (!checkCallTarget(currentTask(), target, true, message)) {
      reportError(message.c_str());
      return false;
    }
  }
  return true;
}

// Picks the event for the situation at the moment of the call and changes nothing, so start() and
// onSkip() can share it. Null means that nothing is to be called: the territory manager is absent,
// the table lacks the listing entry, or the chosen name is empty.
const ovn::SimpleString* EventCommandCharacter_StateBranchingScript::chooseEvent() const {
  auto exists = eventCharacterService(&EventCharacterServices::territoryExists);
  auto listed = eventCharacterService(&EventCharacterServices::isListedInArea);
  if (!exists || !exists() || !listed) return nullptr;
  const std::uint32_t nameId = ovn::crc32String(actorName_.c_str());
  const ovn::SimpleString* chosen = nullptr;
  // State 0 looks at listing alone, with no demand on presence or owner (-1). A listed character
  // leads to eventIfFalse_, an unlisted one to no event at all.
  if (stateId_ == 0) {
    chosen = listed(nameId, false, -1) ? &eventIfFalse_ : nullptr;
  } else {
    bool test = false;
    // The player is judged by the owner of the area he stands in, other characters by being
    // present in an area of that owner. With state 2, a player in an area of owner 2 gets
    // eventIfTrue_; in one of owner 1, or outside any area (-1), he gets eventIfFalse_. States
    // here are 1 to 3 after the check above, so -1 can't match by accident.
    if (std::strcmp(actorName_.c_str(), "PLAYER") == 0) {
      auto owner = eventCharacterService(&EventCharacterServices::playerAreaOwner);
      test = owner && owner() == stateId_;
    } else {
      test = listed(nameId, true, stateId_);
    }
    chosen = test ? &eventIfTrue_ : &eventIfFalse_;
  }
  return chosen && !chosen->empty() ? chosen : nullptr;
}

// The chosen name is copied into calledEvent_ because update() polls for that same event. Choosing
// again there could give another answer, as the areas may have changed meanwhile.
void EventCommandCharacter_StateBranchingScript::start() {
  const ovn::SimpleString* event = chooseEvent();
  if (!event) return;
  calledEvent_ = *event;
  callResult_ = callEvent(calledEvent_.c_str(), false, false, nullptr);
  echoStep("event character: %s branches to %s", actorName_.c_str(), calledEvent_.c_str());
}

// An empty calledEvent_ means that start() chose nothing, so there is no call to wait for.
// Otherwise the command holds until the called event has started; it does not wait here for that
// event to end.
bool EventCommandCharacter_StateBranchingScript::update(float) {
  if (calledEvent_.empty()) return true;
  return isCallStarted(callResult_, calledEvent_.c_str());
}

// After start() the call has already been made, and making it again would call the event twice.
// Before start() the choice is made now, and the call differs from the normal one in its second
// argument, which is true here.
bool EventCommandCharacter_StateBranchingScript::onSkip() {
  if (started_) return true;
  // The skip goes on in the chosen event.
  if (const ovn::SimpleString* event = chooseEvent()) callEvent(event->c_str(), true, false, nullptr);
  return true;
}

// ---- accepted without effect ----

void EventCommandCharacter_SetEventSwitch::CreateCommand(const char* actorName, std::int32_t, const char*) {
  // The number and the string are accepted for the script's sake and dropped; only the actor name
  // reaches the command.
  pushCommand<EventCommandCharacter_SetEventSwitch>("EventCommandCharacter_SetEventSwitch", actorName);
}

void EventCommandCharacter_ClassChange::CreateCommand(const char* actorName) {
  pushCommand<EventCommandCharacter_ClassChange>("EventCommandCharacter_ClassChange", actorName);
}

void EventCommandCharacter_UnloadHero::CreateCommand(const char* actorName) {
  pushCommand<EventCommandCharacter_UnloadHero>("EventCommandCharacter_UnloadHero", actorName);
}

// Neither argument is kept, and the command is pushed without a name.
void EventCommandEnemy_AddEventEnemy::CreateCommand(const char*, const char*) {
  pushCommand<EventCommandEnemy_AddEventEnemy>("EventCommandEnemy_AddEventEnemy");
}

// ---- event states ----

EventCommandCharacter_EventFloatDamageStart::EventCommandCharacter_EventFloatDamageStart(
    const char* actorName, const Vector4& source, float upward, float backward, float gravity)
    : EventCommandActorBase(kKind, actorName), sourcePosition_(finiteVector(source)), upwardSpeed_(finiteOr0(upward)),
      backwardSpeed_(finiteOr0(backward)), gravity_(finiteOr0(gravity)) {}

void EventCommandCharacter_EventFloatDamageStart::CreateCommand(const char* actorName, Vector4 source, float upward,
                                                                float backward, float gravity) {
  pushCommand<EventCommandCharacter_EventFloatDamageStart>("EventCommandCharacter_EventFloatDamageStart", actorName,
                                                           source, upward, backward, gravity);
}

// The source position is resolved through getAttachedPosition() at start, with the stored vector
// as its input, so the position used belongs to the moment of the hit and not to that of creation.
void EventCommandCharacter_EventFloatDamageStart::start() {
  if (EventActor* actor = getActor()) {
    actor->eventFloatDamage(getAttachedPosition(0, sourcePosition_), upwardSpeed_, backwardSpeed_, gravity_);
  }
}

void EventCommandCharacter_EventDeadStart::CreateCommand(const char* actorName) {
  pushCommand<EventCommandCharacter_EventDeadStart>("EventCommandCharacter_EventDeadStart", actorName);
}

void EventCommandCharacter_EventDeadStart::start() {
  if (EventActor* actor = getActor()) actor->deadStart();
}

EventCommandCharacter_EventEnemySetCampColor::EventCommandCharacter_EventEnemySetCampColor(const char* actorName,
                                                                                           std::int32_t enemyCamp)
    : EventCommandActorBase(kKind, actorName), enemyCamp_(enemyCamp) {}

void EventCommandCharacter_EventEnemySetCampColor::CreateCommand(const char* actorName, std::int32_t enemyCamp) {
  pushCommand<EventCommandCharacter_EventEnemySetCampColor>("EventCommandCharacter_EventEnemySetCampColor",
                                                            actorName, enemyCamp);
}

// The camp number is reduced to a yes or no: 0 passes false, while 1, 2 or a negative number pass
// true.
void EventCommandCharacter_EventEnemySetCampColor::start() {
  if (EventActor* actor = getActor()) actor->setCampColor(enemyCamp_ != 0);
}

// ---- setCharaStatus ----

EventCommandCharacter_SetCharaStatus::EventCommandCharacter_SetCharaStatus(const char* actorName,
                                                                           std::int32_t operation)
    : EventCommandActorBase(kKind, actorName), statusOperation_(operation) {}

// Operation 1 does its work here, while the event is being built, and neither start() nor update()
// does anything more for it. The mark is set only if the command was really pushed.
void EventCommandCharacter_SetCharaStatus::CreateCommand(const char* actorName, std::int32_t operation) {
  EventCommandCharacter_SetCharaStatus* command =
      pushCommand<EventCommandCharacter_SetCharaStatus>("EventCommandCharacter_SetCharaStatus", actorName, operation);
  // The event mode's entry tells its listeners of the character status.
  if (command && operation == 1) currentTask()->characterStatus_ = true;
}

// Operations 3 and 4 are the ones that act at start. Operation 3 is done at once, while 4 asks for
// the forced action and leaves update() to wait for it.
void EventCommandCharacter_SetCharaStatus::start() {
  if (statusOperation_ == 3) {
    auto restart = eventCharacterService(&EventCharacterServices::restartPlayerModeCounter);
    if (restart && restart()) echoStep("event character: %s mode counter restarted", actorName_.c_str());
    return;
  }
  if (statusOperation_ != 4) return;
  auto force = eventCharacterService(&EventCharacterServices::forcePlayerAction);
  if (force && force()) echoStep("event character: %s takes its forced action", actorName_.c_str());
  // This is set for operation 4 even when no action could be forced, because it does not depend on
  // the result of force().
  if (EventSkipManager* skip = EventSkipManager::getInstance()) skip->clearFadeAfterSkip_ = 1;
}

// Holds the event while the forced action is still to be taken. A missing table or entry ends the
// wait at once, so an absent manager can't block the event.
bool EventCommandCharacter_SetCharaStatus::update(float) {
  if (statusOperation_ != 4) return true;
  auto pending = eventCharacterService(&EventCharacterServices::isPlayerActionForced);
  return !pending || !pending();
}

// ---- addTemporaryCharacter ----

std::int32_t EventCommandCharacter_AddTemporaryCharacter::charaIdOf(std::int32_t heroNumber) {
  // Maps the script's hero number to a character id. The two numberings differ: 1 gives 2, 4 gives
  // 11, and 8, 18 and 19 share 4. Numbers without a case, such as 7 or 9, fall back to 1 instead
  // of failing, so a new hero needs its own case here.
  switch (heroNumber) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 6;
    case 4: return 11;
    case 5: return 10;
    case 6: return 9;
    case 8:
    case 18:
    case 19: return 4;
    case 10: return 7;
    case 11: return 13;
    case 12: return 12;
    case 13: return 5;
    case 14: return 14;
    case 15: return 16;
    case 16: return 8;
    case 17: return 15;
    case 60: return 301;
    default: return 1;
  }
}

EventCommandCharacter_AddTemporaryCharacter::EventCommandCharacter_AddTemporaryCharacter(const char* name,
                                                                                         std::int32_t heroNumber,
                                                                                         std::int32_t costume)
    : EventCommandBase(kCategoryCharacter) {
  // The actor is registered while the command is being constructed, so commands created later in
  // the same event can already refer to the name. Without a task or an actor manager nothing is
  // registered, though the command object still exists.
  auto exists = eventCharacterService(&EventCharacterServices::actorManagerExists);
  EventTask* task = currentTask();
  if (!task || !exists || !exists()) return;
  std::int32_t charaId = charaIdOf(heroNumber);
  const GameTask* game = GameTask::getInstance();
  // Id 301 has a counterpart chosen by the game's gender setting: hero number 60 maps to 301 and
  // becomes 302 when getGender() is 1. Without a game task it stays 301.
  if (charaId == 301 && game && game->getGender() == 1) charaId = 302;
  // Character 3 (hero number 2) is registered with costume 0 whatever the script or the preset
  // asked for.
  if (charaId == 3) costume = 0;
  task->registerActor(kMobKind, name ? name : "", charaId, costume);
}

// A preset replaces the name, hero number and costume together, and it does so before the push,
// because the constructor registers the actor straight away.
void EventCommandCharacter_AddTemporaryCharacter::CreateCommand(const char* name, std::int32_t heroNumber,
                                                                std::int32_t costume) {
  const EventTask* task = currentTask();
  if (!task) return;
  // The event's starter may preset the character.
  if (const CommandValueList* argument = task->findArgument(kCategoryCharacter, kKind)) {
    name = argument->getString(0);
    heroNumber = argument->getInt(0);
    costume = argument->getInt(1);
  }
  pushCommand<EventCommandCharacter_AddTemporaryCharacter>("EventCommandCharacter_AddTemporaryCharacter", name,
                                                           heroNumber, costume);
}

// ---- enemy-hero units ----

EventCommandCharacter_UnitBase::EventCommandCharacter_UnitBase(std::int32_t kind, const char* unitName)
    : EventCommandBase(kCategoryCharacter),
      unitNameId_(ovn::crc32String(characterStatusOrEmpty(unitName))),
      kind_(kind) {}

// The unit commands from here on hash the name once, in their common base constructor, and keep
// only the id. A null name is hashed as an empty string.
void EventCommandCharacter_PursueStart::CreateCommand(const char* unitName) {
  pushCommand<EventCommandCharacter_PursueStart>("EventCommandCharacter_PursueStart", unitName);
}

void EventCommandCharacter_PursueStart::start() {
  if (auto pursue = eventCharacterService(&EventCharacterServices::startHeroPursuit)) pursue(unitNameId_);
}

EventCommandCharacter_SetRampageLevel::EventCommandCharacter_SetRampageLevel(const char* unitName,
                                                                             std::int32_t level, bool add)
    : EventCommandCharacter_UnitBase(kKind, unitName), level_(level), add_(add) {}

void EventCommandCharacter_SetRampageLevel::CreateCommand(const char* unitName, std::int32_t level, bool add) {
  pushCommand<EventCommandCharacter_SetRampageLevel>("EventCommandCharacter_SetRampageLevel", unitName, level, add);
}

// With add_ set the level is handed over as a change to the present one, otherwise as the new
// level; the service does the sum, so no current level is read here.
void EventCommandCharacter_SetRampageLevel::start() {
  if (auto set = eventCharacterService(&EventCharacterServices::setHeroRampageLevel)) set(unitNameId_, level_, add_);
}

EventCommandCharacter_SetDamageLockHpPercent::EventCommandCharacter_SetDamageLockHpPercent(const char* unitName,
                                                                                           float percent)
    : EventCommandCharacter_UnitBase(kKind, unitName), percent_(finiteOr0(percent)) {}

void EventCommandCharacter_SetDamageLockHpPercent::CreateCommand(const char* unitName, float percent) {
  pushCommand<EventCommandCharacter_SetDamageLockHpPercent>("EventCommandCharacter_SetDamageLockHpPercent", unitName,
                                                            percent);
}

// The script speaks in per cent and the service in shares, so the stored value goes through
// ratioOf() first: 30 per cent is passed as 0.3. Leaving the conversion out would hand over a
// value a hundred times too large.
void EventCommandCharacter_SetDamageLockHpPercent::start() {
  if (auto set = eventCharacterService(&EventCharacterServices::setHeroDamageLockHp)) set(unitNameId_, ratioOf(percent_));
}

EventCommandCharacter_SetSVTPowerUpRender::EventCommandCharacter_SetSVTPowerUpRender(const char* unitName,
                                                                                     bool enable, std::int32_t value,
                                                                                     bool postMessage, bool applyNow,
                                                                                     bool refreshUnits)
    : EventCommandCharacter_UnitBase(kKind, unitName), enable_(enable), value_(value), postMessage_(postMessage),
      applyNow_(applyNow), refreshUnits_(refreshUnits) {}

void EventCommandCharacter_SetSVTPowerUpRender::CreateCommand(const char* unitName, bool enable, std::int32_t value,
                                                              bool postMessage, bool applyNow, bool refreshUnits) {
  pushCommand<EventCommandCharacter_SetSVTPowerUpRender>("EventCommandCharacter_SetSVTPowerUpRender", unitName,
                                                         enable, value, postMessage, applyNow, refreshUnits);
}

// Without an enemy manager the command stops here, and the message is not sent either. If the
// manager exists but the table lacks the render entry, a requested message still goes out.
void EventCommandCharacter_SetSVTPowerUpRender::start() {
  auto exists = eventCharacterService(&EventCharacterServices::enemyManagerExists);
  if (!exists || !exists()) return;
  if (auto set = eventCharacterService(&EventCharacterServices::setHeroPowerUpRender)) {
    set(unitNameId_, enable_, value_, applyNow_, refreshUnits_);
  }
  // Enabling posts 20006 and disabling 20005, the same pair that the sky switch below sends, so
  // listeners can't tell the two commands apart by this message.
  if (postMessage_) post(2, enable_ ? 20006 : 20005);
}

void EventCommandCharacter_CallNoLoadHero::CreateCommand(const char* unitName) {
  pushCommand<EventCommandCharacter_CallNoLoadHero>("EventCommandCharacter_CallNoLoadHero", unitName);
}

void EventCommandCharacter_CallNoLoadHero::start() {
  if (auto call = eventCharacterService(&EventCharacterServices::callNoLoadHeroes)) call(unitNameId_);
}

// ---- stage switches ----

void EventCommandCharacter_SetShowBloodTempleSky::CreateCommand(bool show) {
  pushCommand<EventCommandCharacter_SetShowBloodTempleSky>("EventCommandCharacter_SetShowBloodTempleSky", show);
}

// Two messages go out in a fixed order: the plain on or off code first, then 40023 with a payload.
// The payload holds the gadget kind as an integer followed by the flag, and a receiver has to read
// them in that order. The data is moved into the send and must not be used afterwards.
void EventCommandCharacter_SetShowBloodTempleSky::start() {
  post(2, flag_ ? 20006 : 20005);
  message::appendData data;
  data.pushInt(kGadgetKind);
  data.pushBool(flag_);
  message::sendMessage({4, 40023, -1}, message::ROUTE_LOCAL, false, std::move(data));
}

void EventCommandCharacter_SetShowJamming::CreateCommand(bool on) {
  pushCommand<EventCommandCharacter_SetShowJamming>("EventCommandCharacter_SetShowJamming", on);
}

// Here the code for "on" is the lower of the two (200059, with 200060 for "off"), unlike the sky
// switches, where "on" is the higher one.
void EventCommandCharacter_SetShowJamming::start() { post(1024, flag_ ? 200059 : 200060); }

void EventCommandCharacter_SetShowSkyCube::CreateCommand(bool show) {
  pushCommand<EventCommandCharacter_SetShowSkyCube>("EventCommandCharacter_SetShowSkyCube", show);
}

void EventCommandCharacter_SetShowSkyCube::start() { post(2, flag_ ? 20009 : 20008); }

void EventCommandCharacter_StopPlayerMove::CreateCommand(bool stop) {
  pushCommand<EventCommandCharacter_StopPlayerMove>("EventCommandCharacter_StopPlayerMove", stop);
}

// The flag says "stop" while the service asks "may move", hence the negation. The old state has to
// be read before the new one is set, or onRelease() would restore the command's own change.
void EventCommandCharacter_StopPlayerMove::start() {
  auto read = eventCharacterService(&EventCharacterServices::isPlayerMoveEnabled);
  bool before = true;
  const bool known = read && read(&before);
  auto enable = eventCharacterService(&EventCharacterServices::setPlayerMoveEnabled);
  if (enable && enable(!flag_)) {
    echoStep("event character: player movement %s", flag_ ? "stopped" : "freed");
    // If the old state could not be read, changed_ stays false and onRelease() leaves the movement
    // alone, since before_ would then hold only the default and not a real reading.
    changed_ = known;
    before_ = before;
  }
}

// Undoes a stop only when the task is being stopped. In a normal run the stop is meant to outlast
// the command, and a command that freed the player has nothing to undo.
void EventCommandCharacter_StopPlayerMove::onRelease() {
  const EventTask* task = currentTask();
  if (!changed_ || !flag_ || !task || task->state() != EventTask::kStateStopping) return;
  // Cleared before the service calls, so that a second release does not restore again.
  changed_ = false;
  // Only a stop still in force is undone: a later command of the event may
  // have given the movement back already.
  auto read = eventCharacterService(&EventCharacterServices::isPlayerMoveEnabled);
  bool now = true;
  // If movement is enabled by now, or can't be read, nothing is written.
  if (!read || !read(&now) || now) return;
  // Restores the earlier state instead of simply enabling. If the player could move before, he is
  // freed; if he was already held when this command started, before_ is false and he stays held.
  if (auto enable = eventCharacterService(&EventCharacterServices::setPlayerMoveEnabled)) enable(before_);
}

}  // namespace vask

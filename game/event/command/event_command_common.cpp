/*
 * Fills in the command a script has just created, through plain functions bound to script names
 * that look up the last command and set its id, time window, hold flag or attached actors. A call
 * lands on whichever command is last at that moment, so a script makes it before it creates the
 * next one. attachActor turns a mode number into an actor registration on the current task and
 * adds one entry per call, which makes the order of the calls the index of each attachment.
 */
#include "game/event/command/event_command_common.h"

#include "engine/app/script/command_binding.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

// The lookup name of the free actor that carries the caller's transform.
constexpr const char* kCallerName = "CALLDER";

std::uint32_t keyNameId(const char* key) { return key ? ovn::crc32String(key) : 0; }

// The event name id comes from the task that is current during this call, not from the script's
// arguments.
void setCommonParameter(std::int32_t id, float startTime, float endTime) {
  EventCommandBase* command = EventCommandBase::getLastCommand();
  if (!command) return;
  command->commandId_ = id;
  command->startTime_ = startTime;
  command->endTime_ = endTime;
  if (const EventTask* task = EventCommandBase::currentTask()) command->eventNameId_ = task->eventIdNameId();
}

void attachPositionCharacter(std::int32_t /*ignored*/, std::int32_t mode, const char* actorName, const char* key) {
  if (EventCommandBase* command = EventCommandBase::getLastCommand()) {
    command->attachActor(mode, actorName, keyNameId(key), nullptr, false);
  }
}

void attachPositionCommon(std::int32_t mode, const char* actorName, const char* key, const char* nodeName,
                          bool option) {
  if (EventCommandBase* command = EventCommandBase::getLastCommand()) {
    command->attachActor(mode, actorName, keyNameId(key), nodeName, option);
  }
}

void setCommandHoldFlag() {
  if (EventCommandBase* command = EventCommandBase::getLastCommand()) command->hold_ = true;
}

}  // namespace

void EventCommandBase::attachActor(std::int32_t mode, const char* actorName, std::uint32_t keyId,
                                   const char* nodeName, bool option) {
  EventTask* task = currentTask();
  ovn::SimpleString name(actorName && actorName[0] ? actorName : "");
  std::int32_t kind = -1;
  // lookup borrows the buffer of name, so name has to stay alive and unchanged until the entry has
  // copied the text.
  const char* lookup = name.c_str();
  std::int32_t index = -1;
  bool valid = true;
  switch (mode) {
    case 0: kind = 14; break;
    case 1:
      kind = 3;
      // The key's unsigned id doubles as the signed actor index, so ids from 0x80000000 up turn
      // negative; 0xFFFFFFFF becomes -1, the index mode 0 uses.
      index = static_cast<std::int32_t>(keyId);
      break;
    case 2:
      // The gadget of a character command's target: a command without a
      // target character cannot take this mode.
      valid = false;
      break;
    case 3:
      kind = 4;
      index = static_cast<std::int32_t>(keyId);
      break;
    case 4:
      // The given actor name and key are ignored here: the command's position in the task is the
      // index, which gives each command a caller actor of its own.
      kind = 5;
      lookup = kCallerName;
      index = task ? task->indexOfCommand(this) : -1;
      break;
    case 5:
      kind = 6;
      index = static_cast<std::int32_t>(keyId);
      break;
    default: valid = false; break;
  }
  EventActor* actor = valid && task ? task->registerActor(kind, lookup, index, 0) : nullptr;
  AttachedActor entry;
  if (actor) {
    entry.actorKind = kind;
    entry.actorIndex = index;
    entry.actorName.assignCStr(lookup);
    entry.attachMode = mode;
    entry.nodeName.assignCStr(nodeName && nodeName[0] ? nodeName : "");
    entry.useNode = !entry.nodeName.empty();
    entry.option = option;
    entry.invalid = false;
  }
  // Pushed even when the mode is unknown or no actor was registered, with the entry's defaults
  // left in place, so that later attachments keep their index. Only the success branch above
  // clears the invalid mark.
  attachedActors_.push(entry);
  if (!actor || mode != 4) return;
  // An event started by a gadget or a trigger receives its caller's
  // transform this way.
  if (const CommandValueList* argument = findCommandArgument()) {
    // Value 0 of the argument is the position and value 1 the rotation; without an argument the
    // actor keeps the transform it was registered with.
    actor->setPosition(argument->getVector(0), 0.0f);
    actor->setRotation(argument->getVector(1), true);
  }
}

void registerBaseCommands() {
  ovn::script::registerCommand("EventCommandBase_SetCommonParameter", &setCommonParameter);
  ovn::script::registerCommand("character_attachPosition", &attachPositionCharacter);
  ovn::script::registerCommand("common_attachPosition", &attachPositionCommon);
  ovn::script::registerCommand("character_setRotateDirectionTarget", &attachPositionCommon);
  ovn::script::registerCommand("common_setCommandHoldFlag", &setCommandHoldFlag);
}

}  // namespace vask

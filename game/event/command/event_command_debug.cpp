/*
 * Creates the debug text command on the current task and lets its check decide by the text alone
 * whether it is valid.
 */
#include "game/event/command/event_command_debug.h"

#include <cstring>

#include "engine/app/script/command_binding.h"
#include "game/event/runtime/event_task.h"

namespace vask {

EventCommandDebug_DebugPrint::EventCommandDebug_DebugPrint(const char* text)
    : EventCommandDebugBase(kKind), text_("NONE") {
  // Replaces the initial "NONE" in each case; a null text turns into an empty one, which the check
  // then refuses.
  text_.assignCStr(text ? text : "");
}

void EventCommandDebug_DebugPrint::CreateCommand(const char* text) {
  EventTask* task = currentTask();
  if (!task) return;
  if (auto* command = new ("EventCommandDebug_DebugPrint::CreateCommand") EventCommandDebug_DebugPrint(text)) {
    task->pushCommand(command);
  }
}

// Does not call the base check, so attachments play no part in the result.
bool EventCommandDebug_DebugPrint::checkAttachedActors() {
  const char* text = text_.c_str();
  if (text[0] != '\0' && std::strcmp(text, "error") != 0) return true;
  reportError("Invalid Text");
  return false;
}

void registerDebugCommands() {
  ovn::script::registerCommand("debug_debugPrint", &EventCommandDebug_DebugPrint::CreateCommand);
}

}  // namespace vask

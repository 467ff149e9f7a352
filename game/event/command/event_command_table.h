#pragma once
// A family's script interface as a table, and the push of a new command: each row one script name with
// its handler and the trampoline of the handler's parameter list
// (command_binding.h). A family binds its rows in table order and answers
// its names by position (the fuzz seeds call every name of a family).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <iterator>

#include "engine/app/script/command_binding.h"
#include "engine/app/script/script_system.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_task.h"

namespace vask {

struct CommandBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

template <class... Args>
inline CommandBinding bindCommand(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

// A new command (tagged allocation) pushed onto the invoker's current task:
// null without a task or when the allocation fails.
template <class Command, class... Args>
Command* pushNewCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) task->pushCommand(command);
  return command;
}

// Registers every row on the script system's state, in order.
template <std::size_t N>
void registerBindings(const CommandBinding (&table)[N]) {
  for (const CommandBinding& row : table) ovn::ScriptSystem::registerFunction(row.name, row.handler, row.trampoline);
}

// The name of row position; null outside the table.
template <std::size_t N>
const char* bindingName(const CommandBinding (&table)[N], std::int32_t position) {
  return position >= 0 && static_cast<std::size_t>(position) < N ? table[position].name : nullptr;
}

}  // namespace vask

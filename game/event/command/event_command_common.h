#pragma once
// The five base script functions of the event commands. They build no
// command: each completes the command the script created just before it
// (EventCommandBase::getLastCommand, which honours the task's insertion
// index) and does nothing while no task is current or the task holds no
// command.
//
//   "EventCommandBase_SetCommonParameter" (integer id, number start,
//       number end): the command's id and time window; its event name id
//       becomes the current task's (its event name stays).
//   "character_attachPosition" (integer, ignored; integer mode, string
//       actor, string key): attachActor (mode, actor, key's name id, no
//       node, option false).
//   "common_attachPosition" and "character_setRotateDirectionTarget"
//       (integer mode, string actor, string key, string node, boolean
//       option): attachActor with all five.
//   "common_setCommandHoldFlag" (): the hold flag; later commands wait for
//       the command to be finalized.
//
// Threads: the task tree's thread (while an event's script runs).

namespace vask {

// Registers the five globals on the script system's Lua state, in the order
// above (nothing without a state).
void registerBaseCommands();

}  // namespace vask

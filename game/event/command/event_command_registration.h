#pragma once
// registerEventCommands: binds every command function as a global of the
// script system's main state (command_binding.h), once, when the event
// manager is made: the five base functions first, then the families in a
// fixed order (debug, camera, character, effect, the 2D events, sound,
// system, gadget, enemy, render, UI, transition), so that where two bind
// one name the later family's stands. Without a Lua state nothing is bound
// and scripts that call the names fail in the script machine.
//
// Threads: the task tree's thread.

namespace vask {

void registerEventCommands();

}  // namespace vask

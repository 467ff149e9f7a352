#pragma once
// The game's parts of the engine's start-up: the services the application
// creates, the system tasks under the top-priority task, the game's part of
// every boot step (the databases, the loading screen, the sequence
// controller, the effect pool) and the loading-screen query the entry point
// asks. The program installs them before it runs the game; a test that boots
// the game in its own process installs them the same way.
//
// Threads: install and uninstall on the first thread, before the
// application is made and after it is gone.

namespace vask {

// Installs every part above into the engine's hooks.
void installGameStart();
// Removes them again (the engine then boots without the game's parts).
void uninstallGameStart();

// The boot's last step: the game task creates, under itself and in this
// order, the before-actor task, the actor manager and the cache manager.
// Nothing without a game task.
void createActorSystemTasks();

}  // namespace vask

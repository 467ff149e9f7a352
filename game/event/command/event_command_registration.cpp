/*
 * Calls the command families' registration functions one after another, keeping no state of its
 * own and checking no result. A new family takes its header and one call here. Its place in the
 * list decides which binding stands when two families use the same name.
 */
#include "game/event/command/event_command_registration.h"

#include "game/event/command/event_command_2d.h"
#include "game/event/command/event_command_camera.h"
#include "game/event/command/event_command_character.h"
#include "game/event/command/event_command_common.h"
#include "game/event/command/event_command_debug.h"
#include "game/event/command/event_command_effect.h"
#include "game/event/command/event_command_enemy.h"
#include "game/event/command/event_command_gadget.h"
#include "game/event/command/event_command_render.h"
#include "game/event/command/event_command_sound.h"
#include "game/event/command/event_command_system.h"
#include "game/event/command/event_command_transition.h"
#include "game/event/command/event_command_ui.h"

namespace vask {

void registerEventCommands() {
  registerBaseCommands();
  registerDebugCommands();
  registerCameraCommands();
  registerCharacterCommands();
  registerEffectCommands();
  register2dEventCommands();
  registerSelectionCommands();
  registerTutorialCommand();
  registerNameInputCommand();
  registerSoundCommands();
  registerSystemCommands();
  registerGadgetCommands();
  registerEnemyCommands();
  // Binds the 49 names of kRenderBindings; the two calls after it could still rebind one of them.
  registerRenderCommands();
  registerUiCommands();
  registerTransitionCommands();
}

}  // namespace vask

#include "game/event/command/event_command_registration.h"

#include "game/event/command/event_command_character.h"
#include "game/event/command/event_command_common.h"
#include "game/event/command/event_command_render.h"
#include "game/event/command/event_command_system.h"

namespace vask {

void registerEventCommands() {
  registerBaseCommands();
  registerCharacterCommands();
  registerSystemCommands();
  registerRenderCommands();
}

}  // namespace vask

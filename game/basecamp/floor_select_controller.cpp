#include "game/basecamp/floor_select_controller.h"

namespace vask {

FloorSelectController::FloorSelectController(FloorHook hook, void* owner)
    : SelectController(kFloorCount), hook_(hook), owner_(owner) {}

void FloorSelectController::update() {
  SelectController::update();
  if (!hook_) return;
  if (isMoved()) hook_(owner_, getCursor(), false);
  if (isDecided()) hook_(owner_, getCursor(), true);
}

}  // namespace vask

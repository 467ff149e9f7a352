#include "game/chara/control/role/controller_support.h"

#include "engine/core/memory.h"

namespace vask {

ControllerBase* createSupportController(ControllerOwner* owner) {
  return new ("Controller_Support") Controller_Support(owner);
}

}  // namespace vask

#include "game/chara/control/controller_npc.h"

namespace vask {

void ControllerNpc::onUpdate(float) {
  commandInput_.setCommand(0);
  commandInput_.clearButtons();
  setStick(0.0f, ovn::math::Vector4{});
}

}  // namespace vask

#pragma once
// ControllerNpc: the controller of the home-base NPCs (kind
// CON_AI_BASECAMP_NPC, allocation tag "ControllerNpc"). It issues no
// commands and no buttons; the stick stays neutral, so an NPC stands in its
// wait state and never walks by itself. Following a point beside a target
// joins with the NPCs that keep one.
//
// Threads: the task tree's thread, inside the owner's update.

#include "game/chara/control/controller_base.h"

namespace vask {

class ControllerNpc final : public ControllerBase {
public:
  // kind: the NPC passes CON_AI_BASECAMP_NPC.
  ControllerNpc(ControllerOwner* owner, std::int32_t kind) : ControllerBase(owner, kind) {}
  void onUpdate(float dt) override;
  bool isAutonomous() const override { return true; }
};

}  // namespace vask

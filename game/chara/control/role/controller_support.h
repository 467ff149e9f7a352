#pragma once
// Controller_Support (kind 15, allocation tag "Controller_Support"): lets a
// hero appear next to its summoner, perform one support action and leave.
// Every hero that is not a master carries one; a support hero carries only
// this one.
//
// Least form: the kind; the summons, placement and
// actions come with the support controller's own work.
//
// Threads: the owner's (the task tree's).

#include "game/chara/control/controller_base.h"

namespace vask {

class Controller_Support final : public ControllerBase {
public:
  explicit Controller_Support(ControllerOwner* owner) : ControllerBase(owner, CON_SUPPORT_HERO) {}
};

// The hero's creator of its kind-15 controller (Hero::RoleControllers).
ControllerBase* createSupportController(ControllerOwner* owner);

}  // namespace vask

#pragma once
// Controller_NETWORK (kind 4, allocation tag "Controller_NETWORK"): the
// controller of an actor that another machine drives in an online match
// (a peer's hero, an enemy owned by a peer). It produces no commands of its
// own; while it is current the actor is network-driven and does not move
// itself (ActorBase::isNetworkDriven).
//
// Least form: the kind only; the smoothing towards the received positions
// comes with the network play of heroes.
//
// Threads: the owner's (the task tree's).

#include "game/chara/control/controller_base.h"

namespace vask {

class Controller_NETWORK final : public ControllerBase {
public:
  explicit Controller_NETWORK(ControllerOwner* owner) : ControllerBase(owner, CON_NETWORK) {}
};

}  // namespace vask

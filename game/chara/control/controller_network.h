#pragma once
// Controller_NETWORK (kind 4, allocation tag "Controller_NETWORK"): the
// controller of an actor that another machine drives in an online match
// (a peer's hero, an enemy owned by a peer). It produces no commands of its
// own; while it is current the actor is network-driven and does not move
// itself (ActorBase::isNetworkDriven).
//
// Least form: the kind and the latest received transform; the smoothing
// towards the received positions comes with the network play of heroes.
//
// Threads: the owner's (the task tree's).

#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"

namespace vask {

class Controller_NETWORK final : public ControllerBase {
public:
  explicit Controller_NETWORK(ControllerOwner* owner) : ControllerBase(owner, CON_NETWORK) {}

  // The transform of the latest sync record (snap: the sender jumped there).
  // Kept for the smoothing; the actor warps on a snap itself.
  void receiveSync(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, bool snap) {
    position_ = position;
    rotation_ = rotation;
    snap_ = snap;
  }
  const ovn::math::Vector4& getReceivedPosition() const { return position_; }
  const ovn::math::Vector4& getReceivedRotation() const { return rotation_; }
  bool wasSnap() const { return snap_; }

private:
  ovn::math::Vector4 position_;
  ovn::math::Vector4 rotation_;
  bool snap_ = false;
};

}  // namespace vask

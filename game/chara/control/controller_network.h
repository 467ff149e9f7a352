#pragma once
// Controller_NETWORK (kind 4, allocation tag "Controller_NETWORK"): the
// controller of an actor that another machine drives in an online match
// (a peer's hero, an enemy owned by a peer). It produces no commands of its
// own; while it is current the actor is network-driven and does not move
// itself (ActorBase::isNetworkDriven). Instead it smooths the actor towards
// the positions and rotations that arrive from the network: each received
// state is reached over the interpolation time plus 0.0625 s, the time
// following the latency to the peer.
//
// Interpolation time (updateInterpolationTime, on every activate): the
// latency the session measures to the owning member x 0.6, at least 30 ms;
// without a figure (no session, the member is this machine, or a negative
// answer) 30 ms, or 100 ms while the network task's error state is 2. An
// actor without a member keeps the time it had.
//
// The move collision switches between the remote setting (ground following
// on, collision mask 12) while this controller is current and the local
// setting (ground following off, mask 15) when another takes over; a model
// actor's ground snap stays off while it is driven from here.
//
// Threads: the owner's (the task tree's). Received states are handed over
// by the actor's sync receive and message handlers on that thread.

#include "engine/core/pose_interpolator.h"
#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"

namespace vask {

class Controller_NETWORK final : public ControllerBase {
public:
  // Milliseconds: the shortest interpolation time, the time without a
  // latency figure while the connection is in error state 2, and the share
  // of the two-way latency used.
  static constexpr float kShortestTimeMs = 30.0f;
  static constexpr float kErrorTimeMs = 100.0f;
  static constexpr float kLatencyShare = 0.6f;
  static constexpr std::int32_t kSlowErrorState = 2;
  // Collision masks of the move body: driven from the network, driven here.
  static constexpr std::uint32_t kRemoteMask = 12;
  static constexpr std::uint32_t kLocalMask = 15;
  // The largest coordinate or angle a received state may carry: beyond it
  // the smoothing velocities would overflow.
  static constexpr float kLargestValue = 1.0e18f;

  explicit Controller_NETWORK(ControllerOwner* owner) : ControllerBase(owner, CON_NETWORK) {}

  // The model actor's ground snap off, the input cleared, then one step of
  // the smoothing while the network session runs.
  void onUpdate(float dt) override;
  void reset() override {}
  void deactivate() override;
  void activate() override;

  // A state received for the actor (snap: the sender jumped there). While
  // the session runs and after the first state, it is reached over the
  // interpolation time; the first state after a reset, one with snap, one
  // received offline or without a time is taken whole by the next step
  // (offline at once, as no step runs then). A value that is not finite or
  // beyond kLargestValue refuses the state (false, nothing changes).
  bool receiveState(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, bool snap);
  // The interpolation time from the latency to the actor's member (above).
  void updateInterpolationTime();

  const ovn::math::PoseInterpolator& getInterpolator() const { return interpolator_; }

private:
  // The owner's pose; empty once the actor is gone.
  ovn::math::PoseRef pose() const;
  // The owner's move collision while the actor lives; null otherwise.
  CharaMoveCollision* liveMoveCollision() const;

  ovn::math::PoseInterpolator interpolator_;
};

}  // namespace vask

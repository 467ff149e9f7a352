/*
 * Stands in for an actor so a controller can be tested alone: the state queries read public fields
 * that a test sets directly, while the remaining queries return fixed neutral answers.
 */
#pragma once
// A controller's owner made of plain fields: active, controllable and not
// suspended unless a test says otherwise, facing along its yaw.
#include <cmath>

#include "game/chara/control/controller_base.h"

namespace vask::test {

struct FakeControllerOwner : ControllerOwner {
  bool isActorActive() const override { return active; }
  bool isActorSuspended() const override { return suspended; }
  bool isActorControllable() const override { return controllable; }
  const ovn::WeakHandle& getSelfHandle() const override { return handle; }
  // Yaw is in radians and pitch and roll are ignored: yaw 0 gives (0, 0, 1), and a quarter turn
  // gives about (1, 0, 0).
  ovn::math::Vector4 getForward() const override {
    return ovn::math::Vector4{std::sin(rotation.y), 0.0f, std::cos(rotation.y), 0.0f};
  }
  std::int32_t getParameterForm() const override { return 0; }
  bool isPlayerInputBlocked() const override { return false; }
  bool isInputLockRunning() const override { return false; }
  std::uint32_t getClassBits() const override { return 0; }
  std::int32_t getNetIndex() const override { return -1; }
  CharaMoveCollision* getMoveCollision() const override { return nullptr; }
  // Points at this object's own fields, so later changes to them show through the pose, which must
  // not outlive the owner.
  ovn::math::PoseRef getPose() override { return {&position, &rotation}; }

  bool active = true;
  bool suspended = false;
  bool controllable = true;
  ovn::WeakHandle handle;
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;
};

}  // namespace vask::test

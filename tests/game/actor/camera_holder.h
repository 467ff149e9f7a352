#pragma once
// A player actor that holds a camera unit, and a unit of a given kind fixed
// at an eye and a target: what the home-base actors read of the player's
// camera.
#include <cstdint>

#include "game/actor/actor_base.h"
#include "game/camera/camera_unit.h"

namespace vask::test {

class FixedCameraUnit final : public CameraUnitBase {
public:
  FixedCameraUnit(std::int32_t kind, const ovn::math::Vector4& eye, const ovn::math::Vector4& target)
      : CameraUnitBase("TEST", kind) {
    CameraParams params;
    params.eye = eye;
    params.target = target;
    setParams(params);
  }
  void update(float) override {}
  void debugDraw() override {}
};

class CameraHolder final : public ActorBase {
public:
  explicit CameraHolder(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
  void giveCamera(const CameraUnitPtr& unit) { cameraUnit_ = unit; }
};

}  // namespace vask::test

#pragma once
// MovementTarget: the point an enemy shares with the rest of the game (tag
// "target"): the cameras follow it, the lock-on and the shots aim at it. It
// is the actors' target point under the names the enemy side uses: the aim
// offset is the height vector, valueA the camera distance, the speed factor
// the weight (the enemy's animation runs scaled by it); vectorC, valueC and
// valueD are kept for their other readers.
//
// Threads: the owner's update writes it; readers on the task tree's thread.

#include <cstdint>

#include "game/camera/target_point.h"

namespace vask {

class MovementTarget final : public TargetPoint {
public:
  // The position plus t times the aim offset, with w 0.
  ovn::math::Vector4 aimPoint(float t) const {
    return ovn::math::Vector4{position.x + lockOnOffset.x * t, position.y + lockOnOffset.y * t,
                              position.z + lockOnOffset.z * t, 0.0f};
  }
  bool isValid() const { return true; }
  float valueA() const { return range; }
  void setValueA(float value) { range = value; }
  const ovn::math::Vector4& aimOffset() const { return lockOnOffset; }
  void setAimOffset(const ovn::math::Vector4& offset) { lockOnOffset = offset; }
  float speedFactor() const { return weight; }
  void setSpeedFactor(float factor) { weight = factor; }
  const ovn::math::Vector4& vectorC() const { return vectorC_; }
  void setVectorC(const ovn::math::Vector4& value) { vectorC_ = value; }
  std::int32_t valueC() const { return valueC_; }
  // The follow point's float value C stays callable beside the enemy's integer one.
  using TargetPoint::setValueC;
  void setValueC(std::int32_t value) { valueC_ = value; }
  float valueD() const { return valueD_; }
  void setValueD(float value) { valueD_ = value; }

private:
  ovn::math::Vector4 vectorC_;
  std::int32_t valueC_ = 0;
  float valueD_ = 1.0f;
};

}  // namespace vask

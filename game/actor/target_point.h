#pragma once
// TargetPoint: the point others aim at on an actor (heroes, enemies, mobs
// and the pad-driven master create one, tag "target"). The actor writes its
// position and rotation into it whenever it publishes its transform; other
// code holds weak references to it (ActorBase::getTargetRef). The lock-on
// aims at the position plus lockOnOffset times lockOnScale. The hero
// database fills some of the values per character.
//
// Threads: the owner's update writes it; readers on the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class TargetPoint {
public:
  TargetPoint() = default;
  virtual ~TargetPoint() = default;

  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 lockOnOffset;
  float lockOnScale = 1.0f;
  float range = 5.9f;
  ovn::math::Vector4 extra;
  std::uint8_t flag = 0;
  float weight = 1.0f;
};

}  // namespace vask

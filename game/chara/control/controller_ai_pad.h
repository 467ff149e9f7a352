#pragma once
// AIControllerPad: the hero AI controller (kind 2), which plays a hero as a
// pad would. A spawn record hands it two values and a flag byte.
//
// Least form: it keeps the spawn values; its decisions join with the hero
// AI.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "game/chara/control/controller_base.h"

namespace vask {

class AIControllerPad : public ControllerBase {
public:
  explicit AIControllerPad(ControllerOwner* owner) : ControllerBase(owner, CON_AI) {}

  void setSpawnValue1(std::int32_t value) { spawnValue1_ = value; }
  void setSpawnValue2(std::int32_t value) { spawnValue2_ = value; }
  void setSpawnFlag(std::uint8_t flag) { spawnFlag_ = flag; }
  std::int32_t getSpawnValue1() const { return spawnValue1_; }
  std::int32_t getSpawnValue2() const { return spawnValue2_; }
  std::uint8_t getSpawnFlag() const { return spawnFlag_; }

private:
  std::int32_t spawnValue1_ = 0;
  std::int32_t spawnValue2_ = 0;
  std::uint8_t spawnFlag_ = 0;
};

}  // namespace vask

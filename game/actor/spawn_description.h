#pragma once
// SpawnDescription: what the spawner of a character fills for it (the
// hero's set-up record): five vectors and a 32-bit value, kept by the new
// character as given, the character's four equipped active skills (0 an
// empty slot), and for the player's hero the equipped dress (its id, the
// flag its instance is made with, and whether one is worn). A zeroed one is
// the spawn without set-up.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct SpawnDescription {
  ovn::math::Vector4 vectors[5];
  std::int32_t value = 0;
  std::int32_t skills[4] = {};
  std::int32_t dressId = 0;
  std::int32_t dressFlag = 0;
  std::uint8_t hasDress = 0;
};

}  // namespace vask

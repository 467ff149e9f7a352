#pragma once
// What a battle unit made from a row of the stage's sector table keeps of
// the row and of its minion parameter row (the values no other part of the
// unit holds).

#include <cstdint>

namespace vask {

struct SectorRowValues {
  std::int32_t createTiming = 0;
  std::int32_t aiPattern = 0;
  std::int32_t aimEasiness = 0;
  std::int32_t zoneLevel = 0;
  std::int32_t attackValue = 0;
  std::int32_t order = 0;
  // The minion parameter row's float of column 62 and integers of columns
  // 61, 29 and 30.
  float paramFloat62 = 0.0f;
  std::int32_t paramInt61 = 0;
  std::int32_t paramInt29 = 0;
  std::int32_t paramInt30 = 0;
  bool mustSpawn = false;
  // A unit of one member or fewer wanted (a negative count) whose members
  // come from its environment query buffer.
  bool queryBufferUnit = false;
};

}  // namespace vask

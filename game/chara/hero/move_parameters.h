#pragma once
// MoveParameters: the movement values a hero keeps for the actor
// framework. The hero sets them once, when it is made, and never reads
// them itself; what each value means belongs to the framework that reads
// the record through its owner. The groups below keep the values in their
// order (floats, with the integers and switch bytes where they stand).
//
// Threads: a plain record of its owner.

#include <cstdint>

namespace vask {

class MoveParameters {
public:
  MoveParameters() = default;
  virtual ~MoveParameters() = default;
  MoveParameters(const MoveParameters&) = default;
  MoveParameters& operator=(const MoveParameters&) = default;

  // Every value back to its default.
  void initMoveParameters() { *this = MoveParameters{}; }

  float first[11] = {0.0f, 0.0f, 10.0f, 200.0f, 0.0f, 10.0f, 600.0f, 0.0f, 10.0f, 10.0f, 0.0f};
  std::uint8_t firstSwitches[4] = {};
  float second[2] = {};
  std::int32_t secondCount = 1;
  float third[6] = {100.0f, 5.0f, 0.0f, 40.0f, 50.0f, 10.0f};
  std::int32_t thirdCount = 2;
  float fourth[4] = {0.0f, 0.0f, 0.0f, 2.0f};
  std::uint8_t fourthSwitches[4] = {};
  float fifth[7] = {10.0f, 290.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  std::uint8_t fifthSwitches[4] = {};
  float last = 0.0f;
};

}  // namespace vask

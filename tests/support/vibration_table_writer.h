#pragma once
// The vibration table file ("VIBTABLE" of vibration.bin) for tests, fuzz
// seeds and the sample tree: one row per pattern under its name, with the
// columns "HPOW", "LPOW" (int), "TIME" (float), "NUM" (int) and
// "INTERVAL" (float), in the cell layout of version 9.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct VibrationRow {
  std::string name;
  std::int32_t firstPower = 0;
  std::int32_t secondPower = 0;
  float time = 0.0f;
  std::int32_t number = 1;
  float interval = 0.0f;
};

std::vector<std::uint8_t> writeVibrationTable(const std::vector<VibrationRow>& rows);
// The sample tree's patterns: the heroes' light and heavy hits and an
// attack's.
std::vector<VibrationRow> sampleVibrationRows();

}  // namespace ovn::test

#pragma once
// The byte form of an install-skill table with hero traits and a list of
// inventory and slot operations, as the install-skill fuzz target reads it:
//   u8 row count, then per row 16 bytes: i32 id, u8 maximum level, u8
//   group, u8 composite, u8 condition 0, u8 condition 1, u8 effect 0, u8
//   effect 1 (an index into the effect code list, 0xFF none; for a
//   composite row the index of its source row), i8 p0 to p3 (whole
//   percent), u8 padding;
//   u8 hero id and eight u8 traits;
//   then operations of four bytes: u8 kind, i8 a, i16 b (low byte first).
// Missing bytes read 0.

#include <cstdint>
#include <vector>

namespace ovn::test {

struct InstallSkillRow {
  std::int32_t id = 0;
  std::uint8_t maxLevel = 0;
  std::uint8_t group = 0;
  bool composite = false;
  std::uint8_t conditions[2] = {};
  std::uint8_t effects[2] = {0xFF, 0xFF};
  std::int8_t parameters[4] = {};
};

struct InstallSkillOperation {
  std::uint8_t kind = 0;
  std::int8_t a = 0;
  std::int16_t b = 0;
};

std::vector<std::uint8_t> installSkillInput(const std::vector<InstallSkillRow>& rows, std::uint8_t heroId,
                                            const std::uint8_t (&traits)[8],
                                            const std::vector<InstallSkillOperation>& operations);

}  // namespace ovn::test

#pragma once
// The per-level values of a skill's "activeskill" record (the hero
// database's findHeroRecord): five tables of ten levels each, the power
// (i32 at 112), the second power (i32 at 152), the third value (i32 at
// 192), the count (u8 at 52) and the second count (u8 at 62). Heroes take
// their attack values from them; parts that attack for a hero read them by
// the hero's record id.
//
// Threads: as the hero database (reads only once it is loaded).

#include <cstdint>

namespace vask {

struct HeroSkillLevels {
  static constexpr std::int32_t kLevels = 10;
  enum Table : std::int32_t { kPower = 0, kPower2 = 1, kValue3 = 2, kCount = 3, kCount2 = 4 };
};

// The value of table at level (clamped to 0..9) in the skill's record; 0
// for skill id 0, without the record or the database, or for another table.
std::int32_t heroSkillLevelValue(std::int32_t skillId, std::int32_t table, std::int32_t level);

}  // namespace vask

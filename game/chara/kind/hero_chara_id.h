#pragma once
// Character kind ids: which numbers are heroes, shadow heroes and masters,
// whose data a shadow hero shares, and each kind's internal name (the model
// name of a hero and the first part of its actor names).

#include <cstdint>

namespace vask {

// The internal name of the first row of the kind-id table with id: "CORVIA"
// for 1, "MASTER_MALE" for 301, "ENEMY_B1" for 602; "NULL" (the table's row
// 0) for an id without a row (18 to 20, 290 and any other number).
const char* charaIdName(std::int32_t id);
// The rows of that table: their number, the id of a row (-1 for row 0 and
// outside), and whether an id has a row (-1 has none).
std::int32_t charaIdRowCount();
std::int32_t charaIdAt(std::int32_t row);
bool isValidCharaId(std::int32_t id);

// Heroes 1 to 30 and the shadow heroes 290 to 299.
constexpr bool isHeroCharaId(std::int32_t id) { return (id >= 1 && id <= 30) || (id >= 290 && id <= 299); }
constexpr bool isShadowHeroId(std::int32_t id) { return id >= 290 && id <= 299; }
// The male (301) and female (302) master.
constexpr bool isMasterCharaId(std::int32_t id) { return id == 301 || id == 302; }
// The hero whose data a shadow hero shares (291 -> 1, 292 -> 9, 293 -> 6,
// 294 -> 13); any other number unchanged.
constexpr std::int32_t shadowBaseCharaId(std::int32_t id) {
  switch (id) {
    case 291: return 1;
    case 292: return 9;
    case 293: return 6;
    case 294: return 13;
    default: return id;
  }
}

}  // namespace vask

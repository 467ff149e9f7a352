#pragma once
// Character kind ids: which numbers are heroes, shadow heroes, masters,
// minions and enemies, whose data a shadow hero shares, each kind's internal
// name (the model name of a hero and the first part of its actor names) and
// display name, the hero numbers of unit definitions and the special
// costumes. Free functions without state; every lookup walks its table from
// row 0 and takes the first match.

#include <cstdint>

namespace vask {

// The internal name of the first row of the kind-id table with id: "CORVIA"
// for 1, "MASTER_MALE" for 301, "ENEMY_B1" for 602; "NULL" (the table's row
// 0) for an id without a row (18 to 20, 290 and any other number).
const char* charaIdName(std::int32_t id);
// The rows of that table (47), and the id of a row (-1 for row 0 and for a
// row outside the table, negative rows included).
std::int32_t charaIdCount();
std::int32_t charaIdAt(std::int32_t row);
// Whether an id has a row (-1 has none).
bool isValidCharaId(std::int32_t id);
// The id of the first row whose name has the same name id as name; -1 for
// a null name or no match ("NULL" gives row 0's -1).
std::int32_t charaIdFromName(const char* name);
// The display name (UTF-8) of the id; the nameless hero's for an id
// without one.
const char* charaDisplayName(std::int32_t id);
// The number printed into icon and text formats: the id itself.
constexpr std::int32_t charaIdDisplayNumber(std::int32_t id) { return id; }

// Heroes 1 to 30 and the shadow heroes 290 to 299.
constexpr bool isHeroCharaId(std::int32_t id) { return (id >= 1 && id <= 30) || (id >= 290 && id <= 299); }
constexpr bool isPlayableHeroId(std::int32_t id) { return isHeroCharaId(id); }
constexpr bool isMainHeroId(std::int32_t id) { return id >= 1 && id <= 30; }
constexpr bool isShadowHeroId(std::int32_t id) { return id >= 290 && id <= 299; }
// The male (301) and female (302) master.
constexpr bool isMasterCharaId(std::int32_t id) { return id == 301 || id == 302; }
constexpr bool isMinionCharaId(std::int32_t id) { return id >= 500 && id <= 505; }
// Minions and larger enemies 500 to 606, and the boss 701.
constexpr bool isEnemyCharaId(std::int32_t id) { return (id >= 500 && id <= 606) || id == 701; }
// Heroes 1 and 2 have a second form, whose database names take the suffix
// "b" ("sv%02d%s").
constexpr bool hasAlternateHeroForm(std::int32_t id) { return id == 1 || id == 2; }
// The hero whose data a shadow hero shares (291 -> 1, 292 -> 9, 293 -> 6,
// 294 -> 13); any other number unchanged.
constexpr std::int32_t shadowHeroBaseId(std::int32_t id) {
  switch (id) {
    case 291: return 1;
    case 292: return 9;
    case 293: return 6;
    case 294: return 13;
    default: return id;
  }
}

// The kind id of a hero number of the unit definitions (1 for a number
// without one), and the reverse for ids 1 to 16 (-1 otherwise).
std::int32_t unitHeroNumberToCharaId(std::int32_t number);
std::int32_t charaIdToUnitHeroNumber(std::int32_t id);

// The special costumes: 8 name ids ("SV08_COS01" ...).
constexpr std::int32_t specialCostumeCount() { return 8; }
// The name id of entry index; 0 outside 0..7.
std::uint32_t specialCostumeIdAt(std::int32_t index);

}  // namespace vask

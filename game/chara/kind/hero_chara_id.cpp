/*
 * Translates character kind ids into internal names, display names and unit hero numbers, and
 * back, from constant tables. The name and unit-number scans end in a fixed answer when no row
 * matches, so callers get a value rather than an error. The name table and the display table cover
 * different ids: 290 has a display name but no kind row, while the enemies from 500 to 701 have
 * kind rows but no display name. Names are matched by their name id, not by comparing text.
 */
#include "game/chara/kind/hero_chara_id.h"

#include "engine/core/name_id.h"

namespace vask {
namespace {

struct KindRow {
  std::int32_t id;
  const char* name;
};

// Row 0 is the fallback; 602 stands before 601.
constexpr KindRow kKinds[] = {
    {-1, "NULL"},
    {1, "CORVIA"},
    {2, "KIYURA"},
    {3, "BRANNOC"},
    {4, "IRMELINE"},
    {5, "QUELLAN"},
    {6, "ARCHER"},
    {7, "SURYO"},
    {8, "URUVAN"},
    {9, "HALDORAN"},
    {10, "GORVANE"},
    {11, "LO_PRATEK"},
    {12, "GORVETH"},
    {13, "KAIREN"},
    {14, "MAKEDOR"},
    {15, "ORLANE"},
    {16, "SELWYN"},
    {17, "BRANNOC LARVA"},
    {21, "ch021_TOVRIN"},
    {22, "ch022_DRENNOX"},
    {23, "ch023_CAERW"},
    {24, "ch024_PALAD"},
    {25, "ch025_DUNMO"},
    {26, "ch026_VEDRIK"},
    {27, "ch027_VELMIR"},
    {28, "ch028_DUVA"},
    {29, "ch029_KASHTAR"},
    {30, "ch030_PALAD"},
    {291, "ch291_SAVER"},
    {292, "ch292_LANCER"},
    {293, "ch293_ARCHER"},
    {294, "ch294_BERSER"},
    {500, "ENEMY_NONE"},
    {501, "ENEMY_A1"},
    {502, "ENEMY_A2"},
    {503, "ENEMY_A3"},
    {602, "ENEMY_B1"},
    {601, "ENEMY_B2"},
    {606, "ENEMY_B3"},
    {505, "ENEMY_C1"},
    {603, "ENEMY_D1"},
    {504, "ENEMY_F1"},
    {604, "ENEMY_SOUL_SWORD"},
    {605, "ENEMY_QUEEN_DRONE"},
    {701, "BOSS_ROBO"},
    {301, "MASTER_MALE"},
    {302, "MASTER_FEMALE"},
};

struct DisplayRow {
  std::int32_t id;
  const char* name;
};

// Row 0 (the nameless hero) is the fallback.
constexpr DisplayRow kDisplayNames[] = {
    {-1, "名無しサーヴァント"},
    {1, "コルヴィア"},
    {2, "キユラ"},
    {3, "ブラノック"},
    {4, "イルメリーネ"},
    {5, "クエラン"},
    {6, "アーチャー"},
    {7, "スリョウ"},
    {8, "ウルヴァン"},
    {9, "ハルドラン"},
    {10, "ゴルヴェイン"},
    {11, "ロ・プラテク"},
    {12, "ゴルヴェス"},
    {13, "カイレン"},
    {14, "マケドール"},
    {15, "オルレーヌ"},
    {16, "セルウィン"},
    {17, "ブラノック・ラルヴァ"},
    {21, "トヴリン"},
    {22, "ドレノックス"},
    {23, "カーウ"},
    {24, "パラド"},
    {25, "ダンモ"},
    {26, "ヴェドリク"},
    {27, "ヴェルミル"},
    {28, "ドゥーヴァ"},
    {29, "カシュタル"},
    {30, "パラド・オルタ"},
    {290, "シャドウ"},
    {291, "シャドウセイバー"},
    {292, "シャドウランサー"},
    {293, "シャドウアーチャー"},
    {294, "シャドウバーサーカー"},
    {301, "*マスター(男)"},
    {302, "*マスター(女)"},
};

struct NumberRow {
  std::int32_t number;
  std::int32_t id;
};

// Hero numbers of the unit definitions; 18 and 19 are further numbers of 4.
constexpr NumberRow kUnitHeroNumbers[] = {
    {1, 2},   {2, 3},   {3, 6},   {4, 11},  {5, 10},  {6, 9},  {8, 4},  {10, 7},  {11, 13}, {12, 12},
    {13, 5},  {14, 14}, {15, 16}, {16, 8},  {17, 15}, {18, 4}, {19, 4}, {60, 301},
};

// Unit hero numbers of ids 1 to 16 (index id - 1).
constexpr std::int32_t kUnitNumberOfChara[16] = {0, 1, 2, 8, 13, 3, 10, 16, 6, 5, 4, 12, 11, 14, 17, 15};

constexpr const char* kSpecialCostumes[] = {"SV08_COS01", "SV08_COS03", "SV13_COS01",  "SV01_COS01",
                                            "SV62_COS1",  "SV00_DRESS1", "SV02_COS01", "SV08_COS02"};
// specialCostumeIdAt checks its index against specialCostumeCount(), so a costume added or removed
// here without changing that count stops the build.
static_assert(sizeof kSpecialCostumes / sizeof kSpecialCostumes[0] == specialCostumeCount());

}  // namespace

const char* charaIdName(std::int32_t id) {
  for (const KindRow& row : kKinds) {
    if (row.id == id) return row.name;
  }
  return kKinds[0].name;
}

std::int32_t charaIdCount() { return static_cast<std::int32_t>(sizeof kKinds / sizeof kKinds[0]); }

// row is a position in the table, not an id: row 17 gives 17, but row 18 gives 21, because 18 to
// 20 have no rows.
std::int32_t charaIdAt(std::int32_t row) { return row >= 0 && row < charaIdCount() ? kKinds[row].id : -1; }

bool isValidCharaId(std::int32_t id) {
  // Row 0 holds -1 as the fallback, so the scan below would accept it without this test.
  if (id == -1) return false;
  for (const KindRow& row : kKinds) {
    if (row.id == id) return true;
  }
  return false;
}

std::int32_t charaIdFromName(const char* name) {
  if (!name) return -1;
  const std::uint32_t wanted = ovn::crc32String(name);
  // The row names are hashed again on each call up to the match, all 47 of them on a miss.
  for (const KindRow& row : kKinds) {
    if (ovn::crc32String(row.name) == wanted) return row.id;
  }
  return -1;
}

const char* charaDisplayName(std::int32_t id) {
  for (const DisplayRow& row : kDisplayNames) {
    if (row.id == id) return row.name;
  }
  return kDisplayNames[0].name;
}

std::int32_t unitHeroNumberToCharaId(std::int32_t number) {
  for (const NumberRow& row : kUnitHeroNumbers) {
    if (row.number == number) return row.id;
  }
  // Number 0 has no row and ends here. It is the number charaIdToUnitHeroNumber gives for id 1, so
  // id 1 survives the round trip through this fallback.
  return 1;
}

// The reverse has its own table because several numbers lead to id 4: 18 gives 4, but 4 gives 8. A
// change to one table has to be matched in the other. Master 301 has number 60 but lies outside 1
// to 16, so it gives -1.
std::int32_t charaIdToUnitHeroNumber(std::int32_t id) { return id >= 1 && id <= 16 ? kUnitNumberOfChara[id - 1] : -1; }

std::uint32_t specialCostumeIdAt(std::int32_t index) {
  if (index < 0 || index >= specialCostumeCount()) return 0;
  return ovn::crc32String(kSpecialCostumes[index]);
}

}  // namespace vask

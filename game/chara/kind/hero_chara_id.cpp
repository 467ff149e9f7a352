#include "game/chara/kind/hero_chara_id.h"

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

}  // namespace

const char* charaIdName(std::int32_t id) {
  for (const KindRow& row : kKinds) {
    if (row.id == id) return row.name;
  }
  return kKinds[0].name;
}

std::int32_t charaIdRowCount() { return static_cast<std::int32_t>(sizeof kKinds / sizeof kKinds[0]); }

std::int32_t charaIdAt(std::int32_t row) { return row >= 0 && row < charaIdRowCount() ? kKinds[row].id : -1; }

bool isValidCharaId(std::int32_t id) {
  if (id == -1) return false;
  for (const KindRow& row : kKinds) {
    if (row.id == id) return true;
  }
  return false;
}

}  // namespace vask

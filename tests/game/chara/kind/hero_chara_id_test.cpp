// The kind-id table and its lookups, the range tests, the unit hero numbers
// and the special costumes.
#include "game/chara/kind/hero_chara_id.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"

namespace vask {
namespace {

TEST(HeroCharaIdTest, NamesAndRowsOfTheTable) {
  // Rows run from 0 to 46, so 46 is the last valid row and 47 the first outside.
  EXPECT_EQ(charaIdCount(), 47);
  EXPECT_STREQ(charaIdName(1), "CORVIA");
  EXPECT_STREQ(charaIdName(602), "ENEMY_B1");
  for (std::int32_t id : {18, 290, -1, 0, 10003}) EXPECT_STREQ(charaIdName(id), "NULL") << id;
  EXPECT_EQ(charaIdAt(46), 302);
  EXPECT_EQ(charaIdAt(36), 602);  // 602 stands before 601
  EXPECT_EQ(charaIdAt(37), 601);
  // Row 0 lies inside the table and still gives -1, the same answer as a row outside it. A loop
  // over the rows has to run by the count; one that stopped at the first -1 would see nothing.
  for (std::int32_t row : {47, -1, 0}) EXPECT_EQ(charaIdAt(row), -1) << row;

  // NULL is the text charaIdName gives for an unknown id, and it leads back to -1 instead of
  // matching a row.
  EXPECT_EQ(charaIdFromName("NULL"), -1);
  EXPECT_EQ(charaIdFromName(nullptr), -1);
  EXPECT_EQ(charaIdFromName("nothing"), -1);
  EXPECT_EQ(charaIdFromName("BRANNOC LARVA"), 17);
  char copy[16];
  std::strcpy(copy, "MASTER_FEMALE");  // matched by name id, not by pointer
  EXPECT_EQ(charaIdFromName(copy), 302);

  EXPECT_STREQ(charaDisplayName(293), "シャドウアーチャー");
  EXPECT_STREQ(charaDisplayName(301), "*マスター(男)");
  // Id 18 has no internal name, yet it gets a readable display name. The next check shows that
  // this fallback is not one text for every id.
  EXPECT_STREQ(charaDisplayName(18), "名無しサーヴァント");
  EXPECT_STRNE(charaDisplayName(30), charaDisplayName(-1));
  EXPECT_EQ(charaIdDisplayNumber(293), 293);
}

TEST(HeroCharaIdTest, RangeTests) {
  struct Case {
    std::int32_t id;
    bool hero, mainHero, shadow, master, minion, enemy;
  };
  // The ids sit at the edges of the ranges: 30 is the last main hero and 31 is nothing, 300 lies
  // between the shadows and the masters, 700 just before 701. The classes overlap: 505 is a minion
  // and an enemy, while 560 is an enemy only.
  const Case cases[] = {
      {0, false, false, false, false, false, false},    {1, true, true, false, false, false, false},
      {30, true, true, false, false, false, false},     {31, false, false, false, false, false, false},
      {290, true, false, true, false, false, false},    {295, true, false, true, false, false, false},
      {300, false, false, false, false, false, false},  {301, false, false, false, true, false, false},
      {302, false, false, false, true, false, false},   {505, false, false, false, false, true, true},
      {560, false, false, false, false, false, true},   {606, false, false, false, false, false, true},
      {700, false, false, false, false, false, false},  {701, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isHeroCharaId(c.id), c.hero) << c.id;
    EXPECT_EQ(isPlayableHeroId(c.id), c.hero) << c.id;
    EXPECT_EQ(isMainHeroId(c.id), c.mainHero) << c.id;
    EXPECT_EQ(isShadowHeroId(c.id), c.shadow) << c.id;
    EXPECT_EQ(isMasterCharaId(c.id), c.master) << c.id;
    EXPECT_EQ(isMinionCharaId(c.id), c.minion) << c.id;
    EXPECT_EQ(isEnemyCharaId(c.id), c.enemy) << c.id;
  }
  EXPECT_TRUE(hasAlternateHeroForm(2));
  EXPECT_FALSE(hasAlternateHeroForm(3));
}

TEST(HeroCharaIdTest, KindMappings) {
  EXPECT_EQ(shadowHeroBaseId(291), 1);
  EXPECT_EQ(shadowHeroBaseId(293), 6);
  // A shadow hero without a base hero answers its own id, so the result is not always a main hero.
  EXPECT_EQ(shadowHeroBaseId(290), 290);
  EXPECT_EQ(unitHeroNumberToCharaId(7), 1);
  EXPECT_EQ(unitHeroNumberToCharaId(9), 1);
  // A unit number can also lead to a master: 301 is outside the hero range.
  EXPECT_EQ(unitHeroNumberToCharaId(60), 301);
  EXPECT_EQ(unitHeroNumberToCharaId(19), 4);
  EXPECT_EQ(charaIdToUnitHeroNumber(17), -1);
  EXPECT_EQ(charaIdToUnitHeroNumber(0), -1);
  // The reverse mapping goes back to every id 1 to 16.
  for (std::int32_t id = 1; id <= 16; ++id) {
    // Id 1 has the unit number 0 and returns to 1 only through the default answer. Its own check
    // after the loop would fail if that default changed, while the ids 2 to 16 depend on real
    // entries.
    if (id == 1) continue;  // number 0 has no entry: the default answers 1 anyway
    EXPECT_EQ(unitHeroNumberToCharaId(charaIdToUnitHeroNumber(id)), id) << id;
  }
  EXPECT_EQ(unitHeroNumberToCharaId(charaIdToUnitHeroNumber(1)), 1);
}

TEST(HeroCharaIdTest, SpecialCostumesAnswerZeroOutsideTheTable) {
  // The valid indices are 0 to 7, and the checks below take both ends and the first index past
  // them. The order does not follow the id texts: SV08_COS01 is first and SV08_COS02 last.
  EXPECT_EQ(specialCostumeCount(), 8);
  EXPECT_EQ(specialCostumeIdAt(0), ovn::crc32String("SV08_COS01"));
  EXPECT_EQ(specialCostumeIdAt(7), ovn::crc32String("SV08_COS02"));
  // The miss value is 0, which is also the id the costume registry never finds, so a bad index
  // cannot lead to a costume there.
  for (std::int32_t index : {-1, 8, 1000}) EXPECT_EQ(specialCostumeIdAt(index), 0u) << index;
}

}  // namespace
}  // namespace vask

// What the battle pause pages read and show: the sector records of the HUD
// minimap (an index past the records skipped), their status codes and
// names, the sector list's row and icon looks (rates clamped, not-finite
// rates counting 0), the map legend of the minimap's icons and markers,
// the zone-of-control pairs (one line a pair, neighbour indices past the
// records skipped) and the top page's clock and mission counters.

#include "game/menu/pause/battle/pause_battle_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/minimap_hud.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/support/minimap_data_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using namespace pauseBattle;

// The first tests call the page functions on records filled by hand and compare codes, colours,
// frames and counters with literal values. The later ones build a real HUD minimap over three
// sectors, change its sectors or add hero icons, and then gather the pages' records from it. Those
// records are snapshots: a change to the HUD shows only after they are read again. The names come
// from a small text database that each fixture test creates and destroys. The two constants here
// stand for rates and times that are not finite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PauseBattleData, StatusCodesFollowTheRatesOwnerAndMask) {
  struct Case {
    float rate, enemy;
    bool inBattle, masked;
    std::int32_t owner;
    std::int32_t a, b;
  };
  // For owner 0 both codes are set, the first from rate and the second from enemyRate; owner 1
  // keeps only the first and owner 2 only the second. A rate of 0.45 is still the lowest step and
  // 0.75 still the middle one, while 0.76 gives 1 in battle. A low rate outranks the battle: 0.3
  // in battle gives 4, not 1. A masked sector gives 0 for both whatever its rates are.
  for (const Case& c : {
           Case{0.45f, 1.0f, false, false, 0, 4, 0}, Case{0.75f, 1.0f, false, false, 0, 2, 0},
           Case{0.76f, 1.0f, true, false, 0, 1, 1}, Case{1.0f, 0.75f, false, false, 0, 0, 2},
           Case{1.0f, 0.45f, false, false, 0, 0, 3}, Case{0.3f, 0.3f, true, false, 2, 0, 3},
           Case{0.3f, 0.3f, true, false, 1, 4, 0}, Case{0.3f, 0.3f, true, true, 0, 0, 0},
           // A rate that is not finite counts 0: the lowest status.
           Case{kNaN, kInf, false, false, 0, 4, 3}}) {
    SectorDetailEntry e;
    e.rate = c.rate;
    e.enemyRate = c.enemy;
    e.inBattle = c.inBattle;
    e.masked = c.masked;
    e.owner = c.owner;
    computeStatus(e);
    EXPECT_EQ(e.statusA, c.a) << c.rate << " " << c.enemy << " owner " << c.owner;
    EXPECT_EQ(e.statusB, c.b) << c.rate << " " << c.enemy << " owner " << c.owner;
  }
  EXPECT_STREQ(statusTextKey(4), "SYS_COMMON_index_fall");
  // Code 0 and an unknown code have no text, so a caller must be ready for a null key.
  EXPECT_EQ(statusTextKey(0), nullptr);
  EXPECT_EQ(statusTextKey(9), nullptr);
}

TEST(PauseBattleData, SectorsAreNamedByLetterUpToN) {
  EXPECT_STREQ(sectorNameKey(0, false), "SYS_COMMON_index_sector_num_a");
  // Index 13 is the last letter, n; 14 and -1 give null instead of running past the table.
  EXPECT_STREQ(sectorNameKey(13, false), "SYS_COMMON_index_sector_num_n");
  EXPECT_EQ(sectorNameKey(14, false), nullptr);
  EXPECT_EQ(sectorNameKey(-1, false), nullptr);
  // A masked sector hides its letter: index 3 would otherwise be named d.
  EXPECT_STREQ(sectorNameKey(3, true), "SYS_COMMON_unknown_1");
}

TEST(PauseBattleData, RowLooksClampTheGaugesAndGreyMaskedSectors) {
  SectorDetailEntry e;
  e.inBattle = 1;
  // The rate of 1.2 is cut to 1 and lands on frame 30, the full end of the gauge; the NaN counts
  // as 0 and lands on frame 25, the empty end.
  e.rate = 1.2f;
  e.enemyRate = kNaN;
  e.owner = 1;
  e.destination = 1;
  e.escort = 1;
  SectorRowLook look = rowLook(e);
  EXPECT_TRUE(look.gaugeShown[0] && look.gaugeShown[1]);
  EXPECT_FALSE(look.gaugeShown[2]);
  EXPECT_FLOAT_EQ(look.gaugeFrame[0], 30.0f);
  EXPECT_FLOAT_EQ(look.gaugeFrame[1], 25.0f);
  EXPECT_STREQ(look.markKey, "SYS_COMMON_index_escort");  // escort wins
  EXPECT_EQ(look.rowColour, 0xFF1EB9FAu);
  EXPECT_FALSE(look.rankShown);

  // The same record is reused with its owner, rates and marks still set, so the grey row shows
  // that the mask wins over the owner's colour.
  e.masked = 1;
  e.inBattle = 0;
  look = rowLook(e);
  EXPECT_FALSE(look.gaugeShown[0] || look.gaugeShown[1] || look.gaugeShown[2]);
  EXPECT_FALSE(look.statusShown);
  EXPECT_EQ(look.rowColour, 0xFF464646u);

  SectorDetailEntry enemy;
  enemy.owner = 2;
  enemy.level = 7;
  look = rowLook(enemy);
  EXPECT_TRUE(look.rankShown);
  EXPECT_TRUE(look.gaugeShown[2]);
  EXPECT_EQ(look.rowColour, 0xFFFA0000u);
  // In an enemy row the other gauge takes the colour that the row of owner 1 had above.
  EXPECT_EQ(look.otherGaugeColour, 0xFF1EB9FAu);
}

TEST(PauseBattleData, IconLooksByKind) {
  // These two kinds share texture 0 and differ only in the atlas cell. They take the larger of the
  // two sizes passed in and no frame, while kind 12 below uses its own number as texture index,
  // the smaller size and a frame.
  for (std::int32_t kind : {605, 603}) {
    const SectorIconLook look = enemyIconLook(kind, 48.0f, 96.0f);
    EXPECT_TRUE(look.baseIcon) << kind;
    EXPECT_EQ(look.textureIndex, 0);
    EXPECT_EQ(look.atlasCell, kind == 605 ? 5 : 6);
    EXPECT_FLOAT_EQ(look.size, 96.0f);
    EXPECT_EQ(look.colour, 0xFFFF0000u);
    EXPECT_FALSE(look.frameShown);
  }
  SectorIconLook look = enemyIconLook(12, 48.0f, 96.0f);
  EXPECT_FALSE(look.baseIcon);
  EXPECT_EQ(look.textureIndex, 12);
  EXPECT_FLOAT_EQ(look.size, 48.0f);
  EXPECT_TRUE(look.frameShown);
  EXPECT_EQ(enemyIconLook(292, 48.0f, 96.0f).textureIndex, 5);
  EXPECT_TRUE(enemyIconLook(292, 48.0f, 96.0f).baseIcon);
  EXPECT_EQ(enemyIconLook(701, 48.0f, 96.0f).textureIndex, 30);
  // The same kind can differ by side: 701 has texture 30 as an enemy, but as an ally it leaves the
  // icon as it was.
  EXPECT_TRUE(allyIconLook(701, 48.0f, false).unchanged);
  EXPECT_EQ(allyIconLook(605, 64.0f, true).textureIndex, 23);
  float uv[4];
  // The atlas has cells 0.25 wide and 0.125 high, so four to a row. Cell 6 = 1 x 4 + 2 is row 1,
  // column 2, which gives u from 0.5 to 0.75 and v from 0.125 to 0.25.
  atlasRect(6, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.5f);
  EXPECT_FLOAT_EQ(uv[1], 0.125f);
  EXPECT_FLOAT_EQ(uv[2], 0.75f);
  EXPECT_FLOAT_EQ(uv[3], 0.25f);
}

TEST(PauseBattleData, TheClockStopsAt5959) {
  struct Case {
    float seconds;
    std::int32_t m, s;
  };
  // Fractions are dropped: 125.7 is 2 minutes and 5 seconds. A time that is not finite shows the
  // upper limit, and this includes minus infinity, while an ordinary negative time shows 0:00.
  for (const Case& c : {Case{125.7f, 2, 5}, Case{3599.0f, 59, 59}, Case{3600.0f, 59, 59}, Case{1e9f, 59, 59},
                        Case{kNaN, 59, 59}, Case{kInf, 59, 59}, Case{-kInf, 59, 59}, Case{-3.0f, 0, 0}}) {
    // Both start at -1, a value the clock never gives, so an output left unwritten fails the
    // check.
    std::int32_t m = -1, s = -1;
    clockOf(c.seconds, m, s);
    EXPECT_EQ(m, c.m) << c.seconds;
    EXPECT_EQ(s, c.s) << c.seconds;
  }
}

TEST(PauseBattleData, MissionCountersByKind) {
  // Kind 2 shows what is left, 10 - 3 = 7, with a caption. Kind 0 shows the two numbers as a pair.
  // Kind 1 has no target here (-1) and shows its count of 4 as it is, without the caption.
  MissionCounterLook look = missionCounters(2, 3, 10);
  EXPECT_TRUE(look.shown && look.remainShown && look.remainCaption);
  EXPECT_FALSE(look.pairShown);
  EXPECT_EQ(look.remain, 7);
  look = missionCounters(0, 3, 10);
  EXPECT_TRUE(look.pairShown);
  EXPECT_FALSE(look.remainShown);
  EXPECT_EQ(look.left, 3);
  EXPECT_EQ(look.right, 10);
  look = missionCounters(1, 4, -1);
  EXPECT_TRUE(look.remainShown);
  EXPECT_FALSE(look.remainCaption);
  EXPECT_EQ(look.remain, 4);
  // With both counts at -1 there is nothing to show, so the whole counter is hidden.
  EXPECT_FALSE(missionCounters(0, -1, -1).shown);
  // An unknown kind stays shown but has none of its parts on.
  look = missionCounters(9, 1, 1);
  EXPECT_TRUE(look.shown);
  EXPECT_FALSE(look.pairShown || look.remainShown || look.remainCaption);
  // No overflow for extreme counts.
  EXPECT_EQ(missionCounters(2, -2147483647 - 1, 2147483647).remain, -1);
}

// The HUD minimap over a stage of three sectors (no sector textures, so no
// sector icons), its icons and the text database with some of the names.
class PauseBattleMinimapTest : public ovn::test::DrawTest {
protected:
  // The order matters: the files are added before the HUD minimap is created, and the neighbours
  // and sides are written into the stage before buildMap reads it.
  void SetUp() override {
    DrawTest::SetUp();
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    for (const char* name : {MinimapHud::kSquareLineName, MinimapHud::kSquareName, "map.dds"}) loader_.addTexture(name);
    stage_ = minimapSectorStage(3);
    // Sector 0 neighbours 1 (twice: the lower end too), 2 and an index past
    // the records; sector 1 names 0 back.
    const std::int32_t first[4] = {1, 2, 9, -1};
    for (int n = 0; n < 4; ++n) stage_.areas[0].neighbors[n] = first[n];
    stage_.areas[1].neighbors[0] = 0;
    stage_.areas[2].areaSide_ = 2;
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_sector_num_a", .text = u"A"},
        {.key = "SYS_COMMON_unknown_1", .text = u"???"},
        {.key = "SYS_MENU_3-3-1_icon_name_03", .text = u"Allied hero"},
        {.key = "SYS_MENU_3-3-1_icon_name_04", .text = u"Enemy hero"},
        {.key = "SYS_MENU_3-3-1_icon_name_08", .text = u"Escort"},
        {.key = "SYS_MENU_3-3-1_icon_name_15", .text = u"Fire wall"},
    });
    // The text table is small on purpose and names only sector a. A fatal failure here also skips
    // the test's body, so no test runs without its texts.
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override {
    root_.destroyChildren();
    // The legend test has already destroyed the database by the time it gets here, so this call
    // must also work with no instance.
    ovn::TextDatabaseSystem::destroyInstance();
    DrawTest::TearDown();
  }
  // The sector is given as an index and turned into the id that icons carry. The icon is filled in
  // completely before it goes to the HUD minimap, and this fixture does not delete it itself.
  IconCharaHero* addHero(std::int32_t kind, bool ally, std::int32_t sector) {
    IconCharaSource source;
    auto* hero = new IconCharaHero(source, kind, ally, false);
    hero->setCharacterKind(kind);
    hero->setVisible(true);
    hero->setSectorId(static_cast<std::int32_t>(minimapSectorId(sector)));
    hud_->appendIcon(hero);
    return hero;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  StageData stage_;
  MinimapHud* hud_ = nullptr;
  ovn::TextDatabaseSystem* texts_ = nullptr;
};

TEST_F(PauseBattleMinimapTest, SectorRecordsComeFromTheMinimapAndAnIndexPastThemIsSkipped) {
  hud_->findSector(minimapSectorId(1)).jammed = true;  // hidden, not closed
  ovn::SimpleVector<SectorDetailEntry> entries;
  gatherSectors(hud_, nullptr, entries);
  ASSERT_EQ(entries.count(), 3u);
  EXPECT_EQ(entries[0].owner, 1);
  EXPECT_FALSE(entries[0].masked);
  // EXPECT_STREQ takes no char16_t strings, so the names are compared as std::u16string.
  EXPECT_TRUE(std::u16string(entries[0].name.c_str()) == u"A");
  EXPECT_TRUE(entries[1].masked);
  EXPECT_TRUE(std::u16string(entries[1].name.c_str()) == u"???");
  // The masked sector has status 0 and keeps a rate of 1.
  EXPECT_EQ(entries[1].statusA, 0);
  EXPECT_FLOAT_EQ(entries[1].rate, 1.0f);
  EXPECT_EQ(entries[2].owner, 2);

  SectorDetailEntry untouched;
  untouched.sectorIndex = 42;
  CharacterSources sources;
  // With three records, 3 is the first index past the end. A refused index must leave the output
  // record alone, which the 42 set beforehand shows.
  for (std::int32_t index : {3, 16, -1, 2147483647}) {
    EXPECT_FALSE(readSector(*hud_, index, sources, untouched)) << index;
  }
  EXPECT_EQ(untouched.sectorIndex, 42);
  // Without a HUD minimap the list is emptied, so the three entries gathered before do not linger.
  gatherSectors(nullptr, nullptr, entries);
  EXPECT_EQ(entries.count(), 0u);
}

TEST_F(PauseBattleMinimapTest, HeroesOfTheSectorBecomeAlliesAndEnemiesButAHiddenSectorHidesEnemies) {
  // The ally flag decides which list a hero joins, and its sector id decides which entry.
  addHero(3, true, 0);
  addHero(4, false, 0);
  addHero(5, false, 1);
  // The sector is hidden after its enemy was added, so the filter works when the records are
  // gathered and not when the icon is appended.
  hud_->findSector(minimapSectorId(1)).jammed = true;
  ovn::SimpleVector<SectorDetailEntry> entries;
  gatherSectors(hud_, nullptr, entries);
  ASSERT_EQ(entries.count(), 3u);
  ASSERT_EQ(entries[0].allies.count(), 1u);
  EXPECT_EQ(entries[0].allies[0].kind, 3);
  ASSERT_EQ(entries[0].enemies.count(), 1u);
  EXPECT_EQ(entries[0].enemies[0].kind, 4);
  EXPECT_EQ(entries[1].enemies.count(), 0u);
}

TEST_F(PauseBattleMinimapTest, TheLegendListsEachCategoryOnce) {
  addHero(3, true, 0);
  addHero(4, true, 0);
  addHero(5, false, 1);
  ovn::SimpleVector<IconLegendEntry> legend;
  buildLegend(hud_, legend);
  // Three heroes make two entries, as the two allies share category 2. The number in a name's key
  // is one above the category: category 2 reads "icon_name_03" and category 3 reads
  // "icon_name_04".
  ASSERT_EQ(legend.count(), 2u);
  EXPECT_EQ(legend[0].category, 2);
  EXPECT_TRUE(std::u16string(legend[0].name.c_str()) == u"Allied hero");
  EXPECT_EQ(legend[1].category, 3);
  EXPECT_EQ(legend[0].atlasCell, 1);
  EXPECT_EQ(legend[0].pair, 0);

  buildLegend(nullptr, legend);
  EXPECT_EQ(legend.count(), 0u);
  // The entries need their names, so with no text database the legend stays empty even though the
  // HUD minimap still has its icons.
  ovn::TextDatabaseSystem::destroyInstance();
  buildLegend(hud_, legend);
  EXPECT_EQ(legend.count(), 0u);
}

TEST_F(PauseBattleMinimapTest, ZoneOfControlPairsOnceEachAndColoursByOwnSide) {
  ovn::SimpleVector<ZocSectorRecord> records;
  for (std::int32_t i = 0; i < 3; ++i) {
    ZocSectorRecord r;
    readZocRecord(*hud_, i, r);
    records.push(r);
  }
  EXPECT_TRUE(records[0].ownSide);
  EXPECT_FALSE(records[2].ownSide);
  EXPECT_TRUE(records[0].visible);
  ovn::SimpleVector<ZocLinePair> pairs;
  // A pair is taken from the end with the lower index only, which keeps 0-1 single although both
  // sectors name each other.
  buildZocPairs(*hud_, records, pairs);
  // 0-1 and 0-2; 1's lower neighbour 0 and the index 9 add nothing.
  ASSERT_EQ(pairs.count(), 2u);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[0].second, 1);
  EXPECT_EQ(pairs[1].second, 2);
  // One end on the own side is enough for a blue line; a line between two enemy sectors is not
  // blue.
  EXPECT_TRUE(isZocLineBlue(records[0], records[2]));
  ZocSectorRecord enemy = records[2];
  EXPECT_FALSE(isZocLineBlue(enemy, records[2]));

  hud_->findSector(minimapSectorId(2)).jammed = true;
  // The record has to be read again, because the copy in the list does not follow the sector's
  // change.
  readZocRecord(*hud_, 2, records[2]);
  EXPECT_FALSE(records[2].visible);
}

}  // namespace
}  // namespace vask::test

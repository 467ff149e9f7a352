// The minimap's icon sets: lookups, collectors, sector records and rates,
// the icons it creates, player markers, marker routing, jamming areas,
// invasion removal, map modes, and the sector warnings.

#include "game/hud/minimap/minimap_hud.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::minimap_sets {
namespace {

std::uint32_t sectorId(int i) { return minimapSectorId(i); }

// Each test starts from a fresh three-sector map with no icons. The element is a child of root_,
// so hud_ is a borrowed pointer that is valid only until TearDown destroys root_'s children.
class MinimapSetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    stage_ = minimapSectorStage(3);
    // Links the areas in a ring, 0 to 1, 1 to 2 and 2 to 0, so a test can name the one neighbour
    // it expects of a sector.
    for (std::uint32_t i = 0; i < 3; ++i) stage_.areas[i].neighbors[0] = static_cast<std::int32_t>((i + 1) % 3);
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
  }
  // The element has to go with each test: createInstance returns a living instance unchanged, so a
  // leftover would carry its icons and markers into the next test.
  void TearDown() override { root_.destroyChildren(); }

  // Adds to the icon set of the given map mode, which need not be the current one. The source has
  // no actor, so the unit id alone identifies the hero. EXPECT is used because ASSERT cannot stand
  // in a function that returns a value.
  IconCharaHero* hero(std::int32_t unit, bool ally, std::uint32_t sector, std::int32_t mode = 0) {
    auto* icon = new IconCharaHero(IconCharaSource{nullptr, unit}, 10, ally, false);
    icon->setSectorId(static_cast<std::int32_t>(sector));
    EXPECT_TRUE(hud_->addIcon(mode, icon));
    return icon;
  }
  // Counts by switching to the wanted mode, because currentIconSet shows only the current one. It
  // ends in mode 0 whatever the mode was before, so a caller working in another mode must set it
  // again.
  std::uint32_t countState(std::int32_t mode, std::int32_t state) {
    std::uint32_t n = 0;
    hud_->setMapMode(mode);
    for (MinimapIcon* icon : hud_->currentIconSet().objects) {
      // The category is tested before the downcast, since a set can also hold icons that are not
      // characters.
      if (icon->getCategory() == MinimapIcon::kCategoryChara && static_cast<IconCharaBase*>(icon)->getIconState() == state) ++n;
    }
    hud_->setMapMode(0);
    return n;
  }

  // Members are destroyed in reverse order, so the loader and the stage outlive root_ and whatever
  // still hangs below it.
  MinimapLoaderFixture loader_;
  StageData stage_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  MinimapHud* hud_ = nullptr;
};

TEST_F(MinimapSetsTest, SectorRecordsAnswerByIdAndAnUnknownIdReadsZero) {
  EXPECT_EQ(hud_->getSectorCount(), 3u);
  EXPECT_EQ(hud_->getSectorIdAt(1), sectorId(1));
  // Indexes -1 and 3 lie just outside the three records 0 to 2; both give id 0 instead of reading
  // past the list.
  EXPECT_EQ(hud_->getSectorIdAt(-1), 0u);
  EXPECT_EQ(hud_->getSectorIdAt(3), 0u);
  EXPECT_TRUE(hud_->hasSector(sectorId(2)));
  hud_->setSectorLevel(sectorId(0), 2);
  EXPECT_EQ(hud_->getSectorLevel(sectorId(0)), 2);
  // The level of 2 set above is the witness here: giving the sector an owner also drops its level
  // to 0, so a caller that wants both must set the level last.
  hud_->setSectorOwner(sectorId(0), 2);
  EXPECT_EQ(hud_->getSectorOwner(sectorId(0)), 2);
  EXPECT_EQ(hud_->getSectorLevel(sectorId(0)), 0);
  ovn::SimpleVector<std::int32_t> adjacency;
  // A stale entry shows that the collector empties the list before filling it; if it appended, the
  // count would be 2.
  adjacency.push(99);
  hud_->getSectorAdjacency(sectorId(0), adjacency);
  ASSERT_EQ(adjacency.count(), 1u);
  EXPECT_EQ(adjacency[0], 1);

  // A write into the miss record is gone at the next miss; the setters of
  // an unknown sector write nothing.
  MinimapSector& miss = hud_->findSector(7);
  // findSector hands out a writable record even for an unknown id. Owner, rate and jammed are
  // changed so that the lookup of id 8 below can show them back at their defaults.
  miss.owner = 5;
  miss.rate = 0.5f;
  miss.jammed = true;
  hud_->setSectorOwner(7, 3);
  hud_->setSectorLevel(7, 3);
  const MinimapSector& again = hud_->findSector(8);
  EXPECT_EQ(again.owner, 0);
  EXPECT_EQ(again.level, 0);
  EXPECT_EQ(again.rate, 0.0f);
  EXPECT_FALSE(again.jammed);
  EXPECT_FALSE(hud_->hasSector(7));
  EXPECT_EQ(hud_->getSectorRate(7), 0.0f);
  // The missing sector's rate of 0 falls in the low band. A unit without an icon behaves the other
  // way: it reads 1.0 and is not low.
  EXPECT_TRUE(hud_->isSectorRateLow(7));
}

TEST_F(MinimapSetsTest, RatesOfIconsAndTheirBands) {
  struct Case {
    float rate;
    bool middle;
    bool low;
  };
  // The values sit on the band edges: 0.45 is still low and 0.46 already middle, 0.75 is still
  // middle and 0.76 belongs to neither band. No rate here is in both.
  for (const Case& c : {Case{0.75f, true, false}, Case{0.45f, false, true}, Case{0.46f, true, false},
                        Case{0.76f, false, false}, Case{0.0f, false, true}}) {
    EXPECT_EQ(MinimapHud::isRateMiddle(c.rate), c.middle) << c.rate;
    EXPECT_EQ(MinimapHud::isRateLow(c.rate), c.low) << c.rate;
  }
  EXPECT_EQ(hud_->getCharaRate(5), 1.0f);
  EXPECT_FALSE(hud_->isCharaRateLow(5));
  IconCharaHero* icon = hero(5, true, sectorId(0));
  // A new icon reads 100, far above both bands, until setRate gives it a rate on the 0 to 1 scale,
  // such as the 0.3 below.
  EXPECT_EQ(hud_->getCharaRate(5), 100.0f);
  icon->setRate(0.3f);
  EXPECT_TRUE(hud_->isCharaRateLow(5));
  EXPECT_FALSE(hud_->isCharaRateMiddle(5));
}

TEST_F(MinimapSetsTest, LookupsAndCollectorsReadTheCurrentSetOnly) {
  // Units 1 and 2 share sector 0 on opposite sides, while unit 3 sits in the set of map mode 1.
  // With mode 0 current, unit 3 must not be found.
  IconCharaHero* ally = hero(1, true, sectorId(0));
  hero(2, false, sectorId(0));
  hero(3, true, sectorId(1), 1);
  EXPECT_EQ(hud_->findCharaIcon(1), ally);
  EXPECT_EQ(hud_->findCharaIconOfState(1, IconCharaBase::kStateHero), ally);
  // The unit id matches but the state does not, so the lookup must compare both.
  EXPECT_EQ(hud_->findCharaIconOfState(1, IconCharaBase::kStatePlant), nullptr);
  EXPECT_EQ(hud_->findCharaIcon(3), nullptr);
  EXPECT_EQ(hud_->findUnitSector(1), sectorId(0));
  EXPECT_EQ(hud_->findUnitSector(9), 0u);
  MinimapUnitList units;
  // Unit 2 stands in the same sector but is no ally, so only unit 1 is collected.
  hud_->collectUnitsInSector(units, sectorId(0));
  ASSERT_EQ(units.count, 1u);
  EXPECT_EQ(units.entries[0], ally);

  ally->setVisible(false);
  ovn::SimpleVector<IconCharaBase*> shown;
  // Unlike the sector collector, this one takes both sides and skips hidden icons: with unit 1
  // hidden, the one left is the hostile unit 2.
  hud_->collectUnitIcons(shown);
  EXPECT_EQ(shown.count(), 1u);
  // The ally gets the state although it was hidden above, and the hostile hero of the same sector
  // keeps 0.
  hud_->setHeroSectorState(sectorId(0), 1);
  EXPECT_EQ(ally->getSectorState(), 1);
  EXPECT_EQ(hud_->findCharaIcon(2)->getSectorState(), 0);
  EXPECT_EQ(hud_->setCharaHidden(2, true), hud_->findCharaIcon(2));
  EXPECT_TRUE(hud_->findCharaIcon(2)->isHidden());

  // Map mode 2: every lookup finds nothing, and appends are refused.
  hud_->setMapMode(2);
  EXPECT_EQ(hud_->findCharaIcon(1), nullptr);
  ovn::SimpleVector<MinimapIcon*> all;
  hud_->collectObjects(all);
  EXPECT_EQ(all.count(), 0u);
  EXPECT_FALSE(hud_->appendIcon(new IconCharaHero(IconCharaSource{nullptr, 4}, 10, true, false)));
  // Mode 2 still yields a set, an empty one, so code that walks currentIconSet needs no special
  // case for it.
  EXPECT_EQ(hud_->currentIconSet().objects.count(), 0u);
}

TEST_F(MinimapSetsTest, UnitsInASectorStopAt32) {
  for (std::int32_t unit = 1; unit <= 40; ++unit) hero(unit, true, sectorId(1));
  MinimapUnitList units;
  hud_->collectUnitsInSector(units, sectorId(1));
  // Forty allies stand in the sector and the list takes the first 32 in the order they were added:
  // entry 31 is unit 32, and units 33 to 40 are dropped without an error.
  EXPECT_EQ(units.count, 32u);
  EXPECT_EQ(units.entries[31]->getUnitId(), 32);
}

// The sector's heroes are sorted out once and kept between lookups: each
// change to what they are sorted by shows at the next lookup.
TEST_F(MinimapSetsTest, UnitsInASectorFollowEveryChangeSinceTheLastLookup) {
  IconCharaHero* a = hero(1, true, sectorId(0));
  IconCharaHero* b = hero(2, true, sectorId(0));
  // Copies the ids into a vector, so each expectation checks the order as well as the members.
  // Every call is a new lookup, and the steps below make one change between two of them.
  const auto units = [&](int sector) {
    MinimapUnitList list;
    hud_->collectUnitsInSector(list, sectorId(sector));
    std::vector<std::int32_t> ids;
    for (std::uint64_t i = 0; i < list.count; ++i) ids.push_back(list.entries[i]->getUnitId());
    return ids;
  };
  using Ids = std::vector<std::int32_t>;
  EXPECT_EQ(units(0), (Ids{1, 2}));
  a->setVisible(false);
  EXPECT_EQ(units(0), (Ids{2}));
  // Forced visibility outweighs setVisible(false), and unit 1 comes back in its old place ahead of
  // unit 2.
  a->setForcedVisible(true);
  EXPECT_EQ(units(0), (Ids{1, 2}));
  // A move changes two lists, the one left and the one joined, so both sectors are read.
  b->setSectorId(static_cast<std::int32_t>(sectorId(1)));
  EXPECT_EQ(units(0), (Ids{1}));
  EXPECT_EQ(units(1), (Ids{2}));
  hero(3, true, sectorId(1));
  EXPECT_EQ(units(1), (Ids{2, 3}));
  // Hiding by unit id must refresh the kept lists too, although no setter is called on the icon
  // directly.
  hud_->hideCharaIcons(2);
  EXPECT_EQ(units(1), (Ids{3}));
  // Another map mode has a set of its own.
  hud_->setMapMode(1);
  hero(4, true, sectorId(2), 1);
  EXPECT_EQ(units(2), (Ids{4}));
  hud_->setMapMode(0);
  // Unit 4 exists only in mode 1's set; a list kept from that mode would wrongly show it here.
  EXPECT_EQ(units(2), (Ids{}));
}

TEST_F(MinimapSetsTest, CreatedIconsFillBothSets) {
  hud_->createIcons();
  EXPECT_TRUE(hud_->areIconsCreated());
  for (std::int32_t mode : {0, 1}) {
    // Each set gets eight player icons and three plants, as many plants as the map has sectors.
    EXPECT_EQ(countState(mode, IconCharaBase::kStatePlayer), 8u) << mode;
    EXPECT_EQ(countState(mode, IconCharaBase::kStatePlant), 3u) << mode;
  }
  // countState left mode 0 current, so this reads set 0. Unit id 0 finds a plant that belongs to
  // no unit yet; it is hidden and already placed on sector 0's map position.
  const IconCharaBase* plant = hud_->findCharaIconOfState(0, IconCharaBase::kStatePlant);
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(plant->getCharacterKind(), 605);
  EXPECT_FALSE(plant->isVisible());
  EXPECT_EQ(plant->getPosition()[0], hud_->getSectors()[0].mapPosition[0]);

  ovn::SimpleVector<CharaData> units;
  const std::int32_t slots[3] = {3, 22, 45};
  const std::int32_t kinds[3] = {10, 11, 302};
  // The units differ in list slot, kind and appear type, which is 1 for the first and 0 for the
  // others. The names matter because an icon's unit id is the hash of its unit's name, as the
  // lookups below use it.
  for (int i = 0; i < 3; ++i) {
    CharaData unit;
    unit.charaListIndex_ = slots[i];
    unit.charaId_ = kinds[i];
    std::snprintf(unit.charaName, sizeof(unit.charaName), "chara_ch%03d_idx%03d", kinds[i], slots[i]);
    unit.initAppearType_ = i == 0;
    units.push(unit);
  }
  hud_->createHeroIcons(units);
  // Counting in mode 1 and then looking up in mode 0 shows that each hero is created in both sets.
  EXPECT_EQ(countState(1, IconCharaBase::kStateHero), 3u);
  const auto* first =
      static_cast<IconCharaHero*>(hud_->findCharaIcon(static_cast<std::int32_t>(ovn::crc32String("chara_ch010_idx003"))));
  const auto* second =
      static_cast<IconCharaHero*>(hud_->findCharaIcon(static_cast<std::int32_t>(ovn::crc32String("chara_ch011_idx022"))));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isAlly());
  EXPECT_TRUE(first->getUnitFlag());
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isAlly());
  EXPECT_TRUE(second->getSecondFlag());
}

TEST_F(MinimapSetsTest, PlayerMarkersTakeFreeIconsAndASeventeenthIsRefused) {
  hud_->createIcons();
  const float at[4] = {100.0f, 0.0f, 50.0f, 1.0f};
  ASSERT_TRUE(hud_->setPlayerMarker(11, 10, at, 0.5f, true, 0, false));
  // The same unit and visibility moves the entry.
  const float moved[4] = {120.0f, 0.0f, 60.0f, 1.0f};
  ASSERT_TRUE(hud_->setPlayerMarker(11, 10, moved, 1.0f, true, 0, false));
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 1u);
  const MinimapPlayerMarker& marker = hud_->getPlayerMarker(0);
  EXPECT_EQ(marker.position[0], 120.0f);
  // Offline every player is the local colour with the halo.
  EXPECT_EQ(marker.haloOn, 1);
  EXPECT_EQ(marker.colour[1], 1.0f);
  EXPECT_EQ(marker.iconScale, 1.0f);

  // This call hands a stored marker to a free icon. Free player icons carry unit id 0, so finding
  // unit 11 proves that one was taken.
  hud_->updatePlayerIcons();
  IconCharaBase* icon = hud_->findCharaIconOfState(11, IconCharaBase::kStatePlayer);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  float map[2];
  hud_->worldToMap(120.0f, 0.0f, 60.0f, map);
  EXPECT_FLOAT_EQ(icon->getPosition()[0], map[0]);
  // The icon's rotation is pi minus the marker's angle: 1.0 gives about 2.14.
  EXPECT_FLOAT_EQ(icon->getRotation(), 3.14159265f - 1.0f);
  EXPECT_EQ(icon->getCharacterKind(), 10);
  // The free icons stay hidden.
  ovn::SimpleVector<IconCharaBase*> players;
  hud_->collectPlayerIcons(players);
  EXPECT_EQ(players.count(), 1u);

  // Units 12 to 26 are fifteen more, which with unit 11 fills the sixteen entries. The refused
  // unit 27 leaves the count unchanged.
  for (std::int32_t unit = 12; unit < 27; ++unit) EXPECT_TRUE(hud_->setPlayerMarker(unit, 10, at, 0, true, 0, false));
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 16u);
  EXPECT_FALSE(hud_->setPlayerMarker(27, 10, at, 0, true, 0, false));
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 16u);
  // Eight free icons for sixteen players: the rest wait without one.
  hud_->updatePlayerIcons();
  // The eight icons go to units 11 to 18, so none with id 0 is left, and unit 19, the ninth, has
  // no icon.
  EXPECT_EQ(hud_->findCharaIconOfState(0, IconCharaBase::kStatePlayer), nullptr);
  EXPECT_EQ(hud_->findCharaIconOfState(19, IconCharaBase::kStatePlayer), nullptr);
}

TEST_F(MinimapSetsTest, AtTheHomeBaseANewMasterTakesTheOldEntryAndIcon) {
  hud_->createIcons();
  hud_->setBasecampMode(true);
  const float at[4] = {};
  ASSERT_TRUE(hud_->setPlayerMarker(1, 302, at, 0, true, 0, false));
  hud_->updatePlayerIcons();
  ASSERT_NE(hud_->findCharaIconOfState(1, IconCharaBase::kStatePlayer), nullptr);
  ASSERT_TRUE(hud_->setPlayerMarker(2, 301, at, 0, true, 0, false));
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 1u);
  EXPECT_EQ(hud_->getPlayerMarker(0).unitId, 2);
  // No updatePlayerIcons ran since the second marker was set: setPlayerMarker itself rebinds the
  // icon from unit 1 to unit 2, kind included.
  EXPECT_EQ(hud_->findCharaIconOfState(1, IconCharaBase::kStatePlayer), nullptr);
  IconCharaBase* icon = hud_->findCharaIconOfState(2, IconCharaBase::kStatePlayer);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getCharacterKind(), 301);
}

TEST_F(MinimapSetsTest, AnAggressorWithoutItsActorAllocatesNothing) {
  const float at[4] = {};
  // The count is compared before and after both calls, because a null result alone would not show
  // whether an icon had been appended.
  const std::uint32_t before = hud_->currentIconSet().objects.count();
  EXPECT_EQ(hud_->createAggressorIcon(77, at), nullptr);
  hud_->placeAggressorIcon(77, at);
  EXPECT_EQ(hud_->currentIconSet().objects.count(), before);
}

TEST_F(MinimapSetsTest, CharaMarkersKeepTheirColourOutsideModes0To3AndPlayOnce) {
  hero(1, true, sectorId(0));
  hero(1, true, sectorId(0), 1);
  IconCharaBase* icon = hud_->findCharaIcon(1);
  hud_->setCharaMarker(1, IconCharaBase::kMarkerTarget, 2, false, false);
  EXPECT_TRUE(icon->isMarkerActive(IconCharaBase::kMarkerTarget));
  EXPECT_EQ(icon->marker(IconCharaBase::kMarkerTarget)->getColorIndex(), 2u);
  // Colour 7 is out of range, so the marker keeps colour 2, yet the rest of the call still applies
  // and the marker now loops.
  hud_->setCharaMarker(1, IconCharaBase::kMarkerTarget, 7, true, false);
  EXPECT_EQ(icon->marker(IconCharaBase::kMarkerTarget)->getColorIndex(), 2u);
  EXPECT_TRUE(icon->marker(IconCharaBase::kMarkerTarget)->isLooping());

  // The last argument asks for a single play. After the stop, the same request does not start the
  // marker again.
  hud_->setCharaMarker(1, IconCharaBase::kMarkerGeneral, 0, false, true);
  EXPECT_TRUE(icon->isMarkerActive(IconCharaBase::kMarkerGeneral));
  hud_->stopCharaMarker(IconCharaBase::kMarkerGeneral, 1);
  hud_->setCharaMarker(1, IconCharaBase::kMarkerGeneral, 0, false, true);
  EXPECT_FALSE(icon->isMarkerActive(IconCharaBase::kMarkerGeneral));

  hud_->stopAllCharaMarkers(IconCharaBase::kMarkerTarget);
  EXPECT_FALSE(icon->isMarkerActive(IconCharaBase::kMarkerTarget));
  // Setting the flag on a stopped marker must not start it.
  hud_->setCharaMarkerFlag(IconCharaBase::kMarkerTarget, 1, true);
  EXPECT_FALSE(icon->isMarkerActive(IconCharaBase::kMarkerTarget));
  // Slots past 2 change nothing.
  hud_->setCharaMarker(1, 3, 0, false, false);

  // Balloons are opened by character kind, not by unit id, so the icon first gets a kind that the
  // other hero lacks.
  icon->setCharacterKind(40);
  hud_->openTalkBalloons(40, true);
  EXPECT_FALSE(icon->talkBalloon().isActive());
  hud_->openTalkBalloons(40, false);
  EXPECT_TRUE(icon->talkBalloon().isActive());
}

TEST_F(MinimapSetsTest, DeactivatingAnAreaUnjamsEverySectorItLists) {
  stage_.jammingAllMaskTextureName_ = "mask_all";
  stage_.jammingGroupCount_ = 2;
  // Area g0 lists sectors 0 and 1, area g1 sectors 0 and 2. Sector 0 is shared, which lets the
  // test tell the sector's own flag from the layer's answer.
  for (std::uint32_t g = 0; g < 2; ++g) {
    JammingGroupData& group = stage_.jammingGroups[g];
    group.jammingGroupName_ = g ? "g1" : "g0";
    group.nameId = ovn::crc32String(group.jammingGroupName_);
    group.jammingTexture_ = "";
    group.sectorIds[0] = sectorId(0);
    group.sectorIds[1] = sectorId(static_cast<int>(g) + 1);
  }
  // SetUp built the map before these groups existed, so the layer has to read the stage again
  // before any area can be activated.
  hud_->getJammingLayer().setup(stage_);
  hud_->activateAllJammingAreas();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(hud_->isSectorJammedFlag(sectorId(i))) << i;
  hud_->deactivateJammingArea(ovn::crc32String("g0"));
  EXPECT_FALSE(hud_->isJammingAreaActive(ovn::crc32String("g0")));
  EXPECT_FALSE(hud_->isSectorJammedFlag(sectorId(0)));
  EXPECT_FALSE(hud_->isSectorJammedFlag(sectorId(1)));
  EXPECT_TRUE(hud_->isSectorJammedFlag(sectorId(2)));
  // The layer itself still jams sector 0 through the other area.
  EXPECT_TRUE(hud_->isSectorJammed(sectorId(0)));
  hud_->activateJammingArea(77);
}

TEST_F(MinimapSetsTest, InvasionsAreFoundAndRemovedByUnitAndTarget) {
  const float a[2] = {0.0f, 0.0f};
  const float b[2] = {50.0f, 0.0f};
  hero(1, true, sectorId(0));
  hud_->appendIcon(new IconInvasion(false, 1, 10, 20, a, b));
  hud_->appendIcon(new IconInvasion(false, 1, 10, 30, a, b));
  hud_->appendIcon(new IconInvasion(true, 2, 10, 30, a, b));
  // The invasion with target 20 was added first, so the target must take part in the search;
  // without a target, as on the next line, the unit alone decides.
  EXPECT_EQ(hud_->findInvasionIcon(1, 30)->getTargetSectorId(), 30);
  EXPECT_EQ(hud_->findInvasionIcon(2)->getSourceUnitId(), 2);
  hud_->removeInvasionIcon(1, 30);
  EXPECT_EQ(hud_->findInvasionIcon(1, 30), nullptr);
  EXPECT_NE(hud_->findInvasionIcon(1, 20), nullptr);
  hud_->removeInvasionIcons(1);
  EXPECT_EQ(hud_->findInvasionIcon(1), nullptr);
  EXPECT_NE(hud_->findInvasionIcon(2), nullptr);
  // Left are the hero and unit 2's invasion. The latter shares target 30 with a removed one, so
  // removal must compare the unit too.
  EXPECT_EQ(hud_->currentIconSet().objects.count(), 2u);
}

TEST_F(MinimapSetsTest, AResetMapModeClearsMarkersAndInvasionsAndCarriesCharactersOver) {
  IconCharaHero* old = hero(1, true, sectorId(0));
  IconCharaHero* now = hero(1, true, 0, 1);
  now->setVisible(false);
  old->setVisible(false);
  // Both icons are set invisible, so the new one can only turn visible if the forced visibility is
  // carried over.
  old->setForcedVisible(true);
  old->setPosition(5.0f, 6.0f);
  old->setRotation(0.5f);
  const float a[2] = {};
  hud_->addIcon(1, new IconInvasion(false, 1, 10, 20, a, a));
  now->startMarker(IconCharaBase::kMarkerTarget, true, false, false);

  hud_->setMapMode(1, true);
  EXPECT_EQ(hud_->getMapMode(), 1);
  EXPECT_EQ(hud_->findInvasionIcon(1), nullptr);
  EXPECT_FALSE(now->isMarkerActive(IconCharaBase::kMarkerTarget));
  EXPECT_TRUE(now->isVisible());
  EXPECT_EQ(now->getPosition()[1], 6.0f);
  EXPECT_EQ(now->getRotation(), 0.5f);
  EXPECT_EQ(static_cast<std::uint32_t>(now->getSectorId()), sectorId(0));
  // The mode already current, reset: the set copies onto itself.
  now->startMarker(IconCharaBase::kMarkerEscort, true, false, false);
  // With source and target the same set, position and rotation must survive the reset that clears
  // the markers.
  hud_->setMapMode(1, true);
  EXPECT_FALSE(now->isMarkerActive(IconCharaBase::kMarkerEscort));
  EXPECT_EQ(now->getPosition()[0], 5.0f);
}

TEST(MinimapSectorWarningsTest, ListsTimedWarningsAndTheirLimits) {
  MinimapSectorWarnings warnings;
  EXPECT_TRUE(warnings.addBombedSector(5));
  // Bombed alone warns nothing.
  EXPECT_FALSE(warnings.isWarned(5));
  // Sector 5 counts as warned only while it is bombed and a warned unit is listed; removing the
  // unit ends the warning although the sector stays bombed.
  warnings.addWarnedUnit(9);
  EXPECT_TRUE(warnings.isWarned(5));
  warnings.removeWarnedUnit(9);
  EXPECT_FALSE(warnings.isWarned(5));

  EXPECT_TRUE(warnings.setTimedWarning(3, 60.0f));
  EXPECT_TRUE(warnings.setTimedWarning(4, 1.0f));
  // Setting sector 3 again reuses its entry, so two entries remain.
  EXPECT_TRUE(warnings.setTimedWarning(3, 60.0f));
  EXPECT_EQ(warnings.timedCount, 2u);
  // 1800 ticks of 1/30 s come to about 60 s: sector 4's single second is long over, sector 3 is at
  // its very end and still warned, and the next 0.01 s drops it.
  for (int i = 0; i < 1800; ++i) warnings.tick(1.0f / 30.0f);
  EXPECT_TRUE(warnings.isWarned(3));
  EXPECT_FALSE(warnings.isWarned(4));
  warnings.tick(0.01f);
  EXPECT_FALSE(warnings.isWarned(3));
  EXPECT_EQ(warnings.timedCount, 0u);
  // Every ordered comparison with NaN is false, so a plain "time is up" test would keep this entry
  // for good; a tick of zero length must already drop it.
  warnings.setTimedWarning(6, std::numeric_limits<float>::quiet_NaN());
  warnings.tick(0.0f);
  EXPECT_EQ(warnings.timedCount, 0u);

  // Each list holds eight ids. A ninth is refused, but an id already listed still succeeds when
  // the list is full.
  for (std::uint32_t id = 1; id <= 8; ++id) {
    EXPECT_TRUE(warnings.addWarnedSector(id));
    EXPECT_TRUE(warnings.setTimedWarning(id, 1.0f));
  }
  EXPECT_FALSE(warnings.addWarnedSector(9));
  EXPECT_FALSE(warnings.setTimedWarning(9, 1.0f));
  EXPECT_TRUE(warnings.addWarnedSector(8));
  warnings.removeWarnedSector(3);
  EXPECT_EQ(warnings.warnedSectors.count, 7u);
  // Removal closes the gap and keeps the order: without id 3, index 2 holds id 4.
  EXPECT_EQ(warnings.warnedSectors.ids[2], 4u);
}

}  // namespace
}  // namespace vask::test::minimap_sets

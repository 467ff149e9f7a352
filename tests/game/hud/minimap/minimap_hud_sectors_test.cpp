// The minimap's sector icons as it creates and drives them: their count
// and quarters, markers, versus and bombing by message, zone-of-control
// effects between sectors, invasions, the reset of a map mode, and the
// removal of finished effects by the update.

#include "game/hud/minimap/minimap_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/app/message/message_data.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_invasion.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/zoc_effect.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::minimap_sectors {
namespace {

// These names tie the fixture together: they are the resource names of the stage maps, and their
// CRC-32 values are the sector ids used in lookups and messages.
const char* const kNames[3] = {"area_a", "area_b", "area_c"};
std::uint32_t sectorId(int i) { return ovn::crc32String(kNames[i]); }
std::int32_t idArg(int i) { return message::idToInt(sectorId(i)); }

// An icon of a category that reports itself finished after one update.
class FinishingIcon final : public MinimapIcon {
public:
  // The category is a parameter because the update treats finished icons differently from one
  // category to another.
  explicit FinishingIcon(std::int32_t category) : MinimapIcon(category, 0) {}
  void update(float) override { setFinished(true); }
};

class MinimapSectorsTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    // The base set-up comes first and its tear-down last, so the drawing environment exists for
    // the whole life of the HUD.
    DrawTest::SetUp();
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    // The files carry the .dds extension, while the stage below names its textures without it.
    for (const char* name : {MinimapHud::kSquareLineName, MinimapHud::kSquareName, "map.dds", "s_a_00.dds",
                             "s_large_00.dds", "s_c_00.dds"}) {
      loader_.addTexture(name);
    }
    stage_.meterWidth_ = 800.0f;
    stage_.meterHeight_ = 480.0f;
    stage_.minimapTextureName_ = "map";
    const char* textures[3] = {"s_a_00", "s_large_00", "s_c_00"};
    // The three angles fall into different quarters: -90 into 3, -270 into 1 and 45 into 0.
    const float rotations[3] = {-90.0f, -270.0f, 45.0f};
    for (std::uint32_t i = 0; i < 3; ++i) {
      StageMapData& map = stage_.maps[i];
      map.resourceName_ = kNames[i];
      map.textureName_ = textures[i];
      map.rot_ = rotations[i];
      map.posX_ = 40.0f * static_cast<float>(i);
      map.posY_ = 20.0f;
      // On the map a length is halved, so a sector of 20 by 10 becomes 10 by 5 units, the size the
      // anchor checks rely on.
      map.width = 20.0f;
      map.height = 10.0f;
      AreaData& area = stage_.areas[i];
      area.areaSide_ = 1;
      // A negative index means no neighbour, so by default no area is paired; area 0 gets its list
      // below.
      for (std::int32_t& n : area.neighbors) n = -1;
    }
    // Sector 0 pairs with itself, a negative index, sector 2, then an
    // index past the end (which ends the walk) and sector 1.
    const std::int32_t paired[5] = {0, -5, 2, 99, 1};
    for (int n = 0; n < 5; ++n) stage_.areas[0].neighbors[n] = paired[n];
    stage_.mapCount_ = 3;
    stage_.areaCount_ = 3;
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
    MinimapHud::requestRefresh();
    // Icon sizes follow from the loaded textures, so the set-up waits until query() reports
    // nothing pending. A negative result means that the loading did not finish.
    ASSERT_GE(loader_.pollUntilLoaded([&] { return !hud_->query(); }), 0);
  }
  void TearDown() override {
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  void send(const message::messageData& m) { hud_->handleMessage(m); }
  // Looks at the current set alone, so the result depends on the map mode in force when it is
  // called.
  std::uint32_t count(std::int32_t category) const {
    std::uint32_t n = 0;
    for (MinimapIcon* icon : hud_->currentIconSet().objects) n += icon->getCategory() == category ? 1u : 0u;
    return n;
  }

  MinimapLoaderFixture loader_;
  StageData stage_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  MinimapHud* hud_ = nullptr;
};

TEST_F(MinimapSectorsTest, ThreeSectorsGiveSixSectorAndPlantIconsWithTheirQuarters) {
  // Mode 0 comes last so that the lookups further down work on the set of mode 0.
  for (std::int32_t mode : {1, 0}) {
    hud_->setMapMode(mode);
    EXPECT_EQ(count(MinimapIcon::kCategorySector), 3u);
    EXPECT_EQ(count(MinimapIcon::kCategoryChara), 8u + 3u);
  }
  struct Case {
    float degrees;
    std::int32_t quarter;
  };
  // The angle is wrapped into one turn and cut down to whole quarters: -90 becomes 270 and gives
  // 3, and 359.9 is still 3. NaN and 1e30 must give 0, as converting them to an integer directly
  // is undefined in C++.
  for (const Case& c : {Case{-90.0f, 3}, Case{-270.0f, 1}, Case{45.0f, 0}, Case{180.0f, 2}, Case{-180.0f, 2},
                        Case{359.9f, 3}, Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{1e30f, 0}}) {
    EXPECT_EQ(MinimapHud::sectorQuarter(c.degrees), c.quarter) << c.degrees;
  }
  // u = 0.5: a 4-texel texture is 2 units, the "large" one 0.5; the
  // sector is 10 x 5 units.
  const IconSectorColor* a = hud_->findSectorIcon(sectorId(0));
  const IconSectorColor* b = hud_->findSectorIcon(sectorId(1));
  const IconSectorColor* c = hud_->findSectorIcon(sectorId(2));
  ASSERT_TRUE(a && b && c);
  EXPECT_FLOAT_EQ(a->getImageSize()[0], 2.0f);
  EXPECT_FLOAT_EQ(b->getImageSize()[0], 0.5f);
  EXPECT_FLOAT_EQ(a->getAnchorOffset()[0], 0.0f);
  // In quarter 3 the image sits at the far end of the height, 5 - 2 = 3. In quarter 1 it sits at
  // the far end of the width, 10 - 0.5 = 9.5.
  EXPECT_NEAR(a->getAnchorOffset()[1], 5.0f - 2.0f, 1e-5f);
  EXPECT_NEAR(b->getAnchorOffset()[0], 10.0f - 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(b->getAnchorOffset()[1], 0.0f);
  EXPECT_FLOAT_EQ(c->getAnchorOffset()[0], 0.0f);
  // A square with sides of 2 turned by 45 degrees needs a box as wide as its diagonal, 2 times the
  // root of 2, about 2.83.
  EXPECT_NEAR(c->getBoundsExtent()[0], 2.0f * std::sqrt(2.0f), 1e-5f);
  EXPECT_EQ(hud_->findSectorIcon(7), nullptr);
  // Filled with 9 beforehand, so that the zero written for an unknown sector can be told from an
  // untouched array.
  float at[2] = {9.0f, 9.0f};
  hud_->getSectorIconPosition(7, at);
  EXPECT_EQ(at[0], 0.0f);
  EXPECT_FALSE(hud_->getSectorMapCentre(7, at));
}

TEST_F(MinimapSectorsTest, MarkerVersusAndBombingMessagesReachTheSectorIcon) {
  IconSectorColor* icon = hud_->findSectorIcon(sectorId(1));
  ASSERT_NE(icon, nullptr);
  // The integers are the sector and the colour, and the flag asks for a looping marker. The
  // message drives slot 1.
  send(minimapMessage(220013, {idArg(1), 1}, {}, {}, {true}));
  EXPECT_TRUE(hud_->isSectorMarkerActive(sectorId(1), 1));
  EXPECT_EQ(icon->marker(1)->getColorIndex(), 1u);
  EXPECT_TRUE(icon->marker(1)->isLooping());
  // Colour 7 is out of range, so the marker keeps colour 1. Slot 3, asked for next, reads as
  // inactive.
  hud_->setSectorMarker(sectorId(1), 1, 7, false);
  EXPECT_EQ(icon->marker(1)->getColorIndex(), 1u);
  EXPECT_FALSE(hud_->isSectorMarkerActive(sectorId(1), 3));
  send(minimapMessage(220014, {idArg(1)}));
  EXPECT_FALSE(hud_->isSectorMarkerActive(sectorId(1), 1));

  hud_->setSectorOwner(sectorId(1), 2);
  // This message switches two things together, marker 2 on the icon and escortOn on the sector;
  // 220017 must take both back.
  send(minimapMessage(220016, {idArg(1)}));
  EXPECT_TRUE(hud_->isSectorMarkerActive(sectorId(1), 2));
  EXPECT_EQ(icon->marker(2)->getColorIndex(), 3u);
  EXPECT_TRUE(hud_->findSector(sectorId(1)).escortOn);
  send(minimapMessage(220017, {idArg(1)}));
  EXPECT_FALSE(hud_->isSectorMarkerActive(sectorId(1), 2));
  EXPECT_FALSE(hud_->findSector(sectorId(1)).escortOn);

  // The first integer selects the event: 7 starts the versus display and 8 ends it.
  send(minimapMessage(200094, {7, idArg(1)}, {1}));
  EXPECT_TRUE(hud_->isSectorVersusActive(sectorId(1)));
  send(minimapMessage(200094, {8, idArg(1)}, {1}));
  EXPECT_FALSE(hud_->isSectorVersusActive(sectorId(1)));

  // One bombing message has three effects: the sector's flag, the bombing icon and marker 0.
  send(minimapMessage(200058, {idArg(1)}));
  EXPECT_TRUE(hud_->getSectorIconFlag(sectorId(1)));
  EXPECT_TRUE(icon->isBombingIconVisible());
  EXPECT_TRUE(hud_->isSectorMarkerActive(sectorId(1), 0));
  // The other set takes the bombing flag when the mode changes.
  hud_->setMapMode(1);
  EXPECT_TRUE(hud_->getSectorIconFlag(sectorId(1)));
  // icon was looked up in the set of mode 0, so the test returns there before checking it again.
  hud_->setMapMode(0);

  send(minimapMessage(80025, {idArg(1), 1}));
  EXPECT_TRUE(icon->isSummonIconVisible());
  // The forced reset keeps the icon object, so the pointer stays valid, but clears its summon icon
  // and marker. Details are off until the next update turns them on again.
  hud_->setMapMode(0, true);
  EXPECT_FALSE(icon->isSummonIconVisible());
  EXPECT_FALSE(hud_->isSectorMarkerActive(sectorId(1), 0));
  EXPECT_FALSE(icon->isShowDetails());
  hud_->updateObjects(0.0f);
  EXPECT_TRUE(icon->isShowDetails());
}

TEST_F(MinimapSectorsTest, AColourChangeDrawsZonesOfControlToHeldNeighboursOnly) {
  // Sectors 1 and 2 get the same owner. That sector 1 still receives no effect is then due to its
  // place after index 99 in the neighbour list, not to its owner.
  hud_->setSectorOwner(sectorId(1), 2);
  hud_->setSectorOwner(sectorId(2), 2);
  hud_->setSectorLevel(sectorId(0), 5);
  send(minimapMessage(200095, {1, idArg(0)}, {1}));
  // Itself, the negative index and everything after 99 give nothing.
  ASSERT_EQ(count(MinimapIcon::kCategoryZoc), 1u);
  const ZocEffect* zoc = nullptr;
  for (MinimapIcon* icon : hud_->currentIconSet().objects) {
    // The category is what makes the static_cast valid; the set holds icons of several classes.
    if (icon->getCategory() == MinimapIcon::kCategoryZoc) zoc = static_cast<const ZocEffect*>(icon);
  }
  EXPECT_EQ(static_cast<std::uint32_t>(zoc->getSectorB()), sectorId(2));
  // Side 1 gives the side flag (the cyan marks).
  EXPECT_TRUE(zoc->getSideFlag());
  EXPECT_TRUE(hud_->isSectorMarkerActive(sectorId(0), 0));
  // Unclamped on the change; the finished effect recolours with the
  // clamped level and goes.
  EXPECT_EQ(hud_->findSectorIcon(sectorId(0))->getLevel(), 5u);
  // At most 600 frames, or 20 seconds, are run, so an effect that never finishes fails the next
  // check instead of hanging the test. zoc must not be used after this loop.
  for (int frame = 0; frame < 600 && count(MinimapIcon::kCategoryZoc) > 0; ++frame) hud_->updateObjects(1.0f / 30.0f);
  EXPECT_EQ(count(MinimapIcon::kCategoryZoc), 0u);
  // The level was 5 straight after the message; the recolouring at the end of the effect uses the
  // clamped value, 2.
  EXPECT_EQ(hud_->findSectorIcon(sectorId(0))->getLevel(), 2u);
  EXPECT_FALSE(hud_->createZocEffect(sectorId(0), 7, true));
}

TEST_F(MinimapSectorsTest, InvasionsRunFromTheUnitsIconToTheTargetSector) {
  auto* hero = new IconCharaHero(IconCharaSource{nullptr, 5}, 10, true, false);
  hero->setSectorId(idArg(0));
  hero->setPosition(30.0f, -40.0f);
  ASSERT_TRUE(hud_->addIcon(0, hero));
  // No icon, no territory record: nothing.
  send(minimapMessage(200105, {6, idArg(1)}));
  EXPECT_EQ(count(MinimapIcon::kCategoryInvasion), 0u);
  send(minimapMessage(200105, {5, idArg(1)}));
  // A second invasion by the same unit replaces its first, so one icon remains and it points at
  // sector 2.
  send(minimapMessage(200105, {5, idArg(2)}));
  ASSERT_EQ(count(MinimapIcon::kCategoryInvasion), 1u);
  IconInvasion* invasion = hud_->findInvasionIcon(5, sectorId(2));
  ASSERT_NE(invasion, nullptr);
  EXPECT_TRUE(invasion->isFriendly());
  // An infinite progress value must not reach the icon, whose progress has to stay finite.
  send(minimapMessage(200106, {5, idArg(2)}, {}, {std::numeric_limits<float>::infinity()}));
  EXPECT_TRUE(std::isfinite(invasion->getProgress()));
  hud_->setMapScale(2.0f);
  hud_->updateObjects(0.0f);
  float target[2];
  ASSERT_TRUE(hud_->getSectorMapCentre(sectorId(2), target));
  // With scale 2 the hero's position of 30, -40 is drawn at 60, -80. Subtracting -80 gives the +
  // 80 below, and the target centre is read after the scale was set.
  const float dx = target[0] - 60.0f;
  const float dy = target[1] + 80.0f;
  EXPECT_NEAR(invasion->getLength(), std::sqrt(dx * dx + dy * dy), 1e-3f);
  EXPECT_TRUE(invasion->getShown());
  // A hostile hero in the source sector hides a friendly invasion.
  auto* foe = new IconCharaHero(IconCharaSource{nullptr, 8}, 10, false, false);
  foe->setSectorId(idArg(0));
  ASSERT_TRUE(hud_->addIcon(0, foe));
  hud_->updateObjects(0.0f);
  EXPECT_FALSE(invasion->getShown());
  // The end message removes the icon at once, with no update in between.
  send(minimapMessage(200107, {5, idArg(2)}));
  EXPECT_EQ(count(MinimapIcon::kCategoryInvasion), 0u);
}

// A unit without an icon invades from the sector of its territory record's
// area, always as a foe; without a record, or with one that stands in no
// area or in an area without a sector icon, nothing is created.
TEST_F(MinimapSectorsTest, AUnitWithoutAnIconInvadesFromItsTerritoryRecordsArea) {
  send(minimapMessage(200105, {message::idToInt(ovn::crc32String("walker")), idArg(1)}));
  EXPECT_EQ(count(MinimapIcon::kCategoryInvasion), 0u);
  // The territory works on a copy with a fourth area. The HUD was built from stage_ with three, so
  // area 3 has a record but no sector icon.
  StageData areas = stage_;
  for (std::uint32_t i = 0; i < 4; ++i) {
    areas.areas[i].resourceName_ = i < 3 ? kNames[i] : "area_off_map";
    areas.areas[i].resourceId = ovn::crc32String(areas.areas[i].resourceName_);
    for (std::int32_t& n : areas.areas[i].neighbors) n = -1;
  }
  areas.areaCount_ = 4;
  TerritoryManager* territory = TerritoryManager::create(&root_, &areas, "st001", 0, false, true, 0, 1, 0, 0);
  ASSERT_NE(territory, nullptr);
  // Creates a character under the given name and puts it into an area, or among the unplaced ones
  // for a negative index. The result is its id in the form messages carry.
  const auto place = [&](const char* name, std::int32_t areaIndex) {
    auto* chara = new ("SpCharaInfo") SpCharaInfo(name);
    chara->setup(name, 40, 2, false, 0.0f);
    if (areaIndex < 0) {
      territory->addUnplaced(chara);
    } else {
      territory->areaAt(static_cast<std::uint32_t>(areaIndex))->addCharacter(chara);
    }
    return message::idToInt(chara->charaId);
  };
  const std::int32_t walker = place("walker", 0);
  const std::int32_t waiting = place("waiting", -1);
  const std::int32_t offMap = place("off_map", 3);
  struct Case {
    std::int32_t unit;
    bool created;
  };
  // Area 0 has a sector icon, so the walker's invasion is created. The unplaced unit has no source
  // sector, and area 3 has none on the map.
  for (const Case& c : {Case{walker, true}, Case{waiting, false}, Case{offMap, false}}) {
    send(minimapMessage(200105, {c.unit, idArg(2)}));
    EXPECT_EQ(hud_->findInvasionIcon(c.unit) != nullptr, c.created) << c.unit;
  }
  ASSERT_EQ(count(MinimapIcon::kCategoryInvasion), 1u);
  IconInvasion* invasion = hud_->findInvasionIcon(walker, sectorId(2));
  ASSERT_NE(invasion, nullptr);
  EXPECT_FALSE(invasion->isFriendly());
  EXPECT_EQ(invasion->getSourceSectorId(), idArg(0));
  float from[2];
  float to[2];
  ASSERT_TRUE(hud_->getSectorMapCentre(sectorId(0), from));
  ASSERT_TRUE(hud_->getSectorMapCentre(sectorId(2), to));
  // Without a unit icon the line runs from centre to centre of the two sectors.
  EXPECT_NEAR(invasion->getLength(), std::hypot(to[0] - from[0], to[1] - from[1]), 1e-3f);
  // A unit with an icon keeps its icon as the source over its record.
  auto* hero = new IconCharaHero(IconCharaSource{nullptr, walker}, 10, true, false);
  // The icon is placed in sector 1 while the record still says area 0, so the source sector shows
  // which of the two was used.
  hero->setSectorId(idArg(1));
  ASSERT_TRUE(hud_->addIcon(0, hero));
  send(minimapMessage(200105, {walker, idArg(2)}));
  // The icon is looked up again because the repeated message replaced the earlier invasion.
  invasion = hud_->findInvasionIcon(walker);
  ASSERT_NE(invasion, nullptr);
  EXPECT_TRUE(invasion->isFriendly());
  EXPECT_EQ(invasion->getSourceSectorId(), idArg(1));
}

TEST_F(MinimapSectorsTest, TheUpdateRemovesFinishedAlertsAndHidesUnitsWhoseMarkerPlayedOnce) {
  // Both icons finish in the same update, yet the bomb stays in the set: being finished is not
  // enough for removal, the category decides too.
  ASSERT_TRUE(hud_->appendIcon(new FinishingIcon(MinimapIcon::kCategoryUltimateAlert)));
  ASSERT_TRUE(hud_->appendIcon(new FinishingIcon(MinimapIcon::kCategoryLongRangeBomb)));
  hud_->updateObjects(0.0f);
  EXPECT_EQ(count(MinimapIcon::kCategoryUltimateAlert), 0u);
  EXPECT_EQ(count(MinimapIcon::kCategoryLongRangeBomb), 1u);

  auto* hero = new IconCharaHero(IconCharaSource{nullptr, 5}, 10, true, false);
  ASSERT_TRUE(hud_->addIcon(0, hero));
  // The last two arguments ask for a marker that does not loop and that hides the unit once it has
  // played.
  hud_->setCharaMarker(5, IconCharaBase::kMarkerGeneral, 2, false, true);
  // The limit of 900 frames is 30 seconds of play; a marker that never ends then fails the check
  // below.
  for (int frame = 0; frame < 30 * 30 && hero->isVisible(); ++frame) hud_->updateObjects(1.0f / 30.0f);
  EXPECT_FALSE(hero->isVisible());
  // Reset: it may play once more.
  hud_->setCharaMarker(5, IconCharaBase::kMarkerGeneral, 2, false, true);
  EXPECT_TRUE(hero->isMarkerActive(IconCharaBase::kMarkerGeneral));
}

}  // namespace
}  // namespace vask::test::minimap_sectors

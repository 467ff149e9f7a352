// The minimap's outer-info panels as its update, handler and modes drive
// them: the heroes' rate panels of a sector, the sector's own panels, the
// relayout's timing, lines closing up through the update, area and common
// panels by message, the reset of a mode; the gadget icon table and the
// ultimate alerts.

#include "game/hud/minimap/minimap_hud.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/app/message/message_data.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/icon_ultimate_alert.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::minimap_panels {
namespace {

std::uint32_t sectorId(int i) { return minimapSectorId(i); }

message::messageData make(std::int32_t code, std::initializer_list<std::int32_t> a) { return minimapMessage(code, a); }

class MinimapPanelsTest : public ::testing::Test {
protected:
  // The data file is registered before the instance is created and the map built. The stage has
  // two sectors, so the tests stay with sectorId(0) and sectorId(1).
  void SetUp() override {
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    stage_ = minimapSectorStage(2);
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
  }
  // The HUD is created under root_ and goes with its children, so hud_ and icon pointers kept by a
  // test must not be used after this.
  void TearDown() override { root_.destroyChildren(); }
  // Puts a new icon into sector 0 of set 0 and returns it for further changes; the tests never
  // delete it themselves. The check is an EXPECT because gtest's ASSERT macros need a function
  // that returns void.
  IconCharaHero* hero(std::int32_t unit, std::int32_t kind = 10) {
    auto* icon = new IconCharaHero(IconCharaSource{nullptr, unit}, kind, true, false);
    icon->setSectorId(static_cast<std::int32_t>(sectorId(0)));
    EXPECT_TRUE(hud_->addIcon(0, icon));
    return icon;
  }
  // The unit's open (not finished) character panels' variants.
  std::vector<std::int32_t> open(std::int32_t unit) const {
    std::vector<std::int32_t> out;
    for (const MinimapOuterInfoPanel* p : hud_->currentPanels()) {
      // A closed panel stays in the array, marked finished, until updatePanels removes it. Without
      // the isFinished test a variant that was just replaced would still be listed.
      if (p->getType() == 0 && p->getKind() == 0 && p->getKey() == unit && !p->isFinished()) out.push_back(p->getMessage());
    }
    return out;
  }
  // Counts finished panels too, so the number can stay above what open() reports until the next
  // updatePanels.
  std::uint32_t panels() const { return hud_->currentPanels().count(); }

  // Members are destroyed in reverse order, so root_ goes before the stage and the loader that the
  // HUD was built with.
  MinimapLoaderFixture loader_;
  StageData stage_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  MinimapHud* hud_ = nullptr;
};

TEST_F(MinimapPanelsTest, AnAlertableHerosRateSwitchesItsPanels) {
  IconCharaHero* icon = hero(5);
  icon->setShrunk(true);
  MinimapSector& sector = hud_->findSector(sectorId(0));
  sector.outerInfoOn = true;
  icon->setRate(0.5f);
  hud_->updateCharaOuterInfo(sector);
  EXPECT_EQ(open(5), std::vector<std::int32_t>{8});
  // Between 0.5 and 0.3 the hero crosses a threshold: panel 8 is finished and a separate panel 9
  // is opened, instead of 8 being changed in place.
  icon->setRate(0.3f);
  hud_->updateCharaOuterInfo(sector);
  EXPECT_EQ(open(5), std::vector<std::int32_t>{9});
  // The update drops the finished 8 panel.
  hud_->updatePanels(0.0f);
  EXPECT_EQ(panels(), 1u);
  // A rate of zero closes the hero's panel and opens no other variant.
  icon->setRate(0.0f);
  hud_->updateCharaOuterInfo(sector);
  EXPECT_TRUE(open(5).empty());
  // Without outerInfoOn the middle rate takes variant 10.
  sector.outerInfoOn = false;
  icon->setRate(0.6f);
  hud_->updateCharaOuterInfo(sector);
  EXPECT_EQ(open(5), std::vector<std::int32_t>{10});
}

TEST_F(MinimapPanelsTest, AnEmptySectorShowsItsOwnPanelOnlyBelowTheMiddleRate) {
  IconSectorColorSetup setup;
  setup.sectorId = static_cast<std::int32_t>(sectorId(1));
  // No hero stands in sector 1, so what updateCharaOuterInfo opens here is the sector's own panel,
  // of the area type.
  ASSERT_TRUE(hud_->addIcon(0, new IconSectorColor(setup)));
  MinimapSector& sector = hud_->findSector(sectorId(1));
  sector.outerInfoOn = true;
  sector.escortOn = true;
  sector.rate = 0.8f;
  hud_->updateCharaOuterInfo(sector);
  EXPECT_EQ(panels(), 0u);
  sector.rate = 0.3f;
  hud_->updateCharaOuterInfo(sector);
  ASSERT_EQ(panels(), 1u);
  // This pointer is still read after the next updateCharaOuterInfo. That works because closing a
  // panel just marks it finished; updatePanels, which deletes finished panels, is not called in
  // this test.
  const MinimapOuterInfoPanel* panel = hud_->currentPanels()[0];
  EXPECT_EQ(panel->getType(), MinimapOuterInfoPanel::kTypeArea);
  EXPECT_EQ(panel->getMessage(), 1);
  // The sector is held by the enemy: its sub-rate counts.
  sector.owner = 2;
  sector.subRate = 0.6f;
  hud_->updateCharaOuterInfo(sector);
  EXPECT_TRUE(panel->isFinished());
  // The finished panel still occupies the array, so the new one is found at its end.
  EXPECT_EQ(hud_->currentPanels()[panels() - 1]->getMessage(), 0);
}

TEST_F(MinimapPanelsTest, TheColumnRelaysOutAtOnceAfterAChangeElseAfterASecond) {
  for (std::int32_t unit = 1; unit <= 3; ++unit) {
    hero(unit)->setVisible(true);
    ASSERT_NE(hud_->showOuterInfo(unit, 3, false), nullptr);
  }
  // The first update after opening lays the three panels out and leaves the timer at 0, which the
  // counting below starts from.
  hud_->updatePanels(0.0f);
  ASSERT_EQ(panels(), 3u);
  // Indexed by unit number, 1 to 3; element 0 is unused.
  std::int32_t lineOf[4] = {};
  for (const MinimapOuterInfoPanel* p : hud_->currentPanels()) lineOf[p->getKey()] = p->getRow();
  // The test does not assume which unit lands on which row, so it looks up the one on row 1. Units
  // start at 1, which leaves 0 to mean that none was found.
  std::int32_t middle = 0;
  for (std::int32_t unit = 1; unit <= 3; ++unit) {
    if (lineOf[unit] == 1) middle = unit;
  }
  ASSERT_NE(middle, 0);
  // Nothing changed: the timer runs to past a second first.
  for (int i = 0; i < 4; ++i) hud_->updatePanels(0.25f);
  EXPECT_EQ(hud_->getLayoutTimer(), 1.0f);
  // Exactly 1.0 is not yet past a second, so this call still adds its step. The following call
  // finds 1.25 and resets the timer to 0.
  hud_->updatePanels(0.25f);
  EXPECT_EQ(hud_->getLayoutTimer(), 1.25f);
  hud_->updatePanels(0.25f);
  EXPECT_EQ(hud_->getLayoutTimer(), 0.0f);
  // Closing line 1 of three moves line 2 up.
  hud_->column().closeCharaOuterInfo(middle);
  // A step of zero is enough: the closed panel is removed and the rows close up in this same call,
  // without waiting for the timer.
  hud_->updatePanels(0.0f);
  ASSERT_EQ(panels(), 2u);
  for (const MinimapOuterInfoPanel* p : hud_->currentPanels()) EXPECT_LE(p->getRow(), 1);
  EXPECT_EQ(hud_->getLayoutTimer(), 0.0f);
}

TEST_F(MinimapPanelsTest, AreaAndCommonPanelsByMessage) {
  for (int i = 0; i < 2; ++i) {
    IconSectorColorSetup setup;
    setup.sectorId = static_cast<std::int32_t>(sectorId(i));
    ASSERT_TRUE(hud_->addIcon(0, new IconSectorColor(setup)));
  }
  // The message without its arguments must be ignored rather than read past the end of its list.
  hud_->handleMessage(make(220005, {}));
  EXPECT_EQ(panels(), 0u);
  // The first argument is an index, not a kind: index 3 stands for kind 4, and index 4 in the next
  // message for kind 3.
  hud_->handleMessage(make(220005, {3, message::idToInt(sectorId(0))}));
  ASSERT_EQ(panels(), 1u);
  EXPECT_EQ(hud_->currentPanels()[0]->getKind(), 4);
  hud_->handleMessage(make(220007, {4, message::idToInt(sectorId(1))}));
  ASSERT_EQ(panels(), 2u);
  EXPECT_EQ(hud_->currentPanels()[1]->getKind(), 3);
  // Kind 3's index is 4: the first form closes it, kind 4's index 3 not.
  hud_->handleMessage(make(220008, {4, message::idToInt(sectorId(0))}));
  EXPECT_FALSE(hud_->currentPanels()[0]->isFinished());
  // The index that opened the first panel also closes it. The panel is finished but still in the
  // array, so element 0 can be read.
  hud_->handleMessage(make(220008, {3, message::idToInt(sectorId(0))}));
  EXPECT_TRUE(hud_->currentPanels()[0]->isFinished());
  struct Case {
    std::int32_t kind;
    std::int32_t index;
  };
  // Kinds 3 and 4 swap their indices. The 500 range starts at 15, so 518 gives 15 + 18 = 33, and
  // 1000 follows with 34. Kinds 15, 519 and -1 lie just outside the ranges and give 0.
  for (const Case& c : {Case{1, 1}, Case{3, 4}, Case{4, 3}, Case{14, 14}, Case{500, 15}, Case{518, 33},
                        Case{1000, 34}, Case{1001, 35}, Case{15, 0}, Case{519, 0}, Case{-1, 0}}) {
    EXPECT_EQ(MinimapHud::commonKindIndex(c.kind), c.index) << c.kind;
  }
  // A reset of the current mode deletes them all.
  hud_->setMapMode(0, true);
  EXPECT_EQ(panels(), 0u);
  // While no set is current nothing is opened.
  hud_->setMapMode(3);
  // The same message opened a panel earlier in this test, so the mode alone accounts for nothing
  // happening now.
  hud_->handleMessage(make(220005, {3, message::idToInt(sectorId(0))}));
  EXPECT_EQ(panels(), 0u);
}

TEST_F(MinimapPanelsTest, SectorAndUnitEventsOpenTheirPanels) {
  IconSectorColorSetup setup;
  setup.sectorId = static_cast<std::int32_t>(sectorId(0));
  ASSERT_TRUE(hud_->addIcon(0, new IconSectorColor(setup)));
  message::messageData owner = make(200094, {1, message::idToInt(sectorId(0))});
  // make fills just the first list of integers; the new owner travels in the second, so it is
  // pushed by hand.
  owner.data.intsB.push(2);
  hud_->handleMessage(owner);
  EXPECT_EQ(hud_->getSectorOwner(sectorId(0)), 2);
  ASSERT_EQ(panels(), 1u);
  EXPECT_EQ(hud_->currentPanels()[0]->getType(), MinimapOuterInfoPanel::kTypeArea);
  EXPECT_EQ(hud_->currentPanels()[0]->getMessage(), 2);

  IconCharaHero* ally = hero(5);
  ally->setVisible(true);
  // The third constructor argument is false here and true in hero(). The same event value 9 then
  // gives variant 13 for this unit and 12 for the ally.
  auto* foe = new IconCharaHero(IconCharaSource{nullptr, 6}, 11, false, false);
  foe->setVisible(true);
  ASSERT_TRUE(hud_->addIcon(0, foe));
  // The unit is the fourth integer; the first selects the event.
  hud_->handleMessage(make(200097, {9, 0, 0, 5}));
  hud_->handleMessage(make(200097, {9, 0, 0, 6}));
  EXPECT_EQ(open(5), std::vector<std::int32_t>{12});
  EXPECT_EQ(open(6), std::vector<std::int32_t>{13});
  // The same unit again: its panel takes the new variant.
  hud_->handleMessage(make(200097, {10, 0, 0, 5}));
  EXPECT_EQ(open(5), std::vector<std::int32_t>{14});
  // Value 12 closes the unit's panel and hides its icon. The icon itself stays in the set, so ally
  // is still valid.
  hud_->handleMessage(make(200097, {12, 0, 0, 5}));
  EXPECT_TRUE(open(5).empty());
  EXPECT_FALSE(ally->isVisible());
}

TEST_F(MinimapPanelsTest, GadgetTypesAndItemStatesPickTheirIcons) {
  struct Case {
    std::int32_t kind;
    std::int32_t state;
    std::int32_t iconType;  // 0: none
  };
  for (const Case& c : {Case{1, 0, IconGadgetBase::kWall}, Case{4, 0, IconGadgetBase::kWarpHole},
                        Case{16, 0, IconGadgetBase::kCapturePoint}, Case{23, 0, IconGadgetBase::kMagicBase},
                        Case{25, 0, IconGadgetBase::kVirusSprinkler}, Case{26, 0, IconGadgetBase::kFireWall},
                        Case{50, 3, IconGadgetBase::kItemFolder}, Case{50, 5, IconGadgetBase::kBlackBox},
                        Case{50, 4, 0}, Case{101, 0, IconGadgetBase::kMarker}, Case{7, 0, 0}}) {
    GadgetStateRecord record;
    record.kind = c.kind;
    record.state = c.state;
    IconGadgetBase* icon = MinimapHud::newGadgetIcon(record, nullptr);
    EXPECT_EQ(icon ? icon->getIconType() : 0, c.iconType) << c.kind << " " << c.state;
    // The icon was never added to the HUD, so the test has to free it; deleting null does nothing.
    delete icon;
  }
}

TEST_F(MinimapPanelsTest, GadgetMarkersByMessageAndARowOutside0To3IsIgnored) {
  GadgetStateRecord record;
  record.kind = 101;
  // The two ids differ on purpose: messages and findGadgetIcon use 77, while
  // findGadgetIconByHandle uses the actor id 5000.
  record.messageValue = 77;
  record.actorId = 5000;
  IconGadgetBase* icon = MinimapHud::newGadgetIcon(record, nullptr);
  ASSERT_NE(icon, nullptr);
  icon->createMarkersAtGadget();
  ASSERT_TRUE(hud_->addIcon(0, icon));
  EXPECT_EQ(hud_->findGadgetIcon(77), icon);
  EXPECT_EQ(hud_->findGadgetIconByHandle(5000), icon);
  // Row 7 is outside 0 to 3, so no marker starts. Row 2 below becomes the marker's colour index.
  hud_->handleMessage(make(220026, {77, 7}));
  EXPECT_FALSE(icon->isAnyMarkerActive());
  hud_->handleMessage(make(220026, {77, 2}));
  ASSERT_NE(icon->marker(IconGadgetBase::kMarkerGeneral), nullptr);
  EXPECT_TRUE(icon->marker(IconGadgetBase::kMarkerGeneral)->isActive());
  EXPECT_EQ(icon->marker(IconGadgetBase::kMarkerGeneral)->getColorIndex(), 2u);
  hud_->handleMessage(make(220043, {77}));
  EXPECT_TRUE(icon->marker(IconGadgetBase::kMarkerTarget)->isActive());
  hud_->handleMessage(make(220044, {77}));
  EXPECT_FALSE(icon->marker(IconGadgetBase::kMarkerTarget)->isActive());
  // A slot past 1 changes nothing.
  hud_->startGadgetMarker(77, 2);
}

TEST_F(MinimapPanelsTest, UltimateAlertsNeedAPlayerAndAKindOf4Or5) {
  const float at[4] = {};
  ASSERT_TRUE(hud_->setPlayerMarker(7, 10, at, 0.0f, true, 0, false));
  // No player actor: nothing.
  hud_->showAlertOfKind(4, 7, 0);
  hud_->showAlertOfKind(6, 7, 0);
  EXPECT_EQ(hud_->currentIconSet().objects.count(), 0u);
  const float centre[2] = {};
  const float blue[4] = {0.0f, 0.5f, 1.0f, 1.0f};
  // Since showAlertOfKind creates nothing here, the alerts are appended directly, one for the
  // player's unit 7 and one for another unit.
  ASSERT_TRUE(hud_->appendIcon(new IconUltimateAlert(7, centre, blue)));
  ASSERT_TRUE(hud_->appendIcon(new IconUltimateAlert(8, centre, blue)));
  hud_->endAlertOfKind(6, 7);
  EXPECT_FALSE(hud_->currentIconSet().objects[0]->isFinished());
  // Both the kind and the unit must match: kind 6 left unit 7's alert running, and kind 5 ends it
  // without touching unit 8's.
  hud_->endAlertOfKind(5, 7);
  EXPECT_TRUE(hud_->currentIconSet().objects[0]->isFinished());
  EXPECT_FALSE(hud_->currentIconSet().objects[1]->isFinished());
  // Ending an alert just marks it finished; this update removes it from the set.
  hud_->updateObjects(0.0f);
  EXPECT_EQ(hud_->currentIconSet().objects.count(), 1u);
}

}  // namespace
}  // namespace vask::test::minimap_panels

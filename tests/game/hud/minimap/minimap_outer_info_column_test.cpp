// The outer-info column: line positions and screen cells, the area
// panels' variants, the line a new panel takes, the duplicates left shown,
// crossing connectors, closing a panel and the lookups.

#include "game/hud/minimap/minimap_outer_info_column.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/stage/gadget/gadget_manager.h"
#include "engine/render/device/graphics_context.h"
#include "game/ui/hud_utility.h"

namespace vask::test::outer_info {
namespace {

constexpr float kOrigin[2] = {0.0f, 0.0f};

class OuterInfoColumnTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (MinimapOuterInfoPanel* p : panels_) delete p;
    panels_.clear();
  }
  MinimapOuterInfoPanel* add(std::int32_t kind, float x, float y, std::int32_t id, std::int32_t variant = 0) {
    const float target[2] = {x, y};
    return column_.createPanel("test", kind, target, id, variant, 0);
  }
  std::vector<std::int32_t> lines() const {
    std::vector<std::int32_t> out;
    for (const MinimapOuterInfoPanel* p : panels_) out.push_back(p->getLine());
    return out;
  }
  // What the minimap's update does with finished panels.
  void removeFinished() {
    for (std::uint32_t i = panels_.count(); i-- > 0;) {
      if (!panels_[i]->isFinished()) continue;
      delete panels_[i];
      panels_.eraseAt(i);
    }
    column_.relayoutOuterInfos();
  }

  MinimapOuterInfoList panels_;
  MinimapOuterInfoColumn column_{panels_, kOrigin, 1.0f};
};

TEST_F(OuterInfoColumnTest, LinesSit62ApartFromTheColumnsOriginAndCellsSplitThePlane) {
  float at[2];
  column_.getOuterInfoLinePosition(0, at);
  EXPECT_FLOAT_EQ(at[0], -254.0f);
  EXPECT_FLOAT_EQ(at[1], -76.0f);
  column_.getOuterInfoLinePosition(2, at);
  EXPECT_FLOAT_EQ(at[0], -254.0f);
  EXPECT_FLOAT_EQ(at[1], 48.0f);
  MinimapOuterInfoColumn half(panels_, kOrigin, 0.5f);
  half.getOuterInfoLinePosition(1, at);
  EXPECT_FLOAT_EQ(at[0], -127.0f);
  EXPECT_FLOAT_EQ(at[1], 62.0f - 38.0f);

  struct Case {
    float x, y;
    std::int32_t cell;
  };
  const float o[2] = {1684.0f, 276.0f};
  MinimapOuterInfoColumn placed(panels_, o, 1.0f);
  for (const Case& c : {Case{-101, -121, 0}, Case{-100, -120, 5}, Case{-1, -1, 5}, Case{0, 0, 10},
                        Case{99, 119, 10}, Case{100, 120, 15}, Case{500, -500, 3}, Case{-500, 500, 12}}) {
    EXPECT_EQ(placed.getScreenCell(o[0] + c.x, o[1] + c.y), c.cell) << c.x << " " << c.y;
  }
}

TEST_F(OuterInfoColumnTest, AreaKindsPickTheirVariantsAndFlags) {
  struct Case {
    std::int32_t kind, variant;
    bool flag;
  };
  for (const Case& c : {Case{1, 1, true}, Case{3, 4, false}, Case{4, 3, false}, Case{5, 5, false},
                        Case{8, 8, true}, Case{11, 11, true}, Case{14, 14, true}}) {
    MinimapOuterInfoPanel* p = column_.showAreaKindOuterInfo(c.kind, nullptr, 100 + c.kind);
    ASSERT_NE(p, nullptr) << c.kind;
    EXPECT_EQ(p->getKind(), MinimapOuterInfoPanel::kKindSector);
    EXPECT_EQ(p->getVariant(), c.variant) << c.kind;
    EXPECT_EQ(p->getFlag(), c.flag) << c.kind;
    EXPECT_EQ(p->getTargetId(), 100 + c.kind);
  }
  const std::uint32_t made = panels_.count();
  EXPECT_EQ(column_.showAreaKindOuterInfo(0, nullptr, 1), nullptr);
  EXPECT_EQ(column_.showAreaKindOuterInfo(15, nullptr, 1), nullptr);
  // The variant form needs the sector's icon.
  EXPECT_EQ(column_.showOuterInfoForArea(nullptr, 1, 2, true), nullptr);
  EXPECT_EQ(panels_.count(), made);
  IconSectorColorSetup setup;
  setup.mapSize[0] = 400.0f, setup.mapSize[1] = 480.0f;
  setup.sectorSize[0] = 40.0f, setup.sectorSize[1] = 20.0f;
  IconSectorColor sector(setup);
  MinimapOuterInfoPanel* p = column_.showOuterInfoForArea(&sector, 9, 2, true);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->getEscort());
  EXPECT_EQ(column_.findSectorOuterInfo(9), p);
  EXPECT_EQ(column_.findSectorOuterInfo(9, 2), p);
  EXPECT_EQ(column_.findSectorOuterInfo(9, 3), nullptr);
  float target[2];
  p->getTargetAnchor(target);
  EXPECT_FLOAT_EQ(target[0], 200.0f + 20.0f);
  EXPECT_FLOAT_EQ(target[1], -240.0f + 10.0f);
}

TEST_F(OuterInfoColumnTest, ANewPanelTakesTheLineOfTheHighestPanelNotBeforeItsTarget) {
  // The first panel of an empty column takes line 0 at (-254, -76).
  MinimapOuterInfoPanel* low = add(0, 50.0f, 150.0f, 1);
  EXPECT_EQ(low->getLine(), 0);
  float at[2];
  low->getLeftAnchor(at);
  EXPECT_FLOAT_EQ(at[0], -254.0f);
  EXPECT_FLOAT_EQ(at[1], -76.0f);
  // A target higher on the map goes above it and pushes it down.
  MinimapOuterInfoPanel* high = add(0, 50.0f, -150.0f, 2);
  EXPECT_EQ(high->getLine(), 0);
  EXPECT_EQ(low->getLine(), 1);
  low->getLineAnchor(at);
  EXPECT_FLOAT_EQ(at[1], -76.0f + 62.0f);
  // A target below both goes last.
  MinimapOuterInfoPanel* last = add(0, 50.0f, 200.0f, 3);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{1, 0, 2}));
  EXPECT_EQ(last->getLine(), 2);
}

TEST_F(OuterInfoColumnTest, WithoutAGraphicsContextTheSearchStartsAt1080) {
  ASSERT_EQ(ovn::GraphicsContext::getInstance(), nullptr);
  // A panel whose line lies below y 1080 never gives its line to the new one.
  const float target[2] = {50.0f, 150.0f};
  float place[2];
  column_.getOuterInfoLinePosition(0, place);
  auto* deep = new MinimapOuterInfoPanel(0, place, target, 1, 0, 0);
  for (int i = 0; i < 20; ++i) deep->addLine(false);
  panels_.push(deep);
  EXPECT_EQ(column_.allocateOuterInfoLine(50.0f, -150.0f), 1);
  EXPECT_EQ(deep->getLine(), 21);
}

TEST_F(OuterInfoColumnTest, OfDuplicatesOnlyTheLastVisibleOneStaysShown) {
  MinimapOuterInfoPanel* first = add(1, 10.0f, 10.0f, 7, 3);
  MinimapOuterInfoPanel* second = add(1, 10.0f, 10.0f, 7, 5);
  EXPECT_FALSE(first->isShownFlag());
  EXPECT_TRUE(second->isShownFlag());
  EXPECT_EQ(first->getLine(), second->getLine());
  // An invisible later duplicate leaves the earlier one shown.
  MinimapOuterInfoPanel* hidden = add(1, 10.0f, 10.0f, 7, 6);
  hidden->setVisible(false);
  column_.relayoutOuterInfos();
  EXPECT_TRUE(second->isShownFlag());
  EXPECT_FALSE(first->isShownFlag());
  EXPECT_FALSE(hidden->isPlaced());
  // Lookups: the first in list order; kinds 1 and 2 are unit panels.
  EXPECT_EQ(column_.findUnitOuterInfo(7), first);
  EXPECT_EQ(column_.findUnitOuterInfo(7, 5), second);
  EXPECT_EQ(column_.findOuterInfo(7, 1), first);
  EXPECT_EQ(column_.findCharaOuterInfo(7), nullptr);
  column_.closeUnitOuterInfos(7);
  EXPECT_TRUE(first->isFinished() && second->isFinished() && hidden->isFinished());
}

TEST_F(OuterInfoColumnTest, ClosingTheMiddleOfThreeMovesTheLastUp) {
  add(0, 50.0f, -200.0f, 1);
  MinimapOuterInfoPanel* middle = add(0, 50.0f, 0.0f, 2);
  MinimapOuterInfoPanel* last = add(0, 50.0f, 200.0f, 3);
  ASSERT_EQ(lines(), (std::vector<std::int32_t>{0, 1, 2}));
  ASSERT_EQ(middle->getLine(), 1);
  column_.closeCharaOuterInfo(2, 0);
  EXPECT_TRUE(middle->isFinished());
  removeFinished();
  EXPECT_EQ(last->getLine(), 1);
  EXPECT_FALSE(last->wasMoveAnimated());
  EXPECT_TRUE(column_.isOuterInfoLineFree(2));
  EXPECT_FALSE(column_.isOuterInfoLineFree(1));
}

TEST_F(OuterInfoColumnTest, PanelsWhoseConnectorsCrossExchangeLines) {
  // Placed by hand: the upper line joined to the lower target and back.
  const float lowTarget[2] = {0.0f, 200.0f};
  const float highTarget[2] = {0.0f, -200.0f};
  float place[2];
  column_.getOuterInfoLinePosition(0, place);
  auto* a = new MinimapOuterInfoPanel(0, place, lowTarget, 1, 0, 0);
  auto* b = new MinimapOuterInfoPanel(0, place, highTarget, 2, 0, 0);
  b->addLine(false);
  panels_.push(a);
  panels_.push(b);
  float a1[2], a2[2], b1[2], b2[2];
  auto crossing = [&] {
    a->getLineAnchor(a1);
    a->getTargetAnchor(a2);
    b->getLineAnchor(b1);
    b->getTargetAnchor(b2);
    return hudUtility::segmentsIntersect(a1, a2, b1, b2);
  };
  ASSERT_TRUE(crossing());
  column_.resolveOuterInfoOverlaps();
  EXPECT_EQ(a->getLine(), 1);
  EXPECT_EQ(b->getLine(), 0);
  EXPECT_FALSE(crossing());
  // A hidden panel is not arranged.
  b->setShownFlag(false);
  a->removeLine(false);
  b->addLine(false);
  column_.resolveOuterInfoOverlaps();
  EXPECT_EQ(a->getLine(), 0);
}

// The plain form of the five passes (each panel against every other, the
// scans restarted after every move): the column's passes must leave every
// panel as it leaves them.
namespace plain {

void moveLines(MinimapOuterInfoPanel& p, std::int32_t lines, bool animated) {
  for (; lines > 0; --lines) p.addLine(animated);
  for (; lines < 0; ++lines) p.removeLine(animated);
}

void relayout(MinimapOuterInfoList& panels) {
  const std::uint32_t n = panels.count();
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    for (std::uint32_t j = 0; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (j == i || b->isClosing() || !a->sameTarget(*b) || b->getLine() == a->getLine()) continue;
      if (b->getLine() > a->getLine()) moveLines(*b, a->getLine() - b->getLine(), true);
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (a->isClosing()) {
      a->setShownFlag(false);
      continue;
    }
    std::uint32_t d = i;
    for (std::uint32_t j = 0; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (j == i || b->isClosing() || !a->sameTarget(*b)) continue;
      if (a->isShownFlag() && a->getVariant() == MinimapOuterInfoPanel::kYieldingVariant) {
        a->setShownFlag(false);
        d = j;
      } else if (b->isEitherVisible() && j > d) {
        panels[d]->setShownFlag(false);
        d = j;
      }
    }
    panels[d]->setShownFlag(true);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    for (std::uint32_t k = n - 1; k >= 1; --k) {
      MinimapOuterInfoPanel* b = panels[k];
      if (k == i || !b->isPlaced() || b->getLine() != a->getLine()) continue;
      b->addLine(true);
      i = static_cast<std::uint32_t>(-1);
      break;
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    for (std::uint32_t j = i + 1; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (!b->isPlaced()) continue;
      float a1[2], a2[2], b1[2], b2[2];
      a->getLineAnchor(a1);
      a->getTargetAnchor(a2);
      b->getLineAnchor(b1);
      b->getTargetAnchor(b2);
      if (!hudUtility::segmentsIntersect(a1, a2, b1, b2)) continue;
      MinimapOuterInfoPanel* upper = a->getLine() < b->getLine() ? a : b;
      MinimapOuterInfoPanel* lower = upper == a ? b : a;
      const std::int32_t lines = lower->getLine() - upper->getLine();
      moveLines(*upper, lines, false);
      moveLines(*lower, -lines, false);
    }
  }
  for (std::int32_t line = 0; line <= static_cast<std::int32_t>(n); ++line) {
    bool used = false;
    for (const MinimapOuterInfoPanel* p : panels) used = used || (p->isPlaced() && p->getLine() == line);
    if (used) continue;
    for (MinimapOuterInfoPanel* p : panels) {
      if (p->getLine() > line) p->removeLine(false);
    }
  }
}

}  // namespace plain

// Random columns (shared lines, gaps, duplicates of few targets, closing,
// hidden and unshown panels, the yielding variant, connectors that cross)
// end as the plain passes leave them.
TEST_F(OuterInfoColumnTest, TheRelayoutEndsAsThePlainPassesDo) {
  std::mt19937 random(169);
  for (std::int32_t round = 0; round < 300; ++round) {
    MinimapOuterInfoList plainPanels;
    const std::int32_t count = 1 + round % 24;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n)); };
      const std::int32_t line = pick(count + 4);
      const float place[2] = {-254.0f, -76.0f + 62.0f * static_cast<float>(pick(count + 4))};
      const float target[2] = {static_cast<float>(pick(400)), static_cast<float>(pick(480) - 480)};
      const std::int32_t kind = pick(3) == 0 ? 0 : 3;
      const std::int32_t id = pick(round % 3 == 0 ? 3 : 12);
      const std::int32_t variant = pick(6) == 0 ? MinimapOuterInfoPanel::kYieldingVariant : pick(4);
      const std::int32_t state = pick(10);
      for (MinimapOuterInfoList* list : {&panels_, &plainPanels}) {
        auto* p = new MinimapOuterInfoPanel(kind, place, target, id, line, variant);
        if (state == 0) p->close();
        if (state == 1) p->setVisible(false);
        if (state == 2) p->setShownFlag(false);
        if (state == 3) {
          p->setVisible(false);
          p->setForcedVisible(true);
        }
        list->push(p);
      }
    }
    column_.relayoutOuterInfos();
    plain::relayout(plainPanels);
    for (std::uint32_t i = 0; i < panels_.count(); ++i) {
      const MinimapOuterInfoPanel& got = *panels_[i];
      const MinimapOuterInfoPanel& want = *plainPanels[i];
      ASSERT_EQ(got.getLine(), want.getLine()) << "round " << round << " panel " << i;
      ASSERT_EQ(got.getLineOffset(), want.getLineOffset()) << "round " << round << " panel " << i;
      ASSERT_EQ(got.isShownFlag(), want.isShownFlag()) << "round " << round << " panel " << i;
      ASSERT_EQ(got.wasMoveAnimated(), want.wasMoveAnimated()) << "round " << round << " panel " << i;
    }
    for (MinimapOuterInfoPanel* p : plainPanels) delete p;
    for (MinimapOuterInfoPanel* p : panels_) delete p;
    panels_.clear();
  }
}

TEST_F(OuterInfoColumnTest, ShiftsMoveTheLinesBelowAndNeverAboveLineZero) {
  add(0, 0.0f, -200.0f, 1);
  add(0, 0.0f, 0.0f, 2);
  add(0, 0.0f, 200.0f, 3);
  column_.shiftOuterInfosDown(1);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 2, 3}));
  column_.shiftOuterInfosUp(0);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 1, 2}));
  column_.shiftOuterInfosUp(-1);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 1, 2}));
  panels_[0]->removeLine(false);
  EXPECT_EQ(panels_[0]->getLine(), 0);
  EXPECT_FLOAT_EQ(panels_[0]->getLineOffset(), 0.0f);
}

TEST_F(OuterInfoColumnTest, HeroPanelsTakeTheirVariantsHighlightsAndArrows) {
  EXPECT_EQ(column_.showOuterInfo(nullptr, 1, 5, false), nullptr);
  struct Case {
    std::int32_t kind;
    bool ally, second;
    std::int32_t infoKind;
    std::int32_t panelKind, variant;
  };
  const Case cases[] = {
      {12, true, false, 19, 0, 18},  {12, false, true, 19, 0, 20}, {12, false, false, 19, 0, 19},
      {12, true, false, 5, 0, 5},    {293, true, false, 2, 1, 0},  {293, true, false, 13, 1, 1},
      {293, true, false, 14, 1, 2},  {293, true, false, 16, 1, 5}, {293, true, false, 7, 1, 3},
  };
  std::int32_t unit = 10;
  for (const Case& c : cases) {
    IconCharaHero hero(IconCharaSource{}, c.kind, c.ally, c.second);
    MinimapOuterInfoPanel* p = column_.showOuterInfo(&hero, ++unit, c.infoKind, false);
    ASSERT_NE(p, nullptr) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getKind(), c.panelKind) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getVariant(), c.variant) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getCommonVariant(), 0);
    EXPECT_EQ(p->getCharacterKind(), c.kind);
  }
  IconCharaHero shadow(IconCharaSource{}, 293, true, false);
  EXPECT_EQ(column_.showOuterInfo(&shadow, 50, 0, false), nullptr);

  // A master is highlighted in colour 8 with its arrow; others take the
  // arrow flag, and a shrunk icon highlights info kinds 8 and 9.
  IconCharaHero master(IconCharaSource{}, 301, true, false);
  MinimapOuterInfoPanel* p = column_.showOuterInfo(&master, 60, 5, false);
  EXPECT_TRUE(p->isHighlighted() && p->hasArrow());
  EXPECT_EQ(p->getColourIndex(), 8);
  IconCharaHero hero(IconCharaSource{}, 12, true, false);
  p = column_.showOuterInfo(&hero, 61, 5, true);
  EXPECT_TRUE(p->hasArrow());
  EXPECT_FALSE(p->isHighlighted());
  hero.setShrunk(true);
  p = column_.showOuterInfo(&hero, 62, 8, false);
  EXPECT_TRUE(p->isHighlighted());
  EXPECT_FALSE(p->hasArrow());
  // Shown again for the same unit, the panel only changes its variant.
  const std::uint32_t made = panels_.count();
  EXPECT_EQ(column_.showOrUpdateUnitOuterInfo(&hero, 62, 9), p);
  EXPECT_EQ(p->getVariant(), 9);
  EXPECT_EQ(panels_.count(), made);
  EXPECT_NE(column_.showOrUpdateUnitOuterInfo(&hero, 63, 9), nullptr);
  EXPECT_EQ(panels_.count(), made + 1);
}

TEST_F(OuterInfoColumnTest, PlantAndCommonPanels) {
  IconCharaQDrone plant(IconCharaSource{});
  plant.setPosition(30.0f, 40.0f);
  MinimapOuterInfoPanel* p = column_.showPlantOuterInfo(&plant, 5, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getKind(), MinimapOuterInfoPanel::kKindUnit);
  EXPECT_EQ(column_.showPlantOuterInfo(nullptr, 5, 4), p);
  EXPECT_EQ(p->getVariant(), 4);
  EXPECT_EQ(column_.showPlantOuterInfo(nullptr, 6, 4), nullptr);

  // Info kinds 500..518 are variants 15..33, found again by that variant.
  IconCharaHero hero(IconCharaSource{}, 12, true, false);
  hero.setPosition(-20.0f, 10.0f);
  EXPECT_EQ(column_.showCommonOuterInfoChara(&hero, 499, 7, 12), nullptr);
  MinimapOuterInfoPanel* c = column_.showCommonOuterInfoChara(&hero, 505, 7, 12);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getVariant(), 20);
  EXPECT_EQ(c->getCommonVariant(), 20);
  EXPECT_TRUE(c->getFlag());
  EXPECT_EQ(column_.findUnitOuterInfo(7), nullptr);  // not a basic panel
  hero.setShrunk(true);
  const std::uint32_t made = panels_.count();
  EXPECT_EQ(column_.showCommonOuterInfoChara(&hero, 505, 7, 12), c);
  EXPECT_TRUE(c->isHighlighted());
  EXPECT_EQ(panels_.count(), made);
  // A hidden icon's panel points at the minimap's default place.
  hero.setVisible(false);
  MinimapOuterInfoPanel* k = column_.showCommonOuterInfoChara(&hero, 512, 7, 12);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->getKind(), MinimapOuterInfoPanel::kKindChara);
  EXPECT_FALSE(column_.showCommonOuterInfoChara(&hero, 500, 8, 12)->getFlag());
  float target[2];
  k->getTargetAnchor(target);
  EXPECT_FLOAT_EQ(target[0], 1684.0f);

  // Gadgets: 1001 makes index 35; 1000 needs a player.
  GadgetStateRecord entry;
  entry.team = 1;
  IconGadgetWarpHole warp(&entry, nullptr);
  warp.setPosition(10.0f, 20.0f);
  EXPECT_EQ(column_.showCommonOuterInfoGadget(&warp, 1000, 99), nullptr);
  EXPECT_EQ(column_.showCommonOuterInfoGadget(&warp, 1002, 99), nullptr);
  MinimapOuterInfoPanel* g = column_.showCommonOuterInfoGadget(&warp, 1001, 99);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getKind(), MinimapOuterInfoPanel::kKindGadget);
  EXPECT_EQ(g->getCommonVariant(), 35);
  EXPECT_EQ(g->getTeamValue(0), 1024);
  EXPECT_EQ(column_.findOuterInfo(99, MinimapOuterInfoPanel::kKindGadget), g);
}

}  // namespace
}  // namespace vask::test::outer_info

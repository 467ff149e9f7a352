// The outer-info column: line positions and screen cells, the area
// panels' kinds, the line a new panel takes, the duplicates left shown,
// crossing connectors, closing a panel and the lookups.

#include "game/hud/minimap/minimap_outer_info_column.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_outer_info_kinds.h"
#include "game/stage/gadget/gadget_manager.h"
#include "engine/render/device/graphics_context.h"
#include "game/ui/hud_utility.h"

namespace vask::test::outer_info {
namespace {

constexpr float kOrigin[2] = {0.0f, 0.0f};

// A panel of any type, kind and message, placed by hand.
class TestPanel final : public MinimapOuterInfoPanel {
public:
  // Callers give the key before the row, while the base takes the row first. Both are
  // std::int32_t, so a mix-up would still compile.
  TestPanel(std::uint32_t type, const float place[2], const float target[2], std::int32_t key, std::int32_t row,
            std::int32_t kind = 0, std::int32_t message = 0)
      : MinimapOuterInfoPanel(type, 0, place, target, row, key, false, false), message_(message) {
    // kind_ belongs to the base, whose constructor takes no kind, so it can only be set in the
    // body.
    kind_ = kind;
  }
  std::int32_t getMessage() const override { return message_; }
  void setMessage(std::int32_t message) override { message_ = message; }

private:
  std::int32_t message_;
};

// Gives -1 for a panel of any other type, and for null, since dynamic_cast of a null pointer
// yields null.
std::int32_t charaIdOf(const MinimapOuterInfoPanel* p) {
  if (const auto* c = dynamic_cast<const MinimapOuterInfoCharaPanel*>(p)) return c->getCharaId();
  if (const auto* c = dynamic_cast<const MinimapOuterInfoShadowPanel*>(p)) return c->getCharaId();
  if (const auto* c = dynamic_cast<const MinimapOuterInfoCharaBase*>(p)) return c->getCharaId();
  return -1;
}

// False can mean a cleared flag, a panel of another type or null; a test that needs to tell these
// apart must check the type as well.
bool pictureFlagOf(const MinimapOuterInfoPanel* p) {
  const auto* c = dynamic_cast<const MinimapOuterInfoCharaBase*>(p);
  return c && c->getPictureFlag();
}

bool sameRect(const MinimapOuterInfoPanel::Rect& a, const MinimapOuterInfoPanel::Rect& b) {
  return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
}

// panels_ is the list the column works on, so a test may push a hand-made panel into it and the
// column's next pass takes it in. The fixture frees whatever is still listed at the end, so a test
// that deletes a panel must also take it off the list.
class OuterInfoColumnTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (MinimapOuterInfoPanel* p : panels_) delete p;
    panels_.clear();
  }
  // Goes through the column, not straight to the list: createPanel chooses the line, moves other
  // panels if needed, and hands the callback the memory, place and line to build with. The id
  // becomes the panel's key.
  MinimapOuterInfoPanel* add(std::uint32_t type, float x, float y, std::int32_t id, std::int32_t message = 0) {
    const float target[2] = {x, y};
    return column_.createPanel<TestPanel>("test", target, [&](void* block, const float place[2], std::int32_t line) {
      return new (block) TestPanel(type, place, target, id, line, 0, message);
    });
  }
  std::vector<std::int32_t> lines() const {
    std::vector<std::int32_t> out;
    for (const MinimapOuterInfoPanel* p : panels_) out.push_back(p->getRow());
    return out;
  }
  // What the minimap's update does with finished panels.
  void removeFinished() {
    // Walks from the end so that erasing an entry leaves the indices still to be visited valid.
    // The test comes before the decrement, so the unsigned index does not wrap on an empty list.
    for (std::uint32_t i = panels_.count(); i-- > 0;) {
      if (!panels_[i]->isFinished()) continue;
      delete panels_[i];
      panels_.eraseAt(i);
    }
    // The removed panels leave gaps in the lines; the relayout closes them.
    column_.relayoutOuterInfos();
  }

  MinimapOuterInfoList panels_;
  // Must stay declared after panels_, which it is built on.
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
  // The plane around the origin is a 4 by 4 grid, numbered row * 4 + column. Columns split at x
  // -100, 0 and 100, rows at y -120, 0 and 120, and a point on a split belongs to the higher side.
  // So (-100, -120) is row 1, column 1, cell 5, and (500, -500) is row 0, column 3, cell 3.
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
  // Kinds 3 and 4 swap their variants; the others tried here keep their own number. The flag is
  // the panel's auto-close. Each case has its own key, so no case meets a panel made by an earlier
  // one.
  for (const Case& c : {Case{1, 1, true}, Case{3, 4, false}, Case{4, 3, false}, Case{5, 5, false},
                        Case{8, 8, true}, Case{11, 11, true}, Case{14, 14, true}}) {
    MinimapOuterInfoPanel* p = column_.showAreaKindOuterInfo(c.kind, nullptr, 100 + c.kind);
    ASSERT_NE(p, nullptr) << c.kind;
    EXPECT_EQ(p->getType(), MinimapOuterInfoPanel::kTypeArea);
    EXPECT_EQ(p->getKind(), c.variant) << c.kind;
    EXPECT_EQ(p->isAutoClose(), c.flag) << c.kind;
    EXPECT_EQ(p->getKey(), 100 + c.kind);
  }
  const std::uint32_t made = panels_.count();
  EXPECT_EQ(column_.showAreaKindOuterInfo(0, nullptr, 1), nullptr);
  EXPECT_EQ(column_.showAreaKindOuterInfo(15, nullptr, 1), nullptr);
  // The variant form needs the sector's icon.
  EXPECT_EQ(column_.showOuterInfoForArea(nullptr, 1, 2, true), nullptr);
  EXPECT_EQ(panels_.count(), made);
  // The sizes fix the target checked at the end: half the map plus half a sector, 400 / 2 + 40 / 2
  // = 220 across, and -480 / 2 + 20 / 2 = -230 down.
  IconSectorColorSetup setup;
  setup.mapSize[0] = 400.0f, setup.mapSize[1] = 480.0f;
  setup.sectorSize[0] = 40.0f, setup.sectorSize[1] = 20.0f;
  IconSectorColor sector(setup);
  MinimapOuterInfoPanel* p = column_.showOuterInfoForArea(&sector, 9, 2, true);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isPersistent());
  EXPECT_EQ(p->getMessage(), 2);
  EXPECT_EQ(column_.findSectorOuterInfo(9), p);
  // The second argument narrows the search to one message: the panel holds 2, so asking for 3
  // finds nothing although the sector matches.
  EXPECT_EQ(column_.findSectorOuterInfo(9, 2), p);
  EXPECT_EQ(column_.findSectorOuterInfo(9, 3), nullptr);
  float target[2];
  p->getRightPosition(target);
  EXPECT_FLOAT_EQ(target[0], 200.0f + 20.0f);
  EXPECT_FLOAT_EQ(target[1], -240.0f + 10.0f);
}

TEST_F(OuterInfoColumnTest, ANewPanelTakesTheLineOfTheHighestPanelNotBeforeItsTarget) {
  // The first panel of an empty column takes line 0 at (-254, -76).
  MinimapOuterInfoPanel* low = add(0, 50.0f, 150.0f, 1);
  EXPECT_EQ(low->getRow(), 0);
  float at[2];
  low->getLeftPosition(at);
  EXPECT_FLOAT_EQ(at[0], -254.0f);
  EXPECT_FLOAT_EQ(at[1], -76.0f);
  // A target higher on the map goes above it and pushes it down.
  MinimapOuterInfoPanel* high = add(0, 50.0f, -150.0f, 2);
  EXPECT_EQ(high->getRow(), 0);
  EXPECT_EQ(low->getRow(), 1);
  low->getRowPosition(at);
  EXPECT_FLOAT_EQ(at[1], -76.0f + 62.0f);
  // A target below both goes last.
  MinimapOuterInfoPanel* last = add(0, 50.0f, 200.0f, 3);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{1, 0, 2}));
  EXPECT_EQ(last->getRow(), 2);
}

TEST_F(OuterInfoColumnTest, WithoutAGraphicsContextTheSearchStartsAt1080) {
  // The result rests on the fallback height of 1080, so this test needs a process in which no
  // graphics context has been created.
  ASSERT_EQ(ovn::GraphicsContext::getInstance(), nullptr);
  // A panel whose line lies below y 1080 never gives its line to the new one.
  const float target[2] = {50.0f, 150.0f};
  float place[2];
  column_.getOuterInfoLinePosition(0, place);
  auto* deep = new TestPanel(0, place, target, 1, 0);
  for (int i = 0; i < 20; ++i) deep->addLine(false);
  panels_.push(deep);
  EXPECT_EQ(column_.allocateOuterInfoLine(50.0f, -150.0f), 1);
  EXPECT_EQ(deep->getRow(), 21);
}

TEST_F(OuterInfoColumnTest, OfDuplicatesOnlyTheLastVisibleOneStaysShown) {
  // The two panels differ in message, which does not stop them from being duplicates: type and key
  // are the same.
  MinimapOuterInfoPanel* first = add(1, 10.0f, 10.0f, 7, 3);
  MinimapOuterInfoPanel* second = add(1, 10.0f, 10.0f, 7, 5);
  EXPECT_FALSE(first->isEnabled());
  EXPECT_TRUE(second->isEnabled());
  EXPECT_EQ(first->getRow(), second->getRow());
  // An invisible later duplicate leaves the earlier one shown.
  MinimapOuterInfoPanel* hidden = add(1, 10.0f, 10.0f, 7, 6);
  hidden->setVisible(false);
  column_.relayoutOuterInfos();
  EXPECT_TRUE(second->isEnabled());
  EXPECT_FALSE(first->isEnabled());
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
  ASSERT_EQ(middle->getRow(), 1);
  column_.closeCharaOuterInfo(2, 0);
  // Closing marks the panel finished but leaves it in the list; the last panel moves up once the
  // finished one is removed and the relayout has run.
  EXPECT_TRUE(middle->isFinished());
  removeFinished();
  EXPECT_EQ(last->getRow(), 1);
  // Closing a gap moves panels at once, without a slide.
  EXPECT_EQ(last->getSlideRemaining(), 0.0f);
  EXPECT_TRUE(column_.isOuterInfoLineFree(2));
  EXPECT_FALSE(column_.isOuterInfoLineFree(1));
}

TEST_F(OuterInfoColumnTest, PanelsWhoseConnectorsCrossExchangeLines) {
  // Placed by hand: the upper line joined to the lower target and back.
  const float lowTarget[2] = {0.0f, 200.0f};
  const float highTarget[2] = {0.0f, -200.0f};
  float place[2];
  column_.getOuterInfoLinePosition(0, place);
  auto* a = new TestPanel(0, place, lowTarget, 1, 0);
  auto* b = new TestPanel(0, place, highTarget, 2, 0);
  b->addLine(false);
  panels_.push(a);
  panels_.push(b);
  float a1[2], a2[2], b1[2], b2[2];
  // Reads the positions anew on each call, so the same check serves before and after the lines
  // change.
  auto crossing = [&] {
    a->getRowPosition(a1);
    a->getRightPosition(a2);
    b->getRowPosition(b1);
    b->getRightPosition(b2);
    return hudUtility::segmentsIntersect(a1, a2, b1, b2);
  };
  ASSERT_TRUE(crossing());
  column_.resolveOuterInfoOverlaps();
  EXPECT_EQ(a->getRow(), 1);
  EXPECT_EQ(b->getRow(), 0);
  EXPECT_FALSE(crossing());
  // A hidden panel is not arranged.
  b->setEnabled(false);
  a->removeLine(false);
  b->addLine(false);
  column_.resolveOuterInfoOverlaps();
  EXPECT_EQ(a->getRow(), 0);
}

// The plain form of the five passes (each panel against every other, the
// scans restarted after every move): the column's passes must leave every
// panel as it leaves them.
namespace plain {

// A positive count moves down, a negative one up, and zero does nothing, as at most one loop runs.
// The panel's own flag has the opposite sense of animated, hence the negation.
void moveLines(MinimapOuterInfoPanel& p, std::int32_t lines, bool animated) {
  for (; lines > 0; --lines) p.addLine(!animated);
  for (; lines < 0; ++lines) p.removeLine(!animated);
}

// The order of the passes matters. The first brings duplicates onto one line, and the second
// disables those that give way. Only then can the third separate panels that share a line, since
// disabled ones no longer count as placed and stay where they are. The fourth compares lines that
// are by now distinct, and the last closes the gaps left behind.
void relayout(MinimapOuterInfoList& panels) {
  const std::uint32_t n = panels.count();
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    for (std::uint32_t j = 0; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (j == i || b->isClosing() || !a->sameTarget(*b) || b->getRow() == a->getRow()) continue;
      // Duplicates are only moved up, to the smaller line: with a on 2 and b on 5 the count is -3.
      // A duplicate already above a is left alone here.
      if (b->getRow() > a->getRow()) moveLines(*b, a->getRow() - b->getRow(), true);
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (a->isClosing()) {
      a->setEnabled(false);
      continue;
    }
    // d is the panel to leave enabled for this target. Take three duplicates of an ordinary kind,
    // the last one invisible. From index 0, d moves to 1 and panel 0 is disabled; from 1, d stays.
    // From 2, the invisible panel is enabled as well, but it disables nobody, and being invisible
    // it is still not placed.
    std::uint32_t d = i;
    for (std::uint32_t j = 0; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (j == i || b->isClosing() || !a->sameTarget(*b)) continue;
      // An enabled panel of the yielding kind gives way to the first duplicate met, whatever its
      // order or visibility. It is disabled from then on, so later duplicates go through the
      // ordinary branch.
      if (a->isEnabled() && a->getKind() == MinimapOuterInfoColumn::kYieldingKind) {
        a->setEnabled(false);
        d = j;
      } else if (b->isEitherVisible() && j > d) {
        panels[d]->setEnabled(false);
        d = j;
      }
    }
    panels[d]->setEnabled(true);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    for (std::uint32_t k = n - 1; k >= 1; --k) {
      MinimapOuterInfoPanel* b = panels[k];
      if (k == i || !b->isPlaced() || b->getRow() != a->getRow()) continue;
      b->addLine(false);
      // The loop's increment wraps this to 0 and the scan starts over, because the line just
      // entered may belong to a panel already checked.
      i = static_cast<std::uint32_t>(-1);
      break;
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    MinimapOuterInfoPanel* a = panels[i];
    if (!a->isPlaced()) continue;
    // Each pair is compared once, with the lines as they stand at that moment; an exchange does
    // not restart the scan.
    for (std::uint32_t j = i + 1; j < n; ++j) {
      MinimapOuterInfoPanel* b = panels[j];
      if (!b->isPlaced()) continue;
      float a1[2], a2[2], b1[2], b2[2];
      a->getRowPosition(a1);
      a->getRightPosition(a2);
      b->getRowPosition(b1);
      b->getRightPosition(b2);
      if (!hudUtility::segmentsIntersect(a1, a2, b1, b2)) continue;
      MinimapOuterInfoPanel* upper = a->getRow() < b->getRow() ? a : b;
      MinimapOuterInfoPanel* lower = upper == a ? b : a;
      const std::int32_t lines = lower->getRow() - upper->getRow();
      moveLines(*upper, lines, false);
      moveLines(*lower, -lines, false);
    }
  }
  for (std::int32_t line = 0; line <= static_cast<std::int32_t>(n); ++line) {
    bool used = false;
    // A line held only by panels that are not placed counts as free.
    for (const MinimapOuterInfoPanel* p : panels) used = used || (p->isPlaced() && p->getRow() == line);
    if (used) continue;
    for (MinimapOuterInfoPanel* p : panels) {
      // Panels that are not placed move up too. Each line is looked at once, so a gap of two lines
      // shrinks by one: panels on 0 and 3 end on 0 and 2.
      if (p->getRow() > line) p->removeLine(true);
    }
  }
}

}  // namespace plain

// Random columns (shared lines, gaps, duplicates of few targets, closing,
// hidden and unshown panels, the yielding variant, connectors that cross)
// end as the plain passes leave them.
TEST_F(OuterInfoColumnTest, TheRelayoutEndsAsThePlainPassesDo) {
  // A fixed seed makes a failing round repeatable. The numbers are reduced with % because the
  // standard fixes the engine's output but not that of its distributions.
  std::mt19937 random(169);
  for (std::int32_t round = 0; round < 300; ++round) {
    MinimapOuterInfoList plainPanels;
    const std::int32_t count = 1 + round % 24;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n)); };
      const std::int32_t line = pick(count + 4);
      // The place is drawn apart from the line, so a panel's position need not match its row at
      // the start.
      const float place[2] = {-254.0f, -76.0f + 62.0f * static_cast<float>(pick(count + 4))};
      const float target[2] = {static_cast<float>(pick(400)), static_cast<float>(pick(480) - 480)};
      const std::uint32_t type = pick(3) == 0 ? 0u : 3u;
      // Every third round draws from three ids only, which crowds the column with duplicates.
      const std::int32_t id = pick(round % 3 == 0 ? 3 : 12);
      const std::int32_t kind = pick(6) == 0 ? MinimapOuterInfoColumn::kYieldingKind : 0;
      const std::int32_t message = pick(4);
      const std::int32_t state = pick(10);
      // All values are drawn before this loop, so both lists get equal but separate panels; the
      // passes change the panels, so the lists cannot share them.
      for (MinimapOuterInfoList* list : {&panels_, &plainPanels}) {
        auto* p = new TestPanel(type, place, target, id, line, kind, message);
        if (state == 0) p->close();
        if (state == 1) p->setVisible(false);
        if (state == 2) p->setEnabled(false);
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
      ASSERT_EQ(got.getRow(), want.getRow()) << "round " << round << " panel " << i;
      ASSERT_EQ(got.getAnchor()[1], want.getAnchor()[1]) << "round " << round << " panel " << i;
      ASSERT_EQ(got.getSlideRemaining(), want.getSlideRemaining()) << "round " << round << " panel " << i;
      ASSERT_EQ(got.isEnabled(), want.isEnabled()) << "round " << round << " panel " << i;
    }
    for (MinimapOuterInfoPanel* p : plainPanels) delete p;
    for (MinimapOuterInfoPanel* p : panels_) delete p;
    // Empties the list for the next round and keeps TearDown from deleting these panels again.
    panels_.clear();
  }
}

TEST_F(OuterInfoColumnTest, ShiftsMoveTheLinesBelowAndNeverAboveLineZero) {
  add(0, 0.0f, -200.0f, 1);
  add(0, 0.0f, 0.0f, 2);
  add(0, 0.0f, 200.0f, 3);
  // Shifting down includes the given line, while shifting up moves only the lines below it: down
  // from 1 turns 0, 1, 2 into 0, 2, 3, and up from 0 undoes that. A negative line changes nothing.
  column_.shiftOuterInfosDown(1);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 2, 3}));
  column_.shiftOuterInfosUp(0);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 1, 2}));
  column_.shiftOuterInfosUp(-1);
  EXPECT_EQ(lines(), (std::vector<std::int32_t>{0, 1, 2}));
  panels_[0]->removeLine(true);
  EXPECT_EQ(panels_[0]->getRow(), 0);
  EXPECT_FLOAT_EQ(panels_[0]->getSlideRemaining(), 0.0f);
}

TEST_F(OuterInfoColumnTest, HeroPanelsTakeTheirVariantsHighlightsAndArrows) {
  EXPECT_EQ(column_.showOuterInfo(nullptr, 1, 5, false), nullptr);
  struct Case {
    std::int32_t kind;
    bool ally, second;
    std::int32_t infoKind;
    std::int32_t panelKind, variant;
  };
  // panelKind is compared with the panel's type and variant with its message. For kind 12, info
  // kind 19 depends on the two flags: 18 for an ally, 20 for the second, 19 for neither. Kind 293
  // gets type 1 and a numbering of its own, such as info kind 16 to message 5.
  const Case cases[] = {
      {12, true, false, 19, 0, 18},  {12, false, true, 19, 0, 20}, {12, false, false, 19, 0, 19},
      {12, true, false, 5, 0, 5},    {293, true, false, 2, 1, 0},  {293, true, false, 13, 1, 1},
      {293, true, false, 14, 1, 2},  {293, true, false, 16, 1, 5}, {293, true, false, 7, 1, 3},
  };
  std::int32_t unit = 10;
  for (const Case& c : cases) {
    IconCharaHero hero(IconCharaSource{}, c.kind, c.ally, c.second);
    // A new unit number for each case keeps the panels from being duplicates of one another.
    MinimapOuterInfoPanel* p = column_.showOuterInfo(&hero, ++unit, c.infoKind, false);
    ASSERT_NE(p, nullptr) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getType(), static_cast<std::uint32_t>(c.panelKind)) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getMessage(), c.variant) << c.kind << " " << c.infoKind;
    EXPECT_EQ(p->getKind(), 0);
    EXPECT_EQ(charaIdOf(p), c.kind);
  }
  IconCharaHero shadow(IconCharaSource{}, 293, true, false);
  EXPECT_EQ(column_.showOuterInfo(&shadow, 50, 0, false), nullptr);

  // A master shows badge 8 and its gauge; others show the gauge with the
  // arrow flag, and a shrunk icon shows the badge for info kinds 8 and 9.
  IconCharaHero master(IconCharaSource{}, 301, true, false);
  MinimapOuterInfoPanel* p = column_.showOuterInfo(&master, 60, 5, false);
  EXPECT_TRUE(p->isBadgeVisible() && p->isGaugeVisible());
  EXPECT_TRUE(sameRect(p->getBadgeUv(), MinimapOuterInfoPanel::badgeUv(8)));
  IconCharaHero hero(IconCharaSource{}, 12, true, false);
  p = column_.showOuterInfo(&hero, 61, 5, true);
  EXPECT_TRUE(p->isGaugeVisible());
  EXPECT_FALSE(p->isBadgeVisible());
  hero.setShrunk(true);
  p = column_.showOuterInfo(&hero, 62, 8, false);
  EXPECT_TRUE(p->isBadgeVisible());
  EXPECT_FALSE(p->isGaugeVisible());
  // Shown again for the same unit, the panel only takes the message.
  const std::uint32_t made = panels_.count();
  EXPECT_EQ(column_.showOrUpdateUnitOuterInfo(&hero, 62, 9), p);
  EXPECT_EQ(p->getMessage(), 9);
  EXPECT_EQ(panels_.count(), made);
  EXPECT_NE(column_.showOrUpdateUnitOuterInfo(&hero, 63, 9), nullptr);
  EXPECT_EQ(panels_.count(), made + 1);
}

TEST_F(OuterInfoColumnTest, PlantAndCommonPanels) {
  IconCharaQDrone plant(IconCharaSource{});
  plant.setPosition(30.0f, 40.0f);
  MinimapOuterInfoPanel* p = column_.showPlantOuterInfo(&plant, 5, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->getType(), MinimapOuterInfoPanel::kTypeChara);
  EXPECT_LE(p->getType(), MinimapOuterInfoPanel::kTypeShadowPlant);
  // A panel that exists is found by its unit and takes the new message, so no icon is needed; unit
  // 6 has none yet, and without an icon none can be made.
  EXPECT_EQ(column_.showPlantOuterInfo(nullptr, 5, 4), p);
  EXPECT_EQ(p->getMessage(), 4);
  EXPECT_EQ(column_.showPlantOuterInfo(nullptr, 6, 4), nullptr);

  // Info kinds 500..518 are kinds 15..33, found again by that kind.
  IconCharaHero hero(IconCharaSource{}, 12, true, false);
  hero.setPosition(-20.0f, 10.0f);
  EXPECT_EQ(column_.showCommonOuterInfoChara(&hero, 499, 7, 12), nullptr);
  MinimapOuterInfoPanel* c = column_.showCommonOuterInfoChara(&hero, 505, 7, 12);
  ASSERT_NE(c, nullptr);
  // 505 - 500 + 15 = 20.
  EXPECT_EQ(c->getKind(), 20);
  EXPECT_TRUE(pictureFlagOf(c));
  EXPECT_EQ(column_.findUnitOuterInfo(7), nullptr);  // not a basic panel
  hero.setShrunk(true);
  const std::uint32_t made = panels_.count();
  // The same unit and info kind reuse the panel, but its badge follows the icon's present state,
  // which has just become shrunk.
  EXPECT_EQ(column_.showCommonOuterInfoChara(&hero, 505, 7, 12), c);
  EXPECT_TRUE(c->isBadgeVisible());
  EXPECT_EQ(panels_.count(), made);
  // A hidden icon's panel points at the minimap's default place.
  hero.setVisible(false);
  MinimapOuterInfoPanel* k = column_.showCommonOuterInfoChara(&hero, 512, 7, 12);
  // Unit 7 already has a panel of kind 20; 512 is kind 27, so this is a second panel beside it.
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->getKind(), 27);
  EXPECT_EQ(k->getType(), MinimapOuterInfoPanel::kTypeChara);
  EXPECT_FALSE(pictureFlagOf(column_.showCommonOuterInfoChara(&hero, 500, 8, 12)));
  float target[2];
  k->getRightPosition(target);
  EXPECT_FLOAT_EQ(target[0], 1684.0f);

  // Gadgets: 1001 makes kind 35; 1000 needs a player.
  GadgetStateRecord entry;
  entry.team = 1;
  // The icon is given the record's address, so the record is declared first and outlives it.
  IconGadgetWarpHole warp(&entry, nullptr);
  warp.setPosition(10.0f, 20.0f);
  EXPECT_EQ(column_.showCommonOuterInfoGadget(&warp, 1000, 99), nullptr);
  EXPECT_EQ(column_.showCommonOuterInfoGadget(&warp, 1002, 99), nullptr);
  MinimapOuterInfoPanel* g = column_.showCommonOuterInfoGadget(&warp, 1001, 99);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getType(), MinimapOuterInfoPanel::kTypeGadget);
  EXPECT_EQ(g->getKind(), 35);
  EXPECT_EQ(column_.findOuterInfo(99, MinimapOuterInfoPanel::kTypeGadget), g);
}

}  // namespace
}  // namespace vask::test::outer_info

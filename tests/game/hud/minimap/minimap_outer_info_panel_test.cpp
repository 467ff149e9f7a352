// The outer-info panels without a minimap (origin (0, 0), scale 1, depth
// -5000): the base's timeline, layout, slide, leader line and colours; the
// message panels' priorities, times and looks; the area base's hidden
// frame; the kinds' titles, types and cells.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/render/draw/draw_commands.h"
#include "game/hud/minimap/minimap_outer_info_kinds.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask::test::outer_info_panel {
namespace {

// Steps outer-info panels by hand and compares what their getters report with worked numbers. A
// typical test builds a panel, advances it with run in steps of a thirtieth of a second or with
// direct update calls, and reads state, geometry and colour schemes in between. The frame counts
// depend on each other: three flashes of five frames and ten frames of opening make the 25 that
// later tests run before a panel counts as shown, and 150 more make five seconds. The draw test
// also counts the entries a panel leaves in the draw lists. Panels are local to their test, so
// frame counts start anew with each one.
constexpr float kFrame = 1.0f / 30.0f;
// The target lies (300, 400) from the anchor, a 3-4-5 triangle, so the full line is 500 units
// long. Moving either point changes the lengths and the angle expected below.
const float kAnchor[2] = {-254.0f, -76.0f};
const float kTarget[2] = {46.0f, 324.0f};

using Panel = MinimapOuterInfoPanel;

// Title ids are compared as CRC-32 values of the message key, so a key here must match the panel's
// spelling exactly.
std::uint32_t id(const char* key) { return ovn::crc32String(key); }

// The elapsed time becomes a sum of rounded floats instead of one exact span. Checks over seconds
// therefore stop short of the exact frame and then pass it: 148 frames, then 3 more, around the
// 150 of five seconds.
void run(Panel& p, int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) p.update(dt);
}

// Exact comparison works because the literal rectangles used below are binary fractions such as
// 0.375 and 0.625, and the others come from badgeUv itself.
bool sameRect(const Panel::Rect& a, const Panel::Rect& b) {
  return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
}

MinimapOuterInfoCharaBase chara(bool autoClose = true, bool quickOpen = false, const float* target = kTarget) {
  return MinimapOuterInfoCharaBase(kAnchor, target, 0, 7, false, autoClose, quickOpen, 12);
}

TEST(OuterInfoPanelTest, FlashesOpensShowsAndClosesOnItsTimeline) {
  MinimapOuterInfoCharaBase p = chara();
  EXPECT_EQ(p.getDepth(), -5000.0f);
  // Three flashes of 1/6 s (five frames each): in, out, in, with no
  // leader line; the third's end opens the panel.
  const float peaks[3] = {1.0f, 0.0f, 1.0f};
  // Frame alpha is read at the end of each fade, where it is at its extreme, hence 1, 0, 1 after
  // 5, 10 and 15 frames.
  for (const float peak : peaks) {
    run(p, 5);
    EXPECT_NEAR(p.getFrameAlpha(), peak, 1e-5f);
    EXPECT_EQ(p.getLineLength(), 0.0f);
    EXPECT_EQ(p.getTextAlpha(), 0.0f);
    // The fade-out has just ended at this point, so the state has already moved on to the third
    // flash.
    if (peak == 0.0f) {
      EXPECT_EQ(p.getState(), Panel::kStateFlashIn);
    }
  }
  EXPECT_EQ(p.getState(), Panel::kStateOpen);
  // The line grows over 1/3 s; the title fades in from 0.1 s into it.
  run(p, 1);
  // One frame of the ten that the line takes: 500 / 10 = 50 units.
  EXPECT_NEAR(p.getLineLength(), 50.0f, 1e-3f);
  run(p, 1);
  // Two frames are 0.067 s, still before the title's 0.1 s delay; the two after them reach 0.133
  // s.
  EXPECT_EQ(p.getTextAlpha(), 0.0f);
  run(p, 2);
  EXPECT_GT(p.getTextAlpha(), 0.0f);
  run(p, 5);
  EXPECT_EQ(p.getState(), Panel::kStateOpen);
  run(p, 1);
  // Shown at 0.8333 s.
  EXPECT_EQ(p.getState(), Panel::kStateShown);
  EXPECT_EQ(p.getFrameAlpha(), 1.0f);
  EXPECT_EQ(p.getTextAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(p.getLineLength(), 500.0f);
  // Auto-closing: 5 s later (a frame more for the sum of 1/30 s steps),
  // closed and removable.
  run(p, 148);
  EXPECT_FALSE(p.isFinished());
  run(p, 3);
  EXPECT_EQ(p.getState(), Panel::kStateClosed);
  EXPECT_TRUE(p.isFinished());

  // Without autoClose it stays.
  MinimapOuterInfoCharaBase stays = chara(false);
  run(stays, 400);
  EXPECT_EQ(stays.getState(), Panel::kStateShown);
}

TEST(OuterInfoPanelTest, QuickOpenDrawsTheWholeLineAndFadesInOverASixth) {
  MinimapOuterInfoCharaBase p = chara(false, true);
  EXPECT_EQ(p.getState(), Panel::kStateFadeIn);
  // The first update already has the full line, while the alpha is (1/30) / (1/6) = 0.2. Frame and
  // title share one fade here, unlike the flashing start, where the title waits.
  run(p, 1);
  EXPECT_FLOAT_EQ(p.getLineLength(), 500.0f);
  EXPECT_NEAR(p.getFrameAlpha(), 0.2f, 1e-5f);
  EXPECT_EQ(p.getFrameAlpha(), p.getTextAlpha());
  run(p, 4);
  EXPECT_EQ(p.getState(), Panel::kStateShown);
}

TEST(OuterInfoPanelTest, LayoutOfTitleBadgeGaugeAndLine) {
  MinimapOuterInfoCharaBase p = chara(false);
  run(p, 1);
  // No font here: the title measures 0.
  EXPECT_EQ(p.getTitleBoxWidth(), -13.0f);
  EXPECT_FLOAT_EQ(p.getTitleOrigin()[0], kAnchor[0] - (-13.0f + 55.0f));
  EXPECT_FLOAT_EQ(p.getTitleOrigin()[1], kAnchor[1] - 13.0f);
  p.setBadgeVisible(true);
  EXPECT_EQ(p.getTitleBoxWidth(), 19.0f);
  EXPECT_FLOAT_EQ(p.getTitleOrigin()[0], kAnchor[0] - (19.0f + 55.0f));
  EXPECT_FLOAT_EQ(p.getBadgePosition()[0], kAnchor[0] - 48.0f);
  EXPECT_TRUE(sameRect(p.getBadgeUv(), Panel::badgeUv(7)));
  p.setBadgeKind(8);
  EXPECT_TRUE(sameRect(p.getBadgeUv(), Panel::Rect{0.0f, 0.375f, 0.25f, 0.5f}));

  p.setGaugeVisible(true);
  // The gauge getters are read after an update that follows setGaugeVisible; a dt of zero gives
  // the panel that pass without moving its timeline.
  p.update(0.0f);
  const ovn::NineSliceDesc& frame = p.getGaugeFrame();
  EXPECT_FLOAT_EQ(frame.centerX, kAnchor[0] - 95.0f);
  EXPECT_FLOAT_EQ(frame.centerY, kAnchor[1] + 26.0f);
  EXPECT_EQ(frame.key, -5000.0f - 102.0f);
  EXPECT_EQ(frame.width, 140.0f);
  EXPECT_EQ(frame.height, 68.0f);
  EXPECT_FLOAT_EQ(p.getGaugeBarPosition()[0], kAnchor[0] - 33.0f);
  EXPECT_FLOAT_EQ(p.getGaugeBarPosition()[1], kAnchor[1] + 23.0f);
  EXPECT_EQ(p.getGaugeRate(), 1.0f);

  // The cell frame's atlas rectangle ends at 0.745; the end cap's right
  // edge is the title box's left edge.
  EXPECT_EQ(p.getVertexUv(1)[0], 0.745f);
  // Both vertices land on x = -254 - 32 - 19 = -305, so the cap and the box meet without a gap.
  EXPECT_FLOAT_EQ(p.getVertexPosition(12 + 1)[0], kAnchor[0] - 32.0f - 19.0f);
  EXPECT_FLOAT_EQ(p.getVertexPosition(6)[0], kAnchor[0] - 32.0f - 19.0f);
  // Colour part or scheme out of range: transparent.
  p.setPartColorScheme(0, 6);
  const OuterInfoColor none = p.getLineColor(0);
  EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f);
  const OuterInfoColor out = p.getLineColor(11);
  EXPECT_EQ(out.a, 0.0f);
  p.setPartColorScheme(11, 0);
  EXPECT_EQ(p.getScheme(11), -1);

  // A target on the anchor: length 0, angle 0.
  MinimapOuterInfoCharaBase still = chara(false, false, kAnchor);
  EXPECT_EQ(still.getLineFullLength(), 0.0f);
  EXPECT_EQ(still.getLineAngle(), 0.0f);
  EXPECT_FLOAT_EQ(p.getLineAngle(), std::atan2(400.0f, 300.0f));
}

TEST(OuterInfoPanelTest, RowsSlideAt500UnitsASecond) {
  MinimapOuterInfoCharaBase p = chara(false);
  // The first update places the panel for the scale: a pending slide is
  // dropped.
  p.addLine(false);
  // The row still counts although the slide is dropped: row 1, with the anchor unmoved.
  run(p, 1, 0.0f);
  EXPECT_EQ(p.getSlideRemaining(), 0.0f);
  EXPECT_EQ(p.getAnchor()[1], kAnchor[1]);
  EXPECT_EQ(p.getRow(), 1);
  // Two rows down slide 124 units in 0.248 s.
  p.addLine(false);
  p.addLine(false);
  // Pending slides add up at 62 units a row, and the sign gives the direction: positive for added
  // rows, negative for removed ones. Half of the 0.248 s covers 500 * 0.124 = 62 units, one row.
  EXPECT_EQ(p.getSlideRemaining(), 124.0f);
  p.update(0.124f);
  EXPECT_FLOAT_EQ(p.getAnchor()[1], kAnchor[1] + 62.0f);
  p.update(0.124f);
  EXPECT_FLOAT_EQ(p.getAnchor()[1], kAnchor[1] + 124.0f);
  EXPECT_EQ(p.getSlideRemaining(), 0.0f);
  EXPECT_EQ(p.getRow(), 3);
  // Not a positive dt: no step.
  p.removeLine(false);
  p.update(-1.0f);
  // Comparisons with NaN are false, so a guard written as dt <= 0 would let it through and spoil
  // the anchor. The remaining -62 shows that neither call moved the panel.
  p.update(std::nanf(""));
  EXPECT_EQ(p.getSlideRemaining(), -62.0f);
  // Immediate: the pending slide at once; row 0 stays 0.
  MinimapOuterInfoCharaBase top = chara(false);
  run(top, 1);
  // These calls leave 62 - 62 + 62 = 62 units pending. The immediate removal takes one row back,
  // so the anchor ends where it started.
  top.addLine(false);
  top.removeLine(false);
  top.addLine(false);
  EXPECT_EQ(top.getRow(), 1);
  top.removeLine(true);
  EXPECT_EQ(top.getRow(), 0);
  top.removeLine(true);
  EXPECT_EQ(top.getRow(), 0);
  EXPECT_FLOAT_EQ(top.getAnchor()[1], kAnchor[1]);
}

TEST(OuterInfoPanelTest, MessageTablesFindOnlyTheirFilledEntries) {
  const OuterInfoMessageTable& chara = MinimapOuterInfoCharaPanel::table();
  EXPECT_EQ(chara.count(), 21u);
  // An id that is not in the table gives null from find and zero from the other lookups, so
  // callers can ask about any number. Message 0 also has text id 0, which makes a zero text id no
  // proof that an entry is absent.
  EXPECT_EQ(chara.find(-1), nullptr);
  EXPECT_EQ(chara.priorityOf(-1), 0);
  EXPECT_EQ(chara.durationOf(17), 6.0f);
  EXPECT_EQ(chara.textIdOf(9), chara.textIdOf(11));
  EXPECT_EQ(chara.textIdOf(0), 0u);
  EXPECT_EQ(MinimapOuterInfoShadowPanel::table().count(), 6u);
  EXPECT_EQ(MinimapOuterInfoAreaPanel::table().durationOf(2), 8.0f);
  EXPECT_EQ(MinimapOuterInfoAreaPanel::table().durationOf(99), 0.0f);
  OuterInfoMessageTable full;
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(full.add({i, 0, 0, 0.0f, 0}));
  // The table holds 64 entries. The 65th is refused with false, and find confirms that nothing was
  // stored for it.
  EXPECT_FALSE(full.add({64, 0, 0, 0.0f, 0}));
  EXPECT_EQ(full.find(64), nullptr);
}

TEST(OuterInfoPanelTest, CharacterMessagesByPriorityAndTheNameAfterReinforcements) {
  MinimapOuterInfoCharaPanel pinch(kAnchor, kTarget, 7, 0, 8, false, false, false, 12, false);
  EXPECT_EQ(pinch.getTitleTextId(), id("SYS_MES_outer_info_area_attacker_pinch_30"));
  // The number does not decide the order: 2 and 6 are both below 8, yet 2 is ignored and 6 takes
  // over. An accepted message also skips the opening and stands at full alpha without an update.
  pinch.setMessage(2);
  EXPECT_EQ(pinch.getMessage(), 8);
  pinch.setMessage(6);
  EXPECT_EQ(pinch.getMessage(), 6);
  EXPECT_EQ(pinch.getState(), Panel::kStateShown);
  EXPECT_EQ(pinch.getFrameAlpha(), 1.0f);
  EXPECT_EQ(pinch.getShownTimer().duration, 5.0f);

  // Message 19: 5 s shown, then the name (message 0) 5 s, then closed.
  MinimapOuterInfoCharaPanel boss(kAnchor, kTarget, 7, 0, 19, false, false, false, 12, false);
  run(boss, 25);
  // The counts that follow start from the shown state, so the test stops here if the opening took
  // longer.
  ASSERT_EQ(boss.getState(), Panel::kStateShown);
  // One frame beyond the 150 of five seconds, for rounding. The change to message 0 restarts the
  // time, otherwise the panel would be finished already.
  run(boss, 151);
  EXPECT_EQ(boss.getMessage(), 0);
  EXPECT_FALSE(boss.isFinished());
  run(boss, 148);
  EXPECT_FALSE(boss.isFinished());
  run(boss, 3);
  EXPECT_TRUE(boss.isFinished());

  // A friendly pinch panel: the frame friendly, the title enemy red.
  MinimapOuterInfoCharaPanel friendly(kAnchor, kTarget, 7, 0, 9, true, false, false, 12, false);
  EXPECT_EQ(friendly.getScheme(Panel::kPartFrame), 0);
  for (std::int32_t part = 4; part <= 6; ++part) EXPECT_EQ(friendly.getScheme(part), 1);
  EXPECT_EQ(friendly.getScheme(Panel::kPartMarker), 0);
  // The master's name: font 1 and badge 8.
  MinimapOuterInfoCharaPanel master(kAnchor, kTarget, 7, 0, 1, true, false, false, 301, false);
  EXPECT_EQ(master.getFontIndex(), 1);
  EXPECT_TRUE(master.isBadgeVisible());
  EXPECT_TRUE(sameRect(master.getBadgeUv(), Panel::Rect{0.0f, 0.375f, 0.25f, 0.5f}));
}

TEST(OuterInfoPanelTest, ShadowAndAreaPanelsCountTheirTimeOnlyOnceShown) {
  MinimapOuterInfoShadowPanel shadow(kAnchor, kTarget, 7, 0, 4, true, false, 293);
  EXPECT_EQ(shadow.getType(), Panel::kTypeShadow);
  // The opening takes 25 frames, so after 24 the shown timer has not started.
  run(shadow, 24);
  EXPECT_EQ(shadow.getShownTimer().elapsed, 0.0f);
  run(shadow, 1);
  EXPECT_EQ(shadow.getState(), Panel::kStateShown);
  run(shadow, 152);
  EXPECT_TRUE(shadow.isFinished());
  EXPECT_EQ(MinimapOuterInfoShadowPanel(kAnchor, kTarget, 7, 0, 4, true, false, 605).getType(),
            Panel::kTypeShadowPlant);

  MinimapOuterInfoAreaPanel surrender(kAnchor, kTarget, 3, 0, 2, true, false, false);
  // Message 2 lasts 8 s, or 240 frames after the 25 of the opening; 238 stay below that and 3 more
  // pass it.
  run(surrender, 25 + 238);
  EXPECT_FALSE(surrender.isFinished());
  run(surrender, 3);
  EXPECT_TRUE(surrender.isFinished());
  MinimapOuterInfoAreaPanel kept(kAnchor, kTarget, 3, 0, 2, true, true, false);
  run(kept, 25 + 600);
  EXPECT_FALSE(kept.isFinished());
  // The 243 frames that follow exceed a full 8 s, so the check holds whether or not the time ran
  // while the panel was persistent.
  kept.setPersistent(false);
  run(kept, 243);
  EXPECT_TRUE(kept.isFinished());
  // Messages 0 and 1 drop the frame mode and turn the title red.
  MinimapOuterInfoAreaPanel pinch(kAnchor, kTarget, 3, 0, 1, true, true, false);
  EXPECT_EQ(pinch.getFrameMode(), 0);
  EXPECT_EQ(pinch.getScheme(Panel::kPartFrame), 0);
  EXPECT_EQ(pinch.getScheme(Panel::kPartTitleShadow), 1);
  EXPECT_EQ(pinch.getShownTimer().duration, -1.0f);
}

class OuterInfoDrawTest : public ovn::test::DrawTest {
protected:
  // The count has to be taken after flush and before nextLists, which starts the next call with
  // empty lists; the expected 1 followed by 0 relies on that.
  std::size_t drawn(Panel& p) {
    p.draw(kFrame);
    helper_->flush(-1);
    const std::size_t n = entries().size();
    nextLists();
    return n;
  }
};

TEST_F(OuterInfoDrawTest, AnAutoClosingAreaBaseKeepsOnlyItsMapPictureInModeOne) {
  MinimapOuterInfoAreaKind one(1, kAnchor, kTarget, 0, 3, true);
  MinimapOuterInfoAreaKind zero(1, kAnchor, kTarget, 0, 3, true);
  zero.setDrawMode(0);
  run(one, 25);
  run(zero, 25);
  EXPECT_GT(drawn(one), 1u);
  EXPECT_GT(drawn(zero), 1u);
  // Past the five seconds the frame hides but the panel is not finished, so the owner cannot use
  // isFinished to tell that the frame is gone. What still draws depends on the draw mode.
  run(one, 152);
  run(zero, 152);
  EXPECT_TRUE(one.isFrameHidden());
  EXPECT_FALSE(one.isFinished());
  EXPECT_EQ(drawn(one), 1u);
  EXPECT_EQ(drawn(zero), 0u);
  one.setMarkerHidden(true);
  EXPECT_EQ(drawn(one), 0u);
}

TEST(OuterInfoKindsTest, TitlesTypesAndCellsOfTheKinds) {
  EXPECT_EQ(outerInfoTitleTableSize(), 32u);
  // A zero in this table does not mean a panel without a title: kind 25 below shows the sunlight
  // title, and kind 34 picks its title by class.
  EXPECT_EQ(outerInfoTitleId(25), 0u);
  EXPECT_EQ(outerInfoTitleId(27), 0u);
  EXPECT_EQ(outerInfoTitleId(34), 0u);
  // Request numbers are not kinds: 3 and 4 trade places, and 15 gives 0. The constructors below
  // take the kind, so a request has to be converted first.
  EXPECT_EQ(MinimapOuterInfoAreaKind::kindOfRequest(3), 4);
  EXPECT_EQ(MinimapOuterInfoAreaKind::kindOfRequest(4), 3);
  EXPECT_EQ(MinimapOuterInfoAreaKind::kindOfRequest(15), 0);
  MinimapOuterInfoAreaKind magic(4, kAnchor, kTarget, 0, 3, false);
  EXPECT_EQ(magic.getKind(), 4);
  EXPECT_EQ(magic.getTitleTextId(), id("SYS_MES_outer_info_magic_base"));
  EXPECT_EQ(magic.getFrameMode(), 2);
  EXPECT_EQ(magic.getScheme(0), 1);
  EXPECT_TRUE(sameRect(magic.getCellUv(), Panel::badgeUv(0)));
  MinimapOuterInfoAreaKind sun(3, kAnchor, kTarget, 0, 3, false);
  EXPECT_EQ(sun.getTitleTextId(), id("SYS_MES_outer_info_kiyura_sunlight"));
  MinimapOuterInfoAreaKind exit11(11, kAnchor, kTarget, 0, 3, true);
  MinimapOuterInfoAreaKind exit12(12, kAnchor, kTarget, 0, 3, true);
  EXPECT_EQ(exit11.getTitleTextId(), id("SYS_MES_outer_info_enemy_exit_point"));
  EXPECT_EQ(exit12.getTitleTextId(), exit11.getTitleTextId());
  EXPECT_EQ(exit11.getScheme(Panel::kPartAccent), 2);
  EXPECT_EQ(exit11.getScheme(Panel::kPartFrame), 1);
  EXPECT_EQ(exit12.getScheme(Panel::kPartAccent), 3);
  MinimapOuterInfoAreaKind escort(9, kAnchor, kTarget, 0, 3, false);
  // An all-zero rectangle stands for no cell.
  EXPECT_TRUE(sameRect(escort.getCellUv(), Panel::Rect{0.0f, 0.0f, 0.0f, 0.0f}));

  MinimapOuterInfoCharaKind sunlit(25, kAnchor, kTarget, 0, 7, true, false, 12);
  EXPECT_EQ(sunlit.getTitleTextId(), sun.getTitleTextId());
  MinimapOuterInfoCharaKind masterName(17, kAnchor, kTarget, 0, 7, true, false, 12);
  // Font 1 comes with kind 17 here, while the last argument is the same 12 as for the panel
  // before.
  EXPECT_EQ(masterName.getFontIndex(), 1);
  EXPECT_EQ(masterName.getScheme(0), 0);

  // Kind 27 of a shadow hero: type 1, closing 5 s after it is shown; of
  // 605: type 2 in frame mode 2.
  MinimapOuterInfoCharaNameKind shadow(kAnchor, kTarget, 0, 7, false, true, 293, false);
  EXPECT_EQ(shadow.getType(), Panel::kTypeShadow);
  run(shadow, 25 + 148);
  EXPECT_FALSE(shadow.isFinished());
  run(shadow, 3);
  EXPECT_TRUE(shadow.isFinished());
  MinimapOuterInfoCharaNameKind plant(kAnchor, kTarget, 0, 7, true, true, 605, false);
  EXPECT_EQ(plant.getType(), Panel::kTypeShadowPlant);
  EXPECT_EQ(plant.getFrameMode(), 2);
  run(plant, 1);
  EXPECT_EQ(plant.getScheme(0), 0);

  MinimapOuterInfoUltimateAlertKind alert(kAnchor, kTarget, 0, 7, 12);
  EXPECT_EQ(alert.getScheme(0), 4);
  EXPECT_TRUE(sameRect(alert.getCellUv(), Panel::badgeUv(2)));

  // Kind 34 by class; another class has the plain title and no cell.
  MinimapOuterInfoMagicBaseKind archer(kAnchor, kTarget, 0, 99, -1, false, 2);
  EXPECT_EQ(archer.getTitleTextId(), id("SYS_MES_outer_info_magic_base_archer"));
  EXPECT_TRUE(sameRect(archer.getCellUv(), Panel::Rect{0.25f, 0.5f, 0.5f, 0.625f}));
  EXPECT_TRUE(archer.usesWhiteAccent());
  MinimapOuterInfoMagicBaseKind other(kAnchor, kTarget, 0, 99, -1, false, 8);
  EXPECT_EQ(other.getTitleTextId(), id("SYS_MES_outer_magic_base"));
  EXPECT_TRUE(sameRect(other.getCellUv(), Panel::Rect{0.0f, 0.0f, 0.0f, 0.0f}));
  MinimapOuterInfoPortalKind portal(kAnchor, kTarget, 0, 98);
  EXPECT_EQ(portal.getTitleTextId(), id("SYS_MES_outer_info_portal"));
  EXPECT_EQ(portal.getScheme(0), 3);
}

}  // namespace
}  // namespace vask::test::outer_info_panel

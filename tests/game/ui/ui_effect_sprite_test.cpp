/*
 * Steps a three-part pulse effect, a sliding icon and a clear mark by hand and checks positions,
 * sizes and frames against worked times. The pulse effect needs no files: start sets its two
 * points and colour, and update moves it on. The icon slider and the clear mark read layouts that
 * the fixtures hold in memory. A slider first needs its layout loaded and its icon made, then a
 * move and a show, before updates change its position.
 */
#include "game/ui/ui_effect_sprite.h"

#include <gtest/gtest.h>

#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_clear_mark.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

constexpr float kSpriteFrame = 1.0f / 30.0f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

TEST(PointerPulseEffect, ThePulsesFlyStaggeredFromTheStartToTheEndPoint) {
  PointerPulseEffect effect;
  const float from[2] = {0.0f, 100.0f};
  const float to[2] = {300.0f, -50.0f};
  const float red[4] = {1.0f, 30.0f / 255.0f, 30.0f / 255.0f, 1.0f};
  effect.start(from, to, red);
  EXPECT_FLOAT_EQ(effect.colour()[1], 30.0f / 255.0f);
  // One update of 0.02 s: the start clock reads 0.06 s, so only the first
  // pulse has left; a second one brings the clock to 0.12 s.
  effect.update(0.02f);
  EXPECT_EQ(effect.part(1).state, PointerPulseEffect::kWaiting);
  EXPECT_GT(effect.part(0).position[0], 0.0f);
  effect.update(0.02f);
  EXPECT_EQ(effect.part(1).state, PointerPulseEffect::kRunning);
  EXPECT_EQ(effect.part(2).state, PointerPulseEffect::kWaiting);
  EXPECT_GT(effect.part(0).position[0], effect.part(1).position[0]);
  EXPECT_LT(effect.part(0).position[1], 100.0f);
  // Two updates have already run, so the total is frames + 2. The limit of 60 keeps an effect that
  // never ends from hanging the test.
  int frames = 0;
  for (; frames < 60 && effect.isEnabled(); ++frames) effect.update(0.02f);
  EXPECT_TRUE(effect.isFinished());
  EXPECT_NEAR(effect.part(2).position[0], 300.0f, 1e-3f);
  // Each pulse flies 0.25 s; the last leaves in the fourth update (the start
  // clock runs three times as fast), so all have landed after 17 updates.
  EXPECT_LE(frames + 2, 17);
}

TEST(PointerPulseEffect, ThreePulsesGrowAndFadeAtOnePoint) {
  PointerPulseEffect effect;
  // An effect that was never started is not finished either, so waiting for isFinished without a
  // start would not end.
  EXPECT_TRUE(effect.isFinished() == false);
  const float point[2] = {40.0f, 60.0f};
  effect.start(point, point, kWhite);
  EXPECT_TRUE(effect.isEnabled());
  EXPECT_EQ(effect.part(0).state, PointerPulseEffect::kRunning);
  EXPECT_EQ(effect.part(2).state, PointerPulseEffect::kWaiting);
  // These starting values let the first frame pass both comparisons: the side must not shrink and
  // the alpha must fall.
  float lastSize = 0.0f;
  float lastAlpha = 256.0f;
  int frames = 0;
  for (; frames < 30 && !effect.isFinished(); ++frames) {
    effect.update(kSpriteFrame);
    const PointerPulseEffect::Part& first = effect.part(0);
    // A finished part keeps its alpha, so the strict fall checked below would fail on the frames
    // after it ends.
    if (first.state == PointerPulseEffect::kDone) continue;
    const float side = PointerPulseEffect::kQuadSize * first.size;
    EXPECT_GT(side, 64.0f);
    EXPECT_LE(side, 102.4f + 1e-3f);
    EXPECT_GE(side, lastSize);
    EXPECT_LT(first.alpha, lastAlpha);
    lastSize = side;
    lastAlpha = first.alpha;
    EXPECT_FLOAT_EQ(first.position[0], 40.0f);
  }
  // 0.25 s each, the last started 0.2 s in (the start clock runs three
  // times as fast as the frames).
  EXPECT_TRUE(effect.isFinished());
  // The start clock gains 0.1 s a frame, so the last pulse leaves at about frame 2. Its 0.25 s
  // then take 7.5 frames, rounded up to 8, which makes 10.
  EXPECT_LE(frames, 10);
  // The final sides are 1, 0.8 and 0.6 times 102.4, so each later pulse ends smaller than the one
  // before.
  struct Case {
    std::int32_t part;
    float side;
  } cases[] = {{0, 102.4f}, {1, 81.92f}, {2, 61.44f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(PointerPulseEffect::kQuadSize * effect.part(c.part).size, c.side, 1e-3f) << c.part;
    EXPECT_NEAR(effect.part(c.part).alpha, 0.0f, 1e-3f) << c.part;
  }
  // Finished: nothing moves until the next start.
  const float size = effect.part(0).size;
  effect.update(kSpriteFrame);
  effect.draw();
  EXPECT_FLOAT_EQ(effect.part(0).size, size);
  EXPECT_FALSE(effect.isEnabled());
}

TEST(PointerPulseEffect, APulseTravelsFromItsStartToItsEnd) {
  PointerPulseEffect effect;
  const float from[2] = {0.0f, 0.0f};
  const float to[2] = {100.0f, -50.0f};
  effect.start(from, to, kWhite);
  effect.update(kSpriteFrame);
  EXPECT_GT(effect.part(0).position[0], 0.0f);
  EXPECT_LT(effect.part(0).position[0], 100.0f);
  // 30 frames are a full second, well past the last landing, and the end point must then be met
  // without overshoot.
  for (int frame = 0; frame < 30; ++frame) effect.update(kSpriteFrame);
  EXPECT_FLOAT_EQ(effect.part(0).position[0], 100.0f);
  EXPECT_FLOAT_EQ(effect.part(2).position[1], -50.0f);
  // A restart runs again.
  effect.start(from, from, kWhite);
  EXPECT_FALSE(effect.isFinished());
  // Part 1 is back at the new start point before an update has run, although it had ended at x
  // 100.
  EXPECT_FLOAT_EQ(effect.part(1).position[0], 0.0f);
}

class IconSliderResultTest : public test::D2aLayoutFiles {
protected:
  // The base class sets up first, and only then is the layout file added. Its six labels cover
  // five frames each, end to end.
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    addFile(IconSliderResult::kLayout, ovn::test::writeD2bTimeline({{"to_active", 0, 5}, {"to_add_slot", 5, 10},
                                                                    {"add_slot", 10, 15}, {"loop_active", 15, 20},
                                                                    {"to_disable", 20, 25}, {"loop_passive", 25, 30}}));
  }
  // The tests call this once per pass, so a load moves on in steps between the checks.
  static void pump() { ovn::Loader::getInstance()->update(); }
};

TEST_F(IconSliderResultTest, TheIconIsMadeWhileTheLayoutLoadsAndThenSlides) {
  IconSliderResult slider;
  // False means there is nothing to wait for, not that an icon exists: without a layout there is
  // none.
  EXPECT_FALSE(slider.createIcon());
  slider.createLayout();
  slider.setSkillId(12);
  EXPECT_TRUE(slider.createIcon());
  ASSERT_NE(slider.icon(), nullptr);
  D2aObjAddSlotButton* icon = slider.icon();
  // True means the layout is still loading, so the call is repeated with a loader update after
  // each try. The icon made by the first call is kept, not replaced.
  for (int pass = 0; pass < 50 && slider.createIcon(); ++pass) pump();
  EXPECT_FALSE(slider.createIcon());
  EXPECT_EQ(slider.icon(), icon);
  ASSERT_EQ(slider.layout()->state(), ovn::D2aTask::kStateReady);

  const float from[2] = {0.0f, 0.0f};
  const float to[2] = {90.0f, 30.0f};
  slider.moveTo(from, to);
  EXPECT_TRUE(slider.isMoving());
  // Not shown yet: no update moves it.
  slider.update(kSpriteFrame);
  EXPECT_FLOAT_EQ(slider.x(), 0.0f);
  slider.show();
  EXPECT_TRUE(slider.isActive());
  EXPECT_EQ(test::playingState(*slider.icon()), 5);
  slider.update(kSpriteFrame);
  // The slide is linear over 0.15 s: one frame is 0.0333 / 0.15 = 0.222 of the way, so x is 20.
  EXPECT_NEAR(slider.x(), 90.0f * (kSpriteFrame / 0.15f), 1e-3f);
  // Counting starts at 1 for the update above. 0.15 s are 4.5 frames, so the fifth arrives and is
  // held to the end point.
  int frames = 1;
  for (; frames < 20 && !slider.isArrived(); ++frames) slider.update(kSpriteFrame);
  EXPECT_TRUE(slider.isArrived());
  EXPECT_EQ(frames, 5);
  EXPECT_FLOAT_EQ(slider.x(), 90.0f);
  EXPECT_FLOAT_EQ(slider.y(), 30.0f);
  EXPECT_FALSE(slider.isActive());

  // A return slides back by the offset and rests idle.
  const float offset[2] = {30.0f, 0.0f};
  slider.startReturn(offset);
  EXPECT_TRUE(slider.isReturning());
  // Arriving switched the slider off, so it has to be shown again before the return can move. It
  // ends at 90 - 30 = 60.
  slider.show();
  for (int frame = 0; frame < 10; ++frame) slider.update(kSpriteFrame);
  EXPECT_FALSE(slider.isReturning());
  EXPECT_EQ(slider.state(), IconSliderResult::kIdle);
  EXPECT_FLOAT_EQ(slider.x(), 60.0f);
  slider.setDuration(0.5f);
  slider.moveBack(to);
  // Ten frames are about 0.33 s, short of the new 0.5 s, so the slide cannot have arrived.
  for (int frame = 0; frame < 10; ++frame) slider.update(kSpriteFrame);
  EXPECT_TRUE(slider.isMoving());
  slider.draw();
}

TEST_F(IconSliderResultTest, ASliderWithoutItsLayoutNeverGetsAnIcon) {
  // This removes the layout that SetUp added, so the load below finds no file.
  platform::file::clearMemoryFiles();
  IconSliderResult slider;
  slider.createLayout();
  for (int pass = 0; pass < 50 && !slider.layout()->checkLoaded(); ++pass) pump();
  EXPECT_FALSE(slider.createIcon());
  EXPECT_EQ(slider.icon(), nullptr);
  // Without an icon show does not switch the slider on, so the start and update below leave x at
  // 0.
  slider.show();
  EXPECT_FALSE(slider.isActive());
  const float from[2] = {0.0f, 0.0f};
  const float to[2] = {10.0f, 0.0f};
  slider.start(from, to, kWhite);
  slider.update(kSpriteFrame);
  EXPECT_FLOAT_EQ(slider.x(), 0.0f);
}

class ClearMarkTest : public test::D2aLayoutFiles {};

TEST_F(ClearMarkTest, TheRateChoosesTheFrameWithinTheLabel) {
  const auto file = ovn::test::clearMarkLayoutFile();
  addFile(file.name, file.bytes);
  ovn::D2aTask* task = loadFile(file.name);
  D2aObjClearMark mark(task);
  EXPECT_EQ(test::messageText(task, "m_clear"), u"");
  EXPECT_EQ(test::messageText(task, "m_clear_n"), u"");
  // Rates are held to 0 to 1 and spread over the label's frames, 10 to 30 for active and 0 to 10
  // for passive. Active 0.5 gives 10 + 0.5 * 20 = 20, and active 2.0 stops at 30.
  struct Case {
    bool active;
    float rate, frame;
  } cases[] = {{true, 0.5f, 20.0f}, {true, -1.0f, 10.0f}, {true, 2.0f, 30.0f}, {false, 0.5f, 5.0f}, {false, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    if (c.active) {
      mark.setActive(c.rate);
    } else {
      mark.setPassive(c.rate);
    }
    EXPECT_FLOAT_EQ(mark.getFrame(), c.frame) << c.active << " " << c.rate;
    EXPECT_TRUE(mark.isState(c.active ? D2aObjClearMark::kActive : D2aObjClearMark::kPassive));
  }
  // A mark without a task must accept calls; the test only needs this one to return.
  D2aObjClearMark bare(nullptr);
  bare.setActive(0.5f);
}

}  // namespace
}  // namespace vask

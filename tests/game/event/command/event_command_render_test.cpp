// The render commands as event scripts call them: what reaches the scene
// effect area and, through its hand-over, the render configuration, and
// when each command is done.
#include "game/event/command/event_command_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "game/event/command/event_command_render_filter.h"
#include "game/event/subtask/event_render.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_render_test {

using ovn::math::Vector4;

// A quarter second is exact in binary floating point, so frame times add up without rounding: four
// frames are exactly 1 s and eight are exactly 2 s. The checks just before and just after a
// command's time rely on this.
constexpr float kDt = 0.25f;

// Each test writes a small event script, runs it frame by frame and compares two places: the
// overrides kept in area_ and the render configuration that drawn() fills from them. Commands that
// write the configuration directly are read there without a hand-over.
class RenderCommandTest : public EventRuntimeTest {
protected:
  // The base comes first because root_ and manager_ are used below it. The configuration and the
  // area must both exist before an event validates its commands.
  void SetUp() override {
    EventRuntimeTest::SetUp();
    ovn::RenderConfig::create();
    area_ = SceneEffectArea::createInstance(&root_);
    ASSERT_NE(area_, nullptr);
    // Starts the tasks that timed values need. One test removes them again with clearTasks() to
    // show what the commands do without them.
    manager_->setTask(0x400 | 0x800);
  }
  // The event side goes first, while the configuration still exists. The hooks are static, so a
  // projection set by one test would reach the next if they were not emptied here. Both destroy()
  // calls also run when there is nothing left to destroy, as after the tests that remove the
  // configuration themselves.
  void TearDown() override {
    EventRuntimeTest::TearDown();
    ovn::RenderConfig::destroy();
    ovn::RenderConfig::hooks = {};
    ovn::GraphicsContext::destroy();
  }
  // "ev_render" with body, started and run one frame.
  void play(const std::string& body) {
    // One frame has already run when this returns, so later frame counts start from there. A
    // failed ASSERT leaves only this helper, not the calling test.
    addEvent("ev_render", body);
    loadEvents({"ev_render"});
    ASSERT_TRUE(invoker_->startEvent("ev_render", 0, false, 0));
    frame(kDt);
  }
  // A blocking event enters the event mode (the stage acknowledging it)
  // and leaves it when it ends.
  void passEventMode() {
    // Used to show which values return once the event mode ends. loadEvents names "ev_render"
    // again beside the new event, so the test must have called play() before.
    addEvent("ev_mode", "", "setCoroutineNormalFlag()");
    loadEvents({"ev_render", "ev_mode"});
    ASSERT_TRUE(invoker_->startEvent("ev_mode", 0, false, 0));
    frame(kDt);
    const std::int32_t acks[] = {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB,
                                 EventInvoker::kCodeGadgetAck};
    for (std::int32_t code : acks) {
      message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    }
    // The mode is 0 before it is entered as well as after it is left, so a 0 counts as the end
    // only once a 2 has been seen. The limit of 40 frames, or 10 s, turns a mode that never ends
    // into a failure instead of a hang.
    bool entered = false;
    for (int i = 0; i < 40 && !(entered && invoker_->eventMode() == 0); ++i) {
      frame(kDt);
      entered = entered || invoker_->eventMode() == 2;
    }
    ASSERT_TRUE(entered);
    ASSERT_EQ(invoker_->eventMode(), 0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame(kDt);
  }
  // Goes directly after the command it applies to, which is why the text has a space at both ends.
  // at(5, 3) gives id 5 and a start at 3 s; the times are written with six decimals.
  static std::string at(int id, float start = 0.0f, float end = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", " +
           std::to_string(end) + ") ";
  }
  // The index counts pushed commands from 0, while the ids given through at() start at 1, so at(1)
  // usually belongs to command(0). The result is null once the event's task is gone or when the
  // index is past the last command.
  EventCommandBase* command(std::uint32_t i) const {
    return task("ev_render") ? task("ev_render")->commandAt(i) : nullptr;
  }
  // Ended, or released with its finished event.
  bool done(std::uint32_t i) const { return !command(i) || command(i)->state_ >= EventCommandBase::kStateEnded; }
  // What the renderer draws with: the area's hand-over.
  ovn::RenderConfig& drawn() {
    // Calling this changes state, as it writes the area's values into the configuration. The
    // returned reference is to the single instance, so a copy of the reference kept by a test also
    // sees later writes.
    area_->handOver();
    return *ovn::RenderConfig::getInstance();
  }
  // Compares to about a hundredth, not exactly, because a colour may have been converted to HSV
  // and back on its way here. Alpha is not looked at; got needs three elements.
  static void expectRgb(const float* got, float r, float g, float b) {
    EXPECT_NEAR(got[0], r, 0.011f);
    EXPECT_NEAR(got[1], g, 0.011f);
    EXPECT_NEAR(got[2], b, 0.011f);
  }

  SceneEffectArea* area_ = nullptr;
};

// ---- Base ----

TEST_F(RenderCommandTest, TheFamilyBindsItsFortyNineNamesInOrder) {
  // Valid indices are 0 to 48, so 49 is the first one past the end and must give null. The first,
  // a middle and the last name are pinned, so a name inserted or removed between them shows up as
  // a shift.
  ASSERT_EQ(renderCommandCount(), 49);
  EXPECT_STREQ(renderCommandName(0), "render_setBloomEnable");
  EXPECT_STREQ(renderCommandName(38), "render_setLightLightSyncMode");
  EXPECT_STREQ(renderCommandName(48), "render_endColorShift");
  EXPECT_EQ(renderCommandName(49), nullptr);
}

TEST_F(RenderCommandTest, WithoutTheRenderConfigurationTheCommandFailsItsCheck) {
  // Destroyed after SetUp has made the area, so the configuration is the one thing absent when the
  // command validates.
  ovn::RenderConfig::destroy();
  play("render_setBloomWeight(0.25, 0, false)" + at(1));
  EXPECT_NE(std::string(EventCommandBase::lastErrorLine()).find("ovn::RenderConfig == NULL"), std::string::npos);
  // No override flag means the command never got as far as touching the area.
  EXPECT_EQ(area_->overrideFlags_, 0u);
}

TEST_F(RenderCommandTest, WithoutTheSubTasksTheCheckPassesAndTimedValuesLandAtOnce) {
  manager_->clearTasks();
  play("render_setBloomWeight(0.25, 2, false)" + at(1) + "render_setFogColor({1, 0, 0}, 2, false)" + at(2));
  // The missing sub-task is noted in the status text, yet the next line shows the command started:
  // this part of the check reports without refusing.
  EXPECT_STREQ(command(1)->statusText_.c_str(), "EventRenderMaterial == NULL");
  EXPECT_TRUE(command(0)->started_);
  // Only one 0.25 s frame of the 2 s has run, so an interpolated value would still be on its way.
  // The full value shows it was written directly.
  EXPECT_FLOAT_EQ(drawn().bloomWeight, 0.25f);
  expectRgb(drawn().fogColor, 1.0f, 0.0f, 0.0f);
  EXPECT_FALSE(done(0));  // it still waits its time
}

TEST_F(RenderCommandTest, AValueWithoutTimeLandsInItsFrameAndOneWithTimeWaitsPastIt) {
  play("render_setBloomWeight(0.25, 0, false)" + at(1) + "render_setBloomScale(3, -1, false)" + at(2) +
       "render_setBloomThreshold(0.5, 2, false)" + at(3));
  EXPECT_FLOAT_EQ(drawn().bloomWeight, 0.25f);
  EXPECT_FLOAT_EQ(drawn().bloomScale, 3.0f);  // a negative time is none
  EXPECT_TRUE(done(0));
  EXPECT_TRUE(done(1));
  // Read from the area's own values, which the override does not change, so it is still the start
  // of the fade after the command has begun.
  const float from = area_->current_.bloomThreshold;
  frames(4);  // 1 s of the 2
  // The tolerance is wide because play() has already run a frame, so the fade can be one step
  // further than the halfway point calculated here.
  EXPECT_NEAR(drawn().bloomThershold, from + (0.5f - from) * 0.5f, 0.2f);
  frames(4);  // the run timer at 2 s: not past it yet
  // A command ends when its timer is greater than its time, not equal to it. Eight frames after
  // the start the timer is at 2.0, which is not past 2; the ninth brings 2.25 and ends it.
  EXPECT_FALSE(done(2));
  EXPECT_FLOAT_EQ(drawn().bloomThershold, 0.5f);
  frame(kDt);
  EXPECT_TRUE(done(2));
}

TEST_F(RenderCommandTest, TheLaterOfTwoInterpolationsIsDrawnAndTheAreasOwnValueReturnsAfterTheEventMode) {
  const float own = area_->current_.bloomWeight;
  // Both commands fade the same value from the same frame, the first toward 4 over 2 s and the
  // second toward 1 over 1 s.
  play("render_setBloomWeight(4, 2, false)" + at(1) + "render_setBloomWeight(1, 1, false)" + at(2));
  frames(1);
  EXPECT_LT(drawn().bloomWeight, 2.0f);  // the second, toward 1, writes last
  frames(4);
  // At 1.5 s the first fade is three quarters done: own + (4 - own) * 0.75, which is 3 or more for
  // any own value from 0 up.
  EXPECT_GT(drawn().bloomWeight, 2.0f);  // the second done: the first takes over
  frames(4);
  // The finished fade leaves its value in the override. It is dropped only when the event mode
  // ends, not when the command does.
  EXPECT_FLOAT_EQ(drawn().bloomWeight, 4.0f);
  passEventMode();
  EXPECT_FLOAT_EQ(drawn().bloomWeight, own);
}

TEST_F(RenderCommandTest, AnInterpolationGoesOnAfterTheEventIsSkipped) {
  // The pushed test command keeps the event running, so there is still something to skip while the
  // fade is under way.
  play("render_setBloomWeight(4, 2, false)" + at(1) + " test_pushCommand(0, 0, 0, 5, 0)");
  const float start = area_->current_.bloomWeight;
  task("ev_render")->pushRequestSkip(true);
  frames(2);
  const float after = drawn().bloomWeight;
  EXPECT_GT(after, start);
  // Staying below 4 shows that the skip neither jumps to the end value nor stops the fade, which
  // now runs without its command.
  EXPECT_LT(after, 4.0f);
  frames(8);
  EXPECT_FLOAT_EQ(drawn().bloomWeight, 4.0f);
}

TEST_F(RenderCommandTest, AVectorOfTwoElementsIsTheZeroVector) {
  // Mask 7 selects x, y and z. The zeros must therefore come from the short vector, as a component
  // outside the mask would keep the area's own value.
  play("render_setColorMtxR2rgb({1, 2}, 0, 7)" + at(1));
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.x, 0.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.y, 0.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.z, 0.0f);
}

// ---- Bloom and colour ----

TEST_F(RenderCommandTest, UseDefaultTakesTheAreasOwnValueWhateverTheScriptsValue) {
  // The own values are chosen to differ from the script's false and 0.5, so the result shows which
  // side was used.
  area_->current_.bloomEnable = true;
  area_->current_.bloomThreshold = 0.75f;
  play("render_setBloomEnable(false, true)" + at(1) + "render_setBloomThreshold(0.5, 0, true)" + at(2));
  EXPECT_TRUE(drawn().bloomEnable);
  EXPECT_FLOAT_EQ(drawn().bloomThershold, 0.75f);
  // Taking the default still counts as an override: the flag is set and the area's own values are
  // written into it.
  EXPECT_NE(area_->overrideFlags_ & SceneEffectArea::kOverrideBloom, 0u);
}

TEST_F(RenderCommandTest, TheMultiplyColourFadesToRedAndItsOffSwitchUndoesTheColourSetting) {
  // Mask 5 is 1 + 4, the bits of x and z, so the 9 given for y must not appear anywhere.
  play("render_setColorMtxEnable(true)" + at(1) + "render_setColorMtxR2rgb({0.5, 9, 0.25}, 0, 5)" + at(2));
  EXPECT_TRUE(drawn().colorMtxEnable);
  expectRgb(drawn().colorFilterMultiply, 1.0f, 1.0f, 1.0f);  // white while overridden
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.x, 0.5f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.y, area_->current_.cmtxRToRgb.y);  // mask 5: x and z
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxRToRgb.z, 0.25f);

  addEvent("ev_red", "render_setColorFilterMultColor(true, {1, 0, 0}, 1)" + at(1) +
                         "render_setColorMtxG2rgb({5, 5, 5}, 1, 0)" + at(2));
  loadEvents({"ev_render", "ev_red"});
  ASSERT_TRUE(invoker_->startEvent("ev_red", 0, false, 0));
  frame(kDt);
  // The result is not needed here, only the hand-over.
  drawn();
  frames(2);
  const float* colour = drawn().colorFilterMultiply;
  // From white to red only green and blue move. Three frames of the 1 s fade have run, so green
  // has to be strictly between 1 and 0 while red stays at 1.
  EXPECT_NEAR(colour[0], 1.0f, 0.011f);
  EXPECT_LT(colour[1], 0.9f);
  EXPECT_GT(colour[1], 0.1f);
  frames(2);
  expectRgb(drawn().colorFilterMultiply, 1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(area_->overrides_.cmtxGToRgb.y, area_->current_.cmtxGToRgb.y);  // mask 0: nothing
  // The filter's enable follows the area's own colour setting, not the true passed by the script.
  EXPECT_EQ(drawn().colorFilterEnable, area_->current_.colorSettingEnable);

  addEvent("ev_off", "render_setColorFilterMultColor(false, {0, 1, 0}, 0)" + at(1));
  loadEvents({"ev_render", "ev_red", "ev_off"});
  ASSERT_TRUE(invoker_->startEvent("ev_off", 0, false, 0));
  frame(kDt);
  // The multiply colour and the colour matrix share one override flag. Switching the colour off
  // therefore also takes back the matrix enable set by "ev_render", as the next check shows.
  EXPECT_EQ(area_->overrideFlags_ & SceneEffectArea::kOverrideColorSetting, 0u);
  EXPECT_EQ(drawn().colorMtxEnable, area_->current_.colorMtxEnable);
}

TEST_F(RenderCommandTest, AMaskOfZeroChangesNothingYetWaitsItsTime) {
  play("render_setColorMtxAddYcbColor({5, 5, 5}, 1, 0)" + at(1));
  // The flag goes up even though no component is selected, so the area's own values are now drawn
  // through the override.
  EXPECT_NE(area_->overrideFlags_ & SceneEffectArea::kOverrideColorSetting, 0u);
  frames(3);
  EXPECT_FALSE(done(0));
  EXPECT_FLOAT_EQ(area_->overrides_.ycbcrAdd.x, area_->current_.ycbcrAdd.x);
  frames(2);
  EXPECT_TRUE(done(0));
}

// ---- Damage and hit blur ----

TEST_F(RenderCommandTest, TheDamageEffectSwitchesOnAtOnceAndFadesItsValuesTogether) {
  // The last command starts at 3 s, after the 2 s fade is over, so the two do not write the damage
  // colour at the same time.
  play("render_setDamageEffect(true, 1, {0.2, 0.8}, {1, 0, 0}, 0.5, 2)" + at(1) +
       "render_setHitBlurEnable(true)" + at(2) + "render_setHitBlurCenter({0.25, 0.25}, 0, 2)" + at(3) +
       "render_setHitBlurEndTime(0.3)" + at(4) + "render_setDamageEffectColor(7, {0, 0, 1}, 1, 0, 9)" + at(5, 3));
  EXPECT_TRUE(drawn().damageEnable);
  EXPECT_GT(drawn().damageParam[1], 0.7f);  // on its way from 0.7 to 0.8
  EXPECT_LT(drawn().damageParam[1], 0.8f);
  frames(8);
  EXPECT_FLOAT_EQ(drawn().damageWeight, 1.0f);
  EXPECT_FALSE(done(0));  // 2 s run: not past its time yet
  EXPECT_FLOAT_EQ(drawn().damageParam[0], 0.2f);
  EXPECT_FLOAT_EQ(drawn().damageParam[1], 0.8f);
  expectRgb(drawn().damageColor, 1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(drawn().damageColor[3], 0.5f, 1e-5f);
  ovn::RenderConfig& config = *ovn::RenderConfig::getInstance();
  EXPECT_FLOAT_EQ(config.hitBlurCenter[0], 0.5f);  // mask 2: only y
  EXPECT_FLOAT_EQ(config.hitBlurCenter[1], 0.25f);
  EXPECT_FLOAT_EQ(config.hitBlurEndTime, 0.3f);
  frames(4);  // the colour at 3 s, whatever its ignored arguments
  expectRgb(drawn().damageColor, 0.0f, 0.0f, 1.0f);
  passEventMode();
  EXPECT_TRUE(config.hitBlurEnable);  // nothing switches it off again
}

// ---- Fog and light ----

TEST_F(RenderCommandTest, FogFadesToGreyOrTheAreasOwnAndTheInertFogValuesOnlyWait) {
  // The area stores its fog colour as HSV while scripts give RGB, so the own blue has to be
  // converted before it is set.
  area_->current_.fogColor = SceneEffectArea::rgbToHsv(Vector4{0.0f, 0.0f, 1.0f, 1.0f});
  play("render_setFogColor({0.5, 0.5, 0.5}, 3, false)" + at(1) + "render_setFogNear(10, 2, false)" + at(2) +
       "render_setLightPower(2, 0, true)" + at(3) + "render_setLightLightSyncMode(1)" + at(4));
  EXPECT_FLOAT_EQ(area_->overrides_.shLightPower, 2.0f);
  EXPECT_EQ(area_->overrideLightSyncMode_, 1);
  frames(6);  // 1.75 s: the fade advanced in the frame it started
  // 1.75 / 3 is 0.5833, so red is 0.5 * 0.5833 = 0.2917 and blue is 1 - 0.5 * 0.5833 = 0.7083. The
  // fade mixes in RGB: mixing saturation and value instead would give about 0.41 for the lowest
  // component.
  expectRgb(drawn().fogColor, 0.2917f, 0.2917f, 0.7083f);
  EXPECT_FALSE(done(1));
  frames(3);
  EXPECT_TRUE(done(1));
  frames(4);
  expectRgb(drawn().fogColor, 0.5f, 0.5f, 0.5f);

  addEvent("ev_back", "render_setFogColor({1, 1, 0}, 0, true)" + at(1));
  loadEvents({"ev_render", "ev_back"});
  ASSERT_TRUE(invoker_->startEvent("ev_back", 0, false, 0));
  frame(kDt);
  // With the last argument true and no time, the own blue is back in the same frame and the
  // script's yellow is ignored.
  expectRgb(drawn().fogColor, 0.0f, 0.0f, 1.0f);
  passEventMode();
  EXPECT_EQ(area_->overrideLightSyncMode_, 0);
}

// ---- Filters ----

TEST_F(RenderCommandTest, TheColourShiftWobblesHoldsAndGoesOffWithItsCommands) {
  ovn::RenderConfig& config = *ovn::RenderConfig::getInstance();
  {
    // Driven by hand inside a block of its own, so that the closing brace runs the destructor,
    // which is what switches the shift off.
    EventCommandRender_startColorShift wobble;
    wobble.start();
    EXPECT_TRUE(config.colorShiftEnable);
    // Returns what the last update said, so step(n) tells whether the command is finished after n
    // steps of 0.05 s.
    const auto step = [&](int n) {
      bool finished = false;
      for (int i = 0; i < n; ++i) finished = wobble.update(0.05f);
      return finished;
    };
    step(2);
    EXPECT_NEAR(config.colorShiftOffset, 0.01f, 1e-4f);  // at 0.1 s
    step(4);
    EXPECT_NEAR(config.colorShiftOffset, -0.01f, 1e-4f);  // at 0.3 s
    // 2 + 4 + 13 steps make 0.95 s, just short of the end. The two steps that follow go to 1.05 s,
    // so rounding in the summed time cannot leave the command slightly below 1 s.
    EXPECT_FALSE(step(13));
    EXPECT_TRUE(step(2));  // at 1 s
    EXPECT_FLOAT_EQ(config.colorShiftOffset, -0.003f);
  }
  EXPECT_FALSE(config.colorShiftEnable);  // the command gone, the shift is off

  // In an event the shift holds until the event's task lets its commands go.
  play("render_startColorShift()" + at(1) + " test_pushCommand(0, 0, 0, 3, 0)");
  frames(8);
  EXPECT_TRUE(config.colorShiftEnable);
  EXPECT_FLOAT_EQ(config.colorShiftOffset, -0.003f);
  frames(12);
  EXPECT_FALSE(config.colorShiftEnable);

  // With no time the first update already finishes, clearing both the enable and the offset.
  EventCommandRender_endColorShift end(0.0f);
  config.colorShiftEnable = true;
  end.start();
  EXPECT_TRUE(end.update(kDt));
  EXPECT_FALSE(config.colorShiftEnable);
  EXPECT_FLOAT_EQ(config.colorShiftOffset, 0.0f);

  config.colorShiftEnable = true;
  config.colorShiftOffset = -0.004f;
  // A step of 0.25 divided by infinity is 0, so the progress never leaves the start and update()
  // never reports an end.
  EventCommandRender_endColorShift fade(std::numeric_limits<float>::infinity());
  fade.start();
  EXPECT_FALSE(fade.update(kDt));
  EXPECT_FLOAT_EQ(config.colorShiftOffset, -0.004f);  // an endless fade holds its start
}

TEST_F(RenderCommandTest, TheColourShiftsDestructorsLeaveAGoneRenderConfigurationAlone) {
  auto* start = new ("EventCommandRender_startColorShift") EventCommandRender_startColorShift();
  auto* end = new ("EventCommandRender_endColorShift") EventCommandRender_endColorShift(1.0f);
  // Only the first command is started, so the destructors are tried both after a start and without
  // one. The configuration has to go between start() and the deletes; the test passes if nothing
  // reads the missing instance.
  start->start();
  ovn::RenderConfig::destroy();
  EXPECT_FALSE(start->update(kDt));
  delete start;
  delete end;
  SUCCEED();
}

TEST_F(RenderCommandTest, ARadialBlurSkippedBeforeItsStartStartsNothing) {
  // Replaces the projection with a fixed screen point. On the 960 by 540 area set below, 480 and
  // 270 are the middle, which gives the centre 0.5 checked further down.
  ovn::RenderConfig::hooks.worldToScreen = [](const Vector4&) { return Vector4{480.0f, 270.0f, 0.5f, 1.0f}; };
  ovn::GraphicsContext::create();
  ovn::GraphicsContext::getInstance()->width2D_ = 960;
  ovn::GraphicsContext::getInstance()->height2D_ = 540;
  // The blur would start at 5 s, so the skip reaches it while it is still waiting.
  play("render_setRadialBlur({0, 0, 0}, 1, 0.1, 0.2, 0.3)" + at(1, 5.0f) + " test_pushCommand(0, 0, 0, 9, 0)");
  task("ev_render")->pushRequestSkip(true);
  frames(2);
  ovn::RenderConfig& config = *ovn::RenderConfig::getInstance();
  EXPECT_FALSE(config.radialBlurEnable);

  EventCommandRender_RadialBlur blur(Vector4{}, 1.0f, 0.1f, 0.2f, 0.3f);
  blur.start();
  EXPECT_TRUE(config.radialBlurEnable);
  EXPECT_FLOAT_EQ(config.radialBlurCenter[0], 0.5f);
  EXPECT_FLOAT_EQ(config.radialBlurStopMinTime, 0.6f);
  EXPECT_FLOAT_EQ(config.radialBlurStartMinTime, 0.3f);
  // start() was called directly, without an event around it, so the started mark is set by hand
  // before onSkip() is tried on a running blur.
  blur.started_ = true;
  blur.onSkip();
  EXPECT_FLOAT_EQ(config.radialBlurMaxPower, 0.0f);
}

TEST_F(RenderCommandTest, The2DBlurFadesOutAndHazeAndReversalAreWrittenStraight) {
  // Puts the area in the state of a blur fully on, so the command has something to fade out.
  area_->blurOn_ = true;
  area_->blurWeight_ = 1.0f;
  area_->blurBlendAlpha_ = 0.75f;
  play("render_2DBlur(false, 0, 0, 0, 0)" + at(1) + "render_setHazeWeight(0.5)" + at(2) +
       "render_negaposiReversal(true)" + at(3));
  EXPECT_FALSE(area_->blurOn_);
  EXPECT_FLOAT_EQ(area_->blurBlendAlpha_, 0.75f);  // kept
  area_->updateBlurWeight(0.15f);
  // Each 0.15 s takes 0.5 off the weight, a full fade in 0.3 s. The weight is still 1 before the
  // first of these calls, so the frame run by play() did not move it.
  EXPECT_NEAR(area_->blurWeight_, 0.5f, 1e-5f);
  area_->updateBlurWeight(0.15f);
  EXPECT_NEAR(area_->blurWeight_, 0.0f, 1e-5f);
  ovn::RenderConfig& config = *ovn::RenderConfig::getInstance();
  EXPECT_TRUE(config.hazeEnable);
  EXPECT_FLOAT_EQ(config.hazeWeight, 0.5f);
  EXPECT_TRUE(config.negaPosiEnable);
  EXPECT_FLOAT_EQ(config.negaPosiWeight, 1.0f);

  EventCommandRender_SetHazeWeight off(0.0f);
  off.start();
  // The haze has no switch of its own in the script: a weight of 0 turns it off and 0.5 turned it
  // on.
  EXPECT_FALSE(config.hazeEnable);
  passEventMode();
  // Leaving the event mode clears only the enable; the weight stays at 1.
  EXPECT_FALSE(config.negaPosiEnable);
  EXPECT_FLOAT_EQ(config.negaPosiWeight, 1.0f);
}

// ---- Depth of field ----

TEST_F(RenderCommandTest, PatternsSetTheDepthOfFieldAndOutOfRangeOnesPushNothing) {
  const std::int32_t nearLevel = area_->current_.dofNearTexLv;
  const std::int32_t farLevel = area_->current_.dofFarTexLv;
  // 18 and -1 are outside the patterns and push no command, so pattern 13 becomes command 0 and
  // takes the common parameters.
  play("render_setEzDofPattern(18, 0) render_setEzDofPattern(-1, 0) render_setEzDofPattern(13, 3)" + at(1));
  ASSERT_NE(command(0), nullptr);
  EXPECT_EQ(command(1), nullptr);
  ovn::RenderConfig& config = drawn();
  EXPECT_TRUE(config.ezdofEnable);
  EXPECT_TRUE(config.ezdofWithEffect);
  EXPECT_TRUE(config.ezdofLiteMode);
  EXPECT_FLOAT_EQ(config.ezdofBlurPower, 0.1f);
  EXPECT_FLOAT_EQ(config.ezdofNear, 1.0f);
  EXPECT_FLOAT_EQ(config.ezdofFar, 20.0f);
  EXPECT_FLOAT_EQ(config.ezdofFocal, 10.0f);
  EXPECT_FLOAT_EQ(config.ezdofFocalRange, 2.0f);
  // A pattern sets distances and power but leaves both texture levels at the area's own.
  EXPECT_EQ(area_->overrides_.dofNearTexLv, nearLevel);
  EXPECT_EQ(area_->overrides_.dofFarTexLv, farLevel);

  addEvent("ev_dof", "render_setEzDofEnable(true, false, false, 0.2, {-1, 2}, {1, 5}, {1, 2})" + at(1) +
                         "render_setEzDofEnable(true, true, true, 0.2, {3e9, 0/0}, {1, 5}, {1, 2})" + at(2) +
                         "render_setEzDofPower(-1, 0)" + at(3));
  loadEvents({"ev_render", "ev_dof"});
  ASSERT_TRUE(invoker_->startEvent("ev_dof", 0, false, 0));
  frame(kDt);
  // A level of -1 means keep, so only the far level changes, to 2.
  EXPECT_EQ(area_->overrides_.dofNearTexLv, nearLevel);
  EXPECT_EQ(area_->overrides_.dofFarTexLv, 2);
  EXPECT_FALSE(task("ev_dof")->commandAt(1)->started_);  // the first yields its frame
  frame(kDt);
  EXPECT_EQ(area_->overrides_.dofNearTexLv, INT32_MAX);  // saturated
  EXPECT_EQ(area_->overrides_.dofFarTexLv, 2);           // NaN: kept
  frame(kDt);
  // The power of -1 is raised to 0.
  EXPECT_FLOAT_EQ(area_->overrides_.dofBlurPower, 0.0f);

  addEvent("ev_own", "render_setEzDofPattern(0, 0)" + at(1));
  loadEvents({"ev_render", "ev_dof", "ev_own"});
  ASSERT_TRUE(invoker_->startEvent("ev_own", 0, false, 0));
  frame(kDt);
  // Pattern 0 lifts the whole depth of field override, so the area's own settings count again.
  EXPECT_EQ(area_->overrideFlags_ & SceneEffectArea::kOverrideDof, 0u);
}

// ---- Refused values ----

TEST_F(RenderCommandTest, NumbersThatAreNoneAreRefusedAndTheDrawnValuesStayFinite) {
  const float own = area_->current_.bloomWeight;
  // In Lua 0/0 is NaN and 1/0 is infinity, so scripts can produce both without an error. Values,
  // times and vector components are each tried once.
  play("render_setBloomWeight(0/0, 1, false)" + at(1) + "render_setBloomScale(1, 0/0, false)" + at(2) +
       "render_setFogColor({1/0, 0, 0}, 1, false)" + at(3) + "render_setHitBlurEndScale(-1/0)" + at(4) +
       "render_setColorMtxAddColor({1, 1, 1}, 1, -1)" + at(5) + "render_setHazeWeight(0/0)" + at(6));
  frames(6);
  EXPECT_FLOAT_EQ(drawn().bloomWeight, own);
  EXPECT_TRUE(done(1));  // a NaN time is none
  ovn::RenderConfig& config = drawn();
  for (float v : {config.bloomScale, config.fogColor[0], config.hitBlurEndScale, config.hazeWeight}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  expectRgb(config.colorMatrixRows[3], 1.0f, 1.0f, 1.0f);  // mask -1: every component
}

}  // namespace event_command_render_test
}  // namespace vask::test

// The message elements' curves: their clock in frames of 30 per second with
// its delay, the pop and linear shapes at the times that matter, the ends of
// the phases, and stopping.

#include "game/event/view/anim_element.h"

#include <gtest/gtest.h>

#include <string>

namespace vask {
namespace {

constexpr float kCurveFrame = 1.0f / 30.0f;

struct Outputs {
  float scaleX, scaleY, alpha;
};

void expectOutputs(const AnimCurve& curve, Outputs expected, const char* what) {
  EXPECT_NEAR(curve.scaleX(), expected.scaleX, 1e-4f) << what;
  EXPECT_NEAR(curve.scaleY(), expected.scaleY, 1e-4f) << what;
  EXPECT_NEAR(curve.alpha(), expected.alpha, 1e-4f) << what;
}

TEST(AnimCurveTest, ShapesAtTheirStatedTimes) {
  struct Case {
    bool pop;
    std::int32_t phase;
    float t;
    Outputs expected;
  };
  const Case cases[] = {
      {true, 0, 0.0f, {0.5f, 0.5f, 0.0f}},    {true, 0, 1.0f, {0.85f, 0.85f, 0.5f}},
      {true, 0, 2.0f, {1.2f, 1.2f, 1.0f}},    {true, 0, 3.5f, {1.1f, 1.1f, 1.0f}},
      {true, 0, 5.0f, {1.0f, 1.0f, 1.0f}},    {true, 1, 0.0f, {1.0f, 1.0f, 1.0f}},
      {true, 2, 1.0f, {0.75f, 0.75f, 0.5f}},  {true, 2, 2.0f, {0.5f, 0.5f, 0.0f}},
      {false, 0, 1.5f, {0.5f, 1.0f, 0.75f}},  {false, 0, 3.0f, {1.0f, 1.0f, 1.0f}},
      {false, 2, 1.5f, {0.5f, 1.0f, 0.25f}},  {false, 2, 3.0f, {0.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    PopCurve pop;
    LinearCurve linear;
    AnimCurve& curve = c.pop ? static_cast<AnimCurve&>(pop) : linear;
    curve.evaluate(c.phase, c.t);
    expectOutputs(curve, c.expected, (std::string(c.pop ? "pop" : "linear") + " phase " + std::to_string(c.phase) +
                                      " t " + std::to_string(c.t)).c_str());
  }
  // Any other phase leaves the outputs alone.
  PopCurve pop;
  pop.evaluate(0, 1.0f);
  pop.evaluate(7, 3.0f);
  expectOutputs(pop, {0.85f, 0.85f, 0.5f}, "unknown phase");
}

TEST(AnimCurveTest, ClockCountsFramesAndEatsTheDelayFirst) {
  PopCurve curve;
  curve.startAppear(0.0f);
  curve.update(0.1f);
  EXPECT_NEAR(curve.time(), 3.0f, 1e-4f);
  // A delay of 2: the first 0.1 s only eats it (to -1, which is not carried
  // into the time); the element waits at time 0, invisible.
  curve.startAppear(2.0f);
  EXPECT_EQ(curve.alpha(), 0.0f);
  curve.update(0.1f);
  EXPECT_NEAR(curve.delay(), -1.0f, 1e-4f);
  EXPECT_EQ(curve.time(), 0.0f);
  EXPECT_EQ(curve.alpha(), 0.0f);
  curve.update(kCurveFrame);
  EXPECT_NEAR(curve.time(), 1.0f, 1e-4f);
  expectOutputs(curve, {0.85f, 0.85f, 0.5f}, "one frame after the delay");
  // Nothing moves while inactive.
  TextAnimElement idle;
  idle.update(1.0f);
  EXPECT_EQ(idle.getCurve().time(), 0.0f);
  EXPECT_FALSE(idle.isActive());
}

TEST(AnimCurveTest, PhasesEndAsStated) {
  // Appear turns into shown at its duration and stays active.
  TextAnimElement character;
  character.startAppear(0.0f);
  for (int i = 0; i < 4; ++i) character.update(kCurveFrame);
  EXPECT_EQ(character.getCurve().phase(), AnimCurve::kPhaseAppear);
  character.update(kCurveFrame);
  EXPECT_EQ(character.getCurve().phase(), AnimCurve::kPhaseShown);
  EXPECT_TRUE(character.isActive());
  EXPECT_TRUE(character.isFinished());
  EXPECT_EQ(character.scaleX(), 1.0f);
  character.update(1.0f);
  EXPECT_EQ(character.getCurve().time(), 0.0f);

  // A leaving pop ends at t 2 with scale 0.5 and alpha 0, inactive and
  // finished, however far the last step overshoots.
  character.startDisappear(0.0f);
  EXPECT_FALSE(character.isFinished());
  character.update(kCurveFrame);
  EXPECT_TRUE(character.isActive());
  character.update(0.5f);
  EXPECT_FALSE(character.isActive());
  EXPECT_TRUE(character.isFinished());
  EXPECT_EQ(character.getCurve().time(), 2.0f);
  expectOutputs(character.getCurve(), {0.5f, 0.5f, 0.0f}, "pop gone");

  // A leaving box ends with horizontal scale 0.
  BoxAnimElement box;
  box.startDisappear(0.0f);
  box.update(1.0f);
  EXPECT_FALSE(box.isActive());
  expectOutputs(box.getCurve(), {0.0f, 1.0f, 0.0f}, "box gone");
}

TEST(AnimCurveTest, ZeroDurationsCompleteAtOnceAndStopKeepsTheOutputs) {
  LinearCurve curve;
  curve.setDurations(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  curve.startAppear(0.0f);
  EXPECT_EQ(curve.phase(), AnimCurve::kPhaseShown);
  EXPECT_TRUE(curve.isFinished());
  EXPECT_TRUE(curve.isActive());
  curve.startDisappear(0.0f);
  EXPECT_FALSE(curve.isActive());
  EXPECT_TRUE(curve.isFinished());
  expectOutputs(curve, {0.0f, 1.0f, 0.0f}, "gone at once");

  PopCurve pop;
  pop.startAppear(0.0f);
  pop.update(kCurveFrame);
  pop.stop();
  EXPECT_FALSE(pop.isActive());
  EXPECT_TRUE(pop.isFinished());
  EXPECT_EQ(pop.time(), 0.0f);
  expectOutputs(pop, {0.85f, 0.85f, 0.5f}, "stopped");
}

TEST(AnimElementTest, ColoursBySetAndEdgeStyle) {
  BoxAnimElement box;  // edge style -1: bit 0 set
  EXPECT_EQ(box.edgeColor(), (AnimColor{0.0f, 15 / 255.0f, 45 / 255.0f, 190 / 255.0f}));
  box.setEdgeStyle(10);  // bit 0 clear
  EXPECT_EQ(box.edgeColor(), (AnimColor{1.0f, 1.0f, 1.0f, 190 / 255.0f}));
  EXPECT_EQ(box.secondEdgeColor(), (AnimColor{0.0f, 15 / 255.0f, 45 / 255.0f, 190 / 255.0f}));
  box.setColorSet(1);
  EXPECT_EQ(box.fillColor(), (AnimColor{120 / 255.0f, 120 / 255.0f, 120 / 255.0f, 1.0f}));
  TextAnimElement character;
  character.setColorSet(1);
  EXPECT_EQ(character.characterColor(), (AnimColor{1.0f, 40 / 255.0f, 40 / 255.0f, 1.0f}));
  for (std::int32_t set : {2, -1}) {
    box.setColorSet(set);
    character.setColorSet(set);
    EXPECT_EQ(box.edgeColor(), AnimColor{});
    EXPECT_EQ(box.fillColor(), AnimColor{});
    EXPECT_EQ(character.characterColor(), AnimColor{});
    EXPECT_EQ(character.outlineColor(), AnimColor{});
  }
  // Copies carry their own text.
  character.setText(u"ab", 1);
  TextAnimElement copy = character;
  character.setText(u"c", 1);
  EXPECT_TRUE(copy.text().equals(u"a"));
}

}  // namespace
}  // namespace vask

// The stage select's globe as recorded poses: the turn's length and its
// forward direction, the spins on the small map and in the hand-over, the
// idle wobble's period and size, the hemisphere of a locator, the area
// effect chosen by an area key and the effects the ball gets under their
// kinds.
#include "game/flow/stage_select_sky_ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/name_id.h"

namespace vask::test {
namespace {

using Vector4 = ovn::math::Vector4;
constexpr float kPi = ovn::math::kPi;
constexpr float kDegree = 2.0f * kPi / 360.0f;

// A ball aimed from yaw start at a locator that gives the target yaw
// (above the equator: tilt -50 degrees added).
StageSelectSkyBall aimed(float startYaw, float targetYaw) {
  StageSelectSkyBall ball;
  const float yaw = targetYaw + 50.0f * kDegree;  // the locator's own yaw
  ball.addLocator(1, Vector4{-std::sin(yaw), 1.0f, std::cos(yaw), 0.0f});
  ball.setPose(Vector4{}, Vector4{0.0f, startYaw, 0.0f, 0.0f});
  ball.setTurnTarget(1);
  ball.beginTransition(0.0f, 0.0f, false);
  return ball;
}

TEST(StageSelectSkyBall, TurnLastsHalfASecondPlusHalfPerPiAndGoesForward) {
  const StageSelectSkyBall half = aimed(0.0f, kPi / 2.0f);
  EXPECT_NEAR(half.targetAngles().y, kPi / 2.0f, 1e-4f);
  EXPECT_NEAR(half.turnDuration(), 0.75f, 1e-4f);

  // A target 0.1 rad behind the start is reached the long way round.
  StageSelectSkyBall back = aimed(0.5f, 0.4f);
  EXPECT_NEAR(back.turnDuration(), 0.5f + 0.05f / kPi, 1e-4f);
  float previous = back.angles().y;
  float turned = 0.0f;
  for (int i = 0; i < 40; ++i) {
    back.updateBallTurn(1.0f / 30.0f, "");
    float step = back.angles().y - previous;
    if (step < -kPi) step += 2.0f * kPi;
    EXPECT_GE(step, 0.0f) << i;
    turned += step;
    previous = back.angles().y;
  }
  EXPECT_TRUE(back.isTurnDone());
  EXPECT_NEAR(turned, 2.0f * kPi - 0.1f, 0.05f);
  EXPECT_NEAR(back.angles().y, 0.4f, 1e-3f);
}

// The large view turns over a base of 1 s whatever the yaw step, also one
// whose duration (0.5 s plus half a second per pi) is shorter than the base.
TEST(StageSelectSkyBall, ALargeViewTurnEndsAfterItsBaseWhateverTheYawStep) {
  struct Case {
    float startYaw;
    float targetYaw;
  };
  for (const Case& c : {Case{0.0f, 0.3f}, Case{0.0f, kPi / 2.0f}, Case{-1.5f, 1.5f}, Case{-2.5f, 2.5f}}) {
    StageSelectSkyBall ball = aimed(c.startYaw, c.targetYaw);
    ball.beginTransition(0.0f, 1.0f, false);
    for (int i = 0; i < 29; ++i) ball.updateBallTurn(1.0f / 30.0f, "");
    EXPECT_FALSE(ball.isTurnDone()) << c.targetYaw;
    for (int i = 0; i < 2; ++i) ball.updateBallTurn(1.0f / 30.0f, "");
    EXPECT_TRUE(ball.isTurnDone()) << c.targetYaw << " duration " << ball.turnDuration();
    ball.updateBallTurn(1.0f / 30.0f, "");
    EXPECT_NEAR(ball.angles().y, ball.targetAngles().y, 1e-4f) << c.targetYaw;
  }
}

TEST(StageSelectSkyBall, SpinsOnTheSmallMapAndInTheHandOver) {
  StageSelectSkyBall ball;
  ball.updateSmallMapBall(1.0f);
  EXPECT_NEAR(ball.angles().y, 2.0f * kDegree, 1e-5f);
  EXPECT_NEAR(ball.angles().z, -0.05f, 1e-5f);
  EXPECT_NEAR(ball.position().z, -42.5f, 1e-4f);
  ball.setTurnTarget(0);
  ball.beginTransition(StageSelectSkyBall::kTransitionSeconds, 0.0f, true);
  const float before = ball.angles().y;
  ball.updateBallTurn(0.1f, "");
  EXPECT_NEAR(ball.angles().y - before, 0.4f * kPi, 1e-4f);
  EXPECT_TRUE(ball.isTurnNearlyDone());  // the small map still rules
  // The position eases from the middle to the resting point in 0.75 s.
  for (int i = 0; i < 30; ++i) ball.updateBallPosition(1.0f / 30.0f);
  EXPECT_NEAR(ball.position().x, 17.5f, 1e-4f);
  EXPECT_NEAR(ball.position().y, -12.5f, 1e-4f);
}

TEST(StageSelectSkyBall, WobbleRepeatsEveryThirtySeconds) {
  StageSelectSkyBall ball;
  float highest = 0.0f;
  float highestBob = 0.0f;
  for (int i = 0; i < 900; ++i) {
    ball.updateIdleWobble(1.0f / 30.0f);
    highest = std::fmax(highest, ball.wobbleAngles().y);
    highestBob = std::fmax(highestBob, ball.bobOffset().y);
  }
  EXPECT_NEAR(highest, 2.0f * kDegree, 1e-4f);
  EXPECT_NEAR(highestBob, 0.5f, 1e-3f);
  const float yaw = ball.wobbleAngles().y;
  for (int i = 0; i < 900; ++i) ball.updateIdleWobble(1.0f / 30.0f);
  EXPECT_NEAR(ball.wobbleAngles().y, yaw, 1e-4f);
}

TEST(StageSelectSkyBall, LocatorHemisphereAndAreaEffects) {
  StageSelectSkyBall ball;
  ball.addLocator(1, Vector4{0.0f, 0.0f, 1.0f, 0.0f});   // on the equator: below
  ball.addLocator(2, Vector4{0.0f, 0.1f, 1.0f, 0.0f});
  ball.setTurnTarget(1);
  EXPECT_FLOAT_EQ(ball.targetPosition().y, StageSelectSkyBall::kLowRestingPosition.y);
  EXPECT_NEAR(ball.targetAngles().x, -30.0f * kDegree, 1e-5f);
  ball.setTurnTarget(2);
  EXPECT_FLOAT_EQ(ball.targetPosition().y, StageSelectSkyBall::kRestingPosition.y);
  ball.setTurnTarget(99);  // no locator: the zero direction
  EXPECT_NEAR(ball.targetAngles().y, -85.0f * kDegree, 1e-5f);

  EXPECT_EQ(StageSelectSkyBall::areaEffectIndex("roma_01"), 0);
  EXPECT_EQ(StageSelectSkyBall::areaEffectIndex("varnel_10"), 2);
  EXPECT_EQ(StageSelectSkyBall::areaEffectIndex("teito_03"), 4);
  EXPECT_EQ(StageSelectSkyBall::areaEffectIndex("teito_11"), 0);
  EXPECT_EQ(StageSelectSkyBall::areaEffectIndex(nullptr), 0);
}

// The ball's effects as its gadget gets them: attached under a kind, a
// stop of the kind first; "stop k" for a stop, "name k" for an attach.
class RecordedBallEffects final : public StageSelectBallEffects {
public:
  bool hasBall() const override { return ball; }
  void attach(const char* name, std::int32_t kind) override { calls.push_back(std::string(name) + " " + std::to_string(kind)); }
  void stop(std::int32_t kind) override { calls.push_back("stop " + std::to_string(kind)); }

  bool ball = true;
  std::vector<std::string> calls;
};

// Once the turn is done the area's effect goes onto the ball under kind 2,
// once; an index outside the five attaches an empty name; the screen
// mode's effect goes under kind 4 and leaves no area effect on; leaving the
// small map stops kind 2, the end every kind. Without a ball nothing plays.
TEST(StageSelectSkyBall, TheAreaAndModeEffectsGoOntoTheBallUnderTheirKinds) {
  RecordedBallEffects effects;
  StageSelectSkyBall turned = aimed(0.0f, 0.2f);
  turned.setEffects(&effects);
  for (int i = 0; i < 60; ++i) turned.updateBallTurn(1.0f / 30.0f, "kodai_05");
  EXPECT_EQ(turned.areaEffect(), 3);
  EXPECT_EQ(effects.calls, (std::vector<std::string>{"stop 2", "xu_stageselectarea_000_03 2"}));
  effects.calls.clear();
  turned.playAreaEffect(3);
  turned.playAreaEffect(7);
  EXPECT_EQ(effects.calls, (std::vector<std::string>{"stop 2", " 2"}));
  EXPECT_EQ(turned.areaEffect(), 7);
  effects.calls.clear();
  turned.playModeEffect("xu_stageselect_000_01");
  EXPECT_EQ(effects.calls, (std::vector<std::string>{"stop 4", "xu_stageselect_000_01 4"}));
  EXPECT_EQ(turned.areaEffect(), -1);
  effects.calls.clear();
  turned.leaveSmallMap();
  turned.stopBallEffects();
  EXPECT_EQ(effects.calls, (std::vector<std::string>{"stop 2", "stop -2"}));

  effects.ball = false;
  effects.calls.clear();
  turned.playAreaEffect(1);
  turned.playModeEffect("xu_stageselect_001_01");
  EXPECT_TRUE(effects.calls.empty());
  EXPECT_EQ(turned.areaEffect(), -1);
}

// The large view's anchor: the chosen area's locator turned about y, then
// x, then z by the target angles plus the model's offset, from the ball.
// A straight-up locator (yaw 0, tilt (0, -50, -15) degrees, offset (-10,
// 0, -15)) lands where those turns put it by hand; a missing locator gives
// the ball's own position.
TEST(StageSelectSkyBall, AnchorTurnsTheLocatorAboutYThenXThenZ) {
  StageSelectSkyBall ball;
  ball.addLocator(7, Vector4{0.0f, 2.0f, 0.0f, 0.0f});
  ball.setPose(Vector4{1.0f, 2.0f, 3.0f, 0.0f}, Vector4{});
  ball.setTurnTarget(7);
  EXPECT_TRUE(ball.hasLocator(7));
  const Vector4 anchor = ball.selectionScreenAnchor(7);
  const float up = 2.0f * std::cos(10.0f * kDegree);
  EXPECT_NEAR(anchor.x, 1.0f + up * std::sin(30.0f * kDegree), 1e-4f);
  EXPECT_NEAR(anchor.y, 2.0f + up * std::cos(30.0f * kDegree), 1e-4f);
  EXPECT_NEAR(anchor.z, 3.0f - 2.0f * std::sin(10.0f * kDegree), 1e-4f);
  ball.setTurnTarget(99);
  EXPECT_FALSE(ball.hasLocator(99));
  const Vector4 none = ball.selectionScreenAnchor(99);
  EXPECT_FLOAT_EQ(none.x, 1.0f);
  EXPECT_FLOAT_EQ(none.y, 2.0f);
  EXPECT_FLOAT_EQ(none.z, 3.0f);
}

}  // namespace
}  // namespace vask::test

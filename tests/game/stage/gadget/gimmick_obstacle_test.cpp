// The obstacle kinds: the four-barrelled cannon's turning, its shot on the
// stage rules' request and along a scripted turn; the spell mark that
// follows its area's side; the gate's vanishing effect; the plain blocking
// object switched by label and by kind.
#include "game/stage/gadget/gimmick_obstacle.h"

#include <algorithm>
#include <cmath>

#include "tests/game/stage/gadget/gimmick_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using Obstacle = Recording<Gimmick_Obstacle>;

class ObstacleTest : public GimmickFixture {
protected:
  Obstacle* addObstacle(std::int32_t kind, std::uint8_t hidden = 0) {
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, kind);
    param("wait_effect", "loop_fx");
    param("break_effect", "vanish_fx");
    param("turret_rot_speed", "90");
    param("prepare_time", "0.5");
    param("sleep_time", "2");
    GimmickPlacement placement;
    placement.name = "ob";
    placement.label = "ob_a";
    placement.position = {10.0f, 0.0f, 5.0f, 1.0f};
    placement.hidden = hidden;
    return add<Gimmick_Obstacle>(placement);
  }
  void barrage(std::initializer_list<std::int32_t> kind) {
    message::appendData data;
    for (std::int32_t k : kind) data.intsB.push(k);
    post(Gimmick_Obstacle::kCodeBarrage, data);
    frame();
  }
  void scriptedTurn(float from, float to, float duration, float delay) {
    message::appendData data;
    for (float v : {from, to, duration, delay}) data.floats.push(v);
    post(Gimmick_Obstacle::kCodeScriptedTurn, data);
    frame();
  }
  void areaSide(std::int32_t side) {
    message::appendData data;
    data.pushInt(1);
    data.pushId(group_->id());
    data.intsB.push(side);
    post(Gimmick_Obstacle::kCodeAreaSide, data);
    frame();
  }
  void switchByLabel(const GadgetBase& gadget, bool on) {
    message::appendData data;
    data.pushId(gadget.labelId_);
    data.pushBool(on);
    post(Gimmick_Obstacle::kCodeSwitch, data);
    frame();
  }
  static std::size_t count(const std::vector<std::uint32_t>& cues, const char* cue) {
    return std::count(cues.begin(), cues.end(), ovn::crc32String(cue));
  }
  static std::vector<Obstacle::Play> shots(const Obstacle& cannon) {
    std::vector<Obstacle::Play> out;
    for (const auto& play : cannon.plays) {
      if (play.name == Gimmick_Obstacle::kShotEffect) out.push_back(play);
    }
    return out;
  }
};

TEST_F(ObstacleTest, TheCannonTurnsUntilARequestThenFiresFourBarrelsAndSignalsOnce) {
  Obstacle* cannon = addObstacle(Gimmick_Obstacle::kKindCannon);
  const float yaw = cannon->getRotation().y;
  frames(30);
  EXPECT_NEAR(cannon->getRotation().y - yaw, 1.5707964f, 0.06f);  // 90 degrees a second
  barrage({1});  // another target kind
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kTurning);
  barrage({});  // no list counts as kind 0
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kPreparing);
  EXPECT_EQ(count(cannon->cues, Gimmick_Obstacle::kCueStop), 1u);
  const float aimed = cannon->getRotation().y;
  frames(14);
  EXPECT_TRUE(shots(*cannon).empty());
  frames(2);
  EXPECT_EQ(cannon->getRotation().y, aimed);  // no turning while preparing
  const auto fired = shots(*cannon);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(count(cannon->cues, Gimmick_Obstacle::kCueShot), 1u);
  // Four barrels at the same height and reach, a quarter turn apart, each
  // tilted down and turned 45 degrees off its own direction.
  const Vector4& at = cannon->getPosition();
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Vector4 d{fired[k].at.x - at.x, fired[k].at.y - at.y, fired[k].at.z - at.z, 0.0f};
    EXPECT_NEAR(d.y, 35.5f, 1e-3f);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), std::sqrt(72.0f * 72.0f + 60.0f * 60.0f), 1e-2f);
    const Vector4& next = fired[(k + 1) % 4].at;
    EXPECT_NEAR(d.x * (next.x - at.x) + d.z * (next.z - at.z), 0.0f, 0.5f);
    EXPECT_NEAR(fired[k].rotation.x, -20.0f * ovn::math::kDegreesToRadians, 1e-5f);
    EXPECT_NEAR(fired[k].rotation.y, aimed + static_cast<float>(k) * 1.5707964f + 0.7853982f, 1e-4f);
  }
  frames(3);
  EXPECT_EQ(postedOf(Gimmick_Obstacle::kCodeFired).size(), 1u);
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kCoolingDown);
  // The cool-down ends sleep_time after the request.
  frames(45);
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kTurning);
  EXPECT_EQ(postedOf(Gimmick_Obstacle::kCodeFired).size(), 1u);
}

TEST_F(ObstacleTest, OnThePlayersSideTheCannonStandsAndIgnoresRequestsButFollowsAScriptedTurn) {
  Obstacle* cannon = addObstacle(Gimmick_Obstacle::kKindCannon);
  areaSide(1);
  const float yaw = cannon->getRotation().y;
  frames(10);
  barrage({0});
  EXPECT_EQ(cannon->getRotation().y, yaw);
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kTurning);

  // A turn from 1 down to -1 in one second stops at its end, then fires
  // after the delay.
  scriptedTurn(1.0f, -1.0f, 1.0f, 0.2f);
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kScriptedTurn);
  frames(40);
  EXPECT_FLOAT_EQ(cannon->getRotation().y, -1.0f);
  EXPECT_EQ(shots(*cannon).size(), 4u);
  EXPECT_EQ(cannon->cannonState(), Gimmick_Obstacle::kCoolingDown);
  // A turn without duration takes rate 0 and stands at its end at once.
  scriptedTurn(0.5f, 2.0f, 0.0f, 0.0f);
  EXPECT_EQ(cannon->turnRate(), 0.0f);
  EXPECT_EQ(cannon->getRotation().y, 2.0f);
  frames(3);
  EXPECT_EQ(shots(*cannon).size(), 8u);
  EXPECT_TRUE(std::isfinite(cannon->getRotation().y));
  // A turn of no number is refused.
  scriptedTurn(std::nanf(""), 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(cannon->getRotation().y, 2.0f);
}

TEST_F(ObstacleTest, TheSpellMarkShowsItsEffectOnlyWhileItsAreaIsNotThePlayers) {
  Obstacle* mark = addObstacle(Gimmick_Obstacle::kKindSpellMark);
  frame();
  EXPECT_TRUE(mark->effectOn());
  EXPECT_EQ(mark->played(), std::vector<std::string>{"loop_fx"});
  areaSide(1);
  frame();
  EXPECT_FALSE(mark->effectOn());
  areaSide(2);
  frame();
  EXPECT_TRUE(mark->effectOn());
  EXPECT_EQ(mark->played().size(), 2u);
}

TEST_F(ObstacleTest, TheGateVanishesOnceWhenSwitchedOff) {
  Obstacle* gate = addObstacle(Gimmick_Obstacle::kKindTorii);
  frame();
  EXPECT_EQ(gate->played(), std::vector<std::string>{"loop_fx"});
  switchByLabel(*gate, false);
  frame();
  switchByLabel(*gate, false);
  frame();
  EXPECT_EQ(gate->played(), (std::vector<std::string>{"loop_fx", "vanish_fx"}));
  switchByLabel(*gate, true);
  frame();
  EXPECT_EQ(gate->played().back(), "loop_fx");
}

TEST_F(ObstacleTest, APlainObstacleIsReadyWhileEnabledByLabelOrKind) {
  Obstacle* wall = addObstacle(7, 1);
  frame();
  EXPECT_EQ(wall->ready_, 0);  // hidden at start
  switchByLabel(*wall, true);
  frame();
  EXPECT_EQ(wall->ready_, 1);
  message::appendData byKind;
  byKind.intsB.push(7);
  post(Gimmick_Obstacle::kCodeSwitchKind, byKind);  // no byte: off
  frames(2);
  EXPECT_EQ(wall->ready_, 0);
  EXPECT_EQ(wall->enabled_, 0);
}

}  // namespace
}  // namespace vask::test

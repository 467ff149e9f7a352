// The pillar cannon: its fire cycle against the stage's shared cooldown,
// the turret's short-way turn and the barrel's tilt limits, the boss that
// collapses it (close in its state 3, a bone touching, a hit) and the
// scripted turn.
#include "game/stage/gadget/gimmick_pillar_cannon.h"

#include <cmath>
#include <map>

#include "game/chara/damage/hit_info.h"
#include "game/resource/animated_model.h"
#include "game/sound/sound_manager.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The boss (kind 701) with a model and the state the test gives it.
class Boss final : public ActorBase {
public:
  Boss(ovn::TaskBase* parent, const char* name, std::int32_t kind) : ActorBase(parent, name, kCategoryEnemy) {
    charaId_ = kind;
  }
  void registerStates() override {}
  void execute(float) override {}
  AnimatedModel* getModel(std::int32_t) override { return &model_; }
  // Writes the state id straight into the actor. With no registered states and an empty execute,
  // nothing in this class changes it again between frames.
  void setState(std::uint32_t state) { currentStateId_ = state; }
  // Joint world positions by name id.
  std::map<std::uint32_t, Vector4> joints;

private:
  AnimatedModel model_{0};
};

// The cannon with its boss joints read from the fake boss and the
// collapse cue recorded.
class Cannon : public Recording<Gimmick_PillarCannon> {
public:
  using Recording::Recording;
  ovn::sound::SoundHandle playVoice(std::int32_t sheet, const char* cue, const Vector4*, float,
                                    std::uint32_t) override {
    voices.emplace_back(sheet, cue);
    return {};
  }
  std::vector<std::pair<std::int32_t, std::string>> voices;

protected:
  // The cast is sound only while each boss handed in is a Boss, so spawn them through addBoss. A
  // joint missing from the map gives false and leaves out untouched: a boss whose joints were not
  // filled in has no bone to touch the cannon with.
  bool bossJointPosition(ActorBase& boss, std::uint32_t joint, Vector4& out) const override {
    const auto& joints = static_cast<Boss&>(boss).joints;
    const auto found = joints.find(joint);
    if (found == joints.end()) return false;
    out = found->second;
    return true;
  }
};

class PillarCannonTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    // The collapse test reads the cue sheet's file name back through this instance, so it has to
    // exist before a cannon is set up.
    ASSERT_NE(SoundManager::createInstance(root_), nullptr);
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, 27);
    // Values are text, as in a gadget row. The times are picked to fit the 1/30 s frame: aiming
    // and preparing take 1 + 0.5 = 1.5 s, well inside the 60 frames (2 s) the cooldown test waits,
    // and sleep_time 5 is the cooldown a shot starts.
    param("check_radius", "30");
    param("aim_time", "1");
    param("prepare_time", "0.5");
    param("sleep_time", "5");
    param("turret_rot_speed", "90");
    param("barrel_rot_speed", "3000");
    param("standard_rad", "2");
  }
  // Builds a cannon whose placement carries initialState as text at offset 112, then runs frames
  // until its set-up is over. The row must be assigned before the first of those frames, and it
  // belongs to the fixture, so cannons made in one test share it.
  Cannon* addCannon(const char* initialState = "ACTIVE") {
    GimmickPlacement placement;
    placement.name = "pc";
    placement.label = "pc_a";
    placement.extraOffset = 112;
    placement.extra = initialState;
    const std::uint8_t* bytes = record(placement);
    auto* cannon =
        new ("Gadget") Cannon(group_, "pc", ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    cannon->gadgetData_ = &row_;
    // Bounded, so a cannon that does not finish its set-up fails the expectation below instead of
    // hanging the run.
    for (int i = 0; i < 20 && cannon->isSettingUp(); ++i) frame();
    EXPECT_FALSE(cannon->isSettingUp());
    return cannon;
  }
  // The kind defaults to the one the cannon reacts to; pass another, such as 700, for an actor it
  // has to ignore.
  Boss* addBoss(const Vector4& at, std::int32_t kind = Gimmick_PillarCannon::kBossKind) {
    auto* boss = new ("Boss") Boss(root_, "boss", kind);
    boss->setPosition(at);
    return boss;
  }
  // Posts the label id, then from, to and duration in that order, with angles in degrees and time
  // in seconds. Dispatching with a zero time step delivers the message without running a frame, so
  // the caller can see the scripted state before the turn has advanced.
  void turn(const Gimmick_PillarCannon& cannon, float from, float to, float duration) {
    message::appendData data;
    data.pushId(cannon.labelId_);
    for (float v : {from, to, duration}) data.floats.push(v);
    post(Gimmick_PillarCannon::kCodeScriptedTurn, data);
    messages_->dispatchMain(0.0f);
  }
};

TEST_F(PillarCannonTest, ARunningCooldownHoldsTheAimAndAShotDoesNotExtendIt) {
  Cannon* cannon = addCannon();
  player_.position = {10.0f, 0.0f, 10.0f, 1.0f};
  setPlayer(0, -1);
  // 100 s far outlasts the 30 frames (1 s) below, so the cannon can only track during them.
  manager_->setSharedCooldown(100.0f);
  const float yaw = cannon->yaw();
  frames(30);
  EXPECT_EQ(cannon->firePhase(), Gimmick_PillarCannon::kTracking);
  EXPECT_NE(cannon->yaw(), yaw);  // it follows the player

  manager_->setSharedCooldown(0.0f);
  frames(2);
  EXPECT_EQ(cannon->firePhase(), Gimmick_PillarCannon::kAiming);
  // 2 s cover the 1.5 s of aiming and preparing. The shot then starts a 5 s cooldown, of which
  // about 4.5 s remain here, and that is what holds the cannon in tracking again.
  frames(60);
  EXPECT_GT(manager_->sharedCooldown(), 0.0f);  // the first shot started it
  EXPECT_EQ(cannon->firePhase(), Gimmick_PillarCannon::kTracking);
  // With 2 s still running, a shot that restarted the cooldown would raise it to 5. Only the shot
  // fired at zero, further down, may do that.
  manager_->setSharedCooldown(2.0f);
  cannon->fire();
  EXPECT_EQ(manager_->sharedCooldown(), 2.0f);
  manager_->setSharedCooldown(0.0f);
  cannon->fire();
  EXPECT_EQ(manager_->sharedCooldown(), 5.0f);
}

TEST_F(PillarCannonTest, TheTurretTurnsTheShortWayAndTheBarrelStaysWithinItsLimits) {
  Cannon* cannon = addCannon("SLEEP");
  // Two points just either side of straight behind: their angles lie just
  // inside +pi and -pi. The short way from one to the other crosses pi.
  cannon->turnYaw(100.0f, {0.01f, 0.0f, -1.0f, 1.0f});
  // The 100 s step above is long enough to land on the target in one call, leaving the yaw about
  // 0.01 rad short of a half turn.
  const float start = cannon->yaw();
  EXPECT_NEAR(std::fabs(start), 3.1315928f, 1e-3f);
  // The two directions are about 0.02 rad apart across pi, but about 6.26 rad apart the other way
  // round.
  cannon->turnYaw(0.1f, {-0.01f, 0.0f, -1.0f, 1.0f});
  EXPECT_NEAR(std::fabs(cannon->yaw()), 3.1315928f, 1e-3f);
  // The absolute value is the same for both points, so the check above would also pass if the
  // turret had not moved. A negative product shows that the sign flipped, which means the yaw
  // wrapped at pi.
  EXPECT_LT(cannon->yaw() * start, 0.0f);
  // The tilt angle grows downwards: far below it stops at +10 degrees, far
  // above at -20.
  for (int i = 0; i < 100; ++i) cannon->turnPitch(0.1f, {0.0f, -500.0f, 1.0f, 1.0f});
  EXPECT_NEAR(cannon->pitch(), Gimmick_PillarCannon::kPitchMax, 1e-5f);
  // Starts from the lower stop reached above, so the barrel crosses its whole range. A target 500
  // up at distance 1 is almost vertical, far beyond the limit, and 100 steps of 0.1 s leave time
  // to get there.
  for (int i = 0; i < 100; ++i) cannon->turnPitch(0.1f, {0.0f, 500.0f, 1.0f, 1.0f});
  EXPECT_NEAR(cannon->pitch(), Gimmick_PillarCannon::kPitchMin, 1e-5f);
}

TEST_F(PillarCannonTest, TheBossCollapsesItCloseInItsStateThreeOrWithABoneOrAHit) {
  struct Case {
    const char* name;
    Vector4 bossAt;
    std::uint32_t state;
    Vector4 hand;
    bool collapses;
  };
  // Puts whichever trigger a case is not about out of reach: the body in the hand cases, the hand
  // in the state cases. Each row then tests one cause alone.
  const Vector4 farAway{500.0f, 0.0f, 0.0f, 1.0f};
  // Distance 20 still counts and 21 does not, and state 2 fails at the same 20. For the hand, with
  // standard_rad at 2, the limit lies between 3.4 and 3.6 and is measured horizontally: the hand
  // that collapses the cannon is 40 up.
  for (const Case& c : {Case{"state 3 at 20", {20.0f, 0.0f, 0.0f, 1.0f}, 3, farAway, true},
                        Case{"state 3 at 21", {21.0f, 0.0f, 0.0f, 1.0f}, 3, farAway, false},
                        Case{"state 2 at 20", {20.0f, 0.0f, 0.0f, 1.0f}, 2, farAway, false},
                        Case{"hand 3.4 away, high", farAway, 0, {3.4f, 40.0f, 0.0f, 1.0f}, true},
                        Case{"hand 3.6 away", farAway, 0, {0.0f, 0.0f, 3.6f, 1.0f}, false}}) {
    SCOPED_TRACE(c.name);
    Cannon* cannon = addCannon("SLEEP");
    Boss* boss = addBoss(c.bossAt);
    boss->setState(c.state);
    boss->joints[ovn::crc32String("RightHand")] = c.hand;
    frame();
    // Compared with >= because the frame that starts the collapse may already have moved on to a
    // later collapse state.
    EXPECT_EQ(cannon->cannonState() >= Gimmick_PillarCannon::kCollapseStarted, c.collapses);
    if (c.collapses) {
      ASSERT_EQ(cannon->voices.size(), 1u);
      EXPECT_EQ(cannon->voices[0].first, cannon->cueSheetSlot());
      EXPECT_EQ(cannon->voices[0].second, "CH701_COLLAPSE");
      EXPECT_STREQ(SoundManager::getInstance()->cueSheetFile(cannon->cueSheetSlot()), "ch701_actse.acb");
    }
    // Both actors go, and a frame passes, before the next case; a boss left over from this one
    // could collapse the next cannon.
    boss->kill();
    cannon->kill();
    frame();
  }
}

TEST_F(PillarCannonTest, OnlyTheBossesHitCollapsesIt) {
  Cannon* cannon = addCannon();
  Boss* other = addBoss({500.0f, 0.0f, 0.0f, 1.0f}, 700);
  HitInfo hit;
  hit.attacker = other;
  HitResult result;
  cannon->onDamage(hit, result);
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kActive);
  // This boss stands 500 away and has no joints set, so neither closeness nor a bone can be the
  // cause, only the hit. No frame runs between the hit and the check either.
  hit.attacker = addBoss({500.0f, 0.0f, 0.0f, 1.0f});
  cannon->onDamage(hit, result);
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kCollapseStarted);
  frames(2);
  EXPECT_EQ(cannon->getModel(), nullptr);  // no broken model in the row
  // A collapsed cannon is not switched on again.
  message::appendData on;
  on.pushId(cannon->labelId_);
  on.pushBool(true);
  post(Gimmick_PillarCannon::kCodeSwitch, on);
  frame();
  EXPECT_GE(cannon->cannonState(), Gimmick_PillarCannon::kCollapseStarted);
}

TEST_F(PillarCannonTest, AScriptedTurnRunsItsDurationAndOneOfNoDurationEndsOnTheNextFrame) {
  Cannon* cannon = addCannon("SLEEP");
  turn(*cannon, 0.0f, 90.0f, 1.0f);
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kScriptedTurn);
  // 15 frames are 0.5 s, half of the turn, so 45 degrees or 0.785 rad. The tolerance of 0.06 is
  // slightly more than the 3 degrees (0.052 rad) turned in one frame.
  frames(15);
  EXPECT_NEAR(cannon->yaw(), 0.7853982f, 0.06f);
  // 32 frames in all, about 1.07 s, take the turn past its end. The cannon goes back to sleeping,
  // the state it was placed in, and rests on the end angle exactly, without overshoot.
  frames(17);
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kSleeping);
  EXPECT_NEAR(cannon->yaw(), 1.5707964f, 1e-5f);

  // With no duration there is no fraction to interpolate by, yet the turn still has to finish on
  // its end angle of -30 and not stay at 10.
  turn(*cannon, 10.0f, -30.0f, 0.0f);
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kScriptedTurn);
  frame();
  EXPECT_EQ(cannon->cannonState(), Gimmick_PillarCannon::kSleeping);
  EXPECT_NEAR(cannon->yaw(), -30.0f * ovn::math::kDegreesToRadians, 1e-5f);
}

}  // namespace
}  // namespace vask::test

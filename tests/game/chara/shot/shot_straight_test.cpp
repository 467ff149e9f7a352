// The straight kinds: the plain shot, the ground hugger, the soldier's
// carried shot and the screw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/matrix.h"
#include "game/chara/shot/shot_ground.h"
#include "game/chara/shot/shot_normal.h"
#include "game/chara/shot/shot_screw.h"
#include "game/chara/shot/shot_soldier.h"
#include "game/database/shot_model_source.h"
#include "tests/game/chara/shot/shot_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

class ShotStraightTest : public ShotFixture {
protected:
  // Builds the given class directly in the manager's shot container and fires it, without the
  // launcher. The row's kind therefore does not choose the class, and rows here may leave it out.
  // The tag names the allocation and the shot.
  template <class Kind>
  Kind* make(const ShotLaunchParam& r, const char* tag) {
    auto* shot = new (tag) Kind(manager_->shotContainer(), tag, r);
    shot->fire();
    return shot;
  }
};

TEST_F(ShotStraightTest, ANormalShotFliesAlongItsForwardAndFacesWhereItGoes) {
  // A lifetime of -1 means no limit, so neither shot can run out while it is being measured.
  ASSERT_TRUE(loadShots({ovn::test::shotRow(ShotRowFields{.name = "GO", .speed = 10.0f, .lifetime = -1.0f}),
                         ovn::test::shotRow(ShotRowFields{.name = "STAND", .speed = 0.0f, .lifetime = -1.0f})}));
  ShotLaunchParam r = request("GO");
  // Pitch and yaw are both set so that a mix-up of the axes or a wrong sign would show in the
  // direction.
  r.rotation = Vector4{-0.3f, 0.8f, 0.0f, 0.0f};
  Shot_Normal* go = make<Shot_Normal>(r, "Shot_Normal");
  EXPECT_EQ(go->getType(), 8);
  frame();
  const Vector4 moved = go->getPosition() - r.position;
  // A frame here is 0.1 s, so a speed of 10 gives a step of 1.
  EXPECT_NEAR(ovn::math::vectorLength3(moved), 1.0f, 1e-4f);
  // The new rotation's forward axis is the way the shot went.
  const Vector4 facing = ovn::math::makeRotationFromAngles(go->getRotation()).row[2];
  // Both vectors have length 1, so their dot product reaches 1 only when they point the same way.
  EXPECT_NEAR(ovn::math::dot3Scalar(facing, moved), 1.0f, 1e-4f);
  EXPECT_NEAR(go->getRotation().x, -0.3f, 1e-4f);
  EXPECT_NEAR(go->getRotation().y, 0.8f, 1e-4f);

  r = request("STAND");
  // The roll of 0.4 is there to be lost if the shot rebuilt its rotation from a movement it does
  // not make.
  r.rotation = Vector4{-0.3f, 0.8f, 0.4f, 0.0f};
  Shot_Normal* stand = make<Shot_Normal>(r, "Shot_Normal");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(stand->getPosition().x, 0.0f);
  EXPECT_EQ(stand->getPosition().z, 0.0f);
  // With speed 0 there is no direction of flight to face, and the launch rotation stays exactly as
  // it was.
  EXPECT_EQ(stand->getRotation().z, 0.4f);
}

TEST_F(ShotStraightTest, AGroundShotSitsJustAboveTheGroundButKeepsItsHeightOverADeepGap) {
  ASSERT_TRUE(loadShots({ovn::test::shotRow(ShotRowFields{.name = "G", .lifetime = -1.0f})}));
  // The stages are 40 wide and 100 apart, so a shot launched at one x has just that stage below
  // it.
  stage(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 40.0f, 1.0f, 40.0f);
  stage(Vector4{100.0f, -17.5f, 0.0f, 0.0f}, 40.0f, 1.0f, 40.0f);
  stage(Vector4{200.0f, -18.5f, 0.0f, 0.0f}, 40.0f, 1.0f, 40.0f);
  struct Case {
    float x;
    float expectedY;
  };
  // Each shot starts at height 2. The second ground lies 19.5 below and is found: -17.5 + 0.1 =
  // -17.4. The third lies 20.5 below, beyond the reach of the search, and the height stays 2.
  for (const Case& c : {Case{0.0f, 0.1f}, Case{100.0f, -17.4f}, Case{200.0f, 2.0f}}) {
    Shot_Ground* shot = make<Shot_Ground>(request("G", Vector4{c.x, 2.0f, 0.0f, 0.0f}), "Shot_Ground");
    EXPECT_EQ(shot->getType(), 28);
    frame();
    EXPECT_NEAR(shot->getPosition().y, c.expectedY, 1e-4f) << c.x;
    // The forward flight goes on in each case, including the one where no ground is found.
    EXPECT_NEAR(shot->getPosition().z, 1.0f, 1e-4f) << c.x;
    shot->vanish();
  }
}

TEST_F(ShotStraightTest, ASoldierShotWithoutItsModelCarriesNoEffectAndReleasesNothing) {
  // The row names a child but no flight model, so a child or an effect that did not depend on the
  // model would appear here.
  ASSERT_TRUE(loadShots({ovn::test::shotRow(ShotRowFields{.name = "S", .childShot = "KID", .lifetime = -1.0f}),
                         ovn::test::shotRow(ShotRowFields{.name = "KID"})}));
  Shot_Soldier* shot = make<Shot_Soldier>(request("S"), "Shot_Soldier");
  EXPECT_EQ(shot->getType(), 16);
  for (int i = 0; i < 3; ++i) frame();
  // The shot stays in its first phase for good, since the release needs the model's motion.
  EXPECT_EQ(shot->getPhase(), Shot_Soldier::kPhaseWaiting);
  EXPECT_EQ(shot->getEffectSerial(), 0);
  EXPECT_TRUE(launched_.empty());
  // Lacking a model does not hold up the flight: three steps of 1.
  EXPECT_NEAR(shot->getPosition().z, 3.0f, 1e-4f);
}

// Soldier shots with a pooled flight model (four joints away from the
// shot, none of them "Null_R", no motion: its motion frame stays 0).
class ShotSoldierModelTest : public ShotStraightTest {
protected:
  void SetUp() override {
    ShotStraightTest::SetUp();
    // Has to come before loadShots, which fills the pool through this source.
    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    std::vector<ShotModelJoint> joints(4);
    // Joint j stands at (5, 6 + j, 7), well off the shot, so a child released at a joint could not
    // be mistaken for one released at the shot.
    for (int j = 0; j < 4; ++j) joints[j].translation = Vector4{5.0f, 6.0f + static_cast<float>(j), 7.0f, 0.0f};
    addResolvedFile("shot/soldier.mdl", jointedShotModel(joints));
  }
  void TearDown() override {
    ShotStraightTest::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }
  // Whether the shot's pooled model loaded, with its controller.
  static bool loaded(const ShotBase* shot) {
    // Asserted before the frames run: a shot whose model failed to load behaves like the one
    // without a model, and a test that expects nothing to happen would then pass for the wrong
    // reason.
    const AnimatedModel* m = shotModel(shot->getModelId());
    return m && m->isReady() && m->controller();
  }
};

TEST_F(ShotSoldierModelTest, TheFlightEffectRidesTheModelUntilTheShotIsDeleted) {
  ASSERT_TRUE(loadShots({ovn::test::shotRow(ShotRowFields{.name = "SOLDIER", .flightModel = "shot/soldier.mdl",
                                                          .modelCount = 1, .kind = 11, .lifetime = -1.0f})}));
  Shot_Soldier* shot = make<Shot_Soldier>(request("SOLDIER"), "Shot_Soldier");
  ASSERT_TRUE(loaded(shot));
  frame();
  const auto serial = static_cast<std::uint32_t>(shot->getEffectSerial());
  // Serial 0 stands for no effect, so the lookups below would mean nothing with it.
  ASSERT_NE(serial, 0u);
  EXPECT_EQ(playing(shot, serial), packageOf("xb_ch014_act_006_00"));
  const ovn::EffectPlayRequest* played =
      ovn::EffectManager::getInstance()->findRequest(shot, static_cast<std::int32_t>(serial));
  ASSERT_NE(played, nullptr);
  // The effect is attached to the pooled model, not to the shot, and follows the model's movement.
  EXPECT_EQ(played->target, shotModel(shot->getModelId()));
  // Ending and leaving the list does not stop it; the deletion does.
  shot->vanish();
  // vanish marks the end; the shot leaves the manager's list in the next frame.
  frame();
  ASSERT_FALSE(listed(shot));
  EXPECT_EQ(playing(shot, serial), packageOf("xb_ch014_act_006_00"));
  // A dead task stays allocated for a countdown of passes. One pass more than the countdown brings
  // the shot to its deletion, which is what stops the effect.
  for (int pass = 0; pass <= ovn::TaskBase::kDeleteCountdown; ++pass) manager_->shotContainer()->deleteDeadChildren();
  EXPECT_EQ(playing(shot, serial), nullptr);
}

TEST_F(ShotSoldierModelTest, TheChildLeavesOnceAtTheShotWithoutItsJointAndNeverWhileTimeStandsStill) {
  // Both shots are alive together and each needs a model of its own, hence two in the pool.
  ShotRowFields soldier{.name = "SOLDIER", .flightModel = "shot/soldier.mdl", .modelCount = 2, .kind = 11,
                        .childShot = "KID", .lifetime = -1.0f};
  // The copy differs in its name and release frame alone, so the release frame must account for
  // any difference in behaviour.
  ShotRowFields late = soldier;
  late.name = "LATE";
  late.kindParams[0] = 1000.0f;  // a frame the motion never reaches
  ASSERT_TRUE(loadShots({ovn::test::shotRow(soldier), ovn::test::shotRow(late),
                         ovn::test::shotRow(ShotRowFields{.name = "KID"})}));
  const Vector4 at{1.0f, 2.0f, 3.0f, 0.0f};
  Shot_Soldier* shot = make<Shot_Soldier>(request("SOLDIER", at), "Shot_Soldier");
  Shot_Soldier* never = make<Shot_Soldier>(request("LATE", at), "Shot_Soldier");
  ASSERT_TRUE(loaded(shot));
  ASSERT_TRUE(loaded(never));
  // The motion frame of 0 already satisfies the release, so time standing still is all that holds
  // the child back here.
  frame(0.0f);
  frame(0.0f);
  EXPECT_EQ(shot->getPhase(), Shot_Soldier::kPhaseWaiting);
  EXPECT_TRUE(launched_.empty());
  frame();
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].shotId, ovn::crc32String("KID"));
  EXPECT_NEAR(launched_[0].position.x, at.x, 1e-5f);
  EXPECT_NEAR(launched_[0].position.y, at.y, 1e-5f);
  // The child's z is the launch z of 3, not a step further: it takes the position the shot had
  // before it moved in that frame.
  EXPECT_NEAR(launched_[0].position.z, at.z, 1e-5f);
  EXPECT_EQ(shot->getPhase(), Shot_Soldier::kPhaseReleased);
  // The release condition stays true in these frames; the change of phase is what prevents a
  // second child.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(launched_.size(), 1u);
  // Its motion frame stays 0 and 1000 is out of reach, though it has run the same frames.
  EXPECT_EQ(never->getPhase(), Shot_Soldier::kPhaseWaiting);
}

TEST_F(ShotStraightTest, AScrewShotCirclesItsOwnerOnAWideningSpiral) {
  // For this kind the speed is an angle: 90 degrees per second.
  ShotRowFields spiral{.name = "SCREW", .speed = 90.0f, .lifetime = -1.0f, .radiusStart = 0.0f, .radiusEnd = 0.0f};
  spiral.kindParams[0] = 2.0f;
  spiral.kindParams[1] = 0.0f;  // grows over 1 s
  ShotRowFields back = spiral;
  back.name = "BACK";
  // A negative speed turns the other way round, which mirrors the path in x.
  back.speed = -90.0f;
  ASSERT_TRUE(loadShots({ovn::test::shotRow(spiral), ovn::test::shotRow(back)}));
  owner_->setPosition(Vector4{10.0f, 0.0f, 0.0f, 0.0f});
  struct Case {
    const char* name;
    float sign;
  };
  for (const Case& c : {Case{"SCREW", 1.0f}, Case{"BACK", -1.0f}}) {
    // The launch point is 1 ahead of the owner in z, which gives the start radius of 1 and the
    // direction the spiral starts from.
    Shot_Screw* shot = make<Shot_Screw>(request(c.name, Vector4{10.0f, 0.0f, 1.0f, 0.0f}), "Shot_Screw");
    EXPECT_EQ(shot->getType(), 25);
    EXPECT_NEAR(shot->getCentre().x, 10.0f, 1e-5f);
    EXPECT_NEAR(shot->getCentre().y, 0.006f, 1e-5f);
    EXPECT_NEAR(shot->getStartRadius(), 1.0f, 1e-5f);
    // A second: a quarter turn, the radius grown from 1 to 3.
    for (int i = 0; i < 10; ++i) frame();
    const Vector4 p = shot->getPosition();
    // After a second the angle is 90 degrees and the radius 1 + 2 = 3, so x is 13 for the one and
    // 7 for the other, level with the owner in z.
    EXPECT_NEAR(p.x, 10.0f + c.sign * 3.0f, 1e-3f) << c.name;
    EXPECT_NEAR(p.z, 0.0f, 1e-3f) << c.name;
    // Facing the way it goes: along the circle, away from the launch side.
    const Vector4 facing = ovn::math::makeRotationFromAngles(shot->getRotation()).row[2];
    // At a quarter turn the circle runs toward -z whichever way it is followed, so both cases
    // share this check.
    EXPECT_LT(facing.z, 0.0f) << c.name;
    shot->vanish();
  }

  // Launched at its centre: no radial direction, it stays there.
  Shot_Screw* still = make<Shot_Screw>(request("SCREW", Vector4{10.0f, 0.006f, 0.0f, 0.0f}), "Shot_Screw");
  for (int i = 0; i < 5; ++i) frame();
  // The radius would have grown by 1 in these five frames if any direction had been made up for
  // it.
  EXPECT_NEAR(still->getPosition().x, 10.0f, 1e-5f);
  EXPECT_NEAR(still->getPosition().z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace vask::test

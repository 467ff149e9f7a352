// The shot base: what a row makes of a shot, its flight frame (lifetime,
// hits, radius growth, the beam's length), its end effects and child shots,
// and the holds of the actor manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

// Adds nothing to ShotFixture but a suite name, and serves as the base for ShotModelTest. The
// distances below rest on two numbers that the checks bear out: frame() advances a tenth of a
// second, and a row that names no speed flies at 10 units a second. An unrotated shot therefore
// moves 1 unit along +z per frame.
class ShotBaseTest : public ShotFixture {};

// The end radius decides whether a shot can hit. STARTONLY has a start radius of 0.5 but an end
// radius of 0 and gets no attack, and NONE with -1 gets none either. A request flag can also take
// the attack away from a row that would have one, as the last case does with BOTH.
TEST_F(ShotBaseTest, TheRowGivesTheShotItsValuesAndAnAttackOnlyWithAnEndRadius) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "BOTH", .kind = 3, .lifetime = 2.5f, .hitCount = 4, .radiusStart = 0.5f,
                              .radiusEnd = 0.5f}),
                         shotRowOf({.name = "NONE", .radiusStart = 0.0f, .radiusEnd = -1.0f}),
                         shotRowOf({.name = "STARTONLY", .radiusStart = 0.5f, .radiusEnd = 0.0f}),
                         shotRowOf({.name = "CHILD", .childShot = "BOTH"})}));
  struct Case {
    const char* name;
    std::uint32_t requestFlags;
    bool attack;
  };
  const Case cases[] = {{"BOTH", 0, true}, {"NONE", 0, false}, {"STARTONLY", 0, false}, {"BOTH", 0x40000, false}};
  for (const Case& c : cases) {
    ShotLaunchParam r = request(c.name);
    r.attackFlags = c.requestFlags;
    ShotBase* shot = fire(r);
    // The attack list and the attack id come and go together: a shot without a list has a negative
    // id.
    EXPECT_EQ(shot->getAttackList() != nullptr, c.attack) << c.name;
    EXPECT_EQ(shot->getAttackId() >= 0, c.attack) << c.name;
    EXPECT_STREQ(shot->getName(), c.name);
    // The shot bit, the owner's team and the shot class hold for every case, so they do not depend
    // on the shot having an attack.
    EXPECT_EQ(shot->getAttackFlags() & ShotBase::kAttackShot, ShotBase::kAttackShot);
    EXPECT_EQ(shot->getTeam(), owner_->getTeam());
    EXPECT_EQ(shot->getClassBits() & ActorBase::kClassShot, ActorBase::kClassShot);
  }
  const ShotBase* both = fire(request("BOTH"));
  EXPECT_EQ(both->getKind(), 3);
  EXPECT_EQ(both->getHitsLeft(), 4);
  EXPECT_FLOAT_EQ(both->getLifetime(), 2.5f);
  EXPECT_EQ(both->getChildShotId(), 0u);
  EXPECT_EQ(fire(request("CHILD"))->getChildShotId(), ovn::crc32String("BOTH"));
  // A name without a row still yields a shot; the row index of -1 is what tells it apart.
  EXPECT_EQ(fire(request("UNKNOWN"))->getRowIndex(), -1);
}

// A rolled shot flies as fast as any: its forward is a unit vector.
TEST_F(ShotBaseTest, TheForwardIsUnitLengthWhateverTheRoll) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "FLY"})}));
  // No rotation, pitch with yaw, the same with a roll added, a second mix with negative pitch, and
  // a quarter turn of roll alone.
  const Vector4 rotations[] = {
      {0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.8f, 0.0f}, {-0.5f, 2.0f, 1.2f, 0.0f},
      {0.0f, 0.0f, 1.5707964f, 0.0f}};
  for (const Vector4& rotation : rotations) {
    ShotLaunchParam r = request("FLY");
    r.rotation = rotation;
    const ShotBase* shot = fire(r);
    const Vector4 f = shot->getForward();
    // This is the squared length, which is 1 exactly when the length is, so no root is needed.
    EXPECT_NEAR(f.x * f.x + f.y * f.y + f.z * f.z, 1.0f, 1e-5f) << rotation.x << " " << rotation.y << " " << rotation.z;
    EXPECT_EQ(f.w, 0.0f);
  }
  // Without a roll it is the rotation's own forward.
  ShotLaunchParam r = request("FLY");
  r.rotation = rotations[1];
  const Vector4 f = fire(r)->getForward();
  // Row 2 of the rotation matrix is its z axis, the direction a shot flies. rotations[1] has a
  // roll of 0, so the shot's forward must equal this row.
  const Vector4 row = ovn::math::makeRotationFromAngles(rotations[1]).row[2];
  EXPECT_NEAR(f.x, row.x, 1e-5f);
  EXPECT_NEAR(f.y, row.y, 1e-5f);
  EXPECT_NEAR(f.z, row.z, 1e-5f);
}

TEST_F(ShotBaseTest, ALifetimeRunsOutAndEndsTheShotWithItsEndEffectButANegativeOneNever) {
  // Both radii are 0, so neither shot has an attack and only the lifetime can decide when one
  // ends.
  ASSERT_TRUE(loadShots({shotRowOf({.name = "TIMED", .lifetime = 1.0f, .radiusStart = 0.0f, .radiusEnd = 0.0f,
                               .flightEffect = "fx_flight", .endEffect = "fx_end"}),
                         shotRowOf({.name = "ENDLESS", .lifetime = -1.0f, .radiusStart = 0.0f, .radiusEnd = 0.0f})}));
  ShotBase* timed = fire(request("TIMED"));
  ShotBase* endless = fire(request("ENDLESS"));
  EXPECT_EQ(playing(timed, timed->getEffectId(0)), packageOf("fx_flight"));
  // Nine frames make 0.9 s of the 1.0 s lifetime, so the shot is still listed and has flown 9
  // units.
  for (int i = 0; i < 9; ++i) frame();
  EXPECT_TRUE(listed(timed));
  EXPECT_NEAR(timed->getPosition().z, 0.9f * 10.0f, 1e-3f);
  // nextEffectId() uses up the id it returns, so the next one handed out is 32 higher. If this
  // call gives 65, the end effect plays under 97. The forecast holds only while nothing else takes
  // an id in between.
  const std::uint32_t endId = ShotBase::nextEffectId() + 32;
  // Two frames carry the time to 1.1 s. Ten steps of 0.1f need not add up to exactly 1.0, so
  // stopping at the tenth would make the result hang on rounding.
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_FALSE(listed(timed));
  EXPECT_EQ(playing(timed, endId), packageOf("fx_end"));
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_TRUE(listed(endless));
  // A negative lifetime is a marker and is not counted down: after 111 frames it is still exactly
  // -1.
  EXPECT_EQ(endless->getLifetime(), -1.0f);
}

TEST_F(ShotBaseTest, AnOwnerThatStopsOrGoesEndsItsShots) {
  // The endless lifetime leaves the owner's state as the reason for the shot to end. The frame
  // before the owner is stopped shows that the shot survives while its owner is active.
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S", .lifetime = -1.0f})}));
  ShotBase* shot = fire(request("S"));
  frame();
  EXPECT_TRUE(listed(shot));
  owner_->setActive(false);
  frame();
  EXPECT_FALSE(listed(shot));

  // The owner must be active again before the second shot, or that shot would end for the first
  // reason and the removal would go untested.
  owner_->setActive(true);
  shot = fire(request("S"));
  manager_->removeActor(owner_);
  frame();
  EXPECT_FALSE(listed(shot));
}

TEST_F(ShotBaseTest, AHitThroughTheWorldReachesTheVictimAndUsesTheShotUp) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "ONE", .lifetime = -1.0f, .hitCount = 1, .hitEffect = "fx_hit"})}));
  Fighter* victim = fighter("VICTIM", 1, ActorBase::kCategoryEnemy, Vector4{0.0f, 0.0f, 2.0f, 0.0f});
  victim->addBody(0.5f);
  ShotBase* shot = fire(request("ONE"));
  // The victim stands 2 units ahead and the shot covers 1 per frame, so six frames are ample. The
  // loop also stops as soon as the shot has left the list.
  for (int i = 0; i < 6 && listed(shot); ++i) frame();
  // Exactly one hit is expected: the single hit the row allows brings the count to 0, and that
  // ends the shot.
  ASSERT_EQ(victim->taken.size(), 1u);
  EXPECT_EQ(victim->taken[0].shot, shot);
  EXPECT_EQ(victim->taken[0].attacker, owner_);
  EXPECT_EQ(shot->getHitsLeft(), 0);
  EXPECT_FALSE(listed(shot));
}

TEST_F(ShotBaseTest, HitsCountDownUnlessNegativeAndHitsOnTheTargetDoNotCount) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "TWO", .lifetime = -1.0f, .hitCount = 2}),
                         shotRowOf({.name = "MANY", .lifetime = -1.0f, .hitCount = -1})}));
  Fighter* target = fighter("TARGET", 1, ActorBase::kCategoryEnemy, Vector4{});
  Fighter* other = fighter("OTHER", 1, ActorBase::kCategoryEnemy, Vector4{});
  // Calls onHit directly instead of flying the shot into a body, so the test decides how many hits
  // land and on whom. No frame runs in between, which means the flags checked below are set by
  // onHit itself.
  auto hitOn = [](ShotBase* shot, const ActorBase* victim) {
    DamageInfo damage;
    damage.target = victim->getSelfHandle();
    damage.hitFloat4 = 1.0f;
    HitResult result;
    shot->onHit(damage, result);
  };
  ShotLaunchParam r = request("TWO");
  r.target = target->getSelfHandle();
  ShotBase* two = fire(r);
  EXPECT_EQ(two->getAttackFlags() & ShotBase::kAttackOnTarget, ShotBase::kAttackOnTarget);
  // Three hits on the requested target leave the count at 2. The two on the other fighter then
  // take it to 1 and to 0, and only the last one marks the shot as ending.
  for (int i = 0; i < 3; ++i) hitOn(two, target);
  EXPECT_EQ(two->getHitsLeft(), 2);
  hitOn(two, other);
  EXPECT_EQ(two->getHitsLeft(), 1);
  EXPECT_EQ(two->getFlags2() & ShotBase::kShotEnding, 0u);
  hitOn(two, other);
  EXPECT_EQ(two->getFlags2() & ShotBase::kShotEnding, ShotBase::kShotEnding);
  EXPECT_EQ(two->getFlags2() & ShotBase::kShotHasHit, ShotBase::kShotHasHit);

  ShotBase* many = fire(request("MANY"));
  for (int i = 0; i < 20; ++i) hitOn(many, other);
  // -1 means unlimited: twenty hits neither lower it nor mark the shot as ending.
  EXPECT_EQ(many->getHitsLeft(), -1);
  EXPECT_EQ(many->getFlags2() & ShotBase::kShotEnding, 0u);
}

TEST_F(ShotBaseTest, TheRadiusGrowsOverItsTimeOrIsTheEndRadiusAtOnce) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "GROW", .lifetime = -1.0f, .radiusStart = 0.5f, .radiusEnd = 1.5f,
                              .radiusGrowTime = 1.0f}),
                         shotRowOf({.name = "NOW", .lifetime = -1.0f, .radiusStart = 0.5f, .radiusEnd = 1.5f})}));
  ShotBase* grow = fire(request("GROW"));
  ShotBase* now = fire(request("NOW"));
  EXPECT_FLOAT_EQ(grow->getRadius(), 0.5f);
  frame();
  EXPECT_FLOAT_EQ(now->getRadius(), 1.5f);
  // With the frame above this makes five, or 0.5 s of the 1 s growth: 0.5 + (1.5 - 0.5) * 0.5 =
  // 1.0.
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_NEAR(grow->getRadius(), 1.0f, 1e-5f);
  // The attack has to follow the growing radius too, otherwise the shot would go on hitting at its
  // old size.
  EXPECT_NEAR(grow->getAttackList()->lastRadius(), 1.0f, 1e-5f);
  // Fifteen frames are 1.5 s, past the growth time; the radius stays at the end value instead of
  // growing on to 2.0.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FLOAT_EQ(grow->getRadius(), 1.5f);
}

// A hero owner's attack bonus (held at 2) widens both radii; an enemy's
// does not, nor does a shot without radii get any.
TEST_F(ShotBaseTest, AHeroOwnersAttackBonusWidensItsShots) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "GROW", .lifetime = -1.0f, .radiusStart = 0.5f, .radiusEnd = 1.5f,
                              .radiusGrowTime = 1.0f}),
                         shotRowOf({.name = "NONE", .radiusStart = 0.0f, .radiusEnd = 0.0f})}));
  // The bonus is added to each radius, not multiplied: 0.5 becomes 0.75 at the start and 1.5
  // becomes 1.75 at the end.
  owner_->extraAttackBonus = 0.25f;
  ShotBase* widened = fire(request("GROW"));
  EXPECT_FLOAT_EQ(widened->getRadius(), 0.75f);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_FLOAT_EQ(widened->getRadius(), 1.75f);
  EXPECT_EQ(fire(request("NONE"))->getRadius(), 0.0f);
  owner_->extraAttackBonus = 5.0f;
  // A bonus of 5 counts as 2, so the start radius is 0.5 + 2 = 2.5.
  EXPECT_FLOAT_EQ(fire(request("GROW"))->getRadius(), 2.5f);

  // The bonus stays at 5 and only the owner's class changes, so the plain 0.5 below comes from the
  // class alone.
  owner_->setClassBits(ActorBase::kClassEnemy);
  EXPECT_FLOAT_EQ(fire(request("GROW"))->getRadius(), 0.5f);
}

TEST_F(ShotBaseTest, TheEndEffectFollowsTheEndKind) {
  struct Case {
    std::int32_t endKind;
    const char* wall;
    const char* hit;
    const char* end;
    const char* expected;  // null: nothing plays
  };
  // A wall contact tries the wall effect, then the end effect, then the landing effect. A used-up
  // shot plays its hit effect, and the landing effect when both hit and end are empty. A floor
  // contact plays the landing effect even though the others are named, and a vanishing shot plays
  // nothing.
  const Case cases[] = {
      {ShotBase::kEndExpired, "fx_wall", "fx_hit", "fx_end", "fx_end"},
      {ShotBase::kEndFloor, "fx_wall", "fx_hit", "fx_end", "fx_land"},
      {ShotBase::kEndWall, "fx_wall", "fx_hit", "fx_end", "fx_wall"},
      {ShotBase::kEndWall, "", "fx_hit", "fx_end", "fx_end"},
      {ShotBase::kEndWall, "", "fx_hit", "", "fx_land"},
      {ShotBase::kEndUsedUp, "fx_wall", "fx_hit", "fx_end", "fx_hit"},
      {ShotBase::kEndUsedUp, "fx_wall", "", "", "fx_land"},
      {ShotBase::kEndVanish, "fx_wall", "fx_hit", "fx_end", nullptr},
  };
  std::vector<ovn::test::DbRecord> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    rows.push_back(shotRowOf({.name = "CASE" + std::to_string(i), .lifetime = -1.0f, .endEffect = cases[i].end,
                        .landEffect = "fx_land", .wallEffect = cases[i].wall, .hitEffect = cases[i].hit}));
  }
  ASSERT_TRUE(loadShots(rows));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ShotBase* shot = fire(request(("CASE" + std::to_string(i)).c_str()));
    // Read after the shot is fired, because firing can take effect ids of its own and would make
    // the forecast stale.
    const std::uint32_t next = ShotBase::nextEffectId() + 32;
    shot->end(false, cases[i].endKind);
    EXPECT_EQ(playing(shot, next), cases[i].expected ? packageOf(cases[i].expected) : nullptr) << i;
  }
  // The same row and end kind played "fx_end" in the loop above, so the silent argument alone
  // keeps the effect from playing.
  ShotBase* silent = fire(request("CASE0"));
  const std::uint32_t next = ShotBase::nextEffectId() + 32;
  silent->end(true, ShotBase::kEndExpired);
  EXPECT_EQ(playing(silent, next), nullptr);
}

TEST_F(ShotBaseTest, AChildLaunchesWhereTheShotEndedUnlessItVanishedOrHitAWallWithStageCollisionTwo) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "P1", .childShot = "KID", .stageCollision = 1, .lifetime = -1.0f}),
                         shotRowOf({.name = "P2", .childShot = "KID", .stageCollision = 2, .lifetime = -1.0f}),
                         shotRowOf({.name = "KID", .lifetime = -1.0f})}));
  const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  // Surface normals: up is a floor, side a wall that faces -x.
  const Vector4 side{-1.0f, 0.0f, 0.0f, 0.0f};
  const Vector4 at{3.0f, 0.0f, 4.0f, 0.0f};
  // launched_ collects the children's requests; fire() leaves it empty, so its size counts
  // children only.
  fire(request("P2"))->endAtSurface(at, side, false, ShotBase::kEndWall);
  EXPECT_TRUE(launched_.empty());
  fire(request("P2"))->vanish();
  EXPECT_TRUE(launched_.empty());
  fire(request("P1"))->endAtSurface(at, side, false, ShotBase::kEndWall);
  ASSERT_EQ(launched_.size(), 1u);
  // The child starts 0.06 along the surface normal from the contact point: 3.0 - 0.06 = 2.94 here,
  // and 0 + 0.06 in y for the floor below.
  EXPECT_NEAR(launched_[0].position.x, 2.94f, 1e-5f);  // lifted off the surface
  ShotBase* p2 = fire(request("P2"));
  p2->endAtSurface(at, up, false, ShotBase::kEndFloor);
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_NEAR(launched_[1].position.y, 0.06f, 1e-5f);
  EXPECT_EQ(launched_[1].shotId, ovn::crc32String("KID"));
  // The child carries its parent's hit serial and a depth one higher than the fired shot's 0. The
  // depth is what limits a chain of children.
  EXPECT_EQ(launched_[1].hitSerial, p2->getHitSerial());
  EXPECT_EQ(launched_[1].childDepth, 1);
  // A second contact of an ending shot changes nothing.
  p2->endAtSurface(at, up, false, ShotBase::kEndFloor);
  EXPECT_EQ(launched_.size(), 2u);
}

TEST_F(ShotBaseTest, StageContactEndsOnAWallOrAFloorButNotOnAFloorItGrazes) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S", .childShot = "KID", .stageCollision = 2, .lifetime = -1.0f,
                                    .radiusStart = 0.0f, .radiusEnd = 0.0f, .landEffect = "fx_land",
                                    .wallEffect = "fx_wall"}),
                         shotRowOf({.name = "KID", .lifetime = -1.0f})}));
  // The position gives the middle of the box's top and the sizes are full extents. The floor's top
  // is thus at y 0, and the wall spans y 0 to 5 and z 2.5 to 3.5.
  stage(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 40.0f, 1.0f, 40.0f);  // the floor
  stage(Vector4{0.0f, 5.0f, 3.0f, 0.0f}, 10.0f, 5.0f, 1.0f);   // a wall across +z, its face at z 2.5
  struct Case {
    const char* what;
    float height;
    float pitch;  // radians, down
    float yaw;
    const char* effect;  // null: the shot flies on
    bool child;
  };
  const Case cases[] = {
      {"wall", 1.0f, 0.0f, 0.0f, "fx_wall", false},
      {"floor", 0.5f, 0.5f, 0.0f, "fx_land", true},
      {"grazing", 0.003f, 0.005f, 3.14159265f, nullptr, false},  // away from the wall
  };
  for (const Case& c : cases) {
    launched_.clear();
    ShotLaunchParam r = request("S", Vector4{0.0f, c.height, 0.0f, 0.0f}, c.yaw);
    r.rotation.x = c.pitch;
    ShotBase* shot = fire(r);
    const std::uint32_t next = ShotBase::nextEffectId() + 32;
    for (int i = 0; i < 4 && listed(shot); ++i) frame();
    EXPECT_EQ(listed(shot), c.effect == nullptr) << c.what;
    EXPECT_EQ(playing(shot, next), c.effect ? packageOf(c.effect) : nullptr) << c.what;
    EXPECT_EQ(launched_.size(), c.child ? 1u : 0u) << c.what;
    // Shots and children here have no lifetime limit, so whatever is left must be removed by hand
    // or it would still be listed in the next case.
    if (listed(shot)) manager_->removeActor(shot);
    for (ShotBase* kid : shots()) manager_->removeActor(kid);
  }
}

TEST_F(ShotBaseTest, AShotNamingItselfAsChildStopsAfterEightGenerations) {
  // A lifetime of 0.05 s is shorter than one frame, so each generation runs out in the first frame
  // it flies and thirty frames are enough for the whole chain.
  ASSERT_TRUE(loadShots({shotRowOf({.name = "LOOP", .childShot = "LOOP", .lifetime = 0.05f, .radiusStart = 0.0f,
                              .radiusEnd = 0.0f})}));
  fire(request("LOOP"));
  for (int i = 0; i < 30; ++i) frame();
  // The fired shot has depth 0 and its children have depths 1 to 8. The one at depth 8 launches
  // nothing, which leaves eight launches and an empty list.
  ASSERT_EQ(launched_.size(), static_cast<std::size_t>(ShotBase::kMaxChildDepth));
  EXPECT_EQ(launched_.back().childDepth, ShotBase::kMaxChildDepth);
  EXPECT_TRUE(shots().empty());
}

TEST_F(ShotBaseTest, NoChildIsLaunchedWhileTheManagerListsTheMostShotsForChildren) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "P", .childShot = "KID", .lifetime = -1.0f, .radiusStart = 0.0f,
                                    .radiusEnd = 0.0f}),
                         shotRowOf({.name = "KID", .lifetime = -1.0f, .radiusStart = 0.0f, .radiusEnd = 0.0f})}));
  ShotBase* first = fire(request("P"));
  ShotBase* second = fire(request("P"));
  // Counting starts at 2 because the two parents are already listed, so the list ends up at
  // exactly the limit.
  for (std::int32_t i = 2; i < ShotBase::kMaxShotsForChildren; ++i) fire(request("KID"));
  EXPECT_FALSE(ShotBase::childRoomLeft());
  // An ending shot still counts until the next frame takes it off the list, so it does not make
  // room for its own child.
  first->end(false, ShotBase::kEndExpired);
  EXPECT_TRUE(launched_.empty());
  frame();  // the ended shot leaves the list
  EXPECT_TRUE(ShotBase::childRoomLeft());
  second->end(false, ShotBase::kEndExpired);
  EXPECT_EQ(launched_.size(), 1u);
}

// A pad controller on pad 2.
class PadTwo final : public ControllerBase {
public:
  // Registers under the pad kind, the one changeController(CON_PAD) selects in the test below.
  explicit PadTwo(ControllerOwner* owner) : ControllerBase(owner, CON_PAD) {}
  // An index other than 0 shows that the request goes to the controller's own pad and not to a
  // default one.
  std::int32_t getPadIndex() const override { return 2; }
};

TEST_F(ShotBaseTest, APlayersShotShakesItsPadAtFire) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S", .lifetime = -1.0f, .vibration = "SHOT_V"})}));
  VibrationControlTask* vibration = VibrationControlTask::createInstance(root_);
  ASSERT_NE(vibration, nullptr);
  owner_->addController(new ("PadTwo") PadTwo(owner_));
  owner_->changeController(CON_PAD);
  fire(request("S"));
  // Owner, controller and row are the same for both shots; only the player flag is missing here,
  // and a requested row of 0 means nothing was asked for.
  EXPECT_EQ(vibration->requestedRow(2), 0u);  // not the player
  owner_->addActorFlags(ActorBase::kActorPlayer);
  fire(request("S"));
  EXPECT_EQ(vibration->requestedRow(2), ovn::crc32String("SHOT_V"));
}

// Real, empty models for the shot model pool (nothing is loaded).
class EmptyModelSource final : public ShotModelSource {
public:
  // Every call makes a fresh model whatever name is asked for. It is allocated with new and given
  // back through deleteModel, so the source keeps no list of its own.
  AnimatedModel* createModel(std::uint32_t, const char*) override {
    return new AnimatedModel(AnimatedModel::kFlagNoDebugItems);
  }
  void deleteModel(AnimatedModel* model) override { delete model; }
  void loadModel(AnimatedModel*, const char*) override {}
  bool updateModel(AnimatedModel*) override { return false; }
  void loadMotion(AnimatedModel*, std::int32_t, const char*) override {}
  bool isMotionLoading(AnimatedModel*) override { return false; }
  LH_Chr* startChr(const char*) override { return nullptr; }
  bool isChrLoading(LH_Chr*) override { return false; }
  bool chrDefinition(LH_Chr*, ShotChrDefinition&) override { return false; }
  const char* chrMotion(LH_Chr*, std::int32_t) override { return nullptr; }
  void deleteChr(LH_Chr*) override {}
};

class ShotModelTest : public ShotBaseTest {
protected:
  void SetUp() override {
    ShotBaseTest::SetUp();
    // The source has to be in place before a test calls loadShots, since the rows loaded there ask
    // for flight models.
    ShotParameterDB::setModelSource(&source_);
  }
  void TearDown() override {
    // The base teardown runs first, while the source is still installed, so that models can still
    // be given back through it.
    ShotBaseTest::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }
  EmptyModelSource source_;
};

TEST_F(ShotModelTest, AFlightModelIsTakenFromThePoolAndGoesBackWhenTheShotEnds) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "M", .flightModel = "shot/m.mdl", .modelCount = 1, .lifetime = -1.0f})}));
  ShotBase* first = fire(request("M"));
  ASSERT_NE(first->getModelId(), 0u);
  EXPECT_NE(shotModel(first->getModelId()), nullptr);
  EXPECT_NE(first->getFlags2() & ShotBase::kShotHasModel, 0u);
  ShotBase* second = fire(request("M"));
  // A model id of 0 means no model. An exhausted pool does not stop the launch, and the frame
  // below shows that such a shot flies on.
  EXPECT_EQ(second->getModelId(), 0u);  // the pool's one model is taken: the shot flies without
  frame();
  EXPECT_TRUE(listed(second));
  first->end(false, ShotBase::kEndExpired);
  // The model is returned within end() itself, with no frame needed, so the next shot can take it
  // at once.
  EXPECT_EQ(first->getModelId(), 0u);
  EXPECT_NE(fire(request("M"))->getModelId(), 0u);
}

TEST_F(ShotBaseTest, EffectIdsStepByThirtyTwoAndNeverGiveZero) {
  const std::uint32_t a = ShotBase::nextEffectId();
  const std::uint32_t b = ShotBase::nextEffectId();
  EXPECT_EQ(b, a + 32);
  // The remainder of 1 even survives overflow, because 2^32 is a multiple of 32.
  EXPECT_EQ(a % 32, 1u);  // stepping by 32 from 1 never lands on 0
}

TEST_F(ShotBaseTest, ABeamStopsAtItsLengthAndScalesItsLengthEffectToATenth) {
  ShotRowFields beam{.name = "BEAM", .kind = 6, .lifetime = -1.0f, .flightEffect = "fx_beam"};
  // For this kind the first parameter is the beam's length, here 5 units.
  beam.kindParams[0] = 5.0f;
  ASSERT_TRUE(loadShots({shotRowOf(beam)}));
  ShotBase* shot = fire(request("BEAM"));
  // The row names a single flight effect; a beam plays three from it, with the suffixes _S, _L and
  // _E.
  const char* parts[3] = {"fx_beam_S", "fx_beam_L", "fx_beam_E"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(playing(shot, shot->getEffectId(i)), packageOf(parts[i])) << i;
    // The parts follow the beam's matrices.
    const ovn::EffectPlayRequest* r =
        ovn::EffectManager::getInstance()->findRequest(shot, static_cast<std::int32_t>(shot->getEffectId(i)));
    ASSERT_NE(r, nullptr);
    // The effect holds the address of the shot's own matrix, so rewriting that matrix moves the
    // part without a new play request.
    EXPECT_EQ(r->target, &shot->getBeamMatrix(i));
  }
  // The length of the middle matrix's z row is the scale along the beam: a tenth of the distance
  // covered, so 0.1 after 1 unit and 0.5 at the full 5.
  auto lengthScale = [&] { return ovn::math::vectorLength3(shot->getBeamMatrix(1).row[2]); };
  EXPECT_NEAR(lengthScale(), 0.01f, 1e-6f);
  // An update before the shot has moved gives 0.001 and not 0, so the scale has a small lower
  // bound.
  shot->updateModel(0.0f);
  EXPECT_NEAR(lengthScale(), 0.001f, 1e-6f);
  frame();
  EXPECT_NEAR(lengthScale(), 0.1f, 1e-5f);
  // Eleven frames would carry a free shot to z 11, but the beam stays at its length of 5 and
  // remains there with its end part at the tip.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(shot->getPosition().z, 5.0f, 1e-4f);
  EXPECT_NEAR(lengthScale(), 0.5f, 1e-5f);
  EXPECT_NEAR(shot->getBeamMatrix(2).row[3].z, 5.0f, 1e-4f);
}

TEST_F(ShotBaseTest, TheShotContainerRunsWithTheOthersAndTheBulletHoldFreezesShots) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S", .lifetime = -1.0f})}));
  manager_->enableContainers();
  EXPECT_TRUE(manager_->shotContainer()->query());
  manager_->disableContainers();
  EXPECT_FALSE(manager_->shotContainer()->query());
  ShotBase* shot = fire(request("S"));
  manager_->setBulletHoldBit(true, 3);
  EXPECT_TRUE(shot->isFrozen());
  EXPECT_EQ(shot->getActorFlags() & ActorBase::kActorDefeated, 0u);
  frame();
  // The position is compared exactly, since a frozen shot must not move at all.
  EXPECT_EQ(shot->getPosition().z, 0.0f);
  manager_->setBulletHoldBit(false, 3);
  frame();
  // After the same bit is cleared, one frame moves the shot 1 unit: the time spent on hold is not
  // made up.
  EXPECT_NEAR(shot->getPosition().z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace vask::test

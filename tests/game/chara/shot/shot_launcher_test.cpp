// Launching shots: the spread orders of a volley, what a launch of a row
// makes (nothing, an immediate volley, a burst launcher), the burst's
// countdown, its wait while the owner stands and its end with the owner;
// and the manager's vanish of the shots of an actor.
#include <gtest/gtest.h>

#include <vector>

#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

// Launches rows through launchShot and checks the shots or the launcher that come out. A volley's
// shots exist as soon as the call returns, while a burst leaves a ShotLauncher in the shot
// container that fires one shot at a time as it is executed. The tests call execute on the
// launcher directly, which lets them step its countdown by exact amounts. Both paths spread their
// shots in the orders that ShotSpread gives, which is also tested alone.
class ShotLauncherTest : public ShotFixture {
protected:
  // The container holds shots as well as launchers, hence the cast. Dead launchers can still be
  // listed until they are deleted, so they are skipped; tests that launch a second burst rely on
  // launchers()[0] being the live one.
  std::vector<ShotLauncher*> launchers() const {
    std::vector<ShotLauncher*> out;
    for (ovn::TaskBase* t = manager_->shotContainer()->firstChild(); t; t = t->nextSibling()) {
      if (auto* launcher = dynamic_cast<ShotLauncher*>(t); launcher && !launcher->isDead()) out.push_back(launcher);
    }
    return out;
  }
};

TEST(ShotSpreadTest, OrdersAlternateFromTheCentreOrSweepFromOneEnd) {
  struct Case {
    std::int32_t count;
    std::int32_t order;
    std::vector<float> steps;
  };
  // Steps are multiples of the spread, centred on zero. Four shots have no middle one, so they sit
  // at half steps: with a spread of 2, order 1 gives 3, 1, -1, -3.
  const Case cases[] = {
      {1, 0, {0.0f}},
      {3, 0, {0.0f, -1.0f, 1.0f}},
      {5, 0, {0.0f, -1.0f, 1.0f, -2.0f, 2.0f}},
      {4, 0, {-0.5f, 0.5f, -1.5f, 1.5f}},
      {4, 1, {1.5f, 0.5f, -0.5f, -1.5f}},
      {4, 2, {-1.5f, -0.5f, 0.5f, 1.5f}},
      {5, 1, {2.0f, 1.0f, 0.0f, -1.0f, -2.0f}},
      {4, 7, {-0.5f, 0.5f, -1.5f, 1.5f}},  // an unknown order alternates
  };
  for (const Case& c : cases) {
    ShotSpread spread(c.count, 2.0f, c.order);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_FLOAT_EQ(spread.value(), 2.0f * c.steps[i]) << c.count << " order " << c.order << " shot " << i;
      spread.advance();
    }
  }
  // A default spread stays at 0 however it is advanced.
  ShotSpread none;
  none.advance();
  EXPECT_EQ(none.value(), 0.0f);
}

TEST_F(ShotLauncherTest, ALaunchFiresNothingWithoutRowOrCountAndHandsABurstToALauncher) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "NONE", .count = 0}),
                         shotRowOf({.name = "ONE", .count = 1, .burstInterval = 0.5f}),
                         shotRowOf({.name = "BURST", .count = 4, .burstInterval = 0.5f})}));
  EXPECT_EQ(launchShot(request("MISSING")), nullptr);
  EXPECT_EQ(launchShot(request("NONE")), nullptr);
  launchShot(request("ONE"));  // a count of 1 is immediate, whatever its interval
  EXPECT_TRUE(launchers().empty());
  ShotLaunchParam r = request("BURST");
  // Cleared so that the nonzero serial found in the launcher must have been given by launchShot.
  r.hitSerial = 0;
  // A null result does not mean that nothing was launched: the burst is pending, with all 4 shots
  // still to fire on later executes.
  EXPECT_EQ(launchShot(r), nullptr);
  ASSERT_EQ(launchers().size(), 1u);
  const ShotLauncher* launcher = launchers()[0];
  EXPECT_EQ(launcher->remaining(), 4);
  EXPECT_NE(launcher->request().hitSerial, 0u);  // one serial for the whole burst
  EXPECT_EQ(launcher->request().owner.get<ActorBase>(), owner_);
}

TEST_F(ShotLauncherTest, ABurstFiresAtItsIntervalWaitsWhileTheOwnerStandsAndEndsWithItsLastShot) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "BURST", .count = 3, .burstInterval = 0.25f})}));
  launchShot(request("BURST"));
  ASSERT_EQ(launchers().size(), 1u);
  ShotLauncher* launcher = launchers()[0];
  launcher->execute(0.1f);  // the first shot goes at once
  EXPECT_EQ(launcher->remaining(), 2);
  EXPECT_FLOAT_EQ(launcher->interval(), 0.25f);
  owner_->setStopFlags(ActorBase::kStopFrozen);
  // One second passes here, four times the interval, and the countdown does not move.
  for (int i = 0; i < 10; ++i) launcher->execute(0.1f);
  EXPECT_FLOAT_EQ(launcher->interval(), 0.25f);
  owner_->setStopFlags(0);
  // The countdown goes 0.25, 0.15, 0.05, -0.05. The call that takes it below zero does not fire;
  // the next one does.
  for (int i = 0; i < 3; ++i) launcher->execute(0.1f);  // the interval runs down
  EXPECT_EQ(launcher->remaining(), 2);
  launcher->execute(0.1f);
  EXPECT_EQ(launcher->remaining(), 1);
  EXPECT_FALSE(launcher->isDead());
  // The launcher is dead in the same call that fires its last shot. It is still read afterwards,
  // which works because no delete passes run in this test.
  for (int i = 0; i < 4; ++i) launcher->execute(0.1f);
  EXPECT_EQ(launcher->remaining(), 0);
  EXPECT_TRUE(launcher->isDead());
}

TEST_F(ShotLauncherTest, ABurstEndsWhenItsOwnerGoesOrIsDefeated) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "BURST", .count = 5, .burstInterval = 0.25f})}));
  launchShot(request("BURST"));
  ShotLauncher* defeated = launchers()[0];
  owner_->addActorFlags(ActorBase::kActorDefeated);
  // The owner is checked before firing: this would have been the call for the first shot, yet all
  // 5 remain.
  defeated->execute(0.1f);
  EXPECT_TRUE(defeated->isDead());
  EXPECT_EQ(defeated->remaining(), 5);
  // The flag has to go before the second burst, or that one would end for the defeat and not for
  // the missing owner.
  owner_->removeActorFlags(ActorBase::kActorDefeated);

  launchShot(request("BURST"));
  ShotLauncher* orphan = launchers()[0];
  manager_->removeActor(owner_);
  orphan->execute(0.1f);
  EXPECT_TRUE(orphan->isDead());
}

TEST_F(ShotLauncherTest, TheFactoryMakesTheClassOfAKindCode) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S"})}));
  struct Case {
    std::int32_t kind;
    std::int32_t type;  // -1: nothing is made
  };
  // Several codes share a type, as 0, 6 and 10 do. A code without a class gives null and does not
  // fall back to a plain shot.
  const Case cases[] = {{0, 8}, {6, 8}, {10, 8}, {11, 16}, {15, 25}, {19, 28}, {4, -1}, {20, -1}, {-1, -1}};
  for (const Case& c : cases) {
    ShotBase* shot = createShot(c.kind, manager_->shotContainer(), request("S"));
    EXPECT_EQ(shot ? shot->getType() : -1, c.type) << c.kind;
  }
}

TEST_F(ShotLauncherTest, AVolleySpreadsAlternatelyWithOneSerialFromAPointJustAboveTheLaunch) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "FAN5", .count = 5, .spread = 10.0f}),
                         shotRowOf({.name = "FAN4", .count = 4, .spread = 10.0f}),
                         shotRowOf({.name = "LINE3", .pattern = 1, .count = 3, .spread = 2.0f})}));
  const float g = 10.0f * 3.14159265f / 180.0f;
  struct Case {
    const char* name;
    std::vector<float> yaws;
  };
  // A spread of 10 is in degrees here: FAN5 gives yaws of 0, -10, 10, -20, 20 and FAN4 gives -5,
  // 5, -15, 15.
  const Case cases[] = {{"FAN5", {0.0f, -g, g, -2.0f * g, 2.0f * g}}, {"FAN4", {-g / 2, g / 2, -1.5f * g, 1.5f * g}}};
  for (const Case& c : cases) {
    ShotLaunchParam r = request(c.name, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
    r.hitSerial = 0;
    ShotBase* last = launchShot(r);
    const std::vector<ShotBase*> made = shots();
    ASSERT_EQ(made.size(), c.yaws.size()) << c.name;
    EXPECT_EQ(last, made.back());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_NEAR(made[i]->getRotation().y, c.yaws[i], 1e-5f) << c.name << " " << i;
      EXPECT_NEAR(made[i]->getPosition().y, 0.006f, 1e-6f);
      EXPECT_EQ(made[i]->getHitSerial(), made[0]->getHitSerial());
    }
    EXPECT_NE(made[0]->getHitSerial(), 0u);
    // The next case counts every shot in the world, so this volley has to be removed first.
    for (ShotBase* shot : made) manager_->removeActor(shot);
  }
  launchShot(request("LINE3", Vector4{}, 3.14159265f / 2.0f));  // facing +x: the line runs along -z
  const std::vector<ShotBase*> line = shots();
  ASSERT_EQ(line.size(), 3u);
  // In pattern 1 the spread is a distance to the side and the yaw stays that of the launch. At a
  // yaw of 90 degrees the sideways axis is -z, so offsets 0, -2, 2 land at z 0, 2, -2.
  const float offsets[3] = {0.0f, -2.0f, 2.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(line[i]->getPosition().z, -offsets[i], 1e-5f) << i;
    EXPECT_NEAR(line[i]->getRotation().y, 3.14159265f / 2.0f, 1e-5f);
  }
}

TEST_F(ShotLauncherTest, ABurstSweepsOrAlternatesByItsOrder) {
  ASSERT_TRUE(loadShots({shotRowOf({.name = "SWEEP", .count = 4, .spread = 10.0f, .burstInterval = 0.1f,
                                    .burstOrder = 1}),
                         shotRowOf({.name = "ALTERNATE", .count = 4, .spread = 10.0f, .burstInterval = 0.1f})}));
  const float g = 10.0f * 3.14159265f / 180.0f;
  struct Case {
    const char* name;
    float steps[4];
  };
  // SWEEP turns from 15 degrees down to -15 in steps of 10, while ALTERNATE works outwards from -5
  // and 5.
  const Case cases[] = {{"SWEEP", {1.5f, 0.5f, -0.5f, -1.5f}}, {"ALTERNATE", {-0.5f, 0.5f, -1.5f, 1.5f}}};
  for (const Case& c : cases) {
    launchShot(request(c.name));
    ShotLauncher* launcher = launchers()[0];
    // The limit of 20 calls keeps a burst that does not end from hanging the test.
    for (int frame = 0; frame < 20 && !launcher->isDead(); ++frame) launcher->execute(0.1f);
    const std::vector<ShotBase*> made = shots();
    ASSERT_EQ(made.size(), 4u) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(made[i]->getRotation().y, c.steps[i] * g, 1e-5f) << c.name << " " << i;
    for (ShotBase* shot : made) manager_->removeActor(shot);
  }
}

TEST_F(ShotLauncherTest, TheManagerVanishesTheShotsOwnedByOrAttachedToAnActor) {
  // The row names itself as its child and has an end effect, so a shot that ended in the ordinary
  // way could launch another one; the check on launched_ depends on this.
  ASSERT_TRUE(loadShots({shotRowOf({.name = "S", .childShot = "S", .lifetime = -1.0f, .endEffect = "fx_end"})}));
  Fighter* other = fighter("OTHER", 1, ActorBase::kCategoryEnemy, Vector4{});
  ShotBase* owned = fire(request("S"));
  ShotLaunchParam onOther = request("S");
  onOther.target = other->getSelfHandle();
  ShotBase* attached = fire(onOther);
  ShotLaunchParam foreign = request("S");
  foreign.owner = other->getSelfHandle();
  ShotBase* othersShot = fire(foreign);
  // Matches a shot by its owner or by its target, so attached goes although owner_ fired it, and
  // owned stays.
  manager_->removeBulletsOf(other);
  EXPECT_EQ(owned->getFlags2() & ShotBase::kShotEnding, 0u);
  EXPECT_NE(attached->getFlags2() & ShotBase::kShotEnding, 0u);
  EXPECT_NE(othersShot->getFlags2() & ShotBase::kShotEnding, 0u);
  EXPECT_TRUE(launched_.empty());  // vanishing launches no child
  // With a null actor the remaining shot is ended too, whoever owns it. The ending flag is set at
  // once, but the shots leave the world only with the next frame.
  manager_->removeBulletsOf(nullptr);
  EXPECT_NE(owned->getFlags2() & ShotBase::kShotEnding, 0u);
  frame();
  EXPECT_TRUE(shots().empty());
}

}  // namespace
}  // namespace vask::test

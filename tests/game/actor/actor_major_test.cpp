// The major actor: hit-stop and its prolonging, the camera occlusion test
// with the default camera record, knock-back decay, the float spin, caught
// actors following the catcher's attack, route steering's search rate,
// armour levels and action flags, reset.
#include "game/actor/actor_major.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/net/net_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/loaded_damage_reactions.h"

namespace vask {
namespace {

// A major actor with a status of its own and no states, so that the frame step can be driven
// directly through updateBody and postUpdate.
class TestMajor final : public ActorMajor {
public:
  TestMajor(ovn::TaskBase* parent, const char* name, std::int32_t team)
      : ActorMajor(parent, name, team, kCategoryEnemy, 0, nullptr) {}
  void registerStates() override {}
  // Only stores the mode, in place of the base class's handling.
  void setActionMode(std::int32_t mode) override { actionMode_ = mode; }
  CharaStatus* getStatus() override { return &status; }
  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  CharaStatus status{this};
};

// The values the tests hand to the major actors.
MajorActorTuning gTuning;
// The tuning source is a plain function pointer and can't carry data, hence the global. The record
// is returned by value, so a change to gTuning shows at the next read.
MajorActorTuning testTuning() { return gTuning; }

class ActorMajorTest : public test::ActorFixture {
protected:
  // The sources are static in ActorMajor and would outlast the actors; without this one test's
  // tuning or route search would reach the next.
  void TearDown() override {
    ActorMajor::setTuningSource(nullptr);
    gTuning = {};
    ActorMajor::setRouteSearch(nullptr);
    test::ActorFixture::TearDown();
  }
  TestMajor* major(const char* name = "MAJOR", std::int32_t team = 1) {
    return new ("TestMajor") TestMajor(root_, name, team);
  }
};

TEST_F(ActorMajorTest, ConstructionSetsTheClassTeamAndType) {
  TestMajor* actor = major("MAJOR", 2);
  EXPECT_TRUE(actor->getClassBits() & ActorBase::kClassMajor);
  EXPECT_EQ(actor->getType(), 4);
  EXPECT_EQ(actor->getTeam(), 2);
  // Team 2 owns bit 1 << 2 = 4, and every other bit is hostile.
  EXPECT_EQ(actor->getHostileTeams(), ~4u);
  EXPECT_EQ(actor->getAttackOwner().kind, 1);
  EXPECT_EQ(actor->getAttackOwner().actor, actor);
  EXPECT_EQ(actor->getPoseVariant(), 1);
  // A new actor starts at kFar and not at 0, which would read as standing right on the player.
  EXPECT_FLOAT_EQ(actor->getDistanceToPlayerSq(), ActorMajor::kFar);
  EXPECT_FALSE(actor->getDamageRecord().useCommonScale);
}

TEST_F(ActorMajorTest, ASuspendedMajorActorSaysSoThroughItsOwnQuery) {
  TestMajor* actor = major();
  // Calling through a const ActorMajor reference makes the lookup start at ActorMajor's own query
  // and not at the test class.
  const ActorMajor& asMajor = *actor;
  EXPECT_FALSE(asMajor.isSuspended());
  actor->suspend();
  EXPECT_TRUE(asMajor.isSuspended());
  actor->resume();
  EXPECT_FALSE(asMajor.isSuspended());
}

// A hit-stop has two phases: startHitStop only raises the request, and the next postUpdate turns
// it into the running state and freezes the animation. A second start while it runs changes the
// time and raises no new request.
TEST_F(ActorMajorTest, AHitStopDuringAHitStopOnlyProlongsIt) {
  TestMajor* actor = major();
  actor->startHitStop(0.1f);
  EXPECT_TRUE(actor->getFlags2() & ActorMajor::kHitStopRequest);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kHitStopRunning);
  actor->postUpdate(0.0f);
  EXPECT_EQ(actor->getFlags2() & (ActorMajor::kHitStopRequest | ActorMajor::kHitStopRunning |
                                  ActorSimpleModel::kAnimationFrozen),
            ActorMajor::kHitStopRunning | ActorSimpleModel::kAnimationFrozen);

  actor->startHitStop(0.5f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kHitStopRequest);
  EXPECT_TRUE(actor->getFlags2() & ActorMajor::kHitStopRunning);
  // The new time takes the place of the remaining 0.1 and is not added to it, which would give
  // 0.6.
  EXPECT_FLOAT_EQ(actor->getHitStopTime(), 0.5f);

  actor->updateBody(0.25f);
  EXPECT_TRUE(actor->getFlags2() & ActorMajor::kHitStopRunning);
  // 0.25 is left and the step is 0.3. The time stops at 0 instead of going to -0.05, and the
  // animation is released in the same step.
  actor->updateBody(0.3f);
  EXPECT_FALSE(actor->getFlags2() & (ActorMajor::kHitStopRunning | ActorSimpleModel::kAnimationFrozen));
  EXPECT_FLOAT_EQ(actor->getHitStopTime(), 0.0f);

  // A request without time is none; a request that ends before post-update
  // clears everything.
  actor->startHitStop(0.0f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kHitStopRequest);
}

TEST_F(ActorMajorTest, TheHitStopShakeMovesAlongTheRightAxis) {
  TestMajor* actor = major();
  actor->startHitStop(1.0f);
  actor->postUpdate(0.0f);
  actor->addFlags2(ActorMajor::kHitStopShake);
  actor->updateBody(0.005f);  // speed 10: 0.05 of amplitude 0.1
  EXPECT_NEAR(actor->getShakeOffset().x, 0.05f, 1e-5f);
  // The actor is not turned, so its right axis is the world's x and nothing goes into z.
  EXPECT_FLOAT_EQ(actor->getShakeOffset().z, 0.0f);
  actor->updateBody(0.01f);  // passes 0.1: held there, turns down
  // The offset is the change of this frame, not the distance from rest. The shake stands at 0.05,
  // would go to 0.15 and is held at 0.1, so the frame moves 0.05; the next frame goes from 0.1
  // back to 0, an offset of -0.1.
  EXPECT_NEAR(actor->getShakeOffset().x, 0.05f, 1e-5f);
  actor->updateBody(0.01f);
  EXPECT_NEAR(actor->getShakeOffset().x, -0.1f, 1e-5f);
}

TEST_F(ActorMajorTest, WithoutACameraTheOcclusionTestUsesTheDefaultEye) {
  TestMajor* actor = major();
  actor->addFlags2(ActorMajor::kOcclusionTest);
  struct Case {
    ovn::math::Vector4 position;
    bool occluding;
  };
  // Closer to (0, 5, -3) than sqrt(30) counts.
  const Case cases[] = {
      {{0.0f, 0.0f, -3.0f, 0.0f}, true},                            // 5 away
      {{0.0f, 5.0f - std::sqrt(30.0f) - 0.01f, -3.0f, 0.0f}, false},  // just past sqrt(30)
      {{0.0f, 5.0f - std::sqrt(30.0f) + 0.01f, -3.0f, 0.0f}, true},
      {{10.0f, 0.0f, 0.0f, 0.0f}, false},
  };
  // One actor runs through all rows, so the change from true to false also shows that the bit is
  // taken off again. The two rows at plus and minus 0.01 lie on either side of sqrt(30), about
  // 5.48; the last row is about 11.6 away.
  for (const Case& c : cases) {
    actor->setPosition(c.position);
    actor->updateBody(0.0f);
    EXPECT_EQ((actor->getFlags2() & ActorMajor::kOccluding) != 0, c.occluding) << c.position.y;
  }
  // Back at the first row's place, which sets the bit. Then only the test flag is taken off, and
  // the next step has to clear the bit although the actor has not moved.
  actor->setPosition({0.0f, 0.0f, -3.0f, 0.0f});
  actor->updateBody(0.0f);
  actor->removeFlags2(ActorMajor::kOcclusionTest);
  actor->updateBody(0.0f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kOccluding);
}

TEST_F(ActorMajorTest, KnockBackDecaysByTheTuningRate) {
  TestMajor* actor = major();
  // The horizontal length is 5, which keeps the numbers below simple; the 7 in w shows that the
  // decay leaves that component alone.
  actor->knockBackVelocity() = {3.0f, 0.0f, 4.0f, 7.0f};
  actor->updateBody(0.1f);  // no tuning record: no decay
  EXPECT_FLOAT_EQ(actor->knockBackVelocity().x, 3.0f);
  gTuning.knockBackDeceleration = 10.0f;
  ActorMajor::setTuningSource(&testTuning);
  // 10 x 0.1 takes 1 off the length of 5. The vector is scaled by 4/5, which keeps its direction:
  // 3 becomes 2.4 and 4 becomes 3.2.
  actor->updateBody(0.1f);
  EXPECT_NEAR(actor->knockBackVelocity().x, 2.4f, 1e-5f);
  EXPECT_NEAR(actor->knockBackVelocity().z, 3.2f, 1e-5f);
  EXPECT_FLOAT_EQ(actor->knockBackVelocity().w, 7.0f);
  // The rate would take 10 off a length of 4. The velocity ends at 0 and does not turn round.
  actor->updateBody(1.0f);  // the step is longer than what is left
  EXPECT_FLOAT_EQ(actor->knockBackVelocity().x, 0.0f);
  EXPECT_FLOAT_EQ(actor->knockBackVelocity().z, 0.0f);
}

TEST_F(ActorMajorTest, TheEffectTimerAndCountdownRunDown) {
  TestMajor* actor = major();
  actor->startEffectTimer(0.3f);
  actor->setCountdown(0.25f);
  actor->updateBody(0.2f);
  EXPECT_TRUE(actor->getFlags2() & ActorMajor::kEffectTimerRunning);
  EXPECT_NEAR(actor->getCountdown(), 0.05f, 1e-6f);
  // After the first step the timer had 0.1 left and the countdown 0.05; both are passed here and
  // held at 0.
  actor->updateBody(0.2f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kEffectTimerRunning);
  EXPECT_FLOAT_EQ(actor->getEffectTimer(), 0.0f);
  EXPECT_FLOAT_EQ(actor->getCountdown(), 0.0f);
  // A defeated actor's timer ends at once.
  actor->startEffectTimer(5.0f);
  actor->addActorFlags(ActorBase::kActorDefeated);
  actor->updateBody(0.01f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kEffectTimerRunning);
}

TEST_F(ActorMajorTest, APartsTimedAttacksStartPastTheirFrameAndEndByFrameOrRelease) {
  TestMajor* actor = major();
  // Loaded before any attack starts, because a request names its reaction by the CRC of "HIT".
  test::LoadedDamageReactions reactions{"HIT"};
  PartsDescriptor descriptor;
  descriptor.id = 5;
  // Without a model the part's frame stays 0.
  CharaPartsModel part(descriptor);
  // The link to the actor is what lets the part start its timed attacks in that actor's attack
  // set.
  part.attach(actor->getSelfHandle(), actor, 0, 0);
  const auto request = [](std::int8_t slot) {
    AttackRequest r;
    r.slot = slot;
    r.reactionId = ovn::crc32String("HIT");
    return r;
  };
  // The start frame equal to the frame waits (strictly greater starts); a
  // negative end frame never ends by frame.
  part.addTimedAttack(request(1), 0.0f, 3.0f);
  part.addTimedAttack(request(2), -1.0f, -1.0f);
  part.addTimedAttack(request(3), -0.5f, -0.5f);
  part.updateTimedAttacks(0.0f);
  const AttackSet& set = actor->getAttackSet();
  // An attackId of -1 marks an empty slot; a running attack has 0 or more.
  EXPECT_EQ(set.slot(1).attackId, -1);
  EXPECT_GE(set.slot(2).attackId, 0);
  EXPECT_GE(set.slot(3).attackId, 0);
  ASSERT_EQ(part.timedAttacks().size(), 3u);
  EXPECT_EQ(part.timedAttacks()[0].state, PartsTimedAttack::kWaiting);
  EXPECT_EQ(part.timedAttacks()[1].state, PartsTimedAttack::kRunning);
  // The attack set finds the attack's joint in this part's model.
  EXPECT_EQ(part.timedAttacks()[1].request.modelSlot, 5);
  // The time passed in does not move the frame, which comes from the model. It stays at 0, past
  // the negative end frames of both running attacks, and they go on.
  for (int i = 0; i < 3; ++i) part.updateTimedAttacks(1.0f);
  EXPECT_GE(set.slot(2).attackId, 0);
  EXPECT_EQ(part.timedAttacks().size(), 3u);

  // Release ends the running ones and empties the list.
  part.release();
  EXPECT_EQ(set.slot(2).attackId, -1);
  EXPECT_EQ(set.slot(3).attackId, -1);
  EXPECT_TRUE(part.timedAttacks().empty());
}

TEST_F(ActorMajorTest, CaughtActorsFollowWhileTheAttackLives) {
  TestMajor* catcher = major("CATCHER");
  TestMajor* victim = major("VICTIM", 0);
  test::LoadedDamageReactions reactions{"HIT"};
  AttackRequest request;
  request.slot = 2;
  request.reactionId = ovn::crc32String("HIT");
  // The carry is keyed by the carrying hit's serial.
  request.hitSerial = 77;
  // The attack has to be running before anything is caught, since a carry lasts only as long as an
  // attack with the same hit serial.
  ASSERT_GE(catcher->getAttackSet().startAttack(request, true), 0);
  catcher->setPosition({1.0f, 2.0f, 3.0f, 0.0f});
  catcher->catchActor(victim, 77);
  catcher->catchActor(victim, 77);  // caught again: still one entry
  EXPECT_EQ(catcher->getCaughtCount(), 1u);
  EXPECT_TRUE(victim->isCaught());

  catcher->setPosition({4.0f, 5.0f, 6.0f, 0.0f});
  // The carry is worked off in the catcher's frame step, so the victim learns of the move only
  // here.
  catcher->updateBody(0.0f);
  EXPECT_TRUE(victim->isCaught());
  EXPECT_FLOAT_EQ(victim->getCatcherPosition().x, 4.0f);

  // The frame after the attack ends: one last transform with live false.
  catcher->getAttackSet().endAttack(2, false);
  // The catcher moves once more after the attack has ended, so that the 7 below can come only from
  // the closing transform.
  catcher->setPosition({7.0f, 0.0f, 0.0f, 0.0f});
  catcher->updateBody(0.0f);
  EXPECT_FALSE(victim->isCaught());
  EXPECT_FLOAT_EQ(victim->getCatcherPosition().x, 7.0f);
  EXPECT_EQ(catcher->getCaughtCount(), 0u);

  catcher->getAttackSet().startAttack(request, true);
  catcher->catchActor(victim, 77);
  // An explicit release drops the entry at once, without a frame step and while the attack is
  // still running.
  catcher->releaseCaughtActor(victim);
  EXPECT_EQ(catcher->getCaughtCount(), 0u);
}

// The search is a plain function pointer too, so the count has to be global; each part of the test
// sets it back to 0.
int gSearches = 0;
// A search that always succeeds and puts the way-point 100 beyond the goal. The walkers stay where
// they are and the arrival radius is 1, so they never arrive and only the timer can ask for
// another search.
bool countingSearch(std::int32_t, RouteRecord& route, const ovn::math::Vector4&, const ovn::math::Vector4& goal,
                    bool jumps, ovn::math::Vector4& out) {
  ++gSearches;
  route.active = 1;
  route.wayPoint = {goal.x, goal.y, goal.z + 100.0f, 0.0f};
  route.arrivalRadiusSq = 1.0f;
  route.jumpEdge = jumps ? 1 : 0;
  out = route.wayPoint;
  return true;
}

TEST_F(ActorMajorTest, SteeringSearchesAtMostOncePerPeriod) {
  TestMajor* actor = major();
  const ovn::math::Vector4 goal{10.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 out;
  // No route search: straight at the goal, the route inactive.
  actor->steerToGoal(out, goal, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(out.x, 10.0f);
  EXPECT_FALSE(actor->getRoute().active);

  ActorMajor::setRouteSearch(&countingSearch);
  struct Case {
    bool jumps;
    int most;
  };
  // A search on each call would give 120. Walking is allowed 3 to 5 in the two seconds, steering
  // with jumps 5 to 7.
  for (const Case c : {Case{false, 5}, Case{true, 7}}) {
    TestMajor* walker = major(c.jumps ? "JUMPER" : "WALKER");
    gSearches = 0;
    bool jumpEdge = false;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds
      if (c.jumps) {
        walker->steerToGoalWithJump(out, jumpEdge, goal, 1.0f / 60.0f);
      } else {
        walker->steerToGoal(out, goal, 1.0f / 60.0f);
      }
      // This holds in the frames without a search as well, so the stored way-point is handed out
      // in between.
      EXPECT_FLOAT_EQ(out.z, 100.0f);
    }
    EXPECT_GE(gSearches, c.most - 2);
    EXPECT_LE(gSearches, c.most);
    // The way-point is 100 away: no jump edge across it.
    EXPECT_FALSE(jumpEdge);
  }
  // Reaching the way-point asks for a new search on the next call.
  gSearches = 0;
  actor->steerToGoal(out, goal, 1.0f);  // the timer runs out: a search
  // The actor is put on the way-point, and the two calls that follow pass no time. The second
  // search can therefore come only from the arrival, not from the timer running down.
  actor->setPosition(out);
  actor->steerToGoal(out, goal, 0.0f);  // arrived: timer 0
  actor->steerToGoal(out, goal, 0.0f);
  EXPECT_EQ(gSearches, 2);
}

TEST_F(ActorMajorTest, TheFloatSpinTurnsBackAndBrakesToRest) {
  gTuning.spinSpeed = 90.0f;
  gTuning.spinRange = 10.0f;
  gTuning.spinDuration = 0.5f;
  gTuning.spinDeceleration = 360.0f;
  ActorMajor::setTuningSource(&testTuning);
  TestMajor* actor = major();
  actor->startSpin();
  const float speed = std::fabs(actor->getSpinSpeed());
  EXPECT_NEAR(speed, 90.0f * ovn::math::kTwoPi / 360.0f, 1e-5f);
  // The spin may start in either direction, so the test takes the sign from the actor and checks
  // the turn against it.
  const float sign = actor->getSpinSpeed() > 0.0f ? 1.0f : -1.0f;
  actor->stepSpin(0.2f);  // 18 degrees: past the 10-degree range, turns
  EXPECT_FLOAT_EQ(actor->getSpinSpeed(), -sign * speed);

  // These steps cover 4 seconds. Braking from 90 degrees per second at 360 takes a quarter of a
  // second, so the spin has long come to rest and must stay at exactly 0 without swinging past it.
  for (int i = 0; i < 40; ++i) actor->stepSpin(0.1f);  // past 0.5 s: brakes to exactly 0
  EXPECT_EQ(actor->getSpinSpeed(), 0.0f);
  const float roll = actor->getRotation().z;
  actor->stepSpin(0.1f);
  EXPECT_EQ(actor->getRotation().z, roll);
}

TEST_F(ActorMajorTest, ArmourActionFlagsAndReset) {
  TestMajor* actor = major();
  actor->setArmorLevel(3);
  // The level reported is the larger of the actor's own and the state's: 3 against 0 gives 3, and
  // 3 against 5 gives 5.
  actor->setStateArmorLevel(0);
  EXPECT_EQ(actor->getArmorLevel(), 3);
  actor->setStateArmorLevel(5);
  EXPECT_EQ(actor->getArmorLevel(), 5);

  EXPECT_TRUE(actor->setActionFlag(ovn::crc32String("IGNORE_KNOCKBACK")));
  // An unknown name is accepted with true as well but sets no bit, so the mask below is still the
  // 0x10 of the first flag.
  EXPECT_TRUE(actor->setActionFlag(ovn::crc32String("NOT_A_FLAG")));
  std::uint32_t out = 0;
  EXPECT_EQ(actor->getActionFlags(out), 0x10u);
  EXPECT_EQ(out, 0x10u);
  EXPECT_TRUE(actor->getFlags3() & ActorMajor::kActionFlagsSet);
  actor->clearActionFlags();
  EXPECT_EQ(actor->getActionFlags(out), 0u);
  EXPECT_FALSE(actor->getFlags3() & ActorMajor::kActionFlagsSet);

  actor->setUnitIndex(4, 1);
  EXPECT_EQ(actor->getUnitFlag(4), 1);
  EXPECT_EQ(actor->getUnitFlag(3), 0);

  // Each value is made non-default first, so that the checks after resetAll can't pass on values
  // that were never changed.
  actor->setActionFlag(ovn::crc32String("GUARD_BREAK"));
  actor->startHitStop(1.0f);
  actor->knockBackVelocity() = {1.0f, 0.0f, 0.0f, 0.0f};
  actor->setCountdown(2.0f);
  actor->addFlags2(ActorMajor::kBoss | ActorMajor::kNamedUnitA);
  EXPECT_TRUE(actor->isBoss());
  EXPECT_TRUE(actor->isNamedUnit());
  actor->resetAll();
  EXPECT_EQ(actor->getArmorLevel(), 5);  // the state level stays
  EXPECT_EQ(actor->getActionFlags(out), 0u);
  EXPECT_FLOAT_EQ(actor->getHitStopTime(), 0.0f);
  EXPECT_FALSE(actor->getFlags2() & ActorMajor::kHitStopRequest);
  EXPECT_FLOAT_EQ(actor->knockBackVelocity().x, 0.0f);
  EXPECT_FLOAT_EQ(actor->getCountdown(), 0.0f);
  // Being a boss survives the reset, while the named unit flag set in the same call is cleared.
  EXPECT_TRUE(actor->isBoss());
  EXPECT_FALSE(actor->isNamedUnit());
  // The reset gives no fixed route timer, so only its bounds can be checked.
  EXPECT_GE(actor->getRouteTimer(), 0.0f);
  EXPECT_LE(actor->getRouteTimer(), 0.5f);
}

TEST_F(ActorMajorTest, LethalDamageProtectionLeavesOneHitPointButNeverOnline) {
  TestMajor* hero = major("HERO", 0);
  hero->setClassBits(ActorBase::kClassHero | ActorBase::kClassMajor);
  hero->status.setMaxHp(30.0f);
  // The reset comes after the maximum so that the hero starts with all 30 hit points.
  hero->status.reset();
  TestMajor* attacker = major("ATTACKER", 1);
  float damage = 50.0f;
  // Without an attacker nothing is protected and the damage stays at 50 for the next call.
  EXPECT_FALSE(hero->protectFromLethalDamage(nullptr, damage));
  // The damage is passed by reference and trimmed to the hit points less one: 30 - 1 = 29.
  EXPECT_TRUE(hero->protectFromLethalDamage(attacker, damage));
  EXPECT_FLOAT_EQ(damage, 29.0f);
  damage = 10.0f;  // not lethal
  EXPECT_FALSE(hero->protectFromLethalDamage(attacker, damage));
  EXPECT_FLOAT_EQ(damage, 10.0f);

  // Never against the player's character, never for the player's hero.
  damage = 50.0f;
  attacker->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_FALSE(hero->protectFromLethalDamage(attacker, damage));
  // The flag is taken off the attacker again so that the next refusal is due to the hero's own
  // flag alone.
  attacker->removeActorFlags(ActorBase::kActorPlayer);
  hero->addActorFlags(ActorBase::kActorPlayer);
  EXPECT_FALSE(hero->protectFromLethalDamage(attacker, damage));
  hero->removeActorFlags(ActorBase::kActorPlayer);

  // An enemy only as a named unit.
  TestMajor* enemy = major("ENEMY", 1);
  enemy->setClassBits(ActorBase::kClassEnemy | ActorBase::kClassMajor);
  enemy->status.setMaxHp(30.0f);
  enemy->status.reset();
  // The damage is still 50 here, as a refused call leaves it alone.
  EXPECT_FALSE(enemy->protectFromLethalDamage(hero, damage));
  enemy->addFlags2(ActorMajor::kNamedUnitA);
  EXPECT_TRUE(enemy->protectFromLethalDamage(hero, damage));

  NetTask* net = NetTask::create(root_);
  net->setSessionFlag(true);
  // The protected enemy's call trimmed the damage, so it is set back to a lethal 50. Both actors
  // that were protected before are now refused in a session.
  damage = 50.0f;
  EXPECT_FALSE(hero->protectFromLethalDamage(attacker, damage));
  EXPECT_FALSE(enemy->protectFromLethalDamage(hero, damage));
  EXPECT_FLOAT_EQ(damage, 50.0f);
  net->destroyNow();
}

}  // namespace
}  // namespace vask

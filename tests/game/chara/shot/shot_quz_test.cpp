// The weapon-gate shots over real pooled weapon models (written packs of 59
// joints for the dome, 21 for the gatling): the gate's model and joints,
// the dome's placement and bursts, the gatling's timing, walls and end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/online/packet_manager.h"
#include "game/chara/shot/shot_launcher.h"
#include "game/chara/shot/shot_quz_dome.h"
#include "game/chara/shot/shot_quz_gatling.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "tests/game/chara/shot/shot_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

constexpr int kDomeJoints = 59;
constexpr int kGatlingJoints = 21;

// Rest place of joint j of the written weapon models: rows of four, a
// quarter unit apart in height, all above the centre.
Vector4 restOf(int j) {
  // j / 4 is an integer division, so four joints share a height: joint 5 rests at x -0.5, y 1.25.
  // The lowest row is at 1.0, which is what puts the gatling's barrels on the upper side in the
  // wall test.
  return Vector4{static_cast<float>(j % 4) - 1.5f, 1.0f + 0.25f * static_cast<float>(j / 4), 0.5f, 0.0f};
}
// Joint numbers are positions in this list, so a test can compare joint j of the loaded model with
// restOf(j).
std::vector<std::uint8_t> weaponModel(int joints) {
  std::vector<ShotModelJoint> rest(static_cast<std::size_t>(joints));
  for (int j = 0; j < joints; ++j) rest[static_cast<std::size_t>(j)].translation = restOf(j);
  return jointedShotModel(rest);
}

// The kinds with their choices and bursts in view.
class DomeProbe final : public Shot_QuzDome {
public:
  using Shot_QuzDome::Shot_QuzDome;
  // One call of chooseSourceJoint: the index it was given, the gate it returned and the extra it
  // wrote. firstFree lets a test tell a fallback from a choice within the cell.
  struct Choice {
    std::int32_t index, gate, extra;
    std::int32_t firstFree;  // the smallest gate not in flight before the choice
  };
  // The scan has to come before the real choice, as it records the gates in flight at that moment.
  // It starts at kFirstGate and steps up while the number is found in gatesInFlight_: with the
  // first two gates taken it ends at kFirstGate + 2.
  std::int32_t chooseSourceJoint(std::int32_t& extra, std::int32_t index) override {
    std::int32_t firstFree = kFirstGate;
    for (bool taken = true; taken; firstFree += taken ? 1 : 0) {
      taken = false;
      for (std::int32_t g : gatesInFlight_) taken = taken || g == firstFree;
    }
    // extra is passed by reference and filled in by this call, so it is stored only afterwards.
    const std::int32_t gate = Shot_QuzDome::chooseSourceJoint(extra, index);
    choices.push_back({index, gate, extra, firstFree});
    return gate;
  }
  // The copy is taken right after the burst because flying changes the weapons later. A burst that
  // adds none leaves the list empty, and the next call tries again.
  void burst() override {
    Shot_QuzDome::burst();
    if (spawned.empty()) spawned.assign(weapons_.begin(), weapons_.end());
  }
  // Marks a gate as in flight without a weapon behind it, so a test can fill the gates without
  // waiting for bursts.
  void putInFlight(std::int32_t gate) { gatesInFlight_.push(gate); }
  void endFirstBurst() { firstBurst_ = 0; }
  // Spawns outside the burst timing; the result tells whether a weapon was added.
  bool spawn() { return spawnWeapon(0); }
  std::vector<Choice> choices;
  std::vector<QuzWeapon> spawned;  // the first burst's weapons as spawned
};

// Keeps the timer values, so the spread of the interval can be checked over a whole volley.
class GatlingProbe final : public Shot_QuzGatling {
public:
  using Shot_QuzGatling::Shot_QuzGatling;
  void burst() override {
    // Read before the burst runs, so the answer is the state the burst began in; a burst of a gate
    // that is not active leaves no timer in the list.
    const bool counted = isActive();
    Shot_QuzGatling::burst();
    if (counted) timers.push_back(burstTimer_);
  }
  std::vector<float> timers;  // the burst timer each burst set
};

class ShotQuzTest : public ShotFixture {
protected:
  // The model source and both files must be in place before a test calls load, which makes the
  // pooled models from them. The dome's file gets 59 joints and the gatling's 21.
  void SetUp() override {
    ShotFixture::SetUp();
    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    addResolvedFile("ch008_w33_00.mdl", weaponModel(kDomeJoints));
    addResolvedFile("ch008_w32_00.mdl", weaponModel(kGatlingJoints));
  }
  // The shots go first, while the fixture and the model source still stand, since a gate may hold
  // a pooled model. The source is cleared after the base teardown.
  void TearDown() override {
    for (ShotBase* shot : shots()) manager_->removeActor(shot);
    ShotFixture::TearDown();
    ShotParameterDB::setModelSource(nullptr);
    // Only a test that went online has a session. Its three parts come down in the reverse of the
    // order they were made: event packets, session, packet manager.
    if (session_) {
      EventPacketManager::destroyInstance();
      session_.reset();
      ovn::PacketManager::destroyInstance();
    }
  }

  // The shot rows, with one pooled model of each weapon type (rows of
  // their own: a kind's row names no model, or the shot would fly it).
  bool load(std::vector<ShotRowFields> rows, std::int32_t models = 1) {
    // With the default of one model a second gate of the same type finds the pool empty. Tests
    // that need two gates of a type at once pass 2.
    rows.push_back({.name = "DOME_MODELS", .flightModel = "ch008_w33_00.mdl", .modelCount = models});
    rows.push_back({.name = "GATLING_MODELS", .flightModel = "ch008_w32_00.mdl", .modelCount = models});
    std::vector<ovn::test::DbRecord> written;
    for (const ShotRowFields& f : rows) written.push_back(shotRowOf(f));
    return loadShots(written);
  }
  // The kind is a template parameter so that a probe can stand in for the real shot under the same
  // tag. The shot is fired here but takes its model only in its first update.
  template <class Kind>
  Kind* make(const ShotLaunchParam& r, const char* tag) {
    auto* shot = new (tag) Kind(manager_->shotContainer(), tag, r);
    shot->fire();
    return shot;
  }
  // Models of the pool in use.
  static int modelsInUse() {
    // Counts over the whole pool, so domes and gatlings add up: one of each held gives 2.
    int n = 0;
    for (const ShotModelEntry& e : ShotParameterDB::instance().pool()) n += e.inUse ? 1 : 0;
    return n;
  }
  // Frames until the shot is gone (at most limit); the frames run.
  int runOut(const ShotBase* shot, int limit, float dt = 0.1f) {
    // The shot is looked for before each frame, so the result is the number of frames it lasted. A
    // result equal to limit counts as not gone, even if the last frame removed it.
    for (int i = 0; i < limit; ++i) {
      if (!listed(shot)) return i;
      frame(dt);
    }
    return limit;
  }

  // Null unless a test goes online; TearDown takes a set pointer as the sign that the packet
  // managers exist too.
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

// ---- The gate ----

TEST_F(ShotQuzTest, AGateWithoutOwnerOrFreeModelEndsOnItsFirstUpdate) {
  // Lifetimes of 5 s keep the early ends in this test from being the lifetime running out.
  ASSERT_TRUE(load({{.name = "DOME", .kind = 12, .lifetime = 5.0f},
                    {.name = "GATLING", .kind = 14, .lifetime = 5.0f, .kindParams = {0.2f, 8.0f}}}));
  // The gatling also ends when its owner is not in the attack state, so the state is set before
  // the launch.
  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);
  Shot_QuzDome* held = make<Shot_QuzDome>(request("DOME"), "Shot_QuzDome");
  Shot_QuzGatling* heldGatling = make<Shot_QuzGatling>(request("GATLING"), "Shot_QuzGatling");
  frame();
  EXPECT_EQ(held->getGateState(), Shot_QuzBase::kGateActive);
  EXPECT_EQ(held->getJointCount(), kDomeJoints);
  EXPECT_EQ(heldGatling->getJointCount(), kGatlingJoints);
  // Both models of the pool are now taken, which is what the next launches depend on.
  EXPECT_EQ(modelsInUse(), 2);

  ShotLaunchParam ownerless = request("DOME");
  ownerless.owner = ovn::WeakHandle{};
  std::vector<ShotBase*> ending = {make<Shot_QuzDome>(request("DOME"), "Shot_QuzDome"),  // the pool is empty
                                   make<Shot_QuzGatling>(request("GATLING"), "Shot_QuzGatling"),
                                   make<Shot_QuzDome>(ownerless, "Shot_QuzDome")};
  frame();
  for (ShotBase* shot : ending) {
    // A model id of 0 means that no model was taken. The shot is flagged as ending in its first
    // frame and leaves the list in the second.
    EXPECT_EQ(static_cast<Shot_QuzBase*>(shot)->getWeaponModelId(), 0u);
    EXPECT_TRUE(shot->getFlags2() & ShotBase::kShotEnding);
  }
  frame();
  for (ShotBase* shot : ending) EXPECT_FALSE(listed(shot));

  // An owner gone at the first update: the gate ends without taking one.
  held->vanish();
  // This frame lets the vanished dome give its model back. With a dome model free again, the
  // orphan below can only end because of its owner, not because the pool is empty.
  frame();
  Fighter* brief = fighter("BRIEF", 0, ActorBase::kCategoryHero, Vector4{});
  ShotLaunchParam r = request("DOME");
  r.owner = brief->getSelfHandle();
  Shot_QuzDome* orphan = make<Shot_QuzDome>(r, "Shot_QuzDome");
  // The handle was good at the launch and the owner goes before the first update, unlike the
  // ownerless case above, which never had one.
  manager_->removeActor(brief);
  frame();
  EXPECT_TRUE(orphan->getFlags2() & ShotBase::kShotEnding);
  // The one model in use is the gatling's, held since the start; the orphan took none.
  EXPECT_EQ(modelsInUse(), 1);
}

TEST_F(ShotQuzTest, WeaponsFlyTheirJointsAndEveryModelGoesBackToThePool) {
  ASSERT_TRUE(load({{.name = "DOME", .kind = 12, .lifetime = 0.5f, .kindParams = {0.0f, 0.0f, 0.0f, 50.0f}}}));
  Shot_QuzDome* dome = make<Shot_QuzDome>(request("DOME", Vector4{0.0f, 0.0f, 0.0f, 0.0f}), "Shot_QuzDome");
  frame();
  AnimatedModel* m = dome->weaponModel();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isJointOverride());
  jux::animation::AnimationController* controller = m->controller();
  ASSERT_NE(controller, nullptr);
  // Joints from 2 up are put at the hidden place until a weapon shows them. Joint 1 keeps its rest
  // place, as the check after the loop confirms.
  for (std::int32_t j = 2; j < kDomeJoints; ++j) {
    EXPECT_EQ(controller->getJointMotion(j)->translation.y, Shot_QuzBase::kHiddenPosition.y) << j;
  }
  EXPECT_NEAR(controller->getJointMotion(1)->translation.y, restOf(1).y, 1e-5f);

  // The checks in the loop are skipped for weapons that do not fly, so these flags make sure that
  // some weapon was really compared.
  bool sawFlight = false;
  bool sawEffect = false;
  for (int i = 0; i < 90 && listed(dome); ++i) {
    frame(1.0f / 30.0f);
    for (const QuzWeapon& w : dome->weapons()) {
      // A weapon holds its joint in whatever state it is, so this is checked before the flying
      // ones are picked out.
      EXPECT_TRUE(dome->isJointInUse(w.joint));
      if (w.state != QuzWeapon::kFlying || !w.flightEffect) continue;
      // A flying weapon's joint shows it where it flew, relative to the shot.
      const Vector4 t = controller->getJointMotion(w.joint)->translation;
      EXPECT_NEAR(t.x, w.offset.x, 1e-5f);
      EXPECT_NEAR(t.z, w.offset.z, 1e-5f);
      sawFlight = true;
      sawEffect = sawEffect || playing(dome, w.flightEffect) == packageOf("xb_sv1600_act_000_40");
    }
  }
  EXPECT_TRUE(sawFlight);
  EXPECT_TRUE(sawEffect);
  // Past its lifetime the dome lets its weapons and gate effects finish.
  EXPECT_LT(runOut(dome, 100), 100);
  // The pointer m is still good here because the pool owns the model, not the dome. The override
  // must be off again, or the next user would find joints that no longer follow their motion.
  EXPECT_EQ(modelsInUse(), 0);
  EXPECT_FALSE(m->isJointOverride());
}

TEST_F(ShotQuzTest, AModelOfMoreThan64JointsLendsOnlyTheFirst64) {
  // Replaces the 59-joint file from SetUp, and must come before load so that the pooled model is
  // made with 70 joints.
  addResolvedFile("ch008_w33_00.mdl", weaponModel(70));
  ASSERT_TRUE(load({{.name = "DOME", .kind = 12, .lifetime = 5.0f, .kindParams = {0.0f, 0.0f, 0.0f, 50.0f}}}));
  Shot_QuzDome* dome = make<Shot_QuzDome>(request("DOME"), "Shot_QuzDome");
  frame();
  EXPECT_EQ(dome->getJointCount(), Shot_QuzBase::kMaxJoints);
  ASSERT_NE(dome->weaponModel(), nullptr);
  jux::animation::AnimationController* controller = dome->weaponModel()->controller();
  ASSERT_NE(controller, nullptr);
  for (int i = 0; i < 40; ++i) {
    frame(1.0f / 30.0f);
    for (const QuzWeapon& w : dome->weapons()) EXPECT_LT(w.joint, Shot_QuzBase::kMaxJoints);
  }
  // Without a live weapon the limit on the joints in the loop above would prove nothing. Joints 64
  // to 69 lie past the table, so they are neither hidden nor lent.
  EXPECT_FALSE(dome->weapons().count() == 0);
  // The joints past the table are left at rest.
  for (std::int32_t j = Shot_QuzBase::kMaxJoints; j < 70; ++j) {
    EXPECT_NEAR(controller->getJointMotion(j)->translation.y, restOf(j).y, 1e-5f) << j;
  }
}

// ---- The dome ----

TEST_F(ShotQuzTest, TheDomesFirstBurstUsesEveryCellInThreeWaves) {
  // The 20 in kindParams[3] enters the flight limit checked below: 50 / 20 * 0.1 = 0.25.
  ASSERT_TRUE(load({{.name = "DOME", .kind = 12, .lifetime = 5.0f, .kindParams = {0.0f, 0.0f, 0.0f, 20.0f}}}));
  auto* dome = make<DomeProbe>(request("DOME"), "Shot_QuzDome");
  frame();  // takes the model
  frame(0.125f);
  EXPECT_FLOAT_EQ(dome->getBurstTimer(), 0.075f);  // 0.2 at the start
  // The timer goes from 0.075 below zero in this frame, yet the burst comes only in the next one.
  frame(0.125f);
  EXPECT_TRUE(dome->isFirstBurst());
  frame(0.125f);
  ASSERT_FALSE(dome->isFirstBurst());
  // The new timer is 1.5 plus 0.05 to 0.1 and loses the 0.125 of this same frame, leaving 1.425 to
  // 1.475.
  EXPECT_GE(dome->getBurstTimer(), 0.05f + 1.5f - 0.125f - 1e-5f);
  EXPECT_LE(dome->getBurstTimer(), 0.1f + 1.5f - 0.125f + 1e-5f);
  // Indexed by row, then column. Cells with fewer than four gates are filled up with zeros, which
  // the lookup below has to skip.
  constexpr std::int32_t kCells[3][3][4] = {{{2, 3, 4}, {4, 5}, {7, 8, 9}},
                                            {{9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18}},
                                            {{19, 20, 21, 22}, {23, 24, 25, 26}, {27, 28, 29, 30}}};
  ASSERT_EQ(dome->choices.size(), 20u);
  bool cellUsed[3][3] = {};
  for (const DomeProbe::Choice& c : dome->choices) {
    // The row changes fastest: index 7 gives row 1 and column 2, the cell with gates 16 to 18.
    // Nine indexes in a row touch each cell once, so twenty choices go round twice and begin a
    // third time.
    const std::int32_t row = c.index % 3;
    const std::int32_t column = (c.index / 3) % 3;
    cellUsed[row][column] = true;
    // The cell's gate (gate 2 waits 0), or the first free one when the
    // cell's gate still flew.
    bool inCell = false;
    for (std::int32_t g : kCells[row][column]) inCell = inCell || (g != 0 && g == c.gate);
    // The first free gate may be the cell's own choice or the fallback, and the two cannot be told
    // apart here, so both values of extra pass.
    if (c.gate == c.firstFree) {
      EXPECT_TRUE(c.extra == 0 || c.extra == row + 1) << c.index;
    } else {
      EXPECT_TRUE(inCell) << c.index;
      EXPECT_EQ(c.extra, c.gate == 2 ? 0 : row + 1) << c.index;
    }
  }
  for (auto& row : cellUsed) {
    for (bool used : row) EXPECT_TRUE(used);
  }
  // Each spawn waits its row's sixth of a second and opens its gate once.
  std::int32_t hooks = 0;
  for (const QuzWeapon& w : dome->spawned) {
    // extra counts sixths of a second, so the rows wait 1/6, 2/6 and 3/6, and gate 2 waits 0.
    EXPECT_TRUE(w.wait == 0.0f || w.wait == 1.0f / 6.0f || w.wait == 2.0f / 6.0f || w.wait == 3.0f / 6.0f);
    EXPECT_GE(w.delay, 0.7f + w.wait);
    EXPECT_LE(w.delay, 1.2f + w.wait + 0.04f);
    // 0: a later spawn took its joint over.
    EXPECT_TRUE(w.flightLimit == 0.0f || std::fabs(w.flightLimit - 50.0f / 20.0f * 0.1f) < 1e-6f);
    EXPECT_EQ(w.launchEffectId, ovn::crc32String("xb_sv1600_act_000_01"));
    // Weapons with noLaunchHook set are left out of the sum, which must come to one for each of
    // the twenty choices.
    hooks += w.noLaunchHook ? 0 : 1;
  }
  EXPECT_EQ(hooks, 20);
  // Row 0 opens at 1/6 s (gate 2 at once): their first-burst gate effects
  // then run 2.2 s.
  for (int i = 0; i < 3; ++i) frame(1.0f / 15.0f);
  ASSERT_GT(dome->gateEffects().count(), 0u);
  for (const QuzGateEffect& e : dome->gateEffects()) {
    // The oldest effect, from gate 2, has run the burst's frame and the three after it: 2.2 -
    // 0.125 - 0.2 = 1.875. The newest has run at least one frame of 1/15 s.
    EXPECT_GT(e.timer, 2.2f - 0.125f - 0.2f - 1e-5f);
    EXPECT_LT(e.timer, 2.2f - 1.0f / 15.0f + 1e-5f);
  }
}

TEST_F(ShotQuzTest, AGateStillInFlightMovesTheSpawnAndWithAllInFlightNoneIsAdded) {
  ASSERT_TRUE(load({{.name = "DOME", .kind = 12, .lifetime = 5.0f}}));
  auto* dome = make<DomeProbe>(request("DOME"), "Shot_QuzDome");
  frame();
  // Takes the dome out of its first burst, so the spawn below follows the ordinary choice of a
  // gate.
  dome->endFirstBurst();
  // Leaves 17 as the single free gate, so whatever cell the spawn picks, it has to end up there.
  for (std::int32_t g = Shot_QuzDome::kFirstGate; g <= 30; ++g) {
    if (g != 17) dome->putInFlight(g);
  }
  ASSERT_TRUE(dome->spawn());
  EXPECT_EQ(dome->choices.back().gate, 17);
  EXPECT_EQ(dome->weapons()[0].sourceJoint, 17);
  const std::uint32_t weapons = dome->weapons().count();
  // The spawn above took gate 17, so now no gate is free and each try must fail without adding a
  // weapon.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(dome->spawn());
  EXPECT_EQ(dome->weapons().count(), weapons);
  // The joints those spawns took are free again.
  std::int32_t inUse = 0;
  // A failed spawn that kept its joint would show here as more joints in use than weapons, by up
  // to ten.
  for (std::int32_t j = 0; j < kDomeJoints; ++j) inUse += dome->isJointInUse(j) ? 1 : 0;
  EXPECT_EQ(inUse, static_cast<std::int32_t>(weapons));
}

TEST_F(ShotQuzTest, TheDomeStandsOnItsOwnersTargetWhenItFollowsOne) {
  // kindParams[0] of 1 makes the dome follow the lock-on target; OFF leaves it at 0. Both domes
  // stand at once, so two models are loaded.
  ASSERT_TRUE(load({{.name = "ON", .kind = 12, .lifetime = 5.0f, .kindParams = {1.0f}},
                    {.name = "OFF", .kind = 12, .lifetime = 5.0f}},
                   2));
  Fighter* target = fighter("TARGET", 1, ActorBase::kCategoryEnemy, Vector4{8.0f, 0.0f, 8.0f, 0.0f});
  owner_->lockOn = target;
  const Vector4 launch{0.0f, 1.0f, 2.0f, 0.0f};
  Shot_QuzDome* on = make<Shot_QuzDome>(request("ON", launch), "Shot_QuzDome");
  Shot_QuzDome* off = make<Shot_QuzDome>(request("OFF", launch), "Shot_QuzDome");
  frame();
  // The dome takes the target's height as well, 0 instead of the 1 it was launched at.
  EXPECT_NEAR(on->getPosition().x, 8.0f, 1e-4f);
  EXPECT_NEAR(on->getPosition().y, 0.0f, 1e-4f);
  EXPECT_NEAR(on->getPosition().z, 8.0f, 1e-4f);
  EXPECT_NEAR(off->getPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(off->getPosition().z, 2.0f, 1e-4f);
}

// ---- The gatling ----

TEST_F(ShotQuzTest, TheGatlingFiresFirstAfter1_4SecondsThenWithinItsInterval) {
  // kindParams[0] is the interval between bursts, and kindParams[1] is how far a side may fly when
  // no wall is in its way.
  ASSERT_TRUE(load({{.name = "GATLING", .kind = 14, .lifetime = 6.0f, .kindParams = {0.3f, 8.0f}}}));
  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);
  auto* gatling = make<GatlingProbe>(request("GATLING"), "Shot_QuzGatling");
  int firstBurstFrame = -1;
  for (int i = 0; i < 100; ++i) {
    frame(0.05f);
    if (firstBurstFrame < 0 && !gatling->isFirstBurst()) firstBurstFrame = i;
  }
  // Frame 0 takes the model; the first burst comes 1.4 s of bursts later.
  EXPECT_NEAR(firstBurstFrame * 0.05f, 1.4f + 0.05f, 0.051f);
  // A hundred frames cover 5 s. After the first burst about 3.5 s are left, room for some ten or
  // eleven more at 0.3 s each.
  ASSERT_GE(gatling->timers.size(), 10u);
  for (float t : gatling->timers) {
    // Each burst sets the timer to the interval or up to 0.005 less, never more.
    EXPECT_GE(t, 0.3f - 0.005f - 1e-6f);
    EXPECT_LE(t, 0.3f + 1e-6f);
  }
  EXPECT_GT(gatling->getSpinSpeed(), 0.0f);
  EXPECT_LE(gatling->getSpinSpeed(), 1.0f);
  // The spin speed is also the speed of the model's motion 0, so the barrels turn as fast as the
  // shot reports.
  EXPECT_EQ(gatling->weaponModel()->getMotionSpeed(0), gatling->getSpinSpeed());
}

TEST_F(ShotQuzTest, AWallLimitsTheFlightOfItsSideMeasuredFromTheCentre) {
  ASSERT_TRUE(load({{.name = "GATLING", .kind = 14, .lifetime = 6.0f, .kindParams = {0.1f, 8.0f}}}));
  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);
  // A wall 3 ahead of the upper probe's start (one above the shot, two on).
  stage(Vector4{0.0f, 2.5f, 5.1f, 0.0f}, 6.0f, 1.0f, 0.2f);
  // Launched at height 1, the upper probe starts at y 2, z 2. The wall is 0.2 thick around z 5.1,
  // so its near face is at z 5 and the distance is 3.
  Shot_QuzGatling* gatling = make<Shot_QuzGatling>(request("GATLING", Vector4{0.0f, 1.0f, 0.0f, 0.0f}),
                                                   "Shot_QuzGatling");
  float farthest = 0.0f;
  for (int i = 0; i < 50; ++i) {
    frame(1.0f / 30.0f);
    for (const QuzWeapon& w : gatling->weapons()) {
      EXPECT_EQ(w.side, 0);  // every barrel rests above the centre
      if (w.state == QuzWeapon::kFlying) farthest = std::fmax(farthest, ovn::math::vectorLength3(w.offset));
    }
  }
  EXPECT_NEAR(gatling->getSideDistance(0), 3.0f, 1e-3f);
  // The wall reaches down to 1.5 only, so side 2 finds nothing and keeps the row's full 8.
  EXPECT_EQ(gatling->getSideDistance(2), 8.0f);
  EXPECT_GT(farthest, 2.0f);
  // A weapon may overshoot by one frame of 1/30 s at a speed of 70: 3 + 2.33 = 5.33, still well
  // short of the 8 it could fly without the wall.
  EXPECT_LT(farthest, 3.0f + 70.0f / 30.0f);
}

TEST_F(ShotQuzTest, AnOwnerLeavingItsAttackEndsTheGatlingAndDrivenHereOnlineTellsThePeers) {
  // Two models, because the offline gatling may still hold its own when the online one is
  // launched.
  ASSERT_TRUE(load({{.name = "GATLING", .kind = 14, .lifetime = 6.0f, .kindParams = {0.3f, 8.0f}}}, 2));
  // The packet manager comes first, then the session, then the event packets; TearDown relies on
  // this order.
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
  EventPacketManager::createInstance();
  NetTask* net = NetTask::create(root_);
  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);

  // Offline: the end alone.
  Shot_QuzGatling* offline = make<Shot_QuzGatling>(request("GATLING"), "Shot_QuzGatling");
  frame();
  frame();
  EXPECT_FALSE(offline->getFlags2() & ShotBase::kShotEnding);
  // Leaving the attack state ends the gatling at its next update, not at once.
  owner_->changeState(0, false, 0);
  frame();
  EXPECT_TRUE(offline->getFlags2() & ShotBase::kShotEnding);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);
  // The flag, the indices and the session flag together make the owner one driven here. The
  // assertion after them guards this, since without it no packet would be due.
  owner_->addActorFlags(ActorBase::kActorNetworkSynced);
  owner_->setNetIndices(1, 0);
  net->setSessionFlag(true);
  ASSERT_TRUE(owner_->isNetworkLocal());
  Shot_QuzGatling* online = make<Shot_QuzGatling>(request("GATLING"), "Shot_QuzGatling");
  frame();
  frame();
  owner_->changeState(0, false, 0);
  frame();
  frame();
  // Two frames have passed, so the gatling may be flagged as ending or already out of the list.
  EXPECT_TRUE(online->getFlags2() & ShotBase::kShotEnding || !listed(online));
  const auto queued = ovn::test::queuedPackets();
  // One packet for the end, though the gatling was updated again after the owner left its attack.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, Shot_QuzGatling::kVanishPacket);
  EXPECT_EQ(queued[0].payload, std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(modelsInUse(), 0);
}

// A peer whose hero ends its volley sends 46: its gatlings here end, those of
// other heroes and of other members stay.
TEST_F(ShotQuzTest, APeersVanishPacketEndsTheGatlingsOfItsHero) {
  ASSERT_TRUE(load({{.name = "GATLING", .kind = 14, .lifetime = 6.0f, .kindParams = {0.3f, 8.0f}}}, 2));
  // This test makes NetMatching itself and removes it at its end; TearDown sees no session_ and
  // would leave it standing.
  NetMatching* match = NetMatching::createInstance();
  owner_->changeState(Shot_QuzGatling::kAttackState, false, 0);
  owner_->addActorFlags(ActorBase::kActorNetworkSynced);
  owner_->setNetIndices(1, 0);
  match->attachPlayerActor(owner_->getSelfHandle(), 1);
  // The receiver must be on before the dispatches and off again before the test ends, or it would
  // carry over into later tests.
  Shot_QuzGatling::setVanishReceiver(true);
  Shot_QuzGatling* gatling = make<Shot_QuzGatling>(request("GATLING"), "Shot_QuzGatling");
  frame();
  const std::uint8_t zeros[4] = {};
  // Both packets must change nothing: the first comes from a member with no hero attached, the
  // second has 3 bytes where 4 are needed.
  EventPacketManager::dispatch(Shot_QuzGatling::kVanishPacket, 2, zeros, 4);  // member 2 has no hero
  EventPacketManager::dispatch(Shot_QuzGatling::kVanishPacket, 1, zeros, 3);  // short
  frame();
  EXPECT_FALSE(gatling->getFlags2() & ShotBase::kShotEnding);
  // The right member with a full payload ends the gatling within the dispatch itself; no frame
  // runs before the check.
  EventPacketManager::dispatch(Shot_QuzGatling::kVanishPacket, 1, zeros, 4);
  EXPECT_TRUE(gatling->getFlags2() & ShotBase::kShotEnding);
  Shot_QuzGatling::setVanishReceiver(false);
  NetMatching::destroyInstance();
}

}  // namespace
}  // namespace vask::test

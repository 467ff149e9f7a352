// The soldier counter over real pooled models: its own model holds the
// joints the soldiers start from, and "ch014_w53_00_s.chr" soldiers walk
// down to the ground and leave.
#include "game/chara/shot/shot_soldier_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/chara/shot/shot_launcher.h"
#include "game/database/shot_model_source.h"
#include "game/resource/animated_model.h"
#include "tests/game/chara/shot/shot_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;
using Soldier = Shot_SoldierCounter::CounterSoldier;

// Thirty frames make a second, so a lifetime of 2 s in the rows lasts about 60 frames.
constexpr float kCounterFrame = 1.0f / 30.0f;
// Joints 2 to 7 stand 4 up, looking 30 degrees down the z axis.
const float kHalfTilt = 15.0f * ovn::math::kPi / 180.0f;

class ShotSoldierCounterTest : public ShotFixture {
protected:
  void SetUp() override {
    ShotFixture::SetUp();
    // The model source is global to the parameter database, so it has to be in place before
    // loadShots builds the pool, and TearDown clears it again.
    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    std::vector<ShotModelJoint> joints(8);
    // Joint j stands at x = j - 4.5, so joints 2 to 7 run from -2.5 to 2.5. Joints 0 and 1 keep
    // their defaults; soldier i starts from joint i + 2.
    for (int j = 2; j < 8; ++j) {
      joints[j].translation = Vector4{static_cast<float>(j) - 4.5f, 4.0f, 0.0f, 0.0f};
      // A quaternion holds the sine and cosine of half its angle, hence 15 degrees for a turn of
      // 30 about x. The z axis then points down by sin 30 = 0.5, which is the direction.y of -0.5
      // checked below.
      joints[j].rotation = Vector4{std::sin(kHalfTilt), 0.0f, 0.0f, std::cos(kHalfTilt)};
    }
    addResolvedFile("shot/counter.mdl", jointedShotModel(joints));
    // Two joints are too few to hold joints 2 to 7, which makes this the model for the case
    // without starting joints.
    addResolvedFile("shot/plain.mdl", jointedShotModel(2));
    addResolvedFile("shot/soldier.mdl", jointedShotModel(2));
    addResolvedFile("shot/walk.mtb", emptyMotion(1.0f));
    addResolvedFile(Shot_SoldierCounter::kSoldierModel,
                  shotChr("shot/soldier.mdl", {"shot/walk.mtb", "shot/walk.mtb", "shot/walk.mtb"}));
    stage(Vector4{}, 60.0f, 1.0f, 60.0f);
  }
  void TearDown() override {
    ShotFixture::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }
  // The counter rows, and soldiers soldier models in the pool.
  bool load(std::int32_t soldiers) {
    // Speed 0 keeps both counters at their launch point, so the soldiers' own movement is the only
    // one to measure.
    std::vector<ovn::test::DbRecord> rows{
        shotRowOf({.name = "COUNTER", .flightModel = "shot/counter.mdl", .modelCount = 1, .kind = 17, .speed = 0.0f,
                   .lifetime = 2.0f, .hitCount = -1}),
        shotRowOf({.name = "PLAIN", .flightModel = "shot/plain.mdl", .modelCount = 1, .kind = 17, .speed = 0.0f,
                   .lifetime = 2.0f, .hitCount = -1})};
    // This row is not launched; it puts the soldier models in the pool. With 0 soldiers it is left
    // out and the pool has none to hand out.
    if (soldiers > 0) {
      rows.push_back(shotRowOf({.name = "SOLDIERS", .flightModel = Shot_SoldierCounter::kSoldierModel,
                                .modelCount = soldiers}));
    }
    return loadShots(rows);
  }
  Shot_SoldierCounter* launch(const char* name) {
    // The cast gives null when the launch yields nothing or a shot of another class, so callers
    // assert the result before using it.
    return dynamic_cast<Shot_SoldierCounter*>(launchShot(request(name, Vector4{0.0f, 0.0f, 10.0f, 0.0f})));
  }
  static std::int32_t soldierModelsInUse() {
    std::int32_t n = 0;
    const auto& pool = ShotParameterDB::instance().pool();
    for (std::uint32_t i = 0; i < pool.count(); ++i) {
      // Matching the name leaves out the counter's own flight model, which comes from the same
      // pool.
      if (pool[i].nameId == ovn::crc32String(Shot_SoldierCounter::kSoldierModel) && pool[i].inUse) ++n;
    }
    return n;
  }
};

TEST_F(ShotSoldierCounterTest, SixSoldiersWalkOutOnShuffledDelaysAndGoBackToThePoolWithTheShot) {
  ASSERT_TRUE(load(6));
  Shot_SoldierCounter* shot = launch("COUNTER");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getType(), 7);
  std::vector<float> delays;
  // The timers are read before the first frame, while they still hold the full delays.
  for (int i = 0; i < 6; ++i) delays.push_back(shot->soldier(i).timer);
  std::sort(delays.begin(), delays.end());
  // The order of the delays is random but the set is fixed: sorted, they are 0, 0.06, 0.12, 0.18,
  // 0.24 and 0.30 s.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(delays[k], 0.06f * static_cast<float>(k), 1e-6f) << k;

  Vector4 last[6];
  bool started[6] = {};
  bool walked[6] = {};
  int frames = 0;
  auto allGone = [shot] {
    for (int i = 0; i < 6; ++i) {
      if (shot->soldier(i).state != Shot_SoldierCounter::kGone) return false;
    }
    return true;
  };
  // Forty frames are about 1.33 s, inside the counter's 2 s, so the soldiers must finish by
  // themselves before the shot ends. The count goes on in the later loop.
  for (; frames < 40 && !allGone(); ++frames) {
    frame(kCounterFrame);
    for (int i = 0; i < 6; ++i) {
      const Soldier& s = shot->soldier(i);
      if (s.state == Shot_SoldierCounter::kStarting && !started[i]) {
        started[i] = true;
        // At its joint of the counter's model, relative to the shot.
        const Vector4 joint = s.position - shot->getPosition();
        // Soldier 0 uses joint 2: 2 - 4.5 = -2.5. Soldier 5 uses joint 7: 2.5.
        EXPECT_NEAR(joint.x, static_cast<float>(i) - 2.5f, 1e-4f) << i;
        EXPECT_NEAR(joint.y, 4.0f, 1e-4f) << i;
        EXPECT_NEAR(joint.z, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(s.direction.y, -0.5f, 1e-4f) << i;
        EXPECT_GE(s.speed, 18.0f);
        EXPECT_LE(s.speed, 20.0f);
      } else if (s.state == Shot_SoldierCounter::kWalking && walked[i]) {
        // Speed is measured as distance over frame time, which needs two positions taken while
        // walking.
        const float step = ovn::math::vectorLength3(s.position - last[i]) / kCounterFrame;
        EXPECT_NEAR(step, s.speed, 1e-2f) << i;
      }
      // Set after the check above, so a soldier's first walking frame, whose previous position is
      // from before the walk, is not measured.
      if (s.state == Shot_SoldierCounter::kWalking) walked[i] = true;
      last[i] = s.position;
    }
  }
  // Without this the checks in the loop could pass by not having run.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(started[i] && walked[i]) << i;
  // Down to 2.3 above the ground, it left its end effect on the ground two
  // ahead and its model went out of sight.
  const Soldier& first = shot->soldier(0);
  ASSERT_EQ(first.state, Shot_SoldierCounter::kGone);
  EXPECT_LE(first.position.y, 2.3f);
  // The ground comes from a 10-long ray: its hit carries the ray's float
  // error, up to about 1e-4 of its length.
  EXPECT_NEAR(first.endPoint.y, 0.0f, 1e-3f);
  EXPECT_NEAR(first.endPoint.z, first.position.z + 2.0f, 1e-4f);
  EXPECT_EQ(playing(shot, first.effects[Shot_SoldierCounter::kEndEffect]), packageOf("xb_ch014_act_005_01"));
  EXPECT_EQ(first.effects[Shot_SoldierCounter::kWalkEffect], 0u);
  // A soldier that is gone still holds its model, moved far below the ground; the six go back
  // together with the shot.
  EXPECT_EQ(shotModel(first.model)->worldMatrix().row[3].y, -10000.0f);

  EXPECT_EQ(soldierModelsInUse(), 6);
  // Seventy frames are 2.33 s, past the 2 s lifetime.
  for (; frames < 70; ++frames) frame(kCounterFrame);
  EXPECT_FALSE(listed(shot));
  EXPECT_EQ(soldierModelsInUse(), 0);
}

TEST_F(ShotSoldierCounterTest, WithoutJointsItsSoldiersStartAtTheWorldOrigin) {
  ASSERT_TRUE(load(6));
  Shot_SoldierCounter* plain = launch("PLAIN");
  ASSERT_NE(plain, nullptr);
  int started = 0;
  for (int f = 0; f < 12; ++f) {
    frame(kCounterFrame);
    for (int i = 0; i < 6; ++i) {
      const Soldier& s = plain->soldier(i);
      if (s.state != Shot_SoldierCounter::kStarting) continue;
      ++started;
      // The shot itself stands at z 10, so zeros here mean the world origin and not the shot's
      // position.
      EXPECT_EQ(s.position.x, 0.0f) << i;
      EXPECT_EQ(s.position.y, 0.0f) << i;
      EXPECT_EQ(s.position.z, 0.0f) << i;
    }
  }
  // The count adds one per soldier and frame, so 6 also shows that each spends a single frame
  // starting. Twelve frames, 0.4 s, cover the longest delay of 0.30 s.
  EXPECT_EQ(started, 6);
  plain->vanish();
  frame(kCounterFrame);
  EXPECT_EQ(soldierModelsInUse(), 0);
}

TEST_F(ShotSoldierCounterTest, WithoutSoldierModelsInThePoolTheShotEndsAtOnce) {
  ASSERT_TRUE(load(0));
  Shot_SoldierCounter* lonely = launch("COUNTER");
  ASSERT_NE(lonely, nullptr);
  frame(kCounterFrame);  // the first soldier starts at once and finds no model
  frame(kCounterFrame);
  EXPECT_FALSE(listed(lonely));
}

TEST_F(ShotSoldierCounterTest, AForcedRemovalStopsTheSoldiersEffectsAndGivesTheirModelsBack) {
  ASSERT_TRUE(load(6));
  Shot_SoldierCounter* shot = launch("COUNTER");
  ASSERT_NE(shot, nullptr);
  for (int f = 0; f < 12; ++f) frame(kCounterFrame);
  std::vector<std::uint32_t> effects;
  for (int i = 0; i < 6; ++i) {
    for (std::uint32_t handle : shot->soldier(i).effects) {
      // A handle of 0 means no effect in that slot.
      if (handle) effects.push_back(handle);
    }
  }
  ASSERT_FALSE(effects.empty());
  int live = 0;
  // Some of the collected effects may have ended by themselves, so one that still plays is enough.
  for (std::uint32_t handle : effects) live += playing(shot, handle) ? 1 : 0;
  EXPECT_GT(live, 0);
  EXPECT_GT(soldierModelsInUse(), 0);
  // No frame follows, so the removal itself has to stop the effects and return the models.
  manager_->removeActor(shot);
  EXPECT_EQ(soldierModelsInUse(), 0);
  for (std::uint32_t handle : effects) EXPECT_EQ(playing(shot, handle), nullptr) << handle;
}

}  // namespace
}  // namespace vask::test

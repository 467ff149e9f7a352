// The ray shot: strikes placed on the ground below in groups, falling to a
// second point, wave attacks a fall time after each group, and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/chara/shot/shot_ray.h"
#include "tests/game/chara/shot/shot_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

// The wave attacks within reach.
class RayProbe final : public Shot_Ray {
public:
  using Shot_Ray::Shot_Ray;
  // Lays a wave attack for the given group right away, without waiting for strikes to land. The
  // group has to be set first, as addWave takes no argument.
  void wave(std::int32_t group) {
    waveGroup_ = group;
    addWave();
  }
  // Ages normally grow with the frames; setting them lets a test decide which slot is the oldest.
  void setAge(std::int32_t slot, float age) { slots_[slot].age = age; }
};

// The helpers build rows that differ only in what a test varies. With the default advance of 0 the
// shot stays where it was launched.
class ShotRayTest : public ShotFixture {
protected:
  // A ray row: advance, interval, start height and width as kind
  // parameters; the fall time as its speed.
  static ShotRowFields ray(const char* name, float fallTime = 0.5f, float lifetime = 10.0f, float advance = 0.0f) {
    // The remaining parameters are fixed: a group each 0.5 s, a start 2 above the ground and a
    // width of 1.
    return {.name = name, .kind = 18, .speed = fallTime, .lifetime = lifetime,
            .kindParams = {advance, 0.5f, 2.0f, 1.0f}};
  }
  template <class Kind = Shot_Ray>
  Kind* make(const ShotLaunchParam& r) {
    auto* shot = new ("Shot_Ray") Kind(manager_->shotContainer(), "Shot_Ray", r);
    shot->fire();
    return shot;
  }
  // Looks through the whole table, since later groups use later slots.
  static bool anyActive(const Shot_Ray& shot) {
    for (std::int32_t i = 0; i < Shot_Ray::kStrikes; ++i) {
      if (shot.strike(i).active) return true;
    }
    return false;
  }
};

TEST_F(ShotRayTest, StrikesFallInGroupsOnlyWhileTimeRunsAndAWaveFollowsEachGroup) {
  ASSERT_TRUE(loadShots({shotRowOf(ray("RAY"))}));
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  Shot_Ray* shot = make(request("RAY"));
  EXPECT_EQ(shot->getType(), 27);
  EXPECT_EQ(shot->getAttackId(), -1);  // no attack of its own
  // Frames of zero length must place nothing, so a paused game does not use up groups.
  for (int i = 0; i < 3; ++i) frame(0.0f);
  EXPECT_FALSE(anyActive(*shot));
  EXPECT_EQ(shot->getGroup(), 0);

  frame(0.1f);
  // The group number has already moved on to the next one, while the strikes just placed are those
  // of group 0 in slots 0 to 2.
  EXPECT_EQ(shot->getGroup(), 1);
  for (std::int32_t i = 0; i < Shot_Ray::kStrikes; ++i) {
    const RayStrike& s = shot->strike(i);
    EXPECT_EQ(s.active != 0, i < 3) << i;
    if (!s.active) continue;
    EXPECT_GT(s.fallSpeed, 0.0f);
    EXPECT_LT(s.position.y, 2.0f);  // a tenth of a second of its fall from 2 above the ground
    EXPECT_GT(s.position.y, 0.0f);
    EXPECT_LE(std::fabs(s.position.x), 0.5f + 1.0f);
  }
  EXPECT_EQ(playing(shot, static_cast<std::uint32_t>(Shot_Ray::startEffectId(0))),
            packageOf("xb_ch024_act_100_10"));
  EXPECT_EQ(shot->liveWaveAttacks(), 0);

  // The fall takes 0.5 s: the strikes land, the impact plays and the wave
  // attack is laid at the shot's spot on the group's ground.
  for (int i = 0; i < 5; ++i) frame(0.1f);
  // Only the first three slots are checked: at 0.6 s a second group has been placed and is still
  // falling. A landed strike keeps its place on the ground with a fall speed of 0.
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shot->strike(i).fallSpeed, 0.0f) << i;
    EXPECT_NEAR(shot->strike(i).position.y, 0.0f, 1e-3f) << i;
  }
  EXPECT_EQ(playing(shot, static_cast<std::uint32_t>(Shot_Ray::impactEffectId(0))),
            packageOf("xb_ch024_act_103_01"));
  // One wave only, since the second group has not landed yet.
  ASSERT_EQ(shot->liveWaveAttacks(), 1);
  const AttackEntry* wave = shot->getAttackList()->findLive(shot->attackSlot(0).attackId);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(shot->attackSlot(0).group, 0);
}

TEST_F(ShotRayTest, GroundMoreThanTenBelowStopsTheFiringAndTheShotEnds) {
  ASSERT_TRUE(loadShots({shotRowOf(ray("RAY"))}));
  struct Case {
    float ground;
    std::int32_t state;
  };
  for (const Case& c : {Case{-9.5f, Shot_Ray::kFiring}, Case{-10.5f, Shot_Ray::kEnding}}) {
    // The second slab stands 100 away, so the ground of the first case, which reaches 10 to each
    // side, is not under the second ray.
    const float x = c.ground < -10.0f ? 100.0f : 0.0f;
    stage(Vector4{x, c.ground, 0.0f, 0.0f}, 20.0f, 1.0f, 20.0f);
    Shot_Ray* shot = make(request("RAY", Vector4{x, 0.0f, 0.0f, 0.0f}));
    frame(0.1f);
    // With the ground too deep the end takes three frames: the state changes in the first, the
    // ending flag comes in the second, and the shot is gone after the third.
    EXPECT_EQ(shot->getRayState(), c.state) << c.ground;
    frame(0.1f);
    EXPECT_EQ((shot->getFlags2() & ShotBase::kShotEnding) != 0, c.state == Shot_Ray::kEnding) << c.ground;
    frame(0.1f);
    EXPECT_EQ(listed(shot), c.state == Shot_Ray::kFiring) << c.ground;
    if (listed(shot)) shot->vanish();
  }
}

TEST_F(ShotRayTest, PastItsLifetimeOneGroupGoesEachIntervalThenTheShotEnds) {
  ASSERT_TRUE(loadShots({shotRowOf(ray("RAY", 0.5f, 1.0f))}));
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  Shot_Ray* shot = make(request("RAY"));
  for (int i = 0; i < 9; ++i) frame(0.1f);  // two groups placed, one wave
  EXPECT_EQ(shot->getRayState(), Shot_Ray::kFiring);
  EXPECT_EQ(shot->liveWaveAttacks(), 1);
  // Two frames take the age from 0.9 to 1.1, so rounding at exactly 1.0 cannot matter.
  frame(0.1f);
  frame(0.1f);
  EXPECT_EQ(shot->getRayState(), Shot_Ray::kEnding);
  int frames = 0;
  while (listed(shot) && frames < 100) {
    // Strikes must still be active when the ending begins; later passes accept an empty table.
    EXPECT_TRUE(anyActive(*shot) || frames > 0);
    frame(0.1f);
    ++frames;
  }
  EXPECT_FALSE(listed(shot));
  // Two groups are left and go one per interval of five frames, so an end that dropped them
  // together would be too quick.
  EXPECT_GT(frames, 5);  // groups go one per 0.5 s
}

TEST_F(ShotRayTest, AtMostFiveWaveAttacksLiveAndASixthReplacesTheOldest) {
  ASSERT_TRUE(loadShots({shotRowOf(ray("RAY"))}));
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  RayProbe* shot = make<RayProbe>(request("RAY"));
  // The remainder keeps the group within 0 to 3, so the fifth wave belongs to group 0 again.
  for (std::int32_t g = 0; g < 5; ++g) shot->wave(g % 4);
  ASSERT_EQ(shot->liveWaveAttacks(), 5);
  std::int32_t ids[5];
  for (std::int32_t i = 0; i < 5; ++i) ids[i] = shot->attackSlot(i).attackId;
  // With all ages at 0 there is no oldest slot, so the sixth wave is dropped and the ids stay the
  // same.
  shot->wave(0);  // all laid this frame: none gives way
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(shot->attackSlot(i).attackId, ids[i]);

  // Slots 1 and 2 share the highest age, and the lower slot gives way.
  const float ages[5] = {1.0f, 3.0f, 3.0f, 2.0f, 0.5f};
  for (std::int32_t i = 0; i < 5; ++i) shot->setAge(i, ages[i]);
  shot->wave(2);
  EXPECT_EQ(shot->liveWaveAttacks(), 5);
  EXPECT_EQ(shot->attackSlot(1).age, 0.0f);
  EXPECT_EQ(shot->attackSlot(1).group, 2);
  // The replaced attack must also leave the attack list, or six would go on hitting.
  EXPECT_EQ(shot->getAttackList()->findLive(ids[1]), nullptr);
  EXPECT_NE(shot->getAttackList()->findLive(shot->attackSlot(1).attackId), nullptr);
  EXPECT_EQ(shot->attackSlot(2).attackId, ids[2]);
}

TEST_F(ShotRayTest, OddLifetimesAndSpeedsTakeDefaultsAndStayFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // The expected speed is the advance over the lifetime: 8 / 4 = 2 in case A. A lifetime of
    // zero, below zero or NaN counts as 2 s and gives 4, and a NaN advance gives 0.
    float lifetime, advance, speed;
    float expectedSpeed, expectedFall;
  };
  // A speed column of zero, below zero or NaN gives a fall time of 1 s. In case F a fall of 2 in
  // 1e-39 s would need a speed of 2e39, beyond the largest float of about 3.4e38.
  const Case cases[] = {{"A", 4.0f, 8.0f, 0.5f, 2.0f, 0.5f},  {"B", 0.0f, 8.0f, 0.0f, 4.0f, 1.0f},
                        {"C", -1.0f, 8.0f, -3.0f, 4.0f, 1.0f}, {"D", nan, 8.0f, nan, 4.0f, 1.0f},
                        {"E", 4.0f, nan, 0.5f, 0.0f, 0.5f},
                        // A fall time so short the fall speed would overflow.
                        {"F", 4.0f, 8.0f, 1e-39f, 2.0f, Shot_Ray::kShortestFall}};
  std::vector<ovn::test::DbRecord> rows;
  for (const Case& c : cases) rows.push_back(shotRowOf(ray(c.name, c.speed, c.lifetime, c.advance)));
  ASSERT_TRUE(loadShots(rows));
  stage(Vector4{}, 40.0f, 1.0f, 40.0f);
  for (const Case& c : cases) {
    Shot_Ray* shot = make(request(c.name));
    EXPECT_EQ(shot->getSpeed(), c.expectedSpeed) << c.name;
    EXPECT_EQ(shot->getFallTime(), c.expectedFall) << c.name;
    frame(0.1f);
    // One frame of 0.1 s moves case A by 0.2 and case B by 0.4, which shows that the corrected
    // speed is the one used for flying.
    EXPECT_NEAR(shot->getPosition().z, c.expectedSpeed * 0.1f, 1e-5f) << c.name;
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(shot->strike(i).fallSpeed)) << c.name;
      EXPECT_TRUE(std::isfinite(shot->strike(i).position.y)) << c.name;
    }
    shot->vanish();
  }
}

}  // namespace
}  // namespace vask::test

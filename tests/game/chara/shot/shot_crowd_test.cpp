// Many shots through the real task tree: 500 shots of a written row (25
// fans of 20) against 60 enemies for 300 frames, the draw phase on the
// distribution threads. Every hit reaches its victim once and counts the
// shot down, and every parent's end launches its child. Meant for the ASan
// and TSan builds; it takes about a second, the size the crowd needs.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_crowd_fixture.h"

namespace vask::test {
namespace {

using ovn::test::ShotRowFields;

constexpr int kVolleys = 25;
constexpr int kFanCount = 20;
constexpr int kEnemies = 60;
constexpr int kFrames = 300;

const std::uint32_t kKidId = ovn::crc32String("KID");
int kidLaunches = 0;

// The game's launch, counting the children.
ShotBase* countingLaunch(const ShotLaunchParam& request) {
  if (request.shotId == kKidId) ++kidLaunches;
  return launchShot(request);
}

class ShotCrowdTest : public ShotCrowdFixture {
protected:
  void SetUp() override {
    startWorld({"fx_flight", "fx_hit", "fx_end"});
    ShotRowFields fan{.name = "FAN", .childShot = "KID", .count = kFanCount, .spread = 18.0f, .speed = 6.0f,
                      .lifetime = 2.0f, .hitCount = 2, .radiusStart = 0.4f, .radiusEnd = 0.4f,
                      .flightEffect = "fx_flight", .endEffect = "fx_end", .hitEffect = "fx_hit"};
    ShotRowFields kid{.name = "KID", .speed = 2.0f, .lifetime = 0.2f, .hitCount = 1, .radiusStart = 0.3f,
                      .radiusEnd = 0.3f, .endEffect = "fx_end"};
    fan.reaction = kid.reaction = "HIT";
    kidLaunches = 0;
    startShots({ovn::test::shotRow(fan), ovn::test::shotRow(kid)}, &countingLaunch);
  }
};

TEST_F(ShotCrowdTest, FiveHundredShotsAgainstSixtyEnemiesHitOnceEachAndLaunchTheirChildren) {
  makeCrowd(kEnemies);
  // Each hit as its victim takes it: the shot's serial and its hits left.
  std::map<std::uint32_t, std::vector<std::int32_t>> hitsLeftAtHit;
  std::map<std::uint32_t, std::int32_t> hitCountOf;
  for (Fighter* enemy : enemies_) {
    enemy->onTaken = [&](const HitInfo& hit) {
      const auto* shot = dynamic_cast<const ShotBase*>(hit.shot);
      ASSERT_NE(shot, nullptr);
      hitsLeftAtHit[shot->getSerial()].push_back(shot->getHitsLeft());
      hitCountOf[shot->getSerial()] = shotParameter(shot->getRowIndex()).hitCount();
    };
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame < kVolleys) launch("FAN", 0.25f * static_cast<float>(frame));
    runFrame();
  }

  const std::size_t damage = damageTaken();
  ASSERT_GT(damage, 0u);
  std::size_t hits = 0;
  int usedUp = 0;
  for (const auto& [serial, values] : hitsLeftAtHit) {
    // One onDamage per hit, before the shot counts it: its hits left step
    // down from its hit count, and nothing hits after the last.
    const std::int32_t count = hitCountOf[serial];
    ASSERT_LE(values.size(), static_cast<std::size_t>(count)) << serial;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], count - static_cast<std::int32_t>(i));
    if (count == 2 && values.size() == 2) ++usedUp;
    hits += values.size();
  }
  EXPECT_EQ(hits, damage);
  EXPECT_GT(usedUp, 0);
  // Every parent ended (used up or expired) and launched its child.
  EXPECT_EQ(kidLaunches, kVolleys * kFanCount);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryShot), 0);
}

}  // namespace
}  // namespace vask::test

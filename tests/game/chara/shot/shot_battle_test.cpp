// Many shots in one battle: 500 shots of a written row (25 fans of 20)
// against 60 enemies for 300 frames. Every hit a shot counts is one damage
// an enemy takes, each fan hits an enemy once (its shots share a serial),
// and every shot used up by its hits launches its child where it ended
// (none expires within the run).
// Run under ASan and TSan too.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "tests/support/shot_table_writer.h"
#include "tests/support/shot_world.h"

namespace vask::test {
namespace {

using ovn::test::ShotRowFields;

TEST(ShotBattleTest, FiveHundredShotsAgainstSixtyEnemiesCountEveryHitOnceAndLaunchTheirChildren) {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  {
    ShotWorld world(60);
    const ShotRowFields volley{.name = "VOLLEY", .childShot = "SPARK", .pattern = 0, .count = 20, .spread = 2.0f,
                               .speed = 6.0f, .lifetime = 12.0f, .hitCount = 3, .radiusStart = 0.3f,
                               .radiusEnd = 0.3f, .reaction = "HIT"};
    const ShotRowFields spark{.name = "SPARK", .lifetime = 0.2f, .radiusStart = 0.0f, .radiusEnd = 0.0f};
    const std::vector<std::uint8_t> file =
        ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable({ovn::test::shotRow(volley), ovn::test::shotRow(spark)})})
            .bytes;
    ASSERT_TRUE(world.loadShots(file.data(), file.size()));
    for (int fan = 0; fan < 25; ++fan) world.request(ovn::crc32String("VOLLEY")).launch();
    ASSERT_EQ(world.shotCount(), 500);

    const std::uint32_t sparkId = ovn::crc32String("SPARK");
    std::map<std::uint32_t, std::int32_t> hitsLeft;  // by the shot's serial: the fewest seen
    std::set<std::uint32_t> sparks;
    for (int frame = 0; frame < 300; ++frame) {
      world.frame(1.0f / 30.0f);
      for (std::int32_t i = 0; i < world.shotCount(); ++i) {
        const ShotBase* shot = world.shot(i);
        if (shot->getShotId() == sparkId) {
          sparks.insert(shot->getSerial());
          continue;
        }
        auto [it, fresh] = hitsLeft.emplace(shot->getSerial(), shot->getHitsLeft());
        if (!fresh) {
          ASSERT_LE(shot->getHitsLeft(), it->second);  // hits only count down
          it->second = shot->getHitsLeft();
        }
      }
    }
    ASSERT_EQ(hitsLeft.size(), 500u);
    std::int64_t counted = 0;
    std::size_t usedUp = 0;
    for (const auto& [serial, left] : hitsLeft) {
      counted += 3 - left;
      if (left == 0) ++usedUp;
    }
    EXPECT_EQ(world.hitsTaken(), counted);
    EXPECT_GT(usedUp, 0u);
    EXPECT_EQ(sparks.size(), usedUp);
    for (const ShotWorldFighter* enemy : world.enemies()) EXPECT_LE(enemy->hitsTaken, 25);
    // Nothing expired: the shots used up went, their children too.
    EXPECT_EQ(world.shotCount(), static_cast<std::int32_t>(500 - usedUp));
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
}

}  // namespace
}  // namespace vask::test

// A warp hole appearing in an area pushes the enemy side's characters of
// that area off its spot: the enemies (their spawn position following), the
// hero actors and the battle units' points.
#include <gtest/gtest.h>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_warp_spot_test {

using ovn::math::Vector4;

class SpotEnemy final : public Actor_EnemyBase {
public:
  SpotEnemy(ovn::TaskBase* parent, std::int32_t area, const Vector4& at) : Actor_EnemyBase(parent, "SPOT") {
    setArea(area, 0x1);
    setPosition(at);
  }
};

// Moves every point 1 along x; points past x 50 stay.
bool pushAlongX(const Vector4& centre, Vector4& p) {
  EXPECT_FLOAT_EQ(centre.x, 5.0f);
  if (p.x > 50.0f) return false;
  p.x += 1.0f;
  return true;
}

using EnemyWarpSpotTest = test::EnemyManagerFixture;

TEST_F(EnemyWarpSpotTest, TheAreasEnemiesHeroesAndUnitsMoveWhereThePushPutsThem) {
  auto* enemy = new ("SpotEnemy") SpotEnemy(manager_->container(0), 1, {1.0f, 0.0f, 0.0f, 1.0f});
  auto* away = new ("SpotEnemy") SpotEnemy(manager_->container(0), 2, {1.0f, 0.0f, 0.0f, 1.0f});
  auto* stays = new ("SpotEnemy") SpotEnemy(manager_->container(0), 1, {60.0f, 0.0f, 0.0f, 1.0f});
  ASSERT_GE(manager->getEnemyCount(), 3);
  test::RecordingActor* hero = makeReady(ActorBase::kCategoryHero, "HERO");
  hero->setArea(1, 0x1);
  hero->setPosition({2.0f, 0.0f, 0.0f, 1.0f});
  manager->addHeroActor(hero);
  EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
  ASSERT_NE(unit, nullptr);
  unit->setPosition({3.0f, 0.0f, 0.0f, 1.0f});

  const EnemySide& side = EnemyManager::actorSide();
  ASSERT_NE(side.clearSpot, nullptr);
  side.clearSpot(1, {5.0f, 0.0f, 0.0f, 1.0f}, &pushAlongX);
  EXPECT_FLOAT_EQ(enemy->getPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(enemy->getSpawnPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(away->getPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(stays->getPosition().x, 60.0f);
  EXPECT_FLOAT_EQ(stays->getSpawnPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(unit->getPosition().x, 4.0f);
}

}  // namespace enemy_warp_spot_test
}  // namespace vask

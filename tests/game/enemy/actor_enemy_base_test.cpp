// The enemy actor base as an actor: its category, class bit, kind and type
// code, and the enemy controller it hands out only while one is current.
#include "game/enemy/actor_enemy_base.h"

#include <gtest/gtest.h>

#include "game/actor/actor_manager.h"

namespace vask {
namespace {

// A controller of an enemy kind, carrying the enemy bit as every enemy
// controller does.
class EnemyKindController final : public ControllerBase {
public:
  explicit EnemyKindController(ControllerOwner* owner) : ControllerBase(owner, CON_AI_NORMAL) {
    kindMask_ |= kMaskEnemy;
  }
};

TEST(ActorEnemyBase, IsAnEnemyWhoseEnemyControllerIsTheCurrentOne) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  ActorManager* manager = ActorManager::createInstance(&root);
  ASSERT_NE(manager, nullptr);
  auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(&root, "EN");
  EXPECT_EQ(enemy->getCategory(), ActorBase::kCategoryEnemy);
  EXPECT_NE(enemy->getClassBits() & ActorBase::kClassEnemy, 0u);
  EXPECT_EQ(enemy->getCharaId(), Actor_EnemyBase::kBaseKind);
  EXPECT_EQ(enemy->getType(), Actor_EnemyBase::kTypeCode);
  EXPECT_EQ(manager->getActorCount(ActorBase::kCategoryEnemy), 1);

  EXPECT_EQ(enemy->activeController(), nullptr);  // ControllerNone
  enemy->addController(new ("ControllerBase") ControllerBase(enemy, CON_NETWORK));
  auto* own = new ("EnemyKindController") EnemyKindController(enemy);
  enemy->addController(own);
  enemy->changeController(CON_NETWORK);
  EXPECT_EQ(enemy->activeController(), nullptr);
  enemy->changeController(CON_AI_NORMAL);
  EXPECT_EQ(enemy->activeController(), own);
  root.destroyChildren();
}

}  // namespace
}  // namespace vask

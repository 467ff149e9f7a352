// The movement target an enemy shares follows its aim node: "Head" for
// kinds 602 and 603, "Hips" for 604, the position for every other kind and
// for a model without the node. The body is the model fixtures' small one
// (joints 0.5 apart), set up as an enemy's model.
#include <gtest/gtest.h>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test::actor_enemy_aim_test {

using ovn::math::Vector4;

class EnemyAimTest : public ModelActorFixture {};

TEST_F(EnemyAimTest, TheMovementTargetFollowsTheKindsAimNode) {
  auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "ENEMY", "hero.msr");
  enemy->createModels(1, -1);
  ASSERT_TRUE(setUp(enemy));
  MovementTarget* target = enemy->getMovementTarget();
  ASSERT_NE(target, nullptr);
  AnimatedModel* model = enemy->getModel(-1);
  ASSERT_NE(model, nullptr);
  enemy->setPosition(Vector4{4.0f, 0.0f, -1.0f, 1.0f});
  enemy->applyModelTransform(-1);
  model->computeJointMatrices();

  Vector4 head;
  Vector4 hips;
  Vector4 angles;
  ASSERT_TRUE(enemy->bonePositionByName("Head", head, angles));
  ASSERT_TRUE(enemy->bonePositionByName("Hips", hips, angles));
  ASSERT_NE(head.y, hips.y);
  const struct {
    std::int32_t kind;
    float y;
  } cases[] = {{602, head.y}, {603, head.y}, {604, hips.y}, {501, 0.0f}};
  for (const auto& c : cases) {
    enemy->setCharaKind(c.kind);
    enemy->syncMovementTarget(0.0f);
    EXPECT_FLOAT_EQ(target->position.y, c.y) << c.kind;
  }
}

}  // namespace vask::test::actor_enemy_aim_test

// What an enemy does with its set-up model: the movement target it shares
// follows its aim node ("Head" for kinds 602 and 603, "Hips" for 604, the
// position for every other kind), and its draw step, run by two threads at
// once, notes the frame in which a drawn model was in view; while attacking
// it turns to its target only during the attack's look-target motions. The
// body is the
// model fixtures' small one (joints 0.5 apart), set up as an enemy's model.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/animated_model.h"
#include "engine/core/error_message.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test::actor_enemy_aim_test {

using ovn::math::Vector4;

// An enemy that turns (2 radians a second).
class TurningEnemy final : public Actor_EnemyBase {
public:
  explicit TurningEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "TURNING", "hero.msr") { turnSpeed_ = 2.0f; }
};

class EnemyAimTest : public ModelActorFixture {
protected:
  Actor_EnemyBase* makeEnemy() {
    auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "ENEMY", "hero.msr");
    enemy->createModels(1, -1);
    EXPECT_TRUE(setUp(enemy));
    return enemy;
  }
};

TEST_F(EnemyAimTest, TheMovementTargetFollowsTheKindsAimNode) {
  Actor_EnemyBase* enemy = makeEnemy();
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

TEST_F(EnemyAimTest, TwoDrawThreadsNoteTheFrameADrawnEnemyWasInView) {
  ovn::ErrorMessage::create();
  EnemyManager* manager = EnemyManager::create(root_);
  ASSERT_NE(manager, nullptr);
  Actor_EnemyBase* drawn[2] = {makeEnemy(), makeEnemy()};
  for (Actor_EnemyBase* enemy : drawn) {
    enemy->setActive(true);
    enemy->setAwake(true);
    enemy->addActorFlags(ActorBase::kActorControllable);
    ASSERT_TRUE(enemy->drawsModel());
    enemy->getModel(-1)->model().inView_ = true;  // as its last view test found it
  }
  const std::uint32_t savedFrame = frameCounter;
  frameCounter = 77;
  std::atomic<int> started{0};
  auto draw = [&started](Actor_EnemyBase* enemy) {
    started.fetch_add(1);
    for (int spin = 0; started.load() < 2 && spin < 1000000; ++spin) {
    }
    for (int i = 0; i < 100; ++i) enemy->drawBody(0.0f);
  };
  std::thread first(draw, drawn[0]);
  std::thread second(draw, drawn[1]);
  first.join();
  second.join();
  EXPECT_EQ(manager->getLastSeenFrame(), 77u);

  // A model that did not go to the draw (hidden) is not seen, whatever its
  // last view test said; nor is one out of view.
  frameCounter = 78;
  drawn[0]->removeActorFlags(ActorBase::kActorControllable);
  drawn[0]->drawBody(0.0f);
  drawn[1]->getModel(-1)->model().inView_ = false;
  drawn[1]->drawBody(0.0f);
  EXPECT_EQ(manager->getLastSeenFrame(), 77u);
  frameCounter = savedFrame;
  EnemyManager::destroy();
  destroyActors();
  ovn::ErrorMessage::destroy();
}

TEST_F(EnemyAimTest, DuringAnAttackTheEnemyTurnsToItsTargetOnlyInALookTargetMotion) {
  auto* enemy = new ("TurningEnemy") TurningEnemy(root_);
  enemy->createModels(1, -1);
  ASSERT_TRUE(setUp(enemy));
  AnimatedModel* model = enemy->getModel(-1);
  ASSERT_NE(model, nullptr);
  TestModelActor* target = makeReady();
  target->setPosition(Vector4{10.0f, 0.0f, 0.0f, 1.0f});  // a quarter turn to the right
  enemy->setTarget(target->getSelfHandle());
  enemy->addLookTargetMotion(kMot0002);
  enemy->setLookTargetRotRate(0.5f);

  model->playMotion(0, kMot0001, 1.0f, 0.0f, -1.0f, true, true);
  enemy->turnToTargetDuringAttack(0.1f);
  EXPECT_FLOAT_EQ(enemy->getRotation().y, 0.0f);
  // rate 0.5 x 2 radians a second x 0.1 s, toward the target.
  model->playMotion(0, kMot0002, 1.0f, 0.0f, -1.0f, true, true);
  enemy->turnToTargetDuringAttack(0.1f);
  EXPECT_NEAR(enemy->getRotation().y, 0.1f, 1e-5f);
  // A defeated target is no longer followed.
  target->addActorFlags(ActorBase::kActorDefeated);
  enemy->turnToTargetDuringAttack(0.1f);
  EXPECT_NEAR(enemy->getRotation().y, 0.1f, 1e-5f);
}

}  // namespace vask::test::actor_enemy_aim_test

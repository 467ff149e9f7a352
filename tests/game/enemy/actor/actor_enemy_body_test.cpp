// The enemy's body: lock-on parts and their positions on the model, the
// down positions' fallbacks, the body collisions (single capsules, the
// shapes of loaded collision data, none for a zero capsule, the damage
// group of the unit's side) and the airborne switch. The body is the model
// fixtures' small one (joints 0.5 apart, capsule 0.5 by 2).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test::actor_enemy_body_test {

using ovn::math::Vector4;

// An enemy whose capsule and collision data the test chooses.
class BodyEnemy final : public Actor_EnemyBase {
public:
  BodyEnemy(ovn::TaskBase* parent, const char* model) : Actor_EnemyBase(parent, "ENEMY", model) {}
  void setCapsule(float radius, float height) {
    collisionRadius_ = radius;
    collisionHeight_ = height;
  }
  void setCollisionData(std::uint32_t damageId, std::uint32_t moveId) {
    damageCollisionId_ = damageId;
    moveCollisionId_ = moveId;
  }
  using Actor_EnemyBase::createLockonPart;
};

class EnemyBodyTest : public ModelActorFixture {
protected:
  void TearDown() override {
    EnemyManager::destroy();
    ModelActorFixture::TearDown();
  }
  BodyEnemy* make(const char* model = nullptr) { return new ("BodyEnemy") BodyEnemy(root_, model); }
  // An enemy on the fixture's model, set up and placed at at.
  BodyEnemy* makeOnModel(const Vector4& at) {
    BodyEnemy* enemy = make("hero.msr");
    enemy->createModels(1, -1);
    EXPECT_TRUE(setUp(enemy));
    enemy->setPosition(at);
    enemy->applyModelTransform(-1);
    if (AnimatedModel* model = enemy->getModel(-1)) model->computeJointMatrices();
    return enemy;
  }
  static std::uint32_t damageGroup(const Actor_EnemyBase& enemy) {
    return enemy.getDamageCollision()->firstObject()->group_;
  }
};

TEST_F(EnemyBodyTest, LockOnPartsStandOnTheirNodesAndFallBackToThePosition) {
  const Vector4 at{4.0f, 0.0f, -1.0f, 1.0f};
  BodyEnemy* enemy = makeOnModel(at);
  Vector4 head;
  Vector4 angles;
  ASSERT_TRUE(enemy->bonePositionByName("Head", head, angles));
  ASSERT_NE(head.y, at.y);

  Vector4 out{9.0f, 9.0f, 9.0f, 0.0f};
  enemy->lockonPartPosition(out, 0);  // no parts
  EXPECT_FLOAT_EQ(out.y, at.y);
  enemy->createLockonPart("Head");
  enemy->createLockonPart("Tail");  // the model has no such node
  const struct {
    std::int32_t index;
    float y;
  } cases[] = {{0, head.y}, {1, at.y}, {2, at.y}, {-1, at.y}};
  for (const auto& c : cases) {
    enemy->lockonPartPosition(out, c.index);
    EXPECT_FLOAT_EQ(out.y, c.y) << c.index;
  }
  // A name longer than its buffer is cut, and its lock-on point names the
  // cut name.
  const std::string longName(300, 'n');
  enemy->createLockonPart(longName.c_str());
  ASSERT_EQ(enemy->getLockonPartCount(), 3u);
  const std::string kept(enemy->getLockonPartName(2));
  EXPECT_EQ(kept, longName.substr(0, Actor_EnemyBase::kLockonPartNameCapacity - 1));
  ASSERT_EQ(enemy->getAttachPointCount(), 3);
  EXPECT_EQ(enemy->getAttachPoints()[2].jointHash, ovn::crc32String(kept.c_str()));
  enemy->createLockonPart(nullptr);
  enemy->createLockonPart("");
  EXPECT_EQ(enemy->getLockonPartCount(), 3u);
}

TEST_F(EnemyBodyTest, DownPositionsOutsideTheListAnswerThePositionAndZero) {
  BodyEnemy* enemy = make();
  const Vector4 at{1.0f, 2.0f, 3.0f, 1.0f};
  enemy->setPosition(at);
  EXPECT_EQ(enemy->downPositionCount(), 0u);
  EXPECT_FLOAT_EQ(enemy->downPosition(0).z, 3.0f);
  enemy->addDownPosition({Vector4{0.0f, 0.0f, 1.5f, 0.0f}, 2.0f, 10});
  enemy->addDownPosition({Vector4{0.0f, 0.0f, -1.5f, 0.0f}, 3.0f, 20});
  const struct {
    std::int32_t index;
    float z;
    float range;
    std::int32_t startFrame;
  } cases[] = {{0, 1.5f, 2.0f, 10}, {1, -1.5f, 3.0f, 20}, {2, 3.0f, 0.0f, 0}, {-1, 3.0f, 0.0f, 0}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(enemy->downPosition(c.index).z, c.z) << c.index;
    EXPECT_FLOAT_EQ(enemy->downRange(c.index), c.range) << c.index;
    EXPECT_EQ(enemy->downStartFrame(c.index), c.startFrame) << c.index;
  }
}

TEST_F(EnemyBodyTest, SingleCapsulesStandAtTheEnemyOffAndInTheGroupOfItsSide) {
  BodyEnemy* enemy = make();
  const Vector4 at{2.0f, 1.0f, -3.0f, 1.0f};
  enemy->setPosition(at);
  // A zero capsule leaves the enemy without bodies, and takes old ones away.
  enemy->setCapsule(0.5f, 2.0f);
  enemy->createBodyCollisions();
  ASSERT_NE(enemy->getMoveCollision(), nullptr);
  for (const auto& capsule : {std::pair{0.0f, 2.0f}, std::pair{0.5f, 0.0f}}) {
    enemy->setCapsule(capsule.first, capsule.second);
    enemy->createBodyCollisions();
    EXPECT_EQ(enemy->getMoveCollision(), nullptr);
    EXPECT_EQ(enemy->getDamageCollision(), nullptr);
    enemy->setCollisionEnabled(true);  // nothing to switch
  }

  enemy->setCapsule(0.5f, 2.0f);
  enemy->createBodyCollisions();
  auto* move = dynamic_cast<CharaMoveCollisionEnemy*>(enemy->getMoveCollision());
  ASSERT_NE(move, nullptr);
  EXPECT_FLOAT_EQ(move->getRadius(), 0.5f);
  EXPECT_FLOAT_EQ(move->getHeight(), 2.0f);
  EXPECT_EQ(move->object()->group_, 8u);
  EXPECT_EQ(move->object()->mask_, 7u);
  EXPECT_FALSE(move->isActive());
  EXPECT_FLOAT_EQ(move->getResolvedPosition()->z, at.z);
  auto* damage = dynamic_cast<CharaDamageCollisionNormal*>(enemy->getDamageCollision());
  ASSERT_NE(damage, nullptr);
  EXPECT_FALSE(damage->isActive());
  EXPECT_FLOAT_EQ(damage->getPosition().x, at.x);
  EXPECT_EQ(damageGroup(*enemy), 256u);

  EnemyUnitBase unit(1);
  enemy->setUnit(&unit);
  enemy->createBodyCollisions();
  EXPECT_EQ(damageGroup(*enemy), 256u);
  unit.setOptionBit(7);  // an ally unit
  enemy->createBodyCollisions();
  EXPECT_EQ(damageGroup(*enemy), 128u);
  enemy->setUnit(nullptr);

  // Warping carries both bodies along.
  const Vector4 there{-5.0f, 0.0f, 7.0f, 1.0f};
  enemy->warpTo(there);
  EXPECT_FLOAT_EQ(enemy->getMoveCollision()->getResolvedPosition()->x, there.x);
  EXPECT_FLOAT_EQ(enemy->getDamageCollision()->getPosition().z, there.z);
  // The end of each frame brings the damage capsule to where the enemy
  // stands.
  enemy->setPosition(Vector4{3.0f, 0.0f, 3.0f, 1.0f});
  enemy->postUpdate(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(enemy->getDamageCollision()->getPosition().x, 3.0f);
}

TEST_F(EnemyBodyTest, LoadedCollisionDataGiveShapesOnTheJoints) {
  EnemyManager* enemies = EnemyManager::create(root_);
  ASSERT_NE(enemies, nullptr);
  const std::string shapes = R"([{"node_name": "Head", "radius": 0.3, "height": 0.4, "damage_lv": 2},
                                 {"node_name": "Hips", "radius": 0.4, "height": 0.6}])";
  platform::file::addMemoryFile("body.json", shapes.data(), shapes.size());
  enemies->requestCollisionData("body.json");
  enemies->requestCollisionData("missing.json");
  settle();
  const std::uint32_t body = ovn::crc32String("body.json");
  ASSERT_FALSE(enemies->isCollisionDataLoading(body));

  BodyEnemy* boss = makeOnModel(Vector4{});
  boss->setCharaKind(701);
  boss->setCollisionData(body, body);
  boss->createBodyCollisions();
  auto* move = dynamic_cast<CharaMoveCollisionMulti*>(boss->getMoveCollision());
  ASSERT_NE(move, nullptr);
  ASSERT_EQ(move->count(), 2u);
  // The boss's physical body meets only the stage.
  EXPECT_EQ(move->object(0)->group_, 0u);
  EXPECT_EQ(move->object(0)->mask_, 3u);
  EXPECT_EQ(move->object(1)->group_, 8u);
  EXPECT_FALSE(move->isActive());
  auto* damage = dynamic_cast<CharaDamageCollisionMulti*>(boss->getDamageCollision());
  ASSERT_NE(damage, nullptr);
  ASSERT_EQ(damage->count(), 2u);
  EXPECT_EQ(damage->entry(0).damageLevel, 2);
  EXPECT_EQ(damage->object(1)->group_, 256u);

  // Another kind keeps the first shape's group; data that failed to load
  // (or none named) give the single capsules.
  BodyEnemy* soldier = makeOnModel(Vector4{});
  soldier->setCharaKind(501);
  soldier->setCollisionData(ovn::crc32String("missing.json"), body);
  soldier->createBodyCollisions();
  auto* soldierMove = dynamic_cast<CharaMoveCollisionMulti*>(soldier->getMoveCollision());
  ASSERT_NE(soldierMove, nullptr);
  EXPECT_EQ(soldierMove->object(0)->group_, 8u);
  EXPECT_NE(dynamic_cast<CharaDamageCollisionNormal*>(soldier->getDamageCollision()), nullptr);
  soldier->setCollisionData(0, 0);
  soldier->createBodyCollisions();
  EXPECT_NE(dynamic_cast<CharaMoveCollisionEnemy*>(soldier->getMoveCollision()), nullptr);
}

TEST_F(EnemyBodyTest, TheAirborneSwitchSetsBothFlagsAndTheGravity) {
  BodyEnemy* enemy = make();
  enemy->setCapsule(0.5f, 2.0f);
  enemy->createBodyCollisions();
  enemy->setAirborne(true);
  EXPECT_FALSE(enemy->isOnGround());
  EXPECT_TRUE(enemy->isFlying());
  EXPECT_FALSE(enemy->getMoveCollision()->isGravityOn());
  enemy->setAirborne(false);
  EXPECT_TRUE(enemy->isOnGround());
  EXPECT_FALSE(enemy->isFlying());
  EXPECT_TRUE(enemy->getMoveCollision()->isGravityOn());
}

}  // namespace vask::test::actor_enemy_body_test

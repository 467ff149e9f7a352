#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_separation_test {

using ovn::math::Vector4;

constexpr float kFrame = 1.0f / 30.0f;

// An enemy of a kind, its separation radius given.
class SpacedEnemy final : public Actor_EnemyBase {
public:
  SpacedEnemy(ovn::TaskBase* parent, std::int32_t kind, float radius) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    baseWalkSpeed_ = walkSpeed_ = radius;
  }
};

class PlayerStandIn final : public ActorBase {
public:
  explicit PlayerStandIn(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
};

// The player in the one area of a loader over no files, that area given a
// 64 x 64 rectangle around the origin, and units of that area.
class EnemySeparationTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    GameTask* game = GameTask::createInstance(root_);
    AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "stage");
    AreaLoader* loader = AreaLoader::createInstanceFromFiles(root_, files, Vector4{});
    ASSERT_NE(loader, nullptr);
    AreaInfo* area = loader->getArea(0);
    ASSERT_NE(area, nullptr);
    area->boundsCentre = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    area->boundsSize = Vector4{64.0f, 20.0f, 64.0f, 0.0f};
    areaId_ = static_cast<std::int32_t>(loader->getAreaNameId(0));
    player_ = new ("PlayerStandIn") PlayerStandIn(root_);
    player_->setActive(true);
    player_->setArea(areaId_, 0x1);
    game->setPlayer(player_);
    unit_ = manager->createBattleUnit(areaId_, 1, 1);
    ASSERT_NE(unit_, nullptr);
  }

  // A drawn member of unit at x on the ground, its goal the unit's anchor
  // plus goalOffset.
  SpacedEnemy* member(std::int32_t kind, float x, const Vector4& goalOffset, std::int32_t team = 1,
                      float radius = 1.0f, EnemyUnitBase* unit = nullptr) {
    auto* enemy = new ("SpacedEnemy") SpacedEnemy(root_, kind, radius);
    enemy->setActive(true);
    enemy->addFlags3(EnemyManager::kEnemyDrawn);
    enemy->setArea(areaId_, 0x1);
    enemy->setTeam(team);
    enemy->setPosition(Vector4{x, 0.0f, 2.0f, 0.0f});
    EnemyUnitBase* into = unit ? unit : unit_;
    into->addMember(enemy);
    enemy->setUnit(into);
    enemy->setFormationOffset(goalOffset);
    return enemy;
  }
  static Vector4 goal(const Actor_EnemyBase& enemy) {
    Vector4 out;
    enemy.getHomePosition(out);
    return out;
  }
  static float length(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
  static Vector4 minus(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

  std::int32_t areaId_ = 0;
  PlayerStandIn* player_ = nullptr;
  EnemyUnitBase* unit_ = nullptr;
};

TEST_F(EnemySeparationTest, IdenticalGoalPointsAreSplitByARandomTenthInTheSameFrame) {
  const Vector4 offset{1.0f, 0.0f, 1.0f, 0.0f};
  SpacedEnemy* a = member(501, 1.0f, offset);
  SpacedEnemy* b = member(501, 1.2f, offset);
  const Vector4 before = goal(*a);
  manager->execute(kFrame);
  EXPECT_EQ(manager->getSeparationPasses(), 1u);
  const Vector4 stepA = minus(goal(*a), before);
  const Vector4 stepB = minus(goal(*b), before);
  EXPECT_NEAR(length(stepA), 0.1f, 1e-5f);
  EXPECT_NEAR(stepA.y, 0.0f, 1e-6f);
  // Equal weights: each takes the step, in opposite directions.
  EXPECT_NEAR(stepA.x, -stepB.x, 1e-6f);
  EXPECT_NEAR(stepA.z, -stepB.z, 1e-6f);
}

TEST_F(EnemySeparationTest, TheLighterEnemyTakesTheWholeOverlapPushAndEqualOnesShareIt) {
  // Goals 0.5 apart along X with radii 1 + 1: an overlap of 1.5, half of
  // which (0.75) is pushed.
  const struct {
    std::int32_t kindA, kindB;
    bool sameCamp;
    float pushA, pushB;  // along X
    std::uint32_t flags5A = 0;
  } cases[] = {
      {601, 501, false, 0.0f, -0.75f},  // 601 weighs 1 against another camp, 501 nothing
      {602, 501, true, 0.0f, -0.75f},   // 602 weighs 2, 501 in its own camp 1
      {501, 601, false, 0.75f, 0.0f},
      {501, 501, true, 0.75f, -0.75f},
      {501, 502, false, 0.75f, -0.75f},  // both weigh nothing against another camp
      // 501 with bit 0x8 of its spawn word weighs 1 against another camp.
      {501, 501, false, 0.0f, -0.75f, Actor_EnemyBase::kSecondKindFlag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kindA << " " << c.kindB << " " << c.sameCamp);
    SpacedEnemy* a = member(c.kindA, 3.0f, Vector4{3.5f, 0.0f, 0.0f, 0.0f}, 1);
    a->addFlags5(c.flags5A);
    SpacedEnemy* b = member(c.kindB, 3.2f, Vector4{3.0f, 0.0f, 0.0f, 0.0f}, c.sameCamp ? 1 : 0);
    manager->separateEnemies(kFrame);
    EXPECT_NEAR(a->getOverlapPush().x, c.pushA, 1e-5f);
    EXPECT_NEAR(b->getOverlapPush().x, c.pushB, 1e-5f);
    EXPECT_EQ(a->getOverlapPush().z, 0.0f);
    a->setActive(false);
    b->setActive(false);
  }
}

TEST_F(EnemySeparationTest, OnlyEnemiesOfThePassTakePartAndANewPassClearsTheirPushes) {
  SpacedEnemy* near = member(501, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  SpacedEnemy* far = member(501, 25.0f, Vector4{1.5f, 0.0f, 0.0f, 0.0f});  // beyond 20 of the player
  SpacedEnemy* hidden = member(501, 1.2f, Vector4{0.5f, 0.0f, 0.0f, 0.0f});
  hidden->removeFlags3(EnemyManager::kEnemyDrawn);
  near->setSpacingPush(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  near->setPushCount(4);
  manager->separateEnemies(kFrame);
  EXPECT_EQ(near->getOverlapPush().x, 0.0f);
  EXPECT_EQ(near->getSpacingPush().x, 0.0f);
  EXPECT_EQ(near->getPushCount(), 0);
  EXPECT_EQ(far->getOverlapPush().x, 0.0f);
  EXPECT_EQ(hidden->getOverlapPush().x, 0.0f);

  // Nothing at all while an event stops the enemies, or without the
  // player.
  near->setPushCount(4);
  manager->setEventStop(true);
  manager->separateEnemies(kFrame);
  EXPECT_EQ(near->getPushCount(), 4);
  manager->setEventStop(false);
  GameTask::getInstance()->setPlayer(nullptr);
  manager->separateEnemies(kFrame);
  EXPECT_EQ(near->getPushCount(), 4);
  EXPECT_EQ(manager->getSeparationPasses(), 1u);
}

TEST_F(EnemySeparationTest, AMemberRefusedByAFullCellIsLeftOutAndTheWalkGoesOn) {
  // 121 members in the same deepest cell: the 121st is refused; the last
  // one, in a cell of its own beside an overlapping partner, still pairs.
  for (int i = 0; i < 121; ++i) member(501, 10.2f, Vector4{20.0f + 3.0f * static_cast<float>(i), 0.0f, 0.0f, 0.0f});
  SpacedEnemy* a = member(501, -10.0f, Vector4{-10.0f, 0.0f, 8.0f, 0.0f}, 1, 0.2f);
  SpacedEnemy* b = member(501, -10.0f, Vector4{-10.2f, 0.0f, 8.0f, 0.0f}, 1, 0.2f);
  manager->separateEnemies(kFrame);
  EXPECT_GT(a->getOverlapPush().x, 0.0f);
  EXPECT_LT(b->getOverlapPush().x, 0.0f);
}

TEST_F(EnemySeparationTest, SpacedMembersTakeAtMostTenSpacingPushesAFrame) {
  unit_->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  SpacedEnemy* a = member(501, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  SpacedEnemy* b = member(501, 1.0f, Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  a->setActionKind(3);
  b->setActionKind(3);
  a->addFlags2(EnemyManager::kSpacingLight);
  EqsParam eqs;
  eqs.setFloat(15, 2.0f);
  eqs.setFloat(16, 0.5f);
  for (int i = 0; i < 12; ++i) manager->spaceUnitMembers(*a, *b, eqs, kFrame);
  EXPECT_EQ(a->getPushCount(), 10);
  EXPECT_EQ(b->getPushCount(), 10);
  EXPECT_NEAR(a->getSpacingPush().x, 10 * 0.5f * 0.6f, 1e-5f);
  EXPECT_NEAR(b->getSpacingPush().x, -10 * 0.5f, 1e-5f);

  // Farther apart than eqs value 15, or a member not walking: no push.
  a->setPushCount(0);
  b->setPushCount(0);
  a->setFormationOffset(Vector4{2.5f, 0.0f, 0.0f, 0.0f});
  manager->spaceUnitMembers(*a, *b, eqs, kFrame);
  EXPECT_EQ(a->getPushCount(), 0);
  a->setFormationOffset(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  b->setActionKind(2);
  manager->spaceUnitMembers(*a, *b, eqs, kFrame);
  EXPECT_EQ(a->getPushCount(), 1);
  EXPECT_EQ(b->getPushCount(), 0);
  // Spaced members do not push each other out of overlaps.
  manager->pushApart(*a, *b);
  EXPECT_EQ(a->getOverlapPush().x, 0.0f);
}

TEST_F(EnemySeparationTest, OnlyTheFirstTwoBossesAreKeptApart) {
  SpacedEnemy* bosses[3];
  for (int i = 0; i < 3; ++i) {
    bosses[i] = member(701, 5.0f + 0.1f * static_cast<float>(i), Vector4{5.0f + 0.5f * static_cast<float>(i), 0.0f, 0.0f, 0.0f});
  }
  manager->separateEnemies(kFrame);
  EXPECT_LT(bosses[0]->getOverlapPush().x, 0.0f);
  EXPECT_GT(bosses[1]->getOverlapPush().x, 0.0f);
  EXPECT_EQ(bosses[2]->getOverlapPush().x, 0.0f);
}

TEST_F(EnemySeparationTest, AMemberInTheLineOfARivalHeroStepsAsideOnItsOwnSide) {
  // The player at the origin, the hero 20 behind along -Z, the member's goal
  // 10 in front of the hero and 0.5 (or 4) off the line.
  const struct {
    std::int32_t heroTeam;
    float offLine;
    float stepX;
  } cases[] = {
      {2, 0.5f, 2.0f},    // a rival: a quarter turn of the line, 2.0 long, on the +X side
      {2, -0.5f, -2.0f},  // the other side
      {1, 0.5f, 0.0f},    // the player's own camp
      {2, 4.0f, 0.0f},    // outside pi / 16 of the line
  };
  player_->setTeam(1);
  player_->setPosition(Vector4{});
  PlayerStandIn* hero = new ("PlayerStandIn") PlayerStandIn(root_);
  hero->setActive(true);
  hero->setArea(areaId_, 0x1);
  hero->setPosition(Vector4{0.0f, 0.0f, -20.0f, 0.0f});
  manager->addHeroActor(hero);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroTeam << " " << c.offLine);
    hero->setTeam(c.heroTeam);
    SpacedEnemy* enemy = member(501, c.offLine, Vector4{c.offLine, 0.0f, -10.0f, 0.0f});
    enemy->setPosition(Vector4{c.offLine, 0.0f, -10.0f, 0.0f});
    EnemyManager::HeroSightSet sight;
    manager->sidestepForHeroes(*enemy, sight);
    EXPECT_NEAR(goal(*enemy).x - c.offLine, c.stepX, 1e-5f);
    EXPECT_NEAR(goal(*enemy).z, -10.0f, 1e-5f);
    // The hero's line was asked once and remembered (without a collision
    // world it is clear).
    EXPECT_EQ(sight.size(), c.heroTeam == 2 ? 1u : 0u);
    enemy->setActive(false);
  }
}

TEST_F(EnemySeparationTest, BitEightOfTheSpawnWordKeepsAMemberInTheLineOfARivalHero) {
  player_->setTeam(1);
  player_->setPosition(Vector4{});
  PlayerStandIn* hero = new ("PlayerStandIn") PlayerStandIn(root_);
  hero->setActive(true);
  hero->setArea(areaId_, 0x1);
  hero->setTeam(2);
  hero->setPosition(Vector4{0.0f, 0.0f, -20.0f, 0.0f});
  manager->addHeroActor(hero);
  SpacedEnemy* enemy = member(501, 0.5f, Vector4{0.5f, 0.0f, -10.0f, 0.0f});
  enemy->setPosition(Vector4{0.5f, 0.0f, -10.0f, 0.0f});
  enemy->addFlags5(Actor_EnemyBase::kSecondKindFlag);
  // Three passes give the member two sidestep frames.
  for (int pass = 0; pass < 3; ++pass) manager->separateEnemies(kFrame);
  EXPECT_NEAR(goal(*enemy).x, 0.5f, 1e-5f);
  enemy->removeFlags5(Actor_EnemyBase::kSecondKindFlag);
  for (int pass = 0; pass < 3; ++pass) manager->separateEnemies(kFrame);
  EXPECT_GT(goal(*enemy).x, 2.0f);
}

TEST_F(EnemySeparationTest, FreezingClearsThePushes) {
  SpacedEnemy* a = member(501, 1.0f, Vector4{});
  a->setOverlapPush(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  a->setSpacingPush(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  a->setPushCount(3);
  manager->freezeEnemies();
  manager->execute(kFrame);
  EXPECT_EQ(a->getOverlapPush().x, 0.0f);
  EXPECT_EQ(a->getSpacingPush().x, 0.0f);
  EXPECT_EQ(a->getPushCount(), 0);
  EXPECT_EQ(manager->getSeparationPasses(), 0u);
}

}  // namespace enemy_separation_test
}  // namespace vask

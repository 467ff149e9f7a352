// The culling pass over the members of the player's area: the update
// intervals of far soldiers in a crowd, the model-update switches and their
// limit per pass, and the member budget of the units that follow it.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/camera/camera_controller.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_culling_test {

class CulledEnemy final : public Actor_EnemyBase {
public:
  CulledEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "CULLED") {
    charaId_ = kind;
    applyKindFlags();
    addActorFlags(kActorActive | kActorPresent);
    setArea(1, 0x1);
    setTeam(1);
  }
};

constexpr std::uint32_t kDrawn = 0x2000000;  // flags3

// The player hero stands at the camera's target point in area 1.
class EnemyCullingPassTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    CameraController::createInstance(root_);
    camera_ = CameraController::getInstance();
    ASSERT_NE(camera_, nullptr);
    camera_->setViewEyeAndTarget({100.0f, 10.0f, 90.0f, 1.0f}, kReference, 0);
    player_ = makeReady(ActorBase::kCategoryHero, "PLAYER");
    player_->setArea(1, 0x1);
    player_->setPosition(kReference);
    game_->setPlayer(player_);
    unit_ = manager->createBattleUnit(1, 1, 1);
  }
  CulledEnemy* member(float distance, std::int32_t kind = 501) {
    auto* enemy = new ("CulledEnemy") CulledEnemy(manager_->container(0), kind);
    enemy->setPosition({kReference.x + distance, kReference.y, kReference.z, 1.0f});
    EXPECT_TRUE(unit_->addMember(enemy));
    return enemy;
  }
  // Enemies of no unit that count as drawn.
  void crowd(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      auto* enemy = new ("CulledEnemy") CulledEnemy(manager_->container(0), 501);
      enemy->addFlags3(kDrawn);
      crowd_.push_back(enemy);
    }
  }
  static bool updating(const ActorBase* actor) { return !(actor->getStopFlags() & ActorBase::kStopModelUpdate); }

  static constexpr ovn::math::Vector4 kReference{100.0f, 0.0f, 100.0f, 1.0f};
  GameTask* game_ = nullptr;
  CameraController* camera_ = nullptr;
  test::RecordingActor* player_ = nullptr;
  EnemyUnitBase* unit_ = nullptr;
  std::vector<CulledEnemy*> crowd_;
};

TEST_F(EnemyCullingPassTest, InACrowdFarSoldiersOfKind501UpdateEvery2To4FramesByTheTiers) {
  const struct {
    float distance;
    std::int32_t kind;
    std::int32_t action;
    std::int32_t interval;
  } cases[] = {
      {60.0f, 501, 0, 4}, {30.0f, 501, 0, 3}, {20.0f, 501, 0, 2}, {10.0f, 501, 0, 0},
      // Taking damage: only the last tier, stretched to 49.
      {50.0f, 501, 12, 2}, {45.0f, 501, 13, 0}, {60.0f, 502, 0, 0},
  };
  std::vector<CulledEnemy*> members;
  for (const auto& c : cases) {
    members.push_back(member(c.distance, c.kind));
    members.back()->setActionKind(c.action);
  }
  crowd(36);
  manager->culling();
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(members[i]->getUpdateInterval(), cases[i].interval);
  }
  // 35 drawn are no crowd.
  crowd_.back()->removeFlags3(kDrawn);
  manager->culling();
  for (const CulledEnemy* enemy : members) EXPECT_EQ(enemy->getUpdateInterval(), 0);
}

TEST_F(EnemyCullingPassTest, AtMostTenMembersStopTheirModelUpdateInAPassAndAnyNumberResume) {
  std::vector<CulledEnemy*> members;
  for (int i = 0; i < 20; ++i) members.push_back(member(5.0f));
  CulledEnemy* attacking = member(5.0f);
  attacking->setActionKind(10);
  const auto stopped = [&] {
    int count = 0;
    for (const CulledEnemy* enemy : members) count += updating(enemy) ? 0 : 1;
    return count;
  };
  manager->culling();
  EXPECT_EQ(stopped(), 10);
  EXPECT_TRUE(updating(attacking));
  EXPECT_FALSE(attacking->isCulled());
  EXPECT_TRUE(members[0]->isCulled());  // every member not kept is marked culled
  EXPECT_TRUE(members[19]->isCulled());
  manager->culling();
  EXPECT_EQ(stopped(), 20);

  for (CulledEnemy* enemy : members) enemy->addFlags2(0x1000000);  // kept
  manager->culling();
  EXPECT_EQ(stopped(), 0);
  EXPECT_FALSE(members[0]->isCulled());
}

// The pass shows the active members of the player's area (their HP bars may
// then show); a member deactivated, or of a unit in another area, is not.
TEST_F(EnemyCullingPassTest, ActiveMembersOfThePlayersAreaAreInViewRange) {
  CulledEnemy* near = member(5.0f);
  CulledEnemy* idle = member(400.0f);  // no distance check of its own
  CulledEnemy* inactive = member(5.0f);
  inactive->setActive(false);
  EnemyUnitBase* away = manager->createBattleUnit(2, 1, 1);
  auto* other = new ("CulledEnemy") CulledEnemy(manager_->container(0), 501);
  other->setArea(2, 0x1);
  ASSERT_TRUE(away->addMember(other));
  other->setInViewRange(true);
  manager->culling();
  EXPECT_TRUE(near->isInViewRange());
  EXPECT_TRUE(idle->isInViewRange());
  EXPECT_FALSE(inactive->isInViewRange());
  EXPECT_FALSE(other->isInViewRange());

  // The player walks into the other area: the members swap.
  player_->setArea(2, 0x1);
  manager->culling();
  EXPECT_FALSE(near->isInViewRange());
  EXPECT_TRUE(other->isInViewRange());
}

TEST_F(EnemyCullingPassTest, AUnitFollowingTheBudgetShedsMembersOverItAndABossHeroTakesTheSecondBudget) {
  unit_->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  for (int i = 0; i < 5; ++i) member(5.0f);
  manager->getUnitParam().setInt(32, 3);
  manager->getUnitParam().setInt(33, 1);
  manager->culling();
  EXPECT_EQ(unit_->getMemberLimit(), 3);
  EXPECT_EQ(unit_->getMemberCount(), 3);

  player_->addFlags2(0x40000000);  // a boss hero in the area
  manager->culling();
  EXPECT_EQ(unit_->getMemberLimit(), 1);
  EXPECT_EQ(unit_->getMemberCount(), 1);

  // A unit that does not follow the budget keeps its limit.
  unit_->setFollowsBudget(false);
  manager->getUnitParam().setInt(33, 4);
  manager->culling();
  EXPECT_EQ(unit_->getMemberLimit(), 1);
}

TEST_F(EnemyCullingPassTest, HeroUnitActorsAreAwakeOnlyInThePlayersAreaAndOfflineAndUnfrozen) {
  test::RecordingActor* near = makeReady(ActorBase::kCategoryHero, "NEAR");
  near->setArea(1, 0x1);
  test::RecordingActor* far = makeReady(ActorBase::kCategoryHero, "FAR");
  far->setArea(2, 0x1);
  test::RecordingActor* support = makeReady(ActorBase::kCategoryHero, "SUPPORT");
  support->setArea(2, 0x1);
  support->addActorFlags(0x2000000);
  for (ActorBase* hero : std::initializer_list<ActorBase*>{near, far, support}) manager->addHeroActor(hero);
  near->setActive(false);
  manager->culling();
  EXPECT_TRUE(near->isActorActive());
  EXPECT_FALSE(far->isActorActive());
  EXPECT_TRUE(support->isActorActive());  // support characters are left alone

  far->setArea(1, 0x1);
  manager->freezeEnemies();
  manager->culling();
  EXPECT_FALSE(far->isActorActive());
  manager->unfreezeEnemies();
  manager->culling();
  EXPECT_TRUE(far->isActorActive());
}

}  // namespace enemy_culling_test
}  // namespace vask

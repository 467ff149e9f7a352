// The culling pass over members with and without a built model: a member
// whose model is ready goes on updating it and is not marked culled (so it
// walks and fights every frame); one whose model is not ready is culled and
// its model update stopped. The body is the model fixtures' small one.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/camera/camera_controller.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test::enemy_culling_model_test {

using ovn::math::Vector4;

// The player: a hero of the culling pass's own category, without a model.
class PlayerHero final : public ActorSimpleModel {
public:
  explicit PlayerHero(ovn::TaskBase* parent) : ActorSimpleModel(parent, "PLAYER", kCategoryHero, 0, nullptr) {
    classBits_ |= kClassHero;
  }
  void registerStates() override {}
};

// An enemy set up from its own model file: no minion row names it, and
// the test takes it as found.
class Member final : public Actor_EnemyBase {
public:
  Member(ovn::TaskBase* parent, const char* model) : Actor_EnemyBase(parent, "MEMBER", model) {}
  void takeAsFound() { setupMissed_ = false; }
};

class EnemyCullingModelTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    GameTask* game = GameTask::createInstance(root_);
    CameraController::createInstance(root_);
    CameraController::getInstance()->setViewEyeAndTarget({0.0f, 5.0f, -10.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0);
    auto* player = new ("PlayerHero") PlayerHero(root_);
    player->setActive(true);
    player->setArea(1, 0x1);
    game->setPlayer(player);
  }
  void TearDown() override {
    EnemyManager::destroy();
    ModelActorFixture::TearDown();
  }
  // An enemy in the player's area, on the fixture's model (set up before
  // the manager exists) or without one.
  Member* member(const char* model) {
    auto* enemy = new ("Member") Member(root_, model);
    if (model) {
      enemy->createModels(1, -1);
      EXPECT_TRUE(setUp(enemy));
      enemy->takeAsFound();
    }
    enemy->setActive(true);
    enemy->setArea(1, 0x1);
    return enemy;
  }
  // The manager and a battle unit of area 1 holding the members.
  void gather(std::initializer_list<Member*> members) {
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
    unit_ = enemies_->createBattleUnit(1, 1, 1);
    ASSERT_NE(unit_, nullptr);
    for (Member* enemy : members) EXPECT_TRUE(unit_->addMember(enemy));
  }
  static bool updating(const ActorBase* actor) { return !(actor->getStopFlags() & ActorBase::kStopModelUpdate); }

  EnemyManager* enemies_ = nullptr;
  EnemyUnitBase* unit_ = nullptr;
};

TEST_F(EnemyCullingModelTest, AMemberWhoseModelIsReadyKeepsItsModelUpdateAndIsNotCulled) {
  Member* built = member("hero.msr");
  ASSERT_NE(built->getModel(-1), nullptr);
  ASSERT_TRUE(built->getModel(-1)->isReady());
  Member* bare = member(nullptr);
  gather({built, bare});
  for (int pass = 0; pass < 2; ++pass) {
    enemies_->culling();
    SCOPED_TRACE(pass);
    EXPECT_FALSE(built->isCulled());
    EXPECT_TRUE(updating(built));
    EXPECT_TRUE(bare->isCulled());
    EXPECT_FALSE(updating(bare));
  }
}

}  // namespace vask::test::enemy_culling_model_test

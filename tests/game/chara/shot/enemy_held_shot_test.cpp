// The reaction shot an enemy carries: one at a time, moved with the enemy,
// ended by the flinch's end and by the damage states, forgotten once gone
// (but not while the enemy still takes damage).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/shot/shot_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask::test::enemy_held_shot_test {

using ovn::math::Vector4;

// A shot that records how it was told to end.
class HeldShot final : public ShotBase {
public:
  HeldShot(ovn::TaskBase* parent, const ShotLaunchParam& request) : ShotBase(parent, "Shot_Held", request) {}
  void end(bool silent, std::int32_t endKind) override { ends.push_back({silent, endKind}); }
  struct End {
    bool silent;
    std::int32_t kind;
  };
  std::vector<End> ends;
};

class Enemy final : public Actor_EnemyBase {
public:
  explicit Enemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "ENEMY") {
    setCharaKind(501);
    setActive(true);
  }
};

std::vector<HeldShot*>* gShots = nullptr;
ovn::TaskBase* gShotParent = nullptr;
ShotBase* launchHeld(const ShotLaunchParam& request) {
  auto* shot = new ("Shot_Held") HeldShot(gShotParent, request);
  gShots->push_back(shot);
  return shot;
}

// The shots' operations as the game installs them.
const Actor_EnemyBase::HeldShotOperations kShotOperations = {
    [](ActorBase& shot, bool silent, std::int32_t endKind) { static_cast<ShotBase&>(shot).end(silent, endKind); },
    [](const ActorBase& shot) { return static_cast<const ShotBase&>(shot).getKind(); },
};

class EnemyHeldShotTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    Actor_EnemyBase::setHeldShotOperations(&kShotOperations);
    gShots = &shots_;
    gShotParent = manager_->shotContainer();
    ShotLaunchParam::setLauncher(&launchHeld);
    GameTask* game = GameTask::createInstance(root_);
    ASSERT_NE(game, nullptr);
    RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
    player->markAsPlayer();
    game->setPlayer(player);
    enemy_ = new ("Enemy") Enemy(root_);
  }
  void TearDown() override {
    Actor_EnemyBase::setHeldShotOperations(nullptr);
    ShotLaunchParam::setLauncher(nullptr);
    GameTask::getInstance()->setPlayer(nullptr);
    gShots = nullptr;
    gShotParent = nullptr;
    ActorFixture::TearDown();
  }
  void launch() { enemy_->launchReactionShot(ovn::crc32String("AB_REACTION"), Vector4{}, Vector4{}); }

  std::vector<HeldShot*> shots_;
  Enemy* enemy_ = nullptr;
};

TEST_F(EnemyHeldShotTest, TheEnemyCarriesOneShotAndEndsItWithoutLettingGo) {
  launch();
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_TRUE(enemy_->holdsShot());
  launch();  // a second reaction shot is not launched while one is held
  EXPECT_EQ(shots_.size(), 1u);
  HeldShot* shot = shots_[0];
  EXPECT_EQ(enemy_->heldShotValue(), shot->getKind());
  // Without the shots' operations it is carried, never ended.
  Actor_EnemyBase::setHeldShotOperations(nullptr);
  EXPECT_TRUE(enemy_->finishHeldShot());
  EXPECT_EQ(enemy_->heldShotValue(), -1);
  EXPECT_TRUE(shot->ends.empty());
  Actor_EnemyBase::setHeldShotOperations(&kShotOperations);

  enemy_->moveHeldShot(Vector4{4.0f, 1.0f, -2.0f, 1.0f});
  EXPECT_FLOAT_EQ(shot->getPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(shot->getPosition().z, -2.0f);

  EXPECT_TRUE(enemy_->finishHeldShot());
  EXPECT_TRUE(enemy_->endHeldShot());  // the damage states' call
  enemy_->endReaction(true, ShotBase::kEndVanish);
  ASSERT_EQ(shot->ends.size(), 3u);
  EXPECT_FALSE(shot->ends[0].silent);
  EXPECT_EQ(shot->ends[0].kind, ShotBase::kEndExpired);
  EXPECT_TRUE(shot->ends[2].silent);
  EXPECT_EQ(shot->ends[2].kind, ShotBase::kEndVanish);
  EXPECT_TRUE(enemy_->holdsShot());
  launch();
  EXPECT_EQ(shots_.size(), 1u);
  // The flinch's end ends it too.
  State_EnemyBase_Damage flinch(enemy_);
  flinch.exit(0);
  EXPECT_EQ(shot->ends.size(), 4u);
}

TEST_F(EnemyHeldShotTest, AShotGoneIsForgottenOnceTheEnemyNoLongerTakesDamage) {
  launch();
  ASSERT_EQ(shots_.size(), 1u);
  manager_->removeActor(shots_[0]);
  shots_.clear();
  enemy_->setActionMode(kEnemyClassDamaged);
  enemy_->moveHeldShot(Vector4{});
  EXPECT_TRUE(enemy_->holdsShot());
  EXPECT_TRUE(enemy_->finishHeldShot());  // held, though nothing is left to end
  EXPECT_EQ(enemy_->heldShotValue(), -1);
  enemy_->setActionMode(kEnemyClassStanding);
  enemy_->moveHeldShot(Vector4{});
  EXPECT_FALSE(enemy_->holdsShot());
  EXPECT_FALSE(enemy_->finishHeldShot());
  launch();  // free again
  EXPECT_EQ(shots_.size(), 1u);
}

}  // namespace vask::test::enemy_held_shot_test

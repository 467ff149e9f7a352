// The enemy's frame: the fade and its visible mark, the walk motions' rate,
// the culled catch-up of the model update, the fall-out recovery, the
// state-change guard while spawning and the engaged state's switches.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/camera/camera_controller.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::actor_enemy_update_test {

using ovn::math::Vector4;

// An enemy whose current model is a bare model of its own (no model file),
// recording its model updates and its engaged state's hooks.
class FrameEnemy final : public Actor_EnemyBase {
public:
  FrameEnemy(ovn::TaskBase* parent, std::int32_t kind, bool withModel) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    if (withModel) model_ = std::make_unique<AnimatedModel>(AnimatedModel::kFlagNoDebugItems);
  }
  AnimatedModel* getModel(std::int32_t) override { return model_.get(); }
  void updateModel(float dt) override {
    modelSteps.push_back(dt);
    Actor_EnemyBase::updateModel(dt);
  }
  void setRegeneration(float delay, float rate) {
    regenEnabled_ = 1;
    regenDelay_ = delay;
    regenRate_ = rate;
  }
  float effectCooldown() const { return effectCooldown_; }
  void setWalkSpeeds(float base) { baseWalkSpeed_ = walkSpeed_ = base; }
  // As the set-up's first step leaves an enemy whose row names a set.
  void takeMotionCommands(const char* file) {
    setMotionCommandFile(file);
    noMotionCommands_ = false;
  }
  void onEngaged() override { hooks.push_back(+1); }
  void onDisengaged() override { hooks.push_back(-1); }
  std::unique_ptr<AnimatedModel> model_;
  std::vector<float> modelSteps;
  std::vector<int> hooks;
};

class EnemyUpdateTest : public EnemyManagerFixture {
protected:
  FrameEnemy* make(std::int32_t kind = 501, bool withModel = true) {
    return new ("FrameEnemy") FrameEnemy(root_, kind, withModel);
  }
};

TEST_F(EnemyUpdateTest, TheFadeIsClampedAndSettlesTheVisibleMark) {
  FrameEnemy* enemy = make();
  enemy->setFade(0.5f);
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 0.5f);
  EXPECT_FLOAT_EQ(enemy->model_->getModelOpacity(), 0.5f);
  EXPECT_TRUE(enemy->isFullyVisible());  // only a fade to 0 ends it
  enemy->setFade(1.2f);
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 1.0f);
  EXPECT_FLOAT_EQ(enemy->model_->getModelOpacity(), 1.0f);

  enemy->setFade(-0.3f);
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 0.0f);
  EXPECT_FALSE(enemy->isFullyVisible());
  EXPECT_FALSE(enemy->isVisibleTarget());
  // Reaching 1 again shows the model; asking for 1 once more marks it.
  enemy->setFade(1.0f);
  EXPECT_FALSE(enemy->isFullyVisible());
  enemy->setFade(1.0f);
  EXPECT_TRUE(enemy->isFullyVisible());

  // Without a model the value is kept all the same.
  FrameEnemy* bare = make(501, false);
  bare->setFade(0.0f);
  EXPECT_FLOAT_EQ(bare->getFadeValue(), 0.0f);
  EXPECT_FALSE(bare->isFullyVisible());
}

TEST_F(EnemyUpdateTest, TheExecuteFadesByFiveATimeUnlessTheFadeIsLeftToItsCaller) {
  // A fade out runs over time (fading in is at once) and needs a camera and
  // a player.
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  CameraController::createInstance(root_);
  game->setPlayer(makeReady(ActorBase::kCategoryHero, "PLAYER"));
  FrameEnemy* enemy = make();
  enemy->setActive(true);
  enemy->setForcedFade(true);
  enemy->execute(0.05f);
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 0.75f);
  enemy->setForcedFade(false);
  // A caller fading the enemy itself (a vanishing drone) switches it off.
  enemy->setAutoFade(false);
  enemy->setFade(0.5f);
  enemy->execute(0.05f);
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 0.5f);
  // The next life fades by itself again.
  enemy->reset();
  EXPECT_TRUE(enemy->isAutoFade());
  game->setPlayer(nullptr);
}

TEST_F(EnemyUpdateTest, TheWalkMotionRateIsTheSpeedOverTheKindsReference) {
  const struct {
    std::int32_t kind;
    const char* motion;
    float speed;
    float rate;
  } cases[] = {
      {503, "RUN", 4.5f, 0.5f},      // value 102 (9)
      {503, "RUN", 1.0f, 0.35f},     // never below 0.35
      {604, "WALK_1", 7.0f, 1.0f},   // the speed is its own reference
      {505, "WALK_BACK", 2.0f, 2.0f},  // only "WALK_1" has a reference
      {501, "JUMP", 3.0f, 3.0f},     // any other motion: 1
      {700, "RUN", 0.8f, 0.8f},      // any other kind: 1
  };
  for (const auto& c : cases) {
    FrameEnemy* enemy = make(c.kind);
    EXPECT_FLOAT_EQ(enemy->walkMotionRate(c.speed, c.motion), c.rate) << c.kind << " " << c.motion;
  }
  manager->getUnitParam().setFloat(102, 0.0f);
  EXPECT_FLOAT_EQ(make(503)->walkMotionRate(0.5f, "RUN"), 0.5f);  // a reference of 0 counts as 1
}

TEST_F(EnemyUpdateTest, MotionCommandsAreReadyOnlyForASetAskedForAndLoaded) {
  FrameEnemy* enemy = make();
  EXPECT_FALSE(enemy->isMotionCommandReady());  // no set
  enemy->takeMotionCommands("enemy_cmd.bin");
  EXPECT_FALSE(enemy->isMotionCommandReady());  // never asked for
}

TEST_F(EnemyUpdateTest, WalkersWalkFasterFartherFromThePlayer) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  test::RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
  game->setPlayer(player);
  const struct {
    std::int32_t kind;
    float distance;
    float speed;
  } cases[] = {{501, 6.0f, 2.0f}, {502, 25.0f, 4.0f}, {503, 15.5f, 3.0f}, {503, 40.0f, 4.0f}, {504, 40.0f, 2.0f}};
  for (const auto& c : cases) {
    FrameEnemy* enemy = make(c.kind);
    enemy->setWalkSpeeds(2.0f);
    enemy->setPosition(Vector4{0.0f, 5.0f, c.distance, 1.0f});  // the height does not count
    enemy->updateWalkSpeedByDistance();
    EXPECT_FLOAT_EQ(enemy->getWalkSpeed(), c.speed) << c.kind << " " << c.distance;
  }
  game->setPlayer(nullptr);
}

TEST_F(EnemyUpdateTest, AMotionMoveLastsFromItsStartToItsEnd) {
  FrameEnemy* enemy = make();
  enemy->setPosition(Vector4{1.0f, 0.0f, 2.0f, 1.0f});
  ActorSimpleModel& actor = *enemy;  // as the motion commands call it
  actor.startMotionMove(3.0f, 0.8f, 0.2f, true, nullptr, false);
  EXPECT_TRUE(enemy->isMotionMoving());
  const Actor_EnemyBase::MotionMove& move = enemy->getMotionMove();
  EXPECT_FLOAT_EQ(move.value, 3.0f);
  EXPECT_FLOAT_EQ(move.duration, 0.6f);
  EXPECT_EQ(move.kind, 1);
  EXPECT_FLOAT_EQ(move.startPosition.z, 2.0f);
  // From the current frame (0 here) on: the start alone; never negative.
  actor.startMotionMove(3.0f, 0.8f, 0.2f, false, nullptr, true);
  EXPECT_FLOAT_EQ(enemy->getMotionMove().duration, 0.8f);
  actor.startMotionMove(3.0f, 0.1f, 0.2f, false, nullptr, false);
  EXPECT_FLOAT_EQ(enemy->getMotionMove().duration, 0.0f);
}

TEST_F(EnemyUpdateTest, ACulledWaitingEnemyStepsItsModelByTheGatheredTimeEveryCulledStep) {
  FrameEnemy* enemy = make();
  enemy->setActive(true);
  enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0);
  enemy->setStateByte(Actor_EnemyBase::kCulledMark);
  const float start = enemy->getCulledTime();
  constexpr float kDt = 0.05f;
  for (int frame = 0; frame < 20; ++frame) enemy->execute(kDt);
  ASSERT_FALSE(enemy->modelSteps.empty());
  EXPECT_LE(enemy->modelSteps.size(), 5u);
  float stepped = 0.0f;
  for (float step : enemy->modelSteps) {
    EXPECT_GE(step, 0.2f - 1e-5f);
    stepped += step;
  }
  EXPECT_NEAR(stepped + enemy->getCulledTime(), start + 20 * kDt, 1e-4f);
  EXPECT_TRUE(enemy->isFadingOut());

  // In view, or culled while attacking, it steps every frame by its frame.
  enemy->modelSteps.clear();
  enemy->setStateByte(0);
  enemy->execute(kDt);
  enemy->setStateByte(Actor_EnemyBase::kCulledMark);
  enemy->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
  enemy->execute(kDt);
  EXPECT_EQ(enemy->modelSteps, (std::vector<float>{kDt}));  // culled and not idle: no step at all
}

TEST_F(EnemyUpdateTest, TheUpdateBodyHealsLaysOutTheCorpseAndEndsTheKindEffect) {
  FrameEnemy* enemy = make();
  enemy->setActive(true);
  enemy->setUpStatus(100.0f, 0);
  enemy->applyHpDamage(50.0f, 0);
  enemy->setRegeneration(3.0f, 10.0f);
  for (int second = 0; second < 5; ++second) enemy->updateBody(1.0f);
  // Seconds 3, 4 and 5 heal 10 each.
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 80.0f);
  // Taking damage (action kind 12) starts the wait over.
  enemy->setActionMode(kEnemyClassDamaged);
  enemy->updateBody(1.0f);
  enemy->setActionMode(kEnemyClassStanding);
  enemy->updateBody(1.0f);
  EXPECT_FLOAT_EQ(enemy->getEnemyStatus().getHp(), 80.0f);

  // The kind effect of slot 1500 is over: its flag goes, a cool-down of 3
  // seconds begins and counts down.
  enemy->addFlags4(Actor_EnemyBase::kEffectSlotFlag);
  enemy->updateBody(0.5f);
  EXPECT_EQ(enemy->getFlags4() & Actor_EnemyBase::kEffectSlotFlag, 0u);
  EXPECT_FLOAT_EQ(enemy->effectCooldown(), 3.0f);
  enemy->updateBody(0.5f);
  EXPECT_FLOAT_EQ(enemy->effectCooldown(), 2.5f);

  // Lying defeated for more than 2 seconds the corpse is ready.
  enemy->addActorFlags(ActorBase::kActorDefeated);
  enemy->updateBody(1.5f);
  EXPECT_FALSE(enemy->isCorpseReady());
  enemy->updateBody(1.0f);
  EXPECT_TRUE(enemy->isCorpseReady());
}

TEST_F(EnemyUpdateTest, ASectorUnitsMemberInAnotherAreaGoesBackToItsUnit) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  vask::test::addAreaCircle(*areas, 5, 0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
  vask::test::addAreaCircle(*areas, 6, 0, Vector4{100.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
  EnemyUnitBase unit(1);
  unit.setAreaId(5);
  unit.setOptionBit(15);
  unit.place(Vector4{2.0f, 0.0f, 3.0f, 1.0f}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  const struct {
    float x;
    float expectedX;
  } cases[] = {{100.0f, 2.0f}, {1.0f, 1.0f}, {50.0f, 50.0f}};  // another area, its own, none known
  for (const auto& c : cases) {
    FrameEnemy* enemy = make();
    enemy->setActive(true);
    enemy->setUnit(&unit);
    enemy->setPosition(Vector4{c.x, 0.0f, 0.0f, 1.0f});
    enemy->updateBody(0.1f);
    EXPECT_FLOAT_EQ(enemy->getPosition().x, c.expectedX) << c.x;
    // The next look comes 10 to 15 seconds later.
    enemy->setPosition(Vector4{100.0f, 0.0f, 0.0f, 1.0f});
    enemy->updateBody(9.0f);
    EXPECT_FLOAT_EQ(enemy->getPosition().x, 100.0f);
    enemy->setUnit(nullptr);
  }
}

TEST_F(EnemyUpdateTest, AnEventHoldEndsWithARepelUnlessAnEventAllowsIt) {
  FrameEnemy* enemy = make();
  enemy->setActive(true);
  enemy->holdForEvent();
  enemy->preUpdate(1.0f / 30.0f);
  EXPECT_FALSE(enemy->isOnEventHold());
  EXPECT_EQ(enemy->getCurrentStateId(), 12u);
}

TEST_F(EnemyUpdateTest, AnEnemyFallenMoreThan50BelowItsUnitsCentreIsPutBackOnIt) {
  EnemyUnitBase unit(1);
  unit.place(Vector4{4.0f, 10.0f, -2.0f, 1.0f}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  const struct {
    float y;
    bool putBack;
  } cases[] = {{10.0f - 50.5f, true}, {10.0f - 49.5f, false}};
  for (const auto& c : cases) {
    FrameEnemy* enemy = make();
    enemy->setActive(true);
    enemy->setUnit(&unit);
    enemy->setCollisionEnabled(true);
    enemy->setPosition(Vector4{0.0f, c.y, 0.0f, 1.0f});
    enemy->updateModel(1.0f / 30.0f);
    if (c.putBack) {
      EXPECT_FLOAT_EQ(enemy->getPosition().x, 4.0f);
      EXPECT_FLOAT_EQ(enemy->getPosition().y, 11.0f);
      EXPECT_FLOAT_EQ(enemy->getKnockOrigin().z, -2.0f);
    } else {
      EXPECT_FLOAT_EQ(enemy->getPosition().y, c.y);
    }
    enemy->setUnit(nullptr);
  }
  // With its move collision off it stays where it fell.
  FrameEnemy* off = make();
  off->setUnit(&unit);
  off->setCollisionEnabled(false);
  off->setPosition(Vector4{0.0f, -100.0f, 0.0f, 1.0f});
  off->updateModel(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(off->getPosition().y, -100.0f);
  off->setUnit(nullptr);
}

TEST_F(EnemyUpdateTest, ASpawningEnemyKeepsItsStateUnlessItAllowsTheChange) {
  FrameEnemy* enemy = make();
  enemy->setActive(true);
  enemy->setActionMode(kEnemyClassMoving);
  EXPECT_TRUE(enemy->changeState(0, false, 0));
  EXPECT_EQ(enemy->getActionMode(), 0);  // state 0 ends the action kind

  enemy->setActionMode(kEnemyClassSpawning);
  EXPECT_FALSE(enemy->changeState(STATE_ENEMY_BASE_WAIT, false, 0));
  EXPECT_EQ(enemy->getCurrentStateId(), 0u);
  enemy->addFlags3(Actor_EnemyBase::kAllowChangeWhileSpawning);
  enemy->changeState(STATE_ENEMY_BASE_SPAWN, false, 0);
  enemy->removeFlags3(Actor_EnemyBase::kAllowChangeWhileSpawning);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  EXPECT_FALSE(enemy->changeState(0, false, 0));
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  // A reset always ends it: the next spawn enters its state afresh.
  enemy->reset();
  EXPECT_EQ(enemy->getCurrentStateId(), 0u);
}

TEST_F(EnemyUpdateTest, TheEngagedStateBeginsAndEndsOnceAndTheLocksHoldIt) {
  FrameEnemy* enemy = make();
  enemy->setEngaged(true);
  EXPECT_TRUE(enemy->hooks.empty());  // not awake yet
  enemy->setAwake(true);
  enemy->setAwake(true);  // again: still engaged, no second hook
  EXPECT_EQ(enemy->hooks, (std::vector<int>{+1}));
  EXPECT_TRUE(enemy->hasUpdateFlag(Actor_EnemyBase::kUpdateEngagedState));
  enemy->setEngaged(false);
  enemy->setEngaged(false);
  EXPECT_EQ(enemy->hooks, (std::vector<int>{+1, -1}));

  enemy->addUpdateFlags(Actor_EnemyBase::kUpdateEngageLock);
  enemy->setEngaged(true);
  EXPECT_EQ(enemy->hooks.size(), 2u);
  enemy->clearUpdateFlags(Actor_EnemyBase::kUpdateEngageLock);
  enemy->addUpdateFlags(Actor_EnemyBase::kUpdateAwakeLock);
  enemy->setAwake(false);
  EXPECT_TRUE(enemy->isAwake());
}

// While the player's special mode is set an enemy free to do so goes back
// to its wait, dropping its knock and motion move; it thinks no further and
// cannot be locked on. The battle scene's start clears the mode.
TEST_F(EnemyUpdateTest, ThePlayersSpecialModeHoldsTheEnemiesInTheirWait) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  FrameEnemy* enemy = make();
  enemy->addState(new ("State_EnemyBase_Wait") State_EnemyBase_Wait(enemy));
  enemy->setActive(true);
  enemy->setActionMode(kEnemyClassMoving);
  enemy->knockDisplacement() = Vector4{1.0f, 0.0f, 2.0f, 0.0f};
  enemy->addUpdateFlags(Actor_EnemyBase::kUpdateMotionMove);
  enemy->execute(0.05f);
  EXPECT_EQ(enemy->getCurrentStateId(), 0u);  // no special mode: left as it was
  EXPECT_FALSE(enemy->isAiHalted());
  EXPECT_FALSE(enemy->isLockOnBlocked());

  game->setSpecialModeIndex(2);
  EXPECT_TRUE(enemy->isAiHalted());
  EXPECT_TRUE(enemy->isLockOnBlocked());
  enemy->execute(0.05f);
  EXPECT_EQ(enemy->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassStanding);
  EXPECT_EQ(enemy->knockDisplacement().x, 0.0f);
  EXPECT_FALSE(enemy->isMotionMoving());
  // A defeated enemy is left alone.
  enemy->setActionMode(kEnemyClassMoving);
  enemy->addActorFlags(ActorBase::kActorDefeated);
  enemy->changeState(0, false, 0);
  enemy->execute(0.05f);
  EXPECT_EQ(enemy->getCurrentStateId(), 0u);
  game->setSpecialModeIndex(-1);
  EXPECT_FALSE(enemy->isAiHalted());
}

}  // namespace vask::test::actor_enemy_update_test

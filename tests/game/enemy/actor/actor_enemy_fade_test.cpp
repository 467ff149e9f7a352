// The enemy's camera fade (between the camera and the player, around an
// event's camera, forced, the big walkers' test point, the far model), the
// player-overlap release of its move collision with the collision switches,
// and the motion move's per-frame step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/frame/render_camera.h"
#include "game/camera/camera_controller.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::actor_enemy_fade_test {

using ovn::math::Vector4;

// An enemy with a capsule of its own and a player distance the test sets.
class FadeEnemy final : public Actor_EnemyBase {
public:
  FadeEnemy(ovn::TaskBase* parent, std::int32_t kind, float radius, float height) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    collisionRadius_ = radius;
    collisionHeight_ = height;
    createBodyCollisions();
    setActive(true);
  }
  void setPlayerDistanceSq(float distanceSq) { distanceToPlayerSq_ = distanceSq; }
  void setBodyRadius(float radius) {
    collisionRadius_ = radius;
    createBodyCollisions();
  }
};

class EnemyFadeTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    game_->setPlayer(nullptr);
    EnemyManagerFixture::TearDown();
  }
  FadeEnemy* make(std::int32_t kind = 501, float radius = 0.5f, float height = 2.0f) {
    return new ("FadeEnemy") FadeEnemy(root_, kind, radius, height);
  }
  FadeEnemy* makePlayerAt(const Vector4& at) {
    FadeEnemy* player = make(501, 0.5f, 2.0f);
    player->setPosition(at);
    game_->setPlayer(player);
    return player;
  }
  // The player's view looks from eye at target (the camera pass would
  // rebuild its matrix).
  static void look(const Vector4& eye, const Vector4& target) {
    CameraController* camera = CameraController::getInstance();
    camera->setViewEyeAndTarget(eye, target, 0);
    const_cast<ovn::RenderCamera&>(camera->getViewCamera(0)).update();
  }

  GameTask* game_ = nullptr;
};

TEST_F(EnemyFadeTest, WithoutACameraOrAPlayerTheEnemyIsFullyShownAtOnce) {
  FadeEnemy* enemy = make();
  enemy->setForcedFade(true);
  enemy->setFade(0.3f);
  enemy->updateCameraFade();  // neither
  EXPECT_FALSE(enemy->isFadingOut());
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 1.0f);
  makePlayerAt(Vector4{});
  enemy->setFade(0.3f);
  enemy->execute(0.05f);  // a player, no camera controller
  EXPECT_FALSE(enemy->isFadingOut());
  EXPECT_FLOAT_EQ(enemy->getFadeValue(), 1.0f);
  EXPECT_TRUE(enemy->isFullyVisible());
}

TEST_F(EnemyFadeTest, TheEnemyFadesBetweenTheCameraAndThePlayerAndAroundAnEventsCamera) {
  CameraController::createInstance(root_);
  ASSERT_NE(CameraController::getInstance(), nullptr);
  const struct {
    const char* what;
    Vector4 eye;
    Vector4 target;
    Vector4 player;
    Vector4 enemy;
    std::int32_t kind;
    float height;
    bool eventStop;
    bool forced;
    bool fades;
  } cases[] = {
      {"within the fade distance of the lens", {0, 1, -10, 0}, {0, 1, 0, 0}, {}, {0, 0, -8.5f, 1}, 501, 2, false,
       false, true},
      {"beyond it", {0, 1, -10, 0}, {0, 1, 0, 0}, {}, {0, 0, -7, 1}, 501, 2, false, false, false},
      // Looking down: the point climbs the body to the eye's height.
      {"a tall body reaching the lens", {0, 10, -10, 0}, {}, {}, {0, 0, -8, 1}, 501, 9.5f, false, false, true},
      {"a big walker's point at most 4 up", {0, 10, -10, 0}, {}, {}, {0, 0, -8, 1}, 603, 9.5f, false, false, false},
      {"behind the player, near the camera", {0, 0, -10, 0}, {}, {0, 0, -9.8f, 1}, {1, 0, -9, 1}, 501, 2, false,
       false, false},
      {"the same while an event stops the enemies", {0, 0, -10, 0}, {}, {0, 0, -9.8f, 1}, {1, 0, -9, 1}, 501, 2,
       true, false, true},
      {"far from an event's camera", {0, 0, -10, 0}, {}, {0, 0, -9.8f, 1}, {3, 0, -9, 1}, 501, 2, true, false,
       false},
      {"forced, far behind the player", {0, 1, -10, 0}, {0, 1, 0, 0}, {}, {0, 0, 5, 1}, 501, 2, false, true, true},
  };
  for (const auto& c : cases) {
    look(c.eye, c.target);
    makePlayerAt(c.player);
    FadeEnemy* enemy = make(c.kind, 0.5f, c.height);
    enemy->setPosition(c.enemy);
    enemy->setForcedFade(c.forced);
    manager->setEventStop(c.eventStop);
    enemy->setFade(0.5f);
    enemy->updateCameraFade();
    EXPECT_EQ(enemy->isFadingOut(), c.fades) << c.what;
    // Shown at once; an event's fade is at once too, any other over time.
    const float value = !c.fades ? 1.0f : (c.eventStop ? 0.0f : 0.5f);
    EXPECT_FLOAT_EQ(enemy->getFadeValue(), value) << c.what;
  }
  manager->setEventStop(false);
}

TEST_F(EnemyFadeTest, TheFarModelFollowsTheNearCameraDistance) {
  CameraController::createInstance(root_);
  look(Vector4{0, 1, -10, 0}, Vector4{0, 1, 0, 0});
  makePlayerAt(Vector4{});
  FadeEnemy* enemy = make();
  enemy->setPosition(Vector4{0, 0, 0, 1});
  enemy->updateCameraFade();  // no near distance: never switched
  EXPECT_EQ(enemy->getFlags3() & ActorMajor::kLodModel, 0u);
  enemy->setNearCameraDistanceSq(25.0f);
  const struct {
    float z;
    bool far;
  } steps[] = {{0.0f, true}, {-5.0f, true}, {-5.5f, false}, {-9.0f, false}, {-5.0f, true}};
  for (const auto& s : steps) {
    enemy->setPosition(Vector4{0, 0, s.z, 1});
    enemy->updateCameraFade();
    EXPECT_EQ((enemy->getFlags3() & ActorMajor::kLodModel) != 0, s.far) << s.z;
  }
}

TEST_F(EnemyFadeTest, APlayerInsideTheEnemyForOverThreeTenthsReleasesItsMoveCollision) {
  makePlayerAt(Vector4{});
  FadeEnemy* enemy = make();
  CharaMoveCollision* body = enemy->getMoveCollision();
  enemy->setCollisionEnabled(true);
  enemy->setActionMode(2);
  enemy->setPlayerDistanceSq(0.4f);  // inside 0.5^2 + 0.5^2
  enemy->updatePlayerOverlap(0.25f);
  enemy->updatePlayerOverlap(0.04f);
  EXPECT_FALSE(enemy->isOverlapReleased());
  EXPECT_TRUE(body->isActive());
  // Leaving the idle and moving actions starts the count again.
  enemy->setActionMode(10);
  enemy->updatePlayerOverlap(0.01f);
  EXPECT_FLOAT_EQ(enemy->getOverlapTimer(), 0.0f);
  enemy->setActionMode(3);
  enemy->updatePlayerOverlap(0.29f);
  EXPECT_FALSE(enemy->isOverlapReleased());
  enemy->updatePlayerOverlap(0.02f);
  EXPECT_TRUE(enemy->isOverlapReleased());
  EXPECT_FALSE(body->isActive());
  // Held off whatever the game asks, the damage collision aside.
  enemy->setMoveCollisionEnabled(true);
  enemy->setCollisionEnabled(true);
  EXPECT_FALSE(body->isActive());
  EXPECT_TRUE(enemy->getDamageCollision()->isActive());

  // Stepping out ends the release; the next switch puts the body back.
  enemy->setPlayerDistanceSq(0.6f);
  enemy->updatePlayerOverlap(0.1f);
  EXPECT_FALSE(enemy->isOverlapReleased());
  EXPECT_FALSE(body->isActive());
  enemy->setCollisionEnabled(true);
  EXPECT_TRUE(body->isActive());

  // The inside distance is kept for the enemy's life.
  enemy->setBodyRadius(1.0f);
  enemy->setCollisionEnabled(true);
  enemy->setPlayerDistanceSq(0.6f);
  enemy->updatePlayerOverlap(0.5f);
  EXPECT_FALSE(enemy->isOverlapReleased());

  // The damage hold keeps the damage collision off in turn.
  enemy->setDamageCollisionHold(true);
  enemy->setCollisionEnabled(true);
  EXPECT_FALSE(enemy->getDamageCollision()->isActive());
  EXPECT_TRUE(enemy->getMoveCollision()->isActive());
}

TEST_F(EnemyFadeTest, AMotionMoveRunsAtItsValueThenSlowsToItsEnd) {
  FadeEnemy* enemy = make();
  ActorSimpleModel& actor = *enemy;
  const Vector4 side{1.0f, 0.0f, 0.0f, 0.0f};
  // Speed 2 until 0.5 s, slowing to 0 at 1 s, along the given direction.
  actor.startMotionMove(2.0f, 1.0f, 0.5f, true, &side, false);
  Vector4 moved;
  const struct {
    float dt;
    float x;
  } steps[] = {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.25f, 1.25f}, {0.25f, 1.25f}};
  for (const auto& s : steps) {
    enemy->stepMotionMove(moved, s.dt);
    EXPECT_FLOAT_EQ(moved.x, s.x);
  }
  EXPECT_FALSE(enemy->isMotionMoving());
  EXPECT_FLOAT_EQ(moved.z, 0.0f);

  // A move of the facing follows the enemy's turn; one counted in motion
  // frames is the motion's own.
  actor.startMotionMove(2.0f, 1.0f, 0.5f, false, &side, false);
  enemy->setRotation(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  moved = Vector4{};
  enemy->stepMotionMove(moved, 0.25f);
  EXPECT_FLOAT_EQ(moved.z, 0.5f);
  EXPECT_NEAR(moved.x, 0.0f, 1e-6f);
  actor.startMotionMove(2.0f, 30.0f, 10.0f, true, &side, true);
  moved = Vector4{};
  enemy->stepMotionMove(moved, 0.25f);
  EXPECT_FLOAT_EQ(moved.x, 0.0f);
  EXPECT_FLOAT_EQ(enemy->getMotionMove().elapsed, 0.25f);
}

}  // namespace vask::test::actor_enemy_fade_test

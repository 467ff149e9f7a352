// The hero's lock-on answers with and without its lock-on component, the
// warp next to the target or ahead on the ground, and the facing built from
// a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/lock_on_component.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/chara/hero/hero.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/stage/area/area_loader.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

class HeroLockOnTest : public ::testing::Test {
protected:
  void TearDown() override { setAreaHeightSource(nullptr); }
  Hero* hero(std::uint32_t flags, std::int32_t camp) {
    Hero* made = world_.hero(1, camp, flags);
    EXPECT_NE(made, nullptr);
    return made;
  }

  test::HeroManagerWorld world_;
};

TEST_F(HeroLockOnTest, WithoutTheComponentEveryQueryAnswersNone) {
  Hero* ally = hero(0, 0);
  Hero* other = hero(0, 1);
  ASSERT_EQ(ally->getComponents().find(LockOnComponent::kKind, 0), nullptr);
  EXPECT_FALSE(ally->hasLockOnTarget());
  EXPECT_FALSE(ally->isLockOnActive());
  EXPECT_EQ(ally->getLockOnTarget(), nullptr);
  EXPECT_TRUE(ally->getLockOnCandidates().empty());
  EXPECT_EQ(&ally->getLockOnCandidates(), &other->getLockOnCandidates());  // the one static list
  ovn::WeakHandle handle = other->getSelfHandle();
  ally->copyLockOnTarget(handle);
  EXPECT_FALSE(handle.isAlive());
  const Vector4 lock = ally->getLockPosition();
  EXPECT_EQ(lock.x + lock.y + lock.z, 0.0f);
  EXPECT_FALSE(ally->isLocked());
  EXPECT_FALSE(ally->isOnlineLockActive());

  // The player's hero answers from its component.
  Hero* player = hero(ActorManager::kHeroPlayerFlags, 0);
  auto* lockOn = static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0));
  ASSERT_NE(lockOn, nullptr);
  EXPECT_EQ(lockOn->params().keepDistance, 80.0f);
  EXPECT_EQ(lockOn->params().candidateDistance, 40.0f);
  EXPECT_FALSE(player->hasLockOnTarget());
  lockOn->setTarget(other->getSelfHandle(), 0);
  EXPECT_TRUE(player->hasLockOnTarget());
  EXPECT_EQ(player->getLockOnTarget(), other);
  player->copyLockOnTarget(handle);
  EXPECT_EQ(handle.get<ActorBase>(), other);
}

TEST_F(HeroLockOnTest, TheCameraTargetFollowsTheHeroAndItsLock) {
  Hero* player = hero(ActorManager::kHeroPlayerFlags, 0);
  Hero* other = hero(0, 1);
  ovn::SharedRef held;
  ASSERT_TRUE(held.assignFromWeak(player->getTargetRef()));
  auto* target = held.get<TargetPoint>();
  player->setPosition(Vector4{4.0f, 1.0f, 2.0f, 0.0f});
  target->setLockOn(true);
  player->followCameraTarget();
  EXPECT_EQ(target->position.x, 4.0f);
  EXPECT_FALSE(target->isLockOn());
  static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0))
      ->setTarget(other->getSelfHandle(), 0);
  player->followCameraTarget();
  EXPECT_TRUE(target->isLockOn());

  // The late update (the frame's end) takes the place the hero ended at, as
  // long as the hero is active and not suspended.
  player->setActive(false);
  EXPECT_FALSE(player->wantsLateUpdate());
  player->setActive(true);
  EXPECT_TRUE(player->wantsLateUpdate());
  player->setPosition(Vector4{6.0f, 1.0f, 2.0f, 0.0f});
  player->lateUpdate(0.016f);
  EXPECT_EQ(target->position.x, 6.0f);
  player->suspend();
  EXPECT_FALSE(player->wantsLateUpdate());
}

TEST_F(HeroLockOnTest, ThePlayCameraGatesTheLockInputFollowsTheCameraModeAndTakesOffsets) {
  Hero* early = hero(ActorManager::kHeroPlayerFlags, 0);
  auto* earlyLock = static_cast<LockOnComponent*>(early->getComponents().find(LockOnComponent::kKind, 0));
  ASSERT_NE(earlyLock, nullptr);
  // Without a camera unit the lock-on view is never ready: requests stay.
  earlyLock->requests = LockOnComponent::kRequestSwitch;
  early->stepLockOnInput(0.016f);
  EXPECT_EQ(earlyLock->requests, LockOnComponent::kRequestSwitch);
  early->activateCamera(true, 0.2f);  // no unit: nothing

  CameraController::createInstance(world_.root);
  CameraController* cameras = CameraController::getInstance();
  ASSERT_NE(cameras, nullptr);
  cameras->commonParameters().defaultFov = 40.0f;
  cameras->commonParameters().heroFov = 55.0f;
  Hero* player = hero(ActorManager::kHeroPlayerFlags, 0);
  player->registerStates();
  const CameraUnitPtr& unit = player->getCameraUnit();
  ASSERT_TRUE(unit);
  EXPECT_EQ(player->getOwnCameraUnit().get(), unit.get());
  auto* lockOn = static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0));
  lockOn->requests = LockOnComponent::kRequestSwitch | LockOnComponent::kRequestToggle;
  player->stepLockOnInput(0.016f);
  EXPECT_EQ(lockOn->requests, 0);  // no aim, no button this frame

  // Both ways switch the unit on with the blend asked for.
  player->activateCamera(true, 0.25f);
  EXPECT_TRUE(unit->isActive());
  EXPECT_FLOAT_EQ(unit->blendDuration(), 0.25f);
  activateCameraUnit(unit, false, 0.0f);
  player->activateCamera(false, 0.0f);
  EXPECT_TRUE(unit->isActive());

  // The battle scene's camera mode sets the field of view the unit returns
  // to, over 0.1 s; back in mode 0 the default one.
  ActionPartTask* scene = ActionPartTask::createInstance(world_.root, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  scene->battleState().setCameraMode(1);
  player->followCameraTarget();
  EXPECT_FLOAT_EQ(unit->record().params.fov2, 55.0f);
  EXPECT_TRUE(isCameraUnitFovChanging(unit));
  scene->battleState().setCameraMode(0);
  player->followCameraTarget();
  EXPECT_FLOAT_EQ(unit->record().params.fov2, 40.0f);
  scene->destroyNow();

  // Offsets turn with the hero's yaw from its position; the mirror flips
  // both when eye and target lie on the two sides of the facing.
  player->setPosition(Vector4{1.0f, 0.0f, 2.0f, 0.0f});
  player->setRotation(Vector4{0.0f, ovn::math::kHalfPi, 0.0f, 0.0f});  // facing +x, right is -z
  struct Case {
    Vector4 eye, target;
    bool mirror;
    Vector4 eyeWorld, targetWorld;
  };
  const Case cases[] = {
      {{1.0f, 2.0f, -3.0f, 0.0f}, {-1.0f, 1.0f, 4.0f, 0.0f}, false, {-2.0f, 2.0f, 1.0f, 0.0f}, {5.0f, 1.0f, 3.0f, 0.0f}},
      {{1.0f, 2.0f, -3.0f, 0.0f}, {-1.0f, 1.0f, 4.0f, 0.0f}, true, {-2.0f, 2.0f, 3.0f, 0.0f}, {5.0f, 1.0f, 1.0f, 0.0f}},
      // Both on one side: the mirror leaves them.
      {{1.0f, 2.0f, -3.0f, 0.0f}, {2.0f, 1.0f, 4.0f, 0.0f}, true, {-2.0f, 2.0f, 1.0f, 0.0f}, {5.0f, 1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    player->setCameraOffsets(c.eye, c.target, 0.0f, c.mirror);
    EXPECT_EQ(getCameraUnitMode(unit), 1);
    EXPECT_EQ(unit->placeFlags(), 12u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((&unit->eye().x)[i], (&c.eyeWorld.x)[i], 1e-5f) << c.mirror << " eye " << i;
      EXPECT_NEAR((&unit->target().x)[i], (&c.targetWorld.x)[i], 1e-5f) << c.mirror << " target " << i;
    }
  }
  // With a time the unit moves there.
  player->setCameraOffsets(Vector4{0.0f, 3.0f, -5.0f, 0.0f}, Vector4{}, 0.5f, false);
  EXPECT_TRUE(isCameraUnitMoving(unit));
}

std::int32_t groundAtTwo(std::int32_t, const Vector4&, float& height) {
  height = 2.0f;
  return 1;
}

TEST_F(HeroLockOnTest, WithoutATargetTheWarpGoesTwentyAheadOnTheGround) {
  setAreaHeightSource(&groundAtTwo);
  Hero* player = hero(ActorManager::kHeroPlayerFlags, 0);
  player->setPosition(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  player->setRotation(Vector4{0.0f, ovn::math::kHalfPi, 0.0f, 0.0f});  // facing +x
  ASSERT_TRUE(player->warpToTarget());
  EXPECT_NEAR(player->getPosition().x, 21.0f, 1e-4f);
  EXPECT_NEAR(player->getPosition().y, 2.0f, 1e-6f);
  EXPECT_NEAR(player->getPosition().z, 0.0f, 1e-4f);

  // With a target it lands beside it, its radii apart (none here), on the
  // ground.
  Hero* other = hero(0, 1);
  other->setPosition(Vector4{30.0f, 7.0f, 4.0f, 0.0f});
  static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0))
      ->setTarget(other->getSelfHandle(), 0);
  ASSERT_TRUE(player->warpToTarget());
  EXPECT_NEAR(player->getPosition().x, 30.0f, 1e-4f);
  EXPECT_NEAR(player->getPosition().y, 2.0f, 1e-6f);
  EXPECT_NEAR(player->getPosition().z, 4.0f, 1e-4f);
}

class HeroJumpPointTest : public test::AreaFixture {
protected:
  void TearDown() override {
    world_.reset();
    AreaFixture::TearDown();
  }
  std::unique_ptr<test::HeroManagerWorld> world_ = std::make_unique<test::HeroManagerWorld>();
};

TEST_F(HeroJumpPointTest, APathBoxIsOfferedOnlyWhenTheHeroFacesAlongIt) {
  ovn::test::AreaDescPathSpec path;
  path.name = "P";
  path.curve = {{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 4.0f}, {0.0f, 0.0f, 8.0f}};
  path.boxes = {ovn::test::AreaDescPathBoxSpec{{0.0f, 0.0f, 0.0f}, {}, {2.0f, 2.0f, 2.0f}, false},
                ovn::test::AreaDescPathBoxSpec{{0.0f, 0.0f, 8.0f}, {}, {2.0f, 2.0f, 2.0f}, true}};
  ovn::test::AreaDescriptionSpec spec;
  spec.paths = {path};
  AreaLoader* loader = loadDescription(spec, test::point(0.0f, 0.0f, 0.0f));
  ASSERT_NE(loader, nullptr);
  loader->parseAreaDescription();
  Hero* hero = world_->hero(1, 0);
  struct Case {
    Vector4 position;
    float yaw;
    bool aiJump;
    std::uint8_t found;
    float directionZ;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, false, 1, 1.0f},             // the start box, facing the curve
      {{0.0f, 0.0f, 0.0f, 0.0f}, ovn::math::kPi, false, 0, 0.0f},   // facing away
      {{0.0f, 0.0f, 0.0f, 0.0f}, ovn::math::kPi, true, 1, 1.0f},    // the AI's area-jump flag
      {{0.0f, 0.0f, 8.0f, 0.0f}, ovn::math::kPi, false, 1, -1.0f},  // the end box runs backwards
      {{5.0f, 0.0f, 0.0f, 0.0f}, 0.0f, false, 0, 0.0f},             // in no box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.z << " " << c.yaw << " " << c.aiJump);
    hero->setPosition(c.position);
    hero->setRotation(Vector4{0.0f, c.yaw, 0.0f, 0.0f});
    if (c.aiJump) {
      hero->addFlags5(0x10);
    } else {
      hero->removeFlags5(0x10);
    }
    hero->probeJumpPoint(0.0f);
    EXPECT_EQ(hero->canAreaJump(), c.found);
    if (c.found) {
      EXPECT_EQ(hero->getJumpPointIndex(), 0);
      EXPECT_NEAR(hero->getJumpPointDirection().z, c.directionZ, 1e-5f);
    }
  }
}

TEST(HeroFacing, TheRotationLooksAgainstTheDirection) {
  Vector4 direction{0.0f, 0.0f, 3.0f, 0.0f};
  Hero::facingFromDirection(direction, Vector4{0.0f, 2.0f, 0.0f, 0.0f});
  EXPECT_NEAR(direction.x, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(direction.y), ovn::math::kPi, 1e-5f);
  EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace vask

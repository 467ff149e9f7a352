// The enemy kinds that bring their own controller: the factory's drone,
// gate keeper, soul sword and queen drone are driven by theirs from the start; the
// generic soldiers wait for their unit's.
#include <gtest/gtest.h>

#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy/enemy_controller_drone.h"
#include "game/chara/control/enemy/enemy_controller_gate_keeper.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "game/chara/control/enemy/enemy_controller_queen_drone.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask::test::enemy_kind_controllers_test {

class KindControllersTest : public ::testing::Test {
protected:
  void SetUp() override {
    Actor_EnemyBase::setControllerMaker(&makeEnemyController);
    enemies_ = EnemyManager::create(&world_.root());
    ASSERT_NE(enemies_, nullptr);
  }
  void TearDown() override {
    EnemyManager::destroy();
    Actor_EnemyBase::setControllerMaker(nullptr);
  }
  EnemyWorld world_;
  EnemyManager* enemies_ = nullptr;
};

TEST_F(KindControllersTest, TheDroneGateKeeperSoulSwordAndQueenAreDrivenByTheirOwnControllers) {
  Actor_EnemyBase* drone = enemies_->createEnemyOfKind(505, 1);
  ASSERT_NE(drone, nullptr);
  EXPECT_EQ(drone->getControllerKind(), CON_AI_DRONE);
  EXPECT_NE(dynamic_cast<EnemyControllerDrone*>(drone->getController()), nullptr);

  Actor_EnemyBase* keeper = enemies_->createEnemyOfKind(603, 1);
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->getControllerKind(), CON_AI_GATEKEEPER);
  EXPECT_NE(dynamic_cast<EnemyControllerGateKeeper*>(keeper->getController()), nullptr);

  Actor_EnemyBase* sword = enemies_->createEnemyOfKind(604, 1);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->getControllerKind(), CON_AI_SOULSWORD);
  EXPECT_NE(dynamic_cast<EnemyControllerSoulSword*>(sword->getController()), nullptr);

  Actor_EnemyBase* queen = enemies_->createEnemyOfKind(605, 1);
  ASSERT_NE(queen, nullptr);
  EXPECT_EQ(queen->getControllerKind(), CON_AI_QUEENDRONE);
  EXPECT_NE(dynamic_cast<EnemyControllerQueenDrone*>(queen->getController()), nullptr);

  // A soldier has none of its own until a unit gives it one.
  for (const std::int32_t kind : {501, 502, 503, 601, 602}) {
    Actor_EnemyBase* soldier = enemies_->createEnemyOfKind(kind, 1);
    ASSERT_NE(soldier, nullptr) << kind;
    EXPECT_EQ(soldier->activeController(), nullptr) << kind;
  }
}

}  // namespace vask::test::enemy_kind_controllers_test

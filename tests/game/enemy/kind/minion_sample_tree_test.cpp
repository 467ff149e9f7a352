// The enemies of the sample tree: the enemy manager, over the tree's minion
// files, makes each for its unit's spawn request through its factory; the
// soldier and both forms of the robot boss set up from their minion rows,
// character definitions, motion commands, collision shapes (and the boss's
// battle parameter file) without a notice, and spawn; a spawned soldier
// plays its lists and stands on its unit's placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/json_core.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/state/enemy_states.h"
#include "engine/model/model.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/enemy/manager/enemy_loader_fixture.h"
#include "tests/support/boss_robo_fixture.h"
#include "tests/support/sample_tree.h"

namespace vask::test::minion_sample_tree_test {

namespace sample = ovn::test::sample;

constexpr std::int32_t kBossMinionType = 12;

using MinionSampleTreeTest = SampleTreeEnemyFixture;

TEST_F(MinionSampleTreeTest, TheRobotBossInEitherFormSetsUpFromTheTreesFilesAndSpawns) {
  for (const std::int32_t form : sample::kBossRoboForms) {
    SCOPED_TRACE(form);
    // A boss-battle stage's unit asks for its one member.
    auto* boss = dynamic_cast<Actor_BossRobo*>(memberFor(Actor_BossRobo::kKind, kBossMinionType, form));
    ASSERT_NE(boss, nullptr);
    EXPECT_STREQ(boss->getName(), "Enemy_Robo");
    EXPECT_EQ(boss->getForm(), form);
    ASSERT_TRUE(pumpUntil([boss] { return boss->query(); })) << "the set-up never ended";
    EXPECT_EQ(boss->battleParam().state(), kParamReady);
    EXPECT_EQ(boss->getModelFile(0)->pathHash, ovn::crc32String(sample::kBossRoboFiles.chr));
    // Its model stands on the joints its parts name.
    ASSERT_NE(boss->getModel(-1), nullptr);
    for (const char* joint : sample::kBossRoboJoints) {
      ovn::math::Vector4 at;
      ovn::math::Vector4 angles;
      EXPECT_TRUE(boss->bonePositionByName(joint, at, angles)) << joint;
    }
    // Every primitive of its model, the body and each arm switch's, has its
    // own vertex stream to draw (a model of names alone drew nothing).
    ovn::Model& model = boss->getModel(-1)->model();
    ASSERT_GT(model.primitiveCount(), 1u);
    for (std::uint32_t i = 0; i < model.primitiveCount(); ++i) {
      const ovn::Primitive* primitive = model.primitive(i);
      ASSERT_NE(primitive, nullptr);
      EXPECT_NE(primitive->vertexStream, nullptr) << primitive->name;
    }
    // The arm switches are in the model and the registration turned them on,
    // so a broken arm changes what the model shows.
    for (const std::string& name : ovn::test::bossRoboSwitches()) {
      if (name.find("forearm_break") != std::string::npos) continue;
      EXPECT_TRUE(boss->getModel(-1)->model().visibilitySwitchState(name.c_str())) << name;
    }
    EXPECT_EQ(boss->getMotionCommandFileId(), ovn::crc32String(sample::kBossRoboFiles.motionCommands));
    // Its collision files hold a damage shape for each part group and the
    // body's move shapes.
    const struct {
      const char* path;
      std::uint32_t shapes;
    } collisions[] = {{sample::kBossRoboFiles.damageCollision, 7u}, {sample::kBossRoboFiles.moveCollision, 10u}};
    for (const auto& c : collisions) {
      const std::uint32_t id = ovn::crc32String(c.path);
      EXPECT_FALSE(enemies_->isCollisionDataLoading(id)) << c.path;
      const ovn::LH_Json* data = enemies_->findCollisionData(id);
      const ovn::JsonElement* root = data ? data->root() : nullptr;
      ASSERT_NE(root, nullptr) << c.path;
      ASSERT_NE(root->asArray(), nullptr) << c.path;
      EXPECT_EQ(root->asArray()->count(), c.shapes) << c.path;
    }
    // Its body is built from them.
    auto* damage = dynamic_cast<CharaDamageCollisionMulti*>(boss->getDamageCollision());
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->count(), 7u);
    auto* move = dynamic_cast<CharaMoveCollisionMulti*>(boss->getMoveCollision());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->count(), 10u);

    boss->spawn(ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
    EXPECT_EQ(boss->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
    EXPECT_NE(boss->getFlags3() & Actor_EnemyBase::kSpawnedFlag, 0u);
    EXPECT_TRUE(boss->isActorActive());
  }
  // Every file was there and read: no load error, no missing minion row.
  for (const std::string& notice : notices()) ADD_FAILURE() << notice;
}

TEST_F(MinionSampleTreeTest, TheSoldierSetsUpFromTheTreesFilesAndSpawns) {
  // Its set-up makes the runtime of its JSON lists, as the game's does.
  Actor_EnemyBase::setMotionCommandMaker(&EnemyMotionCommand::makeForEnemy);
  struct MakerReset {
    ~MakerReset() { Actor_EnemyBase::setMotionCommandMaker(nullptr); }
  } makerReset;
  Actor_EnemyBase* soldier = memberFor(501, 1, 1);
  ASSERT_NE(soldier, nullptr);
  ASSERT_TRUE(pumpUntil([soldier] { return soldier->query(); })) << "the set-up never ended";
  soldier->spawn(ovn::math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
  EXPECT_EQ(soldier->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  // The spawn's reset let go of the runtime's lists and bound the soldier's
  // set again: its states' labels play.
  MotionCommandRuntime* commands = soldier->getMotionCommand();
  ASSERT_NE(commands, nullptr);
  for (const char* label : {"WAIT_1", "RUN", "ATTACK_1"}) EXPECT_TRUE(commands->playByName(label, 1, true, false)) << label;
  // Its unit is the placement its move collision stands it on the ground by.
  const EnemyPlacement* placement = soldier->groundPlacement();
  ASSERT_NE(placement, nullptr);
  const EnemyUnitBase* unit = soldier->getUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_FLOAT_EQ(placement->home.x, unit->getHomePosition().x);
  EXPECT_FLOAT_EQ(placement->homeRadius, unit->getRadius());
  EXPECT_EQ(placement->mapPartId, static_cast<std::uint32_t>(unit->getAreaId()));
  for (const std::string& notice : notices()) ADD_FAILURE() << notice;
}

}  // namespace vask::test::minion_sample_tree_test

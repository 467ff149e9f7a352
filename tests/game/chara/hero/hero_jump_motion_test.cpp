// The jump state on a hero with its model: the rising motions are fitted
// to the jump's rise time once per jump.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/json.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_jump_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Motion numbers of the table below.
constexpr std::int32_t kRise = 5;    // "MOT_0031"
constexpr std::int32_t kOther = 6;   // "MOT_0033"
constexpr std::int32_t kRise3 = 7;   // "MOT_0035"

class HeroJumpMotionTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // A jump of the movement block: gravity 30, time scale 1, speed 10 (the
    // apex after about 20 frames).
    DbRecord parameters = DbRecord(256).text(0, "ch001");
    parameters.f32(64, 30.0f).f32(76, 1.0f).f32(80, 10.0f);
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable({parameters}),
                                                 ovn::test::heroComboTable({})})
                .bytes);
    startDatabaseLoad();
    for (int frame = 0; frame < 1000 && loadHeroDatabases(); ++frame) settle();
    ASSERT_TRUE(areHeroDatabasesLoaded());
    MotionTable::destroy();
    ovn::JsonDocument table;
    table.parse(
        "{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\", \"MOT_0003\", \"MOT_ROOT\", \"MOT_ROOT_TURN\","
        " \"MOT_0031\", \"MOT_0033\", \"MOT_0035\"], \"PARTS_MOTION\": [\"WEP_0001\"]}");
    MotionTable::build(table.root());
    ovn::test::ModelSetupSpec jumper;
    jumper.modelFile = "hero.mdl";
    jumper.motions = {{"m0.mtb", "MOT_0031"}, {"m1.mtb", "MOT_0033"}, {"m2.mtb", "MOT_0035"}};
    jumper.radius = 0.5f;
    jumper.height = 2.0f;
    addFile("jumper.msr", ovn::test::writeModelSetup(jumper));
  }
  void TearDown() override {
    destroyActors();
    destroyHeroData();
    ModelActorFixture::TearDown();
  }
};

TEST_F(HeroJumpMotionTest, TheRisingMotionsPlayInTheRiseTimeOncePerJump) {
  auto* hero = new ("Hero") Hero(root_, "JUMPER", 0, 0, 1, SpawnDescription{});
  hero->createModels(1, -1);
  hero->setModelFile("jumper.msr", 0);
  ASSERT_TRUE(setUp(hero));  // the set-up registers the states
  hero->setActive(true);
  const HeroMovementBlock* block = hero->movementBlock();
  ASSERT_NE(block, nullptr);
  const std::int32_t n = block->jump.apexFrames;
  ASSERT_GT(n, 3);
  const float frames = static_cast<float>(n / 2 - 1);
  AnimatedModel& model = *hero->getModel(-1);
  hero->changeState(hero::State_JUMP::kId, true, 0);
  StateBase& jump = *hero->getCurrentState();
  // The speed a motion plays at after one update, and the speed that
  // fits it to the rise.
  const auto play = [&](std::int32_t motion) {
    model.playMotion(0, motion, 1.0f, 0.0f, -1.0f, false, true);
    model.setMotionSpeed(0, 1.0f);
    jump.update(1.0f / 30.0f);
    return std::pair{model.getMotionSpeed(0), model.getMotionEndFrame(0) / frames};
  };
  const auto fitted = [&](std::int32_t motion) {
    const auto [speed, fit] = play(motion);
    EXPECT_GT(fit, 1.0f);
    return speed == fit;
  };
  EXPECT_TRUE(fitted(kRise));
  EXPECT_FALSE(fitted(kOther));  // not a rising motion
  EXPECT_TRUE(fitted(kRise3));
  EXPECT_FALSE(fitted(kRise));  // once per jump
  hero->changeState(hero::State_JUMP::kId, true, 0);
  EXPECT_TRUE(fitted(kRise));
}

}  // namespace
}  // namespace vask::test

// The gate keeper on a model with joint shapes: its hands' move shapes are
// off exactly while it attacks, and after its down was sent its death
// flashes are added once, on the first frame past the threshold of its down
// motion.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/database/motion_table.h"
#include "game/enemy/kind/actor_gate_keeper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test::enemy_gate_keeper_test {

// Names its set-up file in the constructor, so the name is in place before createModels runs, and
// opens the shape id and the action mode, which the tests drive by hand instead of through a
// controller.
class Keeper final : public Actor_GateKeeper {
public:
  explicit Keeper(ovn::TaskBase* parent) : Actor_GateKeeper(parent, "KEEPER", 1) { setModelFile("keeper.msr", 0); }
  void setMoveShapes(std::uint32_t id) { moveCollisionId_ = id; }
  void setAction(std::int32_t code) { setActionMode(code); }
};

class GateKeeperTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_3051\"], \"PARTS_MOTION\": []}");
    // The table gives MOT_3051 the index that the flash test looks up with findIndex, and the
    // set-up file below binds down.mtb to the same name.
    MotionTable::build(table.root());
    addFile("down.mtb", rootMotion(0.0f, 0.0f, 0.0f, 2.0f));
    ovn::test::ModelSetupSpec keeper;
    keeper.modelFile = "hero.mdl";
    keeper.motions = {{"down.mtb", "MOT_3051"}};
    keeper.radius = 0.5f;
    keeper.height = 2.0f;
    addFile("keeper.msr", ovn::test::writeModelSetup(keeper));
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
  }
  void TearDown() override {
    // Teardown runs against the order of SetUp: the actors go while the enemy manager still
    // exists, and the base fixture goes last.
    destroyActors();
    EnemyManager::destroy();
    ModelActorFixture::TearDown();
  }
  Keeper* makeKeeper() {
    auto* keeper = new ("Keeper") Keeper(root_);
    keeper->createModels(1, -1);
    // An EXPECT, because gtest's ASSERT macros return without a value and so can't be used in a
    // function that returns a pointer.
    EXPECT_TRUE(setUp(keeper));
    keeper->setActive(true);
    return keeper;
  }
  EnemyManager* enemies_ = nullptr;
};

TEST_F(GateKeeperTest, ItsHandsStandAsideExactlyWhileItAttacks) {
  // The order of these nodes fixes the entry indexes used below: 0 is the hips, 1 and 2 are the
  // hands.
  const std::string shapes = R"([{"node_name": "Hips", "radius": 0.5, "height": 1.0},
                                 {"node_name": "LeftHand", "radius": 0.2, "height": 0.2},
                                 {"node_name": "RightHand", "radius": 0.2, "height": 0.2}])";
  platform::file::addMemoryFile("keeper.json", shapes.data(), shapes.size());
  enemies_->requestCollisionData("keeper.json");
  settle();
  Keeper* keeper = makeKeeper();
  // The id has to be set before createBodyCollisions, whose result is then expected to be the
  // multi-shape collision with three entries.
  keeper->setMoveShapes(ovn::crc32String("keeper.json"));
  keeper->createBodyCollisions();
  auto* move = dynamic_cast<CharaMoveCollisionMulti*>(keeper->getMoveCollision());
  ASSERT_NE(move, nullptr);
  ASSERT_EQ(move->count(), 3u);

  // Action 10 is the one that takes the hands off. The rows enter it from 2 and from 12, stay in
  // it for a second frame, and leave it to 12 and to 3, so both edges and the steady state are
  // covered.
  const struct {
    std::int32_t action;
    bool handsOff;
  } frames[] = {{2, false}, {10, true}, {10, true}, {12, false}, {10, true}, {3, false}};
  for (const auto& f : frames) {
    keeper->setAction(f.action);
    keeper->updateBody(0.0f);
    EXPECT_EQ(keeper->areHandsOff(), f.handsOff) << f.action;
    EXPECT_EQ(move->entry(0).on, 1u) << f.action;
    for (const std::uint32_t hand : {1u, 2u}) {
      EXPECT_EQ(move->entry(hand).on, f.handsOff ? 0u : 1u) << f.action;
      // The forced mark mirrors the switch: a hand that is off has on 0 and forced 1, and both
      // flip back on the first frame outside action 10.
      EXPECT_EQ(move->entry(hand).forced, f.handsOff ? 1u : 0u) << f.action;
    }
  }
}

TEST_F(GateKeeperTest, ItsDeathFlashesComeOnceWhenTheDownMotionPassesTheThreshold) {
  ActorAddEffect* registry = ActorAddEffect::createInstance(root_);
  ASSERT_NE(registry, nullptr);
  Keeper* keeper = makeKeeper();
  AnimatedModel* model = keeper->getModel(-1);
  ASSERT_NE(model, nullptr);
  const std::int32_t down = MotionTable::findIndex("MOT_3051");
  model->changeMotion(0, down, 0.0f, false, true);
  // Makes sure the down motion really runs in slot 0; without it, the checks that no flash has
  // come yet could pass for the wrong reason.
  ASSERT_EQ(model->getMotionId(0), down);
  keeper->setAction(13);

  // Not before the down was sent.
  model->setMotionFrame(0, 25.0f);
  // Frame 25 is already past the threshold of 20, so the only thing holding the flashes back here
  // is that the down has not been sent.
  keeper->updateBody(0.0f);
  EXPECT_FALSE(registry->has(keeper, 28, 0));

  // Sending the state in action 13 raises both the pending mark and kDownSent; the pending mark is
  // gone again once the flashes are added.
  keeper->sendNetworkState();
  EXPECT_TRUE(keeper->isDeathEffectPending());
  EXPECT_NE(keeper->getFlags3() & Actor_GateKeeper::kDownSent, 0u);
  model->setMotionFrame(0, 20.0f);  // at the threshold, not past it
  keeper->updateBody(0.0f);
  EXPECT_FALSE(registry->has(keeper, 28, 0));
  model->setMotionFrame(0, 21.0f);
  keeper->updateBody(0.0f);
  EXPECT_TRUE(registry->has(keeper, 28, 0));
  EXPECT_TRUE(registry->has(keeper, 29, 0));
  EXPECT_FALSE(keeper->isDeathEffectPending());
  // The entry count is compared because has() would stay true if a second pair were added. Frame
  // 22 is still past the threshold, so a repeat would show up as a higher count.
  const std::uint32_t entries = registry->getEntryCount();
  model->setMotionFrame(0, 22.0f);
  keeper->updateBody(0.0f);
  EXPECT_EQ(registry->getEntryCount(), entries);
}

}  // namespace vask::test::enemy_gate_keeper_test

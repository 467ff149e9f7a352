// The motion sequence player: single lists, the combo, the timed jump
// attack and the chained jump, each ending in the battle idle; names the
// runtime lacks; the base camp idle and the parts reset.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/motion_sequence_player.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace vask {
namespace {

using test::FakeMotionRuntime;
using Ids = std::vector<std::uint32_t>;

constexpr float kFrame = 1.0f / 30.0f;

std::uint32_t id(const char* name) { return ovn::crc32String(name); }

// A model actor counting its parts resets.
class CountingActor : public test::TestModelActor {
public:
  using TestModelActor::TestModelActor;
  void resetPartsShown() override {
    ++resets;
    TestModelActor::resetPartsShown();
  }
  void setChara(std::int32_t id) { charaId_ = id; }
  int resets = 0;
};

class MotionSequencePlayerTest : public test::ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.setupCount = 1;  // wait-motion index 1
    addFile("own_idle.msr", ovn::test::writeModelSetup(spec));
    actor_ = readyActor("hero.msr");
    player_.setActor(actor_);
  }
  CountingActor* readyActor(const char* path) {
    auto* actor = new ("CountingActor") CountingActor(root_, "VIEWED", 0, path);
    actor->createModels(1, -1);
    EXPECT_TRUE(setUp(actor));
    runtime_ = new FakeMotionRuntime();
    actor->setMotionCommand(runtime_);
    return actor;
  }
  void updates(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) player_.update(dt);
  }

  CountingActor* actor_ = nullptr;
  FakeMotionRuntime* runtime_ = nullptr;
  MotionSequencePlayer player_;
};

TEST_F(MotionSequencePlayerTest, TheComboFollowsFlagSixUntilTheBattleIdle) {
  ASSERT_TRUE(player_.play("AV_COMBO"));
  EXPECT_EQ(runtime_->played, (Ids{id("ATK_A1")}));
  EXPECT_EQ(player_.row(), 1);
  runtime_->setFlag(6, true);
  updates(1);  // the first update only clears the start
  EXPECT_EQ(runtime_->lastLabel(), id("ATK_A1"));
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("ATK_A2"));
  updates(3);  // no flag: the attack plays on
  EXPECT_EQ(runtime_->lastLabel(), id("ATK_A2"));
  runtime_->setFlag(6, true);
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("ATK_A3"));
  runtime_->setFlag(6, true);
  updates(1);
  EXPECT_EQ(runtime_->played, (Ids{id("ATK_A1"), id("ATK_A2"), id("ATK_A3"), id("AV_BATTLE_IDLE")}));
  EXPECT_FALSE(player_.isPlaying());
  updates(2);
  EXPECT_EQ(runtime_->played.size(), 4u);

  // The end of an attack ends the combo too.
  ASSERT_TRUE(player_.play("AV_COMBO"));
  updates(1);
  runtime_->markEnded();
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("AV_BATTLE_IDLE"));
  EXPECT_FALSE(player_.isPlaying());
}

TEST_F(MotionSequencePlayerTest, TheJumpAttackLandsAfterOneSecondAndTheJumpWhenItsListEnds) {
  ASSERT_TRUE(player_.play("AV_JUMP_ATTACK"));
  EXPECT_EQ(runtime_->lastLabel(), id("J_ATK_B1"));
  updates(1);
  runtime_->markEnded();  // an ended attack still waits for its second
  updates(9, 0.1f);
  EXPECT_EQ(runtime_->lastLabel(), id("J_ATK_B1"));
  updates(1, 0.1001f);
  EXPECT_EQ(runtime_->lastLabel(), id("J_ATK_B1_LANDING"));
  updates(3);
  EXPECT_TRUE(player_.isPlaying());
  runtime_->markEnded();
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("AV_BATTLE_IDLE"));
  EXPECT_FALSE(player_.isPlaying());

  ASSERT_TRUE(player_.play("AV_JUMP"));
  updates(3);
  runtime_->markEnded();
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("LANDING"));
  runtime_->markEnded();
  updates(1);
  EXPECT_EQ(runtime_->lastLabel(), id("AV_BATTLE_IDLE"));

  // A missing landing ends the sequence at once; without an idle list
  // nothing follows.
  runtime_->missing = {id("LANDING"), id("AV_BATTLE_IDLE")};
  ASSERT_TRUE(player_.play("AV_JUMP"));
  updates(1);
  runtime_->markEnded();
  updates(1);
  EXPECT_FALSE(player_.isPlaying());
  EXPECT_EQ(runtime_->lastLabel(), id("JUMP"));
}

TEST_F(MotionSequencePlayerTest, NamesTheRuntimeLacksAndActorsThatAreGone) {
  runtime_->missing = {id("AV_UNKNOWN"), id("ATK_A1")};
  EXPECT_FALSE(player_.play("AV_UNKNOWN"));
  EXPECT_FALSE(player_.play("AV_COMBO"));  // its first attack is missing
  EXPECT_FALSE(player_.isPlaying());
  EXPECT_TRUE(runtime_->played.empty());

  // A single list plays until it ends.
  ASSERT_TRUE(player_.play("AV_WAVE"));
  EXPECT_EQ(player_.row(), 0);
  updates(3);
  EXPECT_TRUE(player_.isPlaying());
  runtime_->markEnded();
  updates(1);
  EXPECT_FALSE(player_.isPlaying());

  ASSERT_TRUE(player_.play("AV_WAVE"));
  actor_->destroyNow();
  updates(1);
  EXPECT_FALSE(player_.isPlaying());
  EXPECT_FALSE(player_.play("AV_WAVE"));
  MotionSequencePlayer empty;
  EXPECT_FALSE(empty.play("AV_WAVE"));
}

TEST_F(MotionSequencePlayerTest, TheBaseCampIdleAndWalkResetThePartsUnlessTheCharacterKeepsThem) {
  ASSERT_TRUE(player_.play("AV_WALK"));
  EXPECT_EQ(actor_->resets, 1);
  actor_->setChara(28);
  ASSERT_TRUE(player_.play("AV_BASECAMP_IDLE"));
  EXPECT_EQ(actor_->resets, 1);
  EXPECT_EQ(runtime_->lastLabel(), id("AV_BASECAMP_IDLE"));

  // Wait motion 1: the character's own idle, and its parts stay.
  CountingActor* own = readyActor("own_idle.msr");
  ASSERT_EQ(own->getSetupCount(), 1);
  player_.setActor(own);
  ASSERT_TRUE(player_.play("AV_BASECAMP_IDLE"));
  EXPECT_EQ(runtime_->lastLabel(), id("AV_BASECAMP_IDLE_001"));
  EXPECT_EQ(own->resets, 0);
}

}  // namespace
}  // namespace vask

// The head lines: when each sub-kind shows its line, the line's matrix, the
// effect started once attached to it and hidden or shown after, and the
// restart after a pause.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/head_line_component.h"
#include "game/flow/action_part_task.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::RecordingActor;

// A hero whose hook185, hook187, hook209 and lock target the tests set.
class LineHero final : public RecordingActor {
public:
  LineHero(ovn::TaskBase* parent, const char* name, test::Log& log)
      : RecordingActor(parent, name, kCategoryHero, log) {}
  // The hooks answer from plain fields, so a test can switch each condition between two updates
  // without a real battle state. With the defaults, nothing asks for a line and nothing blocks
  // one.
  bool hook185() override { return condition; }
  bool hook187() override { return lineBlocked; }
  bool hook209() override { return secondBlocked; }
  std::uint32_t getLockTargetNameHash() const override { return lockHash; }
  std::int32_t getEffectFlags() const override { return 0; }

  bool condition = false;
  bool lineBlocked = false;
  bool secondBlocked = false;
  // Zero stands for no lock; a lock is set by storing the target's name hash.
  std::uint32_t lockHash = 0;
};

class HeadLineTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    // The table has to be written before boot() and the effect marked as loaded after it, so that
    // a line can start its effect on its first update.
    writeTables({effectTable("HeadLineFx", {ovn::test::KeyedCell::string("xb_common_any_025_01_a.efp"),
                                            ovn::test::KeyedCell::string("xb_common_any_025_00_a.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "HeadLineFx");
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
    player_ = hero("PLAYER", Vector4{0.0f, 0.0f, 4.0f, 0.0f});
    // A component is given just its owner and a sub-kind, so the player at the line's other end
    // has to be known to the game task before any update.
    game_->setPlayer(player_);
    other_ = hero("OTHER", Vector4{});
  }
  void TearDown() override {
    // The actors go first, and their components with them, while the effect pool those components
    // use still stands.
    ActorFixture::TearDown();
    tearDownPool();
  }
  LineHero* hero(const char* name, const Vector4& position) {
    auto* made = new ("LineHero") LineHero(root_, name, log_);
    // query() is repeated until the actor reports itself ready, since an actor may need several
    // calls. Ten tries at most keep the loop from hanging.
    for (int query = 0; query < 10 && !made->query(); ++query) {
    }
    made->setActive(true);
    made->setPosition(position);
    return made;
  }
  HeadLineComponent* line(LineHero* owner, std::int32_t subKind) {
    auto* component = new HeadLineComponent(subKind);
    // From here on the owner has the component and deletes it with itself, so the returned pointer
    // is good only as long as the actor lives.
    owner->addComponent(component);
    return component;
  }
  // A request is found by the component's address together with the effect id, so two lines using
  // the same effect keep separate requests. The result is null for a line that hasn't started one.
  const ovn::EffectPlayRequest* request(const HeadLineComponent* component) const {
    return ovn::EffectManager::getInstance()->findRequest(component, HeadLineComponent::kEffectId);
  }

  GameTask* game_ = nullptr;
  LineHero* player_ = nullptr;
  LineHero* other_ = nullptr;
};

TEST_F(HeadLineTest, TheLockLineShowsWhileTheHeroIsLockedOnThePlayerButNeverOnThePlayersOwnActor) {
  HeadLineComponent* own = line(player_, 1);
  // Both locks are tried on the player's own actor: first on the other hero, then on the player
  // itself. The second has the matching hash and would show a line if the owner weren't ruled out.
  player_->lockHash = other_->getNameHash();
  own->update(0.0f);
  EXPECT_FALSE(own->isLineOn());
  EXPECT_FALSE(own->isEffectStarted());
  player_->lockHash = player_->getNameHash();
  own->update(0.0f);
  EXPECT_FALSE(own->isLineOn());

  HeadLineComponent* lockLine = line(other_, 1);
  lockLine->update(0.0f);  // no lock
  EXPECT_FALSE(lockLine->isLineOn());
  other_->lockHash = player_->getNameHash();
  // The lock now matches, but hook187 blocks the line; both conditions have to hold before the
  // effect is started.
  other_->lineBlocked = true;
  lockLine->update(0.0f);
  EXPECT_FALSE(lockLine->isLineOn());
  other_->lineBlocked = false;
  lockLine->update(0.0f);
  EXPECT_TRUE(lockLine->isLineOn());
  ASSERT_TRUE(lockLine->isEffectStarted());
  EXPECT_NE(lockLine->getEffectInstance(), 0);
  ASSERT_NE(request(lockLine), nullptr);
  EXPECT_EQ(request(own), nullptr);

  // Without models the heads are the positions raised by 0.5: the line runs
  // 4 along z, so z is stretched to 2 and it starts at the owner.
  const ovn::math::Matrix4& m = lockLine->getLineMatrix();
  // The scale is half the distance between the heads, 4 / 2 = 2. It goes on the z axis alone, so
  // the line grows longer but not thicker and x stays 1.
  EXPECT_NEAR(m.row[2].z, 2.0f, 1e-4f);
  EXPECT_NEAR(m.row[0].x, 1.0f, 1e-4f);
  // Row 3 is the line's starting point: the owner's height of 0 plus the 0.5 of a head without a
  // model.
  EXPECT_FLOAT_EQ(m.row[3].y, 0.5f);
  EXPECT_FLOAT_EQ(m.row[3].w, 1.0f);
}

// Sub-kind 2 needs no lock, as the hash stays 0 throughout; it follows hook185 and is blocked by
// hook209.
TEST_F(HeadLineTest, TheSecondLineFollowsTheHeroConditionAndHidesInsteadOfRestarting) {
  HeadLineComponent* toPlayer = line(other_, 2);
  toPlayer->update(0.0f);
  EXPECT_FALSE(toPlayer->isLineOn());
  other_->condition = true;
  toPlayer->update(0.0f);
  EXPECT_TRUE(toPlayer->isLineOn());
  ASSERT_NE(request(toPlayer), nullptr);
  // The instance is kept for comparison: the same number after hiding shows that the effect went
  // on running and wasn't started anew.
  const std::int32_t instance = toPlayer->getEffectInstance();
  EXPECT_FALSE(request(toPlayer)->flags & HeadLineComponent::kEffectHidden);

  other_->secondBlocked = true;
  toPlayer->update(0.0f);
  EXPECT_FALSE(toPlayer->isLineOn());
  EXPECT_TRUE(request(toPlayer)->flags & HeadLineComponent::kEffectHidden);
  other_->secondBlocked = false;

  // The end-of-battle switch and the marker-hide word hide a started line
  // but keep its instance.
  manager_->setEndOfBattleSwitch(1);
  toPlayer->update(0.0f);
  EXPECT_TRUE(request(toPlayer)->flags & HeadLineComponent::kEffectHidden);
  EXPECT_EQ(toPlayer->getEffectInstance(), instance);
  manager_->setEndOfBattleSwitch(0);
  toPlayer->update(0.0f);
  EXPECT_FALSE(request(toPlayer)->flags & HeadLineComponent::kEffectHidden);
  // Several hides and shows later there is still one request, so showing again only clears the
  // flag.
  EXPECT_EQ(ovn::EffectManager::getInstance()->requestCount(), 1u);

  // A pause stops the effect; the next update that shows the line starts it
  // again.
  toPlayer->pause();
  EXPECT_FALSE(toPlayer->isEffectStarted());
  EXPECT_EQ(toPlayer->getEffectInstance(), 0);
  toPlayer->update(0.0f);
  EXPECT_TRUE(toPlayer->isEffectStarted());
  EXPECT_NE(toPlayer->getEffectInstance(), 0);
}

TEST_F(HeadLineTest, HeadsAtOnePointKeepTheLastAnglesAndCollapseTheLine) {
  HeadLineComponent* toPlayer = line(other_, 2);
  other_->condition = true;
  other_->setPosition(Vector4{4.0f, 0.0f, 4.0f, 0.0f});  // the player along -x
  toPlayer->update(0.0f);
  // This is a copy on purpose, because the next update works on the component's own angles.
  const Vector4 angles = toPlayer->getLineAngles();
  EXPECT_NEAR(angles.y, -ovn::math::kHalfPi, 1e-4f);
  // With both heads at one point there is no direction to take an angle from, so the yaw of minus
  // a quarter turn must stay exactly as it was. The distance is 0, which makes the z scale 0 and
  // the whole z row zero.
  other_->setPosition(player_->getPosition());
  toPlayer->update(0.0f);
  EXPECT_EQ(toPlayer->getLineAngles().y, angles.y);
  const ovn::math::Matrix4& m = toPlayer->getLineMatrix();
  EXPECT_EQ(m.row[2].x, 0.0f);
  EXPECT_EQ(m.row[2].z, 0.0f);
}

}  // namespace
}  // namespace vask

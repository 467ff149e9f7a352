// The hero's message handler: messages for another hero change nothing, a
// short message reads as zeros, the AI pause and resume, the start of play,
// the warp and the heal refuse what is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "engine/app/message/message_system.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace hero_messages_test {

using message::appendData;
using ovn::math::Vector4;

class HeroMessagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    hero_ = setUp(world_.hero(1, 0));
    other_ = setUp(world_.hero(2, 0));
  }
  // The heroes stand for heroes whose model, states and parameters are set
  // up (the fixture makes them without their loading set-up).
  static Hero* setUp(Hero* hero) {
    if (hero) hero->addFlags2(ActorSimpleModel::kSetupDone);
    return hero;
  }
  // Delivers code with data to every hero, as the frame's dispatch does.
  void send(std::int32_t code, const appendData& data = {}) {
    messages_->post(0x200, code, &data, 0, -1);
    messages_->dispatchMain(0.0f);
  }
  static appendData forHero(const Hero* hero) {
    appendData data;
    data.pushId(hero->getNameHash());
    return data;
  }

  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  Hero* hero_ = nullptr;
  Hero* other_ = nullptr;
};

TEST_F(HeroMessagesTest, AMessageNamingAnotherHeroChangesNothing) {
  struct Case {
    std::int32_t code;
    std::uint32_t (Hero::*word)() const;
    std::uint32_t bit;
  };
  const Case cases[] = {
      {180078, &Hero::getFlags5, 0x1000},
      {180112, &Hero::getFlags5, 0x4000000},
      {180116, &Hero::getFlags5, 0x20000000},
  };
  for (const Case& c : cases) {
    appendData data = forHero(other_);
    data.pushBool(true);
    send(c.code, data);
    EXPECT_EQ((hero_->*c.word)() & c.bit, 0u) << c.code;
    EXPECT_EQ((other_->*c.word)() & c.bit, c.bit) << c.code;
  }
  // A warp and a leave for the other hero.
  const Vector4 start = hero_->getPosition();
  appendData warp = forHero(other_);
  warp.pushVector(Vector4{5.0f, 0.0f, 5.0f, 1.0f});
  send(180016, warp);
  EXPECT_EQ(hero_->getPosition().x, start.x);
  EXPECT_FALSE(hero_->hasSavedPosition());
  EXPECT_TRUE(other_->hasSavedPosition());
}

// 180082 gives the hero it names its rampage level, clamped to 0 to 3 (an
// unsigned level beyond the range is the highest).
TEST_F(HeroMessagesTest, TheRampageLevelGoesToTheNamedHeroWithinItsRange) {
  for (const auto& [level, expected] : {std::pair{2, 2}, std::pair{7, 3}, std::pair{-1, 3}, std::pair{0, 0}}) {
    appendData data = forHero(hero_);
    data.pushInt(level);
    send(180082, data);
    EXPECT_EQ(hero_->getStrengthRank(), expected) << level;
    EXPECT_EQ(hero_->effectiveStrengthRank(), expected) << level;
  }
  EXPECT_EQ(other_->getStrengthRank(), 0);
}

// A read past a list gives 0: 180112 without a byte clears the flag, 180020
// without a float sets no floor, 180016 without vectors warps to the origin.
TEST_F(HeroMessagesTest, AReadPastAListGivesZero) {
  hero_->addFlags5(0x4000000);
  send(180112, forHero(hero_));
  EXPECT_EQ(hero_->getFlags5() & 0x4000000u, 0u);
  hero_->setHpFloorRatio(0.5f);
  send(180020, forHero(hero_));
  EXPECT_EQ(hero_->getHpFloorRatio(), 0.0f);
  hero_->setPosition(Vector4{3.0f, 4.0f, 5.0f, 1.0f});
  send(180016, forHero(hero_));
  Vector4 saved;
  ASSERT_TRUE(hero_->getSavedPosition(saved));
  EXPECT_EQ(saved.x, 0.0f);
  EXPECT_EQ(hero_->getPosition().x, 0.0f);
  // Nothing at all: codes that name the hero by their first int do not
  // take an empty message as theirs.
  send(180078);
  EXPECT_EQ(hero_->getFlags5() & 0x1000u, 0u);
}

TEST_F(HeroMessagesTest, ResumeRestoresTheAiOnlyWhereThePauseTookItAway) {
  Hero* player = world_.hero(3, 0, Hero::kSpawnPlayer);
  hero_->changeController(CON_AI);
  player->changeController(CON_PAD);
  other_->changeController(CON_PAD);
  send(1);
  EXPECT_EQ(hero_->getControllerKind(), CON_NONE);
  // The pad's player hero keeps its pad but is held.
  EXPECT_EQ(player->getControllerKind(), CON_PAD);
  EXPECT_EQ(player->getFlags4() & 0x3u, 0x2u);
  EXPECT_EQ(other_->getFlags4() & 0x3u, 0u);
  send(4);
  EXPECT_EQ(hero_->getControllerKind(), CON_AI);
  EXPECT_EQ(other_->getControllerKind(), CON_PAD);
  EXPECT_EQ(hero_->getFlags4() & 0x1u, 0u);
  // Only the local player's character is let go.
  EXPECT_EQ(player->getFlags4() & 0x2u, 0x2u);
  world_.game->setPlayer(player);
  send(4);
  EXPECT_EQ(player->getFlags4() & 0x2u, 0u);
}

TEST_F(HeroMessagesTest, TheStartOfPlayEndsTheEventHoldOfEveryHero) {
  hero_->setActive(false);
  ASSERT_TRUE(hero_->getFlags3() & Hero::kEventHold);
  send(180018);
  for (const Hero* hero : {hero_, other_}) {
    EXPECT_FALSE(hero->getFlags3() & Hero::kEventHold);
    EXPECT_TRUE(hero->isActorActive());
    EXPECT_TRUE(hero->getFlags3() & 0x20);  // play started
  }
  // A support hero is revived, then put away.
  Hero* support = setUp(world_.hero(4, 0, Hero::kSpawnSupport));
  send(180018);
  EXPECT_FALSE(support->isActorActive());
  EXPECT_TRUE(support->isActorSuspended());
  // A hero still setting up keeps the start for the end of its set-up: a
  // revival now would be undone by the set-up, which makes its states and
  // camera unit and switches its collisions off.
  Hero* loading = world_.hero(5, 0);
  loading->setActive(false);
  send(180018);
  EXPECT_TRUE(loading->getFlags3() & Hero::kEventHold);
  EXPECT_FALSE(loading->getFlags3() & 0x20);
}

TEST_F(HeroMessagesTest, AWarpOrAHealThatIsNotANumberIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Vector4& bad : {Vector4{nan, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, inf, 0.0f, 1.0f}}) {
    hero_->setPosition(Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    appendData warp = forHero(hero_);
    warp.pushVector(bad);
    send(180016, warp);
    EXPECT_EQ(hero_->getPosition().x, 1.0f);
    EXPECT_FALSE(hero_->hasSavedPosition());
  }
  hero_->addActorFlags(ActorBase::kActorPresent);
  CharaStatus& status = *hero_->getStatus();
  const float max = status.getMaxHp();
  ASSERT_GT(max, 0.0f);
  status.setHp(max / 2.0f, 0);
  struct Case {
    float amount;
    float hp;
  };
  const Case cases[] = {{-50.0f, max / 2.0f}, {nan, max / 2.0f}, {-inf, max / 2.0f}, {0.0f, max / 2.0f},
                        {max / 4.0f, max * 0.75f}};
  for (const Case& c : cases) {
    status.setHp(max / 2.0f, 0);
    appendData heal = forHero(hero_);
    heal.pushFloat(c.amount);
    send(180059, heal);
    EXPECT_FLOAT_EQ(status.getHp(), c.hp) << c.amount;
  }
}

// Only an active player's hero uses an item it is told to, through the
// installed item user, with the item, its value and the position.
TEST_F(HeroMessagesTest, AnItemIsUsedOnlyByAnActivePlayersHero) {
  struct Use {
    std::int32_t item = 0;
    const Hero* hero = nullptr;
    float x = 0.0f;
    std::int32_t value = 0;
    int count = 0;
  };
  static Use use;
  use = {};
  Hero::setItemUser([](std::int32_t item, Hero& hero, const Vector4& position, std::int32_t value) {
    use = {item, &hero, position.x, value, use.count + 1};
  });
  Hero* player = world_.hero(3, 0, Hero::kSpawnPlayer);
  appendData data;
  data.intsB.push(41);
  data.intsB.push(-1);
  data.pushVector(Vector4{2.5f, 0.0f, 0.0f, 1.0f});
  send(180033, data);
  EXPECT_EQ(use.count, 1);
  EXPECT_EQ(use.hero, player);
  EXPECT_EQ(use.item, 41);
  EXPECT_EQ(use.value, -1);
  EXPECT_EQ(use.x, 2.5f);
  player->setActive(false);
  send(180033, data);
  EXPECT_EQ(use.count, 1);
  Hero::setItemUser(nullptr);
}

TEST_F(HeroMessagesTest, AMarkedHitOutsideTheRushStateDoesNothing) {
  hero_->registerStates();
  auto* rush = static_cast<hero::State_RushMode*>(hero_->findState(hero::State_RushMode::kId));
  ASSERT_NE(rush, nullptr);
  send(180070, forHero(hero_));
  EXPECT_EQ(rush->work().randomReaction, 0);
  EXPECT_NE(hero_->getCurrentStateId(), hero::State_RushMode::kId);
}

}  // namespace hero_messages_test
}  // namespace vask::test

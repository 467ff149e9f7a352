// The hero AI controller's start-up: its AI file, the level the tables are
// parsed at, and what a master in hero form and an online session change.

#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"

#include <gtest/gtest.h>

#include "engine/core/memory.h"
#include "game/actor/actor_major.h"
#include "game/database/hero_data.h"
#include "game/net/net_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_ai_table_writer.h"

namespace vask::test {
namespace {

class AiHero final : public ActorMajor {
public:
  AiHero(ovn::TaskBase* parent, std::int32_t charaId) : ActorMajor(parent, "AI", 0, 0, 0, nullptr) {
    charaId_ = charaId;
  }
};

class ControllerEnemyHeroAiTest : public DatabaseFixture {
protected:
  // Writes the AI file of character 1: one attack offered at level 300 and
  // one at level 400, both in the normal mode.
  void SetUp() override {
    DatabaseFixture::SetUp();
    char path[128];
    ASSERT_TRUE(heroAiFilePath(path, 1));
    addFile(path, ovn::test::writeHeroAiFile({{"slash", {"W"}, {}}, {"thrust", {"W", "W"}, {}}},
                                             {{300, "normal", "attack", "slash", 5.0f},
                                              {400, "normal", "attack", "thrust", 5.0f}}));
  }
  // The controllers let their file requests go before the fixture's loader.
  void TearDown() override {
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  // Restarts the controller and lets the file load; true once it is found.
  bool startUp(ControllerEnemyHeroAi& ai) {
    ai.restart();
    for (int frame = 0; frame < 100; ++frame) {
      if (!ai.isStartingUp()) return true;
      settle();
    }
    return false;
  }
  ControllerEnemyHeroAi* controller(std::int32_t charaId) {
    auto* owner = new ("AI") AiHero(&root_, charaId);
    auto* ai = new (ControllerEnemyHeroAi::kTag) ControllerEnemyHeroAi(owner);
    owner->addController(ai);
    return ai;
  }
};

TEST_F(ControllerEnemyHeroAiTest, ParsesTheRowsOfItsLevelOnceTheFileIsFound) {
  struct Case {
    std::int32_t charaId;
    bool online;
    const char* attack;  // the normal mode's one attack, or null for none
  };
  const Case cases[] = {{1, false, "slash"}, {1, true, "thrust"}, {301, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charaId);
    if (c.online) NetTask::create(&root_)->setOnlineFlag(0, true);
    ControllerEnemyHeroAi* ai = controller(c.charaId);
    ai->setAiLevel(300);
    if (c.charaId == 301) {
      // A master has no file of its own: it reads character 1's here.
      char path[128];
      ASSERT_TRUE(heroAiFilePath(path, 301));
      addFile(path, ovn::test::writeHeroAiFile({{"slash", {"W"}, {}}}, {{300, "normal", "attack", "slash", 5.0f}}));
    }
    ASSERT_TRUE(startUp(*ai));
    EXPECT_FALSE(ai->isTablesReady());
    ai->onStartUp();
    EXPECT_TRUE(ai->isTablesReady());
    EXPECT_EQ(ai->getAiLevel(), c.online ? 400 : 300);
    EXPECT_EQ(ai->getMode(), 8);
    EXPECT_TRUE(ai->getActionFlags() & ControllerEnemyHeroAi::kAirRecoveryArmed);
    const HeroAiTables& tables = ai->tables();
    ASSERT_EQ(tables.modeBlocks.count(), 7u);
    if (c.attack) {
      ASSERT_EQ(tables.attackCommands[0].count(), 1u);
      EXPECT_STREQ(tables.attackCommands[0][0].name, c.attack);
      EXPECT_EQ(tables.waitCommands[0].count(), 1u);  // the default wait
    } else {
      EXPECT_EQ(tables.attackCommands[0].count(), 0u);
      EXPECT_EQ(tables.waitCommands[0].count(), 0u);
    }
    // Parsed tables survive a restart.
    ai->restart();
    EXPECT_TRUE(ai->isTablesReady());
    root_.destroyChildren();
  }
}

TEST_F(ControllerEnemyHeroAiTest, WithoutItsFileItStaysStartingUp) {
  ControllerEnemyHeroAi* ai = controller(2);
  EXPECT_FALSE(startUp(*ai));
  EXPECT_FALSE(ai->isTablesReady());
}

}  // namespace
}  // namespace vask::test

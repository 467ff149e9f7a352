// The attack state on the motion-command player with a file from the
// motion-command writer: the step's own list opens the buffer and combo
// windows that chain the hero's combo rows. And, with a hero that has its
// model, whose draw shows the skill cool-down marks.
#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::mcomCommand;

constexpr std::int32_t kFlagOn = 15;

class HeroAttackMotion : public MotionCommandPlayerFixture {
protected:
  void SetUp() override {
    MotionCommandPlayerFixture::SetUp();
    DbRecord light = DbRecord(376).text(8, "ch001").i8(25, 1).i8(26, 99);
    light.text(32, "A").text(296, "l0").text(40, "A").text(304, "l1");
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001")}),
                                                 ovn::test::heroComboTable({light})})
                .bytes);
    startDatabaseLoad();
    for (int frame = 0; frame < 1000 && loadHeroDatabases(); ++frame) settle();
    ASSERT_TRUE(areHeroDatabasesLoaded());
  }
  void TearDown() override {
    destroyActors();
    destroyHeroData();
    MotionCommandPlayerFixture::TearDown();
  }
};

TEST_F(HeroAttackMotion, TheStepsListOpensTheWindowsThatChainTheNextStep) {
  // Each step's list opens the buffer (8) and combo (6) windows at once.
  const std::vector<ovn::test::McomCommand> opening = {mcomCommand(kFlagOn, {0, 8}), mcomCommand(kFlagOn, {0, 6}),
                                                       ovn::test::mcomWait()};
  const std::uint32_t file = loadFile(ovn::test::writeMotionCommandLists({{"l0", opening}, {"l1", opening}}));
  auto* hero = new ("Hero") Hero(root_, "HERO", 0, 0, 1, SpawnDescription{});
  hero->createModels(1, -1);
  hero->setModelFile("hero.msr", 0);
  ASSERT_TRUE(setUp(hero));  // the set-up registers the states
  hero->setActive(true);
  auto* player = new MotionCommandPlayer(hero, file, false, 16);
  hero->setMotionCommand(player);

  ASSERT_EQ(hero->selectAttackCandidates(0, 7, false), Hero::kAttackFound);
  hero->changeState(State_ATTACK::kId, true, 0);
  EXPECT_EQ(player->lastStartedListId(), ovn::crc32String("l0"));
  player->step(kDt);
  ASSERT_TRUE(player->isFlagOn(8) && player->isFlagOn(6));
  InputRecord& input = hero->getController()->getCommandInput();
  input.setCommand(7);
  hero->getCurrentState()->control(kDt);  // taken into the buffer
  EXPECT_EQ(hero->getRequestedCommand(), 7);
  EXPECT_TRUE(player->isFlagOn(7));
  input.setCommand(0);
  hero->getCurrentState()->control(kDt);  // played in the combo window
  EXPECT_EQ(hero->getComboStep(), 1);
  EXPECT_EQ(player->lastStartedListId(), ovn::crc32String("l1"));
}

TEST_F(HeroAttackMotion, OnlyThePlayersOwnShownHeroWithAModelDrawsTheCooldownMarks) {
  GameTask* game = GameTask::createInstance(root_);
  auto* bare = new ("Hero") Hero(root_, "BARE", 0, 0, 1, SpawnDescription{});
  auto* hero = new ("Hero") Hero(root_, "HERO", 0, 0, 1, SpawnDescription{});
  hero->createModels(1, -1);
  hero->setModelFile("hero.msr", 0);
  ASSERT_TRUE(setUp(hero));
  for (Hero* h : {bare, hero}) {
    h->setActive(true);
    h->addActorFlags(ActorBase::kActorControllable);
  }
  EXPECT_FALSE(hero->drawsCooldownMarks());  // not the player's
  game->setPlayer(hero);
  EXPECT_TRUE(hero->drawsCooldownMarks());
  hero->removeActorFlags(ActorBase::kActorControllable);
  EXPECT_FALSE(hero->drawsCooldownMarks());
  hero->addActorFlags(ActorBase::kActorControllable);
  hero->setActive(false);
  EXPECT_FALSE(hero->drawsCooldownMarks());
  game->setPlayer(bare);
  EXPECT_FALSE(bare->drawsCooldownMarks());  // no model
}

}  // namespace
}  // namespace vask::test

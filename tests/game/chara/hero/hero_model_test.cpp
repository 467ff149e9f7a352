// The hero's model change over hero data of the test's own and the sound
// manager stand-in: the voice cue sheets kept or reloaded (with "_m" for a
// peer's hero online), the collisions rebuilt with their camp masks, the
// new model's scale taken from its own record (a form slot's from the other
// hero's), and a model without a setup record or motion-command file that
// still completes.
#include <gtest/gtest.h>

#include <string>

#include "engine/collision/physics/collision_object.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/hero.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/model_setup_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

class HeroModelTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001_f")}),
                   ovn::test::heroPathTable({DbRecord(760).text(0, "ch001").text(8, "ch001_se").text(16, "ch001_voice")})});
    ASSERT_TRUE(loadHeroData());
    manager_ = ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    sound_ = SoundManager::createInstance(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }

  // Runs the change to its end; false when it never completes.
  static bool change(Hero& hero, std::int32_t flags) {
    hero.requestModelChange();
    hero.setModelChangeFlags(flags);
    for (int step = 0; step < 20; ++step) {
      if (hero.stepModelChange()) return !hero.hasModelChange();
    }
    return false;
  }
  std::string sheet(std::int32_t id) const { return sound_->cueSheetFile(id); }
  // A hero whose slot-0 file is a setup record with this scale, loaded.
  Hero* scaledHero(const char* name, const char* path, float x, float y) {
    ovn::test::ModelSetupSpec spec;
    spec.scale[0] = x;
    spec.scale[1] = y;
    addFile(path, ovn::test::writeModelSetup(spec));
    auto* hero = new ("Hero") Hero(&root_, name, 0, 0, 1, SpawnDescription{});
    hero->setModelFile(path, 0);
    hero->requestModelFile(0);
    settle();
    return hero;
  }

  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
  SoundManager* sound_ = nullptr;
};

TEST_F(HeroModelTest, TheVoiceSheetsAreKeptWithoutTheVoiceFlagAndReloadedWithIt) {
  auto* hero = new ("Hero") Hero(&root_, "H", 1, 0, 1, SpawnDescription{});
  ASSERT_TRUE(change(*hero, 3));
  EXPECT_EQ(sheet(hero->getHeroCueSheet()), "ch001_se");
  EXPECT_EQ(sheet(hero->getVoiceCueSheet()), "ch001_voice");
  const std::int32_t voice = hero->getVoiceCueSheet();

  // Without bit 0x2 the loaded sheets stay as they are.
  ASSERT_TRUE(change(*hero, 1));
  EXPECT_EQ(hero->getVoiceCueSheet(), voice);
  EXPECT_EQ(sheet(voice), "ch001_voice");

  // The model's collisions come back with the change.
  ASSERT_NE(hero->getMoveCollision(), nullptr);
  ASSERT_NE(hero->getDamageCollision(), nullptr);
  EXPECT_TRUE(hero->getFlags5() & Hero::kCollisionsBuilt);
  const auto* body = static_cast<const CharaMoveCollisionNormal*>(hero->getMoveCollision());
  EXPECT_EQ(body->object()->group_, 4u);
  EXPECT_EQ(body->object()->mask_, 15u);
  EXPECT_FLOAT_EQ(body->probeRadius(), 0.001f);
  EXPECT_FLOAT_EQ(body->centreHeight(), 0.25f + hero->getMoveCollision()->getHeight() * 0.5f);

  // Destroying the hero releases both sheets.
  const std::int32_t se = hero->getHeroCueSheet();
  hero->destroyNow();
  EXPECT_EQ(sheet(se), "");
  EXPECT_EQ(sheet(voice), "");
}

TEST_F(HeroModelTest, OnlineAPeersHeroSpeaksWithTheSheetForPeers) {
  NetTask* net = NetTask::create(&root_);
  ASSERT_NE(net, nullptr);
  net->setOnlineFlag(0, true);
  auto* peer = new ("Hero") Hero(&root_, "P", 1, 0, 1, SpawnDescription{});
  auto* player = new ("Hero") Hero(&root_, "Q", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
  game_->setPlayer(player);
  ASSERT_TRUE(change(*peer, 3));
  ASSERT_TRUE(change(*player, 3));
  EXPECT_EQ(sheet(peer->getVoiceCueSheet()), "ch001_voice_m");
  EXPECT_EQ(sheet(player->getVoiceCueSheet()), "ch001_voice");
  EXPECT_EQ(sheet(peer->getHeroCueSheet()), "ch001_se");
}

TEST_F(HeroModelTest, TheDamageCollisionTakesTheCampsMask) {
  const std::uint32_t masks[] = {128, 256, 512, 0, 0};
  for (std::int32_t camp = 0; camp < 5; ++camp) {
    auto* hero = new ("Hero") Hero(&root_, "C", camp, 0, 1, SpawnDescription{});
    ASSERT_TRUE(change(*hero, 1)) << camp;
    EXPECT_EQ(hero->getDamageCollision()->firstObject()->group_, masks[camp]) << camp;
    EXPECT_EQ(Hero::campMask(camp), masks[camp]);
  }
  EXPECT_EQ(Hero::campMask(-1), 0u);
  // A hero that changes teams moves its capsule to the new side.
  auto* turned = new ("Hero") Hero(&root_, "T", 0, 0, 1, SpawnDescription{});
  ASSERT_TRUE(change(*turned, 1));
  turned->setTeam(2);
  EXPECT_EQ(turned->getDamageCollision()->firstObject()->group_, 512u);
  turned->setTeam(7);
  EXPECT_EQ(turned->getDamageCollision()->firstObject()->group_, 0u);
  // A support hero's move collision meets only the stage.
  auto* support = new ("Hero") Hero(&root_, "S", 0, Hero::kSpawnSupport, 1, SpawnDescription{});
  ASSERT_TRUE(change(*support, 1));
  const auto* body = static_cast<const CharaMoveCollisionNormal*>(support->getMoveCollision());
  EXPECT_EQ(body->object()->group_, 0u);
  EXPECT_EQ(body->object()->mask_, 3u);
}

TEST_F(HeroModelTest, TheNewModelTakesTheScaleOfItsOwnRecord) {
  Hero* hero = scaledHero("A", "tall.msr", 2.0f, 3.0f);
  ASSERT_NE(hero->setupRecord(0), nullptr);
  ASSERT_TRUE(change(*hero, 1));
  const ovn::math::Vector4 own = hero->slot(0).scale;
  EXPECT_EQ(own.x, 2.0f);
  EXPECT_EQ(own.y, 3.0f);
  EXPECT_EQ(own.z, 1.0f);
  EXPECT_EQ(hero->slot(0).scale2.y, 3.0f);

  // A form taken from another hero (the mimic) is set up in slot 1 with the
  // other hero's record and scale; slot 0 keeps its own.
  Hero* other = scaledHero("B", "small.msr", 0.5f, 0.25f);
  hero->requestModelChange(other->getCharaId(), other->setupRecord(0), 1, 1);
  bool done = false;
  for (int step = 0; step < 20 && !done; ++step) done = hero->stepModelChange();
  ASSERT_TRUE(done);
  EXPECT_EQ(hero->setupRecord(1), other->setupRecord(0));
  EXPECT_EQ(hero->slot(1).scale.x, 0.5f);
  EXPECT_EQ(hero->slot(1).scale.y, 0.25f);
  EXPECT_EQ(hero->slot(0).scale.y, 3.0f);
}

TEST_F(HeroModelTest, TheBodiesTakeTheRecordsExtentAtTheSlotsScale) {
  ovn::test::ModelSetupSpec spec;
  spec.radius = 0.4f;
  spec.height = 1.7f;
  spec.scale[0] = 2.0f;
  spec.scale[1] = 3.0f;
  spec.scale[2] = 1.5f;
  addFile("wide.msr", ovn::test::writeModelSetup(spec));
  auto* hero = new ("Hero") Hero(&root_, "E", 0, 0, 1, SpawnDescription{});
  hero->setModelFile("wide.msr", 0);
  hero->requestModelFile(0);
  settle();
  ASSERT_TRUE(change(*hero, 1));
  // The radius at the smaller of the ground scales, the height at the
  // vertical one: a body of no size meets no attack.
  EXPECT_FLOAT_EQ(hero->getMoveCollision()->getRadius(), 0.4f * 1.5f);
  EXPECT_FLOAT_EQ(hero->getMoveCollision()->getHeight(), 1.7f * 3.0f);
  ovn::math::Vector4 centre;
  hero->getDamageCollision()->firstObject()->getPosition(centre);
  EXPECT_FLOAT_EQ(centre.y, hero->getPosition().y + 0.25f + 1.7f * 3.0f * 0.5f);
}

TEST_F(HeroModelTest, TheDamageCapsuleFollowsTheBodyWhereItEndsTheFrame) {
  auto* hero = new ("Hero") Hero(&root_, "F", 0, 0, 1, SpawnDescription{});
  ASSERT_TRUE(change(*hero, 1));
  hero->setActive(true);
  hero->setCollisionEnabled(true);
  const ovn::math::Vector4 there{4.0f, 0.0f, -3.0f, 0.0f};
  hero->getMoveCollision()->warp(there, true);
  hero->postUpdate(1.0f / 30.0f);
  ovn::math::Vector4 centre;
  hero->getDamageCollision()->firstObject()->getPosition(centre);
  EXPECT_FLOAT_EQ(centre.x, there.x);
  EXPECT_FLOAT_EQ(centre.z, there.z);
  // Switched off, the capsule stays where it was.
  hero->setCollisionEnabled(false);
  hero->getMoveCollision()->warp(ovn::math::Vector4{-6.0f, 0.0f, 2.0f, 0.0f}, true);
  hero->postUpdate(1.0f / 30.0f);
  hero->getDamageCollision()->firstObject()->getPosition(centre);
  EXPECT_FLOAT_EQ(centre.x, there.x);
}

TEST_F(HeroModelTest, AWithdrawnModelGoesOnTheSixthCountedFrameOrAtOnceWhenForced) {
  auto* hero = new ("Hero") Hero(&root_, "W", 0, 0, 1, SpawnDescription{});
  ASSERT_TRUE(change(*hero, 3));
  hero->setActive(true);
  EXPECT_TRUE(hero->withdrawModel(false));
  EXPECT_EQ(hero->getWithdrawMark(), Hero::kWithdrawMark);
  EXPECT_FALSE(hero->isPresent());
  // The pre-update counts frames with a time step, outside the event mode.
  hero->preUpdate(0.0f);
  manager_->setEndOfBattleSwitch(1);
  hero->preUpdate(0.016f);
  manager_->setEndOfBattleSwitch(0);
  for (int frame = 1; frame <= 5; ++frame) {
    hero->preUpdate(0.016f);
    EXPECT_NE(hero->getMoveCollision(), nullptr) << frame;
  }
  EXPECT_EQ(hero->getWithdrawMark(), Hero::kWithdrawMark);
  hero->preUpdate(0.016f);
  EXPECT_EQ(hero->getWithdrawMark(), 0);
  EXPECT_FALSE(hero->isActorActive());
  EXPECT_EQ(hero->getMoveCollision(), nullptr);
  EXPECT_EQ(hero->getVoiceCueSheet(), -1);
  EXPECT_FALSE(hero->releaseWithdrawnModel());

  // Forced: at once; while a change runs nothing is marked.
  ASSERT_TRUE(change(*hero, 3));
  EXPECT_TRUE(hero->withdrawModel(true));
  EXPECT_EQ(hero->getWithdrawMark(), 0);
  EXPECT_EQ(hero->getDamageCollision(), nullptr);
  hero->requestModelChange();
  EXPECT_FALSE(hero->withdrawModel(false));
  EXPECT_EQ(hero->getExtraMotionContainer(0), 0u);  // no motion-command file: no set
}

}  // namespace
}  // namespace vask::test

// The hero as the actor manager makes it: its category, class bit, camp,
// costume and player flag; the support holder of a player hero on a stage
// with support characters, whose heroes go with the player; the controllers
// and owned objects of each role; the two senses of flags bit 0x1; a peer's
// status-effect packets reaching its own hero.
#include "game/chara/hero/hero.h"
#include "game/chara/hero/support_hero.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/lock_on_component.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/damage/chara_collision.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"

#include "game/chara/status/status_effect_packets.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/role_controllers.h"
#include "tests/support/status_effect_packet_writer.h"

namespace vask {
namespace {

class HeroTest : public ::testing::Test {
protected:
  // The hero creates its support and AI controllers through these.
  test::RoleControllersInstalled roles_;

  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    ActorManager::setHeroClass(&Hero::kManagerClass);
    game_ = GameTask::createInstance(root_);
    manager_->resetForStage();
  }
  void TearDown() override {
    ActorManager::setHeroClass(nullptr);
    root_->destroyNow();
  }
  Hero* hero(std::int32_t charaId, std::uint32_t flags, std::int32_t value = 0) {
    return dynamic_cast<Hero*>(manager_->createHeroWithoutSetup(charaId, 0, value, flags, 0));
  }
  static std::vector<std::int32_t> kinds(Hero* hero) {
    std::vector<std::int32_t> out;
    hero->forEachController([&out](ControllerBase& controller) { out.push_back(controller.getKind()); });
    return out;
  }

  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
};

TEST_F(HeroTest, TheManagerMakesAHeroOfItsCharacter) {
  Hero* made = hero(9, 0, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getName(), "HALDORAN_1");
  EXPECT_EQ(made->getCategory(), ActorBase::kCategoryHero);
  EXPECT_TRUE(made->getClassBits() & ActorBase::kClassHero);
  // A fighting character: a model actor with the major actor's class bit.
  EXPECT_EQ(made->getClassBits() & (ActorBase::kClassModel | ActorBase::kClassMajor),
            ActorBase::kClassModel | ActorBase::kClassMajor);
  EXPECT_EQ(made->getCharaId(), 9);
  EXPECT_EQ(made->getTeam(), 1);
  EXPECT_EQ(made->getHostileTeams(), ~2u);
  EXPECT_EQ(made->getType(), Hero::kTypeCode);
  EXPECT_FALSE(made->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_EQ(made->getSupportHero(), nullptr);
  made->setCostume(77);
  EXPECT_EQ(made->getCostume(), 77);

  // Spawn flag 0x200 marks the player's character, a support hero too.
  EXPECT_TRUE(hero(1, ActorManager::kHeroPlayerFlags)->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_TRUE(hero(1, Hero::kSpawnPlayer | Hero::kSpawnSupport)->hasActorFlag(ActorBase::kActorPlayer));
}

TEST_F(HeroTest, APlayerHeroHoldsTheStagesSupportCharacters) {
  EXPECT_EQ(hero(1, ActorManager::kHeroPlayerFlags)->getSupportHero(), nullptr);  // no battle scene
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  EXPECT_EQ(hero(1, ActorManager::kHeroPlayerFlags)->getSupportHero(), nullptr);  // it names none
  scene->battleState().setSupportCharaId(1, 4);
  scene->battleState().setSupportCharaId(2, 5);  // no third slot
  EXPECT_EQ(scene->battleState().getSupportCharaId(2), -1);
  EXPECT_EQ(hero(1, Hero::kSpawnPlayer | Hero::kSpawnSupport)->getSupportHero(), nullptr);  // a support: none

  manager_->spawnPlayerActor(1, 0, 0, SpawnDescription{}, false, false);
  auto* player = dynamic_cast<Hero*>(manager_->getPlayerActor(false));
  ASSERT_NE(player, nullptr);
  SupportHero* holder = player->getSupportHero();
  ASSERT_NE(holder, nullptr);
  Hero* support = hero(4, ActorManager::kHeroSupportFlags);
  Hero* bystander = hero(5, 0);
  holder->setSupportCharacter(1, support);
  holder->setSupportCharacter(3, bystander);  // ignored
  EXPECT_EQ(holder->getSupportCharacter(3), nullptr);
  EXPECT_EQ(holder->getSupportCharacter(1)->get<ActorBase>(), support);
  const ovn::WeakHandle supportHandle = support->getSelfHandle();
  const ovn::WeakHandle bystanderHandle = bystander->getSelfHandle();

  manager_->removePlayerActor();
  EXPECT_EQ(game_->getPlayer(), nullptr);
  EXPECT_FALSE(supportHandle.isAlive());
  EXPECT_TRUE(bystanderHandle.isAlive());
}

TEST_F(HeroTest, TheManagerSpawnsASupportIntoThePlayersHolder) {
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  scene->battleState().setSupportCharaId(0, 4);
  // No player yet, then a player that is no hero: nothing is made.
  EXPECT_EQ(manager_->spawnSupportHero(0, 4, SpawnDescription{}), nullptr);
  manager_->spawnPlayerAsMaster(301, 0);
  EXPECT_EQ(manager_->spawnSupportHero(0, 4, SpawnDescription{}), nullptr);
  manager_->spawnPlayerActor(1, 0, 0, SpawnDescription{}, false, false);
  auto* player = dynamic_cast<Hero*>(manager_->getPlayerActor(false));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->getSupportHero(), nullptr);
  const std::int32_t heroes = manager_->getActorCount(ActorBase::kCategoryHero);
  EXPECT_EQ(manager_->spawnSupportHero(0, -1, SpawnDescription{}), nullptr);
  EXPECT_EQ(manager_->spawnSupportHero(2, 4, SpawnDescription{}), nullptr);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryHero), heroes);

  auto* support = dynamic_cast<Hero*>(manager_->spawnSupportHero(1, 4, SpawnDescription{}));
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->getCharaId(), 4);
  EXPECT_TRUE(support->isSupportHero());
  EXPECT_FALSE(support->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_EQ(player->getSupportHero()->getSupportCharacter(1)->get<ActorBase>(), support);
  EXPECT_FALSE(player->getSupportHero()->getSupportCharacter(0)->isAlive());
  // It leaves with the player.
  const ovn::WeakHandle handle = support->getSelfHandle();
  manager_->removePlayerActor();
  EXPECT_FALSE(handle.isAlive());
}

TEST_F(HeroTest, EachRoleGetsItsControllers) {
  using Kinds = std::vector<std::int32_t>;
  struct Case {
    std::int32_t charaId;
    std::uint32_t flags;
    Kinds kinds;
  };
  const Case cases[] = {
      {9, 0, {CON_NONE, CON_PAD, CON_AI, CON_NETWORK, CON_SUPPORT_HERO}},
      {291, Hero::kSpawnPlayer, {CON_NONE, CON_PAD, CON_AI, CON_NETWORK, CON_SUPPORT_HERO}},
      {301, 0, {CON_NONE, CON_MASTER_GADGET, CON_AI}},
      {302, Hero::kSpawnPlayer, {CON_NONE, CON_MASTER_GADGET, CON_AI}},
      {4, Hero::kSpawnSupport, {CON_NONE, CON_SUPPORT_HERO}},
      {4, Hero::kSpawnSupport | Hero::kSpawnPlayer, {CON_NONE, CON_SUPPORT_HERO}},
  };
  for (const Case& c : cases) {
    Hero* made = hero(c.charaId, c.flags);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(kinds(made), c.kinds) << c.charaId << " " << c.flags;
    EXPECT_EQ(made->isSupportHero(), (c.flags & Hero::kSpawnSupport) != 0);
    EXPECT_EQ(made->getType(), 6);
  }

  // The AI controller takes a spawn request's AI level and start-in-place.
  Hero* master = hero(301, 0);
  auto* ai = dynamic_cast<ControllerEnemyHeroAi*>(master->findController(CON_AI));
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->getAiLevel(), 0);
  EXPECT_TRUE(ai->getStartInPlace());
  master->applyAiLevel(400);
  master->applyStartInPlace(0);
  EXPECT_EQ(ai->getAiLevel(), 400);
  EXPECT_FALSE(ai->getStartInPlace());

  // Without the installed creators no support or AI controller is made.
  Hero::setRoleControllers(nullptr);
  EXPECT_EQ(kinds(hero(9, 0)), (Kinds{CON_NONE, CON_PAD, CON_NETWORK}));
  EXPECT_EQ(kinds(hero(301, 0)), (Kinds{CON_NONE, CON_MASTER_GADGET}));
}

TEST_F(HeroTest, OwnsItsTargetComponentsAndStatusObjects) {
  Hero* made = hero(3, 0);
  Hero* player = hero(3, Hero::kSpawnPlayer);
  for (Hero* h : {made, player}) {
    // The camera target with its camera values.
    const ovn::WeakHandle target = h->getTargetRef();
    ASSERT_TRUE(target.isAlive());
    EXPECT_FLOAT_EQ(target.get<TargetPoint>()->range, 5.9f);
    EXPECT_FLOAT_EQ(target.get<TargetPoint>()->lockOnScale, 1.0f);
    EXPECT_NE(h->getComponents().find(4, 1), nullptr);
    EXPECT_NE(h->getComponents().find(4, 2), nullptr);
    EXPECT_NE(h->getStatusEffectBlock(), nullptr);
    EXPECT_EQ(h->getStatus(), &h->getHeroStatus());
    ASSERT_NE(h->getBloodDrop(), nullptr);
    EXPECT_EQ(h->getBloodDrop()->parent(), h);
    // Not live until its set-up ends.
    EXPECT_FALSE(h->hasActorFlag(ActorBase::kActorPresent));
    EXPECT_TRUE(h->hasActorFlag(ActorBase::kActorInputBlocked));
    EXPECT_TRUE(h->getFlags3() & Hero::kEventHold);  // held until the start of play
  }
  // Only the player's hero has the lock-on component.
  EXPECT_EQ(made->getComponents().find(5, 0), nullptr);
  EXPECT_NE(dynamic_cast<LockOnComponent*>(player->getComponents().find(5, 0)), nullptr);
}

TEST_F(HeroTest, ItsBloodDropsHealItWhileItIsAliveLiveAndActive) {
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  Hero* made = hero(3, 0);
  Hero* other = hero(4, 0);
  for (Hero* h : {made, other}) {
    h->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorActive);
    h->getHeroStatus().setMaxHp(1000.0f);
    h->getHeroStatus().setHp(100.0f, 0);
  }
  BloodDrop* drops = made->getBloodDrop();
  // No effect is resident: the drop ends at its start and heals its own
  // hero only.
  const auto healed = [&] {
    drops->spawnOne(ovn::crc32String("xb_ch004_act_006_03"), ovn::math::Vector4{}, 5.0f);
    drops->postExecute(0.0f);
    messages->dispatchMain(0.0f);
    return made->getHeroStatus().getHp();
  };
  EXPECT_FLOAT_EQ(healed(), 150.0f);
  EXPECT_FLOAT_EQ(other->getHeroStatus().getHp(), 100.0f);
  // Not live yet, inactive, or defeated (the drop itself ends at once):
  // no heal.
  for (const std::uint32_t flag : {ActorBase::kActorPresent, ActorBase::kActorActive}) {
    made->removeActorFlags(flag);
    EXPECT_FLOAT_EQ(healed(), 150.0f);
    made->addActorFlags(flag);
  }
  made->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_FLOAT_EQ(healed(), 150.0f);
}

TEST_F(HeroTest, APlayerHeroMakesItsPlayCameraAtTheEndOfItsSetUp) {
  // Without a camera controller no unit is made.
  Hero* early = hero(1, Hero::kSpawnPlayer);
  early->registerStates();
  EXPECT_FALSE(early->getCameraUnit());

  CameraController::createInstance(root_);
  CameraController* cameras = CameraController::getInstance();
  ASSERT_NE(cameras, nullptr);
  Hero* other = hero(2, 0);
  Hero* peer = hero(3, Hero::kSpawnPlayer);
  Hero* own = hero(4, Hero::kSpawnPlayer);
  game_->setPlayer(own);
  for (Hero* h : {other, peer, own}) h->registerStates();
  EXPECT_FALSE(other->getCameraUnit());
  for (Hero* h : {peer, own}) {
    const CameraUnitPtr& unit = h->getCameraUnit();
    ASSERT_TRUE(unit);
    EXPECT_STREQ(unit->name(), "HERO");
    EXPECT_EQ(unit->record().kind, kCameraPlay);
    EXPECT_EQ(unit->record().priority, h == own ? 9 : 10);
    EXPECT_FALSE(unit->isActive());
    EXPECT_EQ(unit->getTargetRef().get<TargetPoint>(), h->getTargetRef().get<TargetPoint>());
    EXPECT_EQ(h->getOwnCameraUnit().get(), unit.get());
  }
  // The unit goes with its hero.
  const std::uint32_t units = cameras->unitCount();
  peer->destroyNow();
  EXPECT_EQ(cameras->unitCount(), units - 1);
}

TEST_F(HeroTest, TheFirstFlagIsAirborneUntilTheMoveCollisionAnswers) {
  Hero* made = hero(1, 0);
  EXPECT_FALSE(made->isAirborne());
  EXPECT_TRUE(made->isOnGround());
  made->addActorFlags(ActorBase::kActorAirborne);
  EXPECT_TRUE(made->isAirborne());
  EXPECT_FALSE(made->isOnGround());
  // With an active move collision its ground contact answers, whatever the
  // bit: a new body has not landed yet.
  made->removeActorFlags(ActorBase::kActorAirborne);
  made->createCollisions();
  EXPECT_FALSE(made->isOnGround());
  made->getMoveCollision()->setActive(false);
  EXPECT_TRUE(made->isOnGround());
}

TEST_F(HeroTest, APeersStatusEffectPacketsReachItsOwnHeroWhileTheNetworkGameRuns) {
  Hero* peer = hero(1, 0);
  Hero* other = hero(2, 0);
  peer->setNetIndices(1, 0);
  other->setNetIndices(2, 0);
  ovn::test::StatusEffectStartPacketFields fields;
  fields.netIndex = 1;
  fields.slot = 20;
  fields.duration = 300;
  const std::vector<std::uint8_t> start = ovn::test::writeStatusEffectStartPacket(fields);
  const auto deliver = [](std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, bytes.data(),
                                 static_cast<std::uint32_t>(bytes.size()));
  };
  StatusEffectBlock* effects = peer->getStatusEffectBlock();
  ASSERT_NE(effects, nullptr);
  deliver(kEventTypeStatusEffectStart, 1, start);  // no network game
  EXPECT_FALSE(effects->isActive(20));

  NetTask* net = NetTask::create(root_);
  ASSERT_NE(net, nullptr);
  net->setSessionFlag(true);
  deliver(kEventTypeStatusEffectStart, 2, start);  // another member's hero
  EXPECT_FALSE(effects->isActive(20));
  deliver(kEventTypeStatusEffectStart, 1, start);
  EXPECT_TRUE(effects->isActive(20));
  EXPECT_FLOAT_EQ(effects->slot(20).remaining, 3.0f);
  EXPECT_FALSE(other->getStatusEffectBlock()->isActive(20));
  deliver(kEventTypeStatusEffectEnd, 1, ovn::test::writeStatusEffectEndPacket(1, 20));
  EXPECT_FALSE(effects->isActive(20));
}

TEST_F(HeroTest, AThousandHeroesComeAndGo) {
  // Run under the leak checker: every owned object goes with its hero.
  for (int i = 0; i < 1000; ++i) {
    auto* made = new ("Hero") Hero(root_, "H", i % 4, i % 2 ? Hero::kSpawnPlayer : 0u, i % 3 ? 9 : 301,
                                   SpawnDescription{});
    made->createCollisions();
    made->destroyNow();
  }
  std::int32_t heroes = 0;
  for (ovn::TaskBase* child = root_->firstChild(); child; child = child->nextSibling()) {
    if (dynamic_cast<Hero*>(child)) ++heroes;
  }
  EXPECT_EQ(heroes, 0);
}

}  // namespace
}  // namespace vask

// The hero's set-up machine over hero data of the test's own, its state
// table and registration, the return to idle, the held input and the draw
// flag decided in the post-update.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_unit.h"
#include "game/camera/target_point.h"
#include "game/chara/hero/hero.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/chara/hero/role_controllers.h"
#include "tests/support/hero_ai_table_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/model_setup_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

constexpr const char* kCostumeChr = "resource/chara/ch001/ch001_c01.mdl";
constexpr const char* kOwnChr = "resource/chara/ch001/ch001.mdl";

// A model setup record of the collision size only.
std::vector<std::uint8_t> setupBytes(float radius) {
  ovn::test::ModelSetupSpec spec;
  spec.radius = radius;
  spec.height = 1.7f;
  return ovn::test::writeModelSetup(spec);
}

class HeroSetupTest : public DatabaseFixture {
protected:
  // The hero creates its support and AI controllers through these.
  test::RoleControllersInstalled roles_;

  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001_f"),
                                                  DbRecord(256).text(0, "ch301"), DbRecord(256).text(0, "ch301_f"),
                                                  DbRecord(256).text(0, "ch302"), DbRecord(256).text(0, "ch302_f")}),
                   ovn::test::heroPathTable({DbRecord(760).text(0, "ch001"), DbRecord(760).text(0, "ch001_f"),
                                             DbRecord(760).text(0, "ch301").text(8, "master_m_voice"),
                                             DbRecord(760).text(0, "ch301_f"),
                                             DbRecord(760).text(0, "ch302").text(8, "master_f_voice")})});
    addFile(kCostumeChr, setupBytes(0.6f));
    // The AI controller's file: the set-up waits for it.
    char aiPath[128];
    ASSERT_TRUE(heroAiFilePath(aiPath, 1));
    addFile(aiPath, ovn::test::writeHeroAiFile({}, {}));
    addFile(kOwnChr, setupBytes(0.4f));
    // The camera row of character 1: distance 4, 5, 6, height 1.5, look
    // fraction 0.8 in its three variants.
    DbRecord camera(48);
    camera.text(0, "ch001");
    for (std::uint32_t variant = 0; variant < 3; ++variant) {
      camera.f32(8 + 4 * variant, 4.0f + static_cast<float>(variant)).f32(20 + 4 * variant, 1.5f).f32(32 + 4 * variant, 0.8f);
    }
    addRecordFile(HeroDB::kCameraPath, {ovn::test::dbRecordTable("HeroCameraParameter", 48, {0}, {camera})});
    ASSERT_TRUE(loadHeroData());
    CostumeEntry costume;
    std::strcpy(costume.chrPath, kCostumeChr);
    std::strcpy(costume.idText, "ch001_c01");
    costume.seType = 1;  // armour
    ASSERT_NE(CostumeManager::getInstance(), nullptr);
    CostumeManager::getInstance()->addEntry(1, costume);
    messages_ = message::MessageSystem::create(&root_);
    manager_ = ActorManager::createInstance(&root_);
    GameTask::createInstance(&root_);
    SoundManager::createInstance(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }

  Hero* hero(std::int32_t charaId, std::uint32_t spawnFlags, const SpawnDescription& setup = {}) {
    return new ("Hero") Hero(&root_, "SETUP", 0, spawnFlags, charaId, setup);
  }
  // Steps the machine (the loader working in between) and lists the steps
  // it passed, in order, until it is ready or the calls run out.
  std::vector<std::int32_t> run(Hero& h, int calls = 200) {
    std::vector<std::int32_t> steps{h.getSetupStep()};
    for (int call = 0; call < calls; ++call) {
      const bool ready = h.setupStep();
      settle();
      if (steps.back() != h.getSetupStep()) steps.push_back(h.getSetupStep());
      if (ready) break;
    }
    return steps;
  }

  message::MessageSystem* messages_ = nullptr;
  ActorManager* manager_ = nullptr;
};

TEST_F(HeroSetupTest, TheMachineRunsForwardByTheCostumeAndTheSpawnFlag) {
  using Steps = std::vector<std::int32_t>;
  // A costume with an entry: its model file, then the model change.
  Hero* costumed = hero(1, 0);
  costumed->setCostume(static_cast<std::int32_t>(ovn::crc32String("ch001_c01")));
  EXPECT_EQ(run(*costumed), (Steps{1, 8, 9, 11, 12, 13, 14}));
  EXPECT_TRUE(costumed->setupStep());
  EXPECT_STREQ(costumed->getCostumeModelPath(), kCostumeChr);
  EXPECT_EQ(costumed->getClothVariant(), 1);  // the costume's sound type
  EXPECT_FLOAT_EQ(costumed->getCollisionRadius(), 0.6f);
  EXPECT_NE(costumed->getMoveCollision(), nullptr);
  EXPECT_NE(costumed->getMotionCommand(), nullptr);
  EXPECT_TRUE(costumed->getFlags2() & ActorSimpleModel::kSetupDone);

  // Costume 0: the slot's own file; spawn flag 0x1000 skips the change.
  // The spawn's skills reach the action table when the set-up finishes.
  SpawnDescription skilled;
  skilled.skills[0] = 501;
  skilled.skills[3] = 504;
  Hero* own = hero(1, Hero::kSpawnSkipModelChange, skilled);
  own->setModelFile(kOwnChr, 0);
  EXPECT_EQ(own->getActionTable().getSlotSkill(0), 0);
  EXPECT_EQ(run(*own), (Steps{1, 10, 11, 13, 14}));
  EXPECT_EQ(own->getActionTable().getSlotSkill(0), 501);
  EXPECT_EQ(own->getActionTable().getSlotSkill(3), 504);
  EXPECT_FLOAT_EQ(own->getCollisionRadius(), 0.4f);
  EXPECT_EQ(own->getClothVariant(), 0);
  EXPECT_EQ(own->getMoveCollision(), nullptr);

  // Costume 0 and no file name: it waits in step 10.
  Hero* waiting = hero(1, 0);
  EXPECT_EQ(run(*waiting, 50), (Steps{1, 10}));
  EXPECT_FALSE(waiting->getFlags2() & ActorSimpleModel::kSetupDone);

  // A costume with no entry keeps the slot's own file and finishes with it.
  Hero* unknown = hero(1, 0);
  unknown->setCostume(static_cast<std::int32_t>(ovn::crc32String("ch001_c99")));
  unknown->setModelFile(kOwnChr, 0);
  EXPECT_EQ(run(*unknown), (Steps{1, 10, 11, 12, 13, 14}));
  EXPECT_STREQ(unknown->getCostumeModelPath(), "");
  EXPECT_FLOAT_EQ(unknown->getCollisionRadius(), 0.4f);
  EXPECT_TRUE(unknown->getFlags2() & ActorSimpleModel::kSetupDone);

  // With a default costume, costume 0 and no file name builds the base
  // model from the default's definition.
  CostumeEntry base;
  std::strcpy(base.chrPath, kOwnChr);
  std::strcpy(base.idText, "ch001_c00");
  base.flags = CostumeManager::kFlagDefault;
  CostumeManager::getInstance()->addEntry(1, base);
  Hero* defaulted = hero(1, Hero::kSpawnSkipModelChange);
  EXPECT_EQ(run(*defaulted), (Steps{1, 10, 11, 13, 14}));
  EXPECT_STREQ(defaulted->getModelFile(0)->path, kOwnChr);
  EXPECT_FLOAT_EQ(defaulted->getCollisionRadius(), 0.4f);
}

// A hero the player operates takes its camera row (variant 0 offline) into
// its follow target before its play camera follows it: the camera looks
// at the height the row gives, from its distance. Other heroes keep the
// target's defaults.
TEST_F(HeroSetupTest, APlayersHeroTakesItsCameraRowBeforeItsPlayCamera) {
  CameraController::createInstance(&root_);
  Hero* player = hero(1, Hero::kSpawnPlayer);
  Hero* other = hero(1, 0);
  const TargetPoint defaults;
  for (Hero* h : {player, other}) h->registerStates();
  const TargetPoint* followed = player->getTargetRef().get<TargetPoint>();
  ASSERT_NE(followed, nullptr);
  EXPECT_FLOAT_EQ(followed->getHeightVector().y, 1.5f);
  EXPECT_FLOAT_EQ(followed->getCameraDistance(), 4.0f);
  EXPECT_FLOAT_EQ(followed->getLookFraction(), 0.8f);
  ASSERT_TRUE(player->getCameraUnit());
  EXPECT_EQ(player->getCameraUnit()->getTargetRef().get<TargetPoint>(), followed);
  const TargetPoint* unfollowed = other->getTargetRef().get<TargetPoint>();
  ASSERT_NE(unfollowed, nullptr);
  EXPECT_FLOAT_EQ(unfollowed->getHeightVector().y, defaults.getHeightVector().y);
  EXPECT_FLOAT_EQ(unfollowed->getCameraDistance(), defaults.getCameraDistance());
}

// The start of play (180018) can reach the player's hero while its model
// still loads: its revival waits for the end of the set-up, which makes the
// play camera it switches on.
TEST_F(HeroSetupTest, AStartOfPlayBeforeTheSetUpHasFinishedRevivesTheHeroWhenItHas) {
  CameraController::createInstance(&root_);
  Hero* player = hero(1, Hero::kSpawnPlayer);
  GameTask::getInstance()->setPlayer(player);
  player->setModelFile(kOwnChr, 0);
  run(*player, 2);
  ASSERT_NE(player->getSetupStep(), Hero::kSetupReady);
  message::sendMessageData({0x200, 180018, 0}, message::ROUTE_LOCAL, false);
  messages_->dispatchMain(0.0f);
  EXPECT_TRUE(player->getFlags3() & Hero::kEventHold);
  EXPECT_FALSE(player->getCameraUnit());
  run(*player);
  ASSERT_EQ(player->getSetupStep(), Hero::kSetupReady);
  EXPECT_FALSE(player->getFlags3() & Hero::kEventHold);
  ASSERT_TRUE(player->getCameraUnit());
  EXPECT_TRUE(player->getCameraUnit()->isActive());
  GameTask::getInstance()->setPlayer(nullptr);
}

TEST_F(HeroSetupTest, ThePlayersOwnHeroLoadsItsMastersVoiceSheet) {
  SoundManager* sound = SoundManager::getInstance();
  Hero* player = hero(1, Hero::kSpawnPlayer);
  Hero* other = hero(1, Hero::kSpawnPlayer);  // a player hero, not the current player actor
  GameTask::getInstance()->setPlayer(player);
  for (Hero* h : {player, other}) {
    h->setModelFile(kOwnChr, 0);
    run(*h);
    ASSERT_EQ(h->getSetupStep(), Hero::kSetupReady);
  }
  EXPECT_STREQ(sound->cueSheetFile(player->getMasterCueSheet()), "master_m_voice");
  EXPECT_EQ(other->getMasterCueSheet(), -1);
  // The female master's sheet; the hero gives its sheet back when it goes.
  Hero* second = hero(1, Hero::kSpawnPlayer);
  second->setMasterMale(false);
  GameTask::getInstance()->setPlayer(second);
  second->setModelFile(kOwnChr, 0);
  run(*second);
  const std::int32_t sheet = second->getMasterCueSheet();
  EXPECT_STREQ(sound->cueSheetFile(sheet), "master_f_voice");
  GameTask::getInstance()->setPlayer(nullptr);
  second->destroyNow();
  EXPECT_STREQ(sound->cueSheetFile(sheet), "");
}

TEST_F(HeroSetupTest, OfflineOnlyThePlayersHeroStaysHeldUntilItsStageLetsItGo) {
  Hero* other = hero(1, Hero::kSpawnSkipModelChange);
  Hero* player = hero(1, Hero::kSpawnSkipModelChange | Hero::kSpawnPlayer);
  for (Hero* h : {other, player}) {
    h->setModelFile(kOwnChr, 0);
    EXPECT_TRUE(h->hasActorFlag(ActorBase::kActorInputBlocked));
    run(*h);
    ASSERT_EQ(h->getSetupStep(), Hero::kSetupReady);
  }
  EXPECT_FALSE(other->hasActorFlag(ActorBase::kActorInputBlocked));
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorInputBlocked));

  // The stage's start (an int 1) releases it, a 0 holds it again.
  message::sendMessageWithInt({0x200, 180058, 0}, message::ROUTE_LOCAL, false, 1);
  messages_->dispatchMain(0.0f);
  EXPECT_FALSE(player->hasActorFlag(ActorBase::kActorInputBlocked));
  message::sendMessageWithBool({0x200, 180058, 0}, message::ROUTE_LOCAL, false, false);
  messages_->dispatchMain(0.0f);
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorInputBlocked));
}

TEST_F(HeroSetupTest, AHeroDrivenOverTheNetworkKeepsItsDressCharmSkillEffectsResident) {
  // Dress 10 holds charm skill 3, whose effect is "eff_charm".
  using ovn::test::itemRecordTable;
  using ovn::test::itemTableRecord;
  addRecordFile(ItemData::kPath,
                {itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 3).text(32, "eff_charm")}),
                 itemRecordTable("DRESS", {itemTableRecord("DRESS").i32(0, 10).i32(48, 3)})});
  ItemData* items = ItemData::createInstance();
  ASSERT_NE(items, nullptr);
  for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
  EffectPool::createInstance();
  NetTask::create(&root_)->setSessionFlag(true);

  SpawnDescription dressed;
  dressed.dressId = 10;
  dressed.hasDress = 1;
  Hero* remote = new ("Hero") Hero(&root_, "REMOTE", 0, Hero::kSpawnSkipModelChange, 1, dressed);
  remote->addActorFlags(ActorBase::kActorNetworkSynced);
  remote->setNetIndices(1, 0);
  remote->changeController(CON_NETWORK);
  ASSERT_TRUE(remote->isNetworkDriven());
  Hero* local = new ("Hero") Hero(&root_, "LOCAL", 0, Hero::kSpawnSkipModelChange, 1, dressed);
  for (Hero* h : {remote, local}) {
    h->setModelFile(kOwnChr, 0);
    run(*h);
    ASSERT_EQ(h->getSetupStep(), Hero::kSetupReady);
  }
  EXPECT_EQ(remote->getCharmSkillEffect().residentId(), ovn::crc32String("CharmSkillEffect_1"));
  ASSERT_EQ(remote->getCharmSkillEffect().count(), 1);
  EXPECT_STREQ(remote->getCharmSkillEffect().itemName(0), "eff_charm");
  EXPECT_EQ(local->getCharmSkillEffect().residentId(), 0u);
  EffectPool::destroyInstance();
  ItemData::destroyInstance();
}

TEST_F(HeroSetupTest, TheStateTableInItsOrderAndWhoGetsWhichRow) {
  std::uint32_t count = 0;
  const Hero::StateRow* rows = Hero::stateTable(&count);
  ASSERT_EQ(count, 40u);
  // The master's wait first, then the table's order.
  EXPECT_EQ(rows[0].id, 3u);
  EXPECT_EQ(rows[1].id, 2u);
  std::vector<std::uint32_t> ids;
  for (std::uint32_t i = 0; i < count; ++i) {
    ids.push_back(rows[i].id);
    EXPECT_NE(rows[i].id, 29u);  // the major actor's own, registered before
  }
  const std::vector<std::uint32_t> expected{3,  2,  4,  5,  6,  8,  14, 40, 10, 11, 13, 23, 25, 26,
                                            27, 28, 30, 31, 24, 36, 37, 7,  12, 34, 45, 46, 50, 47,
                                            48, 49, 20, 21, 15, 42, 16, 52, 53, 54, 56, 57};
  EXPECT_EQ(ids, expected);
  const auto row = [&](std::uint32_t id) -> const Hero::StateRow& {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (rows[i].id == id) return rows[i];
    }
    return rows[0];
  };
  EXPECT_STREQ(row(16).tag, "State_SPECIALATTACK");
  EXPECT_STREQ(row(16).name, "STATE_SPECIAL_ATTACK");
  EXPECT_STREQ(row(57).tag, "State_MimicEnd");
  EXPECT_STREQ(row(57).name, "STATE_MIMICEnd");
  EXPECT_STREQ(row(52).name, "STATE_LANDING");
  EXPECT_STREQ(row(46).tag, "State_Event_Damage");
  EXPECT_STREQ(row(50).tag, "State_Event_Dead");
  EXPECT_STREQ(row(20).name, "STATE_ATTACK");

  // Masters get 3 besides 2; only the player's hero gets 52.
  struct Case {
    std::int32_t charaId;
    std::uint32_t spawnFlags;
    bool master;
    bool player;
  };
  for (const Case& c : {Case{1, 0, false, false}, Case{301, 0, true, false}, Case{302, 0, true, false},
                        Case{1, Hero::kSpawnPlayer, false, true}}) {
    const Hero* h = hero(c.charaId, c.spawnFlags);
    EXPECT_EQ(h->registersState(row(3)), c.master) << c.charaId;
    EXPECT_TRUE(h->registersState(row(2)));
    EXPECT_EQ(h->registersState(row(52)), c.player) << c.charaId;
  }

  // The built states, once, by id with their tags' names.
  Hero* h = hero(1, 0);
  h->registerStates();
  const std::uint32_t registered = h->getStateCount();
  h->registerStates();
  EXPECT_EQ(h->getStateCount(), registered);
  for (const std::uint32_t id : {14u, 20u, 21u}) {
    ASSERT_TRUE(h->changeState(id, false, 0)) << id;
    EXPECT_STREQ(h->getCurrentState()->getName(), row(id).name);
  }
}

// Counts its entries and exits.
class CountingState final : public StateBase {
public:
  CountingState(ActorBase* owner, std::uint32_t id) : StateBase(owner, "COUNTING", id) {}
  void enter(std::int32_t) override { ++enters; }
  void exit(std::uint32_t) override { ++exits; }
  int enters = 0;
  int exits = 0;
};

TEST_F(HeroSetupTest, TheSameIdWithoutForceRunsNoExitOrEnter) {
  Hero* h = hero(1, 0);
  auto* wait = new ("CountingState") CountingState(h, Hero::kStateWait);
  h->addState(wait);
  ASSERT_TRUE(h->changeState(Hero::kStateWait, false, 0));
  EXPECT_EQ(wait->enters, 1);
  h->changeState(Hero::kStateWait, false, 0);
  EXPECT_EQ(wait->enters, 1);
  EXPECT_EQ(wait->exits, 0);
  // Forced, the state restarts.
  h->changeState(Hero::kStateWait, true, 0);
  EXPECT_EQ(wait->enters, 2);
  EXPECT_EQ(wait->exits, 1);
}

TEST_F(HeroSetupTest, TheReturnToIdle) {
  Hero* h = hero(1, 0);
  h->setActive(true);
  h->changeController(CON_PAD);

  // On the ground: the wait, or the landing after an action begun in the
  // air (the mark goes).
  h->resetToIdle(false);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateWait);
  h->addFlags4(Hero::kLandingPending);
  h->resetToIdle(false);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateLanding);
  EXPECT_FALSE(h->getFlags4() & Hero::kLandingPending);
  // Asked for the wait: the wait, in the air too.
  h->addActorFlags(Hero::kActorAirborne);
  h->addFlags4(Hero::kLandingPending);
  h->resetToIdle(true);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateWait);
  // Airborne with a controller: a fall.
  h->resetToIdle(false);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateJump);
  EXPECT_EQ(h->getJumpKind(), 1);
  // Without one (kind 0), the wait.
  h->changeController(CON_NONE);
  h->resetToIdle(false);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateWait);

  // Network driven: state 0 and action class 0, the peer decides.
  NetTask* net = NetTask::create(&root_);
  net->setSessionFlag(true);
  h->addActorFlags(ActorBase::kActorNetworkSynced);
  h->setNetIndices(1, 0);
  h->changeController(CON_NETWORK);
  ASSERT_TRUE(h->isNetworkDriven());
  h->setActionMode(10);
  h->resetToIdle(true);
  EXPECT_EQ(h->getCurrentStateId(), 0u);
  EXPECT_EQ(h->getActionMode(), 0);
}

TEST_F(HeroSetupTest, TimersAndRequestsOfTheFrame) {
  Hero* h = hero(1, 0);
  h->setActive(true);
  // The hit-flag timer sets its bit when it runs out.
  h->removeActorFlags(Hero::kHitFlagReady);
  h->setHitFlagTimer(0.05f);
  h->updateBody(0.03f);
  EXPECT_FALSE(h->hasActorFlag(Hero::kHitFlagReady));
  h->updateBody(0.03f);
  EXPECT_TRUE(h->hasActorFlag(Hero::kHitFlagReady));
  // The dodge window closes when its time is up.
  h->openDodgeWindow(0.05f);
  h->postUpdate(0.03f);
  EXPECT_TRUE(h->getFlags5() & Hero::kDodgeWindow);
  h->postUpdate(0.03f);
  EXPECT_FALSE(h->getFlags5() & Hero::kDodgeWindow);
  EXPECT_FLOAT_EQ(h->getDodgeTimer(), 0.0f);
  // The mimic end waits for a free hero on the ground; the mimic start
  // goes at once and drops a repel request.
  h->addFlags5(Hero::kMimicEndRequest);
  h->setActionMode(10);
  h->preUpdate(0.016f);
  EXPECT_NE(h->getCurrentStateId(), Hero::kStateMimicEnd);
  h->setActionMode(2);
  h->preUpdate(0.016f);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateMimicEnd);
  EXPECT_FALSE(h->getFlags5() & Hero::kMimicEndRequest);
  h->addFlags5(Hero::kMimicStartRequest);
  h->addFlags3(Hero::kRepelRequest);
  h->preUpdate(0.016f);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateMimic);
  EXPECT_FALSE(h->hasRepelRequest());
  h->removeFlags5(Hero::kMimicStartRequest);
  // A repel request: the repelled state, unless the hero is down (class 12).
  h->setActionMode(12);
  h->addFlags3(Hero::kRepelRequest);
  h->preUpdate(0.016f);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateMimic);
  EXPECT_FALSE(h->hasRepelRequest());
  h->setActionMode(2);
  h->addFlags3(Hero::kRepelRequest);
  h->preUpdate(0.016f);
  EXPECT_EQ(h->getCurrentStateId(), Hero::kStateRepelled);
  EXPECT_EQ(h->getRepelMode(), 1);
}

TEST_F(HeroSetupTest, OnlineTheAiTakesOverAHeroWhoseOwnerLeft) {
  Hero* h = hero(1, 0);
  h->setActive(true);
  h->changeController(CON_NETWORK);
  h->addFlags6(0x10);  // the owner left
  h->addFlags3(0x20);  // after the start of play
  h->postUpdate(0.016f);
  EXPECT_EQ(h->getControllerKind(), CON_NETWORK);  // offline: nothing
  NetTask::create(&root_)->setOnlineFlag(0, true);
  h->postUpdate(0.016f);
  EXPECT_EQ(h->getControllerKind(), CON_AI);
  EXPECT_FALSE(h->getFlags6() & 0x10);
}

TEST_F(HeroSetupTest, TheDrawFlagIsDecidedInThePostUpdate) {
  EventManager* events = EventManager::createInstance(&root_);
  Hero* other = hero(1, 0);
  Hero* player = hero(1, Hero::kSpawnPlayer);
  for (const std::uint8_t shown : {1, 0}) {
    events->drawAllHeroes_ = shown;
    for (Hero* h : {other, player}) h->postUpdate(0.016f);
    EXPECT_EQ((other->getFlags4() & Hero::kDrawModel) != 0, shown != 0);
    EXPECT_TRUE(player->getFlags4() & Hero::kDrawModel);
  }
}

}  // namespace
}  // namespace vask::test

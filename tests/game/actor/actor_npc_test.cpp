// The pad-driven master and the home-base NPC: their messages (placing,
// showing, views, paused input, the state batch), the gravity after a fall,
// the NPC's head look at the player by angle and the bonus icon's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_npc.h"
#include "game/actor/master_states.h"
#include "game/resource/animated_model.h"
#include "game/actor/actor_pad_master.h"
#include "game/camera/camera_unit.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/controller_npc.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/camera_holder.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

message::messageData messageOf(std::int32_t code) {
  message::messageData m;
  m.category = 512;
  m.code = code;
  return m;
}

class HomeBaseTest : public ModelActorFixture {
protected:
  void TearDown() override {
    destroyActors();
    CostumeManager::destroyInstance();
    destroyHeroData();
    Actor_Master::setSharedTurnRate(Actor_Master::kDefaultTurnRate);
    ModelActorFixture::TearDown();
  }
  // Hero data with character 301's jump: no rise speed, a rise deceleration
  // of 20 at time scale 1, then a fall with gravity 4 (move 9) blending back
  // over 2 s (move 10); a jump speed of 2 (move 4) and a side speed of 3
  // (move 5). The air control's rates (hero table rows 4 to 8): side 2,
  // forward 1, braking 4, decay 1, forward factor at least 0.25.
  static ovn::test::DbRecord masterRow() {
    ovn::test::DbRecord row(256);
    row.text(0, "ch301").f32(44, 2.0f).f32(48, 3.0f).f32(64, 20.0f).f32(68, 4.0f).f32(72, 2.0f).f32(76, 1.0f);
    return row;
  }
  void loadMasterParameters(const ovn::test::DbRecord& row = masterRow()) {
    std::vector<ovn::test::DbRecord> common;
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 4.0f, 1.0f, 0.25f}) {
      common.push_back(ovn::test::DbRecord(4).f32(0, value));
    }
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable({row}),
                                                 ovn::test::heroTable("HeroCommonParameter", common)})
                .bytes);
    startDatabaseLoad();
    bool loaded = false;
    for (int frame = 0; frame < 1000 && !loaded; ++frame) {
      loaded = !loadHeroDatabases();
      settle();
    }
    ASSERT_TRUE(loaded && areHeroDatabasesLoaded());
    ASSERT_EQ(heroParameterBlock(301, 0)->move9, 4.0f);
  }
  ActorMaster* makePadMaster() {
    return new ("AS") ActorMaster(root_, "BC_NPC_PAD", 301, 0, 0);
  }
  // A pad master of character 301 through its set-up, with a fake runtime.
  void readyPadMaster(ActorMaster*& master, FakeMotionRuntime*& runtime,
                      const ovn::test::DbRecord& row = masterRow()) {
    ASSERT_NO_FATAL_FAILURE(loadMasterParameters(row));
    CostumeManager::createInstance();
    CostumeEntry entry;
    std::strcpy(entry.chrPath, "hero.msr");
    std::strcpy(entry.idText, "MASTER_DEFAULT");
    entry.flags = CostumeManager::kFlagDefault;
    CostumeManager::getInstance()->addEntry(301, entry);
    master = makePadMaster();
    master->setActive(true);
    bool ready = false;
    for (int pass = 0; pass < 2000 && !ready; ++pass) {
      ready = master->query();
      settle();
    }
    ASSERT_TRUE(ready);
    runtime = new FakeMotionRuntime();
    master->setMotionCommand(runtime);
  }
  ActorNpc* makeNpc(const char* name, std::uint8_t partner = 0) {
    return new ("AS") ActorNpc(root_, name, 302, 0, 0, partner);
  }
};

TEST_F(HomeBaseTest, PlacingWithoutVectorsGoesToTheOriginAndOtherNamesAreIgnored) {
  ActorMaster* master = makePadMaster();
  ActorNpc* npc = makeNpc("BC_NPC_A");
  for (ActorBase* actor : {static_cast<ActorBase*>(master), static_cast<ActorBase*>(npc)}) {
    actor->setPosition(Vector4{5.0f, 1.0f, 5.0f, 0.0f});
    actor->setRotation(Vector4{0.0f, 2.0f, 0.0f, 0.0f});
  }
  message::messageData other = messageOf(180016);
  other.data.pushId(ovn::crc32String("SOMEONE_ELSE"));
  other.data.pushVector(Vector4{9.0f, 9.0f, 9.0f, 0.0f});
  master->onMessage(other);
  npc->onMessage(other);
  EXPECT_EQ(master->getPosition().x, 5.0f);
  EXPECT_EQ(npc->getPosition().x, 5.0f);

  for (ActorBase* actor : {static_cast<ActorBase*>(master), static_cast<ActorBase*>(npc)}) {
    message::messageData place = messageOf(180016);
    place.data.pushId(actor->getNameHash());
    if (actor == master) {
      master->onMessage(place);
    } else {
      npc->onMessage(place);
    }
    EXPECT_EQ(actor->getPosition().x, 0.0f);
    EXPECT_EQ(actor->getPosition().z, 0.0f);
    EXPECT_EQ(actor->getRotation().y, 0.0f);
  }
  EXPECT_TRUE(npc->isActorActive());
}

TEST_F(HomeBaseTest, TheMasterIsHeldAtActivationAndLetGoByAByteOrTheStagesInt) {
  ActorMaster* master = makePadMaster();
  master->onMessage(messageOf(180018));
  EXPECT_TRUE(master->getActorFlags() & ActorBase::kActorInputBlocked);
  // The stage's start-ready notice carries an int, other senders a flag
  // byte; a missing value holds. Each case starts from the other state.
  struct Case {
    const char* what;
    int kind;  // 0 int, 1 byte, 2 nothing
    int value;
    bool blocked;
  };
  const Case cases[] = {
      {"int 1 lets go", 0, 1, false}, {"int 0 holds", 0, 0, true},     {"byte true lets go", 1, 1, false},
      {"byte false holds", 1, 0, true}, {"int 7 lets go", 0, 7, false}, {"no value holds", 2, 0, true},
  };
  for (const Case& c : cases) {
    message::messageData flip = messageOf(180058);
    flip.data.pushBool(c.blocked);
    master->onMessage(flip);
    ASSERT_EQ((master->getActorFlags() & ActorBase::kActorInputBlocked) != 0, !c.blocked) << c.what;
    message::messageData m = messageOf(180058);
    if (c.kind == 0) m.data.pushInt(c.value);
    if (c.kind == 1) m.data.pushBool(c.value != 0);
    master->onMessage(m);
    EXPECT_EQ((master->getActorFlags() & ActorBase::kActorInputBlocked) != 0, c.blocked) << c.what;
  }
}

TEST_F(HomeBaseTest, TheSpawnsResetsAndARandomIdleStartOnceTheIdlePlays) {
  ASSERT_NO_FATAL_FAILURE(loadMasterParameters());
  CostumeManager::createInstance();
  CostumeEntry entry;
  std::strcpy(entry.chrPath, "hero.msr");
  std::strcpy(entry.idText, "NPC_DEFAULT");
  entry.flags = CostumeManager::kFlagDefault;
  CostumeManager::getInstance()->addEntry(302, entry);
  ActorNpc* npc = makeNpc("BC_NPC_A");
  npc->setActive(true);
  bool ready = false;
  for (int pass = 0; pass < 2000 && !ready; ++pass) {
    ready = npc->query();
    settle();
  }
  ASSERT_TRUE(ready);
  AnimatedModel* model = npc->getModel(-1);
  ASSERT_NE(model, nullptr);

  // The model reset stops what played; the state reset re-enters the wait.
  model->playMotion(0, 0, 1.0f, 0.0f, -1.0f, true, true);
  npc->changeState(Actor_Master::kStateWalk, true, 0);
  npc->resetModel();
  EXPECT_LT(model->getMotionId(0), 0);
  npc->resetState();
  EXPECT_EQ(npc->getCurrentStateId(), Actor_Master::kStateWait);

  // The random start waits for the idle motion, then jumps into it once.
  npc->startRandomIdle();
  EXPECT_TRUE(npc->isIdleResetRequested());
  EXPECT_TRUE(npc->isRandomIdlePending());
  npc->execute(1.0f / 30.0f);
  EXPECT_TRUE(npc->isRandomIdlePending());
  model->playMotion(0, 0, 1.0f, 0.0f, -1.0f, true, true);
  const float end = model->getMotionEndFrame(0);
  ASSERT_GT(end, 0.0f);
  ovn::setRandomSeed(7);
  npc->execute(1.0f / 30.0f);
  EXPECT_FALSE(npc->isRandomIdlePending());
  EXPECT_GE(model->getMotionFrame(0), 0.0f);
  EXPECT_LE(model->getMotionFrame(0), end);
}

TEST_F(HomeBaseTest, ShowingTakesItsByteAndAnEmptyPayloadHides) {
  ActorMaster* master = makePadMaster();
  ActorNpc* npc = makeNpc("BC_NPC_A");
  npc->onMessage(messageOf(180017));
  EXPECT_TRUE(npc->isHiddenByScene());
  message::messageData show = messageOf(180017);
  show.data.pushBool(true);
  npc->onMessage(show);
  EXPECT_FALSE(npc->isHiddenByScene());
  master->onMessage(messageOf(180017));
  EXPECT_TRUE(master->isHiddenByScene());
  master->onMessage(show);
  EXPECT_FALSE(master->isHiddenByScene());
}

TEST_F(HomeBaseTest, TheViewMessageTogglesFromNoCameraToThirdPerson) {
  ActorMaster* master = makePadMaster();
  ASSERT_EQ(master->getViewMode(), ActorMaster::kViewNone);
  master->onMessage(messageOf(180052));
  EXPECT_EQ(master->getViewMode(), ActorMaster::kViewThirdPerson);
  master->onMessage(messageOf(180052));
  EXPECT_EQ(master->getViewMode(), ActorMaster::kViewFirstPerson);
  message::messageData given = messageOf(180052);
  given.data.intsB.push(-1);
  master->onMessage(given);
  EXPECT_EQ(master->getViewMode(), ActorMaster::kViewNone);
}

TEST_F(HomeBaseTest, WhileInputIsPausedNeitherBodyNorMoveRun) {
  ActorMaster* master = makePadMaster();
  master->setActive(true);
  message::messageData pause = messageOf(180021);
  pause.data.pushBool(true);
  master->onMessage(pause);
  ASSERT_TRUE(master->isInputPaused());
  master->setMoveSpeed(3.0f);
  master->addFlags3(Actor_Master::kWalking);
  master->move(1.0f);
  EXPECT_EQ(master->getPosition().z, 0.0f);
  master->getController()->setStick(1.0f, Vector4{});
  master->updateBody(0.1f);
  EXPECT_NE(master->getCurrentStateId(), Actor_Master::kStateWalk);
  message::messageData resume = messageOf(180021);
  resume.data.pushBool(false);
  master->onMessage(resume);
  master->move(1.0f);
  EXPECT_NEAR(master->getPosition().z, 3.0f, 1e-5f);
}

TEST_F(HomeBaseTest, GravityIsBackToNormalAtTheFirstMoveAfterLanding) {
  loadMasterParameters();
  ActorMaster* master = makePadMaster();
  master->addActorFlags(ActorBase::kActorAirborne);
  master->beginFall();
  EXPECT_EQ(master->getGravity(), 4.0f);
  master->move(0.5f);  // a quarter of the blend
  EXPECT_NEAR(master->getGravity(), 4.0f + (9.8f - 4.0f) * 0.25f, 1e-4f);
  master->removeActorFlags(ActorBase::kActorAirborne);  // the ground
  master->move(0.01f);
  EXPECT_EQ(master->getGravity(), 9.8f);
  EXPECT_FALSE(master->getFlags3() & Actor_Master::kGravityBlend);
}

TEST_F(HomeBaseTest, TheStateBatchOffersOtherCharactersToTheHeadLook) {
  ActorMaster* master = makePadMaster();
  message::messageData pin = messageOf(180051);
  pin.data.pushId(ovn::crc32String("PINNED"));
  master->onMessage(pin);
  master->offerLookCandidate(Vector4{0.0f, 0.0f, 3.0f, 0.0f}, ovn::crc32String("NEAR"));
  master->offerLookCandidate(Vector4{0.0f, 0.0f, 10.0f, 0.0f}, ovn::crc32String("PINNED"));
  EXPECT_EQ(master->getLookTargetId(), ovn::crc32String("PINNED"));  // a pinned target counts as 0 m
  EXPECT_EQ(master->getLookTargetDistance(), 0.0f);
  master->offerLookCandidate(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, ovn::crc32String("NEARER"));
  EXPECT_EQ(master->getLookTargetId(), ovn::crc32String("PINNED"));
  // Unpinned, the nearer candidate wins.
  master->onMessage(messageOf(180051));
  EXPECT_EQ(master->getLookTargetId(), 0u);
  master->offerLookCandidate(Vector4{0.0f, 0.0f, 3.0f, 0.0f}, ovn::crc32String("NEAR"));
  master->offerLookCandidate(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, ovn::crc32String("NEARER"));
  EXPECT_EQ(master->getLookTargetId(), ovn::crc32String("NEARER"));
  // A batch that claims more records than it holds is read to its end.
  message::messageData batch = messageOf(180118);
  batch.data.intsB.push(0);
  batch.data.intsB.push(0x7FFFFFFF);
  master->onMessage(batch);
}

TEST_F(HomeBaseTest, TheNpcControllerFollowsTheNpcsOwnFollowData) {
  ActorNpc* npc = makeNpc("BC_NPC_A");
  auto* controller = dynamic_cast<ControllerNpc*>(npc->findController(CON_AI_BASECAMP_NPC));
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->getOwnerNpc(), static_cast<NpcFollower*>(npc));
  // Following is off until the home base switches it on; the halt needs
  // both flags.
  EXPECT_FALSE(npc->isFollowEnabled());
  npc->setFollowEnabled(true);
  npc->setFollowTarget(Vector4{1.0f, 0.0f, 2.0f, 1.0f}, 0.5f);
  npc->setHaltFlag(0, true);
  EXPECT_FALSE(npc->isNpcHalted());
  npc->setHaltFlag(1, true);
  npc->setHaltFlag(2, false);  // no third flag
  EXPECT_TRUE(npc->isNpcHalted());
  EXPECT_EQ(npc->getFollowTarget().z, 2.0f);
  EXPECT_EQ(npc->getFollowYaw(), 0.5f);
  // Its set-up has not answered yet.
  EXPECT_TRUE(npc->isNpcLoading());
}

TEST_F(HomeBaseTest, TheNpcLooksAtAPlayerAheadButNotFarToTheSide) {
  ActorNpc* npc = makeNpc("BC_NPC_A");
  ActorNpc* player = makeNpc("BC_NPC_PLAYER");
  const float yaw120 = 120.0f * ovn::math::kPi / 180.0f;
  const struct {
    Vector4 position;
    bool looked;
  } cases[] = {
      {{0.0f, 0.0f, 10.0f, 0.0f}, true},                                     // range 15
      {{10.0f * std::sin(yaw120), 0.0f, 10.0f * std::cos(yaw120), 0.0f}, false},  // range about 5.5
      {{5.0f * std::sin(yaw120), 0.0f, 5.0f * std::cos(yaw120), 0.0f}, true},
  };
  for (const auto& c : cases) {
    player->setPosition(c.position);
    npc->lookAtPlayer(c.position, player->getNameHash());
    EXPECT_EQ(npc->isLookingAtActor(), c.looked) << c.position.x << " " << c.position.z;
  }
  // While the NPC walks it never turns its head.
  player->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  npc->getController()->setStick(0.5f, Vector4{});
  npc->lookAtPlayer(player->getPosition(), player->getNameHash());
  EXPECT_FALSE(npc->isLookingAtActor());
  EXPECT_EQ(npc->getLookBlend(), 0.4f);
  EXPECT_EQ(npc->getLookReleaseBlend(), 0.4f);
}

TEST_F(HomeBaseTest, TheIconShowsForItsCharacterInFrontOfTheCameraAndNeverForThePartner) {
  GameTask* game = GameTask::createInstance(root_);
  auto* player = new ("CameraHolder") CameraHolder(root_);
  game->setPlayer(player);
  // The camera at (0, 2, -10) looking along +z.
  player->giveCamera(CameraUnitPtr(
      std::make_shared<FixedCameraUnit>(2, Vector4{0.0f, 2.0f, -10.0f, 0.0f}, Vector4{0.0f, 2.0f, 0.0f, 0.0f})));
  ActorNpc* npc = makeNpc("BC_NPC_A");
  ActorNpc* partner = makeNpc("BC_NPC_B", 1);
  EXPECT_TRUE(partner->isPartner());

  message::messageData other = messageOf(180039);
  other.data.intsB.push(5);
  other.data.pushBool(true);
  npc->onMessage(other);
  EXPECT_EQ(npc->getBonusIcon().shown, 0);

  message::messageData on = messageOf(180039);
  on.data.intsB.push(302);
  on.data.pushBool(true);
  npc->onMessage(on);
  partner->onMessage(on);
  EXPECT_EQ(npc->getBonusIcon().shown, 1);
  EXPECT_TRUE(npc->isIconVisible());
  EXPECT_EQ(partner->getBonusIcon().shown, 1);  // kept, but the partner never draws it

  // Behind the camera: not visible this frame.
  npc->setPosition(Vector4{0.0f, 0.0f, -20.0f, 0.0f});
  npc->onMessage(on);
  EXPECT_FALSE(npc->isIconVisible());

  message::messageData off = messageOf(180039);
  off.data.intsB.push(302);
  npc->onMessage(off);
  EXPECT_EQ(npc->getBonusIcon().shown, 0);
  game->clearPlayer(player);
}

TEST_F(HomeBaseTest, TheJumpStartsRisesFallsAndLandsBackInTheWaitState) {
  ActorMaster* master = nullptr;
  FakeMotionRuntime* runtime = nullptr;
  ASSERT_NO_FATAL_FAILURE(readyPadMaster(master, runtime));
  EXPECT_EQ(master->getViewMode(), ActorMaster::kViewThirdPerson);
  EXPECT_EQ(master->getControllerKind(), CON_PAD);
  EXPECT_EQ(master->getPosition().z, 48.0f);

  // The pad asks for a jump: the start list plays until it ends.
  master->getController()->getCommandInput().setCommand(5);
  master->updateBody(1.0f / 30.0f);
  ASSERT_EQ(master->getCurrentStateId(), ActorMaster::kStateJumpStart);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("JUMP_START"));
  runtime->markEnded();
  master->getCurrentState()->control(1.0f / 30.0f);
  ASSERT_EQ(master->getCurrentStateId(), ActorMaster::kStateJump);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("JUMP"));
  EXPECT_TRUE(master->hasActorFlag(ActorBase::kActorAirborne | ActorMaster::kRising));
  EXPECT_TRUE(master->getFlags3() & Actor_Master::kJumpRise);
  // Without a rise speed the first step already falls: gravity 4 starts
  // blending back at once.
  master->move(1.0f / 30.0f);
  EXPECT_FALSE(master->hasActorFlag(ActorMaster::kRising));
  EXPECT_TRUE(master->getFlags3() & Actor_Master::kGravityBlend);
  EXPECT_NEAR(master->getGravity(), 4.0f + (9.8f - 4.0f) / 60.0f, 1e-4f);
  // No new jump start from the jump state itself.
  master->getController()->getCommandInput().setCommand(5);
  master->updateBody(1.0f / 30.0f);
  EXPECT_EQ(master->getCurrentStateId(), ActorMaster::kStateJump);
  // The ground: landing, then the wait state at the end of its list.
  master->removeActorFlags(ActorBase::kActorAirborne);
  master->getCurrentState()->control(1.0f / 30.0f);
  ASSERT_EQ(master->getCurrentStateId(), ActorMaster::kStateLanding);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("LANDING"));
  master->move(1.0f / 30.0f);
  EXPECT_EQ(master->getGravity(), 9.8f);
  runtime->markEnded();
  master->getCurrentState()->update(1.0f / 30.0f);
  EXPECT_EQ(master->getCurrentStateId(), Actor_Master::kStateWait);
}

// The walk takes its top boost from the run speed multiplier (extra 2, row
// +32) of character 301, not from the run charge time (extra 1, row +28).
TEST_F(HomeBaseTest, TheWalkBoostsBySpeedMultiplierAtAFullStick) {
  ActorMaster* master = nullptr;
  FakeMotionRuntime* runtime = nullptr;
  ovn::test::DbRecord row = masterRow();
  row.f32(16, 1.0f).f32(20, 2.0f).f32(40, 1.0f).f32(28, 0.5f).f32(32, 3.0f);
  ASSERT_NO_FATAL_FAILURE(readyPadMaster(master, runtime, row));
  master->getController()->setStick(1.0f, Vector4{});
  master->updateBody(1.0f / 30.0f);
  ASSERT_EQ(master->getCurrentStateId(), Actor_Master::kStateWalk);
  master->getCurrentState()->control(1.0f / 30.0f);
  master->getCurrentState()->update(1.0f / 30.0f);
  // speed 1 / 1 x 2 x stick 1 x boost ((3 - 1) x 1 + 1)
  EXPECT_FLOAT_EQ(master->getMoveSpeed(), 6.0f);
}

TEST_F(HomeBaseTest, AirControlSteersTheJumpByItsFactorsWithinTheirLimits) {
  ActorMaster* master = nullptr;
  FakeMotionRuntime* runtime = nullptr;
  ASSERT_NO_FATAL_FAILURE(readyPadMaster(master, runtime));
  ControllerBase* pad = master->getController();
  const float pi = ovn::math::kPi;
  master->setRotation(Vector4{});
  Actor_Master::setSharedTurnRate(0.0f);  // the facing stays along +z
  pad->setStick(1.0f, Vector4{});
  master->startJump();
  ASSERT_EQ(master->getCurrentStateId(), ActorMaster::kStateJump);
  EXPECT_EQ(master->getForwardFactor(), 0.0f);  // nothing carried over from a walk
  // Frames of 0.25 s: the stick, then the factors and the jump's extra
  // velocity (jump speed 2 x forward ahead, side speed 3 x side).
  const struct {
    std::int32_t view;
    float turnRate;
    float amount;
    float yaw;
    float forward;
    float side;
    Vector4 velocity;
  } frames[] = {
      {ActorMaster::kViewThirdPerson, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f, {0.0f, 0.0f, 0.5f, 0.0f}},  // the minimum at once
      {ActorMaster::kViewThirdPerson, 0.0f, 1.0f, 0.0f, 0.75f, 0.0f, {0.0f, 0.0f, 1.5f, 0.0f}},  // 2 x 0.25 x 1 ahead
      {ActorMaster::kViewThirdPerson, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, {0.0f, 0.0f, 2.0f, 0.0f}},   // capped at 1
      {ActorMaster::kViewThirdPerson, 0.0f, 0.0f, 0.0f, 0.75f, 0.0f, {0.0f, 0.0f, 1.5f, 0.0f}},  // decay 0.25 x 1
      // The facing turns by the turn rate x 0.25 s only, and the velocity follows it.
      {ActorMaster::kViewThirdPerson, 1.0f, 1.0f, pi / 2, 1.0f, 0.0f,
       {2.0f * std::sin(0.25f), 0.0f, 2.0f * std::cos(0.25f), 0.0f}},
      // Without a view the facing takes the stick's yaw and the factors
      // measure it against +z: braking backwards, side steps sideways; no
      // velocity.
      {ActorMaster::kViewNone, 100.0f, 1.0f, pi, 0.25f, 0.0f, {}},
      {ActorMaster::kViewNone, 100.0f, 1.0f, pi / 2, 0.25f, -0.5f, {}},
      {ActorMaster::kViewNone, 100.0f, 1.0f, pi / 2, 0.25f, -1.0f, {}},
      {ActorMaster::kViewNone, 100.0f, 1.0f, pi / 2, 0.25f, -1.0f, {}},  // limited to -1
      {ActorMaster::kViewNone, 100.0f, 1.0f, -pi / 2, 0.25f, -0.5f, {}},
      {ActorMaster::kViewNone, 100.0f, 0.0f, 0.0f, 0.25f, -0.25f, {}},
      // First person: the stick's yaw carries the stick amount x jump speed.
      {ActorMaster::kViewFirstPerson, 0.0f, 0.5f, pi / 2, 0.75f, -0.25f, {1.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    const auto& f = frames[i];
    master->setViewMode(f.view);
    Actor_Master::setSharedTurnRate(f.turnRate);
    pad->setStick(f.amount, Vector4{0.0f, f.yaw, 0.0f, 0.0f});
    master->updateBody(0.25f);
    EXPECT_NEAR(master->getForwardFactor(), f.forward, 1e-5f) << i;
    EXPECT_NEAR(master->getSideFactor(), f.side, 1e-5f) << i;
    EXPECT_NEAR(master->extraVelocity().x, f.velocity.x, 1e-5f) << i;
    EXPECT_NEAR(master->extraVelocity().z, f.velocity.z, 1e-5f) << i;
    if (i == 4) {
      EXPECT_NEAR(master->getRotation().y, 0.25f, 1e-5f);
    }
  }
}

TEST_F(HomeBaseTest, TheHeadLookPausesAfterTwoSecondsWalkingAndAfterItsDrawnTimeStanding) {
  ActorMaster* master = makePadMaster();
  ActorNpc* other = makeNpc("BC_NPC_OTHER");
  other->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  master->offerLookCandidate(other->getPosition(), other->getNameHash());
  ASSERT_EQ(master->getLookTargetId(), other->getNameHash());
  ControllerBase* pad = master->getController();

  // Walking: the head looks for 2 s, then rests 3 s.
  pad->setStick(1.0f, Vector4{});
  for (int frame = 0; frame < 4; ++frame) {
    master->updateBody(0.5f);
    EXPECT_TRUE(master->isLookingAtActor());
  }
  EXPECT_EQ(master->getLookPause(), 0.0f);
  master->updateBody(0.5f);
  EXPECT_EQ(master->getLookPause(), 3.0f);
  master->updateBody(1.0f);
  EXPECT_FALSE(master->isLookingAtActor());
  EXPECT_EQ(master->getLookTime(), 0.0f);
  EXPECT_EQ(master->getLookPause(), 2.0f);

  // Standing: the rest runs out, then a look of 2 to 4 s and a rest of 2 to 6 s.
  pad->setStick(0.0f, Vector4{});
  master->updateBody(1.0f);
  master->updateBody(1.0f);
  EXPECT_FALSE(master->isLookingAtActor());
  EXPECT_LE(master->getLookPause(), 0.0f);
  int frames = 0;
  for (; frames < 20 && master->getLookPause() <= 0.0f; ++frames) {
    master->updateBody(0.25f);
    EXPECT_TRUE(master->isLookingAtActor());
  }
  EXPECT_GT(frames * 0.25f, 2.0f);
  EXPECT_LE(frames * 0.25f, 4.25f);
  EXPECT_GE(master->getLookPause(), 2.0f);
  EXPECT_LE(master->getLookPause(), 6.0f);

  // A pinned target ends the rest and holds the look.
  message::messageData pin = messageOf(180051);
  pin.data.pushId(other->getNameHash());
  master->onMessage(pin);
  master->updateBody(0.25f);
  EXPECT_TRUE(master->isLookingAtActor());
  EXPECT_EQ(master->getLookPause(), 3.0f);
  EXPECT_EQ(master->getLookTime(), 0.0f);
}

}  // namespace
}  // namespace vask::test

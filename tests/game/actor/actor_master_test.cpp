// The master actor and its wait and walk states on the test body: the
// set-up with its default costume, the turn limit of the walk, the player's
// camera too near, the cloth-sound cue names, the idle and stop lists of the
// wait-motion index, and the walk's stop phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_master.h"
#include "game/actor/master_states.h"
#include "game/camera/camera_unit.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/basecamp.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/camera_holder.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The same number appears as text in the home-base record, whose row is keyed "ch301", so both
// must change together.
constexpr std::int32_t kMasterChara = 301;

class ActorMasterTest : public ModelActorFixture {
protected:
  // The base fixture comes first, then the costume table with one default entry for character 301.
  // Both have to stand before a test calls makeMaster(), which names no model file of its own.
  void SetUp() override {
    ModelActorFixture::SetUp();
    CostumeManager::createInstance();
    CostumeEntry entry;
    std::strcpy(entry.chrPath, "hero.msr");
    std::strcpy(entry.idText, "MASTER_DEFAULT");
    entry.flags = CostumeManager::kFlagDefault;
    CostumeManager::getInstance()->addEntry(kMasterChara, entry);
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    spec.radius = 0.5f;
    spec.height = 2.0f;
    spec.setupCount = 1;  // wait-motion index 1
    // The default costume above points at hero.msr, so this second set-up file stays unread until
    // a test registers a costume with "index1.msr".
    addFile("index1.msr", ovn::test::writeModelSetup(spec));
    // The rate is shared by the masters and outlives a single test. Setting it each time keeps the
    // expected turn angles independent of the test order.
    Actor_Master::setSharedTurnRate(Actor_Master::kDefaultTurnRate);
  }
  // Actors go first, while the managers they may still refer to exist. The home base is destroyed
  // here for every test, though a single test creates it.
  void TearDown() override {
    destroyActors();
    Basecamp::destroyInstance();
    CostumeManager::destroyInstance();
    ModelActorFixture::TearDown();
  }
  Actor_Master* makeMaster() {
    // The tests never delete the master. It hangs under root_ and goes with destroyActors().
    auto* master = new ("Actor_Master") Actor_Master(root_, "BC_NPC_TEST", kMasterChara, 0, 0);
    master->setActive(true);
    return master;
  }
  // Polls query() until the set-up reports its end and lets pending work settle between passes.
  // The bound of 2000 turns a set-up that never ends into a false result instead of a hang.
  bool setUpMaster(Actor_Master* master) {
    for (int pass = 0; pass < 2000; ++pass) {
      if (master->query()) return true;
      settle();
    }
    return false;
  }
  // A fake runtime in place of the player of the files; the wait state is
  // entered again so that it plays its idle list on it.
  FakeMotionRuntime* giveRuntime(Actor_Master* master) {
    auto* runtime = new FakeMotionRuntime();
    master->setMotionCommand(runtime);
    // The runtime has to be in place before this change, since entering the state is what starts
    // the idle list on it.
    master->changeState(Actor_Master::kStateWait, true, 0);
    return runtime;
  }
};

TEST_F(ActorMasterTest, WithoutAMotionCommandFileTheSetUpEndsInTheWaitState) {
  Actor_Master* master = makeMaster();
  ASSERT_TRUE(setUpMaster(master));
  // Both counters stop at 14, so a missing motion command file does not hold the set-up at an
  // earlier stage.
  EXPECT_EQ(master->getMasterSetupStage(), 14);
  EXPECT_EQ(master->getMotionLoadStage(), 14);
  EXPECT_EQ(master->getMotionCommand(), nullptr);
  EXPECT_EQ(master->getCurrentStateId(), Actor_Master::kStateWait);
  EXPECT_NE(master->getModel(-1), nullptr);
  EXPECT_NE(master->getMoveCollision(), nullptr);
  EXPECT_TRUE(master->getClassBits() & ActorBase::kClassMaster);
  EXPECT_EQ(master->getCategory(), Actor_Master::kCategory);
  EXPECT_TRUE(master->onActorEvent(12345));
  EXPECT_EQ(master->getFaceControl().getExpression(), -1);  // the body has no face motions
}

TEST_F(ActorMasterTest, TheModelActorsEyeLookHookFadesTheFacesLookOut) {
  Actor_Master* master = makeMaster();
  // A look has to be running first, with its weight rising, so that the fade out shows as a change
  // of sign in the speed.
  master->getFaceControl().lookAtCamera(FaceControl::kAxisHorizontal, 0.5f, 1.0f);
  // The call goes through the base class reference, which shows that the model actor's hook
  // reaches the master's face control.
  ActorSimpleModel& model = *master;
  model.stopEyeLook(0.2f);
  EXPECT_EQ(master->getFaceControl().getLookWeightSpeed(), -0.2f);
}

TEST_F(ActorMasterTest, TheWalkTurnsAtMostTheTurnLimitTheShortWay) {
  Actor_Master* master = makeMaster();
  master->setMoveSpeed(1.0f);
  // In the third case the plain difference is -6. Adding 2 pi gives about 0.28, which is below the
  // limit of 1.57, so the target is reached in one step. The result is -3.0 and not 3.28: the yaw
  // is brought back into the range from -pi to pi.
  const struct {
    float from;
    float to;
    bool limited;
    float expected;
  } cases[] = {
      {0.0f, 3.0f, true, 1.57f},    // 1.57 x 10 x 0.1 s
      {0.0f, -3.0f, true, -1.57f},
      {3.0f, -3.0f, true, -3.0f},   // 0.28 across pi, not 6 back
      {0.0f, 1.0f, true, 1.0f},     // within the limit
      {0.0f, 3.0f, false, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    master->setTurnLimited(c.limited);
    master->setMoveDirection(Vector4{0.0f, c.to, 0.0f, 0.0f});
    // Position and rotation start fresh in each case, so no step adds to the one before.
    Vector4 p{};
    Vector4 r{0.0f, c.from, 0.0f, 0.0f};
    master->turnAndMove(p, r, 0.1f);
    EXPECT_NEAR(r.y, c.expected, 1e-4f);
    // The step follows the yaw after the turn, not the wished direction. With speed 1 over 0.1 s
    // its length is 0.1; in the first case the yaw is 1.57, so nearly all of it falls on x.
    EXPECT_NEAR(p.x, std::sin(r.y) * 0.1f, 1e-5f);
    EXPECT_NEAR(p.z, std::cos(r.y) * 0.1f, 1e-5f);
  }
  // Without speed the walk neither turns nor moves.
  master->setMoveSpeed(0.0f);
  Vector4 p{};
  Vector4 r{0.0f, 0.5f, 0.0f, 0.0f};
  // The last case left the direction at 3.0 and the limit off, so a turn would show at once. The
  // yaw stays at 0.5 because the speed is zero.
  master->turnAndMove(p, r, 0.1f);
  EXPECT_EQ(r.y, 0.5f);
  EXPECT_EQ(p.x, 0.0f);
}

TEST_F(ActorMasterTest, ThePlayersCameraEyeTooNearHidesTheMasterUnlessFirstPerson) {
  GameTask* game = GameTask::createInstance(root_);
  auto* player = new ("CameraHolder") CameraHolder(root_);
  game->setPlayer(player);
  Actor_Master* master = makeMaster();
  ASSERT_TRUE(setUpMaster(master));
  master->setPresent(true);
  master->setPosition(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  // The first eye is 0.707 away on the ground plane and hides the master, though its height of 1.7
  // would make the full distance about 1.84. The second is 0.806 away and does not. So height is
  // left out, and the limit lies between the two.
  const struct {
    std::int32_t kind;
    Vector4 eye;
    bool present;
  } cases[] = {
      {2, {0.5f, 1.7f, 0.5f, 0.0f}, false},  // 0.71 horizontally
      {2, {0.8f, 0.0f, 0.1f, 0.0f}, true},
      {7, {0.1f, 1.7f, 0.0f, 0.0f}, true},  // the first-person unit
  };
  for (const auto& c : cases) {
    player->giveCamera(CameraUnitPtr(std::make_shared<FixedCameraUnit>(c.kind, c.eye, Vector4{})));
    // An earlier case may have hidden the master, so it is shown again before each check.
    master->setPresent(true);
    master->execute(1.0f / 30.0f);
    EXPECT_EQ(master->isPresent(), c.present) << c.kind << " " << c.eye.x;
  }
  // The game task lets go of the player before the tear-down destroys the actors.
  game->clearPlayer(player);
}

TEST_F(ActorMasterTest, ClothSoundVariantsRenameTheClothCues) {
  // The long name has 28 characters. With "_ARMOR" it would need 34 and is left as it was; with
  // "_SP" it needs 31, which just fits a buffer of 32 with its terminator.
  const struct {
    std::int32_t sheet;
    const char* name;
    std::int32_t variant;
    const char* expected;
  } cases[] = {
      {3, "CLOTH_WALK", 1, "CLOTH_WALK_ARMOR"},
      {3, "CLOTH_WHOOSH", 2, "CLOTH_WHOOSH_SP"},
      {3, "CLOTH_WALK", 0, "CLOTH_WALK"},
      {3, "CLOTH_STEP", 1, "CLOTH_STEP"},
      {-1, "CLOTH_WALK", 1, "CLOTH_WALK"},            // the first sheet wants "CHnnn_CLOTH"
      {-1, "CH301_CLOTH_01", 1, "CH301_CLOTH_01_ARMOR"},
      {-1, "CH301_CLOTH_01", 2, "CH301_CLOTH_01_SP"},
      {-1, "CH301_SHIRT_01", 1, "CH301_SHIRT_01"},
      {-1, "CH01_CLOTH", 1, "CH01_CLOTH"},  // not longer than 10
      {-1, "CH301_CLOTH_ABCDEFGHIJKLMNOP", 1, "CH301_CLOTH_ABCDEFGHIJKLMNOP"},  // the suffix would not fit
      {-1, "CH301_CLOTH_ABCDEFGHIJKLMNOP", 2, "CH301_CLOTH_ABCDEFGHIJKLMNOP_SP"},
  };
  for (const auto& c : cases) {
    // The function gets no size, so callers must pass a buffer of 32 characters, the length its
    // cuts are made for.
    char out[32];
    Actor_Master::mapClothCue(out, c.sheet, c.name, c.variant);
    EXPECT_STREQ(out, c.expected) << c.name << " " << c.variant;
  }
  // A name longer than the buffer is cut, never overrun.
  char out[32];
  Actor_Master::mapClothCue(out, 3, "CLOTH_0123456789012345678901234567890123456789", 1);
  EXPECT_EQ(std::strlen(out), 31u);
}

TEST_F(ActorMasterTest, WaitMotionIndexOneIdlesWithStay001AndStopsWithWalkEnd001) {
  CostumeEntry entry;
  std::strcpy(entry.chrPath, "index1.msr");
  std::strcpy(entry.idText, "MASTER_INDEX1");
  entry.flags = CostumeManager::kFlagDefault;
  // The table is built anew so that index1.msr is the one default for the character, instead of
  // standing beside the entry from SetUp. This must happen before the master is made.
  CostumeManager::destroyInstance();
  CostumeManager::createInstance();
  CostumeManager::getInstance()->addEntry(kMasterChara, entry);
  Actor_Master* master = makeMaster();
  ASSERT_TRUE(setUpMaster(master));
  FakeMotionRuntime* runtime = giveRuntime(master);
  ASSERT_FALSE(runtime->played.empty());
  EXPECT_EQ(runtime->played.front(), ovn::crc32String("STAY_001"));

  // The stick moves: the walk starts; released at once, the stop list.
  ControllerBase* controller = master->getController();
  ASSERT_NE(controller, nullptr);
  controller->setStick(0.1f, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  // One update is enough to read the stick and go from wait to walk.
  master->updateBody(1.0f / 30.0f);
  ASSERT_EQ(master->getCurrentStateId(), Actor_Master::kStateWalk);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("WALK"));
  EXPECT_TRUE(master->getFlags3() & Actor_Master::kWalking);
  // The cast relies on the state id asserted above. From here the state is driven by hand, so that
  // its phase can be read between the steps.
  auto* walk = static_cast<State_WALK*>(master->getCurrentState());
  walk->control(1.0f / 30.0f);
  walk->update(1.0f / 30.0f);
  controller->setStick(0.0f, Vector4{});
  walk->control(1.0f / 30.0f);
  EXPECT_EQ(walk->getWalkPhase(), State_WALK::kPhaseStopping);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("WALK_END_001"));
  // The end of the stop list returns to the wait state.
  runtime->markEnded();
  // The walk leaves by itself once the stop list has ended, and the walking flag goes with it.
  walk->control(1.0f / 30.0f);
  EXPECT_EQ(master->getCurrentStateId(), Actor_Master::kStateWait);
  EXPECT_FALSE(master->getFlags3() & Actor_Master::kWalking);
}

TEST_F(ActorMasterTest, AMasterWithoutAnAreaTakesTheAreaItStandsInOnce) {
  // The area code's lookup: area 77 covers x below 10.
  struct Lookup {
    // The lookup is global. Clearing it in the destructor removes it even when a failed assertion
    // leaves the test early.
    Lookup() {
      setAreaLookup([](const Vector4& at, float scale) { return at.x < 10.0f && scale == 1.0f ? 77 : -1; });
    }
    ~Lookup() { setAreaLookup(nullptr); }
  } lookup;
  Actor_Master* master = makeMaster();
  master->setPosition(Vector4{20.0f, 0.0f, 0.0f, 1.0f});
  master->updateBody(1.0f / 30.0f);
  EXPECT_EQ(master->getAreaId(), -1);  // outside every area
  // The miss at x = 20 was not final: an id of -1 makes the next update ask again.
  master->setPosition(Vector4{1.0f, 0.0f, 0.0f, 1.0f});
  master->updateBody(1.0f / 30.0f);
  EXPECT_EQ(master->getAreaId(), 77);
  // A master with an area keeps it.
  master->setArea(5, master->getAreaMask());
  // The master still stands at x = 1, where the lookup would answer 77, so the 5 shows that its
  // answer is not taken.
  master->updateBody(1.0f / 30.0f);
  EXPECT_EQ(master->getAreaId(), 5);
}

TEST_F(ActorMasterTest, DuringHitStopTheMoveLeavesTheTransform) {
  Actor_Master* master = makeMaster();
  // Speed, walking flag and direction are all set, so the hit-stop flag alone keeps the transform
  // still. The same call moves and turns the master once that flag is gone.
  master->setMoveSpeed(2.0f);
  master->addFlags3(Actor_Master::kWalking);
  master->setMoveDirection(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  master->addFlags2(ActorMajor::kHitStopRunning);
  master->move(0.5f);
  EXPECT_EQ(master->getPosition().z, 0.0f);
  EXPECT_EQ(master->getRotation().y, 0.0f);
  EXPECT_EQ(master->getLastMoveVelocity().z, 0.0f);
  master->removeFlags2(ActorMajor::kHitStopRunning);
  master->move(0.5f);
  EXPECT_GT(master->getPosition().z, 0.0f);
  EXPECT_GT(master->getRotation().y, 0.0f);
}

// Idle sets of character 301 from the home-base record: set 1 holds one
// item, set 2 two.
TEST_F(ActorMasterTest, AOneItemIdleSetNeverChangesItemAndTwoItemsAlternate) {
  // Set 1 starts at offset 16 and set 2 at 144, with the items of a set 8 bytes apart, so "idle_b"
  // at 152 is the second item of set 2.
  ovn::test::DbRecord row(400);
  row.text(0, "ch301").text(8, "").text(16, "idle_one").text(144, "idle_a").text(152, "idle_b");
  addFile(Basecamp::kTextPath, ovn::test::writeKeyedRecordFile(10, {}).bytes);
  addFile(Basecamp::kPath, ovn::test::writeKeyedRecordFile(
                               10, {ovn::test::dbRecordTable("MotionSetData", 400, {0, 8, 16, 24, 144, 152}, {row})})
                               .bytes);
  Basecamp* basecamp = Basecamp::createInstance();
  for (int frame = 0; frame < 1000 && basecamp->updateLoading(); ++frame) settle();
  ASSERT_TRUE(basecamp->isReady());
  // The groups count from 0 and setIdleSet() from 1, so groups[1] is set 2.
  ASSERT_EQ(basecamp->findMotionSet(kMasterChara).groups[1].entryCount, 2u);

  Actor_Master* master = makeMaster();
  ASSERT_TRUE(setUpMaster(master));
  FakeMotionRuntime* runtime = giveRuntime(master);
  auto* wait = static_cast<State_WAIT*>(master->getCurrentState());
  master->setIdleSet(1);
  wait->update(1.0f / 30.0f);
  EXPECT_EQ(wait->getCurrentItem(), 0);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("idle_one"));
  // The count is kept to show that a one-item set does not even start its item again: ten more
  // updates add no play.
  const std::size_t plays = runtime->played.size();
  for (int i = 0; i < 10; ++i) wait->update(1.0f / 30.0f);  // the still model counts a loop each time
  EXPECT_EQ(wait->getCurrentItem(), 0);
  EXPECT_EQ(runtime->played.size(), plays);
  EXPECT_FALSE(wait->hasIdleVariation());

  master->setIdleSet(2);
  // A new set takes effect at the next update, not in setIdleSet() itself.
  wait->update(1.0f / 30.0f);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("idle_a"));
  EXPECT_TRUE(wait->hasIdleVariation());
  wait->update(1.0f / 30.0f);  // repeat count 0: the first loop changes
  EXPECT_EQ(wait->getCurrentItem(), 1);
  EXPECT_EQ(runtime->lastLabel(), ovn::crc32String("idle_b"));
}

}  // namespace
}  // namespace vask::test

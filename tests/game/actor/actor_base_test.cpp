// The actor base: identity and handles, the set-up steps, the frame order,
// states, controllers, the timed flag, the scene's freeze and slow motion.
#include "game/actor/actor_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/chara/status/chara_status.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::ActorFixture;
using test::Log;
using test::RecordingActor;
using test::RecordingComponent;
using test::RecordingController;

// Overrides only what every concrete class must.
class MinimalActor final : public ActorBase {
public:
  explicit MinimalActor(ovn::TaskBase* parent) : ActorBase(parent, "MINIMAL", kCategoryMob) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 17; }
};

// Adds nothing to the fixture; it gives these tests their own suite name. The ActorBaseAlone tests
// use plain TEST instead, because they need an actor built with no manager present.
class ActorBaseTest : public ActorFixture {};

// ---- identity and handles ----

TEST(ActorBaseAlone, WithoutAManagerAnActorHasNoHandleAndNoName) {
  // A manager left over from another test would name the actor and give it a handle, so the test
  // stops here if one exists.
  ASSERT_EQ(ActorManager::getInstance(), nullptr);
  ovn::TaskBase parent(nullptr, "parent", 0, 0);
  Log log;
  auto* actor = new ("RecordingActor") RecordingActor(&parent, "NAME", ActorBase::kCategoryMob, log);
  EXPECT_EQ(actor->getSelfHandle().block(), nullptr);
  EXPECT_STREQ(actor->getName(), "");
  EXPECT_EQ(actor->getNameHash(), 0u);
  // Its default controller is there all the same.
  ASSERT_NE(actor->getController(), nullptr);
  EXPECT_EQ(actor->getControllerKind(), CON_NONE);
  // Locals are destroyed in reverse order, so the log would go before the parent. Destroying the
  // children here ends the actor while the log it writes to still exists.
  parent.destroyChildren();
}

TEST_F(ActorBaseTest, TheManagerNamesHoldsAndReleasesTheActor) {
  // The name has 35 characters and the actor keeps the first 31, so it ends at "ONE_C".
  RecordingActor* actor = make(ActorBase::kCategoryMob, "A_NAME_LONGER_THAN_THIRTY_ONE_CHARS");
  EXPECT_STREQ(actor->getName(), "A_NAME_LONGER_THAN_THIRTY_ONE_C");
  // The hash is taken from the shortened name. A hash of the full 35-character string would not
  // match this actor.
  EXPECT_EQ(actor->getNameHash(), ovn::crc32String("A_NAME_LONGER_THAN_THIRTY_ONE_C"));
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), 1);
  ovn::WeakHandle handle = actor->getSelfHandle();
  ASSERT_TRUE(handle.isAlive());
  EXPECT_EQ(handle.get<ActorBase>(), actor);
  // The task's option bit 0: its delta comes from its time channel.
  EXPECT_TRUE(actor->options() & ovn::TaskBase::kOptionTimeChannel);
  EXPECT_EQ(actor->getControllerKind(), CON_NONE);
  EXPECT_EQ(actor->getControllerCount(), 1u);

  RecordingActor* next = make(ActorBase::kCategoryMob);
  EXPECT_EQ(next->getSerial(), actor->getSerial() + 1);

  manager_->removeActor(actor);
  EXPECT_FALSE(handle.isAlive());
  EXPECT_TRUE(actor->isDead());  // killed: the tree deletes it later
  // Two actors were made, so the 1 left is the second one. The removed actor leaves the count at
  // once, although its object is still there to answer isDead.
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), 1);

  // An actor the tree destroys leaves the manager's list.
  ovn::WeakHandle nextHandle = next->getSelfHandle();
  // The actor is deleted inside this call, so its pointer must not be used afterwards. The handle
  // was taken beforehand for that reason and can still be asked.
  next->destroyNow();
  EXPECT_FALSE(nextHandle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), 0);
  // A category number the manager does not have gives -1, which keeps it apart from a known
  // category that is merely empty and gives 0.
  EXPECT_EQ(manager_->getActorCount(9), -1);
}

// ---- set-up ----

TEST_F(ActorBaseTest, AClassWithOnlyItsStatesAndTypeIsReadyAfterThreeQueries) {
  auto* actor = new ("MinimalActor") MinimalActor(root_);
  EXPECT_FALSE(actor->query());
  EXPECT_FALSE(actor->query());
  EXPECT_TRUE(actor->query());
  EXPECT_EQ(actor->getSetupStage(), ActorBase::kSetupReady);
  EXPECT_TRUE(actor->query());
  // The whole frame runs on the defaults.
  actor->setActive(true);
  // With no hooks overridden, these calls have nothing to compare. They show that the base's own
  // versions get through a normal, a paused and a drawn frame without models, states or
  // components.
  actor->execute(0.1f);
  actor->postExecute(0.1f);
  actor->executePaused(0.1f);
  actor->postExecutePaused(0.1f);
  actor->draw(0.1f);
  actor->swap(0.1f);
  EXPECT_EQ(actor->getType(), 17);
  EXPECT_EQ(actor->getGravity(), 9.80665f);
  EXPECT_EQ(actor->getPartModel(0, 3), actor->getModel(3));
}

TEST_F(ActorBaseTest, StartingControllersAndUnreadyComponentsHoldTheSetUp) {
  // Uses make() and not makeReady(), since the set-up steps themselves are under test and must not
  // have run yet.
  RecordingActor* actor = make();
  auto* controller = new ("RecordingController") RecordingController(actor, CON_PAD, log_);
  controller->starting = true;
  actor->addController(controller);
  auto* component = new ("MODULE") RecordingComponent(log_);
  component->ready = false;
  actor->addComponent(component);
  // Three queries would finish an actor with nothing to wait for, but the starting controller
  // keeps this one at stage 1 however often it is asked.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(actor->query());
  EXPECT_EQ(actor->getSetupStage(), 1);
  controller->starting = false;
  // With the controller done, the set-up moves on to stage 3 and stops there for the component.
  // Once that is ready, a single further query completes it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(actor->query());
  EXPECT_EQ(actor->getSetupStage(), 3);
  component->ready = true;
  EXPECT_TRUE(actor->query());
}

// ---- the frame ----

TEST_F(ActorBaseTest, ARecordingActorShowsTheFrameOrder) {
  RecordingActor* actor = makeReady();
  actor->addController(new ("RecordingController") RecordingController(actor, CON_PAD, log_));
  actor->changeController(CON_PAD);
  actor->addComponent(new ("MODULE") RecordingComponent(log_));
  actor->addRecordingState(2);
  actor->changeState(2, false, 0);
  actor->execute(0.1f);  // the controller's start-up hand-over
  log_.clear();

  actor->execute(0.1f);
  // The controller's input comes before the state's control, so a state can act on input from the
  // same frame. The body sits between the state's control and its update, and the components
  // follow the model.
  EXPECT_EQ(log_, (Log{"updateTimeScale", "preUpdate", "controller1 input", "state2 control", "updateBody",
                       "state2 update", "updateModel", "component update", "afterUpdate"}));
  log_.clear();
  actor->postExecute(0.1f);
  actor->draw(0.1f);
  actor->swap(0.1f);
  // The log is not cleared between the three calls, so this one list also fixes the order across
  // them.
  EXPECT_EQ(log_, (Log{"postUpdate", "component postUpdate", "controller1 draw", "drawBody", "drawDebug",
                       "state2 draw", "component draw", "sendSyncMotion", "resetModelFlags"}));
  log_.clear();
  actor->executePaused(0.1f);
  actor->postExecutePaused(0.1f);
  // Neither the state nor the body appears here: a paused frame steps just the paused hooks of the
  // actor, its components and its controller.
  EXPECT_EQ(log_, (Log{"updatePaused", "component updatePaused", "controller1 paused", "postUpdatePaused",
                       "component postUpdatePaused"}));
  log_.clear();
  actor->suspend();
  actor->resume();
  EXPECT_EQ(log_, (Log{"component pause", "component resume"}));
  EXPECT_FALSE(actor->isSuspended());
}

TEST_F(ActorBaseTest, AStateChangedByTheBodyUpdatesInTheSameFrame) {
  RecordingActor* actor = makeReady();
  actor->addRecordingState(2);
  actor->addRecordingState(4);
  actor->changeState(2, false, 0);
  // Makes the actor's updateBody ask for state 4, which puts a state change in the middle of the
  // frame.
  actor->bodyChangesState = 4;
  log_.clear();
  // State 2 has been entered but has not had an update yet, and entering alone does not set the
  // mark.
  EXPECT_FALSE(actor->hasStateRun());
  actor->update(0.1f);
  // Control ran on state 2 but the update goes to state 4, so the current state is looked up again
  // after the body. Calling update() directly leaves out the time scale, model and afterUpdate
  // steps that execute() logs.
  EXPECT_EQ(log_, (Log{"preUpdate", "state2 control", "updateBody", "state2 exit 4", "state4 enter",
                       "onStateChanged", "state4 update"}));
  // The new state ran its update in that frame; asking for the current id
  // again keeps the mark, any other change (or a forced one) clears it.
  EXPECT_TRUE(actor->hasStateRun());
  // Stops the body from asking for states, so the changes from here on are the test's own.
  actor->bodyChangesState = 0;
  actor->changeState(4, false, 0);
  EXPECT_TRUE(actor->hasStateRun());
  actor->changeState(4, true, 0);
  EXPECT_FALSE(actor->hasStateRun());
  // Sets the mark again. The forced change above had already cleared it, so without this update
  // the last check would prove nothing about changing to state 2.
  actor->update(0.1f);
  actor->changeState(2, false, 0);
  EXPECT_FALSE(actor->hasStateRun());
}

// A status that notes its frame step in the actor's log.
class RecordingStatus final : public CharaStatus {
public:
  explicit RecordingStatus(Log& log) : CharaStatus(nullptr), log_(log) {}
  // Logs first and then passes the step on, so the real ailment timing still runs and can be
  // checked together with the order.
  void update(float dt) override {
    log_.push_back("status update");
    CharaStatus::update(dt);
  }

private:
  Log& log_;
};

TEST_F(ActorBaseTest, TheStatusStepsBetweenStateControlAndTheBodySoAnEnemysAilmentTicksAndEnds) {
  RecordingActor* actor = makeReady();
  actor->setClassBits(ActorBase::kClassEnemy);
  RecordingStatus status(log_);
  status.setMaxHp(100.0f);
  status.setHp(100.0f, 0);
  actor->status = &status;
  actor->addRecordingState(2);
  actor->changeState(2, false, 0);
  // 10 hit points every 0.25 s for 0.6 s: two ticks, then it ends.
  status.setAilment(3, 0.6f, 0.25f, 10.0f);
  log_.clear();
  actor->update(0.25f);
  EXPECT_EQ(log_, (Log{"preUpdate", "state2 control", "status update", "updateBody", "state2 update"}));
  EXPECT_EQ(status.getHp(), 90.0f);
  actor->update(0.25f);
  EXPECT_EQ(status.getHp(), 80.0f);
  EXPECT_TRUE(status.ailment(3).active);
  // At 0.75 s the 0.6 s are over: the ailment ends without a third tick. Hit points went 100, 90,
  // 80 and are still 80 after one more frame.
  actor->update(0.25f);
  EXPECT_FALSE(status.ailment(3).active);
  actor->update(0.25f);
  EXPECT_EQ(status.getHp(), 80.0f);
  // The status is a local and dies with this function, while the actor lives on until the fixture
  // is torn down. Detaching it keeps the actor from holding a dangling pointer.
  actor->status = nullptr;
}

TEST_F(ActorBaseTest, StopsAndSkipsOfTheFrame) {
  RecordingActor* actor = makeReady();
  actor->setStopFlags(ActorBase::kStopModelUpdate);
  actor->execute(0.1f);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "updateModel"), 0);
  log_.clear();
  // setStopFlags replaces the whole word and does not add to it, which is why passing 0 further
  // down lifts this freeze again.
  actor->setStopFlags(ActorBase::kStopFrozen);
  actor->execute(0.1f);
  EXPECT_TRUE(actor->isUpdateStopped());
  // A frozen actor still refreshes its time scale and runs afterUpdate; everything between the two
  // is left out.
  EXPECT_EQ(log_, (Log{"updateTimeScale", "afterUpdate"}));
  log_.clear();
  // Inactive heroes and enemies skip their whole execute; others do not.
  actor->setStopFlags(0);
  actor->setActive(false);
  actor->execute(0.1f);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "updateBody"), log_.end());
  log_.clear();
  actor->setClassBits(ActorBase::kClassEnemy);
  actor->execute(0.1f);
  // This goes further than the freeze above: not even updateTimeScale or afterUpdate is logged.
  EXPECT_TRUE(log_.empty());
  // Drawing stops with the manager's draw switch.
  manager_->setDrawSwitch(0);
  actor->draw(0.1f);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ActorBaseTest, TheTimedFlagClearsOnTheFrameItsTimeRunsOut) {
  RecordingActor* actor = makeReady();
  // Two steps of 0.25 take the timer from 0.5 to 0.25 and then to 0. The flag goes in the same
  // update that reaches 0, not in the one after. These values are exact in binary, so the timer
  // can be compared with 0 directly.
  actor->setTimedFlag(0.5f);
  actor->update(0.25f);
  EXPECT_TRUE(actor->hasActorFlag(ActorBase::kActorTimedFlag));
  actor->update(0.25f);
  EXPECT_FALSE(actor->hasActorFlag(ActorBase::kActorTimedFlag));
  EXPECT_EQ(actor->getFlagTimer(), 0.0f);
}

TEST_F(ActorBaseTest, BlockedInputIsClearedAndStoppedControllersAreNotStepped) {
  RecordingActor* actor = makeReady();
  auto* controller = new ("RecordingController") RecordingController(actor, CON_PAD, log_);
  actor->addController(controller);
  actor->changeController(CON_PAD);
  actor->update(0.1f);  // start-up
  // Leaves a command behind for the blocked frame to clear. The start-up update had to come first
  // so that the controller is past its hand-over.
  controller->getCommandInput().setCommand(9);
  log_.clear();
  actor->addActorFlags(ActorBase::kActorInputBlocked);
  actor->update(0.1f);
  EXPECT_EQ(controller->getCommandInput().command, 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "controller1 input"), 0);
  // The block is lifted before the stop flag is set, so the missing input step below can be put
  // down to the stop flag alone.
  actor->removeActorFlags(ActorBase::kActorInputBlocked);
  actor->setStopFlags(0x4);
  actor->update(0.1f);
  actor->executePaused(0.1f);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "controller1 input"), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "controller1 paused"), 0);
}

// ---- states ----

TEST_F(ActorBaseTest, StateChanges) {
  RecordingActor* actor = makeReady();
  EXPECT_TRUE(actor->isCurrentStateFinished());  // no states at all
  test::RecordingState* wait = actor->addRecordingState(2);
  actor->addRecordingState(4);

  // The third argument is handed to the state's enter, where it shows up as the 7 in the log. A 0
  // is logged without a number.
  EXPECT_TRUE(actor->changeState(2, false, 7));
  EXPECT_EQ(log_, (Log{"state2 enter 7", "onStateChanged"}));
  EXPECT_FALSE(actor->isCurrentStateFinished());
  log_.clear();

  EXPECT_TRUE(actor->changeState(2, false, 0));  // the current id: nothing runs
  EXPECT_TRUE(log_.empty());
  wait->setFinished(true);
  EXPECT_TRUE(actor->changeState(2, true, 0));  // forced: exit, then enter
  // The exit receives the id of the state that follows, here 2 itself. Entering again also clears
  // the finished mark set above.
  EXPECT_EQ(log_, (Log{"state2 exit 2", "state2 enter", "onStateChanged"}));
  EXPECT_FALSE(wait->isFinished());
  log_.clear();

  // The current state is left before the new id is looked up, so a failed change does not keep the
  // old state. The actor ends up with id 99, no state object and no onStateChanged call, and it
  // counts as finished.
  EXPECT_FALSE(actor->changeState(99, false, 0));  // not registered
  EXPECT_EQ(log_, (Log{"state2 exit 99"}));
  EXPECT_EQ(actor->getCurrentStateId(), 99u);
  EXPECT_EQ(actor->getCurrentState(), nullptr);
  EXPECT_TRUE(actor->isCurrentStateFinished());
  log_.clear();

  actor->changeState(4, false, 0);
  log_.clear();
  // Id 0 means no state. It leaves the actor without one just as 99 did, but as a valid request it
  // returns true.
  EXPECT_TRUE(actor->changeState(0, false, 0));
  EXPECT_EQ(log_, (Log{"state4 exit"}));
  EXPECT_EQ(actor->getCurrentState(), nullptr);
}

// ---- controllers and flags ----

TEST_F(ActorBaseTest, ControllerChangesGoToAnotherControllerOfTheKind) {
  RecordingActor* actor = makeReady();
  // Adding a controller does not switch to it: the default one stays current until
  // changeController names the new kind.
  actor->addController(new ("RecordingController") RecordingController(actor, CON_PAD, log_));
  // A null controller does no harm to the lookups by kind that follow.
  actor->addController(nullptr);
  actor->changeController(CON_NONE);  // already current
  actor->changeController(CON_NETWORK);  // none of that kind
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(actor->getControllerKind(), CON_NONE);
  actor->changeController(CON_PAD);
  EXPECT_EQ(log_, (Log{"controller1 activate"}));
  EXPECT_EQ(actor->getControllerKind(), CON_PAD);
  log_.clear();
  actor->changeController(CON_PAD);
  EXPECT_TRUE(log_.empty());
  // The default controller stays in the list after the switch and can still be found.
  EXPECT_EQ(actor->findController(CON_NONE)->getKind(), CON_NONE);
  EXPECT_EQ(actor->findController(CON_AI), nullptr);
  // The controller's owner handle is the actor's.
  EXPECT_EQ(actor->getController()->getOwner().block(), actor->getSelfHandle().block());
}

TEST_F(ActorBaseTest, SetActiveChangesTheOtherFlagsOnlyOnAChange) {
  RecordingActor* actor = make();
  actor->setActive(true);
  // The two other flags are changed through their setters, which is why the calls show up in the
  // log.
  EXPECT_EQ(log_, (Log{"setPresent 1", "setControllable 1"}));
  EXPECT_TRUE(actor->hasActorFlag(ActorBase::kActorPresent | ActorBase::kActorControllable));
  log_.clear();
  actor->setActive(true);
  EXPECT_TRUE(log_.empty());
  actor->setActionMode(12);
  EXPECT_EQ(actor->getActionMode(), 12);
  EXPECT_TRUE(actor->isActionMode12or13());
  actor->setActive(false);
  EXPECT_EQ(actor->getActionMode(), 0);  // read back only while active
  EXPECT_TRUE(actor->isOutOfPlay());
}

TEST_F(ActorBaseTest, ResetClearsItsFlagsTimerHeldActorsAndComponents) {
  RecordingActor* actor = makeReady();
  RecordingActor* other = make();
  actor->addComponent(new ("MODULE") RecordingComponent(log_));
  actor->holdActor(other);
  actor->setTimedFlag(1.0f);
  actor->addActorFlags(ActorBase::kActorInvincible | ActorBase::kActorFreezeExempt | ActorBase::kActorDefeated);
  actor->resetAll();
  EXPECT_EQ(log_, (Log{"component reset"}));
  // The mask takes out the three activity flags, which are not under test here. Of the rest, the
  // invincible, freeze-exempt and timed flags are gone, and the defeated flag survives a reset.
  EXPECT_EQ(actor->getActorFlags() & ~(ActorBase::kActorActive | ActorBase::kActorPresent | ActorBase::kActorControllable),
            ActorBase::kActorDefeated);
  EXPECT_EQ(actor->getFlagTimer(), 0.0f);
  EXPECT_EQ(actor->getHeldActorCount(), 0u);
}

TEST(ActorBaseAlone, SetFlagBitAddressesTheFlagWordsAsOneBitArray) {
  ovn::TaskBase parent(nullptr, "parent", 0, 0);
  Log log;
  auto* actor = new ("RecordingActor") RecordingActor(&parent, "NAME", ActorBase::kCategoryMob, log);
  const std::uint32_t before = actor->getActorFlags();
  // Bit n lies in word n / 32 at position n % 32, and the word index is returned. 154 is 4 * 32 +
  // 26, so bit 26 of the fifth word; 33 is 32 + 1, so bit 1 of the second word, which then reads
  // 2.
  EXPECT_EQ(actor->setFlagBit(154, true), 4u);
  EXPECT_EQ(actor->getFlags5(), 1u << 26);
  EXPECT_EQ(actor->setFlagBit(33, true), 1u);
  EXPECT_EQ(actor->getFlags2(), 2u);
  EXPECT_EQ(actor->setFlagBit(154, false), 4u);
  EXPECT_EQ(actor->getFlags5(), 0u);
  // Past the last word: nothing changes, the word index still comes back.
  EXPECT_EQ(actor->setFlagBit(300, true), 9u);
  EXPECT_EQ(actor->getActorFlags(), before);
  EXPECT_EQ(actor->getFlags2(), 2u);
  parent.destroyChildren();
}

TEST_F(ActorBaseTest, TransformOperations) {
  RecordingActor* actor = make();
  actor->setPosition(Vector4{1, 2, 3, 0});
  EXPECT_EQ(actor->getPreviousPosition().x, 0.0f);  // setPosition writes the position only
  // A warp writes the previous position as well, so the jump does not look like movement between
  // two frames.
  actor->warpTo(Vector4{4, 5, 6, 0});
  EXPECT_EQ(actor->getPreviousPosition().z, 6.0f);
  actor->moveAway();
  EXPECT_EQ(actor->getPosition().y, -10000.0f);
  actor->setRotation(Vector4{0, 0.5f, 0, 0});
  // Rotation y is a turn in radians about the vertical axis, and 0 faces along +z. For 0.5 the
  // forward vector has x about 0.479 and z about 0.878.
  const Vector4 forward = actor->getForward();
  EXPECT_NEAR(forward.x, std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(forward.z, std::cos(0.5f), 1e-6f);
  EXPECT_EQ(forward.w, 0.0f);
  // The pose refers to the actor's own position and does not copy it, so it follows later moves
  // and must not outlive the actor.
  EXPECT_EQ(actor->getPoseRef().position, &actor->getPosition());
  EXPECT_TRUE(actor->isInArea(-1, 0xFFFFFFFFu) == false);
  // The area number must match and the masks must share a bit. 0x6 holds bits 1 and 2, so 0x2
  // matches and 0x1 does not; area 4 fails even with a matching mask.
  actor->setArea(3, 0x6);
  EXPECT_TRUE(actor->isInArea(3, 0x2));
  EXPECT_FALSE(actor->isInArea(3, 0x1));
  EXPECT_FALSE(actor->isInArea(4, 0x2));
}

// ---- the scene ----

class ActorSceneTest : public ActorFixture {
protected:
  void SetUp() override {
    // The base set-up has to come first, as the scene is created under the root_ it provides.
    ActorFixture::SetUp();
    scene_ = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  }
  // Counts body updates since the log was last cleared. Actors of the fixture share that log, so
  // the number is a running total over all of them.
  int bodies() const { return static_cast<int>(std::count(log_.begin(), log_.end(), "updateBody")); }
  ActionPartTask* scene_ = nullptr;
};

TEST_F(ActorSceneTest, AFrozenSceneRunsOnlyExemptActorsUntilTheEndOfBattle) {
  RecordingActor* actor = makeReady();
  RecordingActor* exempt = makeReady();
  exempt->addActorFlags(ActorBase::kActorFreezeExempt);
  scene_->battleState().setFreezeBits(BattleState::kFreezeActorEvent);
  log_.clear();
  actor->execute(0.1f);
  EXPECT_EQ(bodies(), 0);
  EXPECT_TRUE(actor->isUpdateStopped());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "updateModel"), 0);
  exempt->execute(0.1f);
  // The one body is the exempt actor's. The other actor adds the second one below, once the end of
  // battle lifts the freeze for it.
  EXPECT_EQ(bodies(), 1);
  manager_->setEndOfBattleSwitch(1);
  actor->execute(0.1f);
  EXPECT_EQ(bodies(), 2);
  EXPECT_FALSE(actor->isUpdateStopped());
}

TEST_F(ActorSceneTest, SlowMotionScalesTimeUnlessTheActorIsExempt) {
  RecordingActor* actor = makeReady();
  actor->execute(0.1f);
  EXPECT_EQ(actor->getTimeScale(), 1.0f);
  ovn::Timer::create(30);
  ovn::Timer::getInstance()->slowDownActive_ = true;
  ovn::Timer::getInstance()->timeScale_ = 0.5f;
  // The scale is worked out again inside execute(), so a change to the timer or to the exempt flag
  // shows after the actor's next frame.
  actor->execute(0.1f);
  EXPECT_EQ(actor->getTimeScale(), 0.5f);
  actor->addActorFlags(ActorBase::kActorSlowExempt);
  actor->execute(0.1f);
  EXPECT_EQ(actor->getTimeScale(), 1.0f);
  // The timer is a global instance. Left in place, its slow motion would carry over into later
  // tests in the same process.
  ovn::Timer::destroy();
}

}  // namespace
}  // namespace vask

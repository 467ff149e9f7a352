// The event scene: its own loading waits for the event camera, the event
// starts by its alias, and once no event plays the scene leaves with the exit
// the script chose; what it writes into the user record and grants.

#include "game/flow/event_sequence.h"

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/steam_achievement.h"
#include "game/camera/camera_controller.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor_side.h"
#include "engine/core/load/loader.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/sequence_param.h"
#include "game/save/trophy_task.h"
#include "game/save/user_slot_data.h"
#include "platform/store/user.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

using message::messageData;

class EventSequenceTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The invoker makes its shared camera through the actors' table.
    setEventActorSide(&EventActorFactory::invokerSide());
    events_ = EventManager::createInstance(&root_);
  }
  void TearDown() override {
    FlowTest::TearDown();
    setEventActorSide(nullptr);
  }
  // The camera is valid once a camera controller exists.
  static void startCameraController(ovn::TaskBase* root) {
    if (!CameraController::getInstance()) CameraController::createInstance(root);
  }
  EventSequence* make(bool viewOnly = false, bool chainEnd = false) {
    EventSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("ev_a");
    param.flag = viewOnly;
    param.isChainEnd = chainEnd;
    return EventSequence::createInstance(&root_, param);
  }
  // One step of the scene's own loading after the event manager's frame
  // (which loads the scene's event scripts).
  bool step(EventSequence* scene) {
    if (ovn::Loader* loader = ovn::Loader::getInstance()) {
      for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    // The manager's windows (the theater's among them) start as tasks do.
    events_->queryChildren();
    events_->execute(0.0f);
    return scene->stepLoad();
  }
  // The scene's own loading to its end, then the start.
  void loadAndStart(EventSequence* scene) {
    startCameraController(&root_);
    scene->beginLoad();
    bool done = false;
    for (int i = 0; i < 20 && !done; ++i) done = step(scene);
    EXPECT_TRUE(done);
    scene->startBattle();
  }
  static messageData finishMessage(std::int32_t branch, std::vector<std::uint8_t> bytes) {
    messageData m;
    m.code = EventSequence::kCodeFinish;
    m.data.intsA.push(branch);
    for (std::uint8_t b : bytes) m.data.bools.push(b);
    return m;
  }

  EventManager* events_ = nullptr;
};

TEST_F(EventSequenceTest, WithoutAValidEventCameraTheLoadingStaysInState3) {
  // The event invoker's shared camera, not valid without a camera controller.
  EventActorCamera* camera = EventActorCamera::getInstance();
  ASSERT_NE(camera, nullptr);
  EventSequence* scene = make();
  scene->beginLoad();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(step(scene));
  EXPECT_EQ(scene->eventLoadState(), 3);
  startCameraController(&root_);
  EXPECT_FALSE(step(scene));
  EXPECT_FALSE(step(scene));
  EXPECT_TRUE(step(scene));
  scene->startBattle();
}

TEST_F(EventSequenceTest, TheScriptsChoiceSelectsTheExit) {
  struct Case {
    std::int32_t branch;
    std::vector<std::uint8_t> bytes;
    bool viewOnly;
    std::int32_t exit;
    bool saveMenu;
  };
  const Case cases[] = {
      {0, {}, false, ProgressSequenceBase::kExitForward, false},
      {5, {}, false, ProgressSequenceBase::kExitForward, false},  // a branch: forward with its code
      {5, {1}, false, ProgressSequenceBase::kExitToEnd, true},    // the end, whatever the int
      {0, {1}, true, ProgressSequenceBase::kExitToEnd, false},    // viewed only: no save menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.branch << " " << c.bytes.size() << " " << c.viewOnly);
    EventSequence* scene = make(c.viewOnly);
    loadAndStart(scene);
    scene->handleStageMessage(finishMessage(c.branch, c.bytes));
    scene->updateBattle(0.0f);
    EXPECT_EQ(scene->exitKind(), c.exit);
    if (c.branch != 0 && c.bytes.empty()) {
      EXPECT_EQ(scene->exitCode(), c.branch);
    }
    EXPECT_EQ(scene->getWantsSaveMenu(), c.saveMenu);
    scene->destroyNow();
  }
}

TEST_F(EventSequenceTest, AChainsEndWaitsThreeFramesAndAsksForTheSaveMenu) {
  EventSequence* scene = make(false, true);
  loadAndStart(scene);
  for (int i = 0; i < 3; ++i) {
    scene->updateBattle(0.0f);
    EXPECT_EQ(scene->exitKind(), ProgressSequenceBase::kExitNone);
  }
  scene->updateBattle(0.0f);
  EXPECT_EQ(scene->exitKind(), ProgressSequenceBase::kExitForward);
  EXPECT_TRUE(scene->getWantsSaveMenu());
}

TEST_F(EventSequenceTest, TheRecordGetsTheValueAndTheSeenFlagUnlessViewOnly) {
  platform::store::resetUserStats();
  jux::userservice::SteamAchievement::createInstance();
  TrophyTask::createInstance(&root_);
  for (bool viewOnly : {false, true}) {
    SCOPED_TRACE(viewOnly);
    EventSequence* scene = make(viewOnly);
    messageData value;
    value.code = EventSequence::kCodeRecordValue;
    value.data.intsA.push(12);
    scene->handleStageMessage(value);
    messageData achievement;
    achievement.code = EventSequence::kCodeAchievement;
    achievement.data.intsA.push(4);  // kind 4: achievement 12
    scene->handleStageMessage(achievement);
    UserSlotData record;
    scene->writeUserRecord(record);
    EXPECT_EQ(record.eventValue(), viewOnly ? 0 : 12);
    scene->destroyNow();
  }
  // Only the event that was not just viewed grants its achievement.
  EXPECT_EQ(platform::store::achievementLog(), std::vector<std::string>{"G013"});
  jux::userservice::SteamAchievement::destroyInstance();
}

TEST_F(EventSequenceTest, TheEventNameJoinsTheStagesOwnEventsAndTheEventSetUpRuns) {
  EventSequence* scene = make();
  ovn::SimpleVector<ovn::SimpleString> first;
  ovn::SimpleVector<ovn::SimpleString> second;
  first.push(ovn::SimpleString("st001_event_group"));
  scene->collectEventNames(first, second);
  ASSERT_EQ(first.count(), 2u);
  EXPECT_STREQ(first[1].c_str(), "ev_a");
  EXPECT_EQ(second.count(), 0u);
  EXPECT_TRUE(scene->usesEventStageSetup());
}

}  // namespace
}  // namespace vask::test

// The story's opening scene in the game booted in this process over the
// sample tree: the event scene hands its event scripts to the event
// manager, the invoker loads the list script "ev_prologue.luac" and the
// event script it declares, the scene starts the event by its alias, the
// event (seamless, without commands) ends at once (100047) and the scene
// goes on to the next entry. No notice beyond the accepted ones.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/flow/event_sequence.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class EventScene : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override {
    TitleTask::resetFirstTitle();
    platform::clock::setManual(wasManual_);
  }
  static bool runUntil(SampleBoot& boot, const std::function<bool()>& done, std::int32_t limit) {
    for (std::int32_t i = 0; i < limit && !done(); ++i) {
      platform::clock::advanceNs(1000000000 / 30);
      boot.runFrames(1);
    }
    return done();
  }
  ovn::test::TempDirectory tree_;
  bool wasManual_ = false;
};

TEST_F(EventScene, ThePrologueLoadsItsScriptsEndsAndTheSceneGoesOn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && EventManager::getInstance();
      },
      3000));
  std::vector<std::uint32_t> ended;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      EventTask::kEventCategory, [&ended](const message::messageData& m) {
        if (m.code == EventTask::kCodeEventEnded) ended.push_back(static_cast<std::uint32_t>(m.data.intsA.at(0)));
      });

  const std::string prologue = sample::kStoryEvents[0];
  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;  // viewed only: the record stays as it is
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();

  ASSERT_TRUE(runUntil(boot, [] { return EventSequence::getInstance() != nullptr; }, 3000)) << "no event scene";
  ASSERT_TRUE(runUntil(
      boot, [] { const EventSequence* s = EventSequence::getInstance(); return s && s->eventLoadState() == 5; },
      3000))
      << "the scene's own loading never ended";
  const EventInvoker* invoker = EventInvoker::getInstance();
  ASSERT_NE(invoker, nullptr);
  EXPECT_EQ(invoker->listLoadResult(), 1);
  const EventTask* event = invoker->findTask((prologue + "_main").c_str());
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->coroutineMode(), EventTask::kModeSeamless);
  ASSERT_TRUE(runUntil(boot, [] { return EventSequence::getInstance() == nullptr; }, 3000)) << "the scene never ended";
  EXPECT_EQ(event->state(), EventTask::kStateFinished);
  EXPECT_EQ(ended, std::vector<std::uint32_t>{ovn::crc32String((prologue + "_main").c_str())});
  EXPECT_TRUE(runUntil(boot, [] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  message::MessageSystem::getInstance()->unsubscribe(listener);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

// The game booted in this process over the sample tree reaches the main
// menu, whose task holds the talk sequencer and has the menu's events set
// up (the theater scene among them). A talk posted as the home-base screens
// post it (100012: the sample talk's keys, lead value 0, the scene-effect
// byte and the effect values) is taken, played through its phases and ends
// with 100040, the sound manager's event flag cleared; nothing is reported.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

class TalkBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  bool runUntil(SampleBoot& boot, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      platform::clock::advanceNs(1000000000 / 30);
      boot.runFrames(1);
    }
    return done();
  }
};

TEST_F(TalkBoot, ATalkPostedOverTheMainMenuPlaysThroughItsPhases) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && controller->currentRecord();
      },
      3000));
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  ASSERT_TRUE(runUntil(
      boot,
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive &&
               Event2DAdventure::getInstance() &&
               Event2DAdventure::getInstance()->state() == EventSubTask::kStateStarted;
      },
      3000));
  Event2DManager* talks = Event2DManager::getInstance();
  ASSERT_NE(talks, nullptr);
  EXPECT_EQ(talks->parent(), MenuTask::getInstance());

  int finished = 0;
  message::MessageSystem* messages = message::MessageSystem::getInstance();
  const std::int32_t listener = messages->subscribe(Event2DManager::kMessageCategory, [&finished](const message::messageData& m) {
    if (m.code == Event2DManager::kCodeTalkFinished) ++finished;
  });
  if (EventManager* events = EventManager::getInstance()) events->setBacklogAvailable(true);
  message::appendData data;
  for (const char* key : ovn::test::sample::kTalkLines) data.pushId(ovn::crc32String(key));
  data.intsB.push(0);
  data.pushBool(true);
  for (float value : {1.0f, 0.8f, 3.0f, 0.5f, 0.3f}) data.pushFloat(value);
  message::sendMessageCopy({Event2DManager::kMessageCategory, Event2DManager::kCodeTalk, -1}, data);

  ASSERT_TRUE(runUntil(boot, [talks] { return talks->requestCount() == 1; }, 10));
  const Event2DTalkRequest& talk = talks->request(0);
  ASSERT_EQ(talk.lines.count(), 2u);
  EXPECT_STREQ(talk.lines[0].getKeyName(), ovn::test::sample::kTalkLines[0]);
  EXPECT_EQ(talk.lines[0].getParamId(), 1);
  EXPECT_TRUE(talk.sceneEffect);
  std::set<std::int32_t> phases;
  EXPECT_TRUE(runUntil(
      boot,
      [talks, &phases] {
        if (talks->isBusy()) phases.insert(talks->phase());
        return !Event2DManager::isTalking();
      },
      600));
  runUntil(boot, [] { return false; }, 2);
  messages->unsubscribe(listener);
  EXPECT_TRUE(phases.count(Event2DManager::kShowing) && phases.count(Event2DManager::kEnd));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

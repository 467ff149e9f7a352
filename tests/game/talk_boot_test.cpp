// The game booted in this process over the sample tree reaches the main
// menu, whose task holds the talk sequencer and has the menu's events set
// up (the theater scene and the stage-direction slots among them). A talk
// posted as the home-base screens post it (100012: the sample talk's keys,
// lead value 0, the scene-effect byte and the effect values) plays in auto
// mode: the hero's greeting in the theater, its face tag fired, then the
// narrator's line as stage direction; the talk ends with 100040 and nothing
// is reported.
#include <gtest/gtest.h>

#include <cstring>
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
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_fast_forward_manager.h"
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
  static bool shows(const Event2DMessageBase* event, const Event2DManager* talks, const char* key) {
    return event && event->currentRequest().requester == &talks->requester() &&
           std::strcmp(event->currentRequest().key.c_str(), key) == 0;
  }
};

TEST_F(TalkBoot, ATalkPostedOverTheMainMenuPlaysItsLinesInTheTheaterAndAsStageDirection) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.startMainMenu(SampleBoot::kLoadFrames));
  ASSERT_TRUE(boot.runUntil(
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

  ASSERT_TRUE(boot.runUntil([talks] { return talks->requestCount() == 1; }, 10));
  const Event2DTalkRequest& talk = talks->request(0);
  ASSERT_EQ(talk.lines.count(), 2u);
  EXPECT_STREQ(talk.lines[0].getKeyName(), ovn::test::sample::kTalkLines[0]);
  EXPECT_EQ(talk.lines[0].getParamId(), 1);
  EXPECT_TRUE(talk.sceneEffect);
  std::set<std::int32_t> phases;
  const auto watch = [talks, &phases] {
    if (talks->isBusy()) phases.insert(talks->phase());
  };
  ASSERT_TRUE(boot.runUntil(
      [&] {
        watch();
        return shows(Event2DAdventure::getInstance(), talks, ovn::test::sample::kTalkLines[0]);
      },
      300));
  // The greeting's face tag was read and has fired.
  EXPECT_TRUE(boot.runUntil([talks] { return talks->tagActions().count() == 1 && talks->tagActions()[0]->done; }, 30));
  // Auto mode (100055) ends each line once shown: no key reaches the menu.
  message::sendMessageData({Event2DManager::kMessageCategory, EventFastForwardManager::kCodeAutoOn, -1},
                           message::ROUTE_LOCAL, false);
  EXPECT_TRUE(boot.runUntil(
      [&] {
        watch();
        return shows(Event2DTogaki::getInstance(0), talks, ovn::test::sample::kTalkLines[1]);
      },
      300));
  EXPECT_TRUE(boot.runUntil(
      [&] {
        watch();
        return !Event2DManager::isTalking();
      },
      300));
  boot.runUntil([] { return false; }, 2);
  messages->unsubscribe(listener);
  EXPECT_TRUE(phases.count(Event2DManager::kShowing) && phases.count(Event2DManager::kEnd));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

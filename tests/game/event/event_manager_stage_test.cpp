// The event manager around the events: its backlog switch and suspension,
// its paused update, the choices' admission and reset, and the stage reset.
#include <gtest/gtest.h>

#include "game/event/event2d/event2d_backlog.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/runtime/event_services.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_manager_stage_test {

using EventManagerStageTest = EventRuntimeTest;

TEST_F(EventManagerStageTest, TheBacklogRunsOnlyWhileAvailableAndClosesWhenItStops) {
  Event2dMessageBackLog* backlog = manager_->backlog();
  ASSERT_NE(backlog, nullptr);
  EXPECT_TRUE(backlog->isSuspended());
  EXPECT_FALSE(manager_->isBacklogActive());
  manager_->setBacklogAvailable(true);
  EXPECT_TRUE(backlog->isSuspended());  // applied by the next execute
  manager_->execute(0.0f);
  EXPECT_FALSE(backlog->isSuspended());
  EXPECT_TRUE(manager_->isBacklogActive());
  manager_->setBacklogAvailable(true);
  manager_->execute(0.0f);
  EXPECT_FALSE(backlog->isSuspended());

  backlog->open();
  EXPECT_TRUE(manager_->isBacklogOpen());
  EXPECT_FALSE(manager_->canSkipEvent());
  manager_->setBacklogAvailable(false);
  EXPECT_FALSE(manager_->isBacklogOpen());  // at once
  EXPECT_FALSE(backlog->isSuspended());
  manager_->execute(0.0f);
  EXPECT_TRUE(backlog->isSuspended());

  // Blocked, it does not open until unblocked.
  manager_->setBacklogBlocked(true);
  backlog->open();
  EXPECT_FALSE(manager_->isBacklogOpen());
  manager_->setBacklogBlocked(false);
  backlog->open();
  EXPECT_TRUE(manager_->isBacklogOpen());

  // Suspended (a home-base talk), it closes and stays suspended while
  // available; given back, it runs again.
  manager_->setBacklogAvailable(true);
  manager_->execute(0.0f);
  manager_->setBacklogSuspended(true);
  EXPECT_FALSE(manager_->isBacklogOpen());
  manager_->setBacklogAvailable(true);
  manager_->execute(0.0f);
  EXPECT_TRUE(backlog->isSuspended());
  manager_->setBacklogSuspended(false);
  manager_->execute(0.0f);
  EXPECT_FALSE(backlog->isSuspended());
}

TEST_F(EventManagerStageTest, WhilePausedTheInvokerWaitsUnlessOnlyPauseBit64Holds) {
  static std::uint32_t pausedBits = 0;
  EventServices services;
  services.isPausedBy = [](std::uint32_t mask) { return (pausedBits & mask) != 0; };
  setEventServices(&services);
  invoker_->setScriptList({}, {});
  pausedBits = 1;
  for (int i = 0; i < 6; ++i) manager_->executePaused(0.1f);
  EXPECT_EQ(invoker_->listLoadResult(), 0);
  manager_->setBacklogAvailable(true);
  manager_->executePaused(0.1f);
  EXPECT_FALSE(manager_->backlog()->isSuspended());  // the backlog switch still applies
  pausedBits = EventManager::kPauseBitFullUpdate;
  for (int i = 0; i < 10 && invoker_->listLoadResult() != 1; ++i) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    manager_->executePaused(0.1f);
  }
  EXPECT_EQ(invoker_->listLoadResult(), 1);
  setEventServices(nullptr);
}

TEST_F(EventManagerStageTest, AnOpenChoiceRefusesMessagesAndANewStagesEventsResetIt) {
  D2AMessageSelection* selection = D2AMessageSelection::getInstance();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->kind(), 8);
  ASSERT_TRUE(selection->addChoice(1, 7, "TEXT_A", u"A", "NONE"));
  EXPECT_TRUE(manager_->canStart2dEvent(nullptr, 0));
  ASSERT_TRUE(selection->open(0));
  EXPECT_FALSE(manager_->canStart2dEvent(nullptr, 0));
  manager_->setTask(0);  // a new stage's events reset it
  EXPECT_FALSE(selection->isOpen());
  EXPECT_EQ(selection->choiceCount(), 0);
  EXPECT_TRUE(manager_->canStart2dEvent(nullptr, 0));
}

TEST_F(EventManagerStageTest, TheStageResetClearsTheStagesEventState) {
  addEvent("ev_a", "");
  loadEvents({"ev_a"});
  manager_->markId(5);
  manager_->drawAllHeroes_ = 0;
  manager_->setBacklogAvailable(true);
  manager_->execute(0.0f);
  manager_->backlog()->open();
  manager_->resetStage();
  EXPECT_FALSE(manager_->isIdMarked(5));
  EXPECT_EQ(manager_->drawAllHeroes_, 1);
  EXPECT_FALSE(manager_->isBacklogOpen());
  EXPECT_FALSE(manager_->isBacklogAvailable());
  EXPECT_EQ(invoker_->taskCount(), 0u);
  EXPECT_EQ(invoker_->listLoadResult(), -1);
  manager_->execute(0.0f);
  EXPECT_TRUE(manager_->backlog()->isSuspended());
}

// The reset ends the events' voice line (the stream's priority-0 play) and
// clears a pause an event left on the voice channel; other lines go on.
TEST_F(EventManagerStageTest, TheStageResetEndsTheEventVoiceAndClearsTheVoiceChannelFlag) {
  SoundManager::createInstance(&root_);  // the lines play through the game's sound manager
  SoundStream* stream = SoundStream::createInstance();
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(stream->playVoice("V_EVENT", 0.0f), 0);
  stream->setVoiceChannelFlag(true);
  manager_->resetStage();
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  EXPECT_FALSE(stream->voiceChannelFlag());
  ASSERT_NE(stream->playVoiceWithPriority("V_HERO", 3, 0.0f, 0), 0);
  manager_->resetStage();
  EXPECT_STREQ(stream->voiceLineName(), "V_HERO");
  SoundStream::destroyInstance();
}

}  // namespace event_manager_stage_test
}  // namespace vask::test

// The message backlog and the choices in the game booted over the sample
// tree: in the prologue's event mode a theater line goes to the log, the
// backlog key (the keyboard's Backspace, the menu square) opens it over the tree's
// window with the line in its row and pauses the game, and closes it again;
// then a choice of two opened by the event's choices is taken with the
// keys and recorded in the log as a chosen choice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/sequence_controller.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_backlog.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "game/event/view/d2a_message_selection.h"
#include "game/flow/event_sequence.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/stage/pause_task.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace backlog_boot_test {

namespace sample = ovn::test::sample;
constexpr std::uint8_t kEnterKey = 0x1C;
constexpr std::uint8_t kDownKey = 0xD0;
constexpr std::uint8_t kBacklogKey = 0x0E;  // Backspace

class SampleTreeBacklog : public SampleTreeTest {
protected:
  static void press(SampleBoot& boot, std::uint8_t key) {
    platform::input::board::setKey(key, true);
    boot.runUntil([] { return false; }, 1);
    platform::input::board::setKey(key, false);
    boot.runUntil([] { return false; }, 1);
  }
};

TEST_F(SampleTreeBacklog, ALineGoesToTheLogTheBacklogKeyShowsItAndATakenChoiceIsLogged) {
  // The prologue's event with room for a line and a choice in its mode: 60
  // seconds of the event, 1,800 frames, beyond all the frames the waits
  // below may take together (some 1,000, most of them the pictures' and the
  // backlog's loads, which a loaded machine stretches). An event that ended
  // first would take its theater scene, backlog and choices with it.
  const std::string prologue = sample::kStoryEvents[0];
  const std::string main = prologue + "_main";
  const std::string source = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + main + "()\n"
                             "  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                             "  EventCommandBase_SetCommonParameter(0, 0.0, 60.0)\n"
                             "  common_attachPosition(4, '', '', '', false)\n"
                             "  common_setCommandHoldFlag()\n"
                             "end\n";
  const std::string chunk = ovn::test::compileLuaChunk(source, ("=" + main).c_str());
  ASSERT_FALSE(chunk.empty());
  ASSERT_TRUE(tree_.writeFile("resource/target/win/script/" + main + ".luac", chunk));

  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && ActorManager::getInstance() && EventManager::getInstance();
      },
      3000));
  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const EventInvoker* invoker = EventInvoker::getInstance();
        const Event2DAdventure* theater = Event2DAdventure::getInstance();
        return invoker && invoker->eventMode() == 2 && theater && theater->state() == EventSubTask::kStateStarted;
      },
      3000))
      << "the prologue's event mode never ran its theater scene";
  EventManager* events = EventManager::getInstance();
  ASSERT_TRUE(events->isBacklogLoaded());
  EventResourceStore* store = EventResourceStore::getInstance();
  const sample::Hero heroes[] = {sample::kHeroes[0], sample::kHeroes[1]};
  for (const sample::Hero& hero : heroes) {
    const std::uint32_t costume = ovn::crc32String(hero.costumeId);
    events->setEventFlag(hero.chara, static_cast<std::int32_t>(costume));
    store->addCharaPortrait(hero.chara, costume, 0);
    store->addCharaTypeTextures(hero.chara, costume, 1, 1);
  }
  ASSERT_TRUE(boot.runUntil([store] { return !store->isAnyLoading(); }, 300));

  // The first line, typed, is in the log and makes the backlog available.
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  MessageRequester requester;
  MessageRequest request;
  request.priority = 0;
  request.requester = &requester;
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->getTextRecord(request.text,
                                                                 ovn::crc32String(sample::kPrologueLines[0].key)));
  ASSERT_TRUE(theater->requestMessage(request));
  ASSERT_TRUE(boot.runUntil([events] { return events->isBacklogAvailable() && events->isBacklogActive(); }, 300));
  const D2aBacklogDialog* log = events->backlog()->dialog();
  ASSERT_EQ(log->log().count(), 1u);
  EXPECT_EQ(log->log()[0].kind, BacklogEntry::kSpeaker);
  EXPECT_EQ(log->log()[0].textIds[0], static_cast<std::int32_t>(ovn::crc32String(sample::kPrologueLines[0].key)));

  // The backlog key opens it over the game, paused under bit 256, with the
  // line in its one row; the same key closes it.
  press(boot, kBacklogKey);
  ASSERT_TRUE(events->isBacklogOpen());
  ASSERT_TRUE(boot.runUntil([] { return PauseTask::getInstance()->isPausedBy(Event2dMessageBackLog::kPauseBit); }, 30));
  EXPECT_TRUE(log->window().isDisplayed());
  EXPECT_EQ(const_cast<D2aBacklogDialog*>(log)->list().shownCount(), 1);
  press(boot, kBacklogKey);
  ASSERT_TRUE(boot.runUntil([events] { return !events->isBacklogOpen(); }, 60));
  ASSERT_TRUE(boot.runUntil([] { return !PauseTask::getInstance()->isPaused(); }, 30));

  for (int i = 0; i < 10 && theater->getRequestStatus(&requester) == Event2DMessageBase::kInProgress; ++i) {
    press(boot, kEnterKey);
  }
  ASSERT_EQ(theater->getRequestStatus(&requester), Event2DMessageBase::kFinished);

  // A choice of two over the tree's buttons: down and decide take the second.
  D2AMessageSelection* choices = D2AMessageSelection::getInstance();
  ASSERT_NE(choices, nullptr);
  ASSERT_TRUE(choices->addChoice(0, 0, sample::kPrologueLines[0].key, u"Stay", "NONE"));
  ASSERT_TRUE(choices->addChoice(1, 1, sample::kPrologueLines[1].key, u"Go", "go"));
  ASSERT_TRUE(choices->open(0));
  EXPECT_NE(choices->view(1)->layoutTask()->state(), ovn::D2aTask::kStateFailed);
  ASSERT_TRUE(boot.runUntil([choices] { return choices->selectionState() == D2AMessageSelection::kSelecting; }, 60));
  press(boot, kDownKey);
  press(boot, kEnterKey);
  ASSERT_TRUE(boot.runUntil([choices] { return !choices->isOpen(); }, 120));
  std::int32_t value = -1;
  ASSERT_TRUE(choices->getSelectedValue(&value));
  EXPECT_EQ(value, 1);
  EXPECT_STREQ(choices->getSelectedResultName(), "go");
  ASSERT_EQ(log->log().count(), 2u);
  EXPECT_EQ(log->log()[1].kind, BacklogEntry::kChoice);

  ASSERT_TRUE(boot.runUntil([] { return EventSequence::getInstance() == nullptr; }, 3000)) << "the scene never ended";
  for (const sample::Hero& hero : heroes) {
    const std::uint32_t costume = ovn::crc32String(hero.costumeId);
    store->releaseCharaPortrait(hero.chara, costume, 0);
    store->releaseCharaTypeTextures(hero.chara, costume, 1, 1);
  }
  EXPECT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  TitleTask::resetFirstTitle();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace backlog_boot_test
}  // namespace vask::test

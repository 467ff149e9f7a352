// The theater scene in the game booted over the sample tree: in the event
// mode of the story's opening scene the prologue's lines of the tree's text
// database place the heroes in their speaker slots with the portraits and
// smiles the event resource store loads from the tree, light the speaker
// and dim the listener, and the event mode's end gives everything back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/sequence_controller.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/flow/event_sequence.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
constexpr std::uint8_t kEnterKey = 0x1C;

class SampleTreeTheater : public SampleTreeTest {
protected:
  static std::int32_t usesHeld(const EventResourceStore& store) {
    std::int32_t uses = 0;
    for (std::uint32_t i = 0; i < store.count(); ++i) uses += store.entry(i).useCount;
    return uses;
  }
  static float redOf(ovn::D2aTask* portrait) {
    const ovn::D2aCommon* body = portrait ? portrait->data().findObject("n_body") : nullptr;
    return body ? body->varColor.channels[1].evaluate(0.0f) : -1.0f;
  }
};

TEST_F(SampleTreeTheater, TheProloguesLinesPlaceTheHeroesInTheirSlotsAndLightTheSpeaker) {
  // The prologue's event plays the tree's two lines through the theater
  // text command, which finds each text, loads the faces and portraits its
  // characters show and hands the line to the theater scene.
  const std::string prologue = sample::kStoryEvents[0];
  const std::string main = prologue + "_main";
  const std::string source = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + main + "()\n"
                             "  setCommand_SetTheaterEvent('" + std::string(sample::kPrologueLines[0].key) +
                             "', 0, 0, false, false)\n"
                             "  EventCommandBase_SetCommonParameter(0, 0.0, 0.0)\n"
                             "  common_setCommandHoldFlag()\n"
                             "  setCommand_SetTheaterEventWithMotCom('" + std::string(sample::kPrologueLines[1].key) +
                             "', 0)\n"
                             "  EventCommandBase_SetCommonParameter(1, 0.0, 0.0)\n"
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
  // The heroes wear their costumes (their event flags).
  EventManager* events = EventManager::getInstance();
  const sample::Hero heroes[] = {sample::kHeroes[0], sample::kHeroes[1]};
  for (const sample::Hero& hero : heroes) {
    events->setEventFlag(hero.chara, static_cast<std::int32_t>(ovn::crc32String(hero.costumeId)));
  }
  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;  // viewed only: the record stays as it is
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const Event2DAdventure* theater = Event2DAdventure::getInstance();
        return theater && theater->state() == EventSubTask::kStateStarted && theater->lineStep() == 3;
      },
      3000))
      << "the prologue's first line never showed";

  EventResourceStore* store = EventResourceStore::getInstance();
  ASSERT_NE(store, nullptr);
  Event2DAdventure* theater = Event2DAdventure::getInstance();
  EXPECT_EQ(EventInvoker::getInstance()->eventMode(), 2);
  EXPECT_STREQ(theater->getTextRecord().getKeyName(), sample::kPrologueLines[0].key);
  // The first hero on the left, lit in front with its smile; the second on
  // the right, dimmed and behind.
  const SpeakerSlot& left = theater->slot(0);
  const SpeakerSlot& right = theater->slot(2);
  EXPECT_EQ(left.charaId, sample::kHeroes[0].chara);
  EXPECT_EQ(right.charaId, sample::kHeroes[1].chara);
  ASSERT_NE(left.portrait, nullptr);
  ASSERT_NE(right.portrait, nullptr);
  EXPECT_EQ(left.face, 1);
  EXPECT_NE(left.faceTimer.eyePicture(0), nullptr);
  EXPECT_EQ(left.depth, 8900.0f);
  EXPECT_EQ(right.depth, 9330.0f);
  EXPECT_EQ(redOf(left.portrait), 255.0f);
  EXPECT_EQ(redOf(right.portrait), 128.0f);
  const D2aTheaterMessage* talk = D2aTheaterMessage::getInstance();
  ASSERT_NE(talk, nullptr);
  ASSERT_NE(talk->findPortrait(sample::kHeroes[0].chara, 0), nullptr);
  EXPECT_NE(talk->findPortrait(sample::kHeroes[0].chara, 0)->faceLayout(), nullptr);
  EXPECT_TRUE(talk->shown_);
  EXPECT_GT(usesHeld(*store), 0);

  // The decide key ends the line; the next command's line, the second
  // hero's answer, lights it.
  auto advance = [&boot] {
    platform::input::board::setKey(kEnterKey, true);
    boot.runUntil([] { return false; }, 1);
    platform::input::board::setKey(kEnterKey, false);
    boot.runUntil([] { return false; }, 1);
  };
  for (int i = 0; i < 10 && std::string(theater->getTextRecord().getKeyName()) != sample::kPrologueLines[1].key;
       ++i) {
    advance();
  }
  ASSERT_TRUE(boot.runUntil(
      [theater] {
        return theater->lineStep() == 3 &&
               std::string(theater->getTextRecord().getKeyName()) == sample::kPrologueLines[1].key;
      },
      120))
      << "the second line never showed";
  EXPECT_EQ(right.depth, 8900.0f);
  EXPECT_EQ(left.depth, 8910.0f);
  EXPECT_EQ(redOf(right.portrait), 255.0f);
  EXPECT_EQ(redOf(left.portrait), 128.0f);

  // The answer ends the event; the event mode's end (its 100005) clears the
  // slots, and the task's end gives back what the lines' commands took.
  for (int i = 0; i < 10 && EventSequence::getInstance() && theater->lineStep() == 3; ++i) advance();
  ASSERT_TRUE(boot.runUntil([] { return EventSequence::getInstance() == nullptr; }, 3000)) << "the scene never ended";
  EXPECT_EQ(usesHeld(*store), 0);
  for (std::uint32_t i = 0; i < store->count(); ++i) {
    EXPECT_EQ(store->entry(i).refCount, 0) << i;
  }
  EXPECT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  TitleTask::resetFirstTitle();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

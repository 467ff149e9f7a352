// The events' input in the game booted over the sample tree: the boot
// leaves the permanent delay task under RootTask, and in the event mode of
// the story's opening scene the decide key (Enter) held for a second runs
// the game five times faster until it is let go, and the skip key (F1)
// shows the skip prompt and, pressed again, skips the scene under it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/sequence_controller.h"
#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_delay_update_task.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_input_manager.h"
#include "game/event/service/event_skip_manager.h"
#include "game/event/view/d2a_skip_anime.h"
#include "game/flow/event_sequence.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/actor/actor_manager.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace event_input_boot_test {

namespace sample = ovn::test::sample;
constexpr std::uint8_t kEnterKey = 0x1C;
// Menu key 6 on the keyboard under the default assignment.
constexpr std::uint8_t kSkipKey = 0x3B;

class SampleTreeEventInput : public SampleTreeTest {
protected:
  // Frames of 1/30 s on the manual clock until done answers true, at most
  // limit.
  static void runSeconds(SampleBoot& boot, float seconds) {
    boot.runUntil([] { return false; }, static_cast<std::int32_t>(seconds * 30.0f));
  }
  // The prologue's event with its one command given seconds of window.
  bool writePrologue(const std::string& prologue, float seconds) {
    const std::string main = prologue + "_main";
    const std::string source = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                               "function " + main + "()\n"
                               "  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                               "  EventCommandBase_SetCommonParameter(0, 0.0, " + std::to_string(seconds) + ")\n"
                               "  common_attachPosition(4, '', '', '', false)\n"
                               "  common_setCommandHoldFlag()\n"
                               "end\n";
    const std::string chunk = ovn::test::compileLuaChunk(source, ("=" + main).c_str());
    return !chunk.empty() && tree_.writeFile("resource/target/win/script/" + main + ".luac", chunk);
  }
  // Boots to the game sequence and starts the prologue's scene, viewed only.
  static bool startPrologue(SampleBoot& boot, const std::string& prologue) {
    GameSequenceController* controller = nullptr;
    if (!boot.runUntil(
            [&controller] {
              controller = GameSequenceController::getInstance();
              return controller && controller->isActive() && ActorManager::getInstance() && EventManager::getInstance();
            },
            3000)) {
      return false;
    }
    EventSequenceParam scene;
    scene.stageName.assignCStr(sample::kOpeningStage.id);
    scene.setName.assignCStr(prologue.c_str());
    scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
    scene.flag = true;  // viewed only: the record stays as it is
    controller->nextInfo().setSingle(scene);
    controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
    ovn::SequenceController::start();
    return true;
  }
  static void tapKey(SampleBoot& boot, std::uint8_t key) {
    platform::input::board::setKey(key, true);
    runSeconds(boot, 0.1f);
    platform::input::board::setKey(key, false);
    runSeconds(boot, 0.1f);
  }
  static float timeScale() { return ovn::Timer::getInstance() ? ovn::Timer::getInstance()->timeScale_ : -1.0f; }
};

TEST_F(SampleTreeEventInput, DecideHeldOneSecondInTheProloguesEventModeRunsFiveTimesFaster) {
  // The prologue's event, its one command given four seconds of window:
  // room for a second's hold inside its event mode.
  const std::string prologue = sample::kStoryEvents[0];
  const std::string main = prologue + "_main";
  const std::string source = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + main + "()\n"
                             "  system_startEvent3dTask('', {0, 0, 0}, 0)\n"
                             "  EventCommandBase_SetCommonParameter(0, 0.0, 4.0)\n"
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
  // The boot's last step made the delay task under RootTask; the event
  // manager made its input with the prompt, whose layout the tree holds.
  ASSERT_NE(EventDelayUpdateTask::getInstance(), nullptr);
  EXPECT_EQ(EventDelayUpdateTask::getInstance()->parent(), ovn::RootTask::getInstance());
  const EventInputManager* input = EventManager::getInstance()->inputManager();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(input->skipView(), nullptr);
  EXPECT_FALSE(input->skipView()->isLoading());
  const EventFastForwardManager* fastForward = EventFastForwardManager::getInstance();
  ASSERT_NE(fastForward, nullptr);
  EXPECT_EQ(fastForward->holdState(), -1);

  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;  // viewed only: the record stays as it is
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [fastForward] {
        const EventInvoker* invoker = EventInvoker::getInstance();
        return invoker && invoker->eventMode() == 2 && fastForward->holdState() == 0;
      },
      3000))
      << "the prologue's event mode never armed fast forward";
  EXPECT_EQ(timeScale(), 1.0f);

  platform::input::board::setKey(kEnterKey, true);
  runSeconds(boot, 0.5f);
  EXPECT_EQ(fastForward->holdState(), 1);
  EXPECT_EQ(timeScale(), 1.0f);
  runSeconds(boot, 0.7f);
  EXPECT_EQ(EventInvoker::getInstance()->eventMode(), 2);
  EXPECT_EQ(fastForward->holdState(), 2);
  EXPECT_EQ(timeScale(), 5.0f);
  EXPECT_EQ(eventFastForwardFlag, 1);
  EXPECT_EQ(input->display(), EventInputManager::kDisplayFastForward);
  platform::input::board::setKey(kEnterKey, false);
  runSeconds(boot, 0.1f);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(eventFastForwardFlag, 0);

  ASSERT_TRUE(boot.runUntil([] { return EventSequence::getInstance() == nullptr; }, 3000)) << "the scene never ended";
  // The event mode's end made both machines inactive again.
  EXPECT_EQ(fastForward->holdState(), -1);
  EXPECT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  TitleTask::resetFirstTitle();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

TEST_F(SampleTreeEventInput, TheSkipKeyShowsTheSkipPromptOverThePrologueAndSkipsIt) {
  const std::string prologue = sample::kStoryEvents[0];
  ASSERT_TRUE(writePrologue(prologue, 60.0f));
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(startPrologue(boot, prologue));
  const EventSkipManager* skip = EventSkipManager::getInstance();
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const EventInvoker* invoker = EventInvoker::getInstance();
        return invoker && invoker->eventMode() == 2;
      },
      3000));
  // Presses in the first half second after arming do not count.
  runSeconds(boot, 1.0f);
  const EventInputManager* input = EventManager::getInstance()->inputManager();
  const D2ASkipAnime* view = input->skipView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isDisplayed());

  tapKey(boot, kSkipKey);
  EXPECT_EQ(skip->state(), EventSkipManager::kPrompt);
  EXPECT_EQ(input->display(), EventInputManager::kDisplaySkip);
  EXPECT_TRUE(view->isDisplayed());
  EXPECT_TRUE(view->rootState().isPlaying());
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kIn) ||
              view->skipState().isState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_FALSE(view->autoState().isPlaying());

  // Confirmed: the scene of a minute's command ends within seconds, and the
  // prompt leaves on "out".
  tapKey(boot, kSkipKey);
  EXPECT_GE(skip->state(), EventSkipManager::kBegin);
  EXPECT_TRUE(view->isDisplayed());
  ASSERT_TRUE(boot.runUntil([input] { return input->display() != EventInputManager::kDisplaySkip; }, 300));
  EXPECT_TRUE(view->skipState().isState(D2aObjSimpleInLoopOut2::kOut));
  ASSERT_TRUE(boot.runUntil([] { return EventInvoker::getInstance()->eventMode() == 0; }, 300))
      << "the skip did not end it";
  EXPECT_EQ(skip->state(), EventSkipManager::kIdle);
  ASSERT_TRUE(boot.runUntil([] { return EventSequence::getInstance() == nullptr; }, 3000));
  EXPECT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  TitleTask::resetFirstTitle();
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace event_input_boot_test
}  // namespace vask::test

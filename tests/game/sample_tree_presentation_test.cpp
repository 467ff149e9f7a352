// The event presentations in the game booted over the sample tree: the
// prologue's event, its script replaced, runs the tree's short staff roll
// as a child of the game task until the roll has finished, then plays the
// title movie, which a skip of the event stops, allowing the fast forward
// again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/app/video_player.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/staff_roll.h"
#include "game/flow/title_task.h"
#include "game/stage/game_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

const StaffRollTask* liveStaffRoll() {
  const GameTask* game = GameTask::getInstance();
  for (ovn::TaskBase* child = game ? game->firstChild() : nullptr; child; child = child->nextSibling()) {
    if (const auto* roll = dynamic_cast<const StaffRollTask*>(child); roll && !roll->isDead()) return roll;
  }
  return nullptr;
}

using SampleTreePresentation = SampleTreeTest;

TEST_F(SampleTreePresentation, TheProloguesEventRunsTheStaffRollToItsEndThenItsMovieUntilSkipped) {
  const std::string main = std::string(sample::kStoryEvents[0]) + "_main";
  const std::string source = "function " + main + "_SetEventInfo()\n  setCoroutineNormalFlag()\nend\n"
                             "function " + main + "()\n"
                             "  system_playStaffRoll(0)\n  EventCommandBase_SetCommonParameter(1, 0.0, 0.0)\n"
                             "  common_setCommandHoldFlag()\n"
                             "  system_playMovie('title_op')\n  EventCommandBase_SetCommonParameter(2, 0.0, 0.0)\n"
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
  std::vector<int> fastForward;
  message::MessageSubscription recorder(32, [&fastForward](const message::messageData& m) {
    if (m.code == 100024 && m.data.bools.size() > 0) fastForward.push_back(m.data.bools.at(0));
  });
  const std::string prologue = sample::kStoryEvents[0];
  EventSequenceParam scene;
  scene.stageName.assignCStr(sample::kOpeningStage.id);
  scene.setName.assignCStr(prologue.c_str());
  scene.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  scene.flag = true;
  controller->nextInfo().setSingle(scene);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();

  // The roll from the tree's file scrolls and finishes; the command then
  // kills it and the movie starts.
  ASSERT_TRUE(boot.runUntil([] { return liveStaffRoll() != nullptr; }, 3000)) << "no staff roll ran";
  std::uint16_t rows = 0;
  ASSERT_TRUE(boot.runUntil(
      [&rows] {
        const StaffRollTask* roll = liveStaffRoll();
        if (roll && roll->state() == StaffRollTask::kScrolling) rows = roll->file().rowCount;
        return roll == nullptr;
      },
      600))
      << "the staff roll never ended";
  EXPECT_EQ(rows, 13);  // the tree's file (its 13 rows) scrolled
  ASSERT_TRUE(boot.runUntil([] { return VideoPlayer::getInstance() && VideoPlayer::getInstance()->isPlaying(); }, 300))
      << "the movie never played";
  EXPECT_EQ(fastForward, std::vector<int>{0});

  // A skip of the event stops the movie and ends the event.
  EventTask* event = EventInvoker::getInstance()->findTask(main.c_str());
  ASSERT_NE(event, nullptr);
  event->pushRequestSkip(true);
  ASSERT_TRUE(boot.runUntil(
      [&main] {
        const EventTask* left = EventInvoker::getInstance()->findTask(main.c_str());
        return !left || left->state() == EventTask::kStateFinished;
      },
      600))
      << "the event never ended";
  EXPECT_FALSE(VideoPlayer::getInstance()->isPlaying());
  ASSERT_GE(fastForward.size(), 2u);
  EXPECT_EQ(fastForward[1], 1);
}

}  // namespace
}  // namespace vask::test

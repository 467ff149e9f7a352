// The online result in the booted game: the game started in this process
// over the sample tree, on the engine's manual clock and the virtual
// board's pad. A room of two members (this machine hosting on team 0,
// member 1 on team 1) is simulated over the message bus and the sequence
// controller is given the online battle of the first sample stage. Once it
// runs, the stage rules declare team 0 the winner (category 1, 50) and ask
// for the result (51); member 1's machine sends its best combo, and the
// result opens from the tree's layouts with the team's rows, the points of
// the tree's evaluation table, the MVP mark, the help bar's caption and the
// pause filter. Decide closes it; once its header has played out the
// battle goes on (its 52).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/text/d2a_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/result/stage_result_multi.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/game_task.h"
#include "game/actor/actor_manager.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/matching_stub.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
namespace board = platform::input::board;

class OnlineResultProgram : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  static void post(std::int32_t category, std::int32_t code, message::appendData data = {}) {
    message::sendMessage({category, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  void hold(std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
  }
  static const Filter2D* pauseFilter() {
    const Filter2DEffect* filters = Filter2DEffect::getInstance();
    return filters ? filters->findFilter(filterKindIds[kFilterPause]) : nullptr;
  }

  board::PadId pad_ = 0;
};

TEST_F(OnlineResultProgram, AnOnlineBattleEndsInTheTeamsResultAndDecideClosesIt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && GameTask::getInstance() && ActorManager::getInstance();
      },
      3000));

  ovn::test::PeerSimulator peers(0, 0, {0, 1});
  NetMatching* match = NetMatching::createInstance();
  for (std::int32_t m = 0; m < 2; ++m) {
    match->listMember(m, m);
    storeMemberRecord(*match, m, 0, 0, m == 0 ? "host" : "guest");
    match->setMemberReady(m, true);
  }
  NetworkActionPartSequenceParam battle;
  battle.firstValue = 0;     // this machine's team
  battle.secondValue = 300;  // the time limit in seconds
  battle.stageName.assignCStr(sample::kStages[0].id);
  battle.setName.assignCStr(sample::kStages[0].setName);
  battle.setCharacter(sample::kHeroes[0].chara, 0);
  controller->nextInfo().setSingle(battle);
  ovn::SequenceController::start();
  NetworkActionPartTask* scene = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&scene] {
        scene = NetworkActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the online battle never started";

  // Team 0 wins; the result is asked for, and member 1 sends its combo.
  message::appendData winner;
  winner.intsB.push(0);
  post(1, 50, winner);
  post(1, 51);
  ASSERT_TRUE(boot.runUntil([scene] { return scene->multiResult() != nullptr; }, 30));
  const std::int32_t combo = 7;
  EventPacketManager::dispatch(EventPacketManager::kTypeResultComboCorrect, 1, &combo, sizeof combo);
  ASSERT_TRUE(boot.runUntil([scene] { return scene->resultFilled(); }, 60));

  StageResultMulti* result = scene->multiResult();
  ASSERT_TRUE(boot.runUntil([result] { return result->state() == StageResultMulti::kShown; }, 300))
      << "state " << result->state();
  const MultiResultView& view = result->view();
  ovn::D2aTask* main = view.mainLayout();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->state(), ovn::D2aTask::kStateReady);
  EXPECT_NE(main->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_TRUE(objectVisible(main, "t_win_bg_00"));
  EXPECT_TRUE(boot.loadErrors().empty()) << boot.loadErrors().front();
  EXPECT_FALSE(objectVisible(main, "t_lose_bg_00"));
  // Row 0 is this machine's: its hero, its name, the own background; alone
  // on its team it takes every first place of the two-player table (30 +
  // 20 x 4 points) and is the MVP.
  const MultiResultRecord& self = result->player(0);
  EXPECT_EQ(self.isSelf, 1);
  EXPECT_EQ(self.valid, 1);
  EXPECT_EQ(self.points, 110);
  EXPECT_EQ(result->selfPoints(), 110);
  EXPECT_TRUE(result->selfIsMvp());
  EXPECT_TRUE(view.isPresent(0));
  EXPECT_TRUE(view.mvpPanel(0).isDisplayed());
  ASSERT_NE(view.account(0).task(), nullptr);
  EXPECT_EQ(messageText(view.account(0).task(), "m_psn_id_00"), u"host");
  ovn::D2aTask* points = view.recordTable().numberCell(0, 5);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(messageText(points, "m_num_00"), u"110");
  EXPECT_TRUE(points->isPlayingLabel("loop_better"));
  for (std::int32_t p = 1; p < 4; ++p) {
    if (result->player(p).valid != 0) continue;
    EXPECT_FALSE(view.isPresent(p)) << p;
    EXPECT_FALSE(view.recordTable().isHighlighted(p, 0)) << p;
  }
  // The help bar shows the result's caption; the pause filter lies behind.
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->captionPath()[0], 3);
  EXPECT_EQ(help->captionPath()[1], 9);
  const Filter2D* filter = pauseFilter();
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->isActive());
  EXPECT_EQ(filter->depth(), StageResultMulti::kFilterDepth);
  EXPECT_FLOAT_EQ(filter->color()[3], 0.25f);

  // Decide closes the screen; the filter goes, and the header plays out.
  pad_ = board::plugXInputPad();
  hold(platform::input::kXInputB);
  ASSERT_TRUE(boot.runUntil([result] { return result->state() >= StageResultMulti::kClosing; }, 30));
  hold(0);
  ASSERT_TRUE(boot.runUntil([scene] { return scene->isResultFinished(); }, 120));
  ASSERT_TRUE(boot.runUntil([filter] { return !filter->isActive(); }, 120));
  EXPECT_FLOAT_EQ(filter->color()[3], 128.0f / 255.0f);  // its own colour again
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test

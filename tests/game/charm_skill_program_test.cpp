// The charm-skill overlay in the booted game: the game started in this
// process over the sample tree, a battle of the first sample stage, and
// the virtual board's pad. The overlay the battle makes has its layouts
// and digits from the tree; the chord L with left opens it and holds the
// game with pause bit 8, and cancel closes it and lets the game go on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/hud/d2a_charm_skill.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
namespace board = platform::input::board;

// Plays a battle through the real game loop and checks the overlay and the pause task after each
// step. SetUp writes the tree and its config before the test body starts SampleBoot on that path,
// and puts the clock in manual mode. Each wait in runUntil then establishes what the next step
// uses: controller, scene, hero, open menu, closed menu. Every wait has a limit, so a step that
// never comes fails the test instead of hanging it.
class CharmSkillProgram : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    // The clock mode outlives the fixture, so the mode found here is kept and put back in
    // TearDown.
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override {
    // Still 0 when an assertion ended the test before the pad was plugged in.
    if (pad_) board::unplug(pad_);
    platform::clock::setManual(wasManual_);
  }
  // Replaces the pad's whole state, so a button missing from the mask is released and hold(0) lets
  // go of all of them. The pad must be plugged in first.
  void hold(std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
  }

  ovn::test::TempDirectory tree_;
  bool wasManual_ = false;
  board::PadId pad_ = 0;
};

TEST_F(CharmSkillProgram, TheChordOpensTheOverlayAndCancelResumesTheGame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        // The pointer is stored outside the lambda for use after the wait; ActorManager is part of
        // the condition because its instance is used without a check further down.
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && ActorManager::getInstance();
      },
      3000));
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(sample::kStages[0].id);
  battle.setName.assignCStr(sample::kStages[0].setName);
  battle.setCharacter(sample::kHeroes[0].chara, 0);
  controller->nextInfo().setSingle(battle);
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* scene = ActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the battle never started";
  ActorManager::getInstance()->enableContainers();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const GameTask* game = GameTask::getInstance();
        // While there is no player the cast of a null pointer gives null, so the wait just goes
        // on.
        const auto* hero = game ? dynamic_cast<const Hero*>(static_cast<const ActorBase*>(game->getPlayer())) : nullptr;
        return hero && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive();
      },
      600));

  D2ACharmSkill* overlay = D2ACharmSkill::getInstance();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->isScreenActive());
  for (std::int32_t n = 0; n < D2ACharmSkill::kSlots; ++n) {
    EXPECT_TRUE(overlay->digitTexture(n).isReady()) << n;
    ASSERT_NE(overlay->tagLayout(n), nullptr) << n;
  }
  EXPECT_EQ(overlay->menuState(), D2ACharmSkill::kClosed);

  pad_ = board::plugXInputPad();
  hold(platform::input::kXInputLeftShoulder | platform::input::kXInputDpadLeft);
  ASSERT_TRUE(boot.runUntil([overlay] { return overlay->menuState() == D2ACharmSkill::kLoop; }, 120))
      << "menu state " << overlay->menuState();
  hold(0);
  const PauseTask* pause = PauseTask::getInstance();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->isPausedBy(D2ACharmSkill::kPauseBit));

  // The condition is never true, so this only runs the game on with no button held, parting the
  // chord from the cancel press.
  boot.runUntil([] { return false; }, 3);
  hold(platform::input::kXInputA);  // cancel
  ASSERT_TRUE(boot.runUntil([overlay] { return overlay->menuState() == D2ACharmSkill::kClosed; }, 120))
      << "menu state " << overlay->menuState();
  hold(0);
  // The pause may end a little later than the menu closes, so it gets its own short wait.
  ASSERT_TRUE(boot.runUntil([pause] { return !pause->isPausedBy(D2ACharmSkill::kPauseBit); }, 10));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

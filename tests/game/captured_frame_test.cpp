// Frames of the game booted in this process over the sample tree, drawn by
// the graphics device stand-in and read back from the window as
// OVN_CAPTURE_DIR writes them (tests/support/expected_image.h says how to
// regenerate the stored images): the main menu shows its 3D background.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/app/boot_task.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "game/database/stage_list.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/raster.h"
#include "platform/window/window.h"
#include "tests/game/sample_boot.h"
#include "tests/support/expected_image.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace d3d = platform::d3d11;
using platform::window::Picture;

std::size_t colourCount(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    colours.insert(picture.rgba[i] | picture.rgba[i + 1] << 8 | picture.rgba[i + 2] << 16);
  }
  return colours.size();
}

class CapturedFrames : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override {
    platform::clock::setManual(wasManual_);
    TitleTask::resetFirstTitle();
  }
  // From now on the stand-in draws every frame and the window keeps the
  // last one presented (the window goes with the boot).
  void startCapture() {
    window_ = ovn::GraphicsContext::getInstance()->getWindow();
    ASSERT_NE(window_, nullptr);
    window_->keepFrames(true);
    d3d::setExecution(ovn::GraphicsContext::currentDevice(), true, 2);
  }
  Picture shownFrame() const {
    Picture picture;
    EXPECT_TRUE(window_ && window_->visibleFrame(&picture));
    return picture;
  }

  ovn::test::TempDirectory tree_;
  platform::window::Window* window_ = nullptr;
  bool wasManual_ = false;
};

TEST_F(CapturedFrames, TheMainMenuShowsItsThreeDBackground) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
      },
      3000));
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        const Menu3dBackGroundManager* backgrounds = Menu3dBackGroundManager::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive && backgrounds &&
               backgrounds->background()->loadState() == Menu3dBackGround::kShown;
      },
      3000));
  startCapture();
  boot.runUntil([] { return false; }, 15);
  const Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 320u);
  // The backdrop, the stage and its boxes (the menu's 2D layouts draw
  // nothing over the sample tree).
  EXPECT_GT(colourCount(frame), 16u);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("main_menu_frame", frame));
}

}  // namespace
}  // namespace vask::test

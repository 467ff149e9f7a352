// The resource viewer's character and D2a layout views in the booted game,
// brought up as the program's viewer option brings them up: the sample
// configuration's character becomes a live character (set up, placed, its
// first loaded motion playing) and its layout a loaded layout playing the
// configured section; both keep running frame after frame; a dropped
// character opens a third view, which follows the first as its parent (its
// speed, one of its joints, and nothing once the parent view is gone); the
// panels read as the tool window would show them. The error notices reach
// the UI bridge's log while "DrawErrorMessage" is on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/config.h"
#include "engine/app/timer.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/error_message.h"
#include "engine/diag/imgui_manager.h"
#include "engine/render/device/graphics_device.h"
#include "engine/text/d2a_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/resource/animated_model.h"
#include "platform/window/message.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tools/debug/viewer/view_chara.h"
#include "tools/debug/viewer/view_d2anime.h"
#include "tools/debug/viewer/viewer.h"
#include "tools/debug/viewer/viewer_host.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

std::vector<std::string>& traced() {
  static std::vector<std::string> labels;
  return labels;
}
void trace(const char* label) { traced().emplace_back(label); }
bool tracedLabel(const char* label) {
  for (const std::string& l : traced()) {
    if (l == label) return true;
  }
  return false;
}

class ViewerViewsBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    traced().clear();
    GameSequenceController::clearProgramUnits();
    ovn::ViewerHost::install(sample::kViewerConfiguration);
    ovn::BootTask::setDebugTaskCreator(&ovn::ViewerHost::createTask);
  }
  void TearDown() override {
    ovn::ImguiManager::setWidgetTrace(nullptr);
    ovn::BootTask::setDebugTaskCreator(nullptr);
    ovn::ViewerHost::remove();
    GameSequenceController::clearProgramUnits();
    SampleTreeTest::TearDown();
  }
  void drop(const std::string& relative) {
    const std::string path = tree_.join(relative);
    const char* paths[] = {path.c_str()};
    ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance();
    ASSERT_NE(device, nullptr);
    platform::window::sendMessage(device->window_, platform::window::kWmDropFiles,
                                  reinterpret_cast<platform::window::WParam>(platform::window::createDropFiles(paths, 1)),
                                  0);
  }
  static auto viewsActive(std::size_t count) {
    return [count] {
      const ovn::Viewer* viewer = ovn::Viewer::getInstance();
      if (!viewer || viewer->views().size() != count || viewer->isConfigPending()) return false;
      for (const ovn::ViewCommon* view : viewer->views()) {
        if (!view->isActive()) return false;
      }
      return true;
    };
  }
};

TEST_F(ViewerViewsBoot, TheSampleCharacterAndLayoutRunAsViewsAndADroppedCharacterFollowsTheFirst) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  // Game time by the frame, not by the machine's clock.
  ovn::FPSTimer::getInstance()->fixedStepMode_ = true;
  ASSERT_TRUE(boot.runUntil(viewsActive(2), 6000));
  ovn::Viewer* viewer = ovn::Viewer::getInstance();
  auto* chara = dynamic_cast<ovn::ViewChara*>(viewer->views()[0]);
  auto* layout = dynamic_cast<ovn::ViewD2anime*>(viewer->views()[1]);
  ASSERT_NE(chara, nullptr);
  ASSERT_NE(layout, nullptr);

  // The character: set up and placed once it is active, a loaded motion on
  // layer 0.
  ASSERT_TRUE(boot.runUntil([&] { return chara->chara() && chara->chara()->isActive() && chara->placed(); }, 600));
  vask::AnimatedModel* model = chara->getModel();
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->isReady());
  ASSERT_GT(chara->loadedMotionCount(), 0);
  EXPECT_EQ(model->getMotionId(0), chara->slotOfLoadedIndex(0));

  // The layout: loaded, its sections listed, the configured section
  // playing, the root at the screen scale.
  EXPECT_EQ(layout->layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(layout->sections(), (std::vector<std::string>{"(None)", "in", "loop", "out"}));
  EXPECT_EQ(layout->sectionIndex(), 2);
  EXPECT_TRUE(layout->layout()->isPlayingLabel("loop"));
  EXPECT_EQ(layout->rootTransform()[2], ovn::ViewD2anime::kScreenScaleX);
  EXPECT_EQ(layout->rootTransform()[3], ovn::ViewD2anime::kScreenScaleY);

  // Both keep running: the motion and the layout move on.
  const float motionFrame = model->getMotionFrame(0);
  const float layoutFrame = layout->layout()->frame();
  boot.runFrames(5);
  EXPECT_NE(model->getMotionFrame(0), motionFrame);
  EXPECT_NE(layout->layout()->frame(), layoutFrame);
  EXPECT_EQ(viewer->currentView(), layout);

  // The character's panel in frame-step mode: the frame wraps at both ends
  // of the real motion.
  ovn::ImguiManager::setWidgetTrace(&trace);
  chara->showPanel();
  EXPECT_TRUE(tracedLabel("モーション選択"));
  EXPECT_TRUE(tracedLabel("speed"));
  EXPECT_FALSE(tracedLabel("Apply parent speed!"));
  chara->setPlayMode(1);
  chara->onPlayModeChanged();
  EXPECT_EQ(model->getMotionSpeed(0), 0.0f);
  const std::int32_t end = static_cast<std::int32_t>(model->getMotionEndFrame(0));
  ASSERT_GT(end, 0);
  chara->setFramePosition(-1);
  chara->onFramePositionChanged();
  EXPECT_EQ(chara->framePosition(), end);
  chara->setFramePosition(end + 1);
  chara->onFramePositionChanged();
  EXPECT_EQ(chara->framePosition(), 0);
  EXPECT_EQ(model->getMotionFrame(0), 0.0f);
  chara->setPlayMode(0);
  chara->setSpeed(1.5f);
  chara->onPlayModeChanged();

  // A dropped character opens a third view; with the first as its parent
  // it runs at the parent's speed and its panel says so.
  drop(sample::kViewerDropCharacter);
  ASSERT_TRUE(boot.runUntil(viewsActive(3), 3000));
  auto* dropped = dynamic_cast<ovn::ViewChara*>(viewer->views()[2]);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(viewer->currentView(), dropped);
  ASSERT_TRUE(boot.runUntil([&] { return dropped->chara() && dropped->chara()->isActive(); }, 600));
  // The panel lists the views first (the parent combo's entries), then the
  // first is chosen.
  dropped->showPanel();
  dropped->setParentView(1);
  dropped->onParentChanged();
  boot.runFrames(2);
  ASSERT_NE(dropped->getModel(), nullptr);
  EXPECT_EQ(dropped->getModel()->getMotionSpeed(0), 1.5f);
  traced().clear();
  dropped->showPanel();
  EXPECT_TRUE(tracedLabel("Apply parent speed!"));
  EXPECT_FALSE(tracedLabel("##chara speed"));

  // Following a joint of the parent: the child's model takes the joint's
  // matrix; once the parent view is gone (the list moves up: the parent
  // number now names the layout, which has no model) nothing is followed.
  ASSERT_NE(model->controller(), nullptr);
  ASSERT_GT(model->controller()->getJointCount(), 0);
  dropped->setBoneEntry(1);
  dropped->onParentBoneChanged();
  EXPECT_EQ(dropped->parentBone(), 0);
  boot.runFrames(2);
  EXPECT_NE(dropped->getModel()->model().anchorJoint_, nullptr);
  EXPECT_TRUE(dropped->getModel()->isFollowJointEnabled());
  ASSERT_TRUE(viewer->removeViewByPath(sample::kViewerCharacter));
  boot.runFrames(2);
  EXPECT_EQ(dropped->getModel()->model().anchorJoint_, nullptr);
  EXPECT_FALSE(dropped->getModel()->isFollowJointEnabled());
  boot.runFrames(5);

  // Notices reach the bridge's log while "DrawErrorMessage" is on.
  ovn::ImguiManager* bridge = ovn::ImguiManager::instance_;
  ASSERT_NE(bridge, nullptr);
  const std::uint64_t before = bridge->logCount();
  ovn::ErrorMessage::instance_->add("viewer notice off", false, false);
  EXPECT_EQ(bridge->logCount(), before);
  ovn::Config::getInstance()->setSwitch(ovn::Config::kDrawErrorMessage, true);
  ovn::ErrorMessage::instance_->add("viewer notice on", false, false);
  ovn::Config::getInstance()->setSwitch(ovn::Config::kDrawErrorMessage, false);
  ASSERT_EQ(bridge->logCount(), before + 1);
  ovn::ImguiManager::LogLine line{};
  const std::uint64_t kept = bridge->logCount() < 64 ? bridge->logCount() : 64;
  ASSERT_TRUE(bridge->getLogLine(kept - 1, line));
  EXPECT_STREQ(line.text, "viewer notice on");
}

}  // namespace
}  // namespace vask::test

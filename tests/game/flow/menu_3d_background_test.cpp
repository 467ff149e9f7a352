// The menus' 3D background: the switch by id, at once or behind the fade,
// the load states of its one model, the effect of the main menu and the
// viewer camera.

#include <gtest/gtest.h>

#include "engine/app/color_fade_task.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/flow/menu_3d_background.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask {
namespace {

class Menu3dBackgroundTest : public test::FlowTest {
protected:
  // Frames until the background shows (or at most limit).
  void untilShown(Menu3dBackGround* background, int limit = 20) {
    for (int i = 0; i < limit && background->loadState() != Menu3dBackGround::kShown; ++i) {
      settle();
      frame();
    }
  }
};

TEST_F(Menu3dBackgroundTest, IdsLoadTheirModelOneAtATimeAndHideUnloadsIt) {
  Menu3dBackGroundManager* manager = Menu3dBackGroundManager::create(&root_);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Menu3dBackGroundManager::create(&root_), manager);
  Menu3dBackGround* background = manager->background();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(manager->currentBackground(), -1);
  EXPECT_FALSE(manager->isBusy());

  manager->showBackground(0, false, true);
  EXPECT_TRUE(manager->isBusy());
  EXPECT_TRUE(background->playsEffect());
  EXPECT_STREQ(background->modelFile().c_str(), "ui_3dbg_mainmenu_00_00.mdl");
  untilShown(background);
  EXPECT_EQ(background->loadState(), Menu3dBackGround::kShown);
  EXPECT_FALSE(manager->isBusy());
  const AnimatedModel* first = background->model();
  EXPECT_NE(first, nullptr);

  // The same id and mode again: nothing. The viewer: placed for it.
  manager->showBackground(0, false, false);
  EXPECT_FALSE(manager->isPending());
  manager->showBackground(3, true, true);
  EXPECT_FALSE(background->playsEffect());
  EXPECT_STREQ(background->modelFile().c_str(), "ui_3dbg_viewer_00_01.mdl");
  EXPECT_EQ(background->placement().z, -15.3f);
  untilShown(background);
  EXPECT_EQ(background->loadState(), Menu3dBackGround::kShown);
  EXPECT_NE(background->model(), nullptr);

  // An id outside the table loads nothing.
  manager->showBackground(7, false, true);
  EXPECT_EQ(background->loadState(), Menu3dBackGround::kShown);
  EXPECT_STREQ(background->modelFile().c_str(), "ui_3dbg_viewer_00_01.mdl");
  EXPECT_EQ(Menu3dBackGroundManager::modelFileOf(2), Menu3dBackGroundManager::modelFileOf(1));

  manager->hideBackground();
  EXPECT_EQ(manager->currentBackground(), -1);
  EXPECT_EQ(background->loadState(), Menu3dBackGround::kUnloadRequested);
  frame();
  frame();
  EXPECT_EQ(background->loadState(), Menu3dBackGround::kIdle);
  EXPECT_EQ(background->model(), nullptr);
  root_.destroyChildren();
  EXPECT_EQ(Menu3dBackGroundManager::getInstance(), nullptr);
}

TEST_F(Menu3dBackgroundTest, WithoutImmediateTheChangeWaitsForTheCapturedScreenFade) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  Menu3dBackGroundManager* manager = Menu3dBackGroundManager::create(&root_);
  settle();
  frame();
  manager->showBackground(1, false, false);
  EXPECT_TRUE(manager->isPending());
  EXPECT_EQ(manager->background()->loadState(), Menu3dBackGround::kIdle);
  EXPECT_TRUE(fades->isCaptureFading(0));
  frame();
  EXPECT_FALSE(manager->isPending());
  EXPECT_NE(manager->background()->loadState(), Menu3dBackGround::kIdle);
  EXPECT_STREQ(manager->background()->modelFile().c_str(), "ui_3dbg_costume_00_00.mdl");
}

TEST_F(Menu3dBackgroundTest, TheViewerCameraStartsOffAndLooksFromItsDefaultPlace) {
  CameraController::createInstance(&root_, 1);
  Menu3dBackGroundManager* manager = Menu3dBackGroundManager::create(&root_);
  const CameraUnitPtr& camera = manager->background()->cameraUnit();
  ASSERT_TRUE(camera);
  for (int i = 0; i < 20 && !manager->isActive(); ++i) {
    settle();
    frame();
  }
  ASSERT_TRUE(manager->isActive());
  EXPECT_FALSE(isCameraUnitActive(camera));
  EXPECT_EQ(manager->getCameraEye().y, 5.0f);
  EXPECT_EQ(manager->getCameraEye().z, -3.0f);
  manager->showBackground(0, false, true);
  EXPECT_TRUE(isCameraUnitActive(camera));
  EXPECT_EQ(manager->getCameraEye().z, 19.3f);
  manager->setCameraEye({1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_EQ(manager->getCameraEye().x, 1.0f);
  manager->resetCamera();
  EXPECT_EQ(manager->getCameraEye().z, -3.0f);
  manager->setCameraActive(false);
  EXPECT_FALSE(isCameraUnitActive(camera));
}

TEST_F(Menu3dBackgroundTest, PageCameraSettingsGoOverTheirBackgroundAndAreDroppedByAnother) {
  CameraController::createInstance(&root_, 1);
  ovn::ColorFadeTask::create(&root_);
  Menu3dBackGroundManager* manager = Menu3dBackGroundManager::create(&root_);
  for (int i = 0; i < 20 && !manager->isActive(); ++i) {
    settle();
    frame();
  }
  ASSERT_TRUE(manager->isActive());
  const CameraUnitPtr& camera = manager->background()->cameraUnit();
  const Menu3dBackGroundManager::MenuCamera* top = Menu3dBackGroundManager::findMenuCamera(5);
  const Menu3dBackGroundManager::MenuCamera* status = Menu3dBackGroundManager::findMenuCamera(15);
  const Menu3dBackGroundManager::MenuCamera* action = Menu3dBackGroundManager::findMenuCamera(18);
  ASSERT_TRUE(top && status && action);
  EXPECT_EQ(Menu3dBackGroundManager::findMenuCamera(1), nullptr);
  auto eyeIs = [&](const ovn::math::Vector4& eye) {
    const ovn::math::Vector4 at = manager->getCameraEye();
    return at.x == eye.x && at.y == eye.y && at.z == eye.z;
  };

  // Held over the main menu's scene, applied once the gallery's shows.
  manager->showBackground(0, false, true);
  manager->setMenuCamera(5);
  EXPECT_EQ(manager->menuCameraPage(), 5);
  EXPECT_TRUE(eyeIs({0.0f, 0.0f, 19.3f, 0.0f}));
  manager->showBackground(top->background, false, true);
  EXPECT_TRUE(eyeIs(top->eye));
  EXPECT_EQ(getCameraUnitTarget(camera).y, top->target.y);
  EXPECT_EQ(getCameraUnitFov(camera), top->fov);

  // Cleared: the menu view; clearing again changes nothing.
  manager->clearMenuCamera();
  EXPECT_EQ(manager->menuCameraPage(), -1);
  EXPECT_TRUE(eyeIs({0.0f, 0.0f, 19.3f, 0.0f}));
  EXPECT_EQ(getCameraUnitFov(camera), Menu3dBackGroundManager::kMenuFov);
  manager->setCameraEye({1.0f, 1.0f, 1.0f, 0.0f});
  manager->clearMenuCamera();
  EXPECT_TRUE(eyeIs({1.0f, 1.0f, 1.0f, 0.0f}));

  // A switch behind the fade applies them as it lands; a page without
  // settings clears them.
  manager->showBackground(status->background, false, false);
  manager->setMenuCamera(15);
  EXPECT_TRUE(eyeIs({1.0f, 1.0f, 1.0f, 0.0f}));
  frame();
  EXPECT_TRUE(eyeIs(status->eye));
  manager->setMenuCamera(8);
  EXPECT_EQ(manager->menuCameraPage(), -1);
  EXPECT_TRUE(eyeIs({0.0f, 0.0f, 19.3f, 0.0f}));

  // The status page's settings do not follow into the viewer; the action
  // page's do, back from its free view, and cleared it is the viewer's home.
  manager->setMenuCamera(15);
  manager->showBackground(action->background, true, true);
  EXPECT_EQ(manager->menuCameraPage(), -1);
  EXPECT_TRUE(eyeIs({-0.72f, 0.0f, 4.0f, 0.0f}));
  manager->setMenuCamera(18);
  EXPECT_TRUE(eyeIs(action->eye));
  manager->showBackground(3, true, true);
  EXPECT_EQ(manager->menuCameraPage(), -1);
  manager->setMenuCamera(18);
  EXPECT_TRUE(eyeIs({-0.72f, 0.0f, 4.0f, 0.0f}));
  manager->showBackground(action->background, true, true);
  EXPECT_TRUE(eyeIs(action->eye));
  manager->clearMenuCamera();
  EXPECT_TRUE(eyeIs({-0.72f, 0.0f, 4.0f, 0.0f}));
  EXPECT_EQ(getCameraUnitFov(camera), 30.0f);
  // Out of the viewer the menu view has its own field of view again.
  manager->showBackground(1, false, true);
  EXPECT_EQ(getCameraUnitFov(camera), Menu3dBackGroundManager::kMenuFov);

  // Hidden, nothing stays held.
  manager->setMenuCamera(18);
  manager->hideBackground();
  EXPECT_EQ(manager->menuCameraPage(), -1);
}

}  // namespace
}  // namespace vask

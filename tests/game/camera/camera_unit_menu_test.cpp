// The menu cameras: the 2D unit that always looks from (0, 0, 3) at the
// origin, and the gallery's viewer unit with its home placement and the
// placement its owner writes.

#include <gtest/gtest.h>

#include "game/camera/camera_unit_2d.h"
#include "game/camera/camera_unit_viewer.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

class MenuCameraTest : public CameraFixture {};

TEST_F(MenuCameraTest, The2DUnitLooksFromThreeUnitsOutWhateverWasSet) {
  CameraController& controller = start();
  CameraUnitPtr unit;
  ASSERT_TRUE(controller.createUnit(unit, "MEMU2d", kCamera2D, 4, 0, 0));
  CameraParams params;
  ASSERT_TRUE(getCameraUnitRecord(unit, params));
  params.eye = v(5, 6, 7);
  params.target = v(1, 1, 1);
  params.up = v(1, 0, 0);
  params.fov = 50.0f;
  setCameraUnitRecord(unit, params);
  activateCameraUnit(unit, true, 0.0f);
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 0.0f, 0.0f, 3.0f, 1e-6f);
  EXPECT_VEC_NEAR(controller.getViewTarget(0), 0.0f, 0.0f, 0.0f, 1e-6f);
  EXPECT_VEC_NEAR(getCameraUnitUp(unit), 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(getCameraUnitFov(unit), 50.0f);  // the field of view is the owner's

  // A manual unit keeps what its owner writes.
  setCameraUnitManual(unit, true);
  setCameraUnitEye(unit, v(2, 0, 8));
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 2.0f, 0.0f, 8.0f, 1e-6f);

  // The pad switches do nothing to it and it never takes pad control.
  setCameraUnitPadControl(unit, true);
  EXPECT_FALSE(isCameraUnitPadControlEnabled(unit));
}

TEST_F(MenuCameraTest, TheViewerResetsHomeAndShowsTheEyeItIsGiven) {
  CameraController& controller = start();
  CameraUnitPtr unit;
  ASSERT_TRUE(controller.createUnit(unit, "GALLERY_CAMERA", kCameraViewer, 9, 1, 0));
  auto* viewer = static_cast<CameraUnitVIEWER*>(unit.get());
  EXPECT_VEC_NEAR(viewer->lastEye(), -0.72f, 0.0f, 4.0f, 0.0f);
  resetCameraUnit(unit);
  activateCameraUnit(unit, true, 0.0f);
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), -0.72f, 0.0f, 4.0f, 1e-6f);
  EXPECT_VEC_NEAR(controller.getViewTarget(0), -0.72f, 0.0f, 0.0f, 1e-6f);
  EXPECT_NEAR(controller.getViewCamera(0).fov_, 30.0f * kDegrees, 1e-6f);
  EXPECT_VEC_NEAR(viewer->lastTarget(), -0.72f, 0.0f, 0.0f, 0.0f);

  CameraParams params;
  ASSERT_TRUE(getCameraUnitRecord(unit, params));
  params.eye = v(1, 2, 5);
  setCameraUnitRecord(unit, params);
  EXPECT_VEC_NEAR(viewer->lastEye(), -0.72f, 0.0f, 4.0f, 0.0f);
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 1.0f, 2.0f, 5.0f, 1e-6f);
  EXPECT_VEC_NEAR(viewer->lastEye(), 1.0f, 2.0f, 5.0f, 0.0f);

  // It follows the controller's pad switch alone.
  EXPECT_TRUE(isCameraUnitPadControlEnabled(unit));
  controller.setPadControl(false, 0);
  EXPECT_FALSE(isCameraUnitPadControlEnabled(unit));
}

}  // namespace
}  // namespace vask::test

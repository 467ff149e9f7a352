// Camera unit handles: the helpers accept an empty handle; switching a unit
// on starts its blend, and only an inactive unit counts as switched on.
#include "game/camera/camera_unit.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

class RecordingUnit final : public CameraUnitBase {
public:
  int switchedOn = 0;

protected:
  bool onActivate(bool on) override {
    if (on) ++switchedOn;
    return on;
  }
};

TEST(CameraUnit, EmptyHandlesDoNothing) {
  CameraUnitPtr empty;
  EXPECT_FALSE(activateCameraUnit(empty, true, 1.0f));
  releaseCameraUnit(empty);
  EXPECT_EQ(empty.useCount(), 0);
}

TEST(CameraUnit, SwitchingOnBlendsAndSwitchingOffAnswersTheUnit) {
  auto unit = std::make_shared<RecordingUnit>();
  CameraUnitPtr handle(unit);
  CameraUnitPtr copy = handle;
  EXPECT_EQ(handle.useCount(), 3);
  EXPECT_TRUE(activateCameraUnit(handle, true, -2.0f));
  EXPECT_TRUE(unit->isActive());
  EXPECT_EQ(unit->blendDuration(), 0.0f);
  EXPECT_TRUE(activateCameraUnit(handle, true, 0.5f));  // again: the blend restarts
  EXPECT_EQ(unit->switchedOn, 1);
  EXPECT_EQ(unit->blendDuration(), 0.5f);
  EXPECT_FALSE(activateCameraUnit(handle, false, 0.0f));
  EXPECT_FALSE(unit->isActive());
  releaseCameraUnit(copy);
  EXPECT_FALSE(static_cast<bool>(copy));
  EXPECT_EQ(handle.useCount(), 2);
}

}  // namespace
}  // namespace vask

/*
 * Checks a locator widget that glides towards a target in timed steps and shows its place through
 * a d2a layout. The movement tests call moveTo, setPosition and step without running the loader,
 * so the position must work before the layout is in. The layout test first drives the shared
 * loader until the locator is loaded, then reads position, alpha and priority back from the task's
 * objects.
 */
#include "game/ui/d2a_obj_master_locator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;

class MasterLocatorTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    const auto file = ovn::test::masterLocatorLayoutFile();
    addFile(file.name, file.bytes);
  }
  // The pass limit turns a load that never ends into a failed assertion instead of a hang. A
  // failed ASSERT returns from this helper only, so the calling test carries on.
  static void loadAll(d2a_obj_master_locator& locator) {
    for (int pass = 0; pass < 100 && !locator.isLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(locator.isLoaded());
  }
};

TEST_F(MasterLocatorTest, StepClosesTheWayAndSnapsNearTheTarget) {
  // The expected places fit a step of 4 * dt of the way left plus dt units more. From 0 to 100
  // with dt 1/30 that is 13.3333 + 0.0333 = 13.3667; from 0 to -40 with dt 0.1 it is 16 + 0.1 =
  // 16.1. At dt 0.25 the whole way is covered, and a longer dt must not overshoot.
  struct Case {
    float fromX, toX, toY, dt;
    float x, y;
    bool moving;
  } cases[] = {
      {0, 100, 0, 1.0f / 30.0f, 13.3667f, 0, true},
      {0, 100, 0, 0.25f, 100, 0, false},  // f reaches 0
      {0, 100, 0, 0.5f, 100, 0, false},
      {0, 0, 0, 1.0f / 30.0f, 0, 0, false},  // the target is where it stands
      {0, 2, 0, 1.0f / 30.0f, 2, 0, false},  // 2 units away snaps
      {0, 0, -40, 0.1f, 0, -16.1f, true},
  };
  for (const Case& c : cases) {
    d2a_obj_master_locator locator;
    locator.setPosition(c.fromX, 0.0f);
    locator.moveTo(c.toX, c.toY);
    locator.step(c.dt);
    EXPECT_NEAR(locator.x(), c.x, 1e-3f) << c.toX << "," << c.toY << " dt " << c.dt;
    EXPECT_NEAR(locator.y(), c.y, 1e-3f) << c.toX << "," << c.toY << " dt " << c.dt;
    // The row without any distance has no direction either; dividing by its length would give a
    // NaN.
    EXPECT_TRUE(std::isfinite(locator.x()) && std::isfinite(locator.y()));
    EXPECT_EQ(locator.isMoving(), c.moving) << c.toX << "," << c.toY << " dt " << c.dt;
  }
}

TEST_F(MasterLocatorTest, AMoveArrivesAndSetPositionEndsIt) {
  d2a_obj_master_locator locator;
  locator.moveTo(100.0f, 50.0f);
  int steps = 0;
  for (; steps < 200 && locator.isMoving(); ++steps) locator.step(1.0f / 30.0f);
  EXPECT_LT(steps, 200);
  EXPECT_FLOAT_EQ(locator.x(), 100.0f);
  EXPECT_FLOAT_EQ(locator.y(), 50.0f);
  locator.moveTo(0.0f, 0.0f);
  locator.setPosition(5.0f, 6.0f);
  EXPECT_FALSE(locator.isMoving());
  locator.step(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(locator.x(), 5.0f);
}

TEST_F(MasterLocatorTest, TheLayoutLoopsAndCarriesThePositionAlphaAndPriority) {
  d2a_obj_master_locator locator;
  loadAll(locator);
  ASSERT_EQ(locator.task()->state(), D2aTask::kStateReady);
  EXPECT_TRUE(locator.animation().isState(D2aObjSimpleInLoopOut2::kLoop));
  locator.setPosition(30.0f, 40.0f);
  locator.update(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(test::objectPos(locator.task(), "n_all", 0), 30.0f);
  EXPECT_FLOAT_EQ(test::objectPos(locator.task(), "n_all", 1), 40.0f);
  locator.moveTo(130.0f, 40.0f);
  locator.step(1.0f / 30.0f);
  EXPECT_NEAR(test::objectPos(locator.task(), "n_all", 0), 43.3667f, 1e-3f);
  locator.setAlpha(0.5f);
  // Half of 255 is 127.5 and the top byte holds 127, so the alpha is cut, not rounded.
  EXPECT_EQ(test::objectColour(locator.task(), "n_all") >> 24, 127u);
  locator.setPriority(-3.0f);
  EXPECT_FLOAT_EQ(test::objectPos(locator.task(), "n_all", 4), -3.0f);
  locator.setMasterIcon(true);
  locator.setMasterIcon(false);
  locator.setVisible(false);
  EXPECT_FALSE(locator.task()->flags_ & D2aTask::kFlagDisplay);
  // Looping keeps the animation in "loop" past its end.
  for (int frame = 0; frame < 60; ++frame) locator.update(1.0f / 30.0f);
  EXPECT_TRUE(locator.animation().isState(D2aObjSimpleInLoopOut2::kLoop));
  locator.draw();
}

}  // namespace
}  // namespace vask

/*
 * Builds a stage locator over layouts written in memory and checks it by reading keys back out of
 * the same tree. The fixture registers the files and loads the tree, a locator then writes the
 * line's position, length and rotation and the place name into it, and the helpers find the line
 * by its name hash to compare the keys. As the results live in the layout, a test can put several
 * locators on one tree in turn. The last test makes the same kind of calls on a locator with no
 * layout.
 */
#include "game/ui/d2a_stage_select_locator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/menu_entry_layout_writer.h"
#include "tests/support/reiju_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;

class StageSelectLocatorTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::writeStageLocatorLayouts()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::writeReijuWarpLayouts()) addFile(name, bytes);
    layout_ = loadFile("story_g_stage_locator_00.d2b");
    // A fatal failure in SetUp keeps googletest from running the test body, which matters because
    // the helpers below dereference the layout unchecked.
    ASSERT_TRUE(isD2aTreeLoaded(layout_));
  }
  // Channels 0 and 1 are the line's x and y, channel 2 its length. The found key is dereferenced
  // without a test, so the frame has to be one that the channel has a key at.
  float lineKey(int channel, int frame) const {
    const ovn::D2aCommon* line = layout_->data().findObjectByHash(ovn::crc32String("t_line_00_anim"));
    return line->varPos.channels[channel].findKey(frame)->value;
  }
  float lineRotation() const {
    const ovn::D2aCommon* line = layout_->data().findObjectByHash(ovn::crc32String("t_line_00_anim"));
    return line->varRotation.channels[0].findKey(0)->value;
  }

  D2aTask* layout_ = nullptr;
};

TEST_F(StageSelectLocatorTest, AFreshLocatorDrawsTheLineFromTheOriginTo500) {
  D2aStageSelectLocator locator(layout_);
  EXPECT_FLOAT_EQ(lineRotation(), 0.0f);
  // At angle 0 the line's offset (14, -1.5) is not turned, so x stays 14 at the three keys and y
  // stays -1.5.
  for (int key : {0, 45, 55}) EXPECT_NEAR(lineKey(0, key), 14.0f, 1e-4f) << key;
  EXPECT_NEAR(lineKey(1, 0), -1.5f, 1e-4f);
  // The length is the distance between the two points less 50, here 500 - 50.
  EXPECT_FLOAT_EQ(lineKey(2, 55), 450.0f);
  EXPECT_FLOAT_EQ(lineKey(2, 0), 1.0f);  // only key 55 is stretched
  EXPECT_FLOAT_EQ(test::objectPos(layout_, "n_locator_right", 0), 500.0f);
  EXPECT_FLOAT_EQ(locator.inFactor(), 0.8333333f);
  // The parts: the window runs into its loop, the marks are the second and
  // the first "story_p_stage_locator_00".
  ASSERT_NE(locator.window(), nullptr);
  EXPECT_EQ(locator.window()->state(), D2aObjSimpleInLoopOut2::kLoop);
  EXPECT_EQ(locator.endMark(0)->task(), findD2aChild(layout_, "story_p_stage_locator_00", 1));
  EXPECT_EQ(locator.endMark(1)->task(), findD2aChild(layout_, "story_p_stage_locator_00", 0));
  EXPECT_EQ(layout_->flags_ & D2aTask::kFlagActive, 0);
}

// The rotation is the direction from the left point to the right one, and the offset (14, -1.5)
// turns with it. From (0, 0) to (0, 100) the angle is 90 degrees, the offset becomes (1.5, 14) and
// the length 100 - 50 = 50.
TEST_F(StageSelectLocatorTest, TheLineTurnsAndStretchesToThePoints) {
  struct Case {
    float lx, ly, rx, ry;
    float degrees, length;
  } cases[] = {
      {0, 0, 0, 100, 90.0f, 50.0f},
      {10, 10, -90, 10, 180.0f, 50.0f},
      {0, 0, 300, -400, -53.130100f, 450.0f},
  };
  D2aStageSelectLocator locator(layout_);
  for (const Case& c : cases) {
    locator.setLocatorLeft(c.lx, c.ly);
    locator.setLocatorRight(c.rx, c.ry);
    EXPECT_NEAR(lineRotation(), c.degrees, 1e-3f) << c.rx << "," << c.ry;
    EXPECT_NEAR(lineKey(2, 55), c.length, 1e-3f) << c.rx << "," << c.ry;
    const float angle = D2aStageSelectLocator::degreesToRadians(c.degrees);
    EXPECT_NEAR(lineKey(0, 45), std::cos(angle) * 14.0f + std::sin(angle) * 1.5f, 1e-3f);
    EXPECT_NEAR(lineKey(1, 0), std::sin(angle) * 14.0f - std::cos(angle) * 1.5f, 1e-3f);
  }
}

// For state 0 the speed is 0.8333333 divided by the factor, so 0.5 gives 1.6666666, while zero and
// a tiny 1e-8 both give 10000. State 2 keeps speed 1 even with factor 0.
TEST_F(StageSelectLocatorTest, InPlaysAtTheSpeedOfItsFactorAndZeroIsAtOnce) {
  struct Case {
    float factor;
    std::int32_t state;
    float speed;
  } cases[] = {
      {0.8333333f, 0, 1.0f}, {0.0f, 0, 10000.0f}, {1e-8f, 0, 10000.0f}, {0.5f, 0, 1.6666666f}, {0.0f, 2, 1.0f},
  };
  for (const Case& c : cases) {
    D2aStageSelectLocator locator(layout_);
    locator.setInDuration(c.factor);
    locator.playLocator(c.state);
    EXPECT_NEAR(locator.window()->getSpeed(), c.speed, 1e-4f) << c.factor;
    EXPECT_TRUE(locator.window()->isState(c.state));
  }
  D2aStageSelectLocator locator(layout_);
  locator.setInDuration(0.0f);
  locator.playLocator(0);
  EXPECT_FALSE(locator.isLocatorStateDone(0));
  EXPECT_TRUE(locator.isLocatorStateDone(2));  // not playing it
  locator.update(1.0f / 30.0f);  // "in" ends at once
  EXPECT_TRUE(locator.isLocatorStateDone(0));
  EXPECT_EQ(layout_->flags_ & D2aTask::kFlagActive, 0);
}

TEST_F(StageSelectLocatorTest, ThePlaceNameIsCutTo63Units) {
  D2aStageSelectLocator locator(layout_);
  const std::u16string longName(100, u'x');
  locator.setPlaceName(longName.c_str());
  EXPECT_EQ(test::messageText(layout_, "m_name_place_00"), std::u16string(63, u'x'));
  locator.setPlaceName(u"roma");
  EXPECT_EQ(test::messageText(layout_, "m_name_place_00"), u"roma");
  // Null empties the text; the earlier "roma" must not stay on screen.
  locator.setPlaceName(nullptr);
  EXPECT_EQ(test::messageText(layout_, "m_name_place_00"), u"");
}

TEST_F(StageSelectLocatorTest, ItDrawsOnlyWhileDisplayedAndANullLayoutDoesNothing) {
  D2aStageSelectLocator locator(layout_);
  locator.setDisplay(false);
  EXPECT_FALSE(locator.isDisplayed());
  locator.draw();
  locator.setDisplay(true);
  EXPECT_TRUE(locator.isDisplayed());
  locator.draw();
  EXPECT_EQ(layout_->flags_ & D2aTask::kFlagActive, 0);

  D2aStageSelectLocator none(nullptr);
  none.update(1.0f / 30.0f);
  none.draw();
  none.playLocator(0);
  none.setPlaceName(u"x");
  none.setLocatorRight(1.0f, 1.0f);
  EXPECT_EQ(none.window(), nullptr);
  // Without a layout a state counts as done, so a caller that waits for the end of "in" is not
  // held up.
  EXPECT_TRUE(none.isLocatorStateDone(0));
  EXPECT_FALSE(none.isDisplayed());
}

}  // namespace
}  // namespace vask

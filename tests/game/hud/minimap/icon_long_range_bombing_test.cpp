// The long-range bombing alert: its cue once per show, its bursts found and
// started by their delays, and its end after two cycles and five seconds
// (on the update ending them when no burst is found).

#include "game/hud/minimap/icon_long_range_bombing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace vask::test::icon_bombing {
namespace {

// Runs the bombing alert on layouts written into memory files, with a real loader and sound
// manager, and no draw fixture. Each test constructs the icon, pumps the loader until it stops
// loading, calls show() and then counts updates of a thirtieth of a second until the icon hides.
// The three cases are a layout without bursts, one that refers to four, and one whose file is
// absent.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kAt[2] = {40.0f, -30.0f};

class IconLongRangeBombingTest : public ::testing::Test {
protected:
  // The loader and the error message singletons must exist before anything loads. TearDown runs
  // the other way: tasks first, then a forced collect, then the loader and the error messages.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    sound_ = SoundManager::createInstance(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    // Memory files are registered globally, so they are cleared to keep the missing-layout test
    // from finding another test's file.
    platform::file::clearMemoryFiles();
  }
  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void load(IconLongRangeBombing& icon) {
    // The cap turns a load that never finishes into a failed assertion instead of an endless loop.
    for (int pass = 0; pass < 1000 && icon.isLoading(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_FALSE(icon.isLoading());
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundManager* sound_ = nullptr;
};

TEST_F(IconLongRangeBombingTest, WithoutBurstsItHidesOnTheUpdateEndingItsCyclesAfterFiveSeconds) {
  addFile(IconLongRangeBombing::kLayoutName, ovn::test::writeD2bTimeline({{"loop", 0, 10}}));
  IconLongRangeBombing icon(kAt);
  EXPECT_FALSE(icon.isVisible());
  load(icon);
  ASSERT_EQ(icon.layout()->state(), ovn::D2aTask::kStateReady);
  // The second round shows that hiding restored the cycle count and timer, and that a new show
  // plays the cue again.
  for (int show = 0; show < 2; ++show) {
    const std::uint32_t requests = sound_->requestCount();
    icon.show();
    EXPECT_TRUE(icon.isVisible());
    EXPECT_EQ(icon.getBurstsFound(), 0);
    EXPECT_EQ(sound_->requestCount(), requests + 1);
    EXPECT_STREQ(sound_->lastRequest().name, "SYS_HUD_ASHKARA");
    int frames = 0;
    for (; frames < 400 && icon.isVisible(); ++frames) icon.update(kDt);
    // Five seconds are 150 updates; the margin of one leaves room for rounding in the summed time.
    EXPECT_NEAR(frames, 151, 1) << show;
    EXPECT_EQ(icon.getCyclesLeft(), 2);
    EXPECT_EQ(icon.getShownTime(), 0.0f);
    EXPECT_EQ(sound_->requestCount(), requests + 1);
  }
}

TEST_F(IconLongRangeBombingTest, BurstsStartAfterTheirDelaysAndTheAlertRunsFiveSeconds) {
  const std::string burst = IconLongRangeBombing::kBurstLayoutName;
  addFile(IconLongRangeBombing::kLayoutName,
          ovn::test::writeD2bLayoutReferring({burst, burst, burst, burst}, {{"loop", 0, 1}}));
  addFile(burst + ".d2b", ovn::test::writeD2bTimeline({{"loop", 0, 5}}));
  IconLongRangeBombing icon(kAt);
  load(icon);
  icon.show();
  ASSERT_EQ(icon.getBurstsFound(), 4);
  const auto active = [&icon](int i) {
    // Bursts share one name and are told apart by index. A child that is not found counts as
    // inactive.
    const ovn::D2aTask* task = findD2aChild(icon.layout(), IconLongRangeBombing::kBurstLayoutName, i);
    return task && (task->flags_ & ovn::D2aTask::kFlagActive) != 0;
  };
  // The first burst starts at once, the second only 0.5666667 s in.
  icon.update(kDt);
  // One update is 0.033 s, well short of the second burst's delay of about 17 updates.
  EXPECT_TRUE(active(0));
  EXPECT_FALSE(active(1));
  // The alert runs at least five seconds.
  int frames = 1;
  for (; frames < 1000 && icon.isVisible(); ++frames) icon.update(kDt);
  EXPECT_GE(frames, 150);
  // Reaching 1000 would mean that the loop's cap ended the run and not the alert itself.
  EXPECT_LT(frames, 1000);
}

TEST_F(IconLongRangeBombingTest, AMissingLayoutFileNeitherRunsNorFindsBursts) {
  IconLongRangeBombing icon(kAt);
  // A failed load also ends the loading phase, so show, update and draw must cope with a layout
  // that never became ready.
  load(icon);
  icon.show();
  icon.update(kDt);
  icon.draw(kDt);
  EXPECT_NE(icon.layout()->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(icon.getBurstsFound(), 0);
}

}  // namespace
}  // namespace vask::test::icon_bombing

// The HUD test layout view over the real loader and the DrawHelper: the
// nodes its table shows at the start, the positions it records and puts
// back, the debug switch and the safe-area frame it draws.

#include "game/hud/d2a_battle_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/config.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/battle_test_layout_writer.h"

namespace vask {
namespace {

class D2aBattleTestView : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  }
  // The root goes first and takes the view with it while the loader still exists; the base
  // fixture, set up first, is torn down last. The Config is destroyed here for the one test that
  // creates it, and the call also runs after tests that never did.
  void TearDown() override {
    root_->destroyNow();
    ovn::Config::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  // The view over the writer's layout, its query answered.
  D2aBattleTest* make() {
    // The file is registered before the view is created, so the view's query can succeed. At most
    // 100 loader updates are made; a view that is still not ready is returned as it is, so callers
    // check the layout's state.
    const std::vector<std::uint8_t> bytes = ovn::test::writeBattleTestLayout();
    platform::file::addMemoryFile(D2aBattleTest::kLayoutFile, bytes.data(), bytes.size());
    D2aBattleTest* view = D2aBattleTest::createInstance(root_);
    for (int pass = 0; pass < 100 && view && !view->query(); ++pass) ovn::Loader::getInstance()->update();
    return view;
  }
  // Index 0 asks for the first object with this name's hash.
  static const ovn::D2aCommon* node(const D2aBattleTest& view, const char* name) {
    return view.layout()->data().findObjectByHashNth(ovn::crc32String(name), 0);
  }
  // A node that is not in the layout counts as not shown, the same as a hidden one.
  static bool shown(const D2aBattleTest& view, const char* name) {
    const ovn::D2aCommon* object = node(view, name);
    return object && (object->flags & ovn::D2aCommon::kFlagHidden) == 0;
  }

  ovn::TaskBase* root_ = nullptr;
};

TEST_F(D2aBattleTestView, OneInstanceMadeOnlyWithAParent) {
  EXPECT_EQ(D2aBattleTest::createInstance(nullptr), nullptr);
  D2aBattleTest* view = D2aBattleTest::createInstance(root_);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(D2aBattleTest::createInstance(root_), view);
  // Once the view exists a null parent no longer matters: the existing instance is returned.
  EXPECT_EQ(D2aBattleTest::createInstance(nullptr), view);
  EXPECT_FALSE(view->query());  // the layout is not there
  view->destroyNow();
  EXPECT_EQ(D2aBattleTest::getInstance(), nullptr);
}

TEST_F(D2aBattleTestView, StartsWithNineOfItsTwentyThreeNodesShownAndTheirPlacesRecorded) {
  D2aBattleTest* view = make();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->layout()->state(), ovn::D2aTask::kStateReady);
  // The layout is loaded but not playing, so its nodes stay where they are placed.
  EXPECT_EQ(view->layout()->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  const auto& entries = view->entries();
  ASSERT_EQ(entries.count(), 23u);
  EXPECT_STREQ(entries[0].label.c_str(), "Player HUD01");
  EXPECT_STREQ(entries[22].nodeName.c_str(), "n_combo_01");
  // In table order, because the loop below collects names in that order and the vectors are
  // compared element by element.
  const std::vector<std::string> expectedShown = {"n_pc_01",   "n_cc_01",       "n_map_01", "n_s_gauge_01", "n_talk_01",
                                                  "n_agressor_01", "n_time_01", "n_ko_01",  "n_exp_01"};
  std::vector<std::string> seen;
  for (std::uint32_t i = 0; i < entries.count(); ++i) {
    const BattleTestEntry& entry = entries[i];
    const ovn::test::BattleTestNode& written = ovn::test::kBattleTestNodes[i];
    // The two tables are walked by the same index, so the names must agree before the places are
    // compared; the count of 23 was asserted above.
    ASSERT_STREQ(entry.nodeName.c_str(), written.name);
    if (shown(*view, written.name)) seen.push_back(written.name);
    EXPECT_EQ(shown(*view, written.name), entry.visible) << written.name;
    // Compared exactly: the values are recorded as the layout holds them, with no arithmetic in
    // between.
    EXPECT_EQ(entry.x, written.x) << written.name;
    EXPECT_EQ(entry.y, written.y) << written.name;
    EXPECT_EQ(entry.scale, written.scale) << written.name;
  }
  EXPECT_EQ(seen, expectedShown);

  // The table's flags and places are put back on request.
  view->layout()->setObjectVisible("n_pc_02", true);
  // The layout is changed behind the table's back: one node shown, one hidden, two moved. The
  // entry of n_cc_01 is changed in the table instead, so applyVisibility has to follow the table
  // in both directions.
  view->layout()->setObjectVisible("n_pc_01", false);
  view->layout()->setObjectPos("n_map_01", 5.0f, 0, 0);
  view->layout()->setObjectPos("n_time_02", 0.25f, 2, 0);
  view->entries()[2].visible = false;
  view->applyVisibility();
  EXPECT_FALSE(shown(*view, "n_pc_02"));
  EXPECT_TRUE(shown(*view, "n_pc_01"));
  EXPECT_FALSE(shown(*view, "n_cc_01"));
  view->applyPositions();
  EXPECT_EQ(node(*view, "n_map_01")->varPos.channels[0].keyAt(0)->value, 1560.0f);
  // The entry has a single scale, and both scale channels, 2 and 3, hold it after the call: 0.25
  // in channel 2 is 0.75 again.
  EXPECT_EQ(node(*view, "n_time_02")->varPos.channels[2].keyAt(0)->value, 0.75f);
  EXPECT_EQ(node(*view, "n_time_02")->varPos.channels[3].keyAt(0)->value, 0.75f);
}

TEST_F(D2aBattleTestView, TogglingTheUiSwitchNeedsTheSwitchTable) {
  D2aBattleTest* view = make();
  // Set to true first, so that a toggle that does nothing can be told from one that clears the
  // flag.
  view->setMenuFlag(true);
  view->toggleDrawUi();  // no table: nothing
  EXPECT_TRUE(view->menuFlag());
  ovn::Config::createInstance();
  ASSERT_TRUE(ovn::Config::isSwitchOn(ovn::Config::kDrawUI));
  view->toggleDrawUi();
  EXPECT_FALSE(ovn::Config::isSwitchOn(ovn::Config::kDrawUI));
  // A toggle that takes effect also clears the menu flag.
  EXPECT_FALSE(view->menuFlag());
  view->toggleDrawUi();
  EXPECT_TRUE(ovn::Config::isSwitchOn(ovn::Config::kDrawUI));
}

// In the 1920 x 1080 2D space, whatever the render size (here 1600 x 900,
// the default window's): the closed line round 1728 x 972 at (96, 54) and
// the two centre lines, blue at depth -5000, so the frame spans the screen;
// nothing while the frame is off.
TEST_F(D2aBattleTestView, DrawsTheSafeAreaFrameOfTheScreen) {
  struct Case {
    std::uint32_t w, h;
    D2aBattleTest::SafeArea area;
  };
  // Each size is 90 percent rounded down, and the margin is half of what remains, rounded down
  // again. For 101 x 11 the width is 90 and left is (101 - 90) / 2 = 5; the height is 9 and top is
  // (11 - 9) / 2 = 1, where 5 percent of 11 would give 0. A size of 0 gives an empty area.
  const Case cases[] = {{1920, 1080, {96, 54, 1728, 972}}, {1280, 720, {64, 36, 1152, 648}}, {101, 11, {5, 1, 90, 9}},
                        {0, 0, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    const D2aBattleTest::SafeArea area = D2aBattleTest::safeArea(c.w, c.h);
    EXPECT_EQ(area.left, c.area.left) << c.w;
    EXPECT_EQ(area.top, c.area.top) << c.w;
    EXPECT_EQ(area.width, c.area.width) << c.w;
    EXPECT_EQ(area.height, c.area.height) << c.w;
  }

  D2aBattleTest* view = make();
  setDepthMode(false);  // keys as given
  // The graphics object's sizes are changed for this test, so they are saved here and put back
  // after the last flush.
  const std::uint32_t savedWidth = graphics_->renderWidth_.load();
  const std::uint32_t savedHeight = graphics_->renderHeight_.load();
  const std::uint32_t saved2D[2] = {graphics_->width2D_, graphics_->height2D_};
  // The render size and the 2D size differ on purpose: a frame taken from 1600 x 900 would start
  // at (80, 45) instead of (96, 54).
  graphics_->renderWidth_.store(1600);
  graphics_->renderHeight_.store(900);
  graphics_->width2D_ = 1920;
  graphics_->height2D_ = 1080;
  // The frame is off until setDrawFrame, so this first draw must leave no line command.
  view->draw(0.0f);
  helper_->flush(-1);
  EXPECT_TRUE(commands<ovn::DrawHelper::ComDrawLine>().empty());
  view->setDrawFrame(true);
  view->draw(0.0f);
  helper_->flush(-1);
  graphics_->renderWidth_.store(savedWidth);
  graphics_->renderHeight_.store(savedHeight);
  graphics_->width2D_ = saved2D[0];
  graphics_->height2D_ = saved2D[1];

  for (const ovn::RenderCommand* entry : entries()) EXPECT_EQ(entry->key, -5000.0f);
  std::vector<std::vector<float>> segments;
  for (const auto* command : commands<ovn::DrawHelper::ComDrawLine>()) {
    EXPECT_EQ(command->topology_, 2u);
    // Two indices make one segment. Writing the test as i + 1 < count keeps the unsigned
    // arithmetic from wrapping when a command has no indices.
    for (std::uint32_t i = 0; i + 1 < command->indexCount_; i += 2) {
      const ovn::ColorVertex& a = command->vertices_[command->indices_[i]];
      const ovn::ColorVertex& b = command->vertices_[command->indices_[i + 1]];
      EXPECT_EQ(a.color, 0xFFFF0000u);  // opaque blue, in vertex byte order
      segments.push_back({a.x, a.y, b.x, b.y});
    }
  }
  // The frame's corners are 96 + 1728 = 1824 and 54 + 972 = 1026, clockwise from the top left and
  // back to it. The centre lines at x 960 and y 540 cross the whole screen, not just the safe
  // area. The order of the segments counts in the comparison.
  const std::vector<std::vector<float>> expected = {
      {96, 54, 1824, 54},    {1824, 54, 1824, 1026}, {1824, 1026, 96, 1026}, {96, 1026, 96, 54},
      {960, 0, 960, 1080},   {0, 540, 1920, 540},
  };
  EXPECT_EQ(segments, expected);
  // Called last, after the recorded commands have been read.
  nextLists();
}

}  // namespace
}  // namespace vask

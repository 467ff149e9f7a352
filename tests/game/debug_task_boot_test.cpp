// The debug task in the booted game, made as the program's debug option
// makes it (the debug menu first, the task when the boot ends): its "Debug"
// folder with the capture tools' folders in their order, and the frame
// capture writing its frames into work/temp/ of the tree: a single capture
// three frames after the switch, a continuous one a file a frame from its
// third frame on and none after it stopped; the cube map's six faces read
// back and written as a cube map and a panorama (a second start refused
// meanwhile); the minimap running, exported and stopped; the HUD test page
// switching the battle HUD's test layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/diag/mindows.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "game/hud/d2a_battle_test.h"
#include "tests/game/sample_boot.h"
#include "tests/support/mindows_reads.h"
#include "tools/debug/capture/cubemap_creator.h"
#include "tools/debug/capture/debug_task.h"
#include "tools/debug/capture/frame_capture.h"
#include "tools/debug/capture/minimap_creator.h"
#include "tools/debug/menu/debug_menu_host.h"

namespace vask::test {
namespace {

void createDebugTask(ovn::TaskBase* root) { ovn::DebugTask::create(root); }

class DebugTaskBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    ovn::DebugMenuHost::install();
    ovn::BootTask::setDebugTaskCreator(&createDebugTask);
  }
  void TearDown() override {
    ovn::BootTask::setDebugTaskCreator(nullptr);
    if (ovn::DebugMenuHost::isInstalled()) ovn::DebugMenuHost::remove();
    SampleTreeTest::TearDown();
  }
  std::uint64_t fileSize(const std::string& name) {
    std::string bytes;
    return tree_.readFile("work/temp/" + name, bytes) ? bytes.size() : 0;
  }
  static std::uint64_t frameBytes() {
    const ovn::GraphicsContext* context = ovn::GraphicsContext::getInstance();
    return 18u + std::uint64_t{context->renderWidth_.load()} * context->renderHeight_.load() * 4u + 26u;
  }
};

TEST_F(DebugTaskBoot, TheDebugFolderHoldsTheToolsAndTheFrameCaptureWritesItsFrames) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil([] { return ovn::DebugTask::getInstance() && ovn::DebugTask::getInstance()->hasLoaded(); },
                            3000));
  ovn::DebugTask* task = ovn::DebugTask::getInstance();
  ovn::MindowsFolder* debug = ovn::test::folderNamed(ovn::Mindows::getInstance()->getRootFolder(), "Debug");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(task->folder(), debug);
  std::vector<std::string> names;
  for (ovn::MindowsCommon* item = debug->getHead(); item; item = item->getNext()) names.emplace_back(item->name());
  const std::vector<std::string> expected = {"Memory", "DebugFont", "Collision", "DrawPCGrid", "DrawSHBALL",
                                             "MinimapCreator", "CubemapCreator", "FrameCapture",
                                             "[Vask]SaveLoadTest", "[Vask]HudTest"};
  EXPECT_EQ(names, expected);

  ovn::FrameCapture* capture = task->frameCapture();
  ASSERT_NE(capture, nullptr);
  capture->singleFrameCapture = true;
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(fileSize("FRAME0.tga"), 0u) << frame;
    boot.runFrames(1);
  }
  EXPECT_EQ(capture->state(), 1);
  boot.runFrames(1);
  EXPECT_EQ(capture->state(), 0);
  EXPECT_EQ(fileSize("FRAME0.tga"), frameBytes());
  EXPECT_FALSE(capture->singleFrameCapture);

  // Ten frames of continuous capture: FRAME0 .. FRAME6, nothing after.
  capture->multiFrameCapture = true;
  boot.runFrames(10);
  capture->multiFrameCapture = false;
  boot.runFrames(8);
  EXPECT_EQ(capture->state(), 0);
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(fileSize("FRAME" + std::to_string(i) + ".tga"), frameBytes()) << i;
  EXPECT_EQ(fileSize("FRAME7.tga"), 0u);
  std::vector<std::string> saved;
  for (const std::string& notice : boot.notices()) {
    if (notice.rfind("save %VASK_ROOT%/work/temp/", 0) == 0) saved.push_back(notice);
  }
  // Each text once: FRAME0.tga (twice), FRAME1.tga .. FRAME6.tga.
  EXPECT_EQ(saved.size(), 7u);
}

// The page's switches reach the view the task made under itself: its
// layout and frame, and a node's visibility, which shows at once.
TEST_F(DebugTaskBoot, TheHudTestPageSwitchesTheBattleHudsTestLayout) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil(
      [] { return vask::D2aBattleTest::getInstance() && vask::D2aBattleTest::getInstance()->isActive(); }, 3000));
  vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance();
  EXPECT_EQ(view->parent(), ovn::DebugTask::getInstance());
  ovn::MindowsFolder* debug = ovn::test::folderNamed(ovn::Mindows::getInstance()->getRootFolder(), "Debug");
  ovn::MindowsFolder* page = ovn::test::folderNamed(debug, "[Vask]HudTest");
  ASSERT_NE(page, nullptr);
  std::vector<std::string> names;
  for (ovn::MindowsCommon* item = page->getHead(); item; item = item->getNext()) names.emplace_back(item->name());
  EXPECT_EQ(names, (std::vector<std::string>{"DrawLayout", "DrawFrame", "ApplyVisibility", "ApplyPositions",
                                             "ToggleDrawUI", "Nodes"}));
  EXPECT_FALSE(view->drawLayout());
  ovn::test::childNamed(page, "DrawLayout")->activate();
  ovn::test::childNamed(page, "DrawFrame")->activate();
  EXPECT_TRUE(view->drawLayout());
  EXPECT_TRUE(view->drawFrame());
  ovn::test::childNamed(page, "DrawLayout")->activate();
  EXPECT_FALSE(view->drawLayout());

  const auto shown = [view](const char* node) {
    const ovn::D2aCommon* object = view->layout()->data().findObjectByHashNth(ovn::crc32String(node), 0);
    return object && (object->flags & ovn::D2aCommon::kFlagHidden) == 0;
  };
  ovn::MindowsFolder* nodes = ovn::test::folderNamed(page, "Nodes");
  ovn::MindowsFolder* second = ovn::test::folderNamed(nodes, "Player HUD02");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(shown("n_pc_02"));
  ovn::test::childNamed(second, "Visible")->activate();
  EXPECT_TRUE(view->entries()[1].visible);
  EXPECT_TRUE(shown("n_pc_02"));
  // An action runs once and its switch falls back.
  view->layout()->setObjectVisible("n_pc_02", false);
  ovn::MindowsCommon* apply = ovn::test::childNamed(page, "ApplyVisibility");
  apply->activate();
  EXPECT_TRUE(shown("n_pc_02"));
  EXPECT_FALSE(ovn::DebugTask::getInstance()->hudTestVisibility);
}

TEST_F(DebugTaskBoot, TheCubeMapAndTheMinimapWriteTheirFiles) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil([] { return ovn::DebugTask::getInstance() && ovn::DebugTask::getInstance()->hasLoaded(); },
                            3000));
  ovn::DebugTask* task = ovn::DebugTask::getInstance();
  ovn::CubemapCreator* cube = task->cubemapCreator();
  ASSERT_NE(cube, nullptr);
  const ovn::GraphicsContext* context = ovn::GraphicsContext::getInstance();
  const std::uint64_t face = std::min(context->renderWidth_.load(), context->renderHeight_.load());
  cube->exportCubemap = true;
  boot.runFrames(1);
  EXPECT_EQ(cube->state(), 1);
  EXPECT_FALSE(cube->exportCubemap);
  boot.runFrames(10);
  // A second start while the faces are taken: only the notice.
  cube->exportCubemap = true;
  boot.runFrames(1);
  EXPECT_FALSE(cube->exportCubemap);
  EXPECT_NE(cube->state(), 0);
  // Six frames a face.
  ASSERT_TRUE(boot.runUntil([cube] { return cube->state() == 0; }, 60));
  EXPECT_EQ(fileSize("env__cube.dds"), 128u + face * face * 96u);
  EXPECT_EQ(fileSize("env_.dds"), 128u + face * 4u * face * 2u * 16u);
  boot.runFrames(1);  // the list shows the notices of the last frame
  const std::vector<std::string> notices = boot.notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "error now cubemap creating..."), notices.end());
  EXPECT_NE(std::find(notices.begin(), notices.end(), "save %VASK_ROOT%/work/temp/env__cube.dds"), notices.end());

  ovn::MinimapCreator* minimap = task->minimapCreator();
  ASSERT_NE(minimap, nullptr);
  minimap->execute = true;
  boot.runFrames(1);
  EXPECT_EQ(minimap->state(), 1);
  minimap->exportImage = true;
  boot.runFrames(1);
  EXPECT_FALSE(minimap->exportImage);
  EXPECT_EQ(fileSize("minimap.tga"), 18u + 2048u * 2048u * 4u + 26u);
  minimap->execute = false;
  boot.runFrames(7);
  EXPECT_EQ(minimap->state(), 0);
  EXPECT_EQ(minimap->pixels(), nullptr);
}

}  // namespace
}  // namespace vask::test

// A frame of the game's boot over the sample resource tree, drawn by the
// device stand-in through the built-in render layers (the 3D layers' clear
// and finish, then the 2D layers with the first logo), compared with stored
// images (tests/support/expected_image.h says how to regenerate them).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/root_task.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/core/load/loader.h"
#include "engine/render/resource/resolve_texture.h"
#include "platform/d3d11/raster.h"
#include "platform/file/file.h"
#include "platform/window/window.h"
#include "tests/engine/app/task_frame.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/expected_image.h"
#include "tests/support/sample_tree.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

constexpr std::int64_t kLogoFrameNs = 31250000;  // 1/32 s
constexpr int kLogoMostFrames = 1000;

// Beside the boot: moves the clock a frame each frame. Once the first logo
// shows in full it has the stand-in draw, asks for copies of the screen
// after the 3D layers (kind 1) and after the 2D layers (kind 2) in the next
// frame and, once that frame is drawn, reads them and the window's
// presented frame.
class LogoProbeTask : public TaskBase {
public:
  LogoProbeTask(TaskBase* parent, ResolveTexture* after3D, ResolveTexture* after2D)
      : TaskBase(parent, "LogoProbeTask", 0, 0), after3D_(after3D), after2D_(after2D) {}
  void execute(float) override {
    platform::clock::advanceNs(kLogoFrameNs);
    if (step_ == 1) {
      RenderManager::getInstance()->requestCapture(after3D_, 1);
      RenderManager::getInstance()->requestCapture(after2D_, 2);
      step_ = 2;
    }
    if (++frames_ >= kLogoMostFrames) GraphicsDevice::getInstance()->quitRequested_.store(1);
  }
  void swap(float) override {
    const BootTask* boot = BootTask::getInstance();
    if (step_ == 0 && boot && boot->logoIndex() == 0 && boot->logoState() == 6) {
      d3d::setExecution(GraphicsContext::currentDevice(), true, 2);
      step_ = 1;
    } else if (step_ == 2) {
      step_ = 3;  // the capture's frame is being drawn
    } else if (step_ == 3) {
      captured3D = test::pictureOfTexture(after3D_->getSurface().resource_);
      captured2D = test::pictureOfTexture(after2D_->getSurface().resource_);
      shownFrame = GraphicsContext::getInstance()->getWindow()->visibleFrame(&shown);
      GraphicsDevice::getInstance()->quitRequested_.store(1);
      step_ = 4;
    }
  }

  platform::window::Picture captured3D;
  platform::window::Picture captured2D;
  platform::window::Picture shown;
  bool shownFrame = false;

private:
  ResolveTexture* after3D_;
  ResolveTexture* after2D_;
  int step_ = 0;
  int frames_ = 0;
};

// The renderer at 64 x 36, the draw helper, the loader with the
// application's path resolver over the sample tree (as memory files) and
// the timer as the application makes them; the boot starts with the system
// threads.
class BootFrameImageTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    for (const test::SampleFile& file : test::buildSampleTree()) {
      platform::file::addMemoryFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
    }
    Loader::create();
    Loader::setPathResolver(&resolveResourcePath);
    Timer::create(30);
    graphics_->getWindow()->keepFrames(true);
  }
  void TearDown() override {
    destroySystemThreads();
    graphics_->getWindow()->keepFrames(false);
    Timer::destroy();
    Loader::destroy();
    Loader::setPathResolver(nullptr);
    platform::file::clearMemoryFiles();
    resetBootFlags();
    DrawTest::TearDown();
  }
};

TEST_F(BootFrameImageTest, TheFirstLogoOverTheSampleTree) {
  ResolveTexture after3D;
  ResolveTexture after2D;
  ASSERT_TRUE(after3D.create(64, 36, "BootCapture3D", 0));
  ASSERT_TRUE(after2D.create(64, 36, "BootCapture2D", 0));
  resetBootFlags();
  ASSERT_TRUE(createSystemThreads());
  auto* probe = new ("LogoProbeTask") LogoProbeTask(RootTask::getInstance(), &after3D, &after2D);
  ThreadManager::getInstance()->start();
  test::runFrameLoopThread();

  ASSERT_EQ(probe->captured2D.width, 64u) << "the first logo never showed in full";
  // The 3D layers: the scene cleared to the render settings' colour and
  // finished; then the logo over it.
  EXPECT_TRUE(test::matchesExpectedImage("boot_3d_capture", probe->captured3D));
  EXPECT_TRUE(test::matchesExpectedImage("boot_logo_capture", probe->captured2D));
  ASSERT_TRUE(probe->shownFrame);
  EXPECT_TRUE(test::matchesExpectedImage("boot_logo_frame", probe->shown));
  EXPECT_GT(d3d::rasterStats(device_).pixels, 0u);
}

}  // namespace
}  // namespace ovn

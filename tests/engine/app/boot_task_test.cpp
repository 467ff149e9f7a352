#include "engine/app/boot_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/cpad.h"
#include "engine/app/root_task.h"
#include "engine/app/top_priority_task.h"
#include "engine/core/load/loader.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "platform/input/virtual_board.h"
#include "tests/engine/app/task_frame.h"
#include "tests/support/dds_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// What the game's parts of the boot saw, and what they answer.
struct GameSide {
  int frame = 0;
  std::vector<int> startFrames;  // per step
  bool heldStepDone = true;      // the gallery's loaded test
  int loadingScreenShown = 0;
  int actorSystemTasksCreated = 0;
  int eventDelayTasks = 0;
  int databasesDestroyed = 0;
};
GameSide* side = nullptr;

template <std::uint32_t Step>
void recordStart(TaskBase* root) {
  EXPECT_EQ(root, RootTask::getInstance());
  side->startFrames[Step] = side->frame;
}

template <std::uint32_t... Steps>
void installStarts(BootTask::GameSteps& steps, std::integer_sequence<std::uint32_t, Steps...>) {
  ((steps.parts[Steps].start = &recordStart<Steps>), ...);
}

BootTask::GameSteps makeGameSteps() {
  BootTask::GameSteps steps;
  installStarts(steps, std::make_integer_sequence<std::uint32_t, BootTask::kStepCount>{});
  steps.parts[BootTask::kStepGallery].isDone = [] { return side->heldStepDone; };
  steps.isLoadingScreenActive = [] { return true; };
  steps.showLoadingScreen = [] { ++side->loadingScreenShown; };
  steps.createActorSystemTasks = [] { ++side->actorSystemTasksCreated; };
  steps.createEventDelayTask = [](TaskBase*) { ++side->eventDelayTasks; };
  steps.destroyAllDatabases = [] { ++side->databasesDestroyed; };
  return steps;
}

class BootTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    side = &side_;
    side_.startFrames.assign(BootTask::kStepCount, -1);
    steps_ = makeGameSteps();
    BootTask::setGameSteps(&steps_);
    resetBootFlags();
    root_ = RootTask::create();
    ASSERT_NE(root_, nullptr);
    boot_ = BootTask::create(root_);
  }
  void TearDown() override {
    root_->destroyNow();
    EXPECT_EQ(BootTask::getInstance(), nullptr);
    EXPECT_EQ(TopPriorityTask::getInstance(), nullptr);
    BootTask::setGameSteps(nullptr);
    destroyAllDatabases();  // the pools, when a test left them
    resetBootFlags();
    side = nullptr;
  }
  void frame(float dt) {
    ++side_.frame;
    test::runTaskFrame(*root_, dt);
  }
  // Frames until the boot has finished, at most limit.
  int runUntilFinished(float dt, int limit) {
    int frames = 0;
    while (!isBootFinished() && frames < limit) {
      frame(dt);
      ++frames;
    }
    return frames;
  }

  GameSide side_;
  BootTask::GameSteps steps_;
  RootTask* root_ = nullptr;
  BootTask* boot_ = nullptr;
};

TEST_F(BootTaskTest, StepsStartOnePerTwoFramesInOrderAndTheBootEnds) {
  std::vector<std::string> logos;
  std::int32_t lastState = -1;
  while (!isBootFinished() && side_.frame < 2000) {
    frame(0.1f);
    BootTask* boot = BootTask::getInstance();
    if (boot && boot->logoState() == 4 && lastState != 4) logos.push_back(boot->logoPath());
    if (boot) lastState = boot->logoState();
  }
  ASSERT_TRUE(isBootFinished());
  EXPECT_TRUE(areLogosDone());
  for (std::uint32_t step = 1; step < BootTask::kStepCount; ++step) {
    EXPECT_GE(side_.startFrames[step], side_.startFrames[step - 1] + 2) << BootTask::stepName(step);
  }
  EXPECT_GE(side_.frame, 2 * static_cast<int>(BootTask::kStepCount));
  EXPECT_EQ(logos, (std::vector<std::string>{"logo_delv.dds", "logo_pondo.dds", "logo_teyo.dds", "logo_cri.dds"}));
  EXPECT_NE(TopPriorityTask::getInstance(), nullptr);
  EXPECT_EQ(side_.loadingScreenShown, 1);
  EXPECT_EQ(side_.actorSystemTasksCreated, 1);
  EXPECT_EQ(side_.eventDelayTasks, 1);

  // The task kills itself and is freed by the delete passes.
  for (int i = 0; i < 5; ++i) frame(0.1f);
  EXPECT_EQ(BootTask::getInstance(), nullptr);

  // The pools outlive the boot; the shutdown deletes what they own.
  ASSERT_NE(XscaPool::getInstance(), nullptr);
  ASSERT_NE(MotionCommandPool::getInstance(), nullptr);
  // A container still loading goes with the pool (the leak checker sees it).
  MotionCommandPool::getInstance()->load("bin_missing.mcb");
  EXPECT_EQ(MotionCommandPool::getInstance()->count(), 1u);
  destroyAllDatabases();
  EXPECT_EQ(side_.databasesDestroyed, 1);
  EXPECT_EQ(XscaPool::getInstance(), nullptr);
  EXPECT_EQ(MotionCommandPool::getInstance(), nullptr);
}

// The status line reads the boot's progress from another thread while
// MainThread runs and finally deletes the task: what it reads is the copy the
// task published, never the task, and it follows the task's own state.
TEST_F(BootTaskTest, PublishedProgressFollowsTheTaskAndEndsWithIt) {
  BootTask::Progress progress;
  ASSERT_TRUE(BootTask::readProgress(progress));
  EXPECT_EQ(progress.step, 0u);
  EXPECT_FALSE(progress.stepsDone);

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<bool> wentBack{false};
  std::thread reader([&] {
    std::uint32_t last = 0;
    while (!stop.load()) {
      BootTask::Progress seen;
      if (BootTask::readProgress(seen)) {
        if (seen.step < last) wentBack.store(true);
        last = seen.step;
        reads.fetch_add(1);
      }
    }
  });
  // Each frame waits for the reader to read at least once more, so that its
  // reads overlap the whole boot whatever the machine's load.
  const auto readerReads = [&](int before) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reads.load() == before) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  };
  bool readerKeptUp = true;
  while (!isBootFinished() && side_.frame < 2000 && readerKeptUp) {
    const int before = reads.load();
    frame(0.1f);
    readerKeptUp = readerReads(before);
    if (isBootFinished()) break;  // the task may be gone with this frame
    if (!BootTask::readProgress(progress)) {
      ADD_FAILURE() << "no progress while the task runs";
      break;
    }
    EXPECT_EQ(progress.step, boot_->currentStep());
    EXPECT_EQ(progress.logoState, boot_->logoState());
    EXPECT_EQ(progress.stepsDone, boot_->isFinished());
  }
  for (int i = 0; i < 5; ++i) frame(0.1f);
  stop.store(true);
  reader.join();
  EXPECT_EQ(BootTask::getInstance(), nullptr);
  EXPECT_FALSE(BootTask::readProgress(progress));
  EXPECT_FALSE(wentBack.load());
  EXPECT_TRUE(readerKeptUp) << "the reader thread made no read within 10 s";
}

TEST_F(BootTaskTest, LogoFadesTakeHalfASecondEachWay) {
  // Up to the first logo's fade-in (the text database step sets state 1).
  while (boot_->logoState() != 5 && side_.frame < 100) frame(0.05f);
  ASSERT_EQ(boot_->logoState(), 5);
  int fadeIn = 0;
  while (boot_->logoState() == 5 && fadeIn < 100) {
    frame(0.05f);
    ++fadeIn;
  }
  EXPECT_EQ(fadeIn, 10);
  EXPECT_EQ(boot_->overlayAlpha(), 0.0f);
  int shown = 0;
  while (boot_->logoState() == 6 && shown < 100) {
    frame(0.05f);
    ++shown;
  }
  EXPECT_NEAR(shown, 40, 1);
  int fadeOut = 0;
  while (boot_->logoState() == 7 && fadeOut < 100) {
    frame(0.05f);
    ++fadeOut;
  }
  EXPECT_EQ(fadeOut, 10);
  EXPECT_EQ(boot_->logoState(), 2);  // the next logo is read on the next frame
}

// The frame that ends a logo's fade-out keeps the logo through its task
// phases and releases it in its swap step: until then the render thread may
// still be rendering the frame before, which drew the logo.
TEST_F(BootTaskTest, AFadedLogoIsReleasedInTheSwapStep) {
  test::TempDirectory dir;
  test::CurrentDirectoryScope inDir(dir.path());
  ASSERT_TRUE(dir.writeFile("logo_delv.dds", test::makeDds2D(4, 4, 1, 28).bytes()));
  Loader::create();
  Loader* loader = Loader::getInstance();
  ASSERT_NE(loader, nullptr);
  while (boot_->logoState() != 7 && side_.frame < 200) {
    frame(0.05f);
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  ASSERT_EQ(boot_->logoState(), 7);
  ASSERT_NE(boot_->logo().handle_.core(), nullptr);
  for (int i = 0; i < 100 && boot_->logoState() == 7; ++i) {
    root_->controlQuery();
    root_->controlExecute(0.05f);
    root_->controlPostExecute(0.05f);
    root_->controlDraw(0.05f);
    if (boot_->logoState() != 7) break;
    root_->controlSwap(0.05f);
    root_->controlDeleteTask();
  }
  ASSERT_EQ(boot_->logoState(), 2);
  EXPECT_NE(boot_->logo().handle_.core(), nullptr);
  root_->controlSwap(0.05f);
  EXPECT_EQ(boot_->logo().handle_.core(), nullptr);
  // The tree goes before the loader its textures came from.
  root_->destroyNow();
  Loader::destroy();
  root_ = RootTask::create();
  ASSERT_NE(root_, nullptr);
  boot_ = BootTask::create(root_);
}

// A key pressed while a skippable logo shows ends its display at once; the
// fade-out still takes half a second.
TEST_F(BootTaskTest, AKeyPressSkipsALogoButNotItsFade) {
  constexpr std::uint8_t kSpaceScanCode = 0x39;
  test::InputWindow window;
  CPAD::create(0);
  while (boot_->logoState() != 6 && side_.frame < 200) frame(0.05f);
  ASSERT_EQ(boot_->logoState(), 6);
  frame(0.05f);
  EXPECT_EQ(boot_->logoState(), 6);
  platform::input::board::setKey(kSpaceScanCode, true);
  int shown = 0;
  while (boot_->logoState() == 6 && shown < 100) {
    frame(0.05f);
    ++shown;
  }
  // The pad layer reads the key in the frame after the press, the boot in
  // the one after that: far below the 2 s (40 frames) of the logo.
  EXPECT_LE(shown, 2);
  platform::input::board::setKey(kSpaceScanCode, false);
  int fadeOut = 0;
  while (boot_->logoState() == 7 && fadeOut < 100) {
    frame(0.05f);
    ++fadeOut;
  }
  EXPECT_EQ(fadeOut, 10);
  CPAD::destroy();
}

// The wide-screen logo images from a render width of 2880 on.
TEST_F(BootTaskTest, AWideScreenLoadsTheWideLogos) {
  ASSERT_TRUE(GraphicsContext::create());
  struct Case {
    std::uint32_t width;
    const char* first;
  } const cases[] = {{2879, "logo_delv.dds"}, {2880, "logo_delv_4k.gxt"}, {3840, "logo_delv_4k.gxt"}};
  for (const Case& c : cases) {
    root_->destroyNow();
    resetBootFlags();
    side_.frame = 0;
    root_ = RootTask::create();
    ASSERT_NE(root_, nullptr);
    boot_ = BootTask::create(root_);
    GraphicsContext::getInstance()->renderWidth_ = c.width;
    while (boot_->logoState() != 4 && side_.frame < 200) frame(0.05f);
    ASSERT_EQ(boot_->logoState(), 4) << c.width;
    EXPECT_STREQ(boot_->logoPath(), c.first) << c.width;
  }
  GraphicsContext::destroy();
}

// The haze gets the draw helper's black texture when the loading screen
// comes up, unless it was set up before.
TEST_F(BootTaskTest, TheHazeGetsTheDrawHelpersTexture) {
  DrawHelper::create();
  ASSERT_NE(DrawHelper::getInstance(), nullptr);
  ASSERT_NE(PostEffect::create(-1), nullptr);
  runUntilFinished(0.1f, 2000);
  ASSERT_TRUE(isBootFinished());
  const PostFxHaze& haze = PostEffect::getInstance()->haze();
  ASSERT_NE(haze.getOutput(), nullptr);
  EXPECT_EQ(haze.texture(), DrawHelper::getInstance()->getBlackTexture());
  EXPECT_NE(haze.texture(), Texture::getWhiteTexture());

  const Texture own;
  PostEffect::getInstance()->haze().init(&own);
  root_->destroyNow();
  resetBootFlags();
  root_ = RootTask::create();
  ASSERT_NE(root_, nullptr);
  boot_ = BootTask::create(root_);
  runUntilFinished(0.1f, 2000);
  EXPECT_EQ(PostEffect::getInstance()->haze().texture(), &own);
  PostEffect::destroy();
  DrawHelper::destroy();
}

TEST_F(BootTaskTest, AStepThatNeverLoadsHoldsTheBoot) {
  side_.heldStepDone = false;
  runUntilFinished(0.1f, 400);
  EXPECT_FALSE(isBootFinished());
  EXPECT_EQ(boot_->currentStep(), BootTask::kStepGallery);
  EXPECT_EQ(side_.startFrames[BootTask::kStepItemData], -1);
  EXPECT_EQ(side_.actorSystemTasksCreated, 0);
  side_.heldStepDone = true;
  EXPECT_LT(runUntilFinished(0.1f, 400), 400);
}

}  // namespace
}  // namespace ovn

/*
 * Runs one frame after another and supplies what each of its threads does in a frame. A frame is
 * paced and timed first; the main and render thread functions then run through the ThreadManager,
 * and their swap functions follow on the loop's thread. The render swap ends by submitting the
 * frame, which the render thread picks up on the next round, so drawing lags recording by one
 * frame. Options and a frame counter are the state kept here; everything else is looked up by
 * getInstance, and most steps are skipped when their object does not exist.
 */
#include "engine/app/frame_loop.h"

#include <atomic>
#include <cstdint>

#include "engine/app/boot_task.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/config.h"
#include "engine/app/root_task.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/thread.h"
#include "engine/diag/mindows.h"
#include "engine/diag/profiler.h"
#include "engine/diag/system_info.h"
#include "engine/effect/effect_manager.h"
#include "engine/model/model_draw.h"
#include "engine/online/steam_achievement.h"
#include "engine/online/user_service.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/vram_allocator.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/draw/profiler_canvas.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "platform/audio/audio.h"
#include "platform/store/store.h"
#include "platform/window/window.h"

namespace ovn {
namespace {

constexpr std::uint32_t kAnyProcessor = 0xFFFFFFFFu;

// Fills MainThread's last two callbacks with functions that do no work; RenderThread passes null
// in the same places.
void doNothing(std::int32_t) {}

// Written before the frame loop's thread starts; read by it.
FrameLoopOptions loopOptions;
// Written by the frame loop's thread; read by any (currentFrame).
std::atomic<std::uint64_t> framesStarted{0};

}  // namespace

// The counter holds the frames started, so the running index is one less: once the third frame has
// started it holds 3 and this returns 2. The test for 0 keeps the unsigned subtraction from
// wrapping before the first frame.
std::uint64_t currentFrame() {
  const std::uint64_t started = framesStarted.load(std::memory_order_relaxed);
  return started > 0 ? started - 1 : 0;
}

// The options are a plain struct without a lock, so this must not be called while the loop runs.
// Resetting the counter makes frame indices and the frame limit start from 0 again.
void setFrameLoopOptions(const FrameLoopOptions& options) {
  loopOptions = options;
  framesStarted = 0;
}

void mainThreadFrame(float dt) {
  SystemInfo* info = SystemInfo::getInstance();
  if (info) info->stampTreeStart();
  {
    ScopedProfileMark mark("RootTask");
    if (RootTask* root = RootTask::getInstance()) {
      // These four phases keep this order: a task's draw records what its execute and post-execute
      // of the same frame left behind.
      root->controlQuery();
      root->controlExecute(dt);
      root->controlPostExecute(dt);
      root->controlDraw(dt);
    }
    if (Font* font = Font::getInstance()) font->update(dt);
    // SystemInfo's on-screen statistics (debug switch "DrawSystemInfo", off
    // by default).
    if (info && Config::isSwitchOn(Config::kDrawSystemInfo)) {
      // Drawn after the tree's draw phase but still within the frame's recording, so the
      // statistics go out with this frame.
      if (DrawHelper* helper = DrawHelper::getInstance()) {
        DrawHelperCanvas canvas(*helper);
        SystemInfo::EffectCounts counts;
        const EffectManager* effects = EffectManager::getInstance();
        if (effects) {
          counts.efp = effects->getEfpCount();
          counts.emitters = effects->getEmitterCount();
          counts.sprites = effects->getSpriteCount();
          counts.models = effects->getModelCount();
          counts.vertices = effects->getVertexCount();
        }
        // Without an effect manager a null pointer is passed instead of zeroed counts, so absent
        // effects can be told from a count of 0.
        info->draw(canvas, effects ? &counts : nullptr);
      }
    }
  }
  if (info) info->stampTreeEnd();
}

void mainThreadSwap(float dt) {
  ScopedProfileMark swapMark("controlSwapTask");
  {
    ScopedProfileMark waitMark("waitRenderMan");
    // The wait precedes all else here: the swap and delete phases below then run with no frame
    // being rendered. It has its own profile mark so that time lost to the render thread shows
    // separately.
    if (RenderManager* manager = RenderManager::getInstance()) manager->waitForRenderIdle();
  }
  if (RootTask* root = RootTask::getInstance()) {
    root->controlSwap(dt);
    root->controlDeleteTask();
  }
  if (Font* font = Font::getInstance()) font->swap();
  // Vertical sync is kept while the screen fades, so the fade stays smooth.
  writeSetting(GraphicsContext::getSettings().keepVsync, ColorFadeTask::isAnyFading() ? 1u : 0u);
  {
    ScopedProfileMark menuMark("mindows");
    if (Mindows* menu = Mindows::getInstance()) menu->update();
  }
  // The profiler overlay last, over everything the frame drew.
  if (DrawHelper* helper = DrawHelper::getInstance()) {
    DrawHelperCanvas canvas(*helper);
    Profiler::draw(canvas);
  }
}

// The delta is ignored, as the render manager gets its time step in renderThreadSwap.
void renderThreadFrame(float) {
  RenderManager* manager = RenderManager::getInstance();
  if (!manager) return;
  ScopedProfileMark mark("renderThread");
  {
    // The inner scope closes before "render" is marked and the render start is stamped, so idle
    // time is not counted as rendering time.
    ScopedProfileMark waitMark("waitMainThread");
    manager->waitForSubmit();
  }
  ScopedProfileMark renderMark("render");
  SystemInfo* info = SystemInfo::getInstance();
  if (info) info->stampRenderStart();
  manager->Render();
  if (info) info->stampRenderEnd();
}

void renderThreadSwap(float dt) {
  ScopedProfileMark mark("controlSwapRender");
  RenderManager* manager = RenderManager::getInstance();
  if (manager) {
    manager->swapFrame();
    manager->update(dt);
  }
  if (ModelDraw* modelDraw = ModelDraw::getInstance()) modelDraw->swap();
  // Submitting comes last because it lets the render thread go: the slots, the manager's update
  // and the model drawer's swap must be finished by then.
  if (manager) manager->submitFrame();
}

// Sleeping a little less than the time left allows for a late wake-up. With 16000 microseconds
// left it sleeps 15000 and asks again for the rest. With 1 left the integer division gives 0, so
// it polls the timer without sleeping until nothing is left.
void paceFrame(bool max30Fps) {
  Timer* timer = Timer::getInstance();
  if (!timer) return;
  for (;;) {
    const std::uint64_t left = timer->wait(!max30Fps);
    if (left == 0) return;
    const std::uint64_t sleep = left * 60 / 64;
    if (sleep > 0) thread::sleepUs(static_cast<std::uint32_t>(sleep));
  }
}

void runFrame() {
  Timer* timer = Timer::getInstance();
  Loader* loader = Loader::getInstance();
  // What the last frame asked for is loaded before this one begins.
  if (loader && loader->isLockstep()) loader->settle();
  paceFrame(Config::isSwitchOn(Config::kMax30FPS));
  if (timer) timer->update();
  // The sound update steps the audio kit once a frame: its clock and mix move
  // on by the frame's real (unscaled) time, so the output is fed at its rate
  // whatever the kit's server frequency.
  if (timer && timer->fpsTimer_) platform::audio::setServerStepSeconds(timer->fpsTimer_->delta());
  // The frame loop's thread alone advances the counter, so a load and a later store do without an
  // atomic increment. Relaxed order is enough because readers want just the number and no other
  // data is handed over through it.
  const std::uint64_t frame = framesStarted.load(std::memory_order_relaxed);
  if (loopOptions.frameStart) loopOptions.frameStart(frame);
  framesStarted.store(frame + 1, std::memory_order_relaxed);
  SystemInfo* info = SystemInfo::getInstance();
  if (info) info->stampFrameStart();
  Profiler::beginFrame();
  Profiler::begin(nullptr, "Application");

  ThreadManager* threads = ThreadManager::getInstance();
  if (info) info->stampWorkStart();
  if (threads) threads->run(getGameDeltaTime());
  if (info) info->stampSwapStart();
  // Runs after the frame step; the loader's own frame step follows it and is still counted in the
  // swap time stamped below.
  if (threads) threads->swap(getGameDeltaTime());
  if (loader) loader->updateFrame();
  if (info) {
    info->stampSwapEnd();
    info->stampWorkEnd();
    memory::MemoryAllocatorVirtual* vram = VRamAdmin::getHeap();
    // Without a video memory heap the free size is reported as 0.
    info->setVramBytes(VRamAdmin::getRequestedSize(), vram ? vram->getFreeSize() : 0);
    info->update();
  }
  Profiler::end(0);
  // In lockstep a save ends at the same frame in every run (user_service.h).
  jux::userservice::UserService* users = jux::userservice::UserService::getInstance();
  // Decided once, so that the settling before and after the store's callbacks happens as a pair or
  // not at all.
  const bool settleSaves = users && loader && loader->isLockstep();
  if (settleSaves) users->settleBeforePump();
  platform::store::runCallbacks();
  if (settleSaves) users->settleAfterPump();
}

void frameLoop() {
  if (loopOptions.fixedStep) {
    if (Timer* timer = Timer::getInstance(); timer && timer->fpsTimer_) timer->fpsTimer_->fixedStepMode_ = true;
    // Deterministic frames run as fast as they are made, also in a window
    // on the display.
    if (GraphicsDevice* device = GraphicsDevice::getInstance(); device && device->window_) device->window_->setPacing(false);
    if (Loader* loader = Loader::getInstance()) loader->setLockstep(true);
  }
  // The limit counts just in fixed-step runs. With frames = 3 the frames 0, 1 and 2 run, then the
  // counter is 3 and the loop ends; with 0 no frame runs. The sign test also makes the cast to
  // unsigned below valid.
  const bool limited = loopOptions.fixedStep && loopOptions.frames >= 0;
  while (!isQuitRequested()) {
    if (limited && framesStarted.load(std::memory_order_relaxed) >= static_cast<std::uint64_t>(loopOptions.frames)) {
      // As the pump ends a run of --frames, but at exactly that frame.
      if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->quitRequested_.store(1);
      break;
    }
    runFrame();
  }
  if (auto* achievement = jux::userservice::SteamAchievement::getInstance()) achievement->ignoreFurtherUnlocks();
}

// When the ThreadManager cannot be created, SystemInfo already exists and stays for
// destroySystemThreads. A missing RootTask does not change the result: the frame functions then
// skip the tree.
bool createSystemThreads() {
  SystemInfo::create();
  ThreadManager* threads = ThreadManager::create();
  if (!threads) return false;
  threads->addLoaderThread("LoaderThread", &Loader::step);
  threads->addIoThread("LoaderIO", &Loader::ioStep);
  threads->addWorker("MainThread", &mainThreadFrame, &mainThreadSwap, kAnyProcessor, &doNothing, &doNothing);
  threads->addRenderThread("RenderThread", &renderThreadFrame, &renderThreadSwap, kAnyProcessor, nullptr, nullptr);
  startTaskDistThreads();
  if (RootTask* root = RootTask::create()) BootTask::create(root);
  return true;
}

// ThreadManager and RootTask are looked up first, so either may be missing, as after a
// createSystemThreads that returned false.
void destroySystemThreads() {
  if (ThreadManager* threads = ThreadManager::getInstance()) {
    threads->stopRenderThread();
    ThreadManager::destroy();
  }
  if (RootTask* root = RootTask::getInstance()) root->destroyNow();
  releaseTaskDistThreads();
  SystemInfo::destroy();
}

}  // namespace ovn

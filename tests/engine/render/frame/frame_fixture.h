#pragma once
// The frame pipeline started as the application starts it (graphics device,
// render manager, set-up with the scene screen's threads) on the graphics
// device stand-in at a small render size, items that record what drew them,
// and a frame step that runs the swap step and the render thread's frame in
// the frame loop's order.
//
// The tear-down fails on every validation error of the graphics device
// stand-in that the test did not name. A watchdog ends the test program
// with a message when a test runs longer than a minute of real time (four
// under the sanitizers), so a lost wake-up fails instead of hanging.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/thread.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "tests/platform/d3d11/validation_check.h"
#include "tests/support/sanitized_build.h"

namespace ovn::test {

namespace d3d = platform::d3d11;

// Aborts the program when not disarmed within the time: a hung hand-off
// must not hang the suite.
class Watchdog {
public:
  explicit Watchdog(std::chrono::seconds limit) : thread_([this, limit] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!condition_.wait_for(lock, limit, [this] { return done_; })) {
      std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n",
                   ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                   static_cast<long long>(limit.count()));
      std::abort();
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    condition_.notify_all();
    thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool done_ = false;
  std::thread thread_;
};

// An item that draws once per Render with built-in program 31 (the
// view-projection colour program) inside a debug marker of its name, and
// counts its calls. Its key and screen mask are given when it is queued.
class MarkItem : public IRender {
public:
  explicit MarkItem(std::u16string name = u"MarkItem") : name_(std::move(name)) {}
  void Render(RenderContext& context) override {
    renders.fetch_add(1);
    lastThread.store(thread::currentThreadId());
    context.beginEvent(name_.c_str());
    ShaderManager* shaders = ShaderManager::getInstance();
    ShaderProgram* program = shaders ? shaders->getShader(31) : nullptr;
    if (program) {
      program->begin(context);
      shaders->setViewProjection(context, program);
      context.setPrimitiveTopology(d3d::kTopologyTriangleList);
      context.applyState();
      context.getContext()->draw(3, 0);
      program->end(context);
    }
    context.endEvent();
  }
  void prepare(RenderContext&) override { prepares.fetch_add(1); }

  std::u16string name_;
  std::atomic<int> renders{0};
  std::atomic<int> prepares{0};
  std::atomic<std::uint32_t> lastThread{0};
};

inline GraphicsSettings smallSettings() {
  GraphicsSettings settings;
  settings.renderWidth = 64;
  settings.renderHeight = 36;
  settings.displayWidth = 64;
  settings.displayHeight = 36;
  return settings;
}

// Four minutes of real time: the limit catches a hung hand-off, not a slow
// machine (a frame test with every effect executed took over a minute on a
// loaded one).
inline constexpr std::chrono::seconds kFrameTestLimit{240};

class FrameTest : public ::testing::Test {
protected:
  d3d::RecordingScope recording_{d3d::RecordLevel::Full};
  d3d::ValidationWatch validation_;
  Watchdog watchdog_{kFrameTestLimit};

  void SetUp() override {
    d3d::resetFaults();
    platform::window::resetDesktop();
    platform::clock::setManual(true);
    GraphicsDevice::create();
    ASSERT_NE(GraphicsDevice::getInstance(), nullptr);
    ASSERT_TRUE(GraphicsDevice::getInstance()->initialize(smallSettings()));
    graphics_ = GraphicsContext::getInstance();
    device_ = graphics_->getDevice();
    immediate_ = graphics_->getImmediateContext();
    RenderManager::create();
    manager_ = RenderManager::getInstance();
    ASSERT_NE(manager_, nullptr);
    if (setUpManager_) manager_->setup(RenderManager::SetupParams{}, "", -1);
    layers_ = manager_->getLayerManager();
    ASSERT_NE(layers_, nullptr);
    config_ = RenderConfig::getInstance();
  }
  void TearDown() override {
    RenderManager::destroy();
    GraphicsDevice::destroy();
    platform::window::clearMessageQueue();
    d3d::resetFaults();
    platform::clock::setManual(false);
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // One frame as the frame loop runs it, with the render thread's part on
  // this thread: the swap step hands the frame built so far over, then it is
  // rendered and presented.
  void frame(float dt = 1.0f / 30.0f) {
    manager_->waitForRenderIdle();
    manager_->swapFrame();
    manager_->update(dt);
    manager_->submitFrame();
    manager_->waitForSubmit();
    manager_->Render();
  }

  // Queues item into layer id for the frame being built.
  void queue(IRender* item, std::int32_t layerId, float key = 0.0f, std::uint8_t mask = 0xFF) {
    layers_->addCommand(item, layerId, key, mask);
  }

  // The marker names opened on the immediate context since the log was
  // cleared, in order.
  std::vector<std::u16string> beginMarkers() const {
    std::vector<std::u16string> names;
    for (const d3d::MarkerRecord& record : d3d::markerLog(immediate_)) {
      if (record.kind == d3d::MarkerKind::Begin) names.push_back(record.name);
    }
    return names;
  }

  bool setUpManager_ = true;
  GraphicsContext* graphics_ = nullptr;
  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* immediate_ = nullptr;
  RenderManager* manager_ = nullptr;
  LayerManager* layers_ = nullptr;
  RenderConfig* config_ = nullptr;
};

}  // namespace ovn::test

/*
 * Exercises the GraphicsContext singleton on a D3D11 layer that can inject faults, log presents
 * and run on a manual clock, reading the context's fields directly to check results. The fixture's
 * start() runs the start-up steps in order, and presentAfter() moves the clock and presents once.
 * Resizes, mode changes and full-screen switches are requested by storing into atomic fields with
 * the pending flag last, and a following present() carries them out. Tests that start the context
 * once per table row destroy it at the end of each pass, because create() refuses while an
 * instance exists.
 */
#include "engine/render/device/graphics_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/render/device/render_context.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/window.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

constexpr std::int64_t kMs = 1000000;  // nanoseconds

// What the resize notifications saw, in call order.
std::vector<std::string> notices;
// Arguments of the latest resizeScreens call in parameter order. installResizeRecorders() does not
// clear them, so they mean something only once notices shows that the call took place.
std::uint32_t screensArgs[4];

// Points each resize hook at a lambda that appends its name to notices. The lambdas capture
// nothing and write to namespace-scope variables. Tests call this after start(), so notices holds
// just what later presents trigger, and the fixture clears the hooks again afterwards.
void installResizeRecorders() {
  notices.clear();
  GraphicsContext::resizeHooks.resizeScreens = [](std::uint32_t w, std::uint32_t h, std::uint32_t sw,
                                                  std::uint32_t sh) {
    notices.push_back("resizeScreens");
    screensArgs[0] = w;
    screensArgs[1] = h;
    screensArgs[2] = sw;
    screensArgs[3] = sh;
  };
  GraphicsContext::resizeHooks.invalidateLightGrid = [](bool rebuild) {
    // The argument becomes part of the text, so one comparison with kResizeOrder checks both the
    // order of the calls and the flag passed.
    notices.push_back(rebuild ? "invalidateLightGrid(true)" : "invalidateLightGrid(false)");
  };
  GraphicsContext::resizeHooks.recreatePostEffectTargets = [] { notices.push_back("recreatePostEffectTargets"); };
  GraphicsContext::resizeHooks.updateScreenLayout = [] { notices.push_back("updateScreenLayout"); };
  GraphicsContext::resizeHooks.recreateLayerTargets = [] { notices.push_back("recreateLayerTargets"); };
  GraphicsContext::resizeHooks.updateAspect = [] { notices.push_back("updateAspect"); };
}

// The calls of exactly one successful resize. Tests compare the whole vector, so a second resize
// in the same test would append six more entries and fail the match.
const std::vector<std::string> kResizeOrder = {"resizeScreens",        "invalidateLightGrid(true)",
                                               "recreatePostEffectTargets", "updateScreenLayout",
                                               "recreateLayerTargets", "updateAspect"};

// Reads the description of buffer 0 from the swap chain. getBuffer hands out a counted reference
// that must be released here, because DXGI refuses to resize buffers while one is still held. If
// getBuffer fails, the default-constructed description is returned.
d3d::Texture2DDesc backBufferDesc(GraphicsContext* context) {
  d3d::Texture2D* texture = nullptr;
  d3d::Texture2DDesc desc;
  if (d3d::succeeded(context->swapChain_->getBuffer(0, &texture))) {
    texture->getDesc(&desc);
    texture->release();
  }
  return desc;
}

// Holds one window and a non-owning pointer to the singleton. TearDown destroys the context before
// the members go, so the window outlives the context that was initialized with it.
class GraphicsContextTest : public ::testing::Test {
protected:
  // As members, the recording and the validation watch exist before SetUp and last beyond
  // TearDown, so both start-up and destruction of the context fall inside them.
  d3d::RecordingScope recording_{d3d::RecordLevel::Full};
  d3d::ValidationWatch validation_;

  // Clears what an earlier test may have left in process-wide state. With the clock in manual mode
  // a frame lasts exactly as long as a test says, which lets the present budget be checked to the
  // microsecond.
  void SetUp() override {
    d3d::resetFaults();
    platform::window::resetDesktop();
    platform::clock::setManual(true);
    GraphicsContext::resizeHooks = {};
  }
  void TearDown() override {
    // The result is ignored because several tests have already destroyed the context, in which
    // case this returns false. It runs before the validation check below so that messages raised
    // while objects are released are judged too.
    GraphicsContext::destroy();
    GraphicsContext::resizeHooks = {};
    d3d::resetFaults();
    platform::clock::setManual(false);
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // Start-up as the graphics device runs it, for a window whose client area
  // is clientWidth x clientHeight.
  bool start(const GraphicsSettings& settings, std::int32_t clientWidth = 1920, std::int32_t clientHeight = 1080) {
    // The && chain stops at the first step that fails. context_ is already set when initialize()
    // runs, so a test can still inspect the fields after a failed start-up.
    return createWithWindow(clientWidth, clientHeight) && context_->initialize(window_.get(), settings) &&
           context_->createBackBufferViews() && context_->swapOrientation(false);
  }
  // Creates the context without initializing it, so that a test can arm a fault between the two
  // steps. If an instance is still alive, create() fails, this returns false and context_ keeps
  // its previous value.
  bool createWithWindow(std::int32_t clientWidth = 1920, std::int32_t clientHeight = 1080) {
    window_ = std::make_unique<platform::window::Window>(0, 0, clientWidth, clientHeight,
                                                         platform::window::kStylePopup);
    if (!GraphicsContext::create()) return false;
    context_ = GraphicsContext::getInstance();
    return true;
  }

  // One frame of frameMs milliseconds, then its present; the present's record.
  d3d::PresentRecord presentAfter(std::int64_t frameMs) {
    // The clock must move before the present, since present() measures the frame from the
    // preceding one.
    platform::clock::advanceNs(frameMs * kMs);
    context_->present();
    const std::vector<d3d::PresentRecord> log = d3d::presentLog(context_->swapChain_);
    // Returns the newest record in the log. When present() was skipped that is the record of an
    // earlier frame, so tests that expect a skip compare presentsLogged() instead.
    return log.empty() ? d3d::PresentRecord{} : log.back();
  }

  std::size_t presentsLogged() { return d3d::presentLog(context_->swapChain_).size(); }

  std::unique_ptr<platform::window::Window> window_;
  GraphicsContext* context_ = nullptr;
};

// ---------------------------------------------------------------- failures

TEST_F(GraphicsContextTest, SingletonRefusesASecondCreateAndAnAbsentDestroy) {
  EXPECT_FALSE(GraphicsContext::destroy());
  EXPECT_FALSE(GraphicsContext::isCreated());
  ASSERT_TRUE(GraphicsContext::create());
  EXPECT_FALSE(GraphicsContext::create());
  GraphicsContext* created = GraphicsContext::getInstance();
  ASSERT_NE(created, nullptr);
  // These values come from create() alone, as device_ is still null. initialize() later replaces
  // them with the driver type and feature level it obtained.
  EXPECT_EQ(created->driverType_, 3u);
  EXPECT_EQ(created->featureLevel_, 0xb000u);
  EXPECT_EQ(created->device_, nullptr);
  EXPECT_TRUE(GraphicsContext::destroy());
  EXPECT_EQ(GraphicsContext::getInstance(), nullptr);
}

TEST_F(GraphicsContextTest, StartUpWithoutAWindowFails) {
  ASSERT_TRUE(GraphicsContext::create());
  GraphicsContext* context = GraphicsContext::getInstance();
  // A null window is refused before a device is made. The call to createBackBufferViews() below
  // must also return false when there is no swap chain to take a buffer from.
  EXPECT_FALSE(context->initialize(nullptr, GraphicsSettings{}));
  EXPECT_EQ(context->device_, nullptr);
  EXPECT_FALSE(context->createBackBufferViews());
}

TEST_F(GraphicsContextTest, StartUpFailsWhenEveryDriverTypeIsRefused) {
  // The argument is a mask with one bit per driver type, so these three shifted bits refuse
  // hardware, WARP and reference together.
  d3d::setRefusedDriverTypes((1u << d3d::kDriverTypeHardware) | (1u << d3d::kDriverTypeWarp) |
                             (1u << d3d::kDriverTypeReference));
  EXPECT_FALSE(start(GraphicsSettings{}));
  EXPECT_EQ(context_->device_, nullptr);
  EXPECT_EQ(context_->swapChain_, nullptr);
  EXPECT_EQ(context_->driverType_, static_cast<std::uint32_t>(d3d::kDriverTypeReference));  // the last one tried
}

TEST_F(GraphicsContextTest, FailedSwapChainCreationFailsStartUp) {
  // Uses createWithWindow() rather than start(), because the fault has to be armed after the
  // context exists and before initialize() creates the swap chain.
  ASSERT_TRUE(createWithWindow());
  // Device creation is not a Create call of a device; the swap chain is the first.
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  EXPECT_FALSE(context_->initialize(window_.get(), GraphicsSettings{}));
  EXPECT_EQ(context_->swapChain_, nullptr);
}

TEST_F(GraphicsContextTest, FailedBackBufferViewFailsStartUp) {
  ASSERT_TRUE(createWithWindow());
  ASSERT_TRUE(context_->initialize(window_.get(), GraphicsSettings{}));
  // Two separate failures are tried on one context. Counting starts when a fault is armed, so the
  // second one lets Create call 1 through and stops call 2. The second attempt also shows that
  // createBackBufferViews() can be called again after failing.
  d3d::failNthCall(d3d::FaultOp::GetBuffer, 1, d3d::kFail);
  EXPECT_FALSE(context_->createBackBufferViews());
  d3d::failNthCall(d3d::FaultOp::Create, 2, d3d::kOutOfMemory);  // the shader-resource view
  EXPECT_FALSE(context_->createBackBufferViews());
}

// ---------------------------------------------------------------- device and swap chain

TEST_F(GraphicsContextTest, DeviceComesUpAtTheBestLevelAndFallsBackAsRefused) {
  // The first four values configure the platform: highest level offered, a level that is rejected
  // (0 for none), a mask of refused driver types and whether the newer factory exists. The last
  // two are the level and driver start-up must end with.
  struct Case {
    const char* what;
    std::uint32_t maxLevel;
    std::uint32_t rejectedLevel;
    std::uint32_t refusedDrivers;
    bool factory2;
    std::uint32_t level;
    std::uint32_t driver;
  };
  const std::uint32_t hardware = 1u << d3d::kDriverTypeHardware;
  const std::uint32_t warp = 1u << d3d::kDriverTypeWarp;
  // Levels and drivers fall back independently. In the second row 11_1 is rejected and the same
  // hardware driver comes up at 11_0, while in the fourth row hardware is refused and WARP still
  // reaches 11_1. The last row refuses two drivers and ends on reference.
  const Case cases[] = {
      {"everything offered", d3d::kFeatureLevel11_1, 0, 0, true, d3d::kFeatureLevel11_1, d3d::kDriverTypeHardware},
      {"runtime without 11_1", d3d::kFeatureLevel11_1, d3d::kFeatureLevel11_1, 0, true, d3d::kFeatureLevel11_0,
       d3d::kDriverTypeHardware},
      {"10_1 hardware", d3d::kFeatureLevel10_1, 0, 0, true, d3d::kFeatureLevel10_1, d3d::kDriverTypeHardware},
      {"no hardware", d3d::kFeatureLevel11_1, 0, hardware, true, d3d::kFeatureLevel11_1, d3d::kDriverTypeWarp},
      {"reference only", d3d::kFeatureLevel11_0, 0, hardware | warp, false, d3d::kFeatureLevel11_0,
       d3d::kDriverTypeReference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the setters below: it drops the limits of the previous row, which would
    // otherwise carry over into this one.
    d3d::resetFaults();
    d3d::setMaxFeatureLevel(c.maxLevel);
    d3d::setRejectedFeatureLevel(c.rejectedLevel);
    d3d::setRefusedDriverTypes(c.refusedDrivers);
    d3d::setFactory2Offered(c.factory2);
    ASSERT_TRUE(start(GraphicsSettings{}));
    EXPECT_EQ(context_->featureLevel_, c.level);
    EXPECT_EQ(context_->driverType_, c.driver);
    EXPECT_EQ(context_->device_->getFeatureLevel(), c.level);

    // The recording threads share the immediate context.
    d3d::Multithread* multithread = nullptr;
    // queryInterface adds a reference to the device's multithread interface, so it is released
    // before the context is destroyed.
    ASSERT_TRUE(d3d::succeeded(context_->device_->queryInterface(&multithread)));
    EXPECT_TRUE(multithread->getMultithreadProtected());
    multithread->release();
    // Without this the next row's create() would be refused and start() would return false.
    GraphicsContext::destroy();
  }
}

TEST_F(GraphicsContextTest, SwapChainFollowsTheFactoryOnOffer) {
  struct Case {
    bool factory2;
    std::uint32_t buffers;
    std::uint32_t swapEffect;
  };
  // The newer factory gives a flip-model chain, which needs at least two buffers. The legacy path
  // gives a single buffer with the discard effect.
  const Case cases[] = {{true, 2, d3d::kSwapEffectFlipSequential}, {false, 1, d3d::kSwapEffectDiscard}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factory2 ? "newer factory" : "legacy factory");
    d3d::resetFaults();
    d3d::setFactory2Offered(c.factory2);
    ASSERT_TRUE(start(GraphicsSettings{}));
    d3d::SwapChainDesc desc;
    context_->swapChain_->getDesc(&desc);
    EXPECT_EQ(desc.bufferCount, c.buffers);
    EXPECT_EQ(desc.swapEffect, c.swapEffect);
    EXPECT_EQ(desc.bufferDesc.format, static_cast<std::uint32_t>(d3d::kFormatR8G8B8A8Unorm));
    EXPECT_EQ(desc.bufferUsage, 0x30u);
    EXPECT_EQ(desc.flags, static_cast<std::uint32_t>(d3d::kSwapChainFlagAllowModeSwitch));
    // The version 1 interfaces are present exactly when the newer factory is offered, while
    // swapChain_ is set either way. Code that uses the version 1 pointers has to allow for null.
    EXPECT_EQ(context_->device1_ != nullptr, c.factory2);
    EXPECT_EQ(context_->immediateContext1_ != nullptr, c.factory2);
    EXPECT_EQ(context_->swapChain1_ != nullptr, c.factory2);
    EXPECT_NE(context_->swapChain_, nullptr);
    GraphicsContext::destroy();
  }
}

TEST_F(GraphicsContextTest, BackBufferTakesTheWindowClientSizeAndIsBound) {
  GraphicsSettings settings;  // render 1920 x 1080
  // The client size deliberately differs from the render size of 1920 x 1080, so a mix-up of the
  // two cannot pass unnoticed.
  ASSERT_TRUE(start(settings, 1280, 720));
  const d3d::Texture2DDesc desc = backBufferDesc(context_);
  EXPECT_EQ(desc.width, 1280u);
  EXPECT_EQ(desc.height, 720u);
  ASSERT_NE(context_->getBackBufferView(), nullptr);
  ASSERT_NE(context_->getBackBufferResourceView(), nullptr);
  EXPECT_TRUE(context_->hasBackBuffer());

  d3d::RenderTargetView* bound = nullptr;
  // D3D11 adds a reference to each view it returns here, hence the release below. The null last
  // argument skips the depth view.
  context_->getImmediateContext()->omGetRenderTargets(1, &bound, nullptr);
  EXPECT_EQ(bound, context_->getBackBufferView());
  if (bound) bound->release();

  // The viewport covers the render size, not the client size.
  d3d::Viewport viewport;
  // In and out value: it passes in the room available, one viewport, and comes back with the
  // number actually bound.
  std::uint32_t count = 1;
  context_->getImmediateContext()->rsGetViewports(&count, &viewport);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(viewport.width, 1920.0f);
  EXPECT_EQ(viewport.height, 1080.0f);
}

// ---------------------------------------------------------------- sizes

TEST_F(GraphicsContextTest, RenderSizeLetterboxAndProjectionFollowTheSettings) {
  // Settings come first, then the expected render size and margins. The margins are in units of
  // the 2D area and apply on each side.
  struct Case {
    std::uint32_t renderWidth, renderHeight;
    float renderScale;
    std::uint32_t width2D, height2D;
    std::uint32_t fitMode;
    std::uint32_t expectedWidth, expectedHeight;
    float letterboxX, letterboxY;
  };
  // In fit mode 0 the 2D area is widened or heightened to the render aspect and half of the excess
  // becomes the margin. For 2560 x 1080 against 1920 x 1080 that is (2560 - 1920) / 2 = 320 at
  // each side, and for 1920 x 1440 it is (1440 - 1080) / 2 = 180 above and below. The last row
  // scales 1920 x 1080 by 0.5 to 960 x 540.
  const Case cases[] = {
      {1920, 1080, 1.0f, 1920, 1080, 1, 1920, 1080, 0.0f, 0.0f},    // defaults
      {2560, 1080, 1.0f, 1920, 1080, 0, 2560, 1080, 320.0f, 0.0f},  // wider than 2D
      {1920, 1440, 1.0f, 1920, 1080, 0, 1920, 1440, 0.0f, 180.0f},  // taller than 2D
      {2560, 1080, 1.0f, 1920, 1080, 1, 2560, 1080, 0.0f, 0.0f},    // margins only in fit mode 0
      {1280, 720, 1.0f, 1920, 1080, 0, 1280, 720, 0.0f, 0.0f},      // equal aspects
      {1920, 1080, 0.5f, 1920, 1080, 1, 960, 540, 0.0f, 0.0f},      // scaled render size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.renderWidth << "x" << c.renderHeight << " fit " << c.fitMode);
    GraphicsSettings settings;
    settings.renderWidth = c.renderWidth;
    settings.renderHeight = c.renderHeight;
    settings.renderScale = c.renderScale;
    settings.width2D = c.width2D;
    settings.height2D = c.height2D;
    settings.fitMode = c.fitMode;
    // The client area stays at the default 1920 x 1080 for each row, so any difference in the
    // results comes from the settings.
    ASSERT_TRUE(start(settings));
    EXPECT_EQ(context_->renderWidth_.load(), c.expectedWidth);
    EXPECT_EQ(context_->renderHeight_.load(), c.expectedHeight);
    EXPECT_FLOAT_EQ(context_->letterboxX_, c.letterboxX);
    EXPECT_FLOAT_EQ(context_->letterboxY_, c.letterboxY);

    // The 2D area with its margins covers clip space; the top is +1.
    const float left = -c.letterboxX, right = static_cast<float>(c.width2D) + c.letterboxX;
    const float top = -c.letterboxY, bottom = static_cast<float>(c.height2D) + c.letterboxY;
    const math::Vector4 topLeft = math::transform(math::Vector4{left, top, 0.0f, 1.0f}, context_->projection2D_);
    const math::Vector4 bottomRight =
        math::transform(math::Vector4{right, bottom, 12000.0f, 1.0f}, context_->projection2D_);
    const math::Vector4 back = math::transform(math::Vector4{0.0f, 0.0f, -12000.0f, 1.0f}, context_->projection2D_);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    // Depth runs backwards: z of -12000 maps to 1, 0 to 0.5 and 12000 to 0, which is 0.5 - z /
    // 24000. W stays 1, so no perspective division changes the result.
    EXPECT_NEAR(topLeft.z, 0.5f, 1e-6f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.z, 0.0f, 1e-6f);
    EXPECT_NEAR(back.z, 1.0f, 1e-6f);
    EXPECT_EQ(topLeft.w, 1.0f);
    GraphicsContext::destroy();
  }
}

TEST_F(GraphicsContextTest, SwapOrientationExchangesWidthsAndHeights) {
  GraphicsSettings settings;
  settings.renderWidth = 1280;
  settings.renderHeight = 720;
  settings.width2D = 1600;
  settings.height2D = 900;
  // start() ends with swapOrientation(false), so the sizes are unswapped at this point. The four
  // configured numbers all differ, which exposes any mix-up between render size and 2D size.
  ASSERT_TRUE(start(settings));
  EXPECT_TRUE(context_->swapOrientation(true));
  EXPECT_EQ(context_->renderWidth_.load(), 720u);
  EXPECT_EQ(context_->renderHeight_.load(), 1280u);
  EXPECT_EQ(context_->width2D_, 900u);
  EXPECT_EQ(context_->height2D_, 1600u);
}

TEST_F(GraphicsContextTest, ScreenTargetsThreeAndFourNeedTheOptionalTargets) {
  struct Case {
    std::uint32_t optionalTargets;
    bool expected[6];
  };
  // The position in expected is the screen target's index. Two optional targets make indices 3 and
  // 4 available, none makes both unavailable, and the other indices report false in both rows.
  const Case cases[] = {{2, {false, false, false, true, true, false}}, {0, {false, false, false, false, false, false}}};
  for (const Case& c : cases) {
    GraphicsSettings settings;
    settings.optionalTargets = c.optionalTargets;
    ASSERT_TRUE(start(settings));
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(context_->hasScreenTarget(i), c.expected[i]) << i;
    GraphicsContext::destroy();
  }
}

// ---------------------------------------------------------------- present

TEST_F(GraphicsContextTest, LateFramesPresentWithoutWaitingAndTheSwitchDoesNotSequence) {
  ASSERT_TRUE(start(GraphicsSettings{}));  // presentInterval 2: a 33 ms budget
  presentAfter(10);  // the first present measures from start-up: not part of the rule

  // The rows form one continuous run and must stay in order, because the expected flags depend on
  // whether the frame before was late.
  struct Step {
    std::int64_t frameNs;
    std::uint32_t keepVsync;
    std::uint32_t interval;
    std::uint32_t flags;
  };
  // A late frame drops the sync interval from 1 to 0, and the do-not-sequence flag marks just the
  // change from on time to late: the second 40 ms frame in a row goes out without it. With
  // keepVsync set, even a 40 ms frame keeps interval 1.
  const Step steps[] = {
      {10 * kMs, 0, 1, 0},                                      // on time
      {40 * kMs, 0, 0, d3d::kPresentDoNotSequence},             // late after on time
      {40 * kMs, 0, 0, 0},                                      // late after late
      {33 * kMs, 0, 1, 0},                                      // exactly the budget is on time
      {33 * kMs + 1000, 0, 0, d3d::kPresentDoNotSequence},      // just over it is late
      {10 * kMs, 0, 1, 0},                                      // on time again
      {40 * kMs, 1, 1, 0},                                      // vsync kept while a fade runs
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.frameNs << " ns, keepVsync " << step.keepVsync);
    writeSetting(GraphicsContext::getSettings().keepVsync, step.keepVsync);
    // Advances the clock directly because presentAfter() takes whole milliseconds and could not
    // express 33 ms plus 1000 ns.
    platform::clock::advanceNs(step.frameNs);
    context_->present();
    const d3d::PresentRecord record = d3d::presentLog(context_->swapChain_).back();
    EXPECT_EQ(record.syncInterval, step.interval);
    EXPECT_EQ(record.flags, step.flags);
    // frameTicks_ is the measured time between two presents, in nanoseconds.
    EXPECT_EQ(context_->frameTicks_, step.frameNs);
  }
}

TEST_F(GraphicsContextTest, PresentIntervalSetsTheFrameBudget) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  presentAfter(10);
  // The budget is presentInterval times 16.5 ms, and a new value counts from the next present on.
  // At 1, a frame of 16 ms is on time and one of 17 ms is late; at 4, the limit is 66 ms and 60 ms
  // is on time.
  writeSetting(GraphicsContext::getSettings().presentInterval, 1);  // 16.5 ms
  EXPECT_EQ(presentAfter(16).syncInterval, 1u);
  EXPECT_EQ(presentAfter(17).syncInterval, 0u);
  writeSetting(GraphicsContext::getSettings().presentInterval, 4);  // 66 ms
  EXPECT_EQ(presentAfter(60).syncInterval, 1u);
}

TEST_F(GraphicsContextTest, FrameIsFinishedThreePresentsAfterItsCount) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  presentAfter(10);
  // One present has been made, so the count is 1 and frame - 1 further down is 0 rather than a
  // wrapped value. The frame must report finished once the count reaches frame + 3, here 4, and
  // not yet at 3.
  const std::uint64_t frame = context_->getPresentCount();
  EXPECT_FALSE(context_->isFrameFinished(frame));
  presentAfter(10);
  presentAfter(10);
  EXPECT_EQ(context_->getPresentCount(), frame + 2);
  EXPECT_FALSE(context_->isFrameFinished(frame));
  presentAfter(10);
  EXPECT_TRUE(context_->isFrameFinished(frame));
  EXPECT_TRUE(context_->isFrameFinished(frame - 1));
}

TEST_F(GraphicsContextTest, FailedPresentKeepsTheCountButAdvancesTheSlots) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  presentAfter(10);
  const std::uint32_t count = context_->getPresentCount();
  // Fails just the first Present call from here on. The present that follows must leave the count
  // alone, and the one after it succeeds and adds one again.
  d3d::failNthCall(d3d::FaultOp::Present, 1, d3d::kDxgiDeviceRemoved);
  presentAfter(10);
  EXPECT_EQ(context_->getPresentCount(), count);
  presentAfter(10);
  EXPECT_EQ(context_->getPresentCount(), count + 1);
}

TEST_F(GraphicsContextTest, PresentWaitsForTheFrameTwoPresentsEarlierWithMillisecondSleeps) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  d3d::DeviceContext* deferred = nullptr;
  ASSERT_TRUE(d3d::succeeded(context_->getDevice()->createDeferredContext(0, &deferred)));
  presentAfter(10);
  // From now on every frame query answers "not yet" to three polls after it ends.
  d3d::setQueryPendingPolls(3);
  // The first two presents look back at slots whose queries were not ended in this loop, so they
  // do not wait. The third waits for the query ended in the first pass and the fourth for that of
  // the second, at three polls of 1 ms each.
  const std::int64_t expectedWait[] = {0, 0, 3 * kMs, 3 * kMs};
  for (std::int64_t wait : expectedWait) {
    // Has to come before present(), which moves on to the next slot; afterwards the query of a
    // different frame would be ended.
    context_->finishFrame(deferred);  // ends the current slot's query
    // The test does not advance the clock in this loop, so the difference measured below is purely
    // the time present() spent sleeping.
    const std::int64_t before = platform::clock::nowNs();
    context_->present();
    // Only the slot two frames back is waited for; each "not yet" costs 1 ms.
    EXPECT_EQ(platform::clock::nowNs() - before, wait);
  }
  deferred->release();
}

TEST_F(GraphicsContextTest, CommandListsRunOnTheImmediateContextAndTheFrameIsTimed) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  d3d::DeviceContext* deferred = nullptr;
  ASSERT_TRUE(d3d::succeeded(context_->getDevice()->createDeferredContext(0, &deferred)));
  d3d::DeviceContext* immediate = context_->getImmediateContext();
  // Taken as a baseline, so the checks below hold whatever number of lists start-up has already
  // run.
  const std::uint32_t executed = d3d::executedCommandListCount(immediate);

  context_->executeCommandList(deferred, true);  // a screen's list
  EXPECT_EQ(d3d::executedCommandListCount(immediate), executed + 1);

  // Sets the starting point for the timing, so it must precede the 5 ms advance. The call with
  // false then runs the list and closes the measurement as well.
  context_->markRecordStart();
  platform::clock::advanceNs(5 * kMs);
  context_->executeCommandList(deferred, false);  // the output pass: finishFrame
  EXPECT_EQ(d3d::executedCommandListCount(immediate), executed + 2);
  // recordTicks_ is a duration, while submitTicks_ and recordStartTicks_ are clock readings, so
  // the same 5 ms shows up as their difference.
  EXPECT_EQ(context_->recordTicks_.load(), 5 * kMs);
  EXPECT_EQ(context_->submitTicks_.load() - context_->recordStartTicks_.load(), 5 * kMs);
  deferred->release();
}

TEST_F(GraphicsContextTest, UnbindTargetsLeavesNoColourOrDepthTarget) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  RenderContext renderContext(context_->getImmediateContext(), nullptr);
  // Binds a target first, as otherwise the null checks after unbindTargets() would hold without it
  // doing anything.
  renderContext.setRenderTarget(context_->getBackBufferView());
  ASSERT_EQ(renderContext.getColorTarget(), context_->getBackBufferView());

  context_->unbindTargets(renderContext, true);
  EXPECT_EQ(renderContext.getColorTarget(), nullptr);
  EXPECT_EQ(renderContext.getDepthTarget(), nullptr);
  d3d::RenderTargetView* bound = nullptr;
  d3d::DepthStencilView* depth = nullptr;
  // Asks the device context itself, since the RenderContext getters report the wrapper's view of
  // the bindings and both have to agree. The expected result is null for both, so there is nothing
  // to release.
  context_->getImmediateContext()->omGetRenderTargets(1, &bound, &depth);
  EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(depth, nullptr);
}

// ---------------------------------------------------------------- requests

TEST_F(GraphicsContextTest, ResizeFollowsTheClientSizeAndRestoresTheConfiguredRenderSize) {
  // At start the scale of 0.5 turns the default width of 1920 into 960. The resize resets
  // renderScale_ to 1, giving 1920 x 1080 again, and screenScale then yields the second size
  // passed to resizeScreens: 1920 x 0.75 = 1440 and 1080 x 0.75 = 810.
  GraphicsSettings settings;
  settings.renderScale = 0.5f;
  settings.screenScale = 0.75f;
  ASSERT_TRUE(start(settings));
  ASSERT_EQ(context_->renderWidth_.load(), 960u);
  installResizeRecorders();
  presentAfter(10);

  // The window procedure on a size change.
  window_->setClientSize(1280, 720);
  // The pending size differs on purpose from the client area of 1280 x 720. The back buffer must
  // come out at the client size, which shows that it is not taken from these values.
  context_->pendingWidth_.store(1920);
  context_->pendingHeight_.store(1080);
  context_->resizePending_.store(1);
  // The frame is presented first, with the restart flag, and the resize then runs within the same
  // present() call. That is why the new buffer size can be checked straight away.
  EXPECT_EQ(presentAfter(10).flags, static_cast<std::uint32_t>(d3d::kPresentRestart));

  const d3d::Texture2DDesc desc = backBufferDesc(context_);
  EXPECT_EQ(desc.width, 1280u);
  EXPECT_EQ(desc.height, 720u);
  EXPECT_EQ(context_->renderWidth_.load(), 1920u);
  EXPECT_EQ(context_->renderHeight_.load(), 1080u);
  EXPECT_EQ(context_->renderScale_, 1.0f);
  EXPECT_EQ(context_->resizePending_.load(), 0u);
  EXPECT_EQ(notices, kResizeOrder);
  EXPECT_EQ(screensArgs[0], 1920u);
  EXPECT_EQ(screensArgs[1], 1080u);
  EXPECT_EQ(screensArgs[2], 1440u);
  EXPECT_EQ(screensArgs[3], 810u);
  EXPECT_TRUE(context_->hasBackBuffer());

  // The present after the resize restarts; the one after that is ordinary.
  EXPECT_EQ(presentAfter(10).flags, static_cast<std::uint32_t>(d3d::kPresentRestart));
  EXPECT_EQ(presentAfter(10).flags, 0u);
  EXPECT_EQ(presentAfter(10).width, 1280u);
}

TEST_F(GraphicsContextTest, ModeChangeResizesTheWindowAndSupersedesAPendingResize) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  installResizeRecorders();
  presentAfter(10);

  // The sizes are stored before modeChangePending_, because the flag tells present() that they are
  // complete. A requested render width of 0 becomes the display width 1280, while the height of
  // 640 is taken as given.
  context_->displayWidth_.store(1280);
  context_->displayHeight_.store(720);
  context_->requestedRenderWidth_.store(0);  // 0 takes the display size
  context_->requestedRenderHeight_.store(640);
  context_->modeChangePending_.store(1);
  context_->resizePending_.store(1);
  presentAfter(10);

  EXPECT_EQ(context_->modeChangePending_.load(), 0u);
  EXPECT_EQ(context_->resizePending_.load(), 0u);
  EXPECT_EQ(window_->clientRect().width(), 1280);
  EXPECT_EQ(window_->clientRect().height(), 720);
  // An accepted mode change is also written back to the settings, with the 0 already resolved to
  // 1280.
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  EXPECT_EQ(readSetting(settings.displayWidth), 1280u);
  EXPECT_EQ(readSetting(settings.displayHeight), 720u);
  EXPECT_EQ(readSetting(settings.renderWidth), 1280u);
  EXPECT_EQ(readSetting(settings.renderHeight), 640u);
  EXPECT_EQ(context_->renderWidth_.load(), 1280u);
  EXPECT_EQ(context_->renderHeight_.load(), 640u);
  EXPECT_EQ(backBufferDesc(context_).width, 1280u);
  EXPECT_EQ(notices, kResizeOrder);  // one resize: the mode change's own
  EXPECT_EQ(presentAfter(10).flags, static_cast<std::uint32_t>(d3d::kPresentRestart));
}

TEST_F(GraphicsContextTest, FailedModeChangeOnlyConsumesTheRequest) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  installResizeRecorders();
  presentAfter(10);
  d3d::failNthCall(d3d::FaultOp::ResizeTarget, 1, d3d::kDxgiNotCurrentlyAvailable);
  context_->displayWidth_.store(0);  // 0 becomes 1
  context_->displayHeight_.store(720);
  context_->requestedRenderWidth_.store(1280);
  context_->requestedRenderHeight_.store(720);
  context_->modeChangePending_.store(1);
  presentAfter(10);
  // The flag is cleared although the window could not be resized, so a failed mode change is not
  // tried again. The adjusted display width of 1 stays in the settings, while the window keeps its
  // 1920 and no resize hook runs.
  EXPECT_EQ(context_->modeChangePending_.load(), 0u);
  EXPECT_EQ(readSetting(GraphicsContext::getSettings().displayWidth), 1u);
  EXPECT_EQ(window_->clientRect().width(), 1920);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(context_->hasBackBuffer());
  EXPECT_EQ(presentAfter(10).flags, static_cast<std::uint32_t>(d3d::kPresentRestart));
}

TEST_F(GraphicsContextTest, FullScreenSwitchIsRetriedUntilItSucceeds) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  presentAfter(10);
  EXPECT_EQ(context_->fullscreen_.load(), 0u);

  // The fault hits one call, so the first present fails to switch and leaves the flag set, and the
  // second present succeeds and clears it.
  d3d::failNthCall(d3d::FaultOp::SetFullscreenState, 1, d3d::kDxgiNotCurrentlyAvailable);
  context_->fullscreenTogglePending_.store(1);
  presentAfter(10);
  EXPECT_EQ(context_->fullscreenTogglePending_.load(), 1u);  // kept for the next present
  presentAfter(10);
  EXPECT_EQ(context_->fullscreenTogglePending_.load(), 0u);
  // fullscreen_ is checked one present after the switch, here and on the way back, so the test
  // does not insist that it changes within the same call.
  presentAfter(10);
  EXPECT_EQ(context_->fullscreen_.load(), 1u);

  context_->fullscreenTogglePending_.store(1);  // and back
  presentAfter(10);
  presentAfter(10);
  EXPECT_EQ(context_->fullscreen_.load(), 0u);
}

TEST_F(GraphicsContextTest, FailedResizeSkipsPresentUntilARetrySucceeds) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  installResizeRecorders();
  presentAfter(10);
  const std::size_t presented = presentsLogged();

  window_->setClientSize(1280, 720);
  d3d::failNthCall(d3d::FaultOp::ResizeBuffers, 1, d3d::kDxgiDeviceRemoved);
  // Setting the flag is enough, as the new size is read from the window's client area.
  context_->resizePending_.store(1);
  presentAfter(10);  // presents, then the resize fails
  EXPECT_EQ(presentsLogged(), presented + 1);
  EXPECT_FALSE(context_->hasBackBuffer());
  // Both views refer to the back buffer and must be let go before the buffers can be resized.
  // After a failure they stay null, so callers have to check hasBackBuffer() before drawing to it.
  EXPECT_EQ(context_->getBackBufferView(), nullptr);
  EXPECT_EQ(context_->getBackBufferResourceView(), nullptr);
  EXPECT_TRUE(notices.empty());

  // The next frame has nothing to show: no present, and the resize is retried.
  d3d::failNthCall(d3d::FaultOp::ResizeBuffers, 1, d3d::kDxgiDeviceRemoved);
  const std::uint32_t count = context_->getPresentCount();
  presentAfter(10);
  EXPECT_EQ(presentsLogged(), presented + 1);
  EXPECT_EQ(context_->getPresentCount(), count);
  EXPECT_FALSE(context_->hasBackBuffer());

  presentAfter(10);  // skipped again; this retry succeeds
  EXPECT_EQ(presentsLogged(), presented + 1);
  // The retry succeeds at the end of a skipped frame. The log therefore still has its old length,
  // the hooks have run once for the one successful resize, and the new buffer is first shown by
  // the present below.
  EXPECT_TRUE(context_->hasBackBuffer());
  EXPECT_NE(context_->getBackBufferView(), nullptr);
  EXPECT_EQ(notices, kResizeOrder);
  EXPECT_EQ(backBufferDesc(context_).width, 1280u);

  const d3d::PresentRecord record = presentAfter(10);
  EXPECT_EQ(presentsLogged(), presented + 2);
  EXPECT_EQ(record.flags, static_cast<std::uint32_t>(d3d::kPresentRestart));
  EXPECT_EQ(record.width, 1280u);
}

TEST_F(GraphicsContextTest, WindowCodeRequestsWhileTheRenderThreadPresents) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  std::atomic<bool> stop{false};
  // The first thread: the frame loop's vsync switch and the window-mode code.
  std::thread windowCode([&] {
    // Runs freely alongside the presents until told to stop, so requests can arrive at any point
    // within a frame.
    for (std::uint32_t i = 0; !stop.load(); ++i) {
      writeSetting(GraphicsContext::getSettings().keepVsync, i & 1);
      // Full screen is requested only while the context reports windowed mode, so this thread
      // never asks for a switch back.
      if (context_->fullscreen_.load(std::memory_order_acquire) == 0) {
        context_->fullscreenTogglePending_.store(1, std::memory_order_release);
      }
      if (i % 64 == 0) {
        // Here i is a multiple of 64, so i & 0xFF cycles through 0, 64, 128 and 192 and the width
        // through 1280, 1344, 1408 and 1472. The values use relaxed stores; the release store to
        // modeChangePending_ after them publishes them to a thread that reads the flag with
        // acquire.
        context_->displayWidth_.store(1280 + (i & 0xFF), std::memory_order_relaxed);
        context_->displayHeight_.store(720, std::memory_order_relaxed);
        context_->requestedRenderWidth_.store(context_->renderWidth_.load(std::memory_order_relaxed),
                                              std::memory_order_relaxed);
        context_->requestedRenderHeight_.store(720, std::memory_order_relaxed);
        context_->modeChangePending_.store(1, std::memory_order_release);
      }
      std::this_thread::yield();
    }
  });
  // Presents run on the test's own thread, which plays the render thread. The count must come to
  // exactly 40, so no present may fail or be skipped whatever requests arrive in between.
  for (int frame = 0; frame < 40; ++frame) presentAfter(10);
  stop.store(true);
  // The thread uses stop by reference and context_ through this, so it must be joined before the
  // test ends and TearDown destroys the context.
  windowCode.join();
  EXPECT_EQ(context_->getPresentCount(), 40u);
  EXPECT_TRUE(context_->hasBackBuffer());
}

TEST_F(GraphicsContextTest, DestroyReleasesEveryDeviceObject) {
  ASSERT_TRUE(start(GraphicsSettings{}));
  d3d::Device* device = context_->getDevice();
  // The extra reference keeps the device alive after destroy(), so it can still be asked for its
  // live objects. The expected count of 0 shows that this reference to the device itself is not
  // included.
  device->addRef();
  GraphicsContext::destroy();
  EXPECT_EQ(d3d::liveObjectCount(device), 0u);
  device->release();
}

}  // namespace
}  // namespace ovn

/*
 * Drives the graphics device singleton through start-up, pipeline helpers and its window
 * procedure, on platform layers that can be told to fail and that log what they receive. The
 * fixture creates the device but leaves initialising it to start(), so a test can pick settings or
 * inject faults first. Window tests then send messages to the main window and judge the outcome
 * from callbacks, the quit flag, the message queue and the log of default handling. Value tests
 * need no device, as they call static functions with tables of inputs. Private fields are read
 * directly where no accessor shows the state.
 */
#include "engine/render/device/graphics_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/device/graphics_context.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vram_allocator.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace win = platform::window;

// These callbacks are installed through static functions, so they are not tied to one device
// instance. Many of the tests install lambdas that capture their own locals by reference, and such
// a lambda must not still be installed when the next test runs. Callbacks set through the
// instance, such as the character callback, are not handled here.
void resetCallbacks() {
  GraphicsDevice::clearDropFilesCallback();
  GraphicsDevice::clearMessageHook();
  GraphicsDevice::setMouseCallback(nullptr);
  GraphicsDevice::setWheelCallback(nullptr);
  GraphicsDevice::setActivateCallback(nullptr);
  GraphicsDevice::setCloseQuery(nullptr);
}

// Each test gets a fresh device that is created but not initialised. A test that needs a window or
// a graphics context calls start() first; until then window_ is null and send() has no window to
// address.
class GraphicsDeviceTest : public ::testing::Test {
protected:
  d3d::RecordingScope recording_{d3d::RecordLevel::Full};
  d3d::ValidationWatch validation_;

  void SetUp() override {
    // Faults, desktop, queue and log are process-wide, so leftovers of an earlier test are removed
    // before the device exists.
    d3d::resetFaults();
    win::resetDesktop();
    win::clearMessageQueue();
    win::clearDefaultLog();
    platform::clock::setManual(true);
    resetCallbacks();
    GraphicsDevice::create();
    device_ = GraphicsDevice::getInstance();
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    GraphicsDevice::destroy();
    resetCallbacks();
    win::clearMessageQueue();
    d3d::resetFaults();
    platform::clock::setManual(false);
    // Checked last, so that errors raised while the device is destroyed count as well.
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // A fatal assertion returns from this helper only, not from the test that called it. The default
  // argument runs the device with the default settings, which several tests rely on for the
  // display and render size.
  void start(const GraphicsSettings& settings = GraphicsSettings{}) {
    ASSERT_TRUE(device_->initialize(settings));
    window_ = device_->window_;
    ASSERT_NE(window_, nullptr);
    win::clearDefaultLog();  // start-up sized the window
  }
  // Calls the window procedure directly and hands back its result; nothing passes through the
  // message queue. PumpedMessagesReachTheProcedure covers the queued path.
  win::LResult send(std::uint32_t message, win::WParam wParam = 0, win::LParam lParam = 0) {
    return win::sendMessage(window_, message, wParam, lParam);
  }
  // Removes messages up to and including the first quit message. A second call therefore reports
  // true only if another quit was posted in between, which lets one test check two quits in turn.
  bool quitPosted() {
    win::Message message;
    while (win::peekMessage(&message, true)) {
      if (message.message == win::kWmQuit) return true;
    }
    return false;
  }

  GraphicsDevice* device_ = nullptr;
  win::Window* window_ = nullptr;
};

// ---- Start-up ----

TEST(GraphicsDevice, QuitFlagStartsClearAndIsReadThroughTheInstance) {
  EXPECT_FALSE(isQuitRequested());  // no device: no quit
  GraphicsDevice::create();
  GraphicsDevice* device = GraphicsDevice::getInstance();
  ASSERT_NE(device, nullptr);
  // A second create keeps the existing instance; otherwise the pointer taken above would no longer
  // match.
  GraphicsDevice::create();
  EXPECT_EQ(GraphicsDevice::getInstance(), device);
  EXPECT_EQ(device->quitRequested_.load(), 0);
  EXPECT_FALSE(isQuitRequested());
  device->quitRequested_.store(1);
  EXPECT_TRUE(isQuitRequested());
  // The flag lives in the instance, so destroying the device also ends the quit request: the free
  // function answers false again although 1 was stored.
  GraphicsDevice::destroy();
  EXPECT_EQ(GraphicsDevice::getInstance(), nullptr);
  EXPECT_FALSE(isQuitRequested());
}

TEST_F(GraphicsDeviceTest, FailedStartUpLeavesNothingHalfBuilt) {
  // The mask has one bit for each driver type, at the position given by the type's number. With
  // hardware, WARP and reference all refused, falling back from one type to another cannot rescue
  // the start-up.
  d3d::setRefusedDriverTypes((1u << d3d::kDriverTypeHardware) | (1u << d3d::kDriverTypeWarp) |
                             (1u << d3d::kDriverTypeReference));
  EXPECT_FALSE(device_->initialize(GraphicsSettings{}));
  // The failure must leave neither singleton behind, because the second attempt below has to build
  // both from nothing on the same device object.
  EXPECT_EQ(device_->initialized_, 0);
  EXPECT_EQ(GraphicsContext::getInstance(), nullptr);
  EXPECT_EQ(VRamAdmin::getInstance(), nullptr);
  d3d::resetFaults();
  EXPECT_TRUE(device_->initialize(GraphicsSettings{}));  // a second attempt can succeed
}

TEST_F(GraphicsDeviceTest, StartUpOpensTheMainWindowAtTheDisplaySize) {
  GraphicsSettings settings;
  settings.displayWidth = 1600;
  settings.displayHeight = 900;
  start(settings);
  char text[64];
  win::windowClassName(window_, text, sizeof(text));
  EXPECT_STREQ(text, "VASKWindow");
  win::windowTitle(window_, text, sizeof(text));
  EXPECT_STREQ(text, "Vyre/KAVERNE Vask");
  // The visible bit is masked out, so the comparison covers the fixed style bits whether or not
  // the window is already shown.
  EXPECT_EQ(window_->style() & ~win::kStyleVisible, 0x80C80000u);
  // The client area, not the outer window, has to match the display size; caption and borders come
  // on top of it.
  EXPECT_EQ(window_->clientRect().width(), 1600);
  EXPECT_EQ(window_->clientRect().height(), 900);
  EXPECT_TRUE(device_->isReady());
  // Initialising a device that is ready reports success, so callers need not check isReady()
  // first.
  EXPECT_TRUE(device_->initialize(settings));  // already initialised

  device_->showWindow();
  EXPECT_NE(window_->style() & win::kStyleVisible, 0u);
  EXPECT_EQ(win::focusWindow(), window_);
}

TEST_F(GraphicsDeviceTest, StartUpSetsUpTheVramHeapAndTheSharedSamplers) {
  start();
  EXPECT_EQ(VRamAdmin::getRequestedSize(), 96u * 1024 * 1024);
  EXPECT_NE(VRamAdmin::getHeap(), nullptr);
  struct Case {
    std::uint32_t filter;
    std::uint32_t address;
  };
  // The index is built from two choices: odd entries use filter 0x14 and even ones 0x00, while
  // entries 0 and 1 wrap and entries 2 and 3 clamp. Index 3 is thus 0x14 with clamping. The W
  // address is clamped in all four.
  const Case expected[GraphicsDevice::kSamplerCount] = {
      {0x00, d3d::kAddressWrap}, {0x14, d3d::kAddressWrap}, {0x00, d3d::kAddressClamp}, {0x14, d3d::kAddressClamp}};
  for (std::uint32_t i = 0; i < GraphicsDevice::kSamplerCount; ++i) {
    ASSERT_NE(device_->samplers_[i], nullptr);
    d3d::SamplerDesc desc;
    device_->samplers_[i]->getDesc(&desc);
    EXPECT_EQ(desc.filter, expected[i].filter) << i;
    EXPECT_EQ(desc.addressU, expected[i].address) << i;
    EXPECT_EQ(desc.addressV, expected[i].address) << i;
    EXPECT_EQ(desc.addressW, d3d::kAddressClamp) << i;
    EXPECT_EQ(desc.comparisonFunc, d3d::kComparisonNever) << i;
  }
  // Fields not set here keep the descriptor's defaults, and they take part in the match. The
  // request equals entry 3 until the mip bias becomes 0.5; then the lookup returns null instead of
  // creating a new sampler.
  d3d::SamplerDesc wanted;
  wanted.filter = 0x14;
  wanted.addressU = d3d::kAddressClamp;
  wanted.addressV = d3d::kAddressClamp;
  wanted.mipLodBias = 0.0f;
  EXPECT_EQ(device_->findSampler(wanted), device_->samplers_[3]);
  wanted.mipLodBias = 0.5f;
  EXPECT_EQ(device_->findSampler(wanted), nullptr);

  // Shutdown takes down what initialize built but leaves the device object itself, so TearDown
  // still destroys the device, this time one that is already shut down.
  device_->shutdown();
  EXPECT_EQ(device_->initialized_, 0);
  EXPECT_EQ(GraphicsContext::getInstance(), nullptr);
  EXPECT_EQ(VRamAdmin::getInstance(), nullptr);
}

// ---- Stated values ----

TEST(GraphicsDeviceValues, OutputViewportPlacesThePictureByFitMode) {
  struct Case {
    std::uint32_t displayW, displayH, renderW, renderH, fitMode;
    d3d::Viewport expected;
  };
  // Worked example: a 1920x1080 picture on a 1920x1200 display keeps its full width, is 1080 high
  // and leaves (1200 - 1080) / 2 = 60 rows above. Filling the same display needs a width of 1200 *
  // 1920 / 1080 = 2133.3, cut to 2133. Fill modes start at 0,0 and are not centred, so the excess
  // falls off one side. A 1440x1080 picture on 1920x1080 leaves (1920 - 1440) / 2 = 240 columns at
  // the left. A render width of 0 has no aspect ratio, hence the whole display.
  const Case cases[] = {
      {1920, 1200, 1920, 1080, 1, {0, 60, 1920, 1080, 0, 1}},    // letterbox
      {1920, 1200, 1920, 1080, 0, {0, 60, 1920, 1080, 0, 1}},
      {1920, 1200, 1920, 1080, 2, {0, 0, 2133, 1200, 0, 1}},     // fill: overflow cut at the right
      {1920, 1080, 1440, 1080, 1, {240, 0, 1440, 1080, 0, 1}},   // pillarbox
      {1920, 1080, 1440, 1080, 2, {0, 0, 1920, 1440, 0, 1}},     // fill: overflow cut at the bottom
      {1920, 1080, 1920, 1080, 1, {0, 0, 1920, 1080, 0, 1}},     // same aspect
      {1920, 1200, 1920, 1080, 3, {0, 0, 2133, 1200, 0, 1}},     // always pillarbox
      {1920, 1080, 1440, 1080, 4, {0, 0, 1920, 1440, 0, 1}},     // always letterbox
      {1920, 1200, 1440, 1080, 5, {0, 0, 1920, 1200, 0, 1}},     // stretch
      {1920, 1080, 1440, 1080, 9, {240, 0, 1440, 1080, 0, 1}},   // other: pillarbox width, height from it
      {1920, 1080, 0, 1080, 1, {0, 0, 1920, 1080, 0, 1}},        // no render size: the whole display
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraphicsDevice::computeOutputViewport(c.displayW, c.displayH, c.renderW, c.renderH, c.fitMode),
              c.expected)
        << c.displayW << "x" << c.displayH << " " << c.renderW << "x" << c.renderH << " mode " << c.fitMode;
  }
}

TEST(GraphicsDeviceValues, PrimitiveCountsByTopology) {
  struct Case {
    std::uint32_t count, topology, expected;
  };
  // The rows pin down one formula per topology number: 1 gives the count, 2 half of it, 3 the
  // count less one, 4 a third and 5 the count less two. An incomplete primitive is dropped, so 7
  // vertices with topology 4 give 2. Topology 7 yields 0. The counts are unsigned, so for the
  // short strips a plain 1 - 2 or 0 - 1 would wrap to a huge number instead of 0.
  const Case cases[] = {
      {6, 4, 2}, {6, 5, 4}, {6, 7, 0}, {6, 1, 6}, {6, 2, 3}, {6, 3, 5}, {7, 4, 2},
      {1, 5, 0}, {0, 3, 0},  // strips too short to hold a primitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraphicsDevice::primitiveCount(c.count, c.topology), c.expected) << c.count << " " << c.topology;
  }
}

// ---- Pipeline helpers ----

TEST_F(GraphicsDeviceTest, BlendKindsSetTheirFactorsAndOtherKindsOnlySwitchBlendingOff) {
  start();
  RenderContext context(GraphicsContext::getInstance()->getImmediateContext(), nullptr);
  struct Case {
    std::uint32_t kind, src, dst, op;
  };
  // Factors and operations are written as raw numbers, so a changed table entry in the device
  // shows up here. Kind 6 has to stay last: the check after the loop expects its operation, 3, to
  // be still in place.
  const Case cases[] = {
      {0, 5, 6, 1}, {1, 5, 2, 1}, {2, 1, 3, 1}, {3, 9, 2, 1}, {4, 1, 6, 1}, {5, 1, 4, 1}, {6, 5, 2, 3},
  };
  for (const Case& c : cases) {
    GraphicsDevice::setBlendMode(context, c.kind);
    const d3d::RenderTargetBlendDesc& target = context.blendDesc().renderTarget[0];
    EXPECT_TRUE(target.blendEnable) << c.kind;
    EXPECT_EQ(target.srcBlend, c.src) << c.kind;
    EXPECT_EQ(target.destBlend, c.dst) << c.kind;
    EXPECT_EQ(target.blendOp, c.op) << c.kind;
  }
  // Kind 7 lies outside the table. It clears the enable flag and touches nothing else, so what
  // kind 6 wrote survives.
  GraphicsDevice::setBlendMode(context, 7);
  EXPECT_FALSE(context.blendDesc().renderTarget[0].blendEnable);
  EXPECT_EQ(context.blendDesc().renderTarget[0].blendOp, 3u);  // factors unchanged
  // Takes a colour kind plus a separate alpha source, destination and operation; only the alpha
  // operation is checked here.
  GraphicsDevice::setBlendModeAlpha(context, 0, d3d::kBlendOne, d3d::kBlendZero, d3d::kBlendOpMax);
  EXPECT_EQ(context.blendDesc().renderTarget[0].blendOpAlpha, d3d::kBlendOpMax);
}

TEST_F(GraphicsDeviceTest, IndexedDrawCommitsTheStateAndSubmissionsAreCounted) {
  // Only the committed state is looked at: no shaders, no indices.
  const d3d::ExpectErrors expected(
      {d3d::ErrorCode::DrawWithoutVertexShader, d3d::ErrorCode::IndexedDrawWithoutIndexBuffer});
  start();
  GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::DeviceContext* immediate = graphics->getImmediateContext();
  RenderContext context(immediate, nullptr);
  // Drops draws logged during start-up, so the size check below counts this test's draw alone.
  d3d::clearDrawLog(immediate);
  GraphicsDevice::setBlendMode(context, 1);
  // The start index comes before the count here: 3 is the first index and 6 the number of indices,
  // as the recorded fields confirm.
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 3, 6);
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, d3d::DrawKind::DrawIndexed);
  EXPECT_EQ(draws[0].count, 6u);
  EXPECT_EQ(draws[0].start, 3u);
  EXPECT_EQ(draws[0].topology, d3d::kTopologyTriangleList);
  // setBlendMode only changed the context's descriptor. Finding the blend in the draw record
  // proves that drawIndexed committed the pending state before it issued the draw.
  EXPECT_TRUE(draws[0].blend.renderTarget[0].blendEnable);
  EXPECT_EQ(draws[0].blend.renderTarget[0].destBlend, d3d::kBlendOne);

  d3d::DeviceContext* deferred = nullptr;
  ASSERT_EQ(graphics->getDevice()->createDeferredContext(0, &deferred), d3d::kOk);
  {
    // The wrapper lives in its own scope so that it is gone before the deferred context it refers
    // to is released.
    RenderContext recording(deferred, nullptr);
    // The immediate context may already have executed lists, so the count is compared with a
    // reading taken just before. The device's own submitCount_ is expected to be exactly 1, as
    // this is the first submission.
    const std::uint32_t before = d3d::executedCommandListCount(immediate);
    device_->executeCommandList(recording);
    EXPECT_EQ(device_->submitCount_, 1u);
    EXPECT_EQ(d3d::executedCommandListCount(immediate), before + 1);
  }
  deferred->release();
}

TEST_F(GraphicsDeviceTest, OutputViewportReadsTheLiveSettings) {
  GraphicsSettings settings;
  settings.displayWidth = 1920;
  settings.displayHeight = 1200;
  start(settings);
  RenderContext context(GraphicsContext::getInstance()->getImmediateContext(), nullptr);
  device_->setOutputViewport(context);
  // Render size and fit mode are left at their defaults. The result equals the first row of the
  // viewport table: full width, with 60 rows free above and below.
  EXPECT_EQ(device_->outputViewport_, (d3d::Viewport{0, 60, 1920, 1080, 0, 1}));
  d3d::Viewport bound;
  // Goes in as the room in the array and comes back as the number of viewports written, so it must
  // be 1 for a single variable.
  std::uint32_t count = 1;
  context.getContext()->rsGetViewports(&count, &bound);
  EXPECT_EQ(bound, device_->outputViewport_);
  // The aspect comes from the display, 1920 / 1200 = 1.6, not from the 1920x1080 picture, which
  // would give about 1.78.
  EXPECT_FLOAT_EQ(GraphicsDevice::getDisplayAspect(), 1.6f);
}

TEST_F(GraphicsDeviceTest, TargetHelpersTrackWhetherTheScreenTargetsAreBound) {
  start();
  GraphicsContext* graphics = GraphicsContext::getInstance();
  RenderContext context(graphics->getImmediateContext(), nullptr);
  // Set by hand, because the flag would otherwise read 0 already and the helper's clearing of it
  // could not be seen.
  device_->screenTargetsBound_ = 1;
  device_->setRenderTargets(context, graphics->getBackBufferView(), nullptr);
  EXPECT_EQ(context.getColorTarget(), graphics->getBackBufferView());
  EXPECT_EQ(device_->screenTargetsBound_, 0);
  device_->screenTargetsBound_ = 1;
  device_->unbindRenderTargets(context);
  EXPECT_EQ(context.getColorTarget(), nullptr);
  EXPECT_EQ(context.getDepthTarget(), nullptr);
  EXPECT_EQ(device_->screenTargetsBound_, 0);
}

// ---- Window procedure ----

TEST_F(GraphicsDeviceTest, ScreenSaverAndDisplayPowerOffAreSuppressed) {
  start();
  const std::uint32_t saverBefore = win::screenSaverStartCount();
  const std::uint32_t powerBefore = win::monitorPowerOffCount();
  EXPECT_EQ(send(win::kWmSysCommand, win::kScScreenSave), 0);
  // The extra 0x2 makes the parameter differ from the plain command number. A procedure that
  // compared it without masking the low four bits would let this one through.
  EXPECT_EQ(send(win::kWmSysCommand, win::kScMonitorPower | 0x2), 0);  // low bits are the system's
  EXPECT_EQ(win::screenSaverStartCount(), saverBefore);
  EXPECT_EQ(win::monitorPowerOffCount(), powerBefore);
  // An empty log means that neither command reached the default procedure; unchanged counters
  // alone would not show that.
  EXPECT_TRUE(win::defaultLog().empty());
  send(win::kWmSysCommand, win::kScMinimize);  // other commands get the default handling
  const std::vector<win::Message> log = win::defaultLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, win::kWmSysCommand);
  EXPECT_EQ(log[0].wParam, win::kScMinimize);
}

TEST_F(GraphicsDeviceTest, RefusedCloseQueryKeepsTheWindowOpen) {
  start();
  int asked = 0;
  GraphicsDevice::setCloseQuery([&asked] {
    ++asked;
    return false;
  });
  // The result is 0 for a refused as well as an accepted close, so the outcome has to be read from
  // the flag, the queue and the window.
  EXPECT_EQ(send(win::kWmClose), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(device_->quitRequested_.load(), 0);
  EXPECT_FALSE(quitPosted());
  EXPECT_TRUE(win::isWindow(window_));

  // Replaces the first query, so the same window can now be closed and the counter is no longer
  // touched.
  GraphicsDevice::setCloseQuery([] { return true; });
  EXPECT_EQ(send(win::kWmClose), 0);
  EXPECT_EQ(device_->quitRequested_.load(), 1);
  EXPECT_TRUE(isQuitRequested());
  EXPECT_TRUE(quitPosted());
}

TEST_F(GraphicsDeviceTest, CloseWithoutQueryAndDestroyRequestQuit) {
  start();
  EXPECT_EQ(send(win::kWmClose), 0);
  EXPECT_EQ(device_->quitRequested_.load(), 1);
  EXPECT_TRUE(quitPosted());
  // Cleared so that the destroy message has to raise the flag itself. The quit posted by the close
  // was already taken out of the queue by quitPosted().
  device_->quitRequested_.store(0);
  EXPECT_EQ(send(win::kWmDestroy), 0);
  EXPECT_EQ(device_->quitRequested_.load(), 1);
  EXPECT_TRUE(quitPosted());
  EXPECT_TRUE(win::defaultLog().empty());
}

TEST_F(GraphicsDeviceTest, PumpedMessagesReachTheProcedure) {
  start();
  // Posted rather than sent: the procedure sees it only after the peek and the dispatch below, as
  // in a real message loop.
  win::postMessage(window_, win::kWmDestroy, 0, 0);
  win::Message message;
  ASSERT_TRUE(win::peekMessage(&message, true));
  // Only key messages are translated into characters, so a destroy message reports false.
  EXPECT_FALSE(win::translateMessage(message));
  win::dispatchMessage(message);
  EXPECT_TRUE(isQuitRequested());
  ASSERT_TRUE(win::peekMessage(&message, true));
  EXPECT_EQ(message.message, win::kWmQuit);
  // A quit message belongs to the thread and not to a window, so there is nothing to dispatch it
  // to.
  EXPECT_EQ(message.window, nullptr);
}

TEST_F(GraphicsDeviceTest, ActivateCallbackSeesTheWindowOnlyWhenActive) {
  start();
  std::vector<win::Window*> seen;
  GraphicsDevice::setActivateCallback(
      [&seen](win::Window* window, std::uint32_t, win::WParam, win::LParam) { seen.push_back(window); });
  send(win::kWmActivate, win::kWaActive);
  // The activation state is the low word alone. With bit 16 also set, comparing the whole
  // parameter with the state would wrongly treat this as inactive.
  send(win::kWmActivate, win::kWaClickActive | (1u << 16));
  send(win::kWmActivate, win::kWaInactive);
  device_->showWindow();  // the focus arrives as WM_SETFOCUS
  // Four notices, in order: two activations, one deactivation reported as a null window, and the
  // focus gained by showing the window.
  const std::vector<win::Window*> expected = {window_, window_, nullptr, window_};
  EXPECT_EQ(seen, expected);
}

TEST_F(GraphicsDeviceTest, ImeMessagesGoToTheHookWithItsResultSignExtended) {
  start();
  std::vector<std::uint32_t> hooked;
  std::vector<std::uint64_t> characters;
  device_->setCharCallback([&characters](std::uint64_t c) { characters.push_back(c); });
  // Without a hook the default procedure handles them.
  send(win::kWmImeComposition);
  EXPECT_EQ(win::defaultLog().size(), 1u);
  GraphicsDevice::setMessageHook([&hooked](win::Window*, std::uint32_t message, win::WParam, win::LParam) {
    hooked.push_back(message);
    // The low half is 0xFFFFFFFF, which as a signed 32-bit number is -1. Passed through unchanged,
    // the result would be 8589934591 instead.
    return static_cast<win::LResult>(0x1FFFFFFFFLL);  // only the low 32 bits count
  });
  const std::uint32_t messages[] = {win::kWmInputLangChange, win::kWmImeStartComposition, win::kWmImeEndComposition,
                                    win::kWmImeComposition,  win::kWmImeSetContext,       win::kWmImeNotify,
                                    win::kWmChar,            win::kWmImeReportChar};
  // Every message carries 'a', yet the character callback is expected to record just two of them:
  // only two of the eight messages deliver a character, and they do so in addition to calling the
  // hook.
  for (std::uint32_t message : messages) EXPECT_EQ(send(message, 'a'), -1) << message;
  EXPECT_EQ(hooked, std::vector<std::uint32_t>(std::begin(messages), std::end(messages)));
  EXPECT_EQ(characters, (std::vector<std::uint64_t>{'a', 'a'}));
  // Still the single entry from before the hook was installed, so a hooked message is not passed
  // on to the default procedure.
  EXPECT_EQ(win::defaultLog().size(), 1u);
  GraphicsDevice::clearMessageHook();
  send(win::kWmChar, 'b');
  EXPECT_EQ(win::defaultLog().size(), 2u);
}

TEST_F(GraphicsDeviceTest, MenuCommandsRunByTheCommandId) {
  start();
  std::vector<int> ran;
  device_->addMenuCommand([&ran] { ran.push_back(1); }, 40001);
  device_->addMenuCommand([&ran] { ran.push_back(2); }, 40002);
  device_->addMenuCommand([&ran] { ran.push_back(3); }, 40001);
  // The parameter is 65536 + 40001 = 105537; only its low word, 40001, selects the command. An id
  // need not be unique: both commands registered under it run, in the order they were added.
  send(win::kWmCommand, 40001 | (1u << 16));  // the high word is the notification code
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(GraphicsDeviceTest, MouseCoordinatesAreScaledToTheDisplay) {
  start();
  // The display stays at its default size, so each client pixel stands for two display pixels in
  // both directions.
  window_->setClientSize(960, 540);  // half the display size
  struct Event {
    std::uint32_t message;
    std::uint32_t keys;
    std::int32_t x, y;
  };
  std::vector<Event> events;
  GraphicsDevice::setMouseCallback([&events](std::uint32_t message, std::uint32_t keys, std::int32_t x,
                                             std::int32_t y) { events.push_back({message, keys, x, y}); });
  std::vector<std::int32_t> wheel;
  GraphicsDevice::setWheelCallback([&wheel](std::uint32_t, std::int32_t keys, std::int32_t delta, std::int32_t x,
                                            std::int32_t y) { wheel.insert(wheel.end(), {keys, delta, x, y}); });
  // The point 100,-20 becomes 200,-40. Coordinates are signed 16-bit halves; read as unsigned, -20
  // would turn into 65516 before scaling.
  send(win::kWmMouseMove, 0, win::makeLParam(100, -20));
  send(win::kWmRButtonDown, 2, win::makeLParam(3, 4));
  send(win::kWmMouseLeave);
  // The low word holds the keys, 8, and the high word the signed distance: -120 is stored as
  // 0xFF88 and has to come back negative. The position 10,20 is doubled like that of other mouse
  // messages, while the distance is not scaled.
  send(win::kWmMouseWheel, 0x0008 | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-120)) << 16),
       win::makeLParam(10, 20));
  // The move, the button press and the leave notice arrive here; the wheel has a callback of its
  // own.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].x, 200);
  EXPECT_EQ(events[0].y, -40);
  EXPECT_EQ(events[1].message, win::kWmRButtonDown);
  EXPECT_EQ(events[1].keys, 2u);
  EXPECT_EQ(events[1].x, 6);
  EXPECT_EQ(win::mouseLeaveTrackCount(window_), 1u);  // button presses ask for the leave notice
  EXPECT_EQ(wheel, (std::vector<std::int32_t>{8, -120, 20, 40}));

  // Scaling divides by the client size, so a size of 0 needs its own path.
  window_->setClientSize(0, 0);  // an empty client area passes positions through
  send(win::kWmMouseMove, 0, win::makeLParam(7, 9));
  EXPECT_EQ(events.back().x, 7);
  EXPECT_EQ(events.back().y, 9);
}

TEST_F(GraphicsDeviceTest, SizeMessageRequestsABackBufferResizeAtTheConfiguredRenderSize) {
  GraphicsSettings settings;
  settings.renderWidth = 1280;
  settings.renderHeight = 720;
  start(settings);
  GraphicsContext* graphics = GraphicsContext::getInstance();
  // Start-up may have asked for a resize already; clearing the flag makes sure the request seen
  // below comes from the new window size.
  graphics->resizePending_.store(0);
  // The window becomes 800x600, but the request must name 1280x720: the back buffer follows the
  // render settings and not the client area. No messages are pumped, so the size message is
  // handled within this call.
  win::setWindowPos(window_, 0, 0, 800, 600, win::kSwpNoMove);
  EXPECT_EQ(graphics->resizePending_.load(), 1);
  EXPECT_EQ(graphics->pendingWidth_.load(), 1280u);
  EXPECT_EQ(graphics->pendingHeight_.load(), 720u);
}

TEST_F(GraphicsDeviceTest, DeviceChangeGoesToItsCallback) {
  start();
  std::vector<std::intptr_t> seen;
  device_->setDeviceChangeCallback([&seen](win::WParam w, win::LParam l) {
    seen.push_back(static_cast<std::intptr_t>(w));
    seen.push_back(l);
  });
  // Both parameters must arrive unchanged and in this order.
  send(win::kWmDeviceChange, 7, 0x8000);
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{7, 0x8000}));
}

TEST_F(GraphicsDeviceTest, DroppedFilesArriveRelativeToTheCurrentDirectory) {
  start();
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  const std::string directory = cwd;
  std::vector<std::string> seen;
  // Drops two files at once, and the second must never show up in the results: only the first file
  // of a drop is reported.
  auto drop = [this](const std::string& path) {
    const char* paths[] = {path.c_str(), "/second/ignored.dds"};
    win::DropHandle handle = win::createDropFiles(paths, 2);
    // The device frees the handle (as a window frees its drops).
    send(win::kWmDropFiles, reinterpret_cast<win::WParam>(handle));
  };
  drop(directory + "/resource/a.dds");  // no callback installed: nothing
  // The path is copied into a string during the call, so the test does not depend on how long the
  // device's buffer lives.
  GraphicsDevice::setDropFilesCallback([&seen](const char* path) { seen.push_back(path); });
  drop(directory + "/resource/common/a.dds");
  // Cutting the directory at its last slash gives its parent, so /work/run leads to /work/b.dds,
  // reported as ../b.dds. In the root directory the cut leaves nothing, the file is /b.dds, and it
  // is reported as ./b.dds.
  drop(directory.substr(0, directory.rfind('/')) + "/b.dds");
  drop("relative/c.dds");                                       // not absolute: no path to give
  drop(directory + "/" + std::string(300, 'x') + ".dds");       // does not fit the path buffer
  const std::vector<std::string> expected = {"./resource/common/a.dds",
                                             directory == "/" ? "./b.dds" : "../b.dds"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace ovn

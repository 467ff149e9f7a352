/*
 * Takes a swap chain through creation, presenting, resizing, full-screen requests and display mode
 * lookup, checking the result codes and the presents recorded for it. The fixture walks from the
 * device to its DXGI device, adapter and factory. A test that needs a chain makes one from that
 * factory and leaves it in chain_, which tear-down releases. Faults are armed with failNthCall
 * just before the call meant to fail. The desktop, with its display modes, outlives a test, so it
 * is reset on both sides of each one.
 */
#include "platform/d3d11/dxgi.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/window.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;

class SwapChainTest : public d3d11_test::DeviceTest {
protected:
  void SetUp() override {
    platform::window::resetDesktop();
    DeviceTest::SetUp();
    // Each query or getter here hands out a reference of its own. The DXGI device and the adapter
    // are steps on the way and are released at once, while factory_ is held until tear-down.
    DxgiDevice* dxgi = nullptr;
    ASSERT_EQ(device_->queryInterface(&dxgi), kOk);
    Adapter* adapter = nullptr;
    ASSERT_EQ(dxgi->getAdapter(&adapter), kOk);
    ASSERT_EQ(adapter->getParent(&factory_), kOk);
    adapter->release();
    dxgi->release();
  }
  // Runs even when SetUp stopped at a failed assertion or the test made no chain, hence the null
  // checks. Both references go before the base class tears down its part.
  void TearDown() override {
    if (chain_ != nullptr) chain_->release();
    if (factory_ != nullptr) factory_->release();
    DeviceTest::TearDown();
    platform::window::resetDesktop();
  }

  // The description the graphics context gives for the newer factory.
  static SwapChainDesc1 flipDesc(std::uint32_t w, std::uint32_t h) {
    // A width and height of 0 ask for the client size of the window. The flip effect goes with two
    // buffers here; the same description with one buffer is refused at creation.
    SwapChainDesc1 d;
    d.width = w;
    d.height = h;
    d.format = kFormatR8G8B8A8Unorm;
    d.bufferUsage = kUsageShaderInput | kUsageRenderTargetOutput;
    d.bufferCount = 2;
    d.swapEffect = kSwapEffectFlipSequential;
    d.flags = kSwapChainFlagAllowModeSwitch;
    return d;
  }

  // The new chain's reference passes to chain_ without releasing an earlier one, so a test calls
  // this at most once. A failed assertion returns from this helper alone, not from the test that
  // called it.
  void createChain(std::uint32_t w, std::uint32_t h) {
    Factory2* factory2 = nullptr;
    ASSERT_EQ(factory_->queryInterface(&factory2), kOk);
    SwapChain1* chain1 = nullptr;
    ASSERT_EQ(factory2->createSwapChainForHwnd(device_, &window_, flipDesc(w, h), nullptr, nullptr, &chain1), kOk);
    chain_ = chain1;
    factory2->release();
  }

  // Drops its buffer reference before returning, so looking at the size never leaves something
  // behind that would make a later resizeBuffers fail.
  Texture2DDesc backBufferDesc() {
    Texture2D* buffer = nullptr;
    EXPECT_EQ(chain_->getBuffer(0, &buffer), kOk);
    Texture2DDesc d;
    buffer->getDesc(&d);
    buffer->release();
    return d;
  }

  platform::window::Window window_{0, 0, 1280, 720, platform::window::kStyleCaption};
  Factory1* factory_ = nullptr;
  SwapChain* chain_ = nullptr;
};

TEST_F(SwapChainTest, CreationChecksItsDescription) {
  Factory2* factory2 = nullptr;
  ASSERT_EQ(factory_->queryInterface(&factory2), kOk);
  SwapChain1* chain = nullptr;
  // Each call below has one thing wrong: the buffer count, a depth format, the window or the
  // device. The rest is valid, so a refusal can be traced to that one value.
  SwapChainDesc1 oneBuffer = flipDesc(0, 0);
  oneBuffer.bufferCount = 1;
  EXPECT_EQ(factory2->createSwapChainForHwnd(device_, &window_, oneBuffer, nullptr, nullptr, &chain), kInvalidArg);
  SwapChainDesc1 depthFormat = flipDesc(0, 0);
  depthFormat.format = kFormatD24UnormS8Uint;
  EXPECT_EQ(factory2->createSwapChainForHwnd(device_, &window_, depthFormat, nullptr, nullptr, &chain), kInvalidArg);
  EXPECT_EQ(factory2->createSwapChainForHwnd(device_, nullptr, flipDesc(0, 0), nullptr, nullptr, &chain), kInvalidArg);
  EXPECT_EQ(factory2->createSwapChainForHwnd(nullptr, &window_, flipDesc(0, 0), nullptr, nullptr, &chain), kInvalidArg);
  // None of the four refusals wrote the out pointer, so there is no chain to release.
  EXPECT_EQ(chain, nullptr);
  factory2->release();
}

TEST_F(SwapChainTest, BackBufferTakesTheWindowClientSizeWhenNoneIsGiven) {
  createChain(0, 0);
  Texture2DDesc d = backBufferDesc();
  EXPECT_EQ(d.width, 1280u);
  EXPECT_EQ(d.height, 720u);
  EXPECT_EQ(d.format, kFormatR8G8B8A8Unorm);
  // The bind flags follow from bufferUsage: render target output gives the render target flag, and
  // shader input the shader resource flag.
  EXPECT_EQ(d.bindFlags, kBindRenderTarget | kBindShaderResource);
  EXPECT_EQ(creationCounts(device_).swapChains, 1u);
  EXPECT_EQ(creationCounts(device_).textures, 0u) << "the back buffer is not a texture creation";
}

TEST_F(SwapChainTest, PresentsAreLoggedAndCounted) {
  createChain(1920, 1080);
  // Asks for the picture of one present, so the first record carries pixels and the later ones
  // have a null backBuffer.
  capturePresents(chain_, 1);
  EXPECT_EQ(chain_->present(1, 0), kOk);
  EXPECT_EQ(chain_->present(0, kPresentDoNotSequence), kOk);
  EXPECT_EQ(chain_->present(0, kPresentTest), kOk);
  EXPECT_EQ(chain_->present(5, 0), kDxgiInvalidCall);
  // The 1 counts from this point, not from the chain's first present: the four calls above have
  // already run, and the next one fails.
  failNthCall(FaultOp::Present, 1, kDxgiDeviceRemoved);
  EXPECT_EQ(chain_->present(1, kPresentRestart), kDxgiDeviceRemoved);
  std::uint32_t count = 0;
  ASSERT_EQ(chain_->getLastPresentCount(&count), kOk);
  EXPECT_EQ(count, 2u);

  struct Expected {
    std::uint32_t interval;
    std::uint32_t flags;
    Result result;
    std::uint32_t count;
    bool picture;
  };
  // One row per present above, in call order. The count is the chain's total after the call: it
  // goes 1, 2, then stays at 2, because a test present, a refused interval and a removed device do
  // not count.
  const Expected expected[] = {
      {1, 0, kOk, 1, true},  // the one present asked for
      {0, kPresentDoNotSequence, kOk, 2, false},
      {0, kPresentTest, kOk, 2, false},
      {5, 0, kDxgiInvalidCall, 2, false},
      {1, kPresentRestart, kDxgiDeviceRemoved, 2, false},
  };
  const std::vector<PresentRecord> log = presentLog(chain_);
  ASSERT_EQ(log.size(), 5u);
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].syncInterval, expected[i].interval) << i;
    EXPECT_EQ(log[i].flags, expected[i].flags) << i;
    EXPECT_EQ(log[i].result, expected[i].result) << i;
    EXPECT_EQ(log[i].presentCount, expected[i].count) << i;
    EXPECT_EQ(log[i].backBuffer != nullptr, expected[i].picture) << i;
    EXPECT_EQ(log[i].width, 1920u);
  }
  EXPECT_EQ(log[0].backBuffer->size(), 1920u * 1080u * 4u);
}

TEST_F(SwapChainTest, CapturedPresentsKeepThePictureTheyShowedAtAnyLevel) {
  // Two pixels of four bytes make a picture of 8 bytes, small enough to compare whole.
  createChain(2, 1);
  setRecordLevel(device_, RecordLevel::Off);
  Texture2D* buffer = nullptr;
  ASSERT_EQ(chain_->getBuffer(0, &buffer), kOk);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(buffer, nullptr, &rtv), kOk);
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  chain_->present(1, 0);  // not asked for: nothing kept
  capturePresents(chain_, 2);
  context_->clearRenderTargetView(rtv, black);
  chain_->present(1, 0);
  context_->clearRenderTargetView(rtv, white);
  chain_->present(1, 0);
  // A third present after a capture of two. With recording off it leaves no record, just like the
  // one before the capture, so four presents give a log of two.
  chain_->present(1, 0);
  const std::vector<PresentRecord> log = presentLog(chain_);
  ASSERT_EQ(log.size(), 2u);
  // The first present left no record but was still counted, so the first captured one is number 2.
  EXPECT_EQ(log[0].presentCount, 2u);
  // Black with alpha 1.0 is 0, 0, 0, 255 per pixel. The buffer was cleared to white afterwards, so
  // this also shows that the record holds its own copy.
  EXPECT_EQ(*log[0].backBuffer, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_EQ(*log[1].backBuffer, std::vector<std::uint8_t>(8, 255));
  rtv->release();
  buffer->release();
}

TEST_F(SwapChainTest, ResizeNeedsEveryBackBufferReferenceGone) {
  createChain(0, 0);
  Texture2D* buffer = nullptr;
  ASSERT_EQ(chain_->getBuffer(0, &buffer), kOk);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(buffer, nullptr, &rtv), kOk);
  // After this release and the view's below, the test holds no reference itself. The binding on
  // the context is what keeps the view, and through it the buffer, alive.
  buffer->release();
  context_->omSetRenderTargets(1, &rtv, nullptr);
  rtv->release();
  window_.setClientSize(1600, 900);
  EXPECT_EQ(chain_->resizeBuffers(0, 0, 0, kFormatUnknown, kSwapChainFlagAllowModeSwitch), kDxgiInvalidCall)
      << "the bound view still holds the buffer";
  context_->omSetRenderTargets(0, nullptr, nullptr);
  // Zero sizes take the new client size, 1600 by 900, and a buffer count of 0 keeps the two
  // buffers the chain had.
  ASSERT_EQ(chain_->resizeBuffers(0, 0, 0, kFormatUnknown, kSwapChainFlagAllowModeSwitch), kOk);
  Texture2DDesc d = backBufferDesc();
  EXPECT_EQ(d.width, 1600u);
  EXPECT_EQ(d.height, 900u);
  SwapChainDesc desc;
  ASSERT_EQ(chain_->getDesc(&desc), kOk);
  EXPECT_EQ(desc.bufferCount, 2u);
  EXPECT_EQ(desc.outputWindow, &window_);
}

TEST_F(SwapChainTest, FailedResizeKeepsTheOldBuffers) {
  createChain(0, 0);
  // The window must differ from the buffers first: a width still at 1280 then proves that the
  // failed resize changed nothing.
  window_.setClientSize(640, 480);
  failNthCall(FaultOp::ResizeBuffers, 1, kOutOfMemory);
  EXPECT_EQ(chain_->resizeBuffers(0, 0, 0, kFormatUnknown, 0), kOutOfMemory);
  EXPECT_EQ(backBufferDesc().width, 1280u);
  // Armed after backBufferDesc, which calls getBuffer itself and would otherwise use up the fault.
  failNthCall(FaultOp::GetBuffer, 1, kFail);
  Texture2D* buffer = nullptr;
  EXPECT_EQ(chain_->getBuffer(0, &buffer), kFail);
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(SwapChainTest, ResizeTargetSizesTheWindowAndFullScreenFollowsRequests) {
  createChain(0, 0);
  ModeDesc mode;
  mode.width = 1024;
  mode.height = 768;
  ASSERT_EQ(chain_->resizeTarget(mode), kOk);
  EXPECT_EQ(window_.clientRect().width(), 1024);
  EXPECT_EQ(window_.clientRect().height(), 768);

  // Starts as true so that the windowed answer has to be written to pass.
  bool fullscreen = true;
  Output* output = nullptr;
  ASSERT_EQ(chain_->getFullscreenState(&fullscreen, &output), kOk);
  EXPECT_FALSE(fullscreen);
  EXPECT_EQ(output, nullptr);
  // The fault covers one call: the same request fails first and succeeds when repeated.
  failNthCall(FaultOp::SetFullscreenState, 1, kDxgiNotCurrentlyAvailable);
  EXPECT_EQ(chain_->setFullscreenState(true, nullptr), kDxgiNotCurrentlyAvailable);
  ASSERT_EQ(chain_->setFullscreenState(true, nullptr), kOk);
  ASSERT_EQ(chain_->getFullscreenState(&fullscreen, &output), kOk);
  EXPECT_TRUE(fullscreen);
  // An output is handed out once the chain is full screen, with a reference the caller releases;
  // in the windowed state above it stayed null.
  ASSERT_NE(output, nullptr);
  output->release();
}

TEST_F(SwapChainTest, OutputFindsTheNearestDisplayMode) {
  const platform::window::DisplayMode modes[] = {{1280, 720}, {1920, 1080}, {2560, 1440}};
  platform::window::setDisplayModes(modes, 3);
  createChain(0, 0);
  Output* output = nullptr;
  ASSERT_EQ(chain_->getContainingOutput(&output), kOk);
  ModeDesc wanted;
  wanted.width = 1900;
  wanted.height = 1000;
  wanted.refreshRate = Rational{60, 1};
  wanted.format = kFormatR8G8B8A8Unorm;
  ModeDesc found;
  // 1900 by 1000 is 20 and 80 away from 1920 by 1080, but 620 and 280 away from 1280 by 720, and
  // 660 and 440 from 2560 by 1440.
  ASSERT_EQ(output->findClosestMatchingMode(wanted, &found, nullptr), kOk);
  EXPECT_EQ(found.width, 1920u);
  EXPECT_EQ(found.height, 1080u);
  EXPECT_EQ(found.refreshRate, (Rational{60, 1}));
  wanted.format = kFormatUnknown;
  EXPECT_EQ(output->findClosestMatchingMode(wanted, &found, nullptr), kInvalidArg);
  platform::window::setDisplayModes(nullptr, 0);
  // The format is made valid again so that the empty mode list is the one reason left for the
  // lookup to fail.
  wanted.format = kFormatR8G8B8A8Unorm;
  EXPECT_EQ(output->findClosestMatchingMode(wanted, &found, nullptr), kDxgiNotFound);
  output->release();
}

TEST_F(SwapChainTest, LegacyFactoryMakesAOneBufferDiscardChain) {
  SwapChainDesc d;
  d.bufferDesc.width = 800;
  d.bufferDesc.height = 600;
  d.bufferDesc.refreshRate = Rational{60, 1};
  d.bufferDesc.format = kFormatR8G8B8A8Unorm;
  d.bufferUsage = kUsageShaderInput | kUsageRenderTargetOutput;
  // One buffer is accepted with the discard effect, unlike in the flip description.
  d.bufferCount = 1;
  d.outputWindow = &window_;
  d.windowed = true;
  d.swapEffect = kSwapEffectDiscard;
  d.flags = kSwapChainFlagAllowModeSwitch;
  ASSERT_EQ(factory_->createSwapChain(device_, d, &chain_), kOk);
  EXPECT_EQ(backBufferDesc().width, 800u);
  SwapChainDesc got;
  ASSERT_EQ(chain_->getDesc(&got), kOk);
  EXPECT_EQ(got.bufferCount, 1u);
  EXPECT_EQ(got.swapEffect, kSwapEffectDiscard);
  EXPECT_EQ(got.bufferDesc.refreshRate, (Rational{60, 1}));
  EXPECT_EQ(factory_->makeWindowAssociation(&window_, kMwaNoAltEnter), kOk);
}

}  // namespace

// Presents to a window shown on an X display (a server of the test's own,
// Xvfb): the back buffer's texels reach the X window's pixels, from either
// 8-bit order and from a pending clear, and a window that captures its
// frames still gets each as its picture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/d3d11/dxgi.h"
#include "platform/window/desktop.h"
#include "platform/window/display.h"
#include "platform/window/message.h"
#include "platform/window/png.h"
#include "platform/window/window_class.h"
#include "tests/platform/d3d11/raster_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/display/display_client.h"
#include "tests/support/display/xvfb.h"
#include "tests/support/temp_directory.h"

namespace d3d11_test {
namespace {

using ovn::test::DisplayClient;
using ovn::test::XvfbServer;
namespace pw = platform::window;

constexpr const char* kClass = "PresentOnDisplayWindow";
// Wide enough for four texels a step and a rest.
constexpr std::uint32_t kShownWidth = 7;
constexpr std::uint32_t kShownHeight = 3;

pw::LResult ignoreMessages(pw::Window*, std::uint32_t, pw::WParam, pw::LParam) { return 0; }

// Shows a small popup window on a virtual X server and reads it back through a second client
// connection, so the checks see what the server holds and not what the window code believes. The
// server is started once for the suite; window, client and device are made anew for each test.
class PresentOnDisplayTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer(320, 240);
    // Set only for a server that runs. showOnDisplay takes no server name, while the test's own
    // client is given one.
    if (server_->started()) ::setenv("DISPLAY", server_->name().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("DISPLAY");
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    // Without the program the tests are skipped; with it, a server that doesn't start is a
    // failure. TearDown runs after a skip too, so it has to cope with members that are still null.
    if (XvfbServer::program().empty()) GTEST_SKIP() << "no Xvfb program (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(server_->started()) << server_->failure();
    ASSERT_TRUE(pw::registerClass(pw::WindowClass{kClass, &ignoreMessages, 0}));
    window_ = pw::createWindow(0, kClass, "present test", pw::kStylePopup, 10, 10, kShownWidth, kShownHeight, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(window_, nullptr);
    client_ = std::make_unique<DisplayClient>(server_->name());
    ASSERT_TRUE(client_->connected());
    ASSERT_TRUE(pw::showOnDisplay(window_));
    pw::showWindow(window_, pw::kShow);
    id_ = pw::displayWindowId(window_);
    // The server shows a window some time after the request, so this polls; a screenshot taken
    // earlier might find nothing to read.
    ASSERT_TRUE(ovn::test::eventually([&] { return client_->isViewable(id_); }));
    ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device_, nullptr, &context_), kOk);
  }

  void TearDown() override {
    for (Unknown* o : std::initializer_list<Unknown*>{context_, device_}) {
      if (o != nullptr) o->release();
    }
    client_.reset();
    if (window_) pw::destroyWindow(window_);
    pw::disconnectDisplay();
    pw::unregisterClass(kClass);
    pw::clearMessageQueue();
    pw::resetDesktop();
  }

  // Makes a one-buffer chain for the window, which the caller must release. The factory is the one
  // behind device_, hence the way through its adapter; the three interfaces used on that way can
  // go once the chain exists.
  SwapChain* makeChain(std::uint32_t format) {
    DxgiDevice* dxgi = nullptr;
    Adapter* adapter = nullptr;
    Factory1* factory = nullptr;
    EXPECT_EQ(device_->queryInterface(&dxgi), kOk);
    EXPECT_EQ(dxgi->getAdapter(&adapter), kOk);
    EXPECT_EQ(adapter->getParent(&factory), kOk);
    SwapChainDesc desc;
    desc.bufferDesc.format = format;
    desc.bufferUsage = kUsageRenderTargetOutput;
    desc.bufferCount = 1;
    desc.outputWindow = window_;
    SwapChain* chain = nullptr;
    EXPECT_EQ(factory->createSwapChain(device_, desc, &chain), kOk);
    for (Unknown* o : std::initializer_list<Unknown*>{factory, adapter, dxgi}) o->release();
    return chain;
  }

  static XvfbServer* server_;
  pw::Window* window_ = nullptr;
  std::unique_ptr<DisplayClient> client_;
  std::uint64_t id_ = 0;
  Device* device_ = nullptr;
  DeviceContext* context_ = nullptr;
};

XvfbServer* PresentOnDisplayTest::server_ = nullptr;

TEST_F(PresentOnDisplayTest, TheBackBufferShowsInEitherOrderAndFromAClear) {
  for (const std::uint32_t format : {kFormatR8G8B8A8Unorm, kFormatB8G8R8A8Unorm}) {
    SCOPED_TRACE(format);
    SwapChain* chain = makeChain(format);
    ASSERT_NE(chain, nullptr);
    Texture2D* back = nullptr;
    ASSERT_EQ(chain->getBuffer(0, &back), kOk);
    std::vector<std::uint8_t> texels(kShownWidth * kShownHeight * 4);
    // The values wrap in a byte and differ between neighbouring channels: the first texel is 11,
    // 48, 85, 122. It has to show as 11, 48, 85 in the RGBA round and as 85, 48, 11 in the BGRA
    // round, opaque in both.
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    context_->updateSubresource(back, 0, nullptr, texels.data(), kShownWidth * 4, 0);
    const std::uint64_t before = window_->shownFrames();
    ASSERT_EQ(chain->present(0, 0), kOk);
    EXPECT_EQ(window_->shownFrames(), before + 1);
    std::vector<std::uint8_t> expected(texels.size());
    const bool bgra = format == kFormatB8G8R8A8Unorm;
    for (std::size_t p = 0; p < kShownWidth * kShownHeight; ++p) {
      expected[p * 4 + 0] = texels[p * 4 + (bgra ? 2 : 0)];
      expected[p * 4 + 1] = texels[p * 4 + 1];
      expected[p * 4 + 2] = texels[p * 4 + (bgra ? 0 : 2)];
      expected[p * 4 + 3] = 255;
    }
    EXPECT_EQ(client_->screenshot(id_).rgba, expected);

    RenderTargetView* rtv = nullptr;
    ASSERT_EQ(device_->createRenderTargetView(back, nullptr, &rtv), kOk);
    // 0.5 becomes 127.5 in 8 bits and rounds to 128. The alpha of 0.2 must not show.
    const float orange[4] = {1.0f, 0.5f, 0.0f, 0.2f};
    context_->clearRenderTargetView(rtv, orange);
    // No draw comes between the clear and this present, so a clear that is still pending has to
    // reach the buffer here.
    ASSERT_EQ(chain->present(0, 0), kOk);
    std::vector<std::uint8_t> cleared;
    for (std::size_t p = 0; p < kShownWidth * kShownHeight; ++p) cleared.insert(cleared.end(), {255, 128, 0, 255});
    EXPECT_EQ(client_->screenshot(id_).rgba, cleared);
    for (Unknown* o : std::initializer_list<Unknown*>{rtv, back, chain}) o->release();
  }
}

TEST_F(PresentOnDisplayTest, ACapturingWindowGetsEachFrameAsItsPictureToo) {
  ovn::test::TempDirectory captures;
  window_->setCapture(captures.path(), 1);
  SwapChain* chain = makeChain(kFormatR8G8B8A8Unorm);
  ASSERT_NE(chain, nullptr);
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  std::vector<std::uint8_t> texels(kShownWidth * kShownHeight * 4);
  // Alpha is 255 throughout, so the opaque pixels on the display, the PNG and the window's own
  // picture can all be compared with the texels as they are. The other bytes start with 5, 18, 31.
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 13 + 5);
  context_->updateSubresource(back, 0, nullptr, texels.data(), kShownWidth * 4, 0);
  ASSERT_EQ(chain->present(0, 0), kOk);
  pw::Picture captured;
  ASSERT_TRUE(pw::readPng(captures.join("frame_000001.png"), &captured));
  EXPECT_EQ(captured.rgba, texels);
  EXPECT_EQ(client_->screenshot(id_).rgba, texels);
  pw::Picture visible;
  ASSERT_TRUE(window_->visibleFrame(&visible));
  EXPECT_EQ(visible.rgba, texels);
  back->release();
  chain->release();
}

}  // namespace
}  // namespace d3d11_test

// Windows of the stand-in shown on an X display: a server of the test's own
// (Xvfb), the test's connection to it acting as the user and the window
// manager. Each test reads what reached the window's procedure through the
// message queue, as the game's pump does.
#include <gtest/gtest.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/window/desktop.h"
#include "platform/window/display.h"
#include "platform/window/message.h"
#include "platform/window/window_class.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/display/display_client.h"
#include "tests/support/display/xvfb.h"
#include "tests/support/temp_directory.h"

namespace platform::window {
namespace {

using ovn::test::DisplayClient;
using ovn::test::eventually;
using ovn::test::XvfbServer;

constexpr const char* kClass = "DisplayTestWindow";
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

std::vector<Message> shownReceived;

LResult recordShown(Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  shownReceived.push_back(Message{window, message, wParam, lParam});
  return 0;
}

Picture picture(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(std::size_t{width} * height * 4);
  for (std::uint32_t i = 0; i < width * height; ++i) {
    p.rgba[i * 4 + 0] = static_cast<std::uint8_t>(seed + i * 37);
    p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(seed * 3 + i * 71);
    p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(255 - i * 13);
    p.rgba[i * 4 + 3] = 255;
  }
  return p;
}

// p scaled to width x height by the nearest texel.
Picture scaled(const Picture& p, std::uint32_t width, std::uint32_t height) {
  Picture out;
  out.width = width;
  out.height = height;
  out.rgba.resize(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t from = (std::size_t{y * p.height / height} * p.width + x * p.width / width) * 4;
      std::copy_n(&p.rgba[from], 4, &out.rgba[(std::size_t{y} * width + x) * 4]);
    }
  }
  return out;
}

class DisplayTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer(kScreenWidth, kScreenHeight);
    if (server_->started()) ::setenv("DISPLAY", server_->name().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("DISPLAY");
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (XvfbServer::program().empty()) GTEST_SKIP() << "no Xvfb program (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(server_->started()) << server_->failure();
    shownReceived.clear();
    ASSERT_TRUE(registerClass(WindowClass{kClass, &recordShown, 0}));
    // A borderless window whose client area is at (20, 30), 8 x 6.
    window_ = createWindow(0, kClass, "display test", kStylePopup, 20, 30, 8, 6, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    client_ = std::make_unique<DisplayClient>(server_->name());
    ASSERT_TRUE(client_->connected());
  }

  void TearDown() override {
    client_.reset();
    if (window_) destroyWindow(window_);
    disconnectDisplay();
    unregisterClass(kClass);
    clearMessageQueue();
    resetDesktop();
  }

  // The window on the display, shown, and its X window viewable.
  std::uint64_t show() {
    EXPECT_TRUE(showOnDisplay(window_));
    showWindow(window_, kShow);
    const std::uint64_t id = displayWindowId(window_);
    EXPECT_TRUE(eventually([&] { return client_->isViewable(id); }));
    return id;
  }

  // Pumps the queue as the game does until a message of that number reached
  // the procedure (false after the bounded wait).
  bool pumpUntil(std::uint32_t message) {
    return eventually([&] {
      Message m;
      while (peekMessage(&m, true)) dispatchMessage(m);
      for (const Message& r : shownReceived) {
        if (r.message == message) return true;
      }
      return false;
    });
  }

  std::vector<Message> take(std::uint32_t message) {
    std::vector<Message> out;
    for (const Message& r : shownReceived) {
      if (r.message == message) out.push_back(r);
    }
    return out;
  }

  static XvfbServer* server_;
  Window* window_ = nullptr;
  std::unique_ptr<DisplayClient> client_;
};

XvfbServer* DisplayTest::server_ = nullptr;

TEST_F(DisplayTest, PresentedFramesShowScaledAndMatchTheirCapture) {
  ovn::test::TempDirectory captures;
  window_->setCapture(captures.path(), 1);
  const std::uint64_t id = show();
  ASSERT_NE(id, 0u);
  // A 4 x 3 frame in the 8 x 6 client area: each texel 2 x 2 pixels.
  const Picture small = picture(4, 3, 1);
  window_->showFrame(small);
  EXPECT_EQ(client_->screenshot(id).rgba, scaled(small, 8, 6).rgba);
  // At the client size the screenshot is the frame the capture wrote under
  // its number.
  window_->setClientSize(5, 4);
  for (std::uint8_t n = 2; n <= 3; ++n) window_->showFrame(picture(5, 4, n));
  const DisplayedFrames frames = displayedFrames(window_);
  EXPECT_EQ(frames.drawn, 3u);
  EXPECT_EQ(frames.begun, 3u);
  EXPECT_EQ(window_->shownFrames(), 3u);
  Picture captured;
  ASSERT_TRUE(readPng(captures.join("frame_000003.png"), &captured));
  EXPECT_EQ(client_->screenshot(id).rgba, captured.rgba);
  // The X server lost the pixels (unmapped and mapped again): drawn again.
  client_->unmap(id);
  client_->map(id);
  EXPECT_TRUE(eventually([&] {
    Message m;
    while (peekMessage(&m, true)) dispatchMessage(m);
    return client_->screenshot(id).rgba == captured.rgba;
  }));
}

// A server without shared memory takes the frames through the connection:
// the same pixels, scaled and at the client size.
class DisplayWithoutSharedMemoryTest : public DisplayTest {
protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer(kScreenWidth, kScreenHeight, {"-extension", "MIT-SHM"});
    if (server_->started()) ::setenv("DISPLAY", server_->name().c_str(), 1);
  }
};

TEST_F(DisplayWithoutSharedMemoryTest, FramesShowThroughTheConnection) {
  const std::uint64_t id = show();
  ASSERT_NE(id, 0u);
  const Picture small = picture(4, 3, 1);
  window_->showFrame(small);
  EXPECT_EQ(client_->screenshot(id).rgba, scaled(small, 8, 6).rgba);
  window_->setClientSize(5, 4);
  const Picture own = picture(5, 4, 2);
  window_->showFrame(own);
  EXPECT_EQ(client_->screenshot(id).rgba, scaled(own, 5, 4).rgba);
}

// The window manager (or the user) sizes the X window otherwise: each frame
// fills it as far as its aspect allows, centred between black bars, the
// pointer's positions are the client area's through the same fit, and the
// window keeps its client size.
TEST_F(DisplayTest, FramesFillAnXWindowSizedOtherwiseWithTheirAspectKept) {
  const std::uint64_t id = show();
  ASSERT_NE(id, 0u);
  const Picture frame = picture(8, 6, 5);
  struct Case {
    int width, height;        // the X window's size
    int x, y, shown, tall;    // where the frame lands, and its size there
  };
  const Case cases[] = {
      {8, 6, 0, 0, 8, 6},      // its own size: texel for pixel
      {12, 6, 2, 0, 8, 6},     // its own size, bars beside it
      {16, 12, 0, 0, 16, 12},  // twice the size: edge to edge
      {24, 12, 4, 0, 16, 12},  // wider: bars beside it
      {16, 20, 0, 4, 16, 12},  // taller: bars above and below it
  };
  for (const Case& c : cases) {
    client_->resize(id, c.width, c.height);
    Picture expected;
    expected.width = static_cast<std::uint32_t>(c.width);
    expected.height = static_cast<std::uint32_t>(c.height);
    expected.rgba.assign(expected.width * expected.height * 4, 0);
    for (std::size_t i = 3; i < expected.rgba.size(); i += 4) expected.rgba[i] = 255;
    const Picture inner = scaled(frame, static_cast<std::uint32_t>(c.shown), static_cast<std::uint32_t>(c.tall));
    for (int y = 0; y < c.tall; ++y) {
      std::copy_n(&inner.rgba[std::size_t(y * c.shown) * 4], std::size_t(c.shown) * 4,
                  &expected.rgba[(std::size_t(y + c.y) * expected.width + std::size_t(c.x)) * 4]);
    }
    EXPECT_TRUE(eventually([&] {
      Message m;
      while (peekMessage(&m, true)) dispatchMessage(m);
      window_->showFrame(frame);
      return client_->screenshot(id).rgba == expected.rgba;
    })) << c.width << " x " << c.height;
    EXPECT_EQ(window_->clientRect().width(), 8);
    EXPECT_EQ(window_->clientRect().height(), 6);
  }
  // In the last size the frame's pixels are 2 x 2 from row 4 on: client
  // (3, 2) is at (6, 8) of the X window, whose top-left is the client
  // area's (20, 30).
  shownReceived.clear();
  client_->movePointer(20 + 6, 30 + 8);
  ASSERT_TRUE(pumpUntil(kWmMouseMove));
  EXPECT_EQ(take(kWmMouseMove).back().lParam, makeLParam(3, 2));
}

TEST_F(DisplayTest, TheXWindowFollowsTitlePlaceSizeAndVisibility) {
  const std::uint64_t id = show();
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(client_->geometry(id, &x, &y, &width, &height));
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 6);
  EXPECT_EQ(client_->title(id), "display test");

  ASSERT_TRUE(setWindowTitle(window_, "renamed"));
  window_->move(40, 50);  // a frameless window: the client area moves with it
  window_->setClientSize(16, 9);
  ASSERT_TRUE(eventually([&] { return client_->geometry(id, &x, &y, &width, &height) && x == 40 && width == 16; }));
  EXPECT_EQ(y, 50);
  EXPECT_EQ(height, 9);
  EXPECT_EQ(client_->title(id), "renamed");

  // Frameless: no decorations; captioned: decorated. A client area over the
  // whole screen asks for full screen (read from the hidden window: a shown
  // one asks the window manager, which this display has not).
  EXPECT_FALSE(client_->asksDecorations(id));
  window_->setStyle(kStylePopup | kStyleCaption | kStyleVisible);
  window_->applyFrameChange();
  EXPECT_TRUE(eventually([&] { return client_->asksDecorations(id); }));
  window_->setStyle(kStylePopup | kStyleVisible);
  window_->applyFrameChange();
  showWindow(window_, kShowHide);
  EXPECT_TRUE(eventually([&] { return !client_->isViewable(id) && !client_->asksDecorations(id); }));
  EXPECT_FALSE(client_->asksFullScreen(id));
  window_->move(0, 0);
  window_->setClientSize(kScreenWidth, kScreenHeight);
  EXPECT_TRUE(eventually([&] { return client_->asksFullScreen(id); }));
  window_->setClientSize(16, 9);
  EXPECT_TRUE(eventually([&] { return !client_->asksFullScreen(id); }));
  showWindow(window_, kShow);
  EXPECT_TRUE(eventually([&] { return client_->isViewable(id); }));
  // Hiding is not minimising.
  EXPECT_TRUE(take(kWmSize).empty());

  // The desktop is the X screen while windows are shown on it.
  Rect screen;
  ASSERT_TRUE(monitor(0, &screen));
  EXPECT_EQ(screen, (Rect{0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_FALSE(monitor(1, &screen));
  DisplayMode mode;
  ASSERT_TRUE(displayMode(0, &mode));
  EXPECT_EQ(mode.width, static_cast<std::uint32_t>(kScreenWidth));
  EXPECT_EQ(mode.height, static_cast<std::uint32_t>(kScreenHeight));
}

TEST_F(DisplayTest, CloseFocusMinimiseAndRestoreReachTheProcedure) {
  const std::uint64_t id = show();
  client_->requestClose(id);
  ASSERT_TRUE(pumpUntil(kWmClose));
  EXPECT_TRUE(isWindow(window_));  // closing is the procedure's business

  client_->focus(id);
  ASSERT_TRUE(pumpUntil(kWmSetFocus));
  ASSERT_EQ(take(kWmActivate).size(), 1u);
  EXPECT_EQ(take(kWmActivate)[0].wParam, kWaActive);
  EXPECT_EQ(foregroundWindow(), window_);
  EXPECT_EQ(focusWindow(), window_);

  // The window manager minimises it: unmapped, focus gone.
  shownReceived.clear();
  client_->unmap(id);
  ASSERT_TRUE(pumpUntil(kWmSize));
  ASSERT_TRUE(pumpUntil(kWmActivate));
  EXPECT_EQ(take(kWmSize)[0].wParam, kSizeMinimized);
  EXPECT_EQ(take(kWmActivate)[0].wParam, kWaInactive);
  EXPECT_EQ(foregroundWindow(), nullptr);

  shownReceived.clear();
  client_->map(id);
  ASSERT_TRUE(pumpUntil(kWmSize));
  EXPECT_EQ(take(kWmSize)[0].wParam, kSizeRestored);
  EXPECT_EQ(take(kWmSize)[0].lParam, makeLParam(8, 6));
}

TEST_F(DisplayTest, KeysBecomeKeyMessagesTextAndKeyboardState) {
  const std::uint64_t id = show();
  client_->focus(id);
  ASSERT_TRUE(pumpUntil(kWmSetFocus));
  auto held = [] {
    std::uint8_t keys[256] = {};
    readDisplayKeys(keys);
    return std::vector<std::uint8_t>(keys, keys + 256);
  };

  client_->key(XK_a, true);
  ASSERT_TRUE(pumpUntil(kWmChar));
  EXPECT_EQ(held()[0x1E], 0x80);
  ASSERT_EQ(take(kWmKeyDown).size(), 1u);
  EXPECT_EQ(take(kWmKeyDown)[0].wParam, static_cast<WParam>('A'));
  EXPECT_EQ(take(kWmKeyDown)[0].lParam, 0x001E0001);
  EXPECT_EQ(take(kWmChar)[0].wParam, static_cast<WParam>('a'));
  client_->key(XK_a, false);
  ASSERT_TRUE(pumpUntil(kWmKeyUp));
  EXPECT_EQ(held()[0x1E], 0);
  EXPECT_EQ(static_cast<std::uint32_t>(take(kWmKeyUp)[0].lParam), 0xC01E0001u);

  // Typed text: shifted letters, the control characters of Backspace and
  // Return, nothing for Delete, and a character beyond ASCII as the IME's
  // report of its UTF-16 unit.
  shownReceived.clear();
  client_->key(XK_Shift_L, true);
  client_->tap(XK_b);
  client_->key(XK_Shift_L, false);
  client_->tap(XK_BackSpace);
  client_->tap(XK_Delete);
  client_->tap(XK_Return);
  client_->tap(XK_eacute);
  ASSERT_TRUE(pumpUntil(kWmImeReportChar));
  std::vector<WParam> chars;
  for (const Message& m : take(kWmChar)) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WParam>{'B', 8, 13}));
  ASSERT_EQ(take(kWmImeReportChar).size(), 1u);
  EXPECT_EQ(take(kWmImeReportChar)[0].wParam, 0xE9u);
  EXPECT_EQ(take(kWmImeReportChar)[0].lParam, 255);
  // Extended keys carry their bit in LParam.
  shownReceived.clear();
  client_->key(XK_Control_R, true);
  ASSERT_TRUE(pumpUntil(kWmKeyDown));
  EXPECT_EQ(held()[0x9D], 0x80);
  EXPECT_EQ(take(kWmKeyDown)[0].lParam, 0x011D0001);

  // A tap between two reads (a press shorter than a frame) is read once as
  // held.
  shownReceived.clear();
  client_->tap(XK_a);
  ASSERT_TRUE(pumpUntil(kWmKeyUp));
  EXPECT_EQ(held()[0x1E], 0x80);
  EXPECT_EQ(held()[0x1E], 0);

  // Losing the focus lets go of every key.
  shownReceived.clear();
  client_->unmap(id);
  ASSERT_TRUE(pumpUntil(kWmActivate));
  EXPECT_EQ(held()[0x9D], 0);
  client_->key(XK_Control_R, false);
}

TEST_F(DisplayTest, TheMouseBecomesMouseMessagesCursorAndMouseState) {
  show();
  takeDisplayMouse();
  client_->movePointer(23, 32);  // (3, 2) in the client area
  ASSERT_TRUE(pumpUntil(kWmMouseMove));
  EXPECT_EQ(take(kWmMouseMove).back().lParam, makeLParam(3, 2));
  std::int32_t x = 0, y = 0;
  cursorPosition(&x, &y);
  EXPECT_EQ(x, 23);
  EXPECT_EQ(y, 32);

  shownReceived.clear();
  client_->movePointer(25, 33);
  client_->button(1, true);
  ASSERT_TRUE(pumpUntil(kWmLButtonDown));
  EXPECT_EQ(take(kWmLButtonDown)[0].wParam, kMkLButton);
  EXPECT_EQ(take(kWmLButtonDown)[0].lParam, makeLParam(5, 3));
  client_->button(4, true);
  client_->button(4, false);
  ASSERT_TRUE(pumpUntil(kWmMouseWheel));
  EXPECT_EQ(take(kWmMouseWheel)[0].wParam, kMkLButton | std::uint32_t{kWheelDelta} << 16);
  EXPECT_EQ(take(kWmMouseWheel)[0].lParam, makeLParam(25, 33));  // screen position
  DisplayMouse mouse = takeDisplayMouse();
  EXPECT_EQ(mouse.dx, 2);
  EXPECT_EQ(mouse.dy, 1);
  EXPECT_EQ(mouse.wheel, kWheelDelta);
  EXPECT_EQ(mouse.buttons[0], 0x80);
  mouse = takeDisplayMouse();
  EXPECT_EQ(mouse.dx, 0);
  EXPECT_EQ(mouse.wheel, 0);

  client_->button(1, false);
  ASSERT_TRUE(pumpUntil(kWmLButtonUp));
  EXPECT_EQ(take(kWmLButtonUp)[0].wParam, 0u);
  EXPECT_EQ(takeDisplayMouse().buttons[0], 0);

  // A click between two reads is read once as down.
  shownReceived.clear();
  client_->button(1, true);
  client_->button(1, false);
  ASSERT_TRUE(pumpUntil(kWmLButtonUp));
  EXPECT_EQ(takeDisplayMouse().buttons[0], 0x80);
  EXPECT_EQ(takeDisplayMouse().buttons[0], 0);
}

// The X server goes away under the window: no exit of the process, the
// window asked to close and left headless.
TEST_F(DisplayTest, ADisplayThatGoesAwayClosesItsWindows) {
#if defined(__SANITIZE_THREAD__)
  // libX11 (1.8) returns from a broken connection with its display lock
  // unlocked once more than it was locked, which ThreadSanitizer reports.
  GTEST_SKIP() << "libX11's recovery from a broken connection unlocks its display lock twice";
#endif
  auto own = std::make_unique<XvfbServer>(64, 48);
  ASSERT_TRUE(own->started()) << own->failure();
  ::setenv("DISPLAY", own->name().c_str(), 1);
  const bool shown = showOnDisplay(window_);
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  ASSERT_TRUE(shown);
  own.reset();
  ASSERT_TRUE(pumpUntil(kWmClose));
  EXPECT_FALSE(window_->onDisplay());
  EXPECT_FALSE(isDisplayConnected());
  window_->showFrame(picture(2, 2, 0));  // headless again: nothing to draw on
}

// Presents on the display wait for its refreshes, counted on the platform
// clock (held by hand here) from the first paced present: interval 1
// returns at the next refresh, also from a present that falls on one, 2 at
// the one after, and a late frame meets the refresh after it; interval 0, a
// window with pacing off and a headless window return at once. Without a
// display the rate is 60 Hz.
TEST_F(DisplayTest, PresentsWaitForTheDisplaysRefreshes) {
  show();
  const std::int64_t period = 1000000000 / refreshRateHz();
  Window headless(0, 0, 8, 6, kStylePopup);
  struct ManualClock {
    ManualClock() { clock::setManual(true); }
    ~ManualClock() { clock::setManual(false); }
  } manual;
  const auto waited = [](Window& window, std::uint32_t interval) {
    const std::int64_t before = clock::nowNs();
    window.awaitRefresh(interval);
    return clock::nowNs() - before;
  };
  EXPECT_EQ(waited(*window_, 1), 0);
  clock::advanceNs(period / 4);
  EXPECT_EQ(waited(*window_, 1), period - period / 4);
  EXPECT_EQ(waited(*window_, 1), period);
  EXPECT_EQ(waited(*window_, 2), 2 * period);
  clock::advanceNs(3 * period + 5);
  EXPECT_EQ(waited(*window_, 1), period - 5);
  EXPECT_EQ(waited(*window_, 0), 0);
  window_->setPacing(false);
  EXPECT_EQ(waited(*window_, 1), 0);
  window_->setPacing(true);
  EXPECT_EQ(waited(headless, 1), 0);
  disconnectDisplay();
  EXPECT_EQ(refreshRateHz(), kDefaultRefreshHz);
  EXPECT_EQ(waited(*window_, 1), 0);
}

}  // namespace
}  // namespace platform::window

// The touch-gesture recogniser on the manual clock: the mouse feed and the
// queues, taps and multi-taps, held and moved presses, pinch and rotation.

#include "engine/input/touch_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/device/graphics_context.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

constexpr std::uint32_t kDown = 0x0201, kMove = 0x0200, kUp = 0x0202, kLeave = 0x02A3;

// A 1280 x 720 render area letterboxed in a 1600 x 900 client area: margins
// of 160 and 90 pixels.
class TouchTest : public ::testing::Test {
protected:
  void SetUp() override {
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
    savedSettings_ = GraphicsContext::getSettings();
    GraphicsContext::getSettings().displayWidth = 1600;
    GraphicsContext::getSettings().displayHeight = 900;
    ASSERT_TRUE(GraphicsContext::create());
    GraphicsContext::getInstance()->renderWidth_ = 1280;
    GraphicsContext::getInstance()->renderHeight_ = 720;
    TouchDevice::create();
    ASSERT_NE(TouchDevice::getInstance(), nullptr);
  }
  void TearDown() override {
    TouchDevice::destroy();
    GraphicsContext::destroy();
    GraphicsContext::getSettings() = savedSettings_;
    platform::clock::setManual(wasManual_);
  }

  // One frame after ms milliseconds.
  static void frame(std::int32_t ms = 33) {
    platform::clock::advanceNs(std::int64_t{ms} * 1000000);
    TouchDevice::staticUpdate(ms / 1000.0f);
  }
  // The mouse at render pixel (x, y).
  static void mouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    TouchDevice::postMouseMessage(message, 0, x + 160, y + 90);
  }
  static TouchDevice& touch() { return *TouchDevice::getInstance(); }
  static std::int32_t taps(TouchGesture* out = nullptr) {
    TouchGesture g;
    const std::int32_t n = touch().getByKind(0, kTouchTap, &g, 1);
    if (out && n) *out = g;
    return n;
  }
  // Presses the mouse at (x, y) for ms, then lets it go (one frame each).
  static void click(std::int32_t x, std::int32_t y, std::int32_t ms) {
    mouse(kDown, x, y);
    for (std::int32_t held = 0; held < ms; held += 50) frame(50);
    mouse(kUp, x, y);
    frame(20);
  }

  bool wasManual_ = false;
  GraphicsSettings savedSettings_;
};

// ---- invalid input ----------------------------------------------------------------

TEST_F(TouchTest, OtherSurfacesMessagesAndFullQueuesAreRefused) {
  TouchGesture g;
  EXPECT_EQ(touch().getGestureCount(2), 0);
  EXPECT_EQ(touch().getGestureCount(-1), 0);
  EXPECT_EQ(touch().getGestures(2, &g, 1), 0);
  EXPECT_FALSE(touch().getGesture(2, &g, 0));
  EXPECT_EQ(touch().countByKind(2, kTouchContact), 0);
  EXPECT_FALSE(TouchDevice::pushEvent(2, TouchEvent{}));
  std::int16_t rect[4];
  EXPECT_FALSE(TouchDevice::getSurfaceRect(2, rect));

  // A move without a press and other messages post nothing.
  mouse(kMove, 10, 10);
  mouse(0x0204, 10, 10);
  frame();
  EXPECT_EQ(touch().getGestureCount(0), 0);
  // Outside the render area (in the letterbox margin) nothing is queued.
  TouchDevice::postMouseMessage(kDown, 0, 100, 100);
  frame();
  EXPECT_EQ(touch().getGestureCount(0), 0);
  mouse(kLeave, 0, 0);

  // A queue takes 127 events.
  TouchEvent e;
  e.time = 1;
  std::int32_t taken = 0;
  for (std::int32_t i = 0; i < 200; ++i) taken += TouchDevice::pushEvent(1, e) ? 1 : 0;
  EXPECT_EQ(taken, 127);
  EXPECT_TRUE(TouchDevice::getEvent(1, 126, &e));
  EXPECT_FALSE(TouchDevice::getEvent(1, 127, &e));
  EXPECT_TRUE(TouchDevice::popEvent(1, &e));
  EXPECT_TRUE(TouchDevice::pushEvent(1, e));
}

// ---- stated values ----------------------------------------------------------------

TEST_F(TouchTest, MouseFeedTracksOneContactInRenderPixels) {
  mouse(kDown, 10, 20);
  frame();
  ASSERT_EQ(touch().countByKind(0, kTouchContact), 1);
  TouchGesture g;
  ASSERT_TRUE(touch().getGesture(0, &g, 0));
  EXPECT_EQ(g.kind, kTouchContact);
  EXPECT_EQ(g.state, 1);
  EXPECT_EQ(g.fingers[0].x, 10.0f);
  EXPECT_EQ(g.fingers[0].y, 20.0f);
  EXPECT_EQ(g.fingers[0].id, 1);
  EXPECT_EQ(touch().countById(g.serial), 1);

  mouse(kMove, 14, 17);
  frame();
  ASSERT_TRUE(touch().getByIdIndex(g.serial, &g, 0));
  EXPECT_EQ(g.state, 2);
  EXPECT_EQ(g.fingers[0].dx, 4.0f);
  EXPECT_EQ(g.fingers[0].dy, -3.0f);

  mouse(kUp, 14, 17);
  frame();
  ASSERT_TRUE(touch().getByKindIndex(0, kTouchContact, &g, 0));
  EXPECT_EQ(g.state, 3);  // visible for the frame it ended in
  frame();
  EXPECT_EQ(touch().countByKind(0, kTouchContact), 0);

  // A surface rectangle keeps presses outside it away.
  TouchDevice::setSurfaceRect(0, 100, 100, 50, 50);
  std::int16_t rect[4];
  ASSERT_TRUE(TouchDevice::getSurfaceRect(0, rect));
  EXPECT_EQ(rect[0], 200);
  EXPECT_EQ(rect[2], 100);
  mouse(kDown, 10, 20);
  frame();
  EXPECT_EQ(touch().countByKind(0, kTouchContact), 0);
  mouse(kMove, 120, 120);
  frame();
  EXPECT_EQ(touch().countByKind(0, kTouchContact), 1);
  TouchDevice::clearSurfaceRect(0);
  ASSERT_TRUE(TouchDevice::getSurfaceRect(0, rect));
  EXPECT_EQ(rect[2], -1);
}

// ---- scenarios ---------------------------------------------------------------------

TEST_F(TouchTest, QuickClicksCloseTogetherCountAsOneMultiTap) {
  click(200, 150, 300);
  TouchGesture tap;
  ASSERT_EQ(taps(&tap), 1);
  EXPECT_EQ(tap.tapCount, 1);
  EXPECT_EQ(tap.state, 1);
  const std::int32_t serial = tap.serial;

  frame(100);
  click(220, 150, 100);  // 20 units away, within 0.5 s of the first
  ASSERT_EQ(taps(&tap), 1);
  EXPECT_EQ(tap.tapCount, 2);
  EXPECT_EQ(tap.serial, serial);

  // Too far away: a new record.
  frame(100);
  click(250, 150, 100);
  TouchGesture both[2];
  ASSERT_EQ(touch().getByKind(0, kTouchTap, both, 2), 2);
  EXPECT_EQ(both[1].tapCount, 1);

  // Half a second without a press ends them all.
  for (std::int32_t i = 0; i < 12; ++i) frame(50);
  EXPECT_EQ(taps(), 0);
}

TEST_F(TouchTest, HeldOrMovedPressesAreNoTaps) {
  click(300, 300, 850);
  EXPECT_EQ(taps(), 0);

  mouse(kDown, 300, 300);
  frame();
  mouse(kMove, 311, 300);  // beyond the 10 units a tap may move
  frame();
  mouse(kUp, 311, 300);
  frame();
  EXPECT_EQ(taps(), 0);

  // A second press that is held breaks off a multi-tap.
  click(100, 100, 50);
  ASSERT_EQ(taps(), 1);
  mouse(kDown, 100, 100);
  for (std::int32_t i = 0; i < 5; ++i) frame(250);
  mouse(kUp, 100, 100);
  frame();
  EXPECT_EQ(taps(), 0);

  // Thresholds are settable.
  touch().setHoldTime(2.0f);
  EXPECT_EQ(touch().getHoldTime(), 2.0f);
  click(500, 500, 850);
  EXPECT_EQ(taps(), 1);
}

TEST_F(TouchTest, TwoFingersPinchAndRotate) {
  auto fingers = [](std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
    TouchEvent a{1, 0, x0, y0, 0}, b{2, 0, x1, y1, 0};
    TouchDevice::pushEvent(1, a);
    TouchDevice::pushEvent(1, b);
  };
  auto gesture = [](std::int32_t kind) {
    TouchGesture g;
    EXPECT_EQ(touch().getByKind(1, kind, &g, 1), 1) << kind;
    return g;
  };
  fingers(0, 0, 200, 0);  // render (0, 0) and (100, 0)
  frame();
  EXPECT_EQ(touch().getGestureCount(1), 4);  // two contacts, pinch, rotation
  EXPECT_EQ(touch().getGestureCount(0), 0);
  EXPECT_EQ(gesture(kTouchPinch).value, 1.0f);
  EXPECT_EQ(gesture(kTouchPinch).state, 1);
  EXPECT_EQ(gesture(kTouchRotation).value, 0.0f);

  fingers(0, 0, 400, 0);
  frame();
  EXPECT_FLOAT_EQ(gesture(kTouchPinch).value, 2.0f);
  EXPECT_EQ(gesture(kTouchPinch).state, 2);
  EXPECT_FLOAT_EQ(gesture(kTouchRotation).value, 0.0f);

  fingers(0, 0, 0, 200);  // a quarter turn one way, then the other
  frame();
  EXPECT_FLOAT_EQ(gesture(kTouchRotation).value, std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(gesture(kTouchPinch).value, 1.0f);
  fingers(0, 0, 0, -200);
  frame();
  EXPECT_FLOAT_EQ(gesture(kTouchRotation).value, -std::numbers::pi_v<float> / 2);

  // One finger goes: ended, listed this frame only.
  TouchDevice::pushEvent(1, TouchEvent{1, 0, 0, 0, 0});
  frame();
  EXPECT_EQ(gesture(kTouchPinch).state, 3);
  TouchDevice::pushEvent(1, TouchEvent{1, 0, 0, 0, 0});
  frame();
  EXPECT_EQ(touch().countByKind(1, kTouchPinch), 0);

  // Two fingers down on one point give no scale to divide by.
  TouchDevice::pushEvent(1, TouchEvent{1, kTouchCancelled, 0, 0, 0});
  frame();
  frame();
  fingers(50, 50, 50, 50);
  frame();
  fingers(50, 50, 90, 50);
  frame();
  EXPECT_EQ(gesture(kTouchPinch).value, 1.0f);
  EXPECT_EQ(gesture(kTouchRotation).value, 0.0f);
}

}  // namespace
}  // namespace ovn

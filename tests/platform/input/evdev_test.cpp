// Linux input event streams and devices: the reader that refuses what no
// device writes, a pad's reports becoming an XInput gamepad, which devices
// count as game pads, and the watch of a folder of event devices.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <climits>
#include <vector>

#include "platform/input/evdev.h"
#include "platform/window/message.h"
#include "tests/support/evdev_stream_writer.h"
#include "tests/support/temp_directory.h"

namespace platform::input::evdev {
namespace {

using ovn::test::EvdevStream;
using ovn::test::gamepadDescription;

// Feeds a stream's events; the events must read.
void feedAll(PadFeed& feed, const EvdevStream& stream) {
  // ASSERT_TRUE returns from this helper alone, so if the stream is refused the calling test still
  // goes on, with a feed that got none of the events.
  std::vector<Event> events;
  ASSERT_TRUE(readStream(stream.bytes().data(), stream.bytes().size(), &events));
  for (const Event& e : events) feed.apply(e);
}

TEST(EvdevStreamReader, TruncatedAndMalformedStreamsAreRefusedWhole) {
  EvdevStream good;
  // Three records: the key, the axis and the report that closes them, which is why three events
  // are expected below and index 1 is the axis.
  good.key(BTN_SOUTH, true).axis(ABS_X, -5).report();
  const std::vector<std::uint8_t>& bytes = good.bytes();
  std::vector<Event> events;
  ASSERT_TRUE(readStream(bytes.data(), bytes.size(), &events));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].type, EV_ABS);
  EXPECT_EQ(events[1].code, ABS_X);
  EXPECT_EQ(events[1].value, -5);
  EXPECT_EQ(events[1].seconds, 1);
  // A null pointer with length 0 is an empty stream, not an error. It also has to clear the three
  // events left by the read before it.
  EXPECT_TRUE(readStream(nullptr, 0, &events));
  EXPECT_TRUE(events.empty());

  // Cuts the three records at each byte length. A cut on a multiple of kRecordSize leaves whole
  // records, which is a shorter stream but not a truncated one, so those lengths are skipped.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    if (cut % kRecordSize == 0) continue;
    // Puts a stale event in the vector, so that finding it empty afterwards shows the reader
    // clears its output on refusal too.
    events.assign(1, Event{});
    EXPECT_FALSE(readStream(bytes.data(), cut, &events)) << cut;
    EXPECT_TRUE(events.empty());
  }

  struct Case {
    const char* what;
    std::int64_t seconds;
    std::int64_t microseconds;
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;
  };
  // Each row breaks one rule and keeps its other fields plausible. Several sit just past a limit:
  // KEY_MAX + 1, ABS_MAX + 1, key value 3 where 0, 1 and 2 are release, press and repeat, and
  // 1000000 microseconds where 999999 is the largest part of a second.
  const Case cases[] = {
      {"a type no device writes", 1, 0, 6, 0, 0},
      {"the last type", 1, 0, EV_MAX, 0, 0},
      {"a synchronisation code past SYN_DROPPED", 1, 0, EV_SYN, 4, 0},
      {"a key code past KEY_MAX", 1, 0, EV_KEY, KEY_MAX + 1, 1},
      {"an axis code past ABS_MAX", 1, 0, EV_ABS, ABS_MAX + 1, 0},
      {"a key value of 3", 1, 0, EV_KEY, BTN_SOUTH, 3},
      {"a negative key value", 1, 0, EV_KEY, BTN_SOUTH, -1},
      {"a million microseconds", 1, 1000000, EV_KEY, BTN_SOUTH, 1},
      {"negative microseconds", 1, -1, EV_KEY, BTN_SOUTH, 1},
      {"negative seconds", -1, 0, EV_KEY, BTN_SOUTH, 1},
  };
  for (const Case& c : cases) {
    // The bad record follows three good ones and is followed by a report. An empty result
    // therefore shows that the good events ahead of it are not handed out either.
    EvdevStream bad = good;
    bad.record(c.seconds, c.microseconds, c.type, c.code, c.value).report();
    EXPECT_FALSE(readStream(bad.bytes().data(), bad.bytes().size(), &events)) << c.what;
    EXPECT_TRUE(events.empty()) << c.what;
  }
}

TEST(EvdevPadFeed, EventsTakeEffectTogetherAtTheirReport) {
  PadFeed feed(gamepadDescription());
  EvdevStream stream;
  stream.key(BTN_SOUTH, true).axis(ABS_X, 32767).axis(ABS_Y, -32768);
  feedAll(feed, stream);
  // No report has been fed yet, so the key and both axes are still pending and the gamepad reads
  // as at rest.
  EXPECT_EQ(feed.gamepad().buttons, 0);
  EXPECT_EQ(feed.gamepad().thumbLX, 0);
  std::vector<Event> events;
  EvdevStream end;
  end.report();
  ASSERT_TRUE(readStream(end.bytes().data(), end.bytes().size(), &events));
  // apply returns true for the report that makes the pending events visible, which tells a caller
  // when the gamepad is worth reading again.
  EXPECT_TRUE(feed.apply(events[0]));
  EXPECT_EQ(feed.gamepad().buttons, kXInputA);
  EXPECT_EQ(feed.gamepad().thumbLX, 32767);
  // Linux counts Y downwards and XInput upwards, so the sign flips. Negating -32768 gives 32768,
  // which a 16-bit thumb value cannot hold, so the result has to end at 32767.
  EXPECT_EQ(feed.gamepad().thumbLY, 32767);  // pushed away: up
}

TEST(EvdevPadFeed, TheGamepadLayoutBecomesTheXInputGamepad) {
  struct Case {
    const char* what;
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;
    std::uint16_t buttons;
    std::int16_t thumbLY;
    std::int16_t thumbRX;
    std::uint8_t leftTrigger;
    std::uint8_t rightTrigger;
  };
  // The value is what the device reports and the last five columns are what XInput should show. A
  // pulled back stick turns 32767 into -32767, a hat at -1 sets the same bit as the d-pad's left
  // button, and a digital trigger counts as fully pulled, 255. Key value 2 is the kernel's
  // autorepeat and must keep the button held.
  const Case cases[] = {
      {"south", EV_KEY, BTN_SOUTH, 1, kXInputA, 0, 0, 0, 0},
      {"east", EV_KEY, BTN_EAST, 1, kXInputB, 0, 0, 0, 0},
      {"west", EV_KEY, BTN_WEST, 1, kXInputX, 0, 0, 0, 0},
      {"north", EV_KEY, BTN_NORTH, 1, kXInputY, 0, 0, 0, 0},
      {"a repeat holds", EV_KEY, BTN_TR, 2, kXInputRightShoulder, 0, 0, 0, 0},
      {"select", EV_KEY, BTN_SELECT, 1, kXInputBack, 0, 0, 0, 0},
      {"right stick button", EV_KEY, BTN_THUMBR, 1, kXInputRightThumb, 0, 0, 0, 0},
      {"d-pad button", EV_KEY, BTN_DPAD_LEFT, 1, kXInputDpadLeft, 0, 0, 0, 0},
      {"hat left", EV_ABS, ABS_HAT0X, -1, kXInputDpadLeft, 0, 0, 0, 0},
      {"hat down", EV_ABS, ABS_HAT0Y, 1, kXInputDpadDown, 0, 0, 0, 0},
      {"stick pulled back", EV_ABS, ABS_Y, 32767, 0, -32767, 0, 0, 0},
      {"right stick right", EV_ABS, ABS_RX, 32767, 0, 0, 32767, 0, 0},
      {"left trigger half", EV_ABS, ABS_Z, 128, 0, 0, 0, 128, 0},
      {"right trigger full", EV_ABS, ABS_RZ, 255, 0, 0, 0, 0, 255},
      {"digital left trigger", EV_KEY, BTN_TL2, 1, 0, 0, 0, 255, 0},
      {"a key no pad has", EV_KEY, KEY_A, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new feed for each row, because a feed keeps what is held and one row's button would show
    // up in the next.
    PadFeed feed(gamepadDescription());
    EvdevStream stream;
    stream.record(c.type, c.code, c.value).report();
    feedAll(feed, stream);
    const XInputGamepad& g = feed.gamepad();
    EXPECT_EQ(g.buttons, c.buttons) << c.what;
    EXPECT_EQ(g.thumbLY, c.thumbLY) << c.what;
    EXPECT_EQ(g.thumbRX, c.thumbRX) << c.what;
    EXPECT_EQ(g.leftTrigger, c.leftTrigger) << c.what;
    EXPECT_EQ(g.rightTrigger, c.rightTrigger) << c.what;
  }
}

TEST(EvdevPadFeed, JoysticksAndOddRangesReadSafely) {
  // A joystick: numbered buttons, the right stick on Z/RZ.
  PadDescription joystick;
  // No RX or RY is described here, and Z and RZ then drive the right stick where the gamepad above
  // used them as triggers. On a range of 0 to 255, Z at 255 is full right, 32767, and RZ at 0 is
  // full up, also 32767 once the vertical axis is flipped. The button six past BTN_TRIGGER gives
  // the left trigger its full 255.
  joystick.axes[ABS_X] = {0, 255};
  joystick.axes[ABS_Y] = {0, 255};
  joystick.axes[ABS_Z] = {0, 255};
  joystick.axes[ABS_RZ] = {0, 255};
  PadFeed feed(joystick);
  EvdevStream stream;
  stream.key(BTN_TRIGGER, true).key(BTN_TRIGGER + 6, true).axis(ABS_Z, 255).axis(ABS_RZ, 0).report();
  feedAll(feed, stream);
  EXPECT_EQ(feed.gamepad().buttons, kXInputA);
  EXPECT_EQ(feed.gamepad().leftTrigger, 255);
  EXPECT_EQ(feed.gamepad().thumbRX, 32767);
  EXPECT_EQ(feed.gamepad().thumbRY, 32767);

  // Empty and reversed ranges read 0; the widest range scales in 64 bits.
  PadDescription odd;
  // A range of 5 to 5 has width 0, which scaling would have to divide by. The last range is
  // 4294967295 wide, more than a 32-bit int can hold.
  odd.axes[ABS_X] = {5, 5};
  odd.axes[ABS_Y] = {10, -10};
  odd.axes[ABS_RX] = {INT_MIN, INT_MAX};
  PadFeed oddFeed(odd);
  EvdevStream values;
  values.axis(ABS_X, 5).axis(ABS_Y, 3).axis(ABS_RX, INT_MAX).report();
  feedAll(oddFeed, values);
  EXPECT_EQ(oddFeed.gamepad().thumbLX, 0);
  EXPECT_EQ(oddFeed.gamepad().thumbLY, 0);
  EXPECT_EQ(oddFeed.gamepad().thumbRX, 32767);
}

TEST(EvdevPadFeed, ADropLosesItsEventsAndAsksForTheStateAgain) {
  PadFeed feed(gamepadDescription());
  EvdevStream stream;
  // The first report shows A. After the drop, the release of south and the press of east are
  // thrown away up to and including the next report, so A stays held although the device has moved
  // on. That gap is why the feed asks for the state.
  stream.key(BTN_SOUTH, true).report().dropped().key(BTN_SOUTH, false).key(BTN_EAST, true).report();
  feedAll(feed, stream);
  EXPECT_EQ(feed.gamepad().buttons, kXInputA);
  EXPECT_TRUE(feed.resyncWanted());
  std::uint8_t keys[KEY_MAX / 8 + 1] = {};
  // The key map has one bit for each code, lowest bit first: BTN_EAST is 305, so it is bit 1 of
  // byte 38.
  keys[BTN_EAST / 8] |= 1 << (BTN_EAST % 8);
  std::int32_t axes[kAxisCount] = {};
  // setState replaces what the feed holds and does not add to it: A goes because its bit is clear,
  // B comes because its bit is set, and the request for a resync ends.
  feed.setState(keys, sizeof keys, axes);
  EXPECT_FALSE(feed.resyncWanted());
  EXPECT_EQ(feed.gamepad().buttons, kXInputB);

  // A report of more events than are kept is dropped like an overrun.
  EvdevStream flood;
  // The bound is inclusive, so this queues kMaxPending + 1 axis events, one more than the feed
  // keeps. The north button after them is lost with the rest, and B from the last state stays.
  for (std::size_t i = 0; i <= PadFeed::kMaxPending; ++i) flood.axis(ABS_X, 100);
  flood.key(BTN_NORTH, true).report();
  feedAll(feed, flood);
  EXPECT_EQ(feed.gamepad().buttons, kXInputB);
  EXPECT_EQ(feed.gamepad().thumbLX, 0);
  EXPECT_TRUE(feed.resyncWanted());
}

TEST(EvdevDevices, OnlyPadsAndJoysticksCount) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> axes;
    bool accelerometer;
    bool pad;
  };
  // A pad needs a pad or joystick button together with the X and Y axes. The accelerometer flag
  // overrules both, as the motion sensor row with BTN_SOUTH shows, and a touch pad has the axes
  // but none of the buttons.
  const Case cases[] = {
      {"a gamepad", {BTN_SOUTH, BTN_EAST}, {ABS_X, ABS_Y, ABS_RX}, false, true},
      {"a joystick", {BTN_TRIGGER}, {ABS_X, ABS_Y}, false, true},
      {"a pad's motion sensors", {}, {ABS_X, ABS_Y, ABS_Z}, true, false},
      {"a pad's motion sensors with buttons", {BTN_SOUTH}, {ABS_X, ABS_Y}, true, false},
      {"a touch pad", {BTN_TOUCH, BTN_LEFT}, {ABS_X, ABS_Y}, false, false},
      {"a keyboard", {KEY_A, KEY_SPACE}, {}, false, false},
      {"buttons without sticks", {BTN_SOUTH}, {ABS_Z}, false, false},
  };
  for (const Case& c : cases) {
    std::uint8_t keys[KEY_MAX / 8 + 1] = {};
    std::uint8_t axes[ABS_MAX / 8 + 1] = {};
    for (std::uint16_t k : c.keys) keys[k / 8] |= 1 << (k % 8);
    for (std::uint16_t a : c.axes) axes[a / 8] |= 1 << (a % 8);
    EXPECT_EQ(isGamePad(keys, sizeof keys, axes, sizeof axes, c.accelerometer), c.pad) << c.what;
  }
}

// Files that are no event devices, there at the start or arriving later,
// are looked at and left alone.
TEST(EvdevDevices, AWatchedFolderWithoutDevicesPlugsNothing) {
  // A start that fails must leave nothing half running, since the start on a real folder further
  // down has to succeed.
  EXPECT_FALSE(startDevices("/nonexistent/input"));
  ovn::test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("event0", "not a device"));
  ASSERT_TRUE(folder.writeFile("mouse0", "not a device"));
  ASSERT_TRUE(startDevices(folder.path().c_str()));
  EXPECT_TRUE(startDevices(folder.path().c_str()));  // already watching
  EXPECT_EQ(liveDeviceCount(), 0u);
  ASSERT_TRUE(folder.writeFile("event1", "not a device either"));
  platform::window::Message message;
  // Peeking for a message is what gives the watch its turn to see event1. Without this call the
  // count below would say nothing about the late file.
  EXPECT_FALSE(platform::window::peekMessage(&message, true));  // the watch looked and found no pad
  EXPECT_EQ(liveDeviceCount(), 0u);
  // The watch belongs to the process, not to this test, so it is ended before the folder goes out
  // of scope. The second call checks that stopping with nothing running does no harm.
  stopDevices();
  stopDevices();
}

}  // namespace
}  // namespace platform::input::evdev

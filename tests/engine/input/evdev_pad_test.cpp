// A recorded stream of a Linux game pad's events replayed into the pad
// path: the pad arrives as an XInput pad, the pad controller claims it and
// reads its reports; a truncated or malformed recording changes nothing.
#include <gtest/gtest.h>
#include <linux/input.h>

#include "engine/input/pad_buttons.h"
#include "platform/input/evdev.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/evdev_stream_writer.h"
#include "tests/support/temp_directory.h"

namespace input_test {
namespace {

using ovn::Controller;
using ovn::test::EvdevStream;
using platform::input::evdev::ReplayPad;

class EvdevPadTest : public InputTest {
protected:
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(folder_.writeFile(name, bytes));
    return folder_.join(name);
  }
  ovn::test::TempDirectory folder_;
};

TEST_F(EvdevPadTest, ARecordedStreamDrivesThePadTheControllerReads) {
  Controller& c = startController();
  auto pad = std::make_unique<ReplayPad>(ovn::test::gamepadDescription());
  ASSERT_NE(pad->id(), 0u);
  c.update(0.0f);  // the arrival was broadcast: the rescan claims the pad
  ASSERT_EQ(c.getDeviceCount(), 1);
  ASSERT_EQ(c.slot(1).devicePort, 0);

  EvdevStream first;
  first.key(BTN_SOUTH, true).report().axis(ABS_X, 32767).axis(ABS_Y, -32768).report();
  ASSERT_TRUE(pad->feedFile(write("first.events", first.bytes()).c_str()));
  c.update(0.0f);
  const std::uint64_t stickBits = ovn::PAD_LS_RIGHT | ovn::PAD_LS_UP;
  EXPECT_EQ(c.slot(1).held, ovn::PAD_CROSS | ovn::PAD_MENU_CROSS | stickBits);
  EXPECT_GT(c.getStickAxis(1, 0, 0), 0.99f);
  EXPECT_GT(c.getStickAxis(1, 0, 1), 0.99f);  // pushed away reads as up

  EvdevStream second;
  second.key(BTN_SOUTH, false).key(BTN_START, true).axis(ABS_X, 0).axis(ABS_Y, 0).report();
  const std::vector<std::uint8_t>& bytes = second.bytes();
  // A cut recording, one with a record no pad writes, a folder and a file
  // that is not there are refused and change nothing.
  EvdevStream bad = second;
  bad.record(EvdevStream::kKey, BTN_EAST, 7).report();
  EXPECT_FALSE(pad->feedFile(write("cut.events", {bytes.begin(), bytes.end() - 5}).c_str()));
  EXPECT_FALSE(pad->feedFile(write("bad.events", bad.bytes()).c_str()));
  EXPECT_FALSE(pad->feedFile(folder_.path().c_str()));
  EXPECT_FALSE(pad->feedFile(folder_.join("missing.events").c_str()));
  c.update(0.0f);
  EXPECT_EQ(c.slot(1).held, ovn::PAD_CROSS | ovn::PAD_MENU_CROSS | stickBits);

  ASSERT_TRUE(pad->feedFile(write("second.events", bytes).c_str()));
  c.update(0.0f);
  EXPECT_EQ(c.slot(1).held, ovn::PAD_START);
  EXPECT_EQ(c.slot(1).pressed, ovn::PAD_START);
  EXPECT_EQ(c.getStickAxis(1, 0, 0), 0.0f);

  // The pad leaves: the controller rescans and falls back to the keyboard.
  pad.reset();
  c.update(0.0f);
  EXPECT_EQ(c.getDeviceCount(), 0);
  EXPECT_EQ(c.getCurrentPad(), 0u);
}

}  // namespace
}  // namespace input_test

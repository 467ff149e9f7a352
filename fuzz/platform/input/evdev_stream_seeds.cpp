// Seeds of evdev_stream: a gamepad's presses, stick moves and hat with its
// reports; a drop in the middle; a joystick with its right stick on Z/RZ; a
// pad with empty, reversed and the widest ranges; a cut stream.

#include <linux/input.h>

#include <climits>

#include "fuzz/platform/input/evdev_stream_input.h"
#include "fuzz/seeds.h"
#include "tests/support/evdev_stream_writer.h"

OVN_FUZZ_SEEDS(evdev_stream) {
  using evdev_stream_fuzz::input;
  using ovn::test::EvdevStream;
  const platform::input::evdev::PadDescription pad = ovn::test::gamepadDescription();
  std::vector<ovn::fuzz::Seed> seeds;

  EvdevStream play;
  play.key(BTN_SOUTH, true).axis(ABS_X, 20000).axis(ABS_Y, -32768).report();
  play.axis(ABS_HAT0X, -1).axis(ABS_Z, 200).key(BTN_TL2, true).report();
  play.key(BTN_SOUTH, false).axis(ABS_HAT0X, 0).record(EvdevStream::kKey, BTN_EAST, 2).report();
  seeds.push_back(input(pad, play.bytes()));

  EvdevStream drop;
  drop.key(BTN_NORTH, true).report().dropped().key(BTN_NORTH, false).report().key(BTN_WEST, true).report();
  seeds.push_back(input(pad, drop.bytes()));

  platform::input::evdev::PadDescription joystick;
  for (std::uint32_t axis : {ABS_X, ABS_Y, ABS_Z, ABS_RZ}) joystick.axes[axis] = {0, 255};
  EvdevStream stick;
  stick.key(BTN_TRIGGER, true).key(BTN_TRIGGER + 7, true).axis(ABS_Z, 0).axis(ABS_RZ, 255).report();
  seeds.push_back(input(joystick, stick.bytes()));

  platform::input::evdev::PadDescription odd;
  odd.axes[ABS_X] = {7, 7};
  odd.axes[ABS_Y] = {100, -100};
  odd.axes[ABS_RX] = {INT_MIN, INT_MAX};
  EvdevStream extremes;
  extremes.axis(ABS_X, INT_MIN).axis(ABS_Y, INT_MAX).axis(ABS_RX, INT_MIN).report();
  seeds.push_back(input(odd, extremes.bytes()));

  ovn::fuzz::Seed cut = input(pad, play.bytes());
  cut.resize(cut.size() - 7);
  seeds.push_back(cut);
  return seeds;
}

/*
 * Appends input event records to a byte buffer under a running clock, and describes a matching
 * pad. The calls chain, and a report closes a group of events before the clock moves on.
 */
#include "tests/support/evdev_stream_writer.h"

#include <linux/input.h>

#include <cstring>

namespace ovn::test {

EvdevStream& EvdevStream::record(std::uint16_t type, std::uint16_t code, std::int32_t value) {
  // The clock starts at 1,000,000, written as 1 second and 0 microseconds; after one report it
  // gives 1 and 1000.
  return record(microseconds_ / 1'000'000, microseconds_ % 1'000'000, type, code, value);
}

EvdevStream& EvdevStream::record(std::int64_t seconds, std::int64_t micros, std::uint16_t type, std::uint16_t code,
                                 std::int32_t value) {
  std::uint8_t r[platform::input::evdev::kRecordSize];
  std::memcpy(r, &seconds, 8);
  std::memcpy(r + 8, &micros, 8);
  std::memcpy(r + 16, &type, 2);
  std::memcpy(r + 18, &code, 2);
  std::memcpy(r + 20, &value, 4);
  bytes_.insert(bytes_.end(), r, r + sizeof r);
  return *this;
}

EvdevStream& EvdevStream::report() {
  // Written before the clock moves, so the report carries the same time as the events it closes.
  record(kSyn, kReport, 0);
  microseconds_ += 1000;
  return *this;
}

platform::input::evdev::PadDescription gamepadDescription(const std::string& name) {
  platform::input::evdev::PadDescription d;
  d.name = name;
  d.vendor = 0x045E;
  d.product = 0x028E;
  for (std::uint32_t axis : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) d.axes[axis] = {-32768, 32767};
  for (std::uint32_t axis : {ABS_Z, ABS_RZ}) d.axes[axis] = {0, 255};
  for (std::uint32_t axis : {ABS_HAT0X, ABS_HAT0Y}) d.axes[axis] = {-1, 1};
  return d;
}

}  // namespace ovn::test

#pragma once
// Writes recorded streams of Linux input events (input_event records of a
// 64-bit machine, in its byte order: seconds and microseconds, type, code,
// value), as reading a game pad's event device gives them, and the
// description of a pad with the axes of the Linux gamepad layout.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/evdev.h"

namespace ovn::test {

class EvdevStream {
public:
  // Event types and codes of the records written here (the kernel's).
  static constexpr std::uint16_t kSyn = 0, kKey = 1, kAbs = 3;
  static constexpr std::uint16_t kReport = 0, kDropped = 3;

  // A record at the current time; time moves on a millisecond per report.
  EvdevStream& record(std::uint16_t type, std::uint16_t code, std::int32_t value);
  // A record at a time of its own (bad ones included).
  EvdevStream& record(std::int64_t seconds, std::int64_t microseconds, std::uint16_t type, std::uint16_t code,
                      std::int32_t value);
  EvdevStream& key(std::uint16_t code, bool down) { return record(kKey, code, down ? 1 : 0); }
  EvdevStream& axis(std::uint16_t code, std::int32_t value) { return record(kAbs, code, value); }
  // SYN_REPORT: the events before it take effect together.
  EvdevStream& report();
  // SYN_DROPPED: the kernel's buffer ran over.
  EvdevStream& dropped() { return record(kSyn, kDropped, 0); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t microseconds_ = 1'000'000;
};

// A pad of the gamepad layout: sticks X/Y and RX/RY over -32768..32767,
// triggers Z/RZ over 0..255 and hat 0 over -1..1, named as given, of
// vendor 0x045E and product 0x028E.
platform::input::evdev::PadDescription gamepadDescription(const std::string& name = "Test Pad");

}  // namespace ovn::test

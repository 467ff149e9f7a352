#pragma once
// The fuzz input of evdev_stream: the ranges of the eight axes a pad reads
// (X, Y, Z, RX, RY, RZ, hat 0 X and Y; minimum and maximum, 32 bits each,
// 64 bytes), then a recorded stream of input_event records.

#include <linux/input.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/input/evdev.h"

namespace evdev_stream_fuzz {

inline constexpr std::uint32_t kAxes[8] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
inline constexpr std::size_t kRangeBytes = 64;

inline std::vector<std::uint8_t> input(const platform::input::evdev::PadDescription& pad,
                                       const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> bytes(kRangeBytes);
  for (std::size_t i = 0; i < 8; ++i) {
    std::memcpy(&bytes[i * 8], &pad.axes[kAxes[i]].minimum, 4);
    std::memcpy(&bytes[i * 8 + 4], &pad.axes[kAxes[i]].maximum, 4);
  }
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  return bytes;
}

}  // namespace evdev_stream_fuzz

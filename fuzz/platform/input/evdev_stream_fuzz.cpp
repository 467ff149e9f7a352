// Recorded streams of a Linux game pad's events, with the ranges of its
// axes, from raw bytes: the reader refuses a bad stream whole, and a stream
// it takes drives the pad's state without reading past anything, whatever
// the ranges (empty, reversed, the widest).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/platform/input/evdev_stream_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace evdev = platform::input::evdev;
  using evdev_stream_fuzz::kAxes;
  using evdev_stream_fuzz::kRangeBytes;
  if (size < kRangeBytes) return 0;
  evdev::PadDescription pad;
  for (std::size_t i = 0; i < 8; ++i) {
    std::memcpy(&pad.axes[kAxes[i]].minimum, data + i * 8, 4);
    std::memcpy(&pad.axes[kAxes[i]].maximum, data + i * 8 + 4, 4);
  }
  std::vector<evdev::Event> events;
  const std::size_t streamSize = size - kRangeBytes;
  if (!evdev::readStream(data + kRangeBytes, streamSize, &events)) {
    if (!events.empty()) std::abort();
    return 0;
  }
  if (events.size() != streamSize / evdev::kRecordSize) std::abort();
  evdev::PadFeed feed(pad);
  for (const evdev::Event& e : events) feed.apply(e);
  const platform::input::XInputGamepad& g = feed.gamepad();
  // Sticks never reach -32768: they scale to -32767..32767.
  if (g.thumbLX == -32768 || g.thumbLY == -32768 || g.thumbRX == -32768 || g.thumbRY == -32768) std::abort();
  return 0;
}

#pragma once
// XemuPad: the emulated pad, a process-wide singleton with four ports, one
// per entry of the device layer. Each port holds the device layer's
// normalised reading, a held word of emulated-pad bits and four stick axes;
// the pad controller reads the ports through its pad bindings.
//
// Emulated-pad bits: 0 Square, 1 Cross, 2 Circle, 3 Triangle, 4 L1, 5 R1,
// 6 L2, 7 R2, 8 Select, 9 Start, 10 L3, 11 R3, 12 d-pad left, 13 right,
// 14 down, 15 up; the held word adds 16 left X negative, 17 left X positive,
// 18 left Y negative, 19 left Y positive, 20..23 the same for the right
// stick. A direction engages beyond 0.8 and holds until the value falls
// back to 0.5.
//
// Threads: the frame thread, inside the pad controller's update.

#include <cstdint>

#include "engine/input/input_device.h"

namespace ovn {

// The normalised reading of one port, as the device layer fills it.
struct XemuPadRaw {
  float leftX = 0.0f, leftY = 0.0f;  // -1..1, positive right and up
  float rightX = 0.0f, rightY = 0.0f;
  float spare = 0.0f;  // always 0
  float leftTrigger = 0.0f, rightTrigger = 0.0f;  // 0..100
  std::uint64_t buttons = 0;                      // emulated-pad bits 0..15
};

class XemuPad {
public:
  static constexpr std::int32_t kPortCount = 4;
  // Held-word bit numbers are 0..31; this one is never held.
  static constexpr std::uint32_t kNoBit = 0xFFFF;

  // Nothing when it exists; otherwise allocates it (tag "XemuPad", current
  // allocator), clears everything and reads each port once into raw
  // without marking it connected.
  static void create();
  static void destroy();
  static XemuPad* getInstance();

  // Reads the four ports. A port that does not connect keeps its last held
  // word and axes; readers check isConnected first.
  void update();

  bool isConnected(std::int32_t port) const { return validPort(port) && connected_[port] != 0; }
  // Whether bit (0..31) is held; false for kNoBit and outside the ports.
  bool isHeld(std::int32_t port, std::uint32_t bit) const;
  std::uint32_t getHeld(std::int32_t port) const { return validPort(port) ? held_[port] : 0; }
  // Axis 0..3: left X, left Y, right X, right Y; 0 outside.
  float getAxis(std::int32_t port, std::int32_t axis) const;
  // The raw button word; 0 when the port is not connected.
  std::uint64_t getRawButtons(std::int32_t port) const;
  // The device layer's kind of the port's entry.
  InputDeviceKind getKind(std::int32_t port) const;

private:
  XemuPad() = default;
  ~XemuPad() = default;
  XemuPad(const XemuPad&) = delete;
  XemuPad& operator=(const XemuPad&) = delete;
  static bool validPort(std::int32_t port) { return port >= 0 && port < kPortCount; }

  std::uint8_t connected_[kPortCount] = {};
  XemuPadRaw raw_[kPortCount];
  std::uint32_t held_[kPortCount] = {};
  float axes_[kPortCount][5] = {};
};

}  // namespace ovn

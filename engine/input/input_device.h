#pragma once
// InputDevice: the owner of the operating system's input devices (keyboard,
// mouse and the game pads), a process-wide singleton.
//
// So far it carries the background-input switch: while it is set pads are
// read whatever window is in front; while it is clear they read as
// disconnected unless the game window is the foreground window. It starts
// set; the application copies the window setting "EnableBackgroundInput"
// into it at start-up and the option screens change both together.
//
// Threads: create and destroy run while no other thread uses the device.
// The switch may be written and read from any thread.

#include <atomic>
#include <cstdint>

namespace ovn {

class InputDevice {
public:
  // Nothing when the device exists; otherwise allocates it (tag
  // "emu:::InputDevice", current allocator) with background input on. The
  // instance stays null when the allocation fails.
  static void create();
  // Deletes the device and clears the instance; nothing when absent.
  static void destroy();
  // The device, or null.
  static InputDevice* getInstance();

  void setBackgroundInput(bool on) { backgroundInput_.store(on ? 1 : 0, std::memory_order_relaxed); }
  bool isBackgroundInput() const { return backgroundInput_.load(std::memory_order_relaxed) != 0; }

private:
  InputDevice() = default;
  ~InputDevice() = default;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  std::atomic<std::uint8_t> backgroundInput_{1};
};

}  // namespace ovn

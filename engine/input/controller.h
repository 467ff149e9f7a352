#pragma once
// Controller: the engine's pad controller, five uniform pad slots fed by the
// keyboard, the mouse and the game pads of the device layer.
//
// Built so far: the singleton, the slots' keyboard bindings (slot 0, the
// keyboard pad: 40 key codes) and pad bindings (32 bit numbers per slot),
// the device count and the devices-changed callback through which the pad
// layer re-applies its bindings. Reading the devices, remaps, repeats and the
// per-frame update come with the input device Parts.
//
// Threads: the frame thread.

#include <cstdint>

namespace ovn {

class Controller {
public:
  static constexpr std::int32_t kSlotCount = 5;
  static constexpr std::int32_t kKeyBindingCount = 40;
  static constexpr std::int32_t kPadBindingCount = 32;

  struct PadSlot {
    std::uint16_t keyBindings[kKeyBindingCount] = {};
    std::uint16_t padBindings[kPadBindingCount] = {};
  };

  // Creates the singleton (tag "Controller", current allocator) unless it
  // exists.
  static void create();
  static void destroy();
  static Controller* getInstance();

  // Copies 40 key codes into the keyboard pad (slot 0).
  void setKeyBindings(const std::uint16_t* table);
  // Copies 32 bit numbers into pad (0..4; others are ignored).
  void setPadBindings(std::int32_t pad, const std::uint16_t* table);

  const PadSlot& slot(std::int32_t pad) const { return slots_[pad]; }
  // Game pads the device layer has found.
  std::int32_t deviceCount() const { return deviceCount_; }
  void setDeviceCount(std::int32_t count) { deviceCount_ = count; }

  // Called after the device layer rescans its devices; null for none.
  void (*onDevicesChanged_)(bool) = nullptr;

private:
  Controller() = default;
  ~Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  PadSlot slots_[kSlotCount];
  std::int32_t deviceCount_ = 0;
};

}  // namespace ovn

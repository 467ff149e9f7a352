#pragma once
// Mouse: the cursor in the client coordinates of the device layer's window,
// this frame's movement and wheel, and eight buttons with held and
// pressed-this-frame masks; a process-wide singleton.
//
// Threads: created, updated, read and destroyed on the frame thread, inside
// the pad controller's update.

#include <cstdint>

#include "platform/input/input.h"

namespace ovn {

class Mouse {
public:
  // Nothing when it exists; otherwise allocates it (tag "Mouse", current
  // allocator), all zero. Stays null when the allocation fails.
  static void create();
  static void destroy();
  static Mouse* getInstance();

  // One frame: the cursor (kept as it was when the window or the cursor
  // cannot be read), then the device's movement and buttons.
  void update();

  std::int32_t getDeltaX() const { return state_.dx; }
  std::int32_t getDeltaY() const { return state_.dy; }
  // -1, 0 or 1 by the sign of this frame's wheel movement.
  std::int32_t getWheel() const { return (state_.wheel > 0) - (state_.wheel < 0); }
  bool isHeld(std::int32_t n) const { return n >= 0 && n < 8 && (held_ >> n & 1u); }
  bool isPressed(std::int32_t n) const { return n >= 0 && n < 8 && (pressed_ >> n & 1u); }

  void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
  bool isEnabled() const { return enabled_ != 0; }

  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  platform::input::MouseState state_;
  platform::input::MouseState previous_;
  std::uint32_t held_ = 0;
  std::uint32_t pressed_ = 0;
  std::uint8_t enabled_ = 0;
  std::uint8_t inside_ = 0;  // the cursor lies in the client area

private:
  Mouse() = default;
  ~Mouse() = default;
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;
};

}  // namespace ovn

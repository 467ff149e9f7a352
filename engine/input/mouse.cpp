/*
 * Keeps the cursor position, the frame's movement and the button masks, refreshed by one update
 * per frame. update takes the window and the mouse state from InputDevice, so without that device
 * or its window only the movement state is cleared and the position and masks keep their values.
 */
#include "engine/input/mouse.h"

#include <atomic>
#include <new>

#include "engine/core/memory.h"
#include "engine/input/input_device.h"
#include "platform/window/desktop.h"
#include "platform/window/window_class.h"

namespace ovn {
namespace {

std::atomic<Mouse*> mouseInstance{nullptr};

}  // namespace

void Mouse::create() {
  if (mouseInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(Mouse), "Mouse", memory::getCurrentAllocator());
  if (!block) return;
  mouseInstance.store(new (block) Mouse(), std::memory_order_release);
}

void Mouse::destroy() {
  Mouse* mouse = mouseInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!mouse) return;
  mouse->~Mouse();
  memory::release(mouse);
}

Mouse* Mouse::getInstance() { return mouseInstance.load(std::memory_order_acquire); }

void Mouse::update() {
  previous_ = state_;
  // Cleared before any early return, so a frame without a reading reports no movement or wheel.
  state_ = platform::input::MouseState{};
  InputDevice* device = InputDevice::getInstance();
  platform::window::Window* window = device ? device->getWindow() : nullptr;
  // The cursor's screen position made relative to the client area; without
  // a window there is no client area to convert into.
  if (!window) return;
  std::int32_t sx = 0, sy = 0;
  platform::window::cursorPosition(&sx, &sy);
  const platform::window::Rect client = window->clientRect();
  x_ = sx - client.left;
  y_ = sy - client.top;
  inside_ = x_ >= 0 && x_ < client.width() && y_ >= 0 && y_ < client.height();
  if (!device->readMouse(&state_)) return;
  for (std::uint32_t n = 0; n < 8; ++n) {
    const std::uint32_t bit = 1u << n;
    if (state_.buttons[n] & 0x80) {
      // held_ still describes the previous reading here. Button 1 down for two frames sets bit 0x2
      // of pressed_ on the first and clears it on the second, while held_ keeps it.
      if (held_ & bit) {
        pressed_ &= ~bit;
      } else {
        pressed_ |= bit;
        held_ |= bit;
      }
    } else {
      held_ &= ~bit;
      pressed_ &= ~bit;
    }
  }
}

}  // namespace ovn

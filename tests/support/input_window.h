#pragma once
// The game window the input device layer binds to, for input tests: a
// window of a class whose procedure is the graphics device's, a graphics
// device (not initialised) holding it as its main window, the window in
// front, the virtual input board empty. The destructor takes all of it down
// again and empties the board and the HID bus, so the next test starts from
// nothing plugged.
//
// Header-only: the test programs that use it link the renderer, the input
// stand-in and the window stand-in already.

#include "engine/render/device/graphics_device.h"
#include "platform/hid/virtual_bus.h"
#include "platform/input/virtual_board.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "platform/window/window_class.h"

namespace ovn::test {

class InputWindow {
public:
  static constexpr const char* kClassName = "InputTestWindow";

  InputWindow() {
    platform::input::board::reset();
    platform::hid::bus::reset();
    platform::window::WindowClass windowClass;
    windowClass.name = kClassName;
    windowClass.procedure = &GraphicsDevice::windowProcedure;
    platform::window::registerClass(windowClass);
    window_ = platform::window::createWindow(0, kClassName, "input", platform::window::kStyleCaption, 100, 50, 1296,
                                             759, nullptr, nullptr, nullptr);
    if (!GraphicsDevice::getInstance()) {
      GraphicsDevice::create();
      ownsDevice_ = true;
    }
    GraphicsDevice::getInstance()->window_ = window_;
    platform::window::setForegroundWindow(window_);
  }

  ~InputWindow() {
    if (GraphicsDevice* device = GraphicsDevice::getInstance()) {
      device->setDeviceChangeCallback(nullptr);
      device->window_ = nullptr;
      if (ownsDevice_) GraphicsDevice::destroy();
    }
    platform::window::destroyWindow(window_);
    platform::window::unregisterClass(kClassName);
    platform::window::resetDesktop();
    platform::window::clearMessageQueue();
    platform::input::board::reset();
    platform::hid::bus::reset();
  }

  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  platform::window::Window* window() const { return window_; }

private:
  platform::window::Window* window_ = nullptr;
  bool ownsDevice_ = false;
};

}  // namespace ovn::test

#pragma once
// Input tests over the virtual input board: the game window in front, the
// device layer or the whole pad controller started on it, and every input
// singleton taken down again at the end.

#include <gtest/gtest.h>


#include "engine/input/controller.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/xemu_pad.h"
#include "platform/input/virtual_board.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/input_window.h"

namespace input_test {

namespace board = platform::input::board;

using ovn::test::eventually;

class InputTest : public ::testing::Test {
protected:
  void TearDown() override {
    ovn::Controller::destroy();
    ovn::InputDevice::destroy();
    ovn::XemuPad::destroy();
    ovn::Keyboard::destroy();
    ovn::Mouse::destroy();
    ovn::GameKeyboard::destroy();
  }

  // The device layer alone, started on the window.
  ovn::InputDevice& startDevice() {
    ovn::InputDevice::create();
    ovn::InputDevice* device = ovn::InputDevice::getInstance();
    EXPECT_TRUE(device->init(nullptr, window_.window()));
    return *device;
  }
  // The pad controller with everything under it.
  ovn::Controller& startController() {
    ovn::Controller::create();
    return *ovn::Controller::getInstance();
  }
  // The first pad's reading after one read of the device layer.
  static ovn::XemuPadRaw readPort(ovn::InputDevice& device, std::int32_t port, bool* connected = nullptr) {
    ovn::XemuPadRaw r;
    const bool c = device.readPad(port, r);
    if (connected) *connected = c;
    return r;
  }

  ovn::test::InputWindow window_;
};

}  // namespace input_test

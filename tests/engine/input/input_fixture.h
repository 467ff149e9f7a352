#pragma once
// Input tests over the virtual input board: the game window in front, the
// device layer or the whole pad controller started on it, and every input
// singleton taken down again at the end.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/input/controller.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/xemu_pad.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace input_test {

namespace board = platform::input::board;

// Polls done() until it holds; false after 30 s of real time, so a wait for
// another thread fails instead of hanging.
template <class Done>
bool eventually(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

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

#pragma once
// The engine's pad controller for tests of menu cursors: a frame with some
// buttons pressed is set on the current pad, the cursor steps, and the
// buttons are released again.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/controller.h"

namespace vask::test {

class MenuPadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Controller::create();
    input_ = ovn::Controller::getInstance();
    ASSERT_NE(input_, nullptr);
  }
  void TearDown() override { ovn::Controller::destroy(); }
  // step runs with bits pressed on the current pad for one frame.
  template <class Step>
  void pressed(std::uint64_t bits, Step&& step) {
    ovn::Controller::PadSlot& pad = input_->slot(static_cast<std::int32_t>(input_->getCurrentPad()));
    pad.pressed = bits;
    step();
    pad.pressed = 0;
  }
  ovn::Controller* input_ = nullptr;
};

}  // namespace vask::test

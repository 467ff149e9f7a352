/*
 * Starts the graphics device afresh for each test and stops it afterwards. Faults, desktop and
 * clock are put into a known state before the device is created, and the recorded errors are
 * judged last, so those raised while the device is destroyed count too.
 */
#pragma once
// A started graphics device (window, graphics context, device and swap chain
// of the stand-ins) for tests of the device's helpers.

#include <gtest/gtest.h>

#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {

class RenderDeviceTest : public ::testing::Test {
protected:
  platform::d3d11::RecordingScope recording_{platform::d3d11::RecordLevel::Full};
  platform::d3d11::ValidationWatch validation_;

  void SetUp() override {
    platform::d3d11::resetFaults();
    platform::window::resetDesktop();
    platform::clock::setManual(true);
    GraphicsDevice::create();
    ASSERT_NE(GraphicsDevice::getInstance(), nullptr);
    // A fatal failure here skips the test body but not TearDown, so destroy() also runs after a
    // failed initialize.
    ASSERT_TRUE(GraphicsDevice::getInstance()->initialize(GraphicsSettings{}));
    device_ = GraphicsContext::getInstance()->getDevice();
    immediate_ = GraphicsContext::getInstance()->getImmediateContext();
  }
  void TearDown() override {
    GraphicsDevice::destroy();
    platform::window::clearMessageQueue();
    platform::d3d11::resetFaults();
    platform::clock::setManual(false);
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // Borrowed from GraphicsContext once the device is initialized; not released here.
  platform::d3d11::Device* device_ = nullptr;
  platform::d3d11::DeviceContext* immediate_ = nullptr;
};

}  // namespace ovn

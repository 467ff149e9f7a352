#pragma once
// Shared pieces of the device stand-in's tests: a device made with the
// default switches (the small vertex/pixel shader pair is the typical
// scene's).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/platform/d3d11/validation_check.h"
#include "tests/support/d3d11_scene.h"

namespace d3d11_test {

using namespace platform::d3d11;

using ovn::test::kColorLayout;
using ovn::test::kColorPs;
using ovn::test::kColorVs;
using ovn::test::kColorPsBlob;
using ovn::test::kColorVsBlob;

// A device at the default switches with full recording, released at the
// end of the test; the test fails when objects of it are still alive then,
// or when a validation error it did not expect was reported.
class DeviceTest : public ::testing::Test {
protected:
  RecordingScope recording_{RecordLevel::Full};
  ValidationWatch validation_;

  void SetUp() override {
    resetFaults();
    ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device_, &level_, &context_),
              kOk);
  }
  void TearDown() override {
    if (context_ != nullptr) context_->clearState();
    if (device_ != nullptr) {
      EXPECT_EQ(liveObjectCount(device_), 0u) << "objects left alive";
    }
    if (context_ != nullptr) context_->release();
    if (device_ != nullptr) device_->release();
    resetFaults();
    expectOnlyExpectedErrors(validation_);
  }

  Buffer* makeBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t bind, std::uint32_t cpu,
                     const void* data = nullptr) {
    BufferDesc d;
    d.byteWidth = bytes;
    d.usage = usage;
    d.bindFlags = bind;
    d.cpuAccessFlags = cpu;
    SubresourceData init{data, 0, 0};
    Buffer* b = nullptr;
    EXPECT_EQ(device_->createBuffer(d, data != nullptr ? &init : nullptr, &b), kOk);
    return b;
  }

  Texture2D* makeTexture(std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t bind,
                         std::uint32_t usage = kUsageDefault, std::uint32_t cpu = 0,
                         const SubresourceData* init = nullptr) {
    Texture2DDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.bindFlags = bind;
    d.usage = usage;
    d.cpuAccessFlags = cpu;
    Texture2D* t = nullptr;
    EXPECT_EQ(device_->createTexture2D(d, init, &t), kOk);
    return t;
  }

  // A D24S8 depth target of w x h and its view (the test releases both).
  DepthStencilView* makeDepthTarget(std::uint32_t w, std::uint32_t h, Texture2D** texture) {
    *texture = makeTexture(w, h, kFormatR24G8Typeless, kBindDepthStencil);
    DepthStencilViewDesc d;
    d.format = kFormatD24UnormS8Uint;
    d.viewDimension = kDsvDimensionTexture2D;
    DepthStencilView* view = nullptr;
    EXPECT_EQ(device_->createDepthStencilView(*texture, &d, &view), kOk);
    return view;
  }

  Device* device_ = nullptr;
  DeviceContext* context_ = nullptr;
  std::uint32_t level_ = 0;
};

}  // namespace d3d11_test

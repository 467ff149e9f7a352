#pragma once
// Shared pieces of the device stand-in's tests: a device made with the
// default switches, and a small vertex/pixel shader pair.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/shader_blob.h"

namespace d3d11_test {

using namespace platform::d3d11;

inline constexpr SignatureDecl kColorVsInputs[] = {parameter("POSITION", 0, 0), parameter("COLOR", 0, 1)};
inline constexpr SignatureDecl kColorVsOutputs[] = {parameter("SV_Position", 0, 0, kSystemValuePosition),
                                                    parameter("COLOR", 0, 1)};
inline constexpr VariableDecl kMatrixVariables[] = {variable("gVPMatrix", 0, 64)};
inline constexpr ConstantBufferDecl kColorVsBuffers[] = {constantBuffer("$Globals", 64, 0, kMatrixVariables)};
inline constexpr ShaderDecl kColorVs = graphicsShader(kStageVertex, 31, kColorVsInputs, kColorVsOutputs,
                                                      kColorVsBuffers);
inline constexpr auto kColorVsBlob = compileShaderBlob<kColorVs>();

inline constexpr SignatureDecl kColorPsOutputs[] = {parameter("SV_Target", 0, 0, kSystemValueTarget)};
inline constexpr BindingDecl kColorPsBindings[] = {sampler("samp0", 0), texture("colorMap", 0)};
inline constexpr ShaderDecl kColorPs = graphicsShader(kStagePixel, 5, kColorVsOutputs, kColorPsOutputs, {},
                                                      kColorPsBindings);
inline constexpr auto kColorPsBlob = compileShaderBlob<kColorPs>();

inline constexpr InputElementDesc kColorLayout[] = {
    {"POSITION", 0, kFormatR32G32B32Float, 0, 0, kInputPerVertexData, 0},
    {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, kAppendAlignedElement, kInputPerVertexData, 0},
};

// A device at the default switches, released at the end of the test; the
// test fails when objects of it are still alive then.
class DeviceTest : public ::testing::Test {
protected:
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
                         std::uint32_t usage = kUsageDefault, std::uint32_t cpu = 0) {
    Texture2DDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.bindFlags = bind;
    d.usage = usage;
    d.cpuAccessFlags = cpu;
    Texture2D* t = nullptr;
    EXPECT_EQ(device_->createTexture2D(d, nullptr, &t), kOk);
    return t;
  }

  Device* device_ = nullptr;
  DeviceContext* context_ = nullptr;
  std::uint32_t level_ = 0;
};

}  // namespace d3d11_test

#pragma once
// A started graphics device with a render context on its immediate context,
// so that draws land in the stand-in's draw log at once, and readers of the
// constant bytes a draw saw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {

class ShaderTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    context_ = new RenderContext(immediate_, nullptr);
    platform::d3d11::clearDrawLog(immediate_);
  }
  void TearDown() override {
    delete context_;
    RenderDeviceTest::TearDown();
  }

  // Draws once (uploading the bound program's blocks) and returns the record.
  // The draw only shows what is bound, which need not be a whole pipeline.
  platform::d3d11::DrawRecord drawOnce() {
    const platform::d3d11::ExpectErrors probe({platform::d3d11::ErrorCode::DrawWithoutVertexShader});
    platform::d3d11::clearDrawLog(immediate_);
    context_->applyState();
    immediate_->draw(3, 0);
    EXPECT_EQ(platform::d3d11::drawCount(immediate_), 1u);
    return platform::d3d11::lastDraw(immediate_).value_or(platform::d3d11::DrawRecord{});
  }

  // The bytes of the constant buffer a stage had at slot when the draw ran
  // (empty once they were written again).
  std::vector<std::uint8_t> constantBytes(const platform::d3d11::StageSnapshot& stage, std::uint32_t slot) {
    for (const auto& [index, buffer] : stage.constantBuffers) {
      if (index == slot) return platform::d3d11::contentsSeen(immediate_, buffer);
    }
    return {};
  }

  RenderContext* context_ = nullptr;
};

inline float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  float value = -12345.0f;
  if (offset + sizeof(float) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(float));
  return value;
}

inline std::uint32_t bitsAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0xFFFFFFFFu;
  if (offset + sizeof(value) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

}  // namespace ovn

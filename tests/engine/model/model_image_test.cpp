// A model drawn through the 3D layers by the device stand-in's rasteriser:
// the frame captured after the 3D layers and the presented frame, each
// compared with its stored image (tests/support/expected_image.h says how to
// regenerate them).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/resource/resolve_texture.h"
#include "platform/d3d11/raster.h"
#include "platform/window/window.h"
#include "tests/engine/model/model_draw_fixture.h"
#include "tests/support/expected_image.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// The fixture's shaders (kernels 100 and 200): the triangle's POSITION
// (1, 0, 0), (0, 1, 0), (0, 0, 1) placed on the screen as it stands, each
// vertex's own colour from its position, the pixel shader's constant
// colour mixed in.
bool modelVs(d3d::KernelIo& io) {
  const d3d::KernelFloat4 p = io.inputs[0];
  io.outputs[0] = d3d::KernelFloat4{p.x * 1.4f - 0.8f + p.z * 0.2f, p.y * 1.5f - 0.7f - p.z * 0.3f, 0.5f, 1.0f};
  return true;
}
bool modelPs(d3d::KernelIo& io) {
  const d3d::KernelFloat4 pos = io.inputs[0];
  io.outputs[0] = d3d::KernelFloat4{0.2f + pos.x / 64.0f, 0.8f - pos.y / 48.0f, 0.6f, 1.0f};
  return true;
}

class ModelImageTest : public test::ModelDrawFrameTest {
protected:
  void SetUp() override {
    d3d::registerShaderKernel(100, &modelVs);
    d3d::registerShaderKernel(200, &modelPs);
    test::ModelDrawFrameTest::SetUp();
  }
  void TearDown() override {
    test::ModelDrawFrameTest::TearDown();
    d3d::registerShaderKernel(100, nullptr);
    d3d::registerShaderKernel(200, nullptr);
  }
  d3d::ExecutionScope execution_{2};
};

TEST_F(ModelImageTest, AnOpaqueModelDrawsThroughTheThreeDLayers) {
  test::DrawnModel drawn({"body"}, {0});
  platform::window::Window* window = graphics_->getWindow();
  ASSERT_NE(window, nullptr);
  window->keepFrames(true);
  ResolveTexture captured;
  ASSERT_TRUE(captured.create(64, 36, "ModelCapture", 1));
  drawn.model.draw(0.0f);
  ASSERT_TRUE(manager_->requestCapture(&captured, 1));
  drawFrame();
  EXPECT_GT(d3d::rasterStats(device_).pixels, 0u);
  EXPECT_TRUE(test::matchesExpectedImage("model_frame_capture", test::pictureOfTexture(captured.getSurface().resource_)));
  platform::window::Picture shown;
  ASSERT_TRUE(window->visibleFrame(&shown));
  EXPECT_TRUE(test::matchesExpectedImage("model_frame", shown));
  window->keepFrames(false);
}

}  // namespace
}  // namespace ovn

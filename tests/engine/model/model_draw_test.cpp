#include "engine/model/model_draw.h"

#include <gtest/gtest.h>

#include "engine/render/config/render_config.h"

namespace ovn {
namespace {

class ModelDrawCaptureTest : public ::testing::Test {
protected:
  void TearDown() override {
    ModelDraw::destroy();
    RenderConfig::destroy();
  }
};

TEST_F(ModelDrawCaptureTest, WithoutRenderSettingsCaptureModeStillCreatesTheDrawer) {
  ModelDraw::create(true);
  EXPECT_NE(ModelDraw::getInstance(), nullptr);
}

TEST_F(ModelDrawCaptureTest, CaptureModeSwitchesOnTheTextureSamplingSettings) {
  struct Case {
    bool captureMode;
    bool switchedOn;
  };
  for (const Case& k : {Case{false, false}, Case{true, true}}) {
    RenderConfig::create();
    const RenderConfig* config = RenderConfig::getInstance();
    ASSERT_NE(config, nullptr);
    ModelDraw::create(k.captureMode);
    ASSERT_NE(ModelDraw::getInstance(), nullptr);
    EXPECT_EQ(config->magFilterLinear, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->minFilterLinear, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->mipFilterEnable, k.switchedOn) << k.captureMode;
    EXPECT_EQ(config->lodBiasMax, k.switchedOn) << k.captureMode;
    ModelDraw::destroy();
    RenderConfig::destroy();
  }
}

}  // namespace
}  // namespace ovn

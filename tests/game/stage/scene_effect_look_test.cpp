// The scene look handed to the renderer: the render settings, the
// directional light and the published values the hand-over writes, the
// deferred texture release, and the swap's screen effects (dimming, the
// state effects, jamming, wind) with what stands still while the task is
// frozen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/window_settings.h"
#include "engine/render/config/render_config.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/texture.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/stage/scene_look_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// What the services answer in a test: a battle scene, events, the dead
// camera and the player, and a blood model that counts its draws.
struct World {
  bool battle = false;
  std::int32_t eventTimeMode = 0;
  std::int32_t heroSpecialState = 0;
  bool deadCamera = false;
  bool dimmedPlayer = false;
  bool eventOfTrigger1 = false;
  int modelDraws = 0;
};
World world;

class CountingModel final : public SceneEffectModel {
public:
  bool isLoading() override { return false; }
  void draw(const ovn::math::Matrix4&, float) override { ++world.modelDraws; }
};

const SceneEffectArea::Services kWorldServices = [] {
  SceneEffectArea::Services s;
  s.battleScene = [](std::int32_t& mode, std::int32_t& special) {
    mode = world.eventTimeMode;
    special = world.heroSpecialState;
    return world.battle;
  };
  s.isDeadCameraShowing = [] { return world.deadCamera; };
  s.playerWantsDimmedLook = [] { return world.dimmedPlayer; };
  s.isEventPlayingByTrigger = [](std::int32_t trigger) { return trigger == 1 && world.eventOfTrigger1; };
  s.createBloodModel = []() -> SceneEffectModel* { return new CountingModel; };
  return s;
}();

class SceneEffectLookTest : public SceneLookTest {
protected:
  void SetUp() override {
    SceneLookTest::SetUp();
    world = World{};
    SceneEffectArea::setServices(&kWorldServices);
    area_ = makeArea();
    ASSERT_NE(area_, nullptr);
    config_ = ovn::RenderConfig::getInstance();
  }
  // The swap as the frame runs it, n times.
  void swaps(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) area_->swap(dt);
  }

  SceneEffectArea* area_ = nullptr;
  ovn::RenderConfig* config_ = nullptr;
};

TEST_F(SceneEffectLookTest, TheHandOverWritesTheSettingsTheLightAndThePublishedValues) {
  SceneEffectParam& c = area_->current_;
  c.dofNear = -5.0f;
  c.dofFocal = 3.0f;
  c.dofFar = 2.0f;
  c.shadowColor = Vector4{0.0f, 0.0f, 0.25f, 0.0f};
  c.lightDir = Vector4{0.0f, -2.0f, 0.0f, 0.0f};
  c.lightColor = Vector4{120.0f, 1.0f, 0.5f, 1.0f};
  c.colorFilter = Vector4{0.0f, 1.0f, 1.0f, 1.0f};
  c.ycbcrMulti = Vector4{3.0f, 3.0f, 3.0f, 0.5f};
  c.shLightPower = 1.5f;
  c.bgColor = Vector4{240.0f, 1.0f, 1.0f, 1.0f};
  area_->dirty_ = true;
  area_->swap(kFrame);
  EXPECT_EQ(config_->ezdofNear, 0.0f);
  EXPECT_EQ(config_->ezdofFocal, 3.0f);
  EXPECT_NEAR(config_->ezdofFar, 3.001f, 1e-6f);
  EXPECT_EQ(config_->shadowDarkness, 0.75f);
  EXPECT_EQ(config_->colorFilterMultiply[0], 1.0f);
  EXPECT_EQ(config_->colorFilterMultiply[3], 0.0f);
  // Brightness 5 whatever the file says; the fourth value kept.
  EXPECT_NEAR(config_->cmtxYCbCrMult[0], 0.85f, 1e-6f);
  EXPECT_EQ(config_->cmtxYCbCrMult[3], 0.5f);
  EXPECT_EQ(config_->lightDir[1], -1.0f);
  EXPECT_EQ(area_->publishedLightDirection_.y, -1.0f);
  EXPECT_EQ(area_->publishedLightColor_.x, 120.0f);  // as stored
  EXPECT_EQ(area_->publishedBgLightColor_.z, 1.0f);
  EXPECT_EQ(area_->publishedBgLightColor_.w, 0.0f);
  EXPECT_EQ(area_->publishedLightIntensities_[0], 1.5f);
  EXPECT_EQ(area_->current_.ycbcrMulti.x, 3.0f);  // the current set keeps its own values
  ovn::LightManager* lights = manager_->lightManager_;
  ASSERT_GT(area_->directionalLightId_, 0);
  EXPECT_EQ(lights->getLightDirection(area_->directionalLightId_).y, -1.0f);
  const Vector4 lightColor = lights->getLightColor(area_->directionalLightId_);
  EXPECT_EQ(lightColor.y, 0.5f);
  EXPECT_EQ(lightColor.w, 0.0f);

  // The brightness option, in both qualities.
  struct Case {
    float brightness;
    float normal;
    float low;
  };
  const Case cases[] = {{0.0f, 0.25f, 0.3f}, {5.0f, 0.85f, 0.9f}, {10.0f, 1.6f, 1.65f}};
  for (const Case& k : cases) {
    area_->brightness_ = k.brightness;
    area_->handOver();
    EXPECT_NEAR(config_->cmtxYCbCrMult[1], k.normal, 1e-5f) << k.brightness;
  }
  ovn::test::TempDirectory folder;
  ASSERT_TRUE(folder.writeFile("win_config.ini", std::string("LowQualityModel\ton\r\n")));
  const std::string ini = folder.join("win_config.ini");
  ovn::WindowSettings settings(ini.c_str());
  for (const Case& k : cases) {
    area_->brightness_ = k.brightness;
    area_->handOver();
    EXPECT_NEAR(config_->cmtxYCbCrMult[2], k.low, 1e-5f) << k.brightness;
  }

  // An override of "sh_light_power" reaches the settings, not the published
  // intensities.
  area_->setLightPower(4.0f);
  area_->swap(kFrame);
  EXPECT_EQ(config_->charaLightPower, 4.0f);
  EXPECT_EQ(area_->publishedLightIntensities_[0], 1.5f);
}

TEST_F(SceneEffectLookTest, AQueuedSpecularIblIsNoLongerPassedAndDiesAfterFiveSwaps) {
  addFile("spe.mds", ovn::test::makeDds2D(4, 4, 1, 28).bytes());
  area_->setBaseTextureByKey("SpecularIBL", "spe");
  ovn::Texture* texture = area_->baseSets_[0].specularIbl;
  ASSERT_NE(texture, nullptr);
  settle();
  area_->swap(kFrame);
  EXPECT_EQ(area_->specularIblInUse_, texture);
  // Queued while the current set still shows it.
  area_->releaseSetTextures(area_->baseSets_[0]);
  ASSERT_EQ(area_->current_.specularIbl, texture);
  for (int swap = 1; swap <= 5; ++swap) {
    area_->dirty_ = true;
    area_->swap(kFrame);
    EXPECT_EQ(area_->specularIblInUse_, nullptr) << swap;
    EXPECT_EQ(area_->current_.specularIbl, nullptr) << swap;
    EXPECT_EQ(area_->releaseList_.count(), swap < 5 ? 1u : 0u) << swap;
  }
}

TEST_F(SceneEffectLookTest, FrozenBlendsAndBlurStandStillWhileTheSwapKeepsWindAndStateEffects) {
  SceneEffectParam target = area_->current_;
  target.bloomWeight = 10.0f;
  area_->blendTo(target, 1.0f);
  area_->blurOn_ = true;
  area_->execute(0.1f);
  const float weight = area_->current_.bloomWeight;
  const float blur = area_->blurWeight_;
  EXPECT_GT(blur, 0.0f);
  EXPECT_TRUE(area_->isBlurFading());
  // The pause task freezes the task: the tree runs the paused execute.
  area_->setFlag100(true);
  area_->messageReceiver([] {
    vask::message::messageData m;
    m.code = SceneEffectArea::kMessageStateEffectBOn;
    return m;
  }());
  const float windTime = area_->windTime_;
  for (int frame = 0; frame < 15; ++frame) {
    root_->controlExecute(kFrame);
    area_->swap(kFrame);
  }
  ASSERT_TRUE(area_->isPaused());
  EXPECT_EQ(area_->current_.bloomWeight, weight);
  EXPECT_EQ(area_->blurWeight_, blur);
  EXPECT_NEAR(area_->windTime_ - windTime, 0.5f, 1e-4f);
  EXPECT_NEAR(area_->effectB_.weight, 0.5f / 0.75f, 1e-4f);

  // Wind with a direction cycle of 2 s returns to its direction every 2 s.
  area_->current_.windDirectionCycle = 2.0f;
  swaps(3, 0.1f);
  const Vector4 direction = area_->windDirection_;
  swaps(10, 0.1f);
  EXPECT_GT(std::fabs(area_->windDirection_.z - direction.z), 0.05f);
  swaps(10, 0.1f);
  EXPECT_NEAR(area_->windDirection_.x, direction.x, 1e-4f);
  EXPECT_NEAR(area_->windDirection_.z, direction.z, 1e-4f);
}

TEST_F(SceneEffectLookTest, JammingMovesTheDensityWeightAtOnePerSecond) {
  area_->requestJamming(2);
  swaps(60, 0.05f);  // 3 s
  EXPECT_EQ(area_->jammingLevel_, 2);
  EXPECT_EQ(area_->jamming_.weight, 1.0f);
  EXPECT_EQ(area_->jammingDensityWeight_, 1.0f);
  EXPECT_EQ(area_->fogIblInUse_, nullptr) << "the jamming fog texture is passed only once ready";
  area_->requestJamming(1);
  swaps(4, 0.1f);
  EXPECT_NEAR(area_->jammingDensityWeight_, 0.6f, 1e-4f);
  EXPECT_EQ(area_->jamming_.weight, 1.0f);
  swaps(10, 0.1f);
  EXPECT_EQ(area_->jammingDensityWeight_, 0.1f);
  // The fog moves toward the jamming look by the weights.
  EXPECT_NEAR(config_->skyColorFogBias, 4.0f, 1e-5f);
  area_->requestJamming(7);  // ignored
  EXPECT_EQ(area_->requestedJamming_, 1);
  area_->requestJamming(0);
  swaps(5, 0.1f);
  EXPECT_NEAR(area_->jamming_.weight, 0.5f, 1e-4f);
  EXPECT_EQ(area_->jammingLevel_, 0);
}

TEST_F(SceneEffectLookTest, StateEffectsDimmingAndTheBackgroundFollowTheScene) {
  // The hero's special state turns the look violet.
  world.battle = true;
  world.heroSpecialState = 1;
  swaps(30);
  EXPECT_TRUE(area_->effectA_.on);
  EXPECT_EQ(area_->effectA_.weight, 1.0f);
  EXPECT_EQ(area_->applied_.colorFilter.x, 280.0f);
  EXPECT_TRUE(config_->ezdofEnable);
  // Effect B draws the blood model while its weight is above 0.
  area_->resetStateEffectB();
  swaps(1);
  area_->draw(kFrame);
  EXPECT_EQ(world.modelDraws, 1);

  // During an event of trigger kind 1 no state effect applies, the model is
  // not drawn and the dimming recovers.
  world.eventOfTrigger1 = true;
  world.eventTimeMode = 3;
  area_->dirty_ = true;
  swaps(1);
  EXPECT_EQ(area_->applied_.colorFilter.x, 0.0f);
  EXPECT_FALSE(config_->ezdofEnable);
  area_->draw(kFrame);
  EXPECT_EQ(world.modelDraws, 1);
  EXPECT_EQ(area_->charaDimmingFactor_, 1.0f);

  // Event-time mode 3 dims at 4 per second and hides layers 19 to 21.
  world.eventOfTrigger1 = false;
  ovn::LayerListElement* layer19 = layers_->getLayer(19);
  EXPECT_FALSE(ovn::LayerManager::isEnabled(layer19));
  swaps(3, 0.1f);
  EXPECT_NEAR(area_->charaDimmingFactor_, 0.1f, 1e-5f);
  EXPECT_NEAR(area_->luminanceDimmingFactor_, 0.3f, 1e-5f);
  EXPECT_NEAR(config_->maxLuminance, 0.3f, 1e-5f);
  world.eventTimeMode = 0;
  world.heroSpecialState = 0;
  swaps(1);
  EXPECT_TRUE(ovn::LayerManager::isEnabled(layer19));
  EXPECT_TRUE(ovn::LayerManager::isEnabled(layers_->getLayer(21)));
  world.deadCamera = true;
  swaps(1);
  EXPECT_FALSE(ovn::LayerManager::isEnabled(layers_->getLayer(20)));
  // Without a battle scene the background is never hidden.
  world.battle = false;
  swaps(1);
  EXPECT_TRUE(ovn::LayerManager::isEnabled(layers_->getLayer(20)));
  // The hero's dimmed look: toward 0.2 at 1 per second.
  world.dimmedPlayer = true;
  area_->charaDimmingFactor_ = 1.0f;
  swaps(5, 0.1f);
  EXPECT_NEAR(area_->charaDimmingFactor_, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace vask::test

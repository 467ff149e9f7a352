// The ultimate alert: its rings' delays, sizes, fade and 1.9 s period, the
// strength, the centre following the minimap, and a finished alert.

#include "game/hud/minimap/icon_ultimate_alert.h"

#include <gtest/gtest.h>

#include "game/hud/minimap/minimap_hud.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask::test::ultimate_alert {
namespace {

constexpr float kCentre[2] = {40.0f, -30.0f};
constexpr float kBlue[4] = {0.0f, 0.5f, 1.0f, 1.0f};

class IconUltimateAlertTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(IconUltimateAlertTest, RingsStartApartGrowForASecondAndTheSetRepeatsEvery19Tenths) {
  IconUltimateAlert alert(9, kCentre, kBlue);
  EXPECT_EQ(alert.getCategory(), 13);
  EXPECT_EQ(alert.getUnitId(), 9);
  const float dt = 1.0f / 600.0f;
  int frame = 0;
  auto run = [&](float seconds) {
    for (; static_cast<float>(frame) * dt < seconds - dt * 0.5f; ++frame) alert.update(dt);
  };
  run(0.1f);
  EXPECT_NEAR(alert.ringSize(0), 12.8f, 0.3f);
  EXPECT_EQ(alert.ringSize(1), 0.0f);
  EXPECT_EQ(alert.ringSize(2), 0.0f);
  run(0.3f);
  EXPECT_GT(alert.ringSize(1), 0.0f);
  EXPECT_EQ(alert.ringSize(2), 0.0f);
  // Opaque for the first half, then fading: at 0.75 s ring 1 is at half alpha.
  run(0.45f);
  EXPECT_FLOAT_EQ(alert.ringAlpha(0), 1.0f);
  run(0.75f);
  EXPECT_NEAR(alert.ringAlpha(0), 0.5f, 0.01f);
  run(1.01f);
  EXPECT_FLOAT_EQ(alert.ringSize(0), 128.0f);
  EXPECT_NEAR(alert.ringAlpha(0), 0.0f, 1e-6f);
  // Ring 3 ends at 1.4 s, the set restarts after the 0.5 s pause.
  run(1.85f);
  EXPECT_FLOAT_EQ(alert.ringSize(2), 128.0f);
  run(1.91f);
  EXPECT_LT(alert.ringSize(0), 128.0f * 0.02f);
  EXPECT_EQ(alert.ringSize(2), 0.0f);

  alert.setStrength(0.5f);
  run(3.0f);
  EXPECT_FLOAT_EQ(alert.ringSize(0), 64.0f);
}

TEST_F(IconUltimateAlertTest, TheRingsFollowTheMinimapsOriginAndScaleButNotInSize) {
  IconUltimateAlert loose(1, kCentre, kBlue);
  float at[2];
  loose.getScreenPosition(at);
  EXPECT_FLOAT_EQ(at[0], 40.0f);
  EXPECT_FLOAT_EQ(at[1], -30.0f);
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  ASSERT_NE(hud, nullptr);
  hud->setMapPosition(1000.0f, 300.0f);
  hud->setMapScale(2.0f);
  IconUltimateAlert alert(1, kCentre, kBlue);
  alert.getScreenPosition(at);
  EXPECT_FLOAT_EQ(at[0], 1080.0f);
  EXPECT_FLOAT_EQ(at[1], 240.0f);
  EXPECT_FLOAT_EQ(alert.getPosition()[0], 0.0f);
  for (int i = 0; i < 30; ++i) alert.update(1.0f / 30.0f);
  EXPECT_NEAR(alert.ringSize(0), 128.0f, 1e-3f);
  // The rings at depth -5000.
  alert.draw(0.0f);
  helper_->flush(-1);
  std::vector<const ovn::RenderCommand*> drawn = entries();
  ASSERT_FALSE(drawn.empty());
  for (const ovn::RenderCommand* e : drawn) EXPECT_EQ(e->key, -5000.0f);
  nextLists();
  // Finished: it neither runs nor draws.
  alert.setFinished(true);
  const float size = alert.ringSize(1);
  alert.update(0.1f);
  EXPECT_EQ(alert.ringSize(1), size);
  alert.draw(0.0f);
  helper_->flush(-1);
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace vask::test::ultimate_alert

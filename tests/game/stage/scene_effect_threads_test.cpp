// The scene look's swap on the distribution threads: 300 frames of the task
// tree with the scene-effect task blending, dimming and running its state
// effects and jamming, beside two tasks that, as map parts do, write the
// scene look in their own swap (under the look lock) and read the published
// values in their draw. Meant for the TSan build.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/app/root_task.h"
#include "engine/render/config/render_config.h"
#include "game/stage/scene_effect_area.h"
#include "tests/engine/app/task_frame.h"
#include "tests/game/stage/scene_look_fixture.h"

namespace vask::test {
namespace {

// A map part's share of the look: its swap writes the settings and reads
// the published values under the lock, its draw reads them.
class LookWriter final : public ovn::TaskBase {
public:
  explicit LookWriter(ovn::TaskBase* parent) : ovn::TaskBase(parent, "LookWriter", 0, 0) {}
  bool query() override { return true; }
  void draw(float) override {
    const SceneEffectArea* area = SceneEffectArea::getInstance();
    if (area) seen += area->windDirection_.x + area->charaDimmingFactor_ + area->publishedLightIntensities_[0];
  }
  void swap(float) override {
    ovn::thread::ScopedLock lock(SceneEffectArea::lookLock());
    const SceneEffectArea* area = SceneEffectArea::getInstance();
    ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
    if (!area || !config) return;
    config->ambientSH[1][0] = area->publishedLightIntensities_[1];
    config->skyColor[3] = area->publishedBgLightColor_.x;
    swaps.fetch_add(1);
  }
  float seen = 0.0f;
  std::atomic<int> swaps{0};
};

const SceneEffectArea::Services kBusyScene = [] {
  SceneEffectArea::Services s;
  s.battleScene = [](std::int32_t& mode, std::int32_t& special) {
    mode = 3;
    special = 1;
    return true;
  };
  s.playerWantsDimmedLook = [] { return true; };
  return s;
}();

class SceneEffectThreadsTest : public SceneLookTest {
protected:
  void TearDown() override {
    SceneLookTest::TearDown();
    ovn::releaseTaskDistThreads();
  }
};

TEST_F(SceneEffectThreadsTest, TheSwapWritesTheLookBesideOtherSwaps) {
  ovn::startTaskDistThreads();
  SceneEffectArea::setServices(&kBusyScene);
  SceneEffectArea* area = makeArea();
  ASSERT_NE(area, nullptr);
  addText("stage.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 1.0}})", {R"({"bloom": {"weight": 9.0}})"}));
  area->loadStageSceneEffect("stage.sa", ovn::math::Vector4{});
  ASSERT_TRUE(queryUntilActive(area));
  auto* first = new ("LookWriter") LookWriter(root_);
  auto* second = new ("LookWriter") LookWriter(root_);
  area->resetStateEffectB();
  area->requestJamming(2);
  area->blurOn_ = true;
  for (int frame = 0; frame < 300; ++frame) {
    // The map parts' report of the camera inside area 0, every other second.
    vask::message::messageData report;
    report.code = SceneEffectArea::kMessageAreaReport;
    report.data.bools.push((frame / 60) % 2);
    report.data.intsB.push(0);
    report.data.floats.push(0.5f);
    report.data.floats.push(0.5f);
    area->messageReceiver(report);
    ovn::test::runTaskFrame(*root_, kFrame);
  }
  EXPECT_EQ(first->swaps.load(), 300);
  EXPECT_EQ(second->swaps.load(), 300);
  EXPECT_GT(first->seen, 0.0f);
  EXPECT_EQ(area->jamming_.weight, 1.0f);
  EXPECT_EQ(area->effectB_.weight, 1.0f);
  EXPECT_NEAR(area->charaDimmingFactor_, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace vask::test

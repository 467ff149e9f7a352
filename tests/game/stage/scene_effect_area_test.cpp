// The scene-effect task: the sets it loads at start-up, which area's look
// applies and how it blends there, stage files loaded by message, and the
// override block.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/message/message_data.h"
#include "engine/render/config/render_config.h"
#include "engine/render/resource/texture.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/stage/scene_look_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using vask::message::messageData;

messageData areaReport(std::int32_t index, bool inside, float measure, float seconds) {
  messageData m;
  m.category = 2;
  m.code = SceneEffectArea::kMessageAreaReport;
  m.data.bools.push(inside ? 1 : 0);
  m.data.intsB.push(index);
  m.data.floats.push(measure);
  m.data.floats.push(seconds);
  return m;
}

messageData intMessage(std::int32_t code, std::int32_t value) {
  messageData m;
  m.category = 2;
  m.code = code;
  m.data.intsA.push(value);
  return m;
}

class SceneEffectAreaTest : public SceneLookTest {
protected:
  // A stage with two areas whose bloom weights are 10 and 20 over a
  // default of 1.
  SceneEffectArea* stageWithTwoAreas() {
    SceneEffectArea* area = makeArea();
    if (!area) return nullptr;
    addText("stage.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 1.0}})", {R"({"bloom": {"weight": 10.0}})",
                                                                                     R"({"bloom": {"weight": 20.0}})"}));
    area->loadStageSceneEffect("stage.sa", ovn::math::Vector4{});
    EXPECT_FALSE(area->isActive());
    EXPECT_TRUE(queryUntilActive(area));
    return area;
  }
};

TEST_F(SceneEffectAreaTest, StartUpLoadsTheSpecialAndBaseSets) {
  addText("SP_SV06_COM.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 6.0}})"));
  addText("SP_SV99_COM.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 99.0}})"));
  addText("ui_loading.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 2.0}})"));
  addText("SP_SV08_COM.sa", "[]");  // no root object: the set keeps the built-in defaults
  SceneEffectArea* area = makeArea({"SP_SV14_COM.sa"});  // a missing file is skipped
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->specialSets_.count(), 4u);
  const std::int32_t ids[] = {-1, 6, 5, 8};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(area->specialSets_[i].id, ids[i]);
  EXPECT_EQ(area->findSpecialSet(6).bloomWeight, 6.0f);
  EXPECT_EQ(area->findSpecialSet(8).bloomWeight, 2.9f);
  EXPECT_EQ(area->findSpecialSet(14).bloomWeight, 99.0f);  // falls back to id -1
  EXPECT_EQ(area->baseSets_[2].bloomWeight, 2.0f);
  EXPECT_EQ(area->baseSets_[0].bloomWeight, 2.9f);  // the stage's set waits for a stage file
  EXPECT_EQ(area->loadState_, 4);
  EXPECT_TRUE(ovn::RenderConfig::getInstance()->enablePostFx);
}

TEST_F(SceneEffectAreaTest, TheLaterReportedAreaWinsAndALeftAreaBlendsBackOverItsSeconds) {
  SceneEffectArea* area = stageWithTwoAreas();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->current_.bloomWeight, 1.0f);

  // Both inside: the later in list order; the smaller measure keeps its seconds.
  area->messageReceiver(areaReport(1, true, 0.5f, 2.0f));
  area->messageReceiver(areaReport(0, true, 0.4f, 1.0f));
  area->messageReceiver(areaReport(1, true, 0.9f, 8.0f));
  area->execute(0.0f);
  EXPECT_EQ(area->currentArea_, 1);
  EXPECT_EQ(area->blendDuration_, 2.0f);
  area->messageReceiver(areaReport(1, true, 0.5f, 2.0f));
  area->execute(2.0f);
  EXPECT_EQ(area->current_.bloomWeight, 20.0f);

  // No report: back to base set 0 over the left area's seconds.
  area->execute(1.0f);
  EXPECT_EQ(area->currentArea_, -1);
  EXPECT_NEAR(area->current_.bloomWeight, 20.0f - 19.0f * 0.5f, 1e-4f);
  area->execute(1.0f);
  EXPECT_EQ(area->current_.bloomWeight, 1.0f);
  EXPECT_FALSE(area->blending_);

  // Suspended: no area chosen, the look stays; resumed, a report blends again.
  area->messageReceiver(areaReport(0, true, 0.1f, 1.0f));
  area->execute(1.0f);
  EXPECT_EQ(area->current_.bloomWeight, 10.0f);
  area->messageReceiver(intMessage(SceneEffectArea::kMessageHideMaps, 0));
  area->execute(1.0f);
  EXPECT_EQ(area->currentArea_, -1);
  EXPECT_EQ(area->current_.bloomWeight, 10.0f);
  area->messageReceiver(intMessage(SceneEffectArea::kMessageShowMaps, 0));
  area->execute(1.0f);  // nothing reported: the look stays
  EXPECT_EQ(area->currentArea_, -1);
  EXPECT_EQ(area->current_.bloomWeight, 10.0f);
  area->messageReceiver(areaReport(0, true, 0.1f, 1.0f));
  area->execute(0.5f);
  EXPECT_EQ(area->currentArea_, 0);
  EXPECT_EQ(area->current_.bloomWeight, 10.0f);

  // An outside report changes nothing; a bad index is noticed once per index.
  ovn::test::clearErrorNotices();
  area->messageReceiver(areaReport(0, false, 0.0f, 9.0f));
  EXPECT_EQ(area->areas_[0].measure, 0.1f);
  for (std::int32_t index : {2, 2, -1, 2, 7}) area->messageReceiver(areaReport(index, true, 0.1f, 1.0f));
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea::messageReceiver not found sa area index : 2"), 2);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea::messageReceiver not found sa area index : -1"), 1);
  EXPECT_EQ(ovn::test::countErrorNotices("[ERROR]SceneEffectArea::messageReceiver not found sa area index : 7"), 1);
}

TEST_F(SceneEffectAreaTest, SwitchesTakeTheTargetsValueFromHalfWay) {
  SceneEffectArea* area = makeArea();
  ASSERT_NE(area, nullptr);
  ovn::Texture oldLut;
  ovn::Texture newLut;
  SceneEffectParam from;
  SceneEffectParam to;
  from.lut = &oldLut;
  to.lut = &newLut;
  to.bloomEnable = true;
  to.shadowSlices = 6;
  to.bloomWeight = 4.9f;
  to.lightDir = ovn::math::Vector4{-1.0f, -1.0f, -1.0f, 0.0f};  // through the origin: the direction is kept
  area->current_.lightDir = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  area->current_.lut = &oldLut;  // the blend started from the current set
  area->blendSets(from, to, 0.49f);
  EXPECT_EQ(area->current_.lut, &oldLut);
  EXPECT_FALSE(area->current_.bloomEnable);
  EXPECT_NEAR(area->current_.bloomWeight, 2.9f + 2.0f * 0.49f, 1e-5f);
  area->blendSets(from, to, 0.5f);
  EXPECT_EQ(area->current_.lut, &newLut);
  EXPECT_TRUE(area->current_.bloomEnable);
  EXPECT_EQ(area->current_.shadowSlices, 6);
  EXPECT_EQ(area->current_.lightDir.y, 1.0f);
  area->current_.lut = nullptr;
}

TEST_F(SceneEffectAreaTest, Message20024LoadsABackgroundFileAndWaitsInactive) {
  SceneEffectArea* area = makeArea();
  ASSERT_NE(area, nullptr);
  addText("bg01.sa", ovn::test::sceneEffectFile(R"({"fog": {"density": 0.25}})"));
  area->messageReceiver(intMessage(SceneEffectArea::kMessageLoadBackground, 7));
  EXPECT_TRUE(area->isActive());
  area->messageReceiver(intMessage(SceneEffectArea::kMessageLoadBackground, 2));
  EXPECT_FALSE(area->isActive());
  EXPECT_EQ(area->loadState_, 2);
  EXPECT_TRUE(queryUntilActive(area));
  EXPECT_EQ(area->baseSets_[0].fogDensity, 0.25f);
  EXPECT_EQ(area->current_.fogDensity, 0.25f);

  // A stage file that is missing: ready with the built-in defaults.
  area->loadStageSceneEffect("missing.sa", ovn::math::Vector4{});
  EXPECT_TRUE(queryUntilActive(area));
  EXPECT_EQ(area->loadState_, -1);
  EXPECT_EQ(area->current_.fogDensity, 0.0f);
}

TEST_F(SceneEffectAreaTest, TheCommonLookDropsTheTemporaryEffectsAndLoadsCommonAsTheStagesSet) {
  SceneEffectArea* area = stageWithTwoAreas();
  ASSERT_NE(area, nullptr);
  addText("COMMON.sa", ovn::test::sceneEffectFile(R"({"bloom": {"weight": 3.5}})"));
  area->activeBaseIndex_ = 1;
  area->baseSets_[1].fogDensity = 0.125f;
  area->setBloomWeight(7.0f);
  area->dirty_ = true;
  area->loadCommonLook();
  // No override left; the stage's set loads.
  EXPECT_EQ(area->overrideFlags_, 0u);
  EXPECT_EQ(area->areas_.count(), 0u);
  EXPECT_FALSE(area->isActive());
  EXPECT_TRUE(queryUntilActive(area));
  EXPECT_EQ(area->baseSets_[0].bloomWeight, 3.5f);
  // The home look stays the 2D scene's.
  EXPECT_EQ(area->current_.fogDensity, 0.125f);
  EXPECT_EQ(area->current_.bloomWeight, area->baseSets_[1].bloomWeight);
}

TEST_F(SceneEffectAreaTest, AnOverrideSnapshotsItsGroupOnceAndShowsOnlyInTheHandOver) {
  SceneEffectArea* area = makeArea();
  ASSERT_NE(area, nullptr);
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  area->current_.bloomScale = 3.0f;
  area->setBloomWeight(5.0f);
  area->current_.bloomScale = 4.0f;  // after the snapshot
  area->setBloomWeight(6.0f);
  area->setShadowMapAperture(12.0f);
  area->handOver();
  EXPECT_EQ(config->bloomWeight, 6.0f);
  EXPECT_EQ(config->bloomScale, 3.0f);
  EXPECT_EQ(config->shadowAperture, 12.0f);
  EXPECT_EQ(area->current_.bloomWeight, 2.9f);  // the current set is restored
  area->clearOverride(SceneEffectArea::kOverrideBloom);
  area->handOver();
  EXPECT_EQ(config->bloomWeight, 2.9f);
  EXPECT_EQ(config->bloomScale, 4.0f);
  EXPECT_EQ(config->shadowAperture, 12.0f);
}

}  // namespace
}  // namespace vask::test

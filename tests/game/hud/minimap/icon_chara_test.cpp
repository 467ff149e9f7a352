// The minimap's character icons: atlas cells, jammed heroes, the aggressor's
// placement count under pause, the play-once general marker, the highlight
// pulse and the player's halo.

#include "game/hud/minimap/icon_chara.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/stage/pause_task.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::icon_chara {
namespace {

// One frame at 30 a second; the frame counts and pulse values expected below depend on it.
constexpr float kDt = 1.0f / 30.0f;

class IconCharaTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    // The minimap under root_ is destroyed while the base fixture's drawing setup is still up.
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  // A loaded minimap (kind n at depth -n - 5000) whose jamming layer
  // jams sector "s_jammed".
  MinimapHud* minimap() {
    // The data file has to be registered before the refresh is requested, or the HUD would have
    // nothing to load.
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    MinimapHud::requestRefresh();
    EXPECT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
    stage_.jammingAllMaskTextureName_ = "mask_all";
    stage_.jammingGroupCount_ = 1;
    stage_.jammingGroups[0].jammingGroupName_ = "g";
    // Groups and sectors are matched by the CRC-32 of their names, so the test icon must be given
    // the hash of "s_jammed" to count as jammed.
    stage_.jammingGroups[0].nameId = ovn::crc32String("g");
    stage_.jammingGroups[0].jammingTexture_ = "";
    stage_.jammingGroups[0].sectorIds[0] = ovn::crc32String("s_jammed");
    hud->getJammingLayer().setup(stage_);
    return hud;
  }
  // Returns the sort keys of the commands one draw queued. nextLists() moves on so the next call
  // sees only its own commands, and sorting makes the comparison independent of queue order: -5020
  // comes before -5003.
  std::vector<float> drawnKeys(MinimapIcon& icon) {
    icon.draw(kDt);
    helper_->flush(-1);
    std::vector<float> keys;
    for (const ovn::RenderCommand* entry : entries()) keys.push_back(entry->key);
    nextLists();
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  // Declared before root_, so the stage data and the loader outlive the tasks under it when the
  // fixture is destroyed.
  StageData stage_;
  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(IconCharaTest, KindsTakeTheirAtlasCellsAndCellsAbove19ChangeNothing) {
  struct Case {
    std::unique_ptr<IconCharaBase> icon;
    std::int32_t subKind, state;
    float u0, v0;
  };
  // The atlas has 4 columns and 8 rows, so cell n starts at u = (n % 4) * 0.25 and v = (n / 4) *
  // 0.125. The drone's 0.25, 0.125 is therefore cell 5, and the soldier's 0, 0.125 is cell 4.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<IconCharaHero>(IconCharaSource{}, 12, true, false), 2, 2, 0.25f, 0.0f});
  cases.push_back({std::make_unique<IconCharaHero>(IconCharaSource{}, 293, false, false), 2, 2, 0.5f, 0.0f});
  cases.push_back({std::make_unique<IconCharaQDrone>(IconCharaSource{}), 3, 3, 0.25f, 0.125f});
  cases.push_back({std::make_unique<IconCharaAggressor>(IconCharaSource{}), 4, 4, 0.75f, 0.0f});
  cases.push_back({std::make_unique<IconCharaSummonSoldier>(IconCharaSource{}), 5, 4, 0.0f, 0.125f});
  for (const Case& c : cases) {
    EXPECT_EQ(c.icon->getCategory(), 2);
    EXPECT_EQ(c.icon->getSubKind(), c.subKind);
    EXPECT_EQ(c.icon->getIconState(), c.state);
    EXPECT_FLOAT_EQ(c.icon->getUvRect()[0], c.u0) << c.subKind;
    EXPECT_FLOAT_EQ(c.icon->getUvRect()[1], c.v0) << c.subKind;
  }
  IconCharaBase& icon = *cases[0].icon;
  icon.setAtlasCell(19);
  const float cell19[4] = {0.75f, 0.5f, 1.0f, 0.625f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(icon.getUvRect()[i], cell19[i]);
  // 20 and -1 lie just outside the accepted range. The rectangle must stay at cell 19, not fall
  // back to the whole texture, although the atlas helper itself accepts cells up to 31.
  icon.setAtlasCell(20);
  icon.setAtlasCell(-1);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(icon.getUvRect()[i], cell19[i]);
  // Without a source the soldier is invisible and has no cell.
  IconCharaSummonSoldier embedded;
  EXPECT_FALSE(embedded.isVisible());
  EXPECT_EQ(embedded.getUvRect()[2], 0.0f);
}

TEST_F(IconCharaTest, AHostileHeroInAJammedSectorShowsOnlyItsBalloon) {
  minimap();
  IconCharaHero hostile(IconCharaSource{}, 12, false, false);
  IconCharaHero ally(IconCharaSource{}, 12, true, false);
  // Both heroes get the same sector and an open balloon, so only the third constructor argument
  // can make the results differ.
  for (IconCharaHero* hero : {&hostile, &ally}) {
    hero->setSectorId(static_cast<std::int32_t>(ovn::crc32String("s_jammed")));
    hero->openTalkBalloon();
    hero->update(kDt);
  }
  // isShown() speaks for the icon alone: it is false here, yet the balloon is still drawn.
  EXPECT_TRUE(hostile.isFiltered());
  EXPECT_FALSE(hostile.isShown());
  EXPECT_TRUE(ally.isShown());
  // The balloon at "ICON_TALK_BALLOON", the icon at "ICON_CHARA_HERO".
  EXPECT_EQ(drawnKeys(hostile), std::vector<float>{-5020.0f});
  EXPECT_EQ(drawnKeys(ally), (std::vector<float>{-5020.0f, -5003.0f}));
  // Sector 7 is in no jamming group. No update runs in between, so leaving the jammed sector
  // brings the icon back at the very next draw.
  hostile.setSectorId(7);
  EXPECT_EQ(drawnKeys(hostile), (std::vector<float>{-5020.0f, -5003.0f}));
}

TEST_F(IconCharaTest, AnAggressorHidesFiveUnpausedFramesAfterItsLastPlacement) {
  ovn::RootTask::create();
  ovn::Controller::create();
  ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  ovn::RootTask::getInstance()->queryChildren();
  PauseTask* pause = PauseTask::createInstance(owner);
  ASSERT_NE(pause, nullptr);
  ovn::RootTask::getInstance()->queryChildren();

  IconCharaAggressor icon(IconCharaSource{});
  // Placed every frame, the count goes back to 0 and the update raises it to 1, so it never builds
  // up over the 20 frames.
  for (int i = 0; i < 20; ++i) {
    icon.resetUnplacedFrames();
    icon.update(kDt);
  }
  // The frame of the last placement counts as the first.
  EXPECT_EQ(icon.getUnplacedFrames(), 1);
  // Three more updates bring the count to 4, one short of hiding.
  for (int i = 0; i < 3; ++i) icon.update(kDt);
  EXPECT_TRUE(icon.isVisible());
  pause->requestPause(0x20);
  // A pause or resume request is applied by swapStep(), so each must be followed by it before the
  // icon is updated.
  pause->swapStep();
  ASSERT_TRUE(pause->isPausedBy(0x20));
  // Had paused frames counted, the first of these ten updates would already have reached 5 and
  // hidden the icon.
  for (int i = 0; i < 10; ++i) icon.update(kDt);
  EXPECT_EQ(icon.getUnplacedFrames(), 4);
  EXPECT_TRUE(icon.isVisible());
  pause->requestResume(0x20);
  pause->swapStep();
  ASSERT_FALSE(pause->isPaused());
  // The first update after the resume is the fifth counted frame, and it hides the icon.
  icon.update(kDt);
  EXPECT_FALSE(icon.isVisible());
  EXPECT_FALSE(icon.isShown());
  // This test made its own root and controller, which the fixture's TearDown does not release. The
  // pause task goes with the root.
  ovn::RootTask::getInstance()->destroyNow();
  ovn::Controller::destroy();
}

TEST_F(IconCharaTest, MarkersPulseTheIconAndAPlayOnceGeneralMarkerWaitsForItsReset) {
  IconCharaQDrone plant(IconCharaSource{});
  plant.update(kDt);
  EXPECT_EQ(plant.getPulseScale(), 1.0f);
  // The second argument makes a marker loop. The third makes the general marker play once, after
  // which another such start is refused until the reset.
  plant.startMarker(IconCharaBase::kMarkerGeneral, false, true, false);
  ASSERT_TRUE(plant.isMarkerActive(IconCharaBase::kMarkerGeneral));
  // The pulse grows to 1.125 and alpha 0.5 over 1/3 s, then back.
  for (int i = 0; i < 5; ++i) plant.update(kDt);
  EXPECT_NEAR(plant.getPulseScale(), 1.0625f, 1e-4f);
  EXPECT_NEAR(plant.getPulseColour()[3], 0.25f, 1e-4f);
  // The pulse draws one unit in front of the icon while a marker runs.
  const std::vector<float> marked = drawnKeys(plant);
  EXPECT_EQ(std::count(marked.begin(), marked.end(), -1.0f), 1) << marked.size();
  EXPECT_EQ(std::count(marked.begin(), marked.end(), 0.0f), 1) << marked.size();
  // A general marker stops by itself after about 7 * 23 = 161 frames, so 200 is enough and also
  // keeps a marker that never ends from hanging the test.
  for (int i = 0; i < 200 && plant.hasActiveMarker(); ++i) plant.update(kDt);
  EXPECT_FALSE(plant.hasActiveMarker());
  EXPECT_TRUE(plant.isGeneralMarkerDone());
  EXPECT_EQ(drawnKeys(plant), std::vector<float>{0.0f});
  // With no marker the pulse keeps its last value.
  const float last = plant.getPulseScale();
  plant.update(kDt);
  EXPECT_EQ(plant.getPulseScale(), last);
  plant.startMarker(IconCharaBase::kMarkerGeneral, false, true, false);
  EXPECT_FALSE(plant.isMarkerActive(IconCharaBase::kMarkerGeneral));
  plant.resetGeneralMarkerOnce();
  EXPECT_FALSE(plant.isGeneralMarkerDone());
  plant.startMarker(IconCharaBase::kMarkerGeneral, false, false, false);
  EXPECT_TRUE(plant.isMarkerActive(IconCharaBase::kMarkerGeneral));
  // Target and escort markers run for the owners' lifetime.
  plant.startMarker(IconCharaBase::kMarkerTarget, true, false, false);
  EXPECT_TRUE(plant.marker(IconCharaBase::kMarkerTarget)->isLooping());
  // Kind 5 starts nothing, and asking about it is answered with false.
  plant.startMarker(5, true, false, false);
  EXPECT_FALSE(plant.isMarkerActive(5));
  plant.stopMarker(IconCharaBase::kMarkerTarget);
  EXPECT_FALSE(plant.isMarkerActive(IconCharaBase::kMarkerTarget));
}

TEST_F(IconCharaTest, ThePlayersHaloSwellsTwiceInEachPeriod) {
  IconCharaPlayer player(IconCharaSource{});
  ASSERT_NE(player.animation(), nullptr);
  const IconCharaPlayerAnimation& halo = *player.animation();
  struct Sample {
    int frames;
    float scale;
    float value;
  };
  // t is taken before the step: after n updates the halo shows t = (n - 1) / 30.
  for (const Sample& s : {Sample{1, 0.5f, 0.0f}, Sample{12, 0.5f + 1.3f * (11.0f / 30.0f) / 0.75f, 0.0f},
                          Sample{24, 0.5f + 1.3f * (23.0f / 30.0f - 0.75f) / 0.75f, 0.0f}}) {
    // A new animation for each sample makes its frame count start from zero.
    IconCharaPlayerAnimation fresh(nullptr);
    for (int i = 0; i < s.frames; ++i) fresh.update(kDt);
    EXPECT_NEAR(fresh.haloScale, s.scale, 1e-3f) << s.frames;
  }
  // The value rises from 0 to 510 (twice 255) and back in each half period.
  IconCharaPlayerAnimation pulse(nullptr);
  // Twelve updates show t = 0.367, close to the middle of the first 0.75 s, where the value peaks
  // at 510.
  for (int i = 0; i < 12; ++i) pulse.update(kDt);
  EXPECT_GT(pulse.value, 400.0f);
  // The player itself was never updated, so its halo still has its starting scale; the animations
  // stepped above are separate objects.
  EXPECT_NEAR(halo.haloScale, 0.5f, 1e-6f);
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // halo refers to the player's own animation, so the new colour can be read through it, in both
  // the icon and the halo, without an update.
  player.setColour(green);
  EXPECT_EQ(halo.iconColour[1], 1.0f);
  EXPECT_EQ(halo.haloColour[0], 0.0f);
}

}  // namespace
}  // namespace vask::test::icon_chara

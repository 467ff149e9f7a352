// The 2D screen filters: the vignettes' four mirrored corner quads as they
// are recorded, the layout filters' "in", "loop" and "out" cycle while the
// scene-effect task is frozen by a pause, and their colours, depth and
// layer.
#include "game/stage/filter_2d_effect.h"

#include <gtest/gtest.h>

#include "engine/render/draw/draw_commands.h"
#include "engine/text/d2a_task.h"
#include "tests/game/stage/scene_look_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"

namespace vask::test {
namespace {

class Filter2DEffectTest : public SceneLookTest {
protected:
  void SetUp() override {
    SceneLookTest::SetUp();
    setDepthMode(false);
    addFile("ui_com_2dfilter_00_00.dds", ovn::test::makeDds2D(16, 16, 1, 28).bytes());
    addFile("com_p_filter_00.d2b", ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 70}, {"out", 70, 80}}));
    area_ = makeArea();
    ASSERT_NE(area_, nullptr);
    effect_ = Filter2DEffect::getInstance();
    ASSERT_NE(effect_, nullptr);
    ASSERT_TRUE(queryUntilActive(effect_));
  }
  D2aFilter2D* layoutFilter(std::int32_t kind) {
    return static_cast<D2aFilter2D*>(effect_->findFilter(filterKindIds[kind]));
  }

  SceneEffectArea* area_ = nullptr;
  Filter2DEffect* effect_ = nullptr;
};

struct Quad {
  float x, y, w, h, u0, v0, key;
};

TEST_F(Filter2DEffectTest, VignettesMirrorOneCornerIntoTheFourCornersOfTheLayout) {
  ASSERT_EQ(graphics_->width2D_, 1920u);
  ASSERT_EQ(graphics_->height2D_, 1080u);
  ASSERT_EQ(graphics_->letterboxX_, 0.0f);
  // The game's vignette ignores depth and layer: always 9001 on layer 27.
  effect_->startFilter(true, kFilterVignet, 5.0f, 31);
  effect_->draw(0.0f);
  helper_->flush(-1);
  const ovn::RenderCommand* entry = lastEntry(27);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key, 9001.0f);
  const auto* command = static_cast<const ovn::DrawHelper::ComDrawTexture*>(entry->item);
  ASSERT_EQ(command->vertexCount_, 16u);
  const Quad expected[4] = {{0, 0, 668, 668, 0, 0, 9001}, {1252, 0, 668, 668, 1, 0, 9001},
                            {0, 412, 668, 668, 0, 1, 9001}, {1252, 412, 668, 668, 1, 1, 9001}};
  const auto* v = static_cast<const ovn::ColorTexVertex*>(command->vertices_);
  for (int q = 0; q < 4; ++q) {
    const ovn::ColorTexVertex& first = v[4 * q];
    const ovn::ColorTexVertex& last = v[4 * q + 3];
    EXPECT_EQ(first.x, expected[q].x) << q;
    EXPECT_EQ(first.y, expected[q].y) << q;
    EXPECT_EQ(last.x - first.x, expected[q].w) << q;
    EXPECT_EQ(last.y - first.y, expected[q].h) << q;
    EXPECT_EQ(first.u, expected[q].u0) << q;
    EXPECT_EQ(first.v, expected[q].v0) << q;
    EXPECT_EQ(first.color, 0xFF000000u) << q;
  }

  // The menus' vignette takes the caller's depth and layer.
  effect_->showVignet(false);
  nextLists();
  effect_->startVignet(true, -5000.0f, 30);
  effect_->draw(0.0f);
  helper_->flush(-1);
  EXPECT_EQ(lastEntry(27), nullptr);
  ASSERT_NE(lastEntry(30), nullptr);
  EXPECT_EQ(lastEntry(30)->key, -5000.0f);
}

TEST_F(Filter2DEffectTest, APausedPauseFilterStillPlaysInThenLoopAndOutEndsIdle) {
  D2aFilter2D* pause = layoutFilter(kFilterPause);
  ASSERT_NE(pause, nullptr);
  ovn::D2aTask* layout = pause->layout();
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->state(), ovn::D2aTask::kStateReady);
  // Loaded, the layout stands still at frame 0 until shown.
  EXPECT_EQ(layout->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  // The layout reader is not built: the sections the file names are given
  // here.
  const std::uint32_t frames[] = {0, 10, 10, 70, 70, 80};
  layout->data().sections.buildFromList("in;loop;out;", frames, 3);
  // The pause task freezes the scene-effect task: the filters run paused.
  area_->setFlag100(true);
  effect_->startFilter(true, kFilterPause, 5020.0f, 27);
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kIn);
  for (int frame = 0; frame < 9; ++frame) root_->controlExecute(kFrame);
  ASSERT_TRUE(effect_->isPaused());
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kIn);
  root_->controlExecute(kFrame);
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kLoop);
  EXPECT_NEAR(layout->frame(), 10.0f, 1e-3f);
  for (int frame = 0; frame < 90; ++frame) root_->controlExecute(kFrame);
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kLoop);  // replayed, never past the label
  EXPECT_LE(layout->frame(), 70.0f);

  effect_->startFilter(false, kFilterPause, 5020.0f, 27);
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kOut);
  for (int frame = 0; frame < 10; ++frame) root_->controlExecute(kFrame);
  EXPECT_EQ(pause->animationState(), D2aFilter2D::kIdle);
  EXPECT_FALSE(pause->isActive());
  EXPECT_EQ(layout->frame(), 0.0f);
  EXPECT_EQ(layout->flags_ & ovn::D2aTask::kFlagPlaying, 0);

  // Hiding a filter never shown leaves it inactive, waiting in "out".
  D2aFilter2D* dialog = layoutFilter(kFilterDialog);
  effect_->startFilter(false, kFilterDialog, 0.0f, 27);
  root_->controlExecute(kFrame);
  EXPECT_FALSE(dialog->isActive());
  EXPECT_EQ(dialog->animationState(), D2aFilter2D::kOut);
}

TEST_F(Filter2DEffectTest, ColoursDepthAndLayerReachTheLayoutAndOtherKindsAreIgnored) {
  D2aFilter2D* pause = layoutFilter(kFilterPause);
  ASSERT_NE(pause, nullptr);
  const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
  effect_->startFilterWithColor(true, kFilterPause, red, 5000.0f, 28);
  EXPECT_EQ(pause->color()[0], 1.0f);
  EXPECT_EQ(pause->depth(), 5000.0f);
  const ovn::D2aCommon& root = pause->layout()->data().root;
  EXPECT_EQ(root.varPos.channels[4].keyAt(0)->value, 5000.0f);  // depth: "_root_"'s channel 4
  EXPECT_EQ(pause->layout()->layer_, layers_->getLayer(28));
  effect_->resetFilterColors();
  const float expected[4] = {116.0f / 255.0f, 150.0f / 255.0f, 180.0f / 255.0f, 128.0f / 255.0f};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(pause->color()[c], expected[c]) << c;
  EXPECT_EQ(layoutFilter(kFilterDialog)->color()[3], 128.0f / 255.0f);
  EXPECT_EQ(layoutFilter(kFilterUserTitle)->color()[3], 192.0f / 255.0f);

  // Kind indices outside the table find nothing.
  for (std::int32_t kind : {-1, 5, 1000}) {
    effect_->startFilter(true, kind, 1.0f, 27);
    effect_->startFilterWithColor(true, kind, red, 1.0f, 27);
  }
  for (std::int32_t kind = 0; kind < kFilterKindCount; ++kind) {
    EXPECT_EQ(effect_->findFilter(filterKindIds[kind])->isActive(), kind == kFilterPause) << kind;
  }
}

}  // namespace
}  // namespace vask::test

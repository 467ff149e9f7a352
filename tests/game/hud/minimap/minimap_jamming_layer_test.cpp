// The jamming layer: set-up from stage data, its loading, the scrolling
// noise window, the masked quads it queues (with and without the minimap),
// the group flags and the jammed sectors.

#include "game/hud/minimap/minimap_jamming_layer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test {
namespace {

using Mask = ovn::DrawHelper::ComDrawTextureMask;

class MinimapJammingLayerTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    root_.destroyChildren();
    DrawTest::TearDown();
  }

  // A stage with an all-mask and groups named "g0", "g1" ..., group g
  // listing the sectors "s<g>" and "shared" (the rest of its 16 entries 0).
  static void addGroups(StageData& stage, std::uint32_t count, bool withMasks = true) {
    stage.jammingAllMaskTextureName_ = "mask_all";
    stage.jammingGroupCount_ = count;
    for (std::uint32_t g = 0; g < count && g < StageData::kMaxJammingGroups; ++g) {
      JammingGroupData& group = stage.jammingGroups[g];
      group.jammingGroupName_ = kNames[g];
      group.nameId = ovn::crc32String(kNames[g]);
      group.jammingTexture_ = withMasks ? kMasks[g] : "";
      group.sectorIds[0] = ovn::crc32String(kSectors[g]);
      group.sectorIds[1] = ovn::crc32String("shared");
      group.sectorCount = 2;
    }
  }
  // The masked quads of the layer's last frame: count, first rectangle.
  struct Quads {
    std::uint32_t count = 0;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float key = 0.0f;
  };
  Quads drawnQuads() {
    helper_->flush(-1);
    Quads out;
    for (const ovn::RenderCommand* entry : entries()) {
      const auto* mask = static_cast<const Mask*>(entry->item);
      if (out.count == 0 && mask->vertexCount_ >= 4) {
        const auto* v = static_cast<const ovn::MaskVertex*>(mask->vertices_);
        out.left = v[0].x;
        out.top = v[0].y;
        out.right = v[3].x;
        out.bottom = v[3].y;
        out.key = entry->key;
      }
      out.count += mask->vertexCount_ / 4;
    }
    nextLists();
    return out;
  }

  static constexpr const char* kNames[10] = {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"};
  static constexpr const char* kMasks[10] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"};
  static constexpr const char* kSectors[10] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(MinimapJammingLayerTest, NoAllMaskOrNoGroupLeavesItDisabled) {
  for (const bool allMask : {false, true}) {
    StageData stage;
    addGroups(stage, allMask ? 0 : 2);
    if (!allMask) stage.jammingAllMaskTextureName_ = "";
    MinimapJammingLayer layer;
    layer.setup(stage);
    EXPECT_FALSE(layer.isEnabled());
    layer.update(0.1f);
    EXPECT_EQ(layer.getNoiseUv()[0], 0.0f);
    EXPECT_EQ(layer.draw(), 0);
    EXPECT_FALSE(layer.isSectorJammed(ovn::crc32String("s0")));
    EXPECT_EQ(drawnQuads().count, 0u);
  }
}

TEST_F(MinimapJammingLayerTest, ActiveGroupsDrawTheirMaskedPairsAtTheJammingDepth) {
  loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, {{"ICON_JAMMING", 7.0f, 0, "J"}}));
  for (const char* name : {"mask_all.dds", "m0.dds", "m1.dds", MinimapJammingLayer::kNoiseName,
                           MinimapJammingLayer::kSquareAlphaName}) {
    loader_.addTexture(name);
  }
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  MinimapHud::requestRefresh();
  ASSERT_NE(hud, nullptr);
  ASSERT_GE(loader_.pollUntilLoaded([&] {
    return !hud->query();
  }),
            0);
  hud->setMapPosition(1000.0f, 500.0f);

  StageData stage;
  addGroups(stage, 2);
  MinimapJammingLayer layer;
  layer.setup(stage);
  ASSERT_TRUE(layer.isEnabled());
  EXPECT_EQ(layer.getGroupCount(), 2u);
  EXPECT_EQ(layer.getDepth(), -5007.0f);
  EXPECT_TRUE(layer.isLoading());
  ASSERT_GT(loader_.pollUntilLoaded([&] { return layer.isLoading(); }), 0);

  // The all-mask pair and one pair per active group, centred on the map.
  EXPECT_EQ(layer.draw(), 6);
  const Quads all = drawnQuads();
  EXPECT_EQ(all.count, 6u);
  EXPECT_FLOAT_EQ(all.left, 1000.0f - 208.0f);
  EXPECT_FLOAT_EQ(all.top, 500.0f - 248.0f);
  EXPECT_FLOAT_EQ(all.right - all.left, 416.0f);
  EXPECT_FLOAT_EQ(all.bottom - all.top, 496.0f);
  EXPECT_FLOAT_EQ(all.key, -5007.0f);

  EXPECT_EQ(layer.setGroupActive(ovn::crc32String("g1"), false), 1u);
  EXPECT_EQ(layer.draw(), 4);
  EXPECT_EQ(drawnQuads().count, 4u);
  layer.setAllGroupsActive(false);
  EXPECT_FALSE(layer.anyGroupActive());
  EXPECT_EQ(layer.draw(), 0);
  EXPECT_EQ(drawnQuads().count, 0u);
}

TEST_F(MinimapJammingLayerTest, WithoutTheMinimapItDrawsAtItsOwnPlace) {
  StageData stage;
  addGroups(stage, 1, false);
  MinimapJammingLayer layer;
  layer.setup(stage);
  EXPECT_EQ(layer.getDepth(), 1500.0f);
  EXPECT_EQ(layer.draw(), 4);
  const Quads quads = drawnQuads();
  EXPECT_FLOAT_EQ(quads.left, 1684.0f - 208.0f);
  EXPECT_FLOAT_EQ(quads.top, 276.0f - 248.0f);
  // A group without a mask name still jams its sectors.
  EXPECT_TRUE(layer.isSectorJammed(ovn::crc32String("s0")));
}

TEST_F(MinimapJammingLayerTest, NoiseWindowScrollsAndRestartsEveryThirdOfASecond) {
  StageData stage;
  addGroups(stage, 1);
  MinimapJammingLayer layer;
  layer.setup(stage);
  struct Case {
    float dt;
    float uv[4];
  };
  const Case cases[] = {
      {0.0f, {-0.122f, -1.0f, 0.484f, -0.094f}},
      {0.16666667f, {-0.788f, -1.0f, -0.125f, -0.094f}},
      {0.16666667f, {-1.454f, -1.0f, -0.734f, -0.094f}},  // the end, then the restart
      {0.08333334f, {-0.455f, -1.0f, 0.1795f, -0.094f}},
  };
  for (const Case& c : cases) {
    layer.update(c.dt);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(layer.getNoiseUv()[i], c.uv[i], 1e-4f) << c.dt << " " << i;
  }
  // A long frame stops at the end and restarts too.
  layer.update(5.0f);
  EXPECT_NEAR(layer.getNoiseUv()[0], -1.454f, 1e-5f);
  layer.update(0.0f);
  EXPECT_NEAR(layer.getNoiseUv()[0], -0.122f, 1e-5f);
}

TEST_F(MinimapJammingLayerTest, GroupFlagsAndJammedSectors) {
  StageData stage;
  addGroups(stage, 3);
  // A count beyond the stage data's room reads its 10 groups only.
  StageData many;
  addGroups(many, 15);
  MinimapJammingLayer layer;
  layer.setup(many);
  EXPECT_EQ(layer.getGroupCount(), 10u);
  layer.setup(stage);
  EXPECT_EQ(layer.getGroupCount(), 3u);

  const std::uint32_t g0 = ovn::crc32String("g0");
  const std::uint32_t g1 = ovn::crc32String("g1");
  EXPECT_EQ(layer.setGroupActive(g0, false), 0u);
  EXPECT_FALSE(layer.isGroupActive(g0));
  EXPECT_TRUE(layer.isGroupActive(g1));
  // "shared" is listed by the inactive g0 and the active g1.
  EXPECT_TRUE(layer.isSectorJammed(ovn::crc32String("shared")));
  EXPECT_FALSE(layer.isSectorJammed(ovn::crc32String("s0")));
  EXPECT_TRUE(layer.isSectorJammed(ovn::crc32String("s1")));
  // The zero padding of the sector lists is no sector.
  EXPECT_FALSE(layer.isSectorJammed(0));

  // An unknown id changes nothing and finds the default group, which no
  // later call changes.
  const std::uint32_t unknown = ovn::crc32String("nobody");
  EXPECT_EQ(layer.setGroupActive(unknown, false), 3u);
  EXPECT_FALSE(layer.isGroupActive(unknown));
  const JammingGroup& fallback = layer.findGroup(unknown);
  EXPECT_TRUE(fallback.active);
  EXPECT_EQ(fallback.nameId, 0u);
  EXPECT_EQ(fallback.sectorIds.count(), 0u);
  EXPECT_EQ(&layer.findGroup(g1), &layer.findGroup(g1));
  EXPECT_EQ(layer.findGroup(g1).nameId, g1);

  EXPECT_EQ(layer.getGroupNameId(-1), 0u);
  EXPECT_EQ(layer.getGroupNameId(3), 0u);
  EXPECT_EQ(layer.getGroupNameId(2), ovn::crc32String("g2"));

  layer.release();
  EXPECT_FALSE(layer.isEnabled());
  EXPECT_EQ(layer.getGroupCount(), 0u);
  EXPECT_FALSE(layer.isSectorJammed(ovn::crc32String("s1")));
}

}  // namespace
}  // namespace vask::test

// The HUD face icon: the files it requests, its blink and lip sequences
// and the masked quads it draws, over the renderer and the real loader.

#include "game/hud/panels/hud_chara_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/draw/draw_commands.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"

namespace vask::test {
namespace {

std::string iconPathOf(const ovn::Texture& texture) {
  const char* path = texture.handle_.getPath();
  return path ? path : "(null)";
}

class HudCharaIconTest : public ovn::test::DrawTest {
protected:
  // Every file the animated icon of character 301 names, and a mask.
  void addFiles() {
    loader_.addTexture("ui_ch301_m01_charaicon_00_00.dds");
    loader_.addTexture("mask_round.dds");
    for (int n = 0; n < 3; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, HudCharaIcon::kBlinkPattern, 301, n);
      loader_.addTexture(name);
      std::snprintf(name, sizeof name, HudCharaIcon::kLipPattern, 301, n);
      loader_.addTexture(name);
    }
  }
  void place(HudCharaIcon& icon) {
    const float position[2] = {100, 80};
    const float size[2] = {64, 64};
    const float pivot[2] = {0, 0};
    icon.setDrawParams(position, size, 10.0f, 0xFFFFFFFFu, pivot, 0.0f, 0, 0, 1, 1);
    icon.setMaskParams(position, size, pivot, 0.0f, 0, 0, 1, 1);
  }
  std::vector<const ovn::Texture*> drawnTextures() {
    helper_->flush(-1);
    std::vector<const ovn::Texture*> out;
    for (const auto* command : commands<ovn::DrawHelper::ComDrawTextureMask>()) {
      for (std::uint32_t q = 0; q < command->vertexCount_ / 4; ++q) out.push_back(command->texture_);
    }
    nextLists();
    return out;
  }
  MinimapLoaderFixture loader_;
};

TEST_F(HudCharaIconTest, TheFilesItRequests) {
  HudCharaIcon still(false);
  EXPECT_EQ(still.charaId(), 1);
  still.load(301, "mask_round.dds", nullptr);
  EXPECT_EQ(iconPathOf(still.icon()), "ui_ch301_m01_charaicon_00_00.dds");
  EXPECT_EQ(iconPathOf(still.mask()), "mask_round.dds");
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(iconPathOf(still.blink(n)), "(null)");
    EXPECT_EQ(iconPathOf(still.lip(n)), "(null)");
  }
  // An icon file's extension becomes "dds"; the mask's stays.
  still.load(7, "frame.png", "face.png");
  EXPECT_EQ(still.charaId(), 7);
  EXPECT_EQ(iconPathOf(still.icon()), "face.dds");
  EXPECT_EQ(iconPathOf(still.mask()), "frame.png");
  still.load(7, "", nullptr);
  EXPECT_EQ(iconPathOf(still.mask()), "(null)");

  HudCharaIcon animated(true);
  animated.load(301, nullptr, nullptr);
  EXPECT_EQ(iconPathOf(animated.blink(0)), "ui_ch301_m01_000_blink_01_00.dds");
  EXPECT_EQ(iconPathOf(animated.blink(2)), "ui_ch301_m01_000_blink_01_02.dds");
  EXPECT_EQ(iconPathOf(animated.lip(1)), "ui_ch301_m01_000_lip_01_01.dds");
  EXPECT_EQ(iconPathOf(animated.mask()), "(null)");
}

// Without animation: one quad, and the animation step changes nothing.
TEST_F(HudCharaIconTest, AStillIconDrawsOneMaskedQuad) {
  addFiles();
  HudCharaIcon icon(false);
  place(icon);
  icon.draw();
  EXPECT_TRUE(drawnTextures().empty());  // nothing before the icon is ready
  icon.load(301, "mask_round.dds", nullptr);
  EXPECT_GE(loader_.pollUntilLoaded([&] { return icon.isLoading(); }), 0);
  EXPECT_FALSE(icon.isLoading());
  ASSERT_TRUE(icon.icon().isReady());
  EXPECT_TRUE(icon.mask().isReady());
  icon.updateAnimation(5.0f);
  EXPECT_EQ(icon.blinkFrame(), 0);
  EXPECT_EQ(icon.lipFrame(), 0);
  EXPECT_EQ(drawnTextures().size(), 0u);
  icon.draw();
  EXPECT_EQ(drawnTextures(), std::vector<const ovn::Texture*>{&icon.icon()});
}

// Animated at 0.05 s a call: after the open time a blink shows frames 1, 2
// and 3 for one call each (textures 01, 02, 01) and returns to 0 with a
// head start of at most 3 s; the lips move every 0.1 s. The blink and lip
// overlays are drawn over the icon's quad.
TEST_F(HudCharaIconTest, AnAnimatedIconBlinksAndMovesItsLips) {
  addFiles();
  HudCharaIcon icon(true);
  place(icon);
  icon.load(301, "mask_round.dds", nullptr);
  EXPECT_GE(loader_.pollUntilLoaded([&] { return icon.isLoading(); }), 0);
  ASSERT_TRUE(icon.blink(2).isReady());
  int calls = 0;
  std::vector<std::int32_t> lips;
  while (icon.blinkFrame() == 0 && calls < 200) {
    icon.updateAnimation(0.05f);
    ++calls;
    if (calls <= 8) lips.push_back(icon.lipFrame());
  }
  EXPECT_NEAR(calls, 80, 1);
  EXPECT_EQ(lips, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
  const ovn::Texture* blinkShown[3] = {&icon.blink(1), &icon.blink(2), &icon.blink(1)};
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(icon.blinkFrame(), frame);
    icon.draw();
    const std::vector<const ovn::Texture*> drawn = drawnTextures();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], &icon.icon());
    EXPECT_EQ(drawn[1], blinkShown[frame - 1]) << frame;
    icon.updateAnimation(0.05f);
  }
  EXPECT_EQ(icon.blinkFrame(), 0);
  EXPECT_GE(icon.blinkTimer(), 0.0f);
  EXPECT_LE(icon.blinkTimer(), 3.0f);
  // A long step moves each sequence by one frame at most.
  const std::int32_t lip = icon.lipFrame();
  icon.updateAnimation(10.0f);
  EXPECT_EQ(icon.blinkFrame(), 1);
  EXPECT_EQ(icon.lipFrame(), (lip + 1) % 4);
}

}  // namespace
}  // namespace vask::test

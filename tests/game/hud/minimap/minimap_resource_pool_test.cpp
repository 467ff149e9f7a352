// The minimap's shared textures: lookups by index and by character, the
// default texture, the loading poll and two pools side by side.

#include "game/hud/minimap/minimap_resource_pool.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/resource/texture.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"

namespace vask::test {
namespace {

// Over the renderer, so that a loaded texture has its surface.
class MinimapResourcePoolTest : public ovn::test::DrawTest {
protected:
  MinimapLoaderFixture loader_;
};

// The path id of what a texture was requested from.
std::string pathOf(const ovn::Texture* texture) {
  const char* path = texture ? texture->handle_.getPath() : nullptr;
  return path ? path : "(null)";
}

TEST_F(MinimapResourcePoolTest, LookupsByIndexAndCharacter) {
  MinimapResourcePool pool;
  struct Case {
    std::int32_t chara;
    const char* path;
  };
  const Case charas[] = {
      {292, "ui_ch292_m00_charaicon_00_10.dds"}, {291, "ui_ch291_m00_charaicon_00_10.dds"},
      {294, "ui_ch294_m00_charaicon_00_10.dds"}, {290, MinimapResourcePool::kDefaultTextureName},
      {295, MinimapResourcePool::kDefaultTextureName}, {7, "ui_ch007_m01_charaicon_00_10.dds"},
      {301, "ui_ch301_m01_charaicon_00_10.dds"}, {302, "ui_ch302_m01_charaicon_00_10.dds"},
      {18, MinimapResourcePool::kDefaultTextureName}, {0, MinimapResourcePool::kDefaultTextureName},
      {-1, MinimapResourcePool::kDefaultTextureName}};
  for (const Case& c : charas) EXPECT_EQ(pathOf(pool.getCharaIconTexture(c.chara)), c.path) << c.chara;
  EXPECT_EQ(pool.getCharaIconTexture(292), pool.getIconTexture(5));

  EXPECT_EQ(pathOf(pool.getIconTexture(0)), "ui_hud_icon_map_00_00.dds");
  EXPECT_EQ(pathOf(pool.getIconTexture(13)), "ui_hud_map_vs_00_00.dds");
  EXPECT_EQ(pathOf(pool.getIconTexture(15)), "ui_multi_capture_point_00_00.dds");
  EXPECT_EQ(pathOf(pool.getIconTexture(16)), MinimapResourcePool::kDefaultTextureName);
  EXPECT_EQ(pool.getIconTexture(0xFFFFFFFFu), pool.getIconTexture(16));
  EXPECT_EQ(pool.getCharaIconCount(), 29u);

  // A second pool has its own default texture: releasing it leaves the
  // first one's in place.
  {
    MinimapResourcePool second;
    EXPECT_NE(second.getIconTexture(16), pool.getIconTexture(16));
  }
  EXPECT_EQ(pathOf(pool.getIconTexture(16)), MinimapResourcePool::kDefaultTextureName);

  pool.release();
  EXPECT_EQ(pool.getIconTexture(3), nullptr);
  EXPECT_EQ(pool.getIconTexture(16), nullptr);
}

TEST_F(MinimapResourcePoolTest, LoadingEndsWhenEveryTextureReports) {
  // Every texture but one is there; the pool loads until the missing one
  // has reported too (as an unloaded texture in its slot).
  for (const char* name : MinimapResourcePool::kBaseIconNames) loader_.addTexture(name);
  for (std::uint32_t i = 0; i + 1 < MinimapResourcePool::kCharaIconCount; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, MinimapResourcePool::kCharaIconPattern, MinimapResourcePool::kCharaIds[i]);
    loader_.addTexture(name);
  }
  loader_.addTexture(MinimapResourcePool::kDefaultTextureName);
  MinimapResourcePool pool;
  EXPECT_TRUE(pool.isLoading());
  EXPECT_GT(loader_.pollUntilLoaded([&] { return pool.isLoading(); }), 0);
  EXPECT_TRUE(pool.getIconTexture(0)->isReady());
  EXPECT_TRUE(pool.getIconTexture(99)->isReady());
  EXPECT_TRUE(pool.getCharaIconTexture(301)->isReady());
  EXPECT_FALSE(pool.getCharaIconTexture(302)->isReady());
}

}  // namespace
}  // namespace vask::test

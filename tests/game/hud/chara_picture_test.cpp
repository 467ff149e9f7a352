// The bust-up picture of the player's panel: its file name, the loading
// check's steps and the quad it draws.
#include <gtest/gtest.h>

#include "game/hud/chara_picture.h"

namespace vask {
namespace {

TEST(CharaPicture, NamesThePictureByCharacterAndModelOneWithoutEvents) {
  char name[CharaPicture::kNameCapacity];
  CharaPicture::formatFileName(name, 7, 3);
  EXPECT_STREQ(name, "ui_ch007_m03_bustup_00_00.dds");
  CharaPicture::formatFileName(name, 301, 12);
  EXPECT_STREQ(name, "ui_ch301_m12_bustup_00_00.dds");
  EXPECT_EQ(CharaPicture::modelNumber(7), 1);
}

TEST(CharaPicture, ReportsLoadingOnTheFirstTwoChecksEvenWhenTheTextureIsDone) {
  CharaPicture picture(1);  // without a loader the texture is never loading
  EXPECT_TRUE(picture.isLoading());
  EXPECT_TRUE(picture.isLoading());
  EXPECT_EQ(picture.loadStep(), 2);
  EXPECT_FALSE(picture.isLoading());
  EXPECT_FALSE(picture.isLoading());
  EXPECT_EQ(picture.loadStep(), 3);
}

TEST(CharaPicture, TheQuadIsTwoTrianglesFromTheTopLeftInOpaqueWhite) {
  CharaPicture picture(1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.colours()[i], 0u);  // nothing drawn before the quad is set
  const float centre[2] = {188.0f, 852.0f};
  const float size[2] = {384.0f, 384.0f};
  picture.setQuad(centre, size, -5000.0f);
  EXPECT_EQ(picture.depth(), -5000.0f);
  // Corners (x, y, u, v) in the triangles' order.
  const float expected[6][4] = {{-4, 660, 0, 0}, {380, 660, 1, 0}, {-4, 1044, 0, 1},
                                {380, 660, 1, 0}, {380, 1044, 1, 1}, {-4, 1044, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(picture.positions()[i][0], expected[i][0]);
    EXPECT_FLOAT_EQ(picture.positions()[i][1], expected[i][1]);
    EXPECT_EQ(picture.uvs()[i][0], expected[i][2]);
    EXPECT_EQ(picture.uvs()[i][1], expected[i][3]);
    EXPECT_EQ(picture.colours()[i], 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace vask

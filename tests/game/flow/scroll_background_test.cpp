// The menu pages' scroll background (kinds, depth offset, page tables) and
// the gallery pages' overlay effect.

#include "game/flow/scroll_background.h"

#include <gtest/gtest.h>

#include "game/flow/gallery_effect.h"
#include "tests/game/resource/light_data_fixture.h"

namespace vask {
namespace {

class ScrollBackgroundTest : public test::LightDataTest {
protected:
  void TearDown() override {
    root_.destroyChildren();
    test::LightDataTest::TearDown();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(ScrollBackgroundTest, TheCurrentKindOnlyMovesDepthAndLayerAndTheOffsetIsClamped) {
  D2aScrollBackground* bg = D2aScrollBackground::create(&root_);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(D2aScrollBackground::create(&root_), bg);
  bg->setKind(0, 100.0f, 30);  // kind 0: nothing
  EXPECT_FALSE(bg->isVisible());

  bg->setKind(1, 4900.0f, 27);
  EXPECT_TRUE(bg->isVisible());
  EXPECT_EQ(bg->currentKind(), 1);
  EXPECT_EQ(bg->depthOffset(), -110.0f);
  bg->setKind(1, 20000.0f, 30);
  EXPECT_EQ(bg->depthOffset(), 11500.0f);
  EXPECT_EQ(bg->layer(), 30);
  bg->setKind(2, -20000.0f, 27);
  EXPECT_EQ(bg->depthOffset(), -11500.0f);
  EXPECT_EQ(bg->currentKind(), 2);
  bg->hide(true);
  EXPECT_EQ(bg->currentKind(), 0);
  bg->execute(1.0f / 30.0f);
  bg->draw(0.0f);
}

TEST_F(ScrollBackgroundTest, GalleryEffectLoadsItsLayoutsAndFollowsThePages) {
  D2aGalleryEffect* effect = D2aGalleryEffect::create(&root_);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->shownIndex(), 1);
  EXPECT_EQ(effect->shownMode(), 3);
  // Missing layouts end their loads (failed) and the effect still comes up.
  for (int i = 0; i < 6 && effect->loadState() != 3; ++i) {
    settle();
    effect->execute(1.0f / 30.0f);
  }
  EXPECT_EQ(effect->loadState(), 3);

  effect->onPage(8, 1);  // opening page 8: effect 0, square only
  EXPECT_EQ(effect->shownIndex(), 0);
  EXPECT_EQ(effect->shownMode(), 1);
  effect->onPage(5, 6);  // closing towards page 5: the shown effect stays recorded
  EXPECT_EQ(effect->shownIndex(), 0);
  effect->onPage(5, 1);
  EXPECT_EQ(effect->shownMode(), 0);
  effect->onPage(40, 3);  // other states do nothing
  EXPECT_EQ(effect->shownMode(), 0);
  effect->draw(0.0f);
}

TEST(GalleryEffectPages, PagesChooseEffectAndPartsByMode) {
  struct Case {
    std::int32_t page, index, mode;
  };
  const Case cases[] = {{5, 1, 0}, {15, 1, 0}, {16, 1, 0}, {8, 0, 1}, {9, 1, 1},
                        {11, 1, 1}, {12, 1, 3}, {13, 1, 1}, {17, 1, 1}, {40, 1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(D2aGalleryEffect::forPage(c.page).index, c.index) << c.page;
    EXPECT_EQ(D2aGalleryEffect::forPage(c.page).mode, c.mode) << c.page;
  }
  // Mode 0 both parts, 1 the square (part 1), 2 the line (part 0), 3 none.
  const bool shows[4][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (std::int32_t mode = 0; mode < 4; ++mode) {
    for (std::int32_t part = 0; part < 2; ++part) EXPECT_EQ(D2aGalleryEffect::modeShows(mode, part), shows[mode][part]);
  }
}

}  // namespace
}  // namespace vask

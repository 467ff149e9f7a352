// The menu pages' scroll background: kinds, depth offset and page tables.

#include "game/flow/scroll_background.h"

#include <gtest/gtest.h>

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

TEST(ScrollBackgroundPages, PageIdsChooseKindAndDepth) {
  struct Case {
    std::int32_t page, kind;
    float depth;
  };
  const Case cases[] = {{1, 0, 4900.0f},  {4, 0, 4900.0f},  {5, 2, -10.0f}, {6, 0, 4900.0f}, {8, 3, 4900.0f},
                        {9, 1, -10.0f},   {15, 2, -10.0f},  {36, 3, 4900.0f}, {54, 0, 4900.0f}, {71, 1, 4900.0f},
                        {77, 2, -10.0f},  {78, 0, 4900.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(D2aScrollBackground::kindForPage(c.page), c.kind) << c.page;
    EXPECT_EQ(D2aScrollBackground::depthForPage(c.page), c.depth) << c.page;
  }
}

}  // namespace
}  // namespace vask

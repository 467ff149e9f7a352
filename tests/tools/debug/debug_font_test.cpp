#include "tools/debug/debug_font.h"

#include <gtest/gtest.h>

#include <string>

namespace ovn {
namespace {

class DebugFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    DebugFont::createInstance(nullptr);
    font_ = DebugFont::getInstance();
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DebugFont::destroyInstance(); }
  // Frames of dt seconds until the notices are gone; the time they took.
  float runUntilEmpty(float dt, float limit) {
    float t = 0.0f;
    while (font_->notices().count() > 0 && t < limit) {
      font_->updateNotices(dt);
      t += dt;
    }
    return t;
  }
  DebugFont* font_ = nullptr;
};

TEST_F(DebugFontTest, ANoticeFadesInStaysItsTimeAndFadesOut) {
  DebugFont::createInstance(nullptr);  // one instance
  EXPECT_EQ(DebugFont::getInstance(), font_);
  font_->addNotice(2.0f, std::string(300, 'n').c_str(), 0xFF00FFFFu);
  ASSERT_EQ(font_->notices().count(), 1u);
  const DebugFont::Notice& notice = font_->notices()[0];
  EXPECT_EQ(std::string(notice.text).size(), 255u);
  EXPECT_EQ(notice.y, 300.0f);
  EXPECT_EQ(notice.width, 1920.0f);  // no font to measure with
  font_->updateNotices(0.25f);
  EXPECT_FLOAT_EQ(font_->notices()[0].alpha, 0.5f);
  // 2 s shown, then a third of a second fading out.
  const float lived = 0.25f + runUntilEmpty(1.0f / 60.0f, 10.0f);
  EXPECT_NEAR(lived, 2.0f + 1.0f / 3.0f, 0.05f);
  EXPECT_EQ(font_->notices().count(), 0u);
}

TEST_F(DebugFontTest, ANewerNoticePushesTheOlderDown72PixelsIn072Seconds) {
  font_->addNotice(5.0f, "first", 0xFFFFFFFFu);
  font_->addNotice(5.0f, "second", 0xFFFFFFFFu);
  ASSERT_EQ(font_->notices().count(), 2u);
  EXPECT_EQ(font_->notices()[0].rowsToMove, 1);
  for (int i = 0; i < 73; ++i) font_->updateNotices(0.01f);
  const float moved = font_->notices()[0].y;
  EXPECT_GE(moved, 372.0f);
  EXPECT_LE(moved, 373.01f);  // one row of 72, within a frame's slide
  EXPECT_EQ(font_->notices()[0].rowsToMove, 0);
  for (int i = 0; i < 30; ++i) font_->updateNotices(0.01f);
  EXPECT_EQ(font_->notices()[0].y, moved);  // it stops there
  EXPECT_EQ(font_->notices()[1].y, 300.0f);
  EXPECT_FALSE(DebugFont::isEnabled());
}

}  // namespace
}  // namespace ovn

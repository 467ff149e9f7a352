// The hero select card view over small layouts: the attach points measured
// from the carousel, the card's depth, position and colour, the effects'
// placement and the burst's timing, and the hero list frame.
#include "game/ui/d2a_select_card.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"

namespace vask {
namespace select_card_test {

using ovn::D2aTask;
using test::messageText;
using test::objectColour;
using test::objectPos;
using test::objectVisible;

class SelectCardTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::cardViewLayoutFiles()) addFile(name, bytes);
  }
  void TearDown() override {
    ovn::setRandomSeed(1);
    D2aLayoutFiles::TearDown();
  }
  // One frame as the screen runs it: the layouts step, then the view.
  static void stepCardView(D2aTask* task, D2aObjCardSlider& slider) {
    task->update(1.0f / 30.0f);
    slider.update(1.0f / 30.0f);
  }
};

TEST_F(SelectCardTest, TheCarouselGivesElevenCardAndCheckBoxPoints) {
  D2aTask* task = loadFile("test_card_carousel_00.d2b");
  D2aObjCardSlider slider(task);
  const auto& cards = slider.cardPoints();
  const auto& boxes = slider.checkboxPoints();
  ASSERT_EQ(cards.count(), 11u);
  ASSERT_EQ(boxes.count(), 11u);
  for (std::uint32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(cards[i].index, static_cast<std::int32_t>(i));
    EXPECT_EQ(boxes[i].index, static_cast<std::int32_t>(i));
  }
  // Left 2: the attach at (-300, 20) plus the back at (-1000, 50); the
  // check box adds its (4, 6) at the attach's x scale 0.5.
  EXPECT_FLOAT_EQ(cards[2].x, -1300.0f);
  EXPECT_FLOAT_EQ(cards[2].y, 70.0f);
  EXPECT_FLOAT_EQ(cards[2].scaleX, 0.5f);
  EXPECT_FLOAT_EQ(cards[2].scaleY, 0.6f);
  EXPECT_FLOAT_EQ(boxes[2].x, -1298.0f);
  EXPECT_FLOAT_EQ(boxes[2].y, 73.0f);
  EXPECT_FLOAT_EQ(boxes[2].scaleY, 0.5f);
  EXPECT_FLOAT_EQ(boxes[2].colour[3], 1.0f);
  // Left 0 has alpha 128.
  EXPECT_NEAR(cards[0].colour[3], 0.502f, 1e-3);
  EXPECT_NEAR(cards[1].colour[3], 200.0f / 255.0f, 1e-6);
  // Right 4 is index 10.
  EXPECT_FLOAT_EQ(cards[10].x, 1500.0f);
  EXPECT_FLOAT_EQ(cards[10].y, 90.0f);
  // The centre: the chara anchor (200, 300) plus its scale (2, 3) times the
  // picture's attach (10, 20) plus the front (0, 30); the picture's colour.
  EXPECT_FLOAT_EQ(cards[5].x, 220.0f);
  EXPECT_FLOAT_EQ(cards[5].y, 390.0f);
  EXPECT_FLOAT_EQ(cards[5].scaleY, 3.0f);
  EXPECT_NEAR(cards[5].colour[0], 0.2f, 1e-6);
  EXPECT_NEAR(cards[5].colour[3], 0.4f, 1e-6);
  EXPECT_FLOAT_EQ(boxes[5].x, 0.0f);
  EXPECT_FLOAT_EQ(boxes[5].y, 110.0f);
  EXPECT_FLOAT_EQ(boxes[5].scaleX, 1.5f);
  EXPECT_FLOAT_EQ(objectPos(task, "basecamp_g_select_chara_00", 4), D2aObjCardSlider::kEffectDepth);
  EXPECT_NEAR(slider.getCentreAttachAlpha(), 0.4f, 1e-6);

  // A layout without the attach objects has no points; the getters leave
  // their outputs.
  D2aObjCardSlider bare(loadFile("com_p_bg_shadow_lower_00.d2b"));
  EXPECT_EQ(bare.cardPoints().count(), 0u);
  EXPECT_EQ(bare.checkboxPoints().count(), 0u);
  EXPECT_FLOAT_EQ(bare.getCentreAttachAlpha(), 1.0f);
  float transform[5] = {7, 7, 7, 7, 7};
  bare.getCentreAttachTransform(transform);
  bare.getAttachTransform(ovn::crc32String("n_missing"), transform);
  EXPECT_FLOAT_EQ(transform[0], 7.0f);
  D2aObjCardSlider none(nullptr);
  none.openCardView();
  none.update(0.0f);
}

TEST_F(SelectCardTest, TheCardWritesItsDepthOnlyWhenItChanges) {
  D2aTask* task = loadFile("basecamp_p_select_card_00.d2b");
  D2aObjSelectCard card(task);
  task->setObjectPos("t_bg_00", 7.0f, 4, 0);
  card.setCardDepth(0);  // the stored depth
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 4), 7.0f);
  card.setCardDepth(-30);
  EXPECT_FLOAT_EQ(objectPos(task, "t_bg_00", 4), -30.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "t_card_00", 4), -30.0f);
  task->setObjectPos("t_card_00", 5.0f, 4, 0);
  card.setCardDepth(-30);
  EXPECT_FLOAT_EQ(objectPos(task, "t_card_00", 4), 5.0f);
  EXPECT_EQ(card.depth(), -30);

  // y less "n_card"'s 50 times its x scale 2 times the scale 1.5.
  card.setCardPosition(100.0f, 200.0f, 1.5f);
  EXPECT_FLOAT_EQ(objectPos(task, "_root_", 0), 100.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "_root_", 1), 50.0f);
  card.setCardScale(0.8f, 0.9f);
  EXPECT_FLOAT_EQ(objectPos(task, "_root_", 3), 0.9f);
  const float colour[4] = {1.0f, 0.5f, -0.2f, 0.502f};
  card.setCardColour(colour);
  // A frame keeps only its alpha.
  EXPECT_EQ(objectColour(task, "_root_") >> 24, 0x80u);
  card.setCardTint(colour);
  EXPECT_EQ(objectColour(task, "t_bg_00"), 0x80FF8000u);
  EXPECT_EQ(objectColour(task, "t_card_00"), 0x80FF8000u);
  card.setRootDepth(-12.0f);
  EXPECT_FLOAT_EQ(objectPos(task, "_root_", 4), -12.0f);

  // Without "n_card" the position stays.
  D2aTask* list = loadFile("test_hero_list_00.d2b");
  list->setObjectPos("_root_", 3.0f, 0, 0);
  D2aObjSelectCard other(list);
  other.setCardPosition(100.0f, 200.0f, 1.0f);
  D2aObjSelectCard bare;
  bare.setCardDepth(4);
  EXPECT_EQ(bare.depth(), 0);
}

TEST_F(SelectCardTest, WithEveryPointOfASideUsedTheLowestIsTaken) {
  ovn::setRandomSeed(7);
  D2aTask* task = loadFile("test_card_carousel_00.d2b");
  D2aObjCardSlider slider(task);
  D2aObjSelectEffect& effects = slider.effects();
  D2aTask* view = effects.task();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(effects.items().count(), 8u);
  // Items 0 to 5 face right: they take the six points 0 to 5 between them.
  std::set<std::int32_t> taken;
  for (std::int32_t n = 0; n < 6; ++n) {
    effects.placeEffect(n);
    taken.insert(effects.usedPoint(n));
  }
  EXPECT_EQ(taken, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5}));
  // All used: item 0 placed again stands on point 0.
  effects.placeEffect(0);
  EXPECT_EQ(effects.usedPoint(0), 0);
  const std::uint32_t cyber = ovn::crc32String("com_g_eff_cyber_00");
  EXPECT_FLOAT_EQ(view->findObjectVarPosNth(cyber, 0)->channels[0].keyAt(0)->value, 60.0f);
  EXPECT_FLOAT_EQ(view->findObjectVarPosNth(cyber, 0)->channels[1].keyAt(0)->value, 130.0f);
  // A mirrored item takes a point of the other side.
  effects.placeEffect(7);
  EXPECT_GE(effects.usedPoint(7), 6);
  EXPECT_LE(effects.usedPoint(7), 11);
  const std::int32_t p = effects.usedPoint(7);
  EXPECT_FLOAT_EQ(view->findObjectVarPosNth(cyber, 7)->channels[0].keyAt(0)->value,
                  D2aObjSelectEffect::kPointTable[p][0]);
  effects.placeEffect(9);  // no such item
  EXPECT_EQ(effects.usedPoint(9), -1);
}

TEST_F(SelectCardTest, ADecideBurstsEveryFourFramesSixTimesThenRestsTwentyFrames) {
  bool sawIdleAtForty = false;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    ovn::setRandomSeed(seed);
    D2aTask* task = loadFile("test_card_carousel_00.d2b");
    D2aObjCardSlider slider(task);
    D2aObjSelectEffect& effects = slider.effects();
    // Before it is started the view places nothing.
    for (int frame = 0; frame < 5; ++frame) stepCardView(task, slider);
    EXPECT_EQ(effects.burstCount(), -1);
    EXPECT_TRUE(slider.isEffectBurstOver());

    slider.decideCardView();
    EXPECT_TRUE(slider.isDecidePlaying());
    EXPECT_FALSE(slider.isEffectBurstOver());
    std::vector<int> bursts;
    int firstIdle = -1;
    for (int frame = 0; frame < 60; ++frame) {
      const std::int32_t before = effects.burstCount();
      stepCardView(task, slider);
      if (effects.burstCount() != before) bursts.push_back(frame);
      if (firstIdle < 0) {
        for (std::int32_t n = 0; n < D2aObjSelectEffect::kIdleItems; ++n) {
          if (effects.usedPoint(n) >= 0) firstIdle = frame;
        }
      }
      if (frame == 19) {
        EXPECT_FALSE(slider.isEffectBurstOver());
      }
    }
    EXPECT_EQ(bursts, (std::vector<int>{0, 4, 8, 12, 16, 20}));
    EXPECT_EQ(effects.burstCount(), 5);
    EXPECT_TRUE(slider.isEffectBurstOver());
    EXPECT_EQ(effects.mode(), D2aObjSelectEffect::kIdlePlacement);
    // Idle effects come after the rest, at its end or (all three rolls
    // failed) not at all.
    EXPECT_TRUE(firstIdle == 40 || firstIdle == -1) << firstIdle;
    if (firstIdle == 40) sawIdleAtForty = true;
  }
  EXPECT_TRUE(sawIdleAtForty);
}

TEST_F(SelectCardTest, TheOpenedViewPlaysItsPartsAndClosesToAStop) {
  D2aTask* task = loadFile("test_card_carousel_00.d2b");
  D2aObjCardSlider slider(task);
  slider.openCardView();
  EXPECT_TRUE(slider.isState(D2aObjCardSlider::kIn));
  EXPECT_TRUE(slider.shadow().isState(0));
  EXPECT_TRUE(slider.effects().isState(D2aObjSelectEffect::kIn));
  EXPECT_EQ(slider.effects().mode(), D2aObjSelectEffect::kIdlePlacement);
  for (int frame = 0; frame < 12; ++frame) stepCardView(task, slider);
  EXPECT_TRUE(slider.isState(D2aObjCardSlider::kLoop));
  slider.setState(D2aObjCardSlider::kSlideLeft, false, true);
  for (int frame = 0; frame < 12; ++frame) stepCardView(task, slider);
  EXPECT_TRUE(slider.isState(D2aObjCardSlider::kLoop));
  slider.closeCardView();
  for (int frame = 0; frame < 12; ++frame) stepCardView(task, slider);
  EXPECT_FALSE(slider.isPlaying());
  EXPECT_FLOAT_EQ(slider.getFrame(), 0.0f);
}

TEST_F(SelectCardTest, TheHeroListFrameShowsTheCaptionAndItsAnchors) {
  D2aTask* task = loadFile("test_hero_list_00.d2b");
  D2aObjHeroListFrame frame(task);
  EXPECT_FALSE(objectVisible(task, "list_p_caption_00"));
  frame.setHeroCaption({.name = u"Saber", .classText = nullptr, .bondLevel = 0, .detail = u"Knight"});
  EXPECT_EQ(messageText(task, "m_name_00"), u"Saber");
  EXPECT_EQ(messageText(task, "m_detail_00"), u"Knight");
  EXPECT_TRUE(objectVisible(task, "t_icon_00"));
  frame.setHeroCaption({});
  EXPECT_EQ(messageText(task, "m_name_00"), u"");
  EXPECT_FALSE(objectVisible(task, "t_icon_00"));
  float list[2] = {0, 0};
  frame.getListAttachPosition(list);
  EXPECT_FLOAT_EQ(list[0], 110.0f);
  EXPECT_FLOAT_EQ(list[1], 220.0f);
  frame.getScrollbarAttachPosition(list);
  EXPECT_FLOAT_EQ(list[0], 600.0f);
  EXPECT_FLOAT_EQ(list[1], 205.0f);
  float colour[4] = {0, 0, 0, 0};
  task->applyCurrentFrame();
  frame.getListItemAnimColour(colour);
  EXPECT_NEAR(colour[3], 64.0f / 255.0f, 1e-6);
  EXPECT_NEAR(colour[1], 128.0f / 255.0f, 1e-6);

  // Without the anchors the outputs stay.
  D2aObjHeroListFrame other(loadFile("basecamp_p_select_card_00.d2b"));
  float kept[2] = {9, 9};
  other.getListAttachPosition(kept);
  EXPECT_FLOAT_EQ(kept[0], 9.0f);
}

}  // namespace select_card_test
}  // namespace vask

// The hero select screen over the sample tree's layouts: it loads only once
// every new mark has, its depth rule, the tall character's stand, and a card
// that shows only once its class picture has loaded.

#include "game/basecamp/views/d2a_hero_select_controller.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/load/loader.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/text/d2a_task.h"
#include "game/save/playable_chara.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_support_hero.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

class HeroSelectScreenTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    // The cards' pictures are made on the device.
    ovn::GraphicsDevice::create();
    ovn::GraphicsSettings settings;
    settings.renderWidth = settings.displayWidth = 64;
    settings.renderHeight = settings.displayHeight = 36;
    ASSERT_TRUE(ovn::GraphicsDevice::getInstance()->initialize(settings));
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {2, 17};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::heroSelectScreenLayoutFiles()) addFile(name, bytes);
    addFile("ui_com_card_saber_00_00.dds", ovn::test::makeUiPanelDds(8, 8).bytes());
  }
  void TearDown() override {
    if (view_) view_->destroyNow();
    D2aLayoutFiles::TearDown();
    ovn::GraphicsDevice::destroy();
  }
  // Loader passes until the screen reports loaded (at most limit).
  bool pumpUntilLoaded(int limit = 400) {
    for (int pass = 0; pass < limit; ++pass) {
      if (view_->isLoaded()) return true;
      ovn::Loader::getInstance()->update();
    }
    return view_->isLoaded();
  }
  D2aHeroSelectController* makeView() {
    view_ = D2aHeroSelectController::createInstance(root_);
    return view_;
  }
  CardAttachPoint front() const {
    for (const CardAttachPoint& point : view_->slider().cardPoints()) {
      if (point.index == D2aHeroSelectController::kFrontKind) return point;
    }
    ADD_FAILURE() << "no front anchor";
    return {};
  }
  // Frames placing the stand of chara at the front until it is drawn.
  const D2aHeroSelectController::Placed* placeStandUntilDrawn(std::int32_t chara) {
    for (int pass = 0; pass < 200; ++pass) {
      view_->update(kFrame);
      view_->placeStandAtSlot(kFrame, chara, D2aHeroSelectController::kFrontKind, false, kWhite);
      if (view_->drawnStands().count() > 0) return &view_->drawnStands()[0];
      ovn::Loader::getInstance()->update();
    }
    return nullptr;
  }

  D2aHeroSelectController* view_ = nullptr;
};

TEST_F(HeroSelectScreenTest, OneInstanceAndItLoadsOnlyOnceEveryNewMarkHasLoaded) {
  EXPECT_EQ(D2aHeroSelectController::createInstance(nullptr), nullptr);
  D2aHeroSelectController* view = makeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(D2aHeroSelectController::createInstance(root_), view);
  EXPECT_EQ(HeroCarouselView::getInstance(), view);
  // Everything but one new mark in: the screen waits for that one.
  for (int pass = 0; pass < 400; ++pass) ovn::Loader::getInstance()->update();
  view->newMarkTask(26)->load(D2aHeroSelectController::kNewMarkFile);
  EXPECT_FALSE(view->isLoaded());
  EXPECT_FALSE(view->isReady());
  ASSERT_TRUE(pumpUntilLoaded());
  EXPECT_TRUE(view->isReady());
  EXPECT_NE(view->supportPanel(), nullptr);
  EXPECT_EQ(view->slider().cardPoints().count(), 11u);
  // The slider's two lists by index, one empty point past them.
  EXPECT_EQ(&view->getSliderItem(0, 5), &view->slider().cardPoints()[5]);
  EXPECT_EQ(&view->getSliderItem(1, 10), &view->slider().checkboxPoints()[10]);
  for (const auto& [list, index] : {std::pair{0, 11}, std::pair{1, -1}, std::pair{2, 0}}) {
    EXPECT_EQ(view->getSliderItem(list, index).index, -1) << list << " " << index;
    EXPECT_EQ(&view->getSliderItem(list, index), &view->getSliderItem(0, -1));
  }
  // The support window sits where the screen places it.
  float window[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  view->getSupportWindowTransform(window);
  EXPECT_FLOAT_EQ(window[0], ovn::test::kSupportWindowAt[0]);
  EXPECT_FLOAT_EQ(window[1], ovn::test::kSupportWindowAt[1]);
  view->destroyNow();
  view_ = nullptr;
  EXPECT_EQ(D2aHeroSelectController::getInstance(), nullptr);
  EXPECT_EQ(HeroCarouselView::getInstance(), nullptr);
}

TEST_F(HeroSelectScreenTest, DepthsComeFromTheSlotKindOrFromTheFirstArgument) {
  struct Case {
    std::int32_t first, value;
    float depth;
  };
  const Case cases[] = {
      {0, 5, -4990.0f}, {0, 4, -4950.0f}, {0, 1, -4980.0f}, {0, 10, -4950.0f}, {0, 0, -4940.0f},
      {0, 6, -5000.0f}, {0, 11, -5000.0f}, {0, -1, -4999.0f}, {6, -1, -4999.0f}, {1, -1, -4998.0f},
      {7, -1, -4998.0f}, {4, -1, -4995.0f}, {10, -1, -4995.0f}, {5, -1, -5000.0f}, {11, -1, -5000.0f},
      {-1, -1, -5000.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(D2aHeroSelectController::depthForSlot(c.first, c.value), c.depth) << c.first << " " << c.value;
  }
  // The carousel's slots as slot kinds: 0-3 the left (far to near), 4 no
  // anchor, 5 the front, 6 none, 7-10 the right.
  const std::int32_t kinds[11] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9, 10};
  for (std::int32_t slot = 0; slot < 11; ++slot) EXPECT_EQ(D2aHeroSelectController::kindOfSlot(slot), kinds[slot]);
  EXPECT_EQ(D2aHeroSelectController::anchorOfKind(0), nullptr);
  EXPECT_EQ(D2aHeroSelectController::anchorOfKind(6), nullptr);
  EXPECT_STREQ(D2aHeroSelectController::anchorOfKind(1), "n_attach_left_01");
  EXPECT_STREQ(D2aHeroSelectController::classTexture(4), "ui_com_card_lancer_00_00.dds");
  EXPECT_EQ(D2aHeroSelectController::classTexture(8), nullptr);
}

TEST_F(HeroSelectScreenTest, TheTallCharactersStandStands112LowerAtTheFront) {
  makeView();
  ASSERT_TRUE(pumpUntilLoaded());
  view_->open();
  const CardAttachPoint anchor = front();
  // The first call only makes the stand.
  view_->placeStandAtSlot(kFrame, 17, D2aHeroSelectController::kFrontKind, false, kWhite);
  EXPECT_TRUE(view_->drawnStands().count() == 0);
  ASSERT_NE(view_->standOf(17), nullptr);
  const D2aHeroSelectController::Placed* tall = placeStandUntilDrawn(17);
  ASSERT_NE(tall, nullptr);
  EXPECT_FLOAT_EQ(tall->x, anchor.x);
  EXPECT_FLOAT_EQ(tall->y, anchor.y + 112.0f);
  EXPECT_FLOAT_EQ(tall->depth, -4990.0f);
  EXPECT_TRUE(view_->standOf(17)->isPlayingState(D2aHeroSelectController::kStandPassive));
  const D2aHeroSelectController::Placed* other = placeStandUntilDrawn(2);
  ASSERT_NE(other, nullptr);
  EXPECT_FLOAT_EQ(other->y, anchor.y);
  // Highlighted at the front it rises; a kind without an anchor places
  // nothing; an id outside the playable table makes no stand.
  view_->update(kFrame);
  view_->placeStandAtSlot(kFrame, 2, D2aHeroSelectController::kFrontKind, true, kWhite);
  EXPECT_TRUE(view_->standOf(2)->isPlayingState(D2aHeroSelectController::kStandToActive));
  view_->update(kFrame);
  view_->placeStandAtSlot(kFrame, 2, 6, false, kWhite);
  EXPECT_TRUE(view_->drawnStands().count() == 0);
  view_->placeStandAtSlot(kFrame, 99, D2aHeroSelectController::kFrontKind, false, kWhite);
  EXPECT_EQ(view_->standOf(99), nullptr);
}

TEST_F(HeroSelectScreenTest, ACardShowsOnlyOnceItsClassPictureHasLoaded) {
  makeView();
  ASSERT_TRUE(pumpUntilLoaded());
  view_->open();
  const std::int32_t index = playableCharaIndex(2);
  // Its layout and picture are asked for at the first place; the card is
  // drawn only once both are in: the layout makes the card widget, and a
  // later frame applies the loaded picture.
  bool widgetWithoutPicture = false;
  int drawnAt = -1;
  for (int pass = 0; pass < 200 && drawnAt < 0; ++pass) {
    view_->update(kFrame);
    const bool hadWidget = view_->hasCardWidget(index);
    view_->placeCardAtSlot(kFrame, index, 0, 3, kWhite);
    if (view_->drawnCards().count() > 0) {
      drawnAt = pass;
    } else {
      EXPECT_FALSE(view_->isCardReady(index)) << pass;
      widgetWithoutPicture = widgetWithoutPicture || hadWidget;
    }
    ovn::Loader::getInstance()->update();
  }
  ASSERT_GT(drawnAt, 0);
  EXPECT_TRUE(widgetWithoutPicture);
  ASSERT_EQ(view_->drawnCards().count(), 1u);
  EXPECT_TRUE(view_->isCardReady(index));
  EXPECT_FLOAT_EQ(view_->drawnCards()[0].depth, -4960.0f);
  // A class without a picture shows its card without one; an index outside
  // the table is ignored; a released card starts again.
  view_->placeCardAtSlot(kFrame, 5, 9, D2aHeroSelectController::kFrontKind, kWhite);
  view_->placeCardAtSlot(kFrame, 27, 0, D2aHeroSelectController::kFrontKind, kWhite);
  EXPECT_EQ(view_->cardTask(27), nullptr);
  view_->releaseCardAt(index);
  EXPECT_EQ(view_->cardTask(index), nullptr);
  EXPECT_FALSE(view_->isCardReady(index));
}

}  // namespace
}  // namespace vask::test

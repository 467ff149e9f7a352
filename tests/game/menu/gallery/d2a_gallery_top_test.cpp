// The gallery views' task base (its load step, and no update or draw
// outside open), the completion badge (its number and caption fit) and the
// top and unlock-percent views over their layouts.
#include "game/menu/gallery/d2a_gallery_top.h"

#include <gtest/gtest.h>

#include "engine/text/font.h"
#include "game/menu/gallery/d2a_gallery_base.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"

namespace vask::test {
namespace {

class CountingView final : public D2aGalleryBase {
public:
  explicit CountingView(ovn::TaskBase* parent) : D2aGalleryBase(parent, "CountingView") {}
  void resetPhase() override { ++resets; }
  bool loadStep() override { return ++loadSteps < 3; }
  void open() override { active_ = 1; }
  void close() override { closing = true; }
  void updateView(float) override {
    ++updates;
    if (closing) active_ = 0;
  }
  void drawView() override { ++draws; }
  bool isClosing() const override { return closing && active_; }
  bool isClosed() const override { return closing && !active_; }

  int resets = 0, loadSteps = 0, updates = 0, draws = 0;
  bool closing = false;
};

class GalleryTopTest : public GalleryViewFixture {};

TEST_F(GalleryTopTest, AViewLoadsEveryFrameButIsOnlyUpdatedAndDrawnWhileOpen) {
  auto* view = new ("CountingView") CountingView(root_);
  // Not loading yet: nothing runs.
  view->execute(kFrame);
  view->draw(kFrame);
  EXPECT_EQ(view->loadSteps + view->updates + view->draws, 0);

  view->startLoading();
  view->startLoading();
  EXPECT_EQ(view->resets, 1);
  EXPECT_EQ(view->loadState(), D2aGalleryBase::kLoading);
  // Each frame one load step and nothing else, until the step says done.
  for (int frame = 0; frame < 3; ++frame) {
    view->execute(kFrame);
    view->draw(kFrame);
  }
  EXPECT_EQ(view->loadSteps, 3);
  EXPECT_EQ(view->loadState(), D2aGalleryBase::kLoaded);
  EXPECT_EQ(view->updates, 0);
  EXPECT_EQ(view->draws, 0);

  view->open();
  view->execute(kFrame);
  view->draw(kFrame);
  EXPECT_EQ(view->updates, 1);
  EXPECT_EQ(view->draws, 1);
  // The closing frame still updates; after it nothing is updated or drawn.
  view->close();
  view->execute(kFrame);
  view->draw(kFrame);
  view->execute(kFrame);
  view->draw(kFrame);
  EXPECT_TRUE(view->isClosed());
  EXPECT_EQ(view->updates, 2);
  EXPECT_EQ(view->draws, 1);
  EXPECT_EQ(view->loadSteps, 3);
}

TEST_F(GalleryTopTest, TheBadgeShowsItsNumberInThreeColumns) {
  D2aGalleryUnlockPercent view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ovn::D2aTask* badge = view.badge().task();
  ASSERT_NE(badge, nullptr);
  struct Case {
    std::int32_t n;
    const char16_t* shown;
  };
  for (const Case& c : {Case{5, u"  5"}, Case{42, u" 42"}, Case{100, u"100"}, Case{0, u"  0"}}) {
    view.badge().setNumber(c.n);
    EXPECT_EQ(textOf(badge, "m_number_00"), c.shown) << c.n;
    EXPECT_EQ(view.badge().number(), c.n);
  }
}

TEST_F(GalleryTopTest, TheTopViewHidesItsDecorationsOnlyForTheSoundPage) {
  loadTexts({{.key = "SYS_MENU_8-1_preview_title", .text = u"Released"},
             {.key = "SYS_MENU_8-1_preview_title2", .text = u"Found"}});
  struct Case {
    std::int32_t decorations;
    bool hidden;
    const char16_t* caption;
  };
  for (const Case& c : {Case{1, false, u"Released"}, Case{0, true, u"Found"}}) {
    D2aGalleryTop view(c.decorations);
    ASSERT_TRUE(until([&] { return view.isLoaded(); }));
    for (const char* name : {"n_bg_anim", "n_cube", "n_fade_anim"}) {
      EXPECT_EQ(hidden(view.layout(), name), c.hidden) << name << " " << c.decorations;
    }
    EXPECT_TRUE(hidden(view.layout(), "com_l_btn_menu_00"));
    EXPECT_EQ(textOf(view.badge().task(), "m_release_00"), c.caption);
    // Nothing shows before open; open plays every part's "in".
    EXPECT_FALSE(displayed(view.layout()));
    view.open();
    EXPECT_TRUE(displayed(view.layout()));
    EXPECT_TRUE(view.rootAnim().isState(D2aObjSimpleInLoopOut2::kIn));
    EXPECT_TRUE(view.cubeAnim().isState(D2aObjSimpleInLoopOut2::kIn));
    EXPECT_TRUE(view.badge().anim().isState(D2aObjSimpleInLoopOut2::kIn));
    view.close();
    EXPECT_TRUE(view.rootAnim().isState(D2aObjSimpleInLoopOut2::kOut));
    EXPECT_TRUE(view.badge().anim().isState(D2aObjSimpleInLoopOut2::kOut));
  }
}

TEST_F(GalleryTopTest, WithoutTheTextDatabaseTheBadgeShowsThePlaceholderAndStillFitsItsBackground) {
  D2aGalleryUnlockPercent view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ovn::D2aTask* badge = view.badge().task();
  EXPECT_EQ(textOf(badge, "m_release_00"), D2aGalleryPercentBadge::kPlaceholder);
  // Without fonts the text measures 0: the caption is 100 narrower than
  // authored (its character spacing is 0), the background follows.
  EXPECT_FLOAT_EQ(posKey(badge, "t_bg_00", 2), ovn::test::kGalleryBadgeWidth - 100.0f);
  EXPECT_FLOAT_EQ(posKey(badge, "m_release_00", 0), ovn::test::kGalleryBadgeCaptionX + 100.0f);
  // Refitting starts again from the authored values, not the last fit.
  view.badge().setCaption(1);
  EXPECT_FLOAT_EQ(posKey(badge, "t_bg_00", 2), ovn::test::kGalleryBadgeWidth - 100.0f);
}

TEST_F(GalleryTopTest, AMissingLayoutLoadsAsEmptyAndEveryOperationIsSafe) {
  platform::file::clearMemoryFiles();
  D2aGalleryTop view(1);
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  EXPECT_EQ(view.badge().task(), nullptr);
  view.open();
  view.update(kFrame);
  view.draw();
  view.badge().setNumber(7);
  view.close();
  EXPECT_EQ(view.badge().number(), 7);
}

}  // namespace
}  // namespace vask::test

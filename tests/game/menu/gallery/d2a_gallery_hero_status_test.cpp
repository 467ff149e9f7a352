// The gallery's hero menu over its layout: the picture placed by hero
// kind, the cursor from the current-hero record, and an entry decided
// leading to its page with the cursor saved back; cancel leaves without a
// page.
#include "game/menu/gallery/d2a_gallery_hero_status.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/ui/menu_input.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"

namespace vask::test {
namespace {

// The view reads the hero kind and the menu cursor from a shared current-hero record, which the
// fixture owns and installs for the length of each test. start() takes a view through creation,
// loading and opening until it accepts input. After that, frame() feeds it one frame of pad state
// at a time. Its results are read once it has closed: the next page from the view, the cursor from
// the record.
class GalleryHeroStatusTest : public GalleryViewFixture {
protected:
  void SetUp() override {
    GalleryViewFixture::SetUp();
    ovn::Controller::create();
    GalleryCurrentHero::install(&current_);
  }
  void TearDown() override {
    // The record is a member of the fixture, so the shared pointer to it is cleared before the
    // fixture goes away.
    GalleryCurrentHero::install(nullptr);
    ovn::Controller::destroy();
    GalleryViewFixture::TearDown();
  }
  D2aGalleryHeroStatus* start() {
    D2aGalleryHeroStatus* view = D2aGalleryHeroStatus::createInstance(root_, 15);
    view->startLoading();
    EXPECT_TRUE(until([&] {
      view->execute(kFrame);
      return view->isLoaded();
    }));
    view->open();
    run(view, [&] { return view->phase() == D2aGalleryHeroStatus::kPhaseInput; });
    return view;
  }
  void frame(D2aGalleryHeroStatus* view, std::uint64_t pressed = 0) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    // The press is set just before execute and cleared right after, so it lasts one frame and
    // cannot act twice. Setting repeat as well lets cursor movement see it.
    pad.pressed = pad.repeat = pressed;
    view->execute(kFrame);
    pad.pressed = pad.repeat = 0;
    pump();
  }
  template <class Done>
  void run(D2aGalleryHeroStatus* view, Done done) {
    for (int i = 0; i < 300 && !done(); ++i) frame(view);
    // The loop gives up after 300 frames, so a view that gets stuck fails the test instead of
    // hanging it.
    ASSERT_TRUE(done());
  }
  static std::uint64_t key(std::int32_t index) {
    return ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[index]));
  }
  GalleryCurrentHero current_;
};

TEST_F(GalleryHeroStatusTest, ThePictureIsPlacedByHeroKind) {
  struct Case {
    std::int32_t kind;
    float x, y;
  };
  // Kinds 13 and 4 share one offset and 9 has its own; 7 and the missing hero, -1, stay at the
  // origin.
  for (const Case& c : {Case{13, 20, -100}, Case{4, 20, -100}, Case{7, 0, 0}, Case{9, -30, 30}, Case{-1, 0, 0}}) {
    current_.heroKind = c.kind;
    D2aGalleryHeroStatus* view = start();
    EXPECT_FLOAT_EQ(posKey(view->layout(), "t_chara", 0), c.x) << c.kind;
    EXPECT_FLOAT_EQ(posKey(view->layout(), "t_chara", 1), c.y) << c.kind;
    // The authored depth stays.
    EXPECT_FLOAT_EQ(posKey(view->layout(), "t_chara", 4), 7.0f) << c.kind;
    // The view is a single instance, so each case removes its own before the next one is created.
    view->destroyNow();
    EXPECT_EQ(D2aGalleryHeroStatus::getInstance(), nullptr);
  }
}

TEST_F(GalleryHeroStatusTest, DecidingAnEntryLeadsToItsPageAndSavesTheCursor) {
  current_.menuCursor = 0;
  D2aGalleryHeroStatus* view = start();
  EXPECT_EQ(view->ownerPage_, 15);
  frame(view, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(view->menu().getCursor(), 1);
  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_EQ(view->phase(), D2aGalleryHeroStatus::kPhaseDecided);
  run(view, [&] { return view->isClosed(); });
  // Entry 1 leads to page 17, not to the owner page 15 the view was created with.
  EXPECT_EQ(view->nextPage(), 17);
  EXPECT_EQ(current_.menuCursor, 1);
  EXPECT_FALSE(view->isActive());

  // Opened again, the cursor comes back on the saved entry; cancel leaves
  // without a page.
  view->open();
  EXPECT_EQ(view->menu().getCursor(), 1);
  // Opening clears the page left by the previous decision, or a cancel would lead to 17 again.
  EXPECT_EQ(view->nextPage(), -1);
  run(view, [&] { return view->phase() == D2aGalleryHeroStatus::kPhaseInput; });
  frame(view, key(kMenuKeyCancel));
  run(view, [&] { return view->isClosed(); });
  EXPECT_EQ(view->nextPage(), -1);
}

}  // namespace
}  // namespace vask::test

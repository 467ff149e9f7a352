// The gallery pages' base: the completion rounding every gallery shows, the
// page cancel returns to (the page that first opened it), the page's own
// input after the cancel handling, and close stopping the page.
#include "game/flow/menu_gallery_page_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/input/controller.h"
#include "game/basecamp/data/basecamp_data.h"
#include "engine/input/pad_buttons.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

TEST(ToCompletionPercent, RoundsDownButNeverToZeroOrHundredBeforeTheEnd) {
  struct Case {
    std::int32_t obtained, total, percent;
  };
  // The largest 32-bit count: multiplying it by 100 does not fit 32 bits, so this row fails if the
  // product is taken in that width.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      {0, 0, 0},       {5, 0, 0},      {0, 10, 0},     {1, 1000, 1},       {999, 1000, 99}, {1000, 1000, 100},
      {1200, 1000, 100}, {1, 3, 33},   {2, 3, 66},     {-1, 10, 0},        {3, -1, 0},      {kMax - 1, kMax, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toCompletionPercent(c.obtained, c.total), c.percent) << c.obtained << "/" << c.total;
  }
}

// Overrides nothing; it stands for the pages from which the gallery page is opened.
class PlainPage final : public MenuPageBase {
public:
  PlainPage(ovn::TaskBase* parent, std::int32_t id) : MenuPageBase(parent, "PlainPage", 0) { pageId_ = id; }
};

class GalleryPage final : public MenuGalleryPageBase {
public:
  GalleryPage(ovn::TaskBase* parent, std::int32_t id) : MenuGalleryPageBase(parent, "GalleryPage", 0) {
    pageId_ = id;
  }
  // Counts the calls, so a test can see whether handleInput() went on to the page's own input.
  void onInput() override { ++inputs; }
  int inputs = 0;
};

class Menu final : public MenuTaskBase {
public:
  explicit Menu(ovn::TaskBase* parent) : MenuTaskBase(parent, -1) {}
};

// The menu holds plain pages 1 and 5 and the gallery page 8. The tests switch pages through the
// menu and call the page directly, without running frames.
class MenuGalleryPageBaseTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    menu_ = new ("Menu") Menu(&root_);
    for (std::int32_t id : {1, 5}) menu_->addPage(new ("PlainPage") PlainPage(menu_, id));
    page_ = new ("GalleryPage") GalleryPage(menu_, 8);
    menu_->addPage(page_);
  }
  void TearDown() override {
    // The tasks go first, while the controller still exists; menu_ and page_ dangle from here on.
    root_.destroyChildren();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // Writes the button into the current pad's slot and calls the page by hand. The slot is cleared
  // afterwards, or the next handleInput() would see the same press again.
  void pressCancel() {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::PAD_MENU_CROSS;
    page_->handleInput();
    pad.pressed = 0;
  }
  Menu* menu_ = nullptr;
  GalleryPage* page_ = nullptr;
};

TEST_F(MenuGalleryPageBaseTest, CancelReturnsToThePageThatFirstOpenedIt) {
  // No page has opened it yet, so there is no way back.
  EXPECT_EQ(page_->getParentPage(), -1);
  menu_->changePage(5);
  menu_->changePage(8);
  EXPECT_EQ(page_->returnPageId(), 5);
  // Reopened from the top page: the way back stays the gallery top.
  menu_->changePage(1);
  menu_->changePage(8);
  EXPECT_EQ(page_->returnPageId(), 5);

  page_->handleInput();
  EXPECT_EQ(page_->inputs, 1);
  EXPECT_FALSE(page_->isLeftByCancel());
  pressCancel();
  // The cancel press does not swallow the page's own input: onInput() ran for it too.
  EXPECT_EQ(page_->inputs, 2);
  EXPECT_TRUE(page_->isLeftByCancel());
  EXPECT_EQ(page_->nextPageId(), 5);
}

// State 0 is locked, 1 is unlocked and still new, 2 is unlocked and already seen.
MenuHeroRecord heroRecord(std::int32_t id, std::uint8_t state) {
  MenuHeroRecord hero;
  hero.id = id;
  hero.unlocked.value = state;
  return hero;
}

TEST_F(MenuGalleryPageBaseTest, CompletionAndNewCountsPerKind) {
  // No main menu (the home base): every kind reads 0.
  for (std::int32_t kind : {5, 8, 9, 10, 11, 13, 14, 3}) EXPECT_EQ(galleryCompletionPercent(kind), 0) << kind;

  loadGallery({"ev_a", "ev_b", "ev_c"}, {100, 101});
  MenuUserData data;
  // Hero 17, the additional character, counts toward nothing.
  for (const MenuHeroRecord& hero : {heroRecord(1, 2), heroRecord(2, 1), heroRecord(3, 0), heroRecord(17, 2)}) {
    // If hero 17 counted, the heroes would read 3 of 4 instead of 2 of 3.
    data.heroes.push(hero);
  }
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_a"), 1, true, true});
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_b"), 2, false, false});
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_c"), 3, true, false});
  // One unlocked and one locked entry give kind 11 its 1 of 2; state 1 also makes the first one
  // new.
  data.galleryC.push(MenuUserData::StateEntry{100, UnlockFlag{1}});
  data.galleryC.push(MenuUserData::StateEntry{101, UnlockFlag{0}});

  struct Case {
    std::int32_t kind, obtained, total, percent, fresh;
  };
  // Kind 5 sums the others: 2 + 2 + 1 obtained of 3 + 3 + 2 is 5 of 8, and 62.5 is cut to 62. Its
  // new count stays 0 although kinds 8, 9 and 11 have one new entry each.
  const Case cases[] = {
      {8, 2, 3, 66, 1}, {9, 2, 3, 66, 1}, {11, 1, 2, 50, 1},
      // Empty tables: no sound table, no item database.
      {10, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {14, 0, 0, 0, 0},
      {5, 5, 8, 62, 0}, {12, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const GalleryCompletion count = galleryCompletion(data, c.kind);
    EXPECT_EQ(count.obtained, c.obtained) << c.kind;
    EXPECT_EQ(count.total, c.total) << c.kind;
    EXPECT_EQ(galleryCompletionPercent(data, c.kind), c.percent) << c.kind;
    EXPECT_EQ(galleryNewCount(data, c.kind), c.fresh) << c.kind;
  }
}

TEST_F(MenuGalleryPageBaseTest, EntriesPastTheirTableCountTowardNeitherCompletionNorNewCounts) {
  // Two story events and no sound table; the copy holds a third event and
  // two tracks (a record of other databases): they count for nothing, so
  // one event of two shows 50, not 100.
  loadGallery({"ev_a", "ev_b"}, {});
  MenuUserData data;
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_a"), 1, true, true});
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_b"), 2, false, false});
  data.galleryA.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("ev_x"), 3, true, true});
  data.galleryB.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("bgm_a"), 4, true, true});
  data.galleryB.push(MenuUserData::NamedGalleryEntry{ovn::SimpleString("bgm_b"), 5, true, true});
  data.dressUnlocks.push(MenuUserData::StateEntry{7, UnlockFlag{1}});
  struct Case {
    std::int32_t kind, obtained, total, percent, fresh;
  };
  // Kind 9 has ev_a of two events. The other kinds add nothing to either side of the sum, so kind
  // 5 reads the same 1 of 2.
  const Case cases[] = {{9, 1, 2, 50, 1}, {10, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {5, 1, 2, 50, 0}};
  for (const Case& c : cases) {
    const GalleryCompletion count = galleryCompletion(data, c.kind);
    EXPECT_EQ(count.obtained, c.obtained) << c.kind;
    EXPECT_EQ(count.total, c.total) << c.kind;
    EXPECT_EQ(galleryCompletionPercent(data, c.kind), c.percent) << c.kind;
    EXPECT_EQ(galleryNewCount(data, c.kind), c.fresh) << c.kind;
  }
}

TEST_F(MenuGalleryPageBaseTest, CloseStopsThePage) {
  menu_->changePage(5);
  menu_->changePage(8);
  // Without this the checks below would also pass for a page that never ran.
  ASSERT_TRUE(page_->isRunning());
  page_->setNextPageId(5);
  page_->setState(MenuPageBase::kStateClosed);
  EXPECT_FALSE(page_->isRunning());
  EXPECT_FALSE(page_->isActive());
}

}  // namespace
}  // namespace vask::test

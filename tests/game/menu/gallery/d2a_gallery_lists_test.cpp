// The views beside the gallery's list windows: the encyclopedia's ruby
// title by title and language, its entry panel's states, and the event
// view's picture as the shown character changes.
#include "game/menu/gallery/d2a_gallery_lists.h"

#include <gtest/gtest.h>

#include "engine/core/localisation.h"
#include "game/ui/common_menu_hero_picture.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"

namespace vask::test {
namespace {

class GalleryListsTest : public GalleryViewFixture {
protected:
  void TearDown() override {
    ovn::setLanguageIndex(language_);
    GalleryViewFixture::TearDown();
  }
  std::int32_t language_ = ovn::getLanguageIndex();
};

TEST_F(GalleryListsTest, TheEncyclopediaTitleTakesTheRubyLineOnlyWithARubyTagInLanguageZero) {
  loadTexts({{.key = "UNUSED"}});
  D2aGalleryEncyclopedia view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ovn::D2aTask* panel = view.entryPanel().task();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(displayed(view.layout()));
  view.open();
  EXPECT_TRUE(displayed(view.layout()));
  EXPECT_TRUE(view.entryPanel().isState(D2aObjInLoopChangeOut::kIn));

  struct Case {
    const char16_t* title;
    std::int32_t language;
    bool ruby;
  };
  const Case cases[] = {{u"<ruby/Ka>Kanji</ruby>", 0, true},
                        {u"<ruby/Ka>Kanji</ruby>", 1, false},
                        {u"Plain", 0, false},
                        {u"<rub>", 0, false}};
  for (const Case& c : cases) {
    ovn::setLanguageIndex(c.language);
    view.playChange();
    view.setEntryText(ovn::SimpleStringWide(c.title), ovn::SimpleStringWide(u"Body"));
    EXPECT_EQ(hidden(panel, "m_title_ruby_00"), !c.ruby) << c.language;
    EXPECT_EQ(hidden(panel, "m_title_00"), c.ruby) << c.language;
    EXPECT_EQ(textOf(panel, "m_title_00"), c.title);
    EXPECT_EQ(textOf(panel, "m_title_ruby_00"), c.title);
    EXPECT_EQ(textOf(panel, "m_contents_00"), u"Body");
  }
  // "change" goes back to "loop"; "out" stops on its end.
  EXPECT_TRUE(view.entryPanel().isState(D2aObjInLoopChangeOut::kChange));
  ASSERT_TRUE(until([&] {
    view.update(kFrame);
    return view.entryPanel().isState(D2aObjInLoopChangeOut::kLoop);
  }));
  view.close();
  ASSERT_TRUE(until([&] {
    view.update(kFrame);
    return view.entryPanel().ended_;
  }));
}

TEST_F(GalleryListsTest, TheEventPictureChangesOnlyWithANewCharacterOrForce) {
  D2aGalleryEvent view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  // The view's own layout shows from the start; open brings the badge in.
  EXPECT_TRUE(displayed(view.layout()));
  EXPECT_FALSE(displayed(view.badge().task()));
  view.open();
  EXPECT_TRUE(displayed(view.badge().task()));
  CommonMenuHeroPicture* picture = view.picture();
  ASSERT_NE(picture, nullptr);

  view.setHero(7, false);
  EXPECT_EQ(picture->hero(), 7);
  EXPECT_EQ(picture->displayState(), 1);
  ASSERT_TRUE(until([&] {
    view.update(kFrame);
    return picture->displayState() == 2;
  }));
  // The same character: nothing without force, "in" again with it.
  view.setHero(7, false);
  EXPECT_EQ(picture->displayState(), 2);
  view.setHero(7, true);
  EXPECT_EQ(picture->displayState(), 1);
  // -1 while the picture plays takes it out.
  view.setHero(-1, false);
  EXPECT_EQ(picture->displayState(), 3);
  EXPECT_EQ(view.shownHero(), -1);
  view.close();
  ASSERT_TRUE(until([&] {
    view.update(kFrame);
    return view.isClosed();
  }));
}

TEST_F(GalleryListsTest, TheEventPictureIsResetAtOnceWhenNothingPlays) {
  D2aGalleryEvent view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ASSERT_NE(view.picture(), nullptr);
  view.setHero(-1, true);
  EXPECT_EQ(view.picture()->displayState(), 0);
  EXPECT_TRUE(view.isClosed());
}

}  // namespace
}  // namespace vask::test

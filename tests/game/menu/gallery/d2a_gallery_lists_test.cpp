// The views beside the gallery's list windows: the encyclopedia's ruby
// title by title and language, its entry panel's states, the event view's
// picture as the shown character changes, and the dress and install-skill
// views' captions and entries.
#include "game/menu/gallery/d2a_gallery_lists.h"

#include <gtest/gtest.h>

#include "engine/core/localisation.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/install_skills.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"
#include "tests/support/basecamp_widget_layout_writer.h"

namespace vask::test {
namespace {

// Each test builds a view as a local, lets until pump the loader between isLoaded polls, and only
// then takes the panels' task pointers. It drives the view by hand through open, the setters,
// update by one frame and close, and checks results by reading texts, flags and states back from
// the loaded layouts. The language index is shared by the whole process, so the fixture keeps the
// value it found and puts it back after each test.
class GalleryListsTest : public GalleryViewFixture {
protected:
  // The base goes first with the menu, list and gallery layouts. Every file has to be in place
  // before a test builds its view.
  void SetUp() override {
    GalleryViewFixture::SetUp();
    // The dress panel the dress caption holds, with its skill slots.
    for (const auto& [name, bytes] : ovn::test::dressPanelLayoutFiles()) addFile(name, bytes);
  }
  void TearDown() override {
    // The ruby test moves the index between 0 and 1, and without this a later test would inherit
    // whichever value came last.
    ovn::setLanguageIndex(language_);
    GalleryViewFixture::TearDown();
  }
  // Read while the fixture object is constructed, so it holds the value from before SetUp and the
  // test body ran.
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
  // Both conditions must hold: the first two rows differ only in language, the third has no tag,
  // and "<rub>" is a near miss that must not count as a ruby tag.
  const Case cases[] = {{u"<ruby/Ka>Kanji</ruby>", 0, true},
                        {u"<ruby/Ka>Kanji</ruby>", 1, false},
                        {u"Plain", 0, false},
                        {u"<rub>", 0, false}};
  for (const Case& c : cases) {
    ovn::setLanguageIndex(c.language);
    // Restarts "change" on each pass. No update runs inside the loop, so the panel is still in
    // kChange when that is checked afterwards.
    view.playChange();
    view.setEntryText(ovn::SimpleStringWide(c.title), ovn::SimpleStringWide(u"Body"));
    // Exactly one of the two title objects is visible. hidden also answers false for an object
    // that does not exist, so the rows expecting true are the ones that prove each object is
    // there.
    EXPECT_EQ(hidden(panel, "m_title_ruby_00"), !c.ruby) << c.language;
    EXPECT_EQ(hidden(panel, "m_title_00"), c.ruby) << c.language;
    // Both objects receive the full title, tags included, whichever is visible; only the hidden
    // flag chooses between them.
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
  // The picture has to reach state 2 first. Were it still in 1, the forced call below could not be
  // told from one that did nothing.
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
  // The view was never opened and no frame has run, so the picture goes straight to 0 instead of
  // passing through the leaving state 3.
  view.setHero(-1, true);
  EXPECT_EQ(view.picture()->displayState(), 0);
  EXPECT_TRUE(view.isClosed());
}

TEST_F(GalleryListsTest, TheDressViewShowsTheCaptionNameAndTheIconOfItsBonusVariant) {
  loadTexts({{.key = "SYS_COMMON_index_mcode", .text = u"Dress"}});
  D2aGalleryMcode view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ovn::D2aTask* caption = view.caption().task();
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(view.mcode().task(), nullptr);
  ASSERT_NE(view.badge().task(), nullptr);
  EXPECT_EQ(textOf(caption, "m_caption_00"), u"Dress");
  EXPECT_TRUE(hidden(view.layout(), "basecamp_p_craft_date_00"));
  EXPECT_FALSE(displayed(view.layout()));
  view.open();
  EXPECT_TRUE(displayed(view.layout()));
  EXPECT_TRUE(view.caption().isState(0));
  EXPECT_TRUE(view.mcode().isState(0));

  struct Case {
    const char16_t* name;
    std::int32_t kind;
    std::int32_t flags;
    bool plus;
  };
  // An owned dress with and without its bonus bit, then a locked row.
  const Case cases[] = {{u"Robe", 3, DressInstance::kMade | DressInstance::kBonus, true},
                        {u"Coat", 3, DressInstance::kMade, false},
                        {u"???", -1, 0, false}};
  // The loop reads slot 0, so an empty slot list has to end the test here.
  ASSERT_GT(view.mcode().iskillSlots().count(), 0u);
  for (const Case& c : cases) {
    DressInstance dress;
    dress.flags = c.flags;
    // The dress panel shows the record's install skills.
    dress.bonus[0].skillId = c.kind == -1 ? 0 : 61;
    view.setDress(c.name, c.kind, dress);
    EXPECT_EQ(textOf(caption, "m_name_00"), c.name);
    EXPECT_FALSE(hidden(caption, "com_g_icon_mcode_00"));
    EXPECT_EQ(view.caption().codeIcon().codeKind(), c.kind);
    EXPECT_EQ(view.caption().codeIcon().alternate(), c.plus) << c.kind;
    EXPECT_EQ(view.mcode().iskillSlots()[0].icon().skillId(), dress.bonus[0].skillId) << c.kind;
  }
  view.close();
  ASSERT_TRUE(until([&] {
    view.update(kFrame);
    return !view.badge().anim().isPlaying();
  }));
}

TEST_F(GalleryListsTest, TheInstallSkillViewShowsTheSkillUnderItsCaption) {
  loadTexts({{.key = "SYS_COMMON_index_iskill", .text = u"Install skill"}});
  D2aGalleryInstallSkill view;
  ASSERT_TRUE(until([&] { return view.isLoaded(); }));
  ovn::D2aTask* panel = view.skillPanel().task();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(textOf(panel, "m_caption_00"), u"Install skill");
  // textOf gives "?" for a missing object, so the empty string shows that the name message exists
  // and is blank until a skill is set.
  EXPECT_EQ(textOf(panel, "m_name_00"), u"");
  EXPECT_TRUE(hidden(view.layout(), "basecamp_p_craft_date_00"));
  view.open();
  EXPECT_TRUE(displayed(view.layout()));
  EXPECT_TRUE(view.skillPanel().isState(0));
  SkillEntryRecord skill;
  skill.skillId = 1;
  skill.level = 3;
  skill.name = u"Guard";
  skill.detail = u"Halves damage";
  view.setSkill(skill);
  EXPECT_EQ(textOf(panel, "m_name_00"), u"Guard");
  EXPECT_EQ(textOf(panel, "m_detail_00"), u"Halves damage");
  EXPECT_EQ(view.skillPanel().icon().skillId(), 1);
}

TEST_F(GalleryListsTest, TheDressAndSkillViewsLoadWithoutTheirPanels) {
  // Layouts without the caption, the skill result and the badge.
  addFile(D2aGalleryMcode::kFile, ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
  addFile(D2aGalleryInstallSkill::kFile, ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
  D2aGalleryMcode dress;
  D2aGalleryInstallSkill skill;
  ASSERT_TRUE(until([&] { return dress.isLoaded() && skill.isLoaded(); }));
  EXPECT_EQ(dress.caption().task(), nullptr);
  EXPECT_EQ(skill.skillPanel().task(), nullptr);
  // Nothing is asserted from here on: the calls pass by returning while both panel tasks are null.
  dress.open();
  skill.open();
  dress.setDress(u"Robe", 2, DressInstance{});
  skill.setSkill(SkillEntryRecord{});
  dress.update(kFrame);
  skill.update(kFrame);
  dress.close();
  skill.close();
}

}  // namespace
}  // namespace vask::test

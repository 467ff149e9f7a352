// The active-skill result dialog: a new skill's page and its reveal, an
// improved skill's stars, power and cool-down appearing in turn, decide
// during "in", a slide and a reveal, paging, unknown skills and a count
// past the list; a kept dialog reset plays as a new one.
#include "game/menu/result/active_skill_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/menu/result/result_dialog_fixture.h"

namespace vask::test {
namespace {

class ActiveSkillDialogTest : public ResultDialogFixture {
protected:
  void SetUp() override {
    ResultDialogFixture::SetUp();
    // 10 and 11: grades 2 and 3 of one skill; 20: a new skill of grade 1.
    loadSkills({skill(10, 2, 12.5f, 8), skill(11, 3, 20.0f, 6), skill(20, 1, 30.0f, 15)});
  }
  // The dialog over the list, loaded, prepared and opened.
  void start(ActiveSkillDialog& dialog, std::initializer_list<ActiveSkillEntry> entries, std::uint64_t count = 0) {
    ActiveSkillEntryList list;
    std::uint64_t n = 0;
    for (const ActiveSkillEntry& e : entries) list.entries[n++] = e;
    list.count = count ? count : n;
    dialog.setEntries(list);
    dialog.setHeroKind(1);
    ASSERT_TRUE(loaded(dialog));
    dialog.prepare();
    dialog.open();
  }
  static std::u16string power(ActiveSkillDialog& dialog) {
    return textOf(dialog.detail().param(0).task(), "m_num_00");
  }
  static std::u16string cooldown(ActiveSkillDialog& dialog) {
    return textOf(dialog.detail().param(1).task(), "m_num_00");
  }
  static const char* look(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
  // What a dialog shows and where it is, frame after frame.
  static std::string lookOf(ActiveSkillDialog& d) {
    std::string out = std::to_string(d.state()) + " v" + std::to_string(d.isVisible()) + " p" + std::to_string(d.page()) +
                      " n" + std::to_string(d.entryCount()) + " h" + std::to_string(d.heroKind()) + " s" +
                      std::to_string(d.starsToAdd()) + " " + std::to_string(d.powerAfter()) + " " +
                      std::to_string(d.cooldownAfter()) + " t" + std::to_string(d.revealTimer().elapsed) + " f" +
                      std::to_string(d.layout()->frame()) + " " + std::to_string(d.layout()->flags_);
    for (const char* name : {"m_caption_00", "m_page_00"}) {
      for (char16_t c : textOf(d.layout(), name)) out += static_cast<char>(c);
      out += "|";
    }
    out += d.detail().isPlaying() ? d.detail().labelName(d.detail().state()) : "-";
    out += d.crossEffect().isPlaying() ? " cross" : " -";
    for (std::int32_t i = 0; i < ActiveSkillDialog::kRipples; ++i) {
      out += d.ripple(i).isActive() ? " r" : " -";
      out += std::to_string(d.ripple(i).layout()->frame());
    }
    return out;
  }
};

TEST_F(ActiveSkillDialogTest, ANewSkillIsRevealedAndOneDecideClosesTheDialog) {
  ActiveSkillDialog dialog;
  start(dialog, {{ActiveSkillEntry::kNew, -1, 20}});
  EXPECT_EQ(textOf(dialog.layout(), "m_caption_00"), u"new");
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"1/1");
  EXPECT_EQ(textOf(dialog.detail().task(), "m_askill_name_00"), u"Slash");
  EXPECT_EQ(power(dialog), u"30");
  EXPECT_EQ(cooldown(dialog), u"15");
  EXPECT_STREQ(look(dialog.detail()), "loop_passive");
  EXPECT_EQ(dialog.starsToAdd(), 1);

  // Decide in "in" starts the reveal at once.
  EXPECT_FALSE(dialog.decide());
  EXPECT_EQ(dialog.state(), ActiveSkillDialog::kReveal);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_STREQ(look(dialog.detail()), "loop_active");
  EXPECT_TRUE(dialog.crossEffect().isPlaying());
  EXPECT_STREQ(look(dialog.detail().star(0)), "loop_active");
  EXPECT_STREQ(look(dialog.detail().star(1)), "loop_disable");

  EXPECT_TRUE(dialog.decide());
  EXPECT_EQ(dialog.state(), ResultDialogBase::kOut);
  EXPECT_FALSE(dialog.crossEffect().isPlaying());
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ActiveSkillDialogTest, AnImprovedSkillLightsItsNewStarThenPowerThenCooldown) {
  ActiveSkillDialog dialog;
  start(dialog, {{ActiveSkillEntry::kImproved, 10, 11}});
  EXPECT_EQ(textOf(dialog.layout(), "m_caption_00"), u"improved");
  EXPECT_EQ(dialog.starsToAdd(), 1);
  EXPECT_EQ(dialog.detail().starCount(), 2);
  EXPECT_EQ(power(dialog), u"12");
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ActiveSkillDialog::kReveal; }));

  // Times of the reveal's clock (frames of 0.01 s).
  struct Case {
    float until;
    const char16_t* power;
    const char16_t* cooldown;
  };
  const Case cases[] = {{0.43f, u"12", u"8"}, {0.44f, u"20", u"8"}, {0.56f, u"20", u"8"}, {0.57f, u"20", u"6"}};
  for (const Case& c : cases) {
    while (dialog.state() == ActiveSkillDialog::kReveal && dialog.revealTimer().elapsed + kFrame / 2 < c.until) {
      dialog.update(kFrame);
    }
    ASSERT_EQ(dialog.state(), ActiveSkillDialog::kReveal) << c.until;
    EXPECT_EQ(power(dialog), c.power) << c.until;
    EXPECT_EQ(cooldown(dialog), c.cooldown) << c.until;
  }
  // Decide during an improved skill's reveal changes nothing.
  EXPECT_FALSE(dialog.decide());
  EXPECT_EQ(dialog.state(), ActiveSkillDialog::kReveal);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  // Exactly one star more: stars 0 and 1 stay lit, star 2 lit up, 3 and 4
  // stay dark.
  EXPECT_STREQ(look(dialog.detail().star(1)), "loop_active");
  EXPECT_STREQ(look(dialog.detail().star(2)), "loop_active");
  EXPECT_STREQ(look(dialog.detail().star(3)), "loop_disable");
}

TEST_F(ActiveSkillDialogTest, PagesSlideOutAndInAndDecideInASlideStartsTheReveal) {
  ActiveSkillDialog dialog;
  start(dialog, {{ActiveSkillEntry::kImproved, 10, 11}, {ActiveSkillEntry::kNew, -1, 20}});
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"1/2");
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_FALSE(dialog.decide());
  EXPECT_EQ(dialog.state(), ActiveSkillDialog::kSlideOut);
  EXPECT_EQ(dialog.page(), 1);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ActiveSkillDialog::kSlideIn; }));
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"2/2");
  EXPECT_EQ(textOf(dialog.layout(), "m_caption_00"), u"new");
  EXPECT_FALSE(dialog.decide());
  EXPECT_EQ(dialog.state(), ActiveSkillDialog::kReveal);
  // Decide in a new skill's reveal lights the card at once; the reveal goes on.
  EXPECT_FALSE(dialog.decide());
  EXPECT_STREQ(look(dialog.detail()), "loop_active");
  EXPECT_EQ(dialog.state(), ActiveSkillDialog::kReveal);
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; }));
  EXPECT_TRUE(dialog.decide());
}

TEST_F(ActiveSkillDialogTest, UnknownSkillsShowZeroAndACountPastTheListReadsTen) {
  ActiveSkillDialog dialog;
  start(dialog, {{ActiveSkillEntry::kImproved, 98, 99}}, 1000);
  EXPECT_EQ(dialog.entryCount(), 10u);
  EXPECT_EQ(textOf(dialog.layout(), "m_page_00"), u"1/10");
  EXPECT_EQ(power(dialog), u"0");
  EXPECT_EQ(cooldown(dialog), u"0");
  EXPECT_EQ(dialog.starsToAdd(), 0);
  // Every page of zero entries is a new skill of id 0: nothing known, the
  // reveal still ends and the pages still turn.
  for (std::int32_t page = 0; page < 10; ++page) {
    ASSERT_TRUE(runUntil(dialog, [&] { return dialog.state() == ResultDialogBase::kLoop; })) << page;
    EXPECT_EQ(dialog.decide(), page == 9) << page;
  }
  ASSERT_TRUE(runUntil(dialog, [&] { return dialog.isClosed(); }));
}

TEST_F(ActiveSkillDialogTest, AKeptDialogResetPlaysAsANewOne) {
  ActiveSkillDialog kept;
  EXPECT_FALSE(kept.reset());  // nothing recorded yet
  ASSERT_TRUE(loaded(kept));
  ASSERT_TRUE(kept.keepLoadedState());
  // A first use: two pages, through a slide into the second page's reveal.
  start(kept, {{ActiveSkillEntry::kImproved, 10, 11}, {ActiveSkillEntry::kNew, -1, 20}});
  kept.setHeroKind(7);
  ASSERT_TRUE(runUntil(kept, [&] { return kept.state() == ResultDialogBase::kLoop; }));
  kept.decide();
  ASSERT_TRUE(runUntil(kept, [&] { return kept.state() == ActiveSkillDialog::kSlideIn; }));
  kept.decide();
  ASSERT_EQ(kept.state(), ActiveSkillDialog::kReveal);
  for (int f = 0; f < 5; ++f) kept.update(kFrame);

  ASSERT_TRUE(kept.reset());
  ActiveSkillDialog fresh;
  ASSERT_TRUE(loaded(fresh));
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  EXPECT_TRUE(kept.isClosed());
  // The same records, frames and presses on both from here on.
  start(kept, {{ActiveSkillEntry::kImproved, 10, 11}});
  start(fresh, {{ActiveSkillEntry::kImproved, 10, 11}});
  for (int f = 0; f < 400 && !fresh.isClosed(); ++f) {
    ASSERT_EQ(lookOf(kept), lookOf(fresh)) << "frame " << f;
    if (f % 37 == 36) {
      EXPECT_EQ(kept.decide(), fresh.decide());
    }
    kept.update(kFrame);
    fresh.update(kFrame);
    pump();
  }
  EXPECT_TRUE(fresh.isClosed());
  EXPECT_EQ(lookOf(kept), lookOf(fresh));
  // A second reset right away changes nothing more.
  expectASecondResetChangesNothing(kept, [this](auto& d) { return lookOf(d); });
}

}  // namespace
}  // namespace vask::test

// The game booted in this process over the sample tree reaches the main
// menu; the gallery's views are then made as their pages make them (the
// task views under the menu task) for the tree's first hero, load their
// layouts from the tree, open, run and close again: the top view with and
// without its decorations, the completion view, the encyclopedia, event,
// dress and install-skill views and the hero detail view (opened and closed as its page does);
// then the sound player over the tree's tracks, the hero menu and the hero
// voice view, run by the task tree. Nothing is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/menu_task.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/d2a_gallery_hero_status.h"
#include "game/menu/gallery/d2a_gallery_hero_voice.h"
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/menu/gallery/d2a_gallery_sound.h"
#include "game/menu/gallery/d2a_gallery_top.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/ui/install_skills.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GalleryViewsBoot : public MenuBootTest {
protected:
  void TearDown() override {
    GalleryCurrentHero::install(nullptr);
    MenuBootTest::TearDown();
  }
  GalleryCurrentHero current_;
};

TEST_F(GalleryViewsBoot, EachGalleryViewLoadsItsLayoutsFromTheTreeAndRuns) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  MenuTask* menu = MenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  // The views stand in for a page of the menu: the main menu's own page,
  // which would hear the same pad (its cancel leaves the menu), is held.
  ASSERT_NE(menu->currentPage(), nullptr);
  menu->currentPage()->setFlags(ovn::TaskBase::kFlagSuspended);
  current_.heroKind = ovn::test::sample::kHeroes[0].chara;
  GalleryCurrentHero::install(&current_);

  D2aGalleryTop top(1);
  D2aGalleryTop background(0);
  D2aGalleryUnlockPercent unlock;
  D2aGalleryEncyclopedia encyclopedia;
  D2aGalleryEvent event;
  D2aGalleryMcode dress;
  D2aGalleryInstallSkill skill;
  auto* detail = new ("D2aGalleryHeroDetail") D2aGalleryHeroDetail(menu);
  bool loaded[7] = {};
  ASSERT_TRUE(boot.runUntil(
      [&] {
        loaded[0] = loaded[0] || top.isLoaded();
        loaded[1] = loaded[1] || background.isLoaded();
        loaded[2] = loaded[2] || unlock.isLoaded();
        loaded[3] = loaded[3] || encyclopedia.isLoaded();
        loaded[4] = loaded[4] || event.isLoaded();
        loaded[5] = loaded[5] || dress.isLoaded();
        loaded[6] = loaded[6] || skill.isLoaded();
        for (bool done : loaded) {
          if (!done) return false;
        }
        return detail->query();
      },
      600));
  for (ovn::D2aTask* layout : {top.layout(), background.layout(), unlock.layout(), encyclopedia.layout(),
                               event.layout(), dress.layout(), skill.layout(), detail->layout(),
                               detail->overlay().layout()}) {
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->state(), ovn::D2aTask::kStateReady);
  }
  ASSERT_NE(top.badge().task(), nullptr);
  ASSERT_NE(unlock.badge().task(), nullptr);
  ASSERT_NE(encyclopedia.entryPanel().task(), nullptr);
  ASSERT_NE(event.picture(), nullptr);
  ASSERT_NE(dress.caption().task(), nullptr);
  ASSERT_NE(dress.mcode().task(), nullptr);
  ASSERT_NE(skill.skillPanel().task(), nullptr);
  ASSERT_NE(detail->panel().layout(), nullptr);
  ASSERT_NE(detail->overlay().panel(), nullptr);

  top.open();
  background.open();
  unlock.open();
  encyclopedia.open();
  event.open();
  event.setHero(current_.heroKind, false);
  dress.open();
  dress.setDress(u"Dress", 2, DressInstance{});
  skill.open();
  SkillEntryRecord entry;
  entry.skillId = 1;
  entry.level = 1;
  entry.name = u"Skill";
  skill.setSkill(entry);
  detail->requestPhase(1);
  auto each = [&] {
    for (D2aGalleryTop* view : {&top, &background}) view->update(kFrame);
    unlock.update(kFrame);
    unlock.badge().setNumber(42);
    encyclopedia.update(kFrame);
    event.update(kFrame);
    dress.update(kFrame);
    skill.update(kFrame);
  };
  ASSERT_TRUE(boot.runUntil(
      [&] {
        each();
        return detail->isPhase(D2ABaseTask::kPhaseLoop);
      },
      300));
  // The page's close: the view plays out and closes.
  detail->requestPhase(D2ABaseTask::kPhaseOut);
  EXPECT_TRUE(detail->isClosing());
  for (D2aGalleryTop* view : {&top, &background}) view->close();
  unlock.close();
  encyclopedia.close();
  event.close();
  dress.close();
  skill.close();
  ASSERT_TRUE(boot.runUntil(
      [&] {
        each();
        return detail->isClosed() && event.isClosed();
      },
      300));
  detail->kill();

  D2aGallerySound* sound = D2aGallerySound::createInstance(menu);
  D2aGalleryHeroStatus* status = D2aGalleryHeroStatus::createInstance(menu, 15);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(status, nullptr);
  sound->startLoading();
  status->startLoading();
  ASSERT_TRUE(boot.runUntil([&] { return sound->isLoaded() && status->isLoaded(); }, 300));
  EXPECT_EQ(sound->soundManager().trackCount(), ovn::test::sample::kGalleryBgms);
  sound->open();
  status->open();
  ASSERT_TRUE(boot.runUntil(
      [&] {
        return sound->phase() == D2aGallerySound::kPhaseInput && status->phase() == D2aGalleryHeroStatus::kPhaseInput;
      },
      300));
  sound->close();
  status->close();
  ASSERT_TRUE(boot.runUntil([&] { return sound->isClosed() && status->isClosed(); }, 300));
  sound->kill();
  status->kill();

  D2aGalleryHeroVoice* voice = D2aGalleryHeroVoice::createInstance(menu);
  ASSERT_NE(voice, nullptr);
  voice->startLoading();
  ASSERT_TRUE(boot.runUntil([&] { return voice->isLoaded(); }, 300));
  voice->open();
  EXPECT_GE(voice->voiceManager().cueSheetSlot(), 0);
  ASSERT_TRUE(boot.runUntil([&] { return voice->phase() == D2aGalleryHeroVoice::kPhaseInput; }, 300));
  voice->close();
  ASSERT_TRUE(boot.runUntil([&] { return voice->isClosed(); }, 300));
  EXPECT_EQ(voice->nextPage(), D2aGalleryHeroVoice::kStatusPage);
  voice->kill();
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

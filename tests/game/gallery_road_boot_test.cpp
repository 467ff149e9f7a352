// The gallery's and the another battle's road in the game booted in this
// process over the sample tree, with a record that has the gallery flag
// (and the another-battle flag for the another battle).
//
// The gallery: a hero's voice page plays its line; its action page lists
// the hero's actions and plays the decided one (in free view too), switches
// to the costume list, does not put on the costume worn again (no fade)
// and puts on another behind the fade to black, its voice after; leaving,
// the costume the cursor was on is seen in the main menu's copy.
//
// The another battle: deciding its unlocked stage starts the battle; once
// the stage ends forward (as its result screen leaves it) and the chain's
// save question is answered no, the main menu comes back on page 3 with the
// list's cursor where it was and the stage seen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"
#include "game/flow/action_part_task.h"
#include "game/ui/common_dialog.h"
#include "game/flow/gallery_hero_select.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_another_battle.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/menu_gallery_top.h"
#include "game/flow/menu_task.h"
#include "game/flow/stage_sequence_base.h"
#include "game/menu/gallery/d2a_gallery_hero_voice.h"
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"
#include "game/save/user_slot_data.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace gallery_road_boot {
namespace {

namespace board = platform::input::board;

constexpr const char* kSecondCostume = "ch001_c01";

class GalleryRoadBoot : public MenuBootTest {
protected:
  // A second costume of the hero on the first one's body, owned from the
  // start (an additional costume: unlocked and new).
  static std::uint32_t addSecondCostume(std::int32_t hero) {
    CostumeManager* costumes = CostumeManager::getInstance();
    if (!costumes) return 0;
    const CostumeEntry* first = costumes->findEntry(costumes->getDefaultCostume(hero));
    if (!first) return 0;
    CostumeEntry second;
    std::memcpy(second.chrPath, first->chrPath, sizeof second.chrPath);
    std::memcpy(second.nameTextId, first->nameTextId, sizeof second.nameTextId);
    std::snprintf(second.idText, sizeof second.idText, "%s", kSecondCostume);
    second.flags = CostumeManager::kFlagAdditional | CostumeManager::kFlagUnlocked;
    second.modelNames = first->modelNames;
    costumes->addEntry(hero, second);
    return ovn::crc32String(kSecondCostume);
  }
};

TEST_F(GalleryRoadBoot, TheActionPagePlaysTheHerosActionsAndPutsOnAnotherCostumeButNotTheWornOneAgain) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const std::int32_t hero = ovn::test::sample::kHeroes[0].chara;
  std::uint32_t second = 0;
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [hero, &second](UserSlotData& record) {
    record.setFlagAt(0, 1);
    record.hero(hero).playable.unlock();
    second = addSecondCostume(hero);
  }));
  ASSERT_NE(second, 0u);
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDialogDecide);
  const std::uint8_t viewSwitch = SampleBoot::keyOfMenuKey(kMenuKeyAuto);
  const std::uint8_t listSwitch = SampleBoot::keyOfMenuKey(kMenuKeyRemove);
  ASSERT_NE(back, 0);
  ASSERT_NE(decide, 0);
  ASSERT_NE(viewSwitch, 0);
  ASSERT_NE(listSwitch, 0);
  // Down to the gallery entry (3), over the locked entries.
  for (int step = 0; step < 3 && !cursorAt(3); ++step) {
    const std::int32_t before = MenuTask::getInstance()->currentCursor();
    ASSERT_TRUE(tap(boot, kDownKey, [before] { return !cursorAt(before); }));
  }
  ASSERT_TRUE(cursorAt(3));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryTop::kPageId); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(GalleryHeroSelect::kPageId); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));

  // The voice page plays the hero's line.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(1); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroVoice::kPageId); }));
  D2aGalleryHeroVoice* voice = D2aGalleryHeroVoice::getInstance();
  ASSERT_NE(voice, nullptr);
  ASSERT_TRUE(boot.runUntil([voice] { return voice->phase() == D2aGalleryHeroVoice::kPhaseInput; }, 600));
  ASSERT_EQ(voice->voiceManager().lineCount(), 1);
  ASSERT_TRUE(tap(boot, decide, [voice] { return voice->voiceManager().isPlaying(); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));

  // The action page opens on its action list: the hero's one row.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(2); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroAction::kPageId); }));
  auto* action = static_cast<MenuGalleryHeroAction*>(MenuTask::getInstance()->currentPage());
  ASSERT_NE(action->viewer(), nullptr);
  ASSERT_NE(action->costumePanel(), nullptr);
  ASSERT_TRUE(boot.runUntil([action] { return action->viewer()->state() == GalleryViewerController::kStateRunning; }, 600));
  EXPECT_FALSE(action->isCostumeListShown());
  EXPECT_EQ(action->keyHelpRow(), MenuGalleryHeroAction::kRowActions);
  ASSERT_EQ(action->motionNames().count(), 1u);
  EXPECT_EQ(std::string(action->motionNames()[0].c_str()), "RUN");
  EXPECT_EQ(action->actionRows().count(), 1u);
  ASSERT_EQ(action->costumeIds().count(), 2u);
  // The record names no costume: the hero wears its default, the first row.
  const std::int32_t worn = action->costumeIds()[0];
  EXPECT_EQ(action->currentCostume(), worn);
  EXPECT_TRUE(action->costumeRows()[0].isMarked);

  // Menu key 10: the costume list. The costume worn (the first, the
  // default) is not put on again: no fade.
  ASSERT_TRUE(tap(boot, listSwitch, [action] { return action->isCostumeListShown(); }));
  EXPECT_EQ(action->keyHelpRow(), MenuGalleryHeroAction::kRowCostumes);
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return true; }));
  boot.runUntil([] { return false; }, 5);
  EXPECT_EQ(action->changePhase(), MenuGalleryHeroAction::kChangeIdle);
  EXPECT_FALSE(ovn::ColorFadeTask::isAnyFading());
  EXPECT_EQ(action->currentCostume(), worn);
  // The second costume, new: the fade to black, the model again, the fade
  // back; then the input is free again.
  ASSERT_TRUE(tap(boot, kDownKey, [action] { return action->costumeList().getCurrentId() == 1; }));
  ASSERT_TRUE(tap(boot, kDecideKey, [action] { return action->changePhase() != MenuGalleryHeroAction::kChangeIdle; }));
  EXPECT_EQ(action->currentCostume(), static_cast<std::int32_t>(second));
  ASSERT_TRUE(boot.runUntil([action] { return action->changePhase() == MenuGalleryHeroAction::kChangeIdle; }, 600));
  EXPECT_EQ(action->viewer()->costume(), static_cast<std::int32_t>(second));
  EXPECT_TRUE(action->costumeRows()[1].isMarked);

  // Free view (menu key 3): the decide key plays the action list's row.
  ASSERT_TRUE(tap(boot, viewSwitch, [action] { return action->isFreeView(); }));
  EXPECT_EQ(action->keyHelpRow(), MenuGalleryHeroAction::kRowFreeView);
  ASSERT_TRUE(tap(boot, decide, [] { return true; }));
  EXPECT_STREQ(action->currentAction(), "RUN");
  ASSERT_TRUE(tap(boot, viewSwitch, [action] { return !action->isFreeView(); }));

  // Leaving: the second costume, which the cursor was on, is seen in the
  // main menu's copy.
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  ASSERT_NE(sequence, nullptr);
  bool seen = false;
  for (const MenuHeroRecord::Costume& costume : sequence->getMenuData().gallery.findHero(hero).costumes) {
    if (costume.id == static_cast<std::int32_t>(second)) seen = costume.state.value == 2;
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}


TEST_F(GalleryRoadBoot, TheAnotherBattlesStageComesBackToPage3WithTheCursorKept) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const std::uint32_t extra = ovn::crc32String(ovn::test::sample::kAnotherBattleStage);
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [extra](UserSlotData& record) {
    record.setFlagAt(0, 1);
    record.setFlagAt(5, 1);
    record.unlockStage(extra);
  }));
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(1); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuAnotherBattle::kPageId); }));
  MenuAnotherBattle* page = MenuAnotherBattle::getInstance();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->listItems().count(), 1u);
  ASSERT_TRUE(boot.runUntil([page] { return page->canOperate() && !page->isBusy(); }, 600));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return MenuAnotherBattle::getInstance() == nullptr; }));
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* battle = ActionPartTask::getInstance();
        return battle && std::string(battle->getStageLabel()) == ovn::test::sample::kAnotherBattleStage &&
               battle->stageLoadState() == 10;
      },
      6000));
  // The stage ends forward, as its result screen's end leaves it.
  // The stage ends forward, as its result screen's end leaves it; the
  // chain's end asks whether to save, which Down and Enter answer no.
  boot.setAnswerDialogs(false);
  ActionPartTask::getInstance()->finishToNext();
  ASSERT_TRUE(boot.runUntil([] { return CommonFrexibleDialog::getInstance(0)->state() == 2; }, 600));
  board::setKey(kDownKey, true);
  boot.runUntil([] { return false; }, 3);
  board::setKey(kDownKey, false);
  boot.runUntil([] { return false; }, 3);
  board::setKey(kDecideKey, true);
  boot.runUntil([] { return false; }, 3);
  board::setKey(kDecideKey, false);
  boot.setAnswerDialogs(true);
  ASSERT_TRUE(boot.runUntil([] { return activeOn(MenuAnotherBattle::kPageId); }, 6000))
      << "the main menu never came back on page 3: " << (MenuTask::getInstance() ? MenuTask::getInstance()->currentPageId() : -9)
      << " " << (ActionPartTask::getInstance() ? ActionPartTask::getInstance()->stageLoadState() : -9);
  page = MenuAnotherBattle::getInstance();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getCursor(), 0);
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->getMenuData().anotherBattleCursor, 0);
  // The stage the battle was on was seen as the page left for it.
  ASSERT_EQ(page->entries().count(), 1u);
  EXPECT_EQ(page->entries()[0].unlockState, 2);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gallery_road_boot
}  // namespace vask::test

// The hero customise pages in the game booted in this process over the
// sample tree. From the player's room (the door of zone 0) the menus open
// the hero customise top (22): its level-up button, chosen with the
// keyboard, asks the question, the right key adds a level, the answer
// raises the partner two levels for their QP, and the record the base
// writes back holds the level and the QP. Then its costume button opens
// the costume page (25) over the partner with a second costume: deciding
// it fades the screen to black, the viewer shows the partner in it on the
// device stand-in, the screen fades back in; the view key switches to the
// full view with the keyboard's key help, which a pad's stick turns into
// the pad's the frame after; menu key 6 commits, the page returns to 22
// taking its model and 3D background with it, and the record wears the
// costume.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_simple_model.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/basecamp/pages/basecamp_hero_customize_top.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/difficulty_db.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/save/user_slot_data.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kHubEnter = 0x1C;
constexpr std::uint8_t kHubDown = 0xD0;
constexpr std::uint8_t kHubRight = 0xCD;

class HeroCustomizeInTheGame : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  // The key held three frames and released, until done (at most tries
  // times).
  static bool tapUntil(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries && !done(); ++i) {
      board::setKey(key, true);
      boot.runUntil(done, 3);
      board::setKey(key, false);
      boot.runFrames(2);
      boot.runUntil(done, 30);
    }
    return done();
  }
  static void tap(SampleBoot& boot, std::uint8_t key) {
    board::setKey(key, true);
    boot.runFrames(3);
    board::setKey(key, false);
    boot.runFrames(3);
  }
  board::PadId pad_ = 0;
};

TEST_F(HeroCustomizeInTheGame, ALevelUpAndACostumeChosenFromThePlayersRoomAreInTheRecord) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterBase(SampleBoot::kLoadFrames, pad_));
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BasecampData& data = camp->getBasecampData();
  const std::int32_t hero = data.menuData.partner;
  ASSERT_EQ(data.menuData.findHero(hero).id, hero);
  // Another hero stands at level 5: the partner may rise to it. The
  // level-up needs the record's flag 9.
  const std::int32_t other = hero == 1 ? 2 : 1;
  ASSERT_EQ(data.menuData.findHero(other).id, other);
  data.menuData.findHero(other).experience = getExpForLevel(5);
  const std::int32_t startExperience = data.menuData.findHero(hero).experience;
  const std::int32_t startLevel = getLevelFromExp(startExperience);
  ASSERT_LE(startLevel + 2, 5);
  data.flag9 = true;
  data.qp = 5000;
  const auto pageActive = [menu](std::int32_t id) {
    return [menu, id] { return menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive; };
  };

  // The door of zone 0 opens the player's room (21), which leads to 22.
  ASSERT_TRUE(boot.runUntil([] { return !ovn::ColorFadeTask::isAnyFading(); }, 300));
  message::postMessageFloatBool({32, BasecampTask::kCodeDoorNear, 0}, 1, false, 0, 1);
  boot.runFrames(1);
  const std::uint8_t decide = SampleBoot::keyOfMenuKey(kMenuKeyDecide);
  ASSERT_NE(decide, 0);
  ASSERT_TRUE(tapUntil(boot, decide, [&] { return menu->currentPageId() == 21; }, 5)) << camp->getState();
  ASSERT_TRUE(boot.runUntil(pageActive(21), 3000)) << menu->currentPageState();
  ASSERT_NE(menu->createPage(BasecampHeroCustomizeTop::kPageId), nullptr);
  menu->currentPage()->setNextPageId(BasecampHeroCustomizeTop::kPageId);
  ASSERT_TRUE(boot.runUntil(pageActive(22), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  auto* top = dynamic_cast<BasecampHeroCustomizeTop*>(menu->currentPage());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->levelCap(), 5);
  EXPECT_TRUE(top->isLayoutBound());

  // Down to the level-up button (3), decide: the question; right adds a
  // level; Enter answers with the level-up.
  boot.setAnswerDialogs(false);
  ASSERT_TRUE(tapUntil(boot, kHubDown, [&] { return top->getCursor() == BasecampHeroCustomizeTop::kLevelUpButton; }, 6))
      << top->getCursor();
  ASSERT_TRUE(tapUntil(boot, kHubEnter, [&] { return top->dialogMode() == BasecampHeroCustomizeTop::kModeQuestion; }, 5));
  ASSERT_TRUE(boot.runUntil([] { return getDialogViewPhase(0) == D2aCommonFrexibleDialog::kPhaseOpen; }, 300));
  ASSERT_TRUE(tapUntil(boot, kHubRight, [&] { return top->levelsToAdd() == 2; }, 5));
  const std::uint32_t cost = BasecampHeroCustomizeTop::levelUpCost(startLevel, 2);
  ASSERT_TRUE(tapUntil(boot, kHubEnter, [&] { return top->getHeroLevel() == startLevel + 2; }, 5));
  EXPECT_EQ(top->resources().qp, 5000u - cost);
  // The burst plays on the level-up screen with its sound.
  EXPECT_TRUE(top->levelEffect().isPlaying());
  ASSERT_TRUE(boot.runUntil([&] { return top->levelUpStep() == BasecampHeroCustomizeTop::kStepIdle; }, 600))
      << top->levelUpStep();

  // The costume button (2) opens page 25 over a second costume of the
  // partner, unlocked and new in the record.
  CostumeManager* costumes = CostumeManager::getInstance();
  ASSERT_NE(costumes, nullptr);
  const std::uint32_t worn = costumes->getDefaultCostume(hero);
  const CostumeEntry* base = costumes->findEntry(worn);
  ASSERT_NE(base, nullptr);
  CostumeEntry second = *base;
  std::snprintf(second.idText, sizeof second.idText, "%s", "partner_second_costume");
  second.flags = CostumeManager::kFlagUnlocked;
  std::snprintf(second.unlockKind, sizeof second.unlockKind, "%s", "STAGE");
  second.voiceNumbers.clear();
  costumes->addEntry(hero, second);
  const std::int32_t chosen = static_cast<std::int32_t>(ovn::crc32String(second.idText));
  MenuHeroRecord::Costume owned;
  owned.id = chosen;
  owned.state.unlock();
  data.menuData.findHero(hero).costumes.push(owned);
  ASSERT_TRUE(tapUntil(boot, 0xC8, [&] { return top->getCursor() == 2; }, 4)) << top->getCursor();
  ASSERT_TRUE(tapUntil(boot, kHubEnter, [&] { return menu->currentPageId() == 25; }, 5)) << menu->currentPageId();
  ASSERT_TRUE(boot.runUntil(pageActive(25), 3000)) << menu->currentPageState();
  auto* page = dynamic_cast<BasecampCostumeCustomize*>(menu->currentPage());
  ASSERT_NE(page, nullptr);
  GalleryViewerController* viewer = page->viewer();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return viewer->state() == GalleryViewerController::kStateRunning; }, 900));
  ASSERT_GE(page->rows().count(), 2u);
  const std::int32_t row = static_cast<std::int32_t>(page->rows().count()) - 1;
  ASSERT_EQ(page->costumeIds()[static_cast<std::uint32_t>(row)], chosen);
  ASSERT_TRUE(tapUntil(boot, kHubDown, [&] { return page->listCursor() == row; }, 6)) << page->listCursor();
  ASSERT_TRUE(tapUntil(boot, kHubEnter, [&] { return page->changeStep() != BasecampCostumeCustomize::kIdle; }, 3));
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  ASSERT_NE(fades, nullptr);
  EXPECT_TRUE(fades->isCovering(BasecampCostumeCustomize::kFadeChannel));
  // Black over 0.4 s: about 12 frames of 1/30 s before the model loads.
  ASSERT_TRUE(boot.runUntil([&] { return page->changeStep() == BasecampCostumeCustomize::kWaitModel; }, 300));
  EXPECT_FLOAT_EQ(fades->channel(BasecampCostumeCustomize::kFadeChannel).cover, 1.0f);
  ASSERT_TRUE(boot.runUntil([&] { return page->changeStep() == BasecampCostumeCustomize::kWaitFadeIn; }, 300));
  EXPECT_TRUE(fades->isUncovering(BasecampCostumeCustomize::kFadeChannel));
  EXPECT_EQ(viewer->costume(), chosen);
  ASSERT_NE(viewer->actor(), nullptr);
  ovn::WeakHandle shown = viewer->actorHandle();
  ASSERT_TRUE(boot.runUntil([&] { return page->changeStep() == BasecampCostumeCustomize::kIdle; }, 300));
  EXPECT_FLOAT_EQ(fades->channel(BasecampCostumeCustomize::kFadeChannel).cover, 0.0f);

  // The view key: the full view, its key help the keyboard's.
  const std::uint8_t view = SampleBoot::keyOfMenuKey(kMenuKeyAuto);
  ASSERT_NE(view, 0);
  ASSERT_TRUE(tapUntil(boot, view, [&] { return page->isFullView(); }, 3));
  boot.runFrames(2);
  EXPECT_STREQ(page->keyHelpName(page->keyHelpKind()), "SYS_MENU_2-1-1-3_KEYHELP_2_win");
  // The pad's stick turns the model: from the next frame the pad's key help.
  platform::input::XInputGamepad stick;
  stick.thumbRX = 20000;
  board::setGamepad(pad_, stick);
  boot.runFrames(2);
  board::setGamepad(pad_, platform::input::XInputGamepad{});
  boot.runFrames(1);
  EXPECT_STREQ(page->keyHelpName(page->keyHelpKind()), "SYS_MENU_2-1-1-3_KEYHELP_2");

  // Menu key 6 commits in the full view; back on 22.
  const std::uint8_t commit = SampleBoot::keyOfMenuKey(kMenuKeySkip);
  ASSERT_NE(commit, 0);
  ASSERT_TRUE(tapUntil(boot, commit, [&] { return menu->findPage(25) == nullptr; }, 5));
  ASSERT_TRUE(boot.runUntil(pageActive(22), 3000)) << menu->currentPageId() << " " << menu->currentPageState();
  // The model and the 3D background went with the page.
  EXPECT_FALSE(shown.isAlive());
  EXPECT_EQ(Menu3dBackGroundManager::getInstance()->currentBackground(), -1);

  // The record the base writes back.
  UserSlotData& record = *GameSequenceController::getInstance()->currentRecord();
  camp->writeUserRecord(record);
  EXPECT_EQ(getLevelFromExp(record.hero(hero).experience), startLevel + 2);
  // Two levels' experience, and at least the new level's own.
  const std::int32_t raised = startExperience + getExpForLevel(startLevel + 2) - getExpForLevel(startLevel);
  const std::int32_t floor = getExpForLevel(startLevel + 2);
  EXPECT_EQ(record.hero(hero).experience, raised > floor ? raised : floor);
  EXPECT_EQ(record.money(), static_cast<std::int32_t>(5000u - cost));
  EXPECT_EQ(record.hero(hero).costume, chosen);
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

}  // namespace
}  // namespace vask::test
